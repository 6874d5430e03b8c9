// The export's colour and image tables: a million paint calls resolved to marker colours through
// the export resolver (calls per second), and 200 distinct 2000 x 1500 photos from JPEG files entered
// into the image table at 300 ppi (images per second and the memory the table's entries take).

#include "ColorTestSupport.h"
#include "GuiBenchmarkMain.h"
#include "PeakMemory.h"

#include "io/pdf/state/ExportResolver.h"
#include "io/pdf/state/ExportState.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Times the colour and image tables of an export state under an engine with the test CMYK profile.
// The first benchmark cycles prepared colours through a resolver built on a new state in each
// iteration, so nothing one state gathers reaches the next. The second decodes one synthetic
// photo, then enters altered copies of it, with the timer stopped while each copy is made. Both
// report rates over wall-clock time, as UseRealTime selects.
constexpr int kPaintCalls = 1000000;
constexpr int kDistinctColors = 64; // a page's worth of swatches, tints and text colours
constexpr int kImages = 200;
constexpr int kImageWidth = 2000;
constexpr int kImageHeight = 1500;
constexpr double kImagePpi = 300;

qv::color::ColorEngine engineWithTestCmyk()
{
    qv::color::ColorEngine::Settings settings = qv::color::ColorEngine().settings();
    settings.cmyk = qv::test::testCmykProfile();
    return qv::color::ColorEngine(settings);
}

std::vector<qv::core::ColorValue> paintColors()
{
    using qv::core::ColorSpace;
    std::vector<qv::core::ColorValue> colors;
    // The fixed seed repeats the same colours on every run, which keeps results comparable.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0, 1);
    const ColorSpace spaces[] = { ColorSpace::cmyk, ColorSpace::rgb, ColorSpace::gray, ColorSpace::lab };
    for (int i = 0; i < kDistinctColors; ++i) {
        qv::core::ColorValue v;
        v.space = spaces[i % 4];
        v.c = { unit(rng), unit(rng), unit(rng), unit(rng) };
        if (v.space == ColorSpace::lab)
            v.c = { 100 * unit(rng), 200 * unit(rng) - 100, 200 * unit(rng) - 100, 0 };
        v.tint = i % 3 == 0 ? 0.5 : 1.0;
        // Indices 5, 21, 37 and 53 become spots. All four are RGB, and only 21, a multiple of 3,
        // has the half tint.
        if (i % 16 == 5)
            v.spot = QStringLiteral("Spot %1").arg(i);
        colors.push_back(v);
    }
    return colors;
}

void BM_ResolvePaintCalls(benchmark::State& state)
{
    const qv::color::ColorEngine engine = engineWithTestCmyk();
    qv::io::PdfExportOptions options;
    options.conversion = qv::io::ColorConversion::ToDestinationPreserveNumbers;
    const std::vector<qv::core::ColorValue> colors = paintColors();
    qv::render::ColorUse use;
    use.kind = qv::render::ColorUse::fill;
    for (auto _ : state) {
        qv::io::pdf::ExportState exportState(options, engine, engine);
        const qv::io::pdf::ExportResolver resolver(exportState);
        for (int i = 0; i < kPaintCalls; ++i) {
            // 64 is a multiple of 8, so a colour meets the same flag on every pass: indices 0, 8
            // and so on to 56 overprint. The loop repeats 64 pairs of colour and use, 15 625 times
            // each.
            use.overprint = (i & 7) == 0;
            benchmark::DoNotOptimize(resolver.color(colors[size_t(i % kDistinctColors)], use));
        }
    }
    state.counters["calls/s"]
        = benchmark::Counter(double(kPaintCalls) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ResolvePaintCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A photo-like image (gradients and noise) as a JPEG file decodes it.
QImage decodedPhoto()
{
    QImage photo(kImageWidth, kImageHeight, QImage::Format_RGB32);
    std::mt19937 rng(3);
    for (int y = 0; y < kImageHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < kImageWidth; ++x) {
            const int noise = int(rng() % 24);
            // One noise value from 0 to 23 goes to all three channels, and the mask wraps sums
            // above 255: at x = 1999 red can reach 254 + 23 = 277, stored as 21.
            line[x] = qRgb((x * 255 / kImageWidth + noise) & 0xFF, (y * 255 / kImageHeight + noise) & 0xFF,
                ((x + 2 * y) / 9 + noise) & 0xFF);
        }
    }
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    QImageWriter(&jpeg, "jpeg").write(photo);
    jpeg.close();
    jpeg.open(QIODevice::ReadOnly);
    return QImageReader(&jpeg, "jpeg").read();
}

void BM_AddDistinctImages(benchmark::State& state)
{
    const qv::color::ColorEngine engine = engineWithTestCmyk();
    const QImage photo = decodedPhoto();
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Taken before the state exists, so the state's own memory counts towards the peak, as
        // does the working copy of about 11.4 MiB.
        const double baseline = qv::bench::resetPeakMemory();
        qv::io::pdf::ExportState exportState(qv::io::PdfExportOptions(), engine, engine);
        state.ResumeTiming();
        for (int i = 0; i < kImages; ++i) {
            state.PauseTiming();
            // Each image differs: a band of its own shifts the content.
            QImage image = photo.copy();
            // Image 0 has eight rows overwritten (0 to 1400), image 150 seven (150 to 1350). The
            // cast relies on 32-bit pixels.
            for (int y = i; y < kImageHeight; y += kImages)
                std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), kImageWidth, qRgb(i, 255 - i, i / 2));
            state.ResumeTiming();
            benchmark::DoNotOptimize(exportState.addImage(image, kImagePpi, {}));
        }
        state.PauseTiming();
        peak = std::max(peak, qv::bench::peakAddedMiB(baseline));
        state.ResumeTiming();
    }
    state.counters["images/s"]
        = benchmark::Counter(double(kImages) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_AddDistinctImages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
