// The document dialogs: New Document opening over 200 saved presets (the presets read, the list
// built, the remembered settings shown; beside it the same over none, which is the widgets'
// own cost), and one step of Document Setup's live preview of a
// page-size change on the 1 000-page book (the previous preview rolled back, the new size applied).
//
// The yardstick: a dialog opens within a frame or two (30 ms), and a preview follows typing (a
// step within 16 ms keeps it at the display's rate).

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
#include "ui/widgets/controls/LengthEdit.h"
#include "ui/widgets/theme/Theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// Presets the user has saved in the New Document benchmark.
constexpr int kSavedPresets = 200;
/// Pages of the book Document Setup previews on.
constexpr int kSetupBookPages = 1000;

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

} // namespace

int main(int argc, char** argv)
{
    settingsRoot();
    return qv::bench::runWithGuiApplication<QApplication>(
        argc, argv, [](QApplication& application) { qv::ui::Theme::apply(&application, false); });
}
