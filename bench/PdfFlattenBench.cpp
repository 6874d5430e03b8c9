// Transparency flattening for PDF/X-1a: a facing A4 spread under a full-bleed opaque tint with 16
// separate 120 x 120 pt objects multiplied at 60 % opacity, exported as one PDF/X-1a sheet at
// 300 ppi (16 CMYK rasters): ms per export and peak memory; the same sheet as PDF/X-4, where
// transparency stays live, is the yardstick of what flattening adds.

#include "ColorTestSupport.h"
#include "ExportTestDocuments.h"
#include "GuiBenchmarkMain.h"
#include "PeakMemory.h"

#include "io/pdf/export/PdfExport.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/NewDocument.h"
#include "text/results/LayoutSnapshot.h"

#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

constexpr QSizeF kA4(595.276, 841.89);
constexpr int kTransparentObjects = 16;
constexpr int kColumns = 4; // across the spread, two a page
constexpr double kObjectSize = 120;
constexpr double kFlattenPpi = 300;

/// Three facing pages; the spread of pages 2 and 3 carries the tint and the transparent objects.
std::unique_ptr<qv::model::Document> spreadDocument()
{
    qv::model::NewDocumentOptions options;
    options.settings.pageSize = kA4;
    options.settings.facingPages = true;
    options.settings.bleed = { 9, 9, 9, 9 };
    options.pages = 3;
    auto doc = std::make_unique<qv::model::Document>(options);
    const qv::core::Id tint
        = doc->addSwatch(qv::model::makeProcessSwatch(QStringLiteral("Tint"), qv::test::processCmyk(0.05, 0.1, 0.3, 0)));
    const qv::core::Id blue
        = doc->addSwatch(qv::model::makeProcessSwatch(QStringLiteral("Blue"), qv::test::processCmyk(0.9, 0.6, 0, 0.1)));
    for (int page = 1; page <= 2; ++page)
        qv::test::addFilledRect(*doc, tint, page, QRectF(-9, -9, kA4.width() + 18, kA4.height() + 18));
    const int rows = kTransparentObjects / kColumns;
    for (int i = 0; i < kTransparentObjects; ++i) {
        const int column = i % kColumns;
        const int page = 1 + column / 2;
        const double x = 100 + (column % 2) * 250;
        const double y = 80 + (i / kColumns) * (kA4.height() - 160) / rows;
        qv::test::addFilledRect(*doc, blue, page, QRectF(x, y, kObjectSize, kObjectSize), 60);
    }
    return doc;
}

void exportSpread(benchmark::State& state, qv::io::PdfStandard standard, const char* keepAs)
{
    const auto doc = spreadDocument();
    const auto data = doc->data();
    const qv::color::ColorEngine engine = qv::test::engineWithCmyk(qv::test::testCmykProfile());
    qv::io::PdfExportOptions options;
    options.standard = standard;
    options.spreads = true;
    options.pageRange = QStringLiteral("2-3");
    options.flattenResolution = kFlattenPpi;
    double peak = 0;
    QByteArray pdf;
    for (auto _ : state) {
        const double baseline = qv::bench::resetPeakMemory();
        const qv::io::PdfExportResult result
            = qv::io::exportPdfToBytes(data, qv::text::LayoutSnapshot(), engine, nullptr, options, &pdf);
        if (!result.ok || result.pages != 1)
            state.SkipWithError(qPrintable(result.message));
        peak = std::max(peak, qv::bench::peakAddedMiB(baseline));
    }
    state.counters["peak_MiB"] = peak;
    state.counters["PDF_KiB"] = double(pdf.size()) / 1024;
    QFile out(QStringLiteral(QV_BENCH_OUTPUT_DIR "/") + QLatin1String(keepAs));
    if (out.open(QIODevice::WriteOnly))
        out.write(pdf);
}

void BM_FlattenSpreadX1a(benchmark::State& state)
{
    exportSpread(state, qv::io::PdfStandard::PdfX1a2001, "flattened-spread-x1a.pdf");
}
BENCHMARK(BM_FlattenSpreadX1a)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LiveSpreadX4(benchmark::State& state)
{
    exportSpread(state, qv::io::PdfStandard::PdfX4, "live-spread-x4.pdf");
}
BENCHMARK(BM_LiveSpreadX4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
