// The document dialogs: New Document opening over 200 saved presets (the presets read, the list
// built, the remembered settings shown; beside it the same over none, which is the widgets'
// own cost), and one step of Document Setup's live preview of a
// page-size change on the 1 000-page book (the previous preview rolled back, the new size applied).
//
// Then the Table of Contents dialog generating a table of 2 000 headings in the 1 000-page book
// (the dialog made, the style listed, OK: a new frame and the service's generation in one step),
// and Cell Options applying a fill tint to every cell of a 10 000-row table (the dialog made over
// all its cells, OK).
//
// The paragraph style dialog: one step of its live preview on the 1 000-page book with every
// paragraph in the edited style (a leading change until the document holds it), and opening it
// in a document of 300 paragraph styles (beside it the same with one, the widgets' own cost).
//
// The yardstick: a dialog opens within a frame or two (30 ms), and a preview follows typing (a
// step within 16 ms keeps it at the display's rate); OK on a whole book or table is a step the
// user waits for, within a second.

#include "ExportBook.h"
#include "GuiBenchmarkMain.h"

#include "model/format/DocumentFile.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "services/settings/Preferences.h"
#include "ui/contracts/ShellContext.h"
#include "ui/dialogs/document/DocumentSetupDialog.h"
#include "ui/dialogs/document/NewDocumentDialog.h"
#include "ui/dialogs/document/NewDocumentPresets.h"
#include "ui/dialogs/styles/StyleDialogs.h"
#include "ui/dialogs/tables/CellOptionsDialog.h"
#include "ui/dialogs/text/TocDialog.h"
#include "model/Styles.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/UndoMacro.h"
#include "ui/widgets/controls/LengthEdit.h"
#include "ui/widgets/theme/Theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// Presets the user has saved in the New Document benchmark.
constexpr int kSavedPresets = 200;
/// Pages of the book Document Setup previews on.
constexpr int kSetupBookPages = 1000;

/// Paragraph styles of the document the paragraph style dialog opens in.
constexpr int kManyParagraphStyles = 300;

/// The benchmark's own settings folder.
QTemporaryDir& settingsRoot()
{
    static QTemporaryDir root;
    return root;
}

/// A Session over the benchmark's settings folder.
std::unique_ptr<qv::services::Session> benchSession()
{
    qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(settingsRoot().filePath(QStringLiteral("settings"))));
    return std::make_unique<qv::services::Session>();
}

void BM_NewDocumentOpensOverSavedPresets(benchmark::State& state)
{
    const std::unique_ptr<qv::services::Session> session = benchSession();
    QList<qv::ui::UserDocumentPreset> presets;
    for (int i = 0; i < int(state.range(0)); ++i) {
        qv::services::NewDocumentSpec spec(i % qv::services::NewDocumentSpec::kCustomPreset);
        spec.pages = 1 + i;
        presets.append({ QStringLiteral("Preset %1").arg(i), spec });
    }
    if (!qv::ui::saveUserPresets(session->preferences(), presets)) {
        state.SkipWithError("the presets were not stored");
        return;
    }
    for (auto _ : state) {
        qv::ui::NewDocumentDialog dialog(session->preferences(), qv::core::Unit::mm, qv::core::Unit::mm, nullptr);
        benchmark::DoNotOptimize(dialog.spec());
    }
}
BENCHMARK(BM_NewDocumentOpensOverSavedPresets)->Arg(0)->Arg(kSavedPresets)->Unit(benchmark::kMillisecond);

