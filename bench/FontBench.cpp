// Every run the run builder shapes asks the registry for the face it is set in;
// measure resolutions per second, answered from the cache and worked out afresh.

#include "GuiBenchmarkMain.h"

#include "text/fonts/FontRegistry.h"

#include <benchmark/benchmark.h>

namespace {

/// Requests as documents make them: installed faces in several spellings, styles
/// that need matching, and a family that is not installed.
const QList<std::pair<QString, QString>>& requests()
{
    static const QList<std::pair<QString, QString>> list{
        {"DejaVu Sans", "Regular"}, {"dejavu sans", "Bold"}, {"Liberation Serif", "Italic Bold"},
        {"Lato", "Heavy"}, {"Lato", "Semi Bold Italic"}, {"Linux Libertine O", "Regular"},
        {"Arial", "Bold"}, {"Minion Pro", "Italic"}};
    return list;
}

void BM_ResolveFaceCached(benchmark::State& state)
{
    const qv::text::FontRegistry& registry = qv::text::FontRegistry::instance();
    for (const auto& [family, style] : requests())
        registry.resolveFace(family, style); // fill the cache outside the timing
    for (auto _ : state) {
        for (const auto& [family, style] : requests())
            benchmark::DoNotOptimize(registry.resolveFace(family, style));
    }
    state.counters["faces/s"]
        = benchmark::Counter(double(requests().size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ResolveFaceCached);

void BM_ResolveFaceUncached(benchmark::State& state)
{
    qv::text::FontRegistry::instance().families(); // Qt reads the font list once per process
    for (auto _ : state) {
        qv::text::FontRegistry registry(qv::text::systemFontSource());
        for (const auto& [family, style] : requests())
            benchmark::DoNotOptimize(registry.resolveFace(family, style));
    }
    state.counters["faces/s"]
        = benchmark::Counter(double(requests().size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ResolveFaceUncached);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
