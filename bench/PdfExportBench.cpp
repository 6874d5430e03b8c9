// The headline: a threaded book of 200, 1 000 and 2 000 pages (A4, one 180 x 267 mm frame a page,
// about 5 400 characters of English prose a page, 10 on 12 point justified serif with hyphenation)
// built, laid out and exported to PDF from nothing in one process: the whole run's seconds (and those
// of its build and its layout) and peak memory (the process's own peak and what the run added to it),
// the bytes a page of the document, of the layout and of what the export adds over the layout at its
// peak, pages per second of the export alone, and the page content's bytes before compression.
// The PDFs are written into the build folder, as the programs write them, for a person to open.

#include "ExportBook.h"
#include "GuiBenchmarkMain.h"
#include "PeakMemory.h"

#include "color/ColorEngine.h"
#include "core/FreedMemory.h"
#include "io/pdf/objects/Document.h"
#include "io/pdf/parser/FileReader.h"
#include "io/pdf/export/PdfExport.h"
#include "text/layout/DocumentLayout.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimeZone>
#include <QUuid>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

/// The bytes of every page's content streams of a PDF, decoded; 0 when the file cannot be read.
qint64 pageContentBytes(const QByteArray& pdf)
{
    qv::io::pdf::Document file;
    if (!qv::io::pdf::readPdfFile(pdf, file, nullptr, false))
        return 0;
    qint64 bytes = 0;
    for (const int page : file.pages()) {
        for (const int number : file.pageContents(page)) {
            QByteArray content;
            const qv::io::pdf::IndirectObject* stream = file.object(number);
            if (stream && file.decodedStream(*stream, content))
                bytes += content.size();
        }
    }
    return bytes;
}

void BM_BookLayoutAndPdfExport(benchmark::State& state)
{
    const int pages = int(state.range(0));
    const qv::color::ColorEngine engine;
    qv::io::PdfExportOptions options;
    // Fixed identifiers and time, so the files of two builds can be compared byte for byte.
    options.documentId = QUuid(QStringLiteral("{6f1c2b3a-0000-4000-8000-000000000001}"));
    options.instanceId = QUuid(QStringLiteral("{6f1c2b3a-0000-4000-8000-000000000002}"));
    options.creationTime = QDateTime(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::UTC);
    double buildSeconds = 0;
    double layoutSeconds = 0;
    double exportSeconds = 0;
    double wholeSeconds = 0;
    double peak = 0;
    double processPeak = 0;
    double documentMiB = 0;
    double layoutMiB = 0;
    double exportMiB = 0;
    qint64 bytes = 0;
    const QString path = QStringLiteral(QV_BENCH_OUTPUT_DIR "/book-%1-pages.pdf").arg(pages);
    // As the command-line export, which exits after it, bounds what the heaps keep.
    qv::core::boundFreedMemoryKept();
    for (auto _ : state) {
        const double baseline = qv::bench::resetPeakMemory();
        QElapsedTimer whole;
        whole.start();
        const auto document = qv::bench::exportBookDocument(pages);
        const auto data = document->data();
        buildSeconds += whole.nsecsElapsed() / 1e9;
        const double built = qv::bench::statusMiB("VmRSS");
        QElapsedTimer timer;
        timer.start();
        qv::text::DocumentLayout layout;
        const qv::text::UpdateResult laidOut = layout.update(data, nullptr, {});
        if (!laidOut.complete)
            state.SkipWithError("the layout was not complete");
        layoutSeconds += timer.nsecsElapsed() / 1e9;
        const double laid = qv::bench::statusMiB("VmRSS");
        documentMiB = built - baseline;
        layoutMiB = laid - built;
        // The export's own peak, over the layout it keeps.
        qv::bench::resetPeakMemory();
        timer.restart();
        // Into the file, as the programs export: what is in memory besides the layout is the export's.
        const qv::io::PdfExportResult result
            = qv::io::exportPdf(data, laidOut.layout, engine, nullptr, options, path);
        exportSeconds += timer.nsecsElapsed() / 1e9;
        if (!result.ok)
            state.SkipWithError(qPrintable(result.message));
        wholeSeconds += whole.nsecsElapsed() / 1e9;
        bytes = result.bytes;
        exportMiB = std::max(exportMiB, qv::bench::statusMiB("VmHWM") - laid);
        peak = std::max(peak, qv::bench::statusMiB("VmHWM") - baseline);
        processPeak = std::max(processPeak, qv::bench::statusMiB("VmHWM"));
    }
    const double runs = double(state.iterations());
    state.counters["export_pages/s"] = double(pages) * runs / exportSeconds;
    state.counters["build_s"] = buildSeconds / runs;
    state.counters["layout_s"] = layoutSeconds / runs;
    state.counters["export_s"] = exportSeconds / runs;
    state.counters["whole_s"] = wholeSeconds / runs;
    state.counters["peak_MiB"] = peak;
    state.counters["process_peak_MiB"] = processPeak;
    state.counters["PDF_MiB"] = double(bytes) / (1 << 20);
    constexpr double kKiB = 1024;
    state.counters["document_KiB/page"] = documentMiB * kKiB / pages;
    state.counters["layout_KiB/page"] = layoutMiB * kKiB / pages;
    state.counters["export_KiB/page"] = exportMiB * kKiB / pages;
    QFile written(path);
    if (written.open(QIODevice::ReadOnly))
        state.counters["content_KiB/page"] = double(pageContentBytes(written.readAll())) / kKiB / pages;
}
BENCHMARK(BM_BookLayoutAndPdfExport)
    ->Arg(qv::bench::kExportBookPages)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
