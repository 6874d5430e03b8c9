// Hostile SVG drawings under 1 MB (entities, chains and multiples of uses, attributes, hidden
// inline drawings): each probed and decoded at a 1000-pixel preview, as placing one does. Each
// file's time is one run; "worst" reports the slowest file's probe and decode in its counters.

#include "GuiBenchmarkMain.h"
#include "HostileSvg.h"

#include "io/image/ImageBackend.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <string>

namespace {

constexpr int kPreviewSize = 1000;

// True when the drawing was decoded rather than refused.
bool probeAndDecode(const qv::services::ImageBackend& backend, const QByteArray& file)
{
    QSize probed = backend.probeData(file, QString()).pixelSize;
    benchmark::DoNotOptimize(probed);
    const qv::services::DecodedPixels pixels = backend.decodeData(file, QString(), kPreviewSize);
    benchmark::DoNotOptimize(pixels.image.constBits());
    return !pixels.image.isNull();
}

void hostileFile(benchmark::State& state, const QByteArray& file)
{
    const auto backend = qv::services::makeImageBackend();
    bool decoded = false;
    for (auto _ : state)
        decoded = probeAndDecode(backend, file);
    state.counters["file_KiB"] = double(file.size()) / 1024;
    state.counters["decoded"] = decoded ? 1 : 0;
}

// Every file once per iteration; the slowest one's time in milliseconds.
void worst(benchmark::State& state)
{
    const auto backend = qv::services::makeImageBackend();
    const auto files = qv::test::hostileSvgFiles();
    double worstMs = 0;
    for (auto _ : state) {
        for (const auto& [name, file] : files) {
            QElapsedTimer timer;
            timer.start();
            probeAndDecode(backend, file);
            worstMs = std::max(worstMs, double(timer.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["worst_ms"] = worstMs;
}

const bool registered = [] {
    for (const auto& [name, file] : qv::test::hostileSvgFiles()) {
        benchmark::RegisterBenchmark(std::string("svg/") + name, hostileFile, file)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::RegisterBenchmark("svg/worst", worst)->Unit(benchmark::kMillisecond)->Iterations(1);
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