void BM_DocumentSetupPreviewsAPageSizeOn1000Pages(benchmark::State& state)
{
    const std::unique_ptr<qv::services::Session> session = benchSession();
    const QString path = settingsRoot().filePath(QStringLiteral("book.qvlay"));
    if (!qv::model::saveDocumentFile(*qv::bench::exportBookDocument(kSetupBookPages)->data(), path)
        || !session->openDocument(path, nullptr).ok) {
        state.SkipWithError("the book did not open");
        return;
    }
    qv::ui::ShellContext context;
    context.session = session.get();
    qv::ui::DocumentSetupDialog dialog(context);
    auto* width = dialog.findChild<qv::ui::LengthEdit*>(QStringLiteral("setupWidth"));
    dialog.findChild<QCheckBox*>(QStringLiteral("dialogPreview"))->setChecked(true);
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        width->setValue(wide ? 612 : 595.276);
    }
    if (!dialog.isPreviewing())
        state.SkipWithError("no preview ran");
}
BENCHMARK(BM_DocumentSetupPreviewsAPageSizeOn1000Pages)->Unit(benchmark::kMillisecond);

/// Headings the table of contents lists.
constexpr int kTocHeadings = 2000;
/// Rows and columns of the table Cell Options works on.
constexpr int kCellBenchRows = 10000;
constexpr int kCellBenchColumns = 4;

/// Saves `document` into the benchmark's folder under `name` and opens it in `session`.
qv::services::OpenDocument* openInSession(qv::services::Session& session, const qv::model::Document& document, const QString& name)
{
    const QString path = settingsRoot().filePath(name);
    qv::services::OpenDocument* open = nullptr;
    if (!qv::model::saveDocumentFile(*document.data(), path) || !session.openDocument(path, &open).ok)
        return nullptr;
    return open;
}

void BM_TableOfContentsOf2000HeadingsIn1000Pages(benchmark::State& state)
{
    const std::unique_ptr<qv::services::Session> session = benchSession();
    const std::unique_ptr<qv::model::Document> book = qv::bench::exportBookDocument(kSetupBookPages);
    qv::model::ParagraphStyle heading;
    heading.name = QStringLiteral("Heading");
    const qv::core::Id headingId = book->addParagraphStyle(heading);
    const qv::core::Id story = book->data()->stories.keys().constFirst();
    const QString text = book->data()->story(story)->plainText();
    QList<int> starts { 0 };
    for (qsizetype at = text.indexOf(QChar(0x2029)); at >= 0; at = text.indexOf(QChar(0x2029), at + 1))
        starts.append(int(at) + 1);
    const qsizetype every = starts.size() / kTocHeadings;
    if (every < 1) {
        state.SkipWithError("the book has too few paragraphs");
        return;
    }
    {
        qv::services::UndoMacro macro(*book, QStringLiteral("Headings"));
        for (int i = 0; i < kTocHeadings; ++i)
            book->applyParagraphStyle(story, starts.at(i * every), 1, headingId, qv::model::ClearOverrides::none);
        macro.commit();
    }
    qv::services::OpenDocument* open = openInSession(*session, *book, QStringLiteral("toc-book.qvlay"));
    if (!open) {
        state.SkipWithError("the book did not open");
        return;
    }
    qv::ui::ShellContext context;
    context.session = session.get();
    for (auto _ : state) {
        qv::ui::TocDialog dialog(context, qv::core::kNoId, qv::core::kNoId);
        dialog.addStyle(QStringLiteral("Heading"), 0);
        dialog.accept();
        state.PauseTiming();
        if (dialog.result() != QDialog::Accepted)
            state.SkipWithError("the table of contents was not generated");
        open->document()->undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TableOfContentsOf2000HeadingsIn1000Pages)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CellOptionsOnEveryCellOf10000Rows(benchmark::State& state)
{
    const std::unique_ptr<qv::services::Session> session = benchSession();
    qv::model::NewDocumentOptions options;
    qv::model::Document document(options);
    const qv::core::Id page = document.data()->pages.constFirst().id;
    const qv::core::Id frame = document.addObject(
        qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(36, 36, 400, 600)), page, true);
    const qv::core::Id table = document.insertNewTable(
        document.data()->object(frame)->story, 0, kCellBenchRows, kCellBenchColumns, 400);
    qv::services::OpenDocument* open = table ? openInSession(*session, document, QStringLiteral("table.qvlay")) : nullptr;
    if (!open) {
        state.SkipWithError("the table was not made");
        return;
    }
    const qv::core::Id opened = open->document()->data()->tables.keys().constFirst();
    qv::ui::ShellContext context;
    context.session = session.get();
    double tint = 10;
    for (auto _ : state) {
        qv::ui::CellOptionsDialog dialog(context, { opened, 0, 0, kCellBenchRows - 1, kCellBenchColumns - 1 });
        tint = tint == 10 ? 20 : 10;
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("cellFillTint"))->setValue(tint);
        dialog.accept();
        state.PauseTiming();
        if (dialog.result() != QDialog::Accepted)
            state.SkipWithError("the cells were not changed");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CellOptionsOnEveryCellOf10000Rows)->Unit(benchmark::kMillisecond);

