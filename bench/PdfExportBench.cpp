// The headline: a 200-page threaded book (A4, one 180 x 267 mm frame a page, about 5 400
// characters of English prose a page, 10 on 12 point justified serif with hyphenation) laid out
// and exported to PDF from nothing in one process: seconds and peak memory; and pages per second
// of the export alone. The PDF is left in the build folder for a person to open.

#include "ExportBook.h"
#include "GuiBenchmarkMain.h"
#include "PeakMemory.h"

#include "color/ColorEngine.h"
#include "io/pdf/export/PdfExport.h"
#include "text/layout/DocumentLayout.h"

#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

void BM_BookLayoutAndPdfExport(benchmark::State& state)
{
    const auto document = qv::bench::exportBookDocument();
    const auto data = document->data();
    const qv::color::ColorEngine engine;
    qv::io::PdfExportOptions options;
    double exportSeconds = 0;
    double peak = 0;
    qint64 bytes = 0;
    QByteArray pdf;
    for (auto _ : state) {
        const double baseline = qv::bench::resetPeakMemory();
        qv::text::DocumentLayout layout;
        const qv::text::UpdateResult laidOut = layout.update(data, nullptr, {});
        if (!laidOut.complete)
            state.SkipWithError("the layout was not complete");
        QElapsedTimer timer;
        timer.start();
        const qv::io::PdfExportResult result
            = qv::io::exportPdfToBytes(data, laidOut.layout, engine, nullptr, options, &pdf);
        exportSeconds += timer.nsecsElapsed() / 1e9;
        if (!result.ok)
            state.SkipWithError(qPrintable(result.message));
        bytes = result.bytes;
        peak = std::max(peak, qv::bench::peakAddedMiB(baseline));
    }
    state.counters["export_pages/s"] = double(qv::bench::kExportBookPages) * double(state.iterations()) / exportSeconds;
    state.counters["peak_MiB"] = peak;
    state.counters["PDF_MiB"] = double(bytes) / (1 << 20);
    QFile out(QStringLiteral(QV_BENCH_OUTPUT_DIR "/book-200-pages.pdf"));
    if (out.open(QIODevice::WriteOnly))
        out.write(pdf);
}
BENCHMARK(BM_BookLayoutAndPdfExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
