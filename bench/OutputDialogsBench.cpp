// The desktop side of output: from Export pressed to the job queued on the 1 000-page book once it
// is laid out (the checks, the immutable copies taken and the job handed to the queue; the export
// itself runs and is cancelled outside the timing), the Export PDF dialog opening over 50 saved
// presets with the colour profiles in (beside it over none, the widgets' own cost), and one refresh of its Summary page after a change.
// The Print dialog: opening it over 20 printer queues (a source standing in for CUPS, each queue's
// paper asked once), one preview refresh of 24 A4 sheets of the 200-page book from the timer's end
// to `previewReady`, and the print of that book into a PDF file (pages per minute).
//
// The yardstick: a start that does not wait returns within a frame (16 ms), so the user can go on
// at once; a dialog opens within a frame or two (30 ms); the summary follows a click within 16 ms;
// the preview follows a pause in typing within half a second; printing keeps a press's pace of
// several hundred pages a minute.

#include "ExportBook.h"
#include "GuiBenchmarkMain.h"

#include "io/pdf/options/PdfPresetFiles.h"
#include "model/format/DocumentFile.h"
#include "services/EventWait.h"
#include "services/jobs/JobQueue.h"
#include "services/layout/LayoutService.h"
#include "services/links/LinkService.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/output/OutputCapture.h"
#include "services/output/OutputJobs.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "services/settings/AppPaths.h"
#include "ui/contracts/ShellContext.h"
#include "ui/contracts/ShellServices.h"
#include "ui/output/jobs/OutputEntryPoints.h"
#include "ui/output/pdf/ExportPdfDialog.h"
#include "ui/output/print/PrintDialog.h"
#include "ui/output/print/PrinterSource.h"
#include "ui/widgets/theme/Theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// Pages of the book the export starts on.
constexpr int kOutputBookPages = 1000;
/// Presets the user has saved when the dialog opens.
constexpr int kSavedPdfPresets = 50;
/// The longest the benchmark waits for the profiles or the layout, milliseconds.
constexpr int kSetUpWaitMs = 600000;
/// Printer queues the Print dialog lists.
constexpr int kPrinterQueues = 20;

QTemporaryDir& outputBenchRoot()
{
    static QTemporaryDir root;
    return root;
}

/// A shell that answers nothing and forgets the jobs it is asked to watch.
class SilentShell : public qv::ui::ShellServices
{
public:
    explicit SilentShell(qv::services::Session* session)
        : m_session(session)
    {
    }
    int runModal(QDialog*) override { return 0; }
    int ask(const qv::ui::MessageRequest& request) override { return request.escapeButton; }
    QString askText(const qv::ui::InputRequest&) override { return {}; }
    QString askFileName(const qv::ui::FileDialogRequest&) override { return {}; }
    QStringList askFileNames(const qv::ui::FileDialogRequest&) override { return {}; }
    bool showWarning(const QString&, const QString&, const QString&, const QString&) override { return false; }
    void openUrl(const QUrl&) override { }
    void watchJob(int, std::function<void(const qv::services::JobResult&)>) override { }
    bool placeFiles(const QStringList&) override { return false; }
    bool createDocument(const qv::services::NewDocumentSpec&) override { return false; }
    qv::services::Preferences* preferences() const override { return m_session->preferences(); }

private:
    qv::services::Session* m_session;
};

/// The Session over the benchmark's settings folder, its shell and its context.
struct OutputBench
{
    OutputBench()
    {
        qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(outputBenchRoot().filePath(QStringLiteral("settings"))));
        session = std::make_unique<qv::services::Session>();
        shell = std::make_unique<SilentShell>(session.get());
        context.session = session.get();
        context.services = shell.get();
    }
    /// Waits for the profile catalogue; false when it did not come.
    bool profilesReady() const
    {
        return qv::services::waitProcessingEvents(kSetUpWaitMs, [this] { return session->isProfileCatalogReady(); });
    }

    std::unique_ptr<qv::services::Session> session;
    std::unique_ptr<SilentShell> shell;
    qv::ui::ShellContext context;
};