/// Opens the 1 000-page book in `session` with every paragraph in one new style; that style's
/// id, 0 when the book did not open.
qv::core::Id openStyledBook(qv::services::Session& session)
{
    const QString path = settingsRoot().filePath(QStringLiteral("styled-book.qvlay"));
    qv::services::OpenDocument* open = nullptr;
    if (!qv::model::saveDocumentFile(*qv::bench::exportBookDocument(kSetupBookPages)->data(), path)
        || !session.openDocument(path, &open).ok)
        return 0;
    qv::model::Document& book = *open->document();
    qv::model::ParagraphStyle body;
    body.name = QStringLiteral("Body");
    body.chars.leading = 12;
    const qv::core::Id style = book.addParagraphStyle(body);
    const std::shared_ptr<const qv::model::DocumentData> data = book.data();
    for (const auto& story : data->stories) {
        if (!book.applyParagraphStyle(story->id, 0, story->length(), style, qv::model::ClearOverrides::none))
            return 0;
    }
    return style;
}

void BM_ParagraphStylePreviewsALeadingOn1000Pages(benchmark::State& state)
{
    const std::unique_ptr<qv::services::Session> session = benchSession();
    const qv::core::Id style = openStyledBook(*session);
    if (!style) {
        state.SkipWithError("the book did not open");
        return;
    }
    qv::ui::ShellContext context;
    context.session = session.get();
    qv::ui::ParagraphStyleDialog dialog(context, style);
    dialog.findChild<QListWidget*>(QStringLiteral("styleCategories"))->setCurrentRow(1);
    auto* leading = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("field.leading"));
    dialog.findChild<QCheckBox*>(QStringLiteral("dialogPreview"))->setChecked(true);
    bool loose = false;
    for (auto _ : state) {
        loose = !loose;
        leading->setValue(loose ? 14 : 12);
    }
    if (!dialog.isPreviewing())
        state.SkipWithError("no preview ran");
}
BENCHMARK(BM_ParagraphStylePreviewsALeadingOn1000Pages)->Unit(benchmark::kMillisecond);

void BM_ParagraphStyleDialogOpensAmongManyStyles(benchmark::State& state)
{
    const std::unique_ptr<qv::services::Session> session = benchSession();
    qv::services::OpenDocument* open = nullptr;
    if (!session->newDocument(qv::services::NewDocumentSpec(), &open).ok) {
        state.SkipWithError("no document");
        return;
    }
    qv::core::Id last = 0;
    for (int i = 0; i < int(state.range(0)); ++i) {
        qv::model::ParagraphStyle style;
        style.name = QStringLiteral("Style %1").arg(i);
        style.basedOn = last;
        last = open->document()->addParagraphStyle(style);
    }
    qv::ui::ShellContext context;
    context.session = session.get();
    for (auto _ : state) {
        qv::ui::ParagraphStyleDialog dialog(context, last);
        benchmark::DoNotOptimize(dialog.styleId());
    }
}
BENCHMARK(BM_ParagraphStyleDialogOpensAmongManyStyles)->Arg(1)->Arg(kManyParagraphStyles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    settingsRoot();
    return qv::bench::runWithGuiApplication<QApplication>(
        argc, argv, [](QApplication& application) { qv::ui::Theme::apply(&application, false); });
}
