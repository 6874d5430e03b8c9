// RGB to CMYK image conversion through a real CMYK profile, in megapixels per second: a
// 4000 x 3000 photo-like image on the engine's own thread split, and the same image in strips
// small enough that each converts on the calling thread alone.

#include "ColorTestSupport.h"

#include "color/ColorEngine.h"
#include "color/ColorEngine_p.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QImage>

#include <random>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
/// Rows per strip: fewer pixels than one conversion thread takes, so a strip stays on one thread.
constexpr int kStripRows = int(qv::color::detail::kMinPixelsPerThread / kWidth);
/// Ghostscript's CMYK profile from Debian's libgs-common, when installed.
constexpr const char* kPackagedCmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

/// Smooth gradients with noise, so neither the transform's one-pixel cache nor its tables favour it.
const QImage& photo()
{
    static const QImage image = [] {
        QImage out(kWidth, kHeight, QImage::Format_RGB32);
        std::mt19937 rng(7);
        for (int y = 0; y < kHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                const int noise = int(rng() % 16);
                line[x] = qRgb((x * 255 / kWidth + noise) & 0xFF, (y * 255 / kHeight + noise) & 0xFF,
                    ((x + y) * 97 / 7 + noise) & 0xFF);
            }
        }
        return out;
    }();
    return image;
}

const qv::color::ColorEngine& engine()
{
    static const qv::color::ColorEngine e = [] {
        qv::color::Profile cmyk;
        if (QFileInfo::exists(QString::fromLatin1(kPackagedCmyk)))
            cmyk = qv::color::Profile::fromFile(QString::fromLatin1(kPackagedCmyk));
        if (cmyk.isNull())
            cmyk = qv::test::testCmykProfile();
        return qv::color::ColorEngine({qv::color::Profile::sRGB(), cmyk, qv::color::Profile::gray(),
            qv::color::Profile::sRGB(), qv::model::RenderingIntent::relativeColorimetric, true});
    }();
    return e;
}

void setRate(benchmark::State& state)
{
    state.counters["MP/s"] = benchmark::Counter(
        double(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
    state.SetLabel(engine().settings().cmyk.description().toStdString());
}

void BM_RgbToCmykThreaded(benchmark::State& state)
{
    const QImage& image = photo();
    (void)engine().imageToCmyk(image, nullptr, nullptr, false); // makes the cached transform
    for (auto _ : state)
        benchmark::DoNotOptimize(engine().imageToCmyk(image, nullptr, nullptr, false));
    setRate(state);
}
BENCHMARK(BM_RgbToCmykThreaded)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RgbToCmykSingleThread(benchmark::State& state)
{
    std::vector<QImage> strips;
    for (int y = 0; y < kHeight; y += kStripRows)
        strips.push_back(photo().copy(0, y, kWidth, qMin(kStripRows, kHeight - y)));
    (void)engine().imageToCmyk(strips.front(), nullptr, nullptr, false);
    for (auto _ : state) {
        for (const QImage& strip : strips)
            benchmark::DoNotOptimize(engine().imageToCmyk(strip, nullptr, nullptr, false));
    }
    setRate(state);
}
BENCHMARK(BM_RgbToCmykSingleThread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
