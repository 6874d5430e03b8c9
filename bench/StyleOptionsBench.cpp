// The style option forms: the paragraph style dialog's two forms (the character form's basic,
// advanced and colour pages, the paragraph form's eight pages: eleven pages, about 90 rows) built
// and loaded in style mode on a document with 300 character styles, 300 paragraph styles and 200
// swatches, whose lists fill every swatch and style row.
//
// The yardstick: a style dialog opens within a frame or two (30 ms).

#include "GuiBenchmarkMain.h"

#include "model/CharProps.h"
#include "model/ParaProps.h"
#include "model/Styles.h"
#include "model/document/Document.h"
#include "model/geometry/SwatchFactory.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellContext.h"
#include "ui/styleopts/FormContext.h"
#include "ui/styleopts/PropsForm.h"
#include "ui/styleopts/pages/CharacterPages.h"
#include "ui/styleopts/pages/ParagraphPages.h"
#include "ui/widgets/theme/Theme.h"

#include <QApplication>
#include <QFormLayout>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qv::ui::styleopts;

/// Styles of each kind and swatches the document holds.
constexpr int kStyles = 300;
constexpr int kSwatches = 200;

QTemporaryDir& settingsRoot()
{
    static QTemporaryDir root;
    return root;
}

/// Fills the active document with the styles and swatches; false when an operation refused.
bool fillDocument(qv::model::Document& document, int styles, int swatches)
{
    for (int i = 0; i < swatches; ++i) {
        qv::core::ColorValue color;
        color.space = qv::core::ColorSpace::cmyk;
        color.c = { double(i % 10) / 10, double(i % 7) / 7, double(i % 5) / 5, 0 };
        if (!document.addSwatch(qv::model::makeProcessSwatch(QStringLiteral("Swatch %1").arg(i), color)))
            return false;
    }
    for (int i = 0; i < styles; ++i) {
        qv::model::CharacterStyle chars;
        chars.name = QStringLiteral("Character %1").arg(i);
        qv::model::ParagraphStyle paragraph;
        paragraph.name = QStringLiteral("Paragraph %1").arg(i);
        if (!document.addCharacterStyle(chars) || !document.addParagraphStyle(paragraph))
            return false;
    }
    return true;
}

/// The paragraph style dialog's pages and forms, as it builds them.
struct ParagraphStyleForms
{
    explicit ParagraphStyleForms(const FormContext& context)
    {
        const auto page = [this] { return new QFormLayout(new QWidget(&holder)); };
        buildBasicCharacterFormatsPage(chars, page(), context);
        buildAdvancedCharacterFormatsPage(chars, page(), context);
        for (auto build : { buildIndentsAndSpacingPage, buildTabsPage, buildParagraphRulesPage, buildKeepOptionsPage,
                 buildHyphenationPage, buildJustificationPage, buildDropCapsPage, buildBulletsAndNumberingPage })
            build(paragraph, page(), context);
        buildCharacterColorPage(chars, page(), context);
    }

    QWidget holder;
    PropsForm<qv::model::CharProps> chars { PropsForm<qv::model::CharProps>::kStyleMode, [] {} };
    PropsForm<qv::model::ParaProps> paragraph { PropsForm<qv::model::ParaProps>::kStyleMode, [] {} };
};

void BM_ParagraphStyleDialogFormsBuildAndLoad(benchmark::State& state)
{
    qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(settingsRoot().filePath(QStringLiteral("settings"))));
    qv::services::Session session;
    qv::services::OpenDocument* open = nullptr;
    if (!session.newDocument(qv::services::NewDocumentSpec(), &open).ok || !fillDocument(*open->document(), int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError("the document was not made");
        return;
    }
    qv::ui::ShellContext shell;
    shell.session = &session;
    const std::shared_ptr<const qv::model::DocumentData> data = open->document()->data();
    const qv::core::Id style = data->paragraphStyles.back().id;
    const qv::model::CharProps chars = data->paragraphStyleCharProps(style);
    const qv::model::ParaProps paragraph = data->paragraphStyleParaProps(style);
    int rows = 0;
    for (auto _ : state) {
        const FormContext context = qv::ui::makeFormContext(shell);
        ParagraphStyleForms forms(context);
        forms.chars.load(chars);
        forms.paragraph.load(paragraph);
        rows = int(forms.chars.rows.size() + forms.paragraph.rows.size());
        benchmark::DoNotOptimize(forms.paragraph.result());
    }
    state.counters["rows"] = rows;
}
// Beside the full document a new one, whose lists are short: the widgets' own cost.
BENCHMARK(BM_ParagraphStyleDialogFormsBuildAndLoad)->Args({ 0, 0 })->Args({ kStyles, kSwatches })->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    settingsRoot();
    return qv::bench::runWithGuiApplication<QApplication>(
        argc, argv, [](QApplication& application) { qv::ui::Theme::apply(&application, false); });
}