void BM_ExportPressedToJobQueuedOn1000Pages(benchmark::State& state)
{
    OutputBench bench;
    const QString book = outputBenchRoot().filePath(QStringLiteral("book.qvlay"));
    qv::services::OpenDocument* document = nullptr;
    if (!qv::model::saveDocumentFile(*qv::bench::exportBookDocument(kOutputBookPages)->data(), book)
        || !bench.session->openDocument(book, &document).ok || !document) {
        state.SkipWithError("the book did not open");
        return;
    }
    if (!bench.profilesReady() || !document->layoutService()->waitForCompletion(kSetUpWaitMs)) {
        state.SkipWithError("the profiles or the layout did not come");
        return;
    }
    const QString pdf = outputBenchRoot().filePath(QStringLiteral("book.pdf"));
    qv::services::JobQueue* jobs = bench.session->jobQueue();
    for (auto _ : state) {
        QString error;
        const int id = qv::ui::output::startPdfExport(bench.context, document, {}, pdf, false, &error);
        state.PauseTiming();
        if (id == 0) {
            state.SkipWithError(error.toStdString());
            break;
        }
        jobs->cancel(id);
        jobs->waitForIdle(kSetUpWaitMs);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExportPressedToJobQueuedOn1000Pages)->Unit(benchmark::kMillisecond);

/// Saves `count` user presets of their own names; the folder holds no others afterwards.
bool savePresets(int count)
{
    QDir(qv::services::AppPaths::pdfPresetsDir()).removeRecursively();
    for (int i = 0; i < count; ++i) {
        qv::io::PdfPreset preset;
        preset.name = QStringLiteral("Studio Preset %1").arg(i);
        preset.options.colorImages.target = 150 + i;
        if (!qv::io::savePdfPreset(qv::services::AppPaths::pdfPresetsDir(), preset, nullptr))
            return false;
    }
    return true;
}

void BM_ExportPdfDialogOpensOverSavedPresets(benchmark::State& state)
{
    OutputBench bench;
    qv::services::OpenDocument* document = nullptr;
    if (!bench.session->newDocument(qv::services::NewDocumentSpec(), &document).ok || !bench.profilesReady()
        || !savePresets(int(state.range(0)))) {
        state.SkipWithError("the document, the profiles or the presets did not come");
        return;
    }
    for (auto _ : state) {
        qv::ui::ExportPdfDialog dialog(bench.context, document);
        benchmark::DoNotOptimize(dialog.options());
    }
}
BENCHMARK(BM_ExportPdfDialogOpensOverSavedPresets)->Arg(0)->Arg(kSavedPdfPresets)->Unit(benchmark::kMillisecond);

void BM_ExportSummaryRefreshes(benchmark::State& state)
{
    OutputBench bench;
    qv::services::OpenDocument* document = nullptr;
    if (!bench.session->newDocument(qv::services::NewDocumentSpec(), &document).ok || !bench.profilesReady()) {
        state.SkipWithError("the document or the profiles did not come");
        return;
    }
    qv::ui::ExportPdfDialog dialog(bench.context, document);
    dialog.findChild<QListWidget*>(QStringLiteral("pdf.pages"))->setCurrentRow(5);
    auto* spreads = dialog.findChild<QCheckBox*>(QStringLiteral("pdf.spreads"));
    for (auto _ : state)
        spreads->toggle();
}
BENCHMARK(BM_ExportSummaryRefreshes)->Unit(benchmark::kMicrosecond);

/// The 200-page book open in the bench's Session, laid out, with the profiles in; null after
/// skipping the benchmark.
qv::services::OpenDocument* openExportBook(OutputBench& bench, benchmark::State& state)
{
    const QString book = outputBenchRoot().filePath(QStringLiteral("book200.qvlay"));
    qv::services::OpenDocument* document = nullptr;
    if (!qv::model::saveDocumentFile(*qv::bench::exportBookDocument()->data(), book)
        || !bench.session->openDocument(book, &document).ok || !document || !bench.profilesReady()
        || !document->layoutService()->waitForCompletion(kSetUpWaitMs)) {
        state.SkipWithError("the book, the profiles or the layout did not come");
        return nullptr;
    }
    return document;
}

void BM_PrintDialogOpensOverPrinterQueues(benchmark::State& state)
{
    OutputBench bench;
    qv::services::OpenDocument* document = nullptr;
    if (!bench.session->newDocument(qv::services::NewDocumentSpec(), &document).ok || !bench.profilesReady()) {
        state.SkipWithError("the document or the profiles did not come");
        return;
    }
    QStringList queues;
    for (int i = 0; i < kPrinterQueues; ++i)
        queues << QStringLiteral("Queue_%1").arg(i);
    qv::ui::output::PrinterSource source;
    source.names = [queues] { return queues; };
    source.defaultName = [queues] { return queues.at(kPrinterQueues / 2); };
    source.defaultPaper = [](const QString&) { return QSizeF(595.276, 841.89); };
    qv::ui::output::printerSource() = source;
    for (auto _ : state) {
        qv::ui::PrintDialog dialog(bench.context, document);
        benchmark::DoNotOptimize(dialog.previewPaperSize());
    }
    qv::ui::output::printerSource() = qv::ui::output::systemPrinterSource();
}
BENCHMARK(BM_PrintDialogOpensOverPrinterQueues)->Unit(benchmark::kMillisecond);

void BM_PrintPreviewOf24BookSheets(benchmark::State& state)
{
    OutputBench bench;
    qv::services::OpenDocument* document = openExportBook(bench, state);
    if (!document)
        return;
    qv::ui::output::printerSource() = qv::ui::output::PrinterSource();
    qv::ui::PrintDialog dialog(bench.context, document);
    int ready = 0;
    QObject::connect(&dialog, &qv::ui::PrintDialog::previewReady, &dialog, [&ready] { ++ready; });
    for (auto _ : state) {
        const int before = ready;
        dialog.refreshPreview();
        if (!qv::services::waitProcessingEvents(kSetUpWaitMs, [&] { return ready > before; })) {
            state.SkipWithError("the preview did not come");
            break;
        }
    }
    qv::ui::output::printerSource() = qv::ui::output::systemPrinterSource();
}
BENCHMARK(BM_PrintPreviewOf24BookSheets)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrintBookToPdf(benchmark::State& state)
{
    OutputBench bench;
    qv::services::OpenDocument* document = openExportBook(bench, state);
    if (!document)
        return;
    qv::services::OutputCapture capture;
    if (!qv::services::captureOutput(*document->document(), *document->layoutService(), *document->linkService(),
            document->colorEngine(), capture)) {
        state.SkipWithError("the book has no layout");
        return;
    }
    const QString pdf = outputBenchRoot().filePath(QStringLiteral("book-print.pdf"));
    qint64 pages = 0;
    qint64 elapsedMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        qv::services::JobContext context;
        const qv::services::JobResult result = qv::services::printJob(capture, {}, pdf, {})(context);
        elapsedMs += timer.elapsed();
        if (!result.ok) {
            state.SkipWithError(result.message.toStdString());
            break;
        }
        pages += result.value.toInt();
    }
    if (elapsedMs > 0)
        state.counters["pages_per_minute"] = double(pages) * 60000.0 / double(elapsedMs);
}
BENCHMARK(BM_PrintBookToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    outputBenchRoot();
    return qv::bench::runWithGuiApplication<QApplication>(
        argc, argv, [](QApplication& application) { qv::ui::Theme::apply(&application, false); });
}
