// Preflight of the 200- and 1 000-page books of the layout benchmarks with the strict profile:
// one run of the sixteen rules over the snapshot and its finished layout, as the preflight
// service runs it on the pool after a change.

#include "BenchBook.h"
#include "GuiBenchmarkMain.h"

#include "services/layout/LayoutEngine.h"
#include "services/preflight/checks/PreflightCheck.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qv::services;

void BM_PreflightStrictBook(benchmark::State& state)
{
    qv::bench::Book book(int(state.range(0)));
    const std::unique_ptr<LayoutEngine> engine = makeTextEngine();
    PreflightCheckInput input;
    input.document = book.document().data();
    input.layout = engine->update(input.document, nullptr, {}).view;
    input.profile = strictPreflightProfile();
    input.fonts = PreflightFonts::system();
    qsizetype findings = 0;
    for (auto _ : state) {
        const PreflightResult result = runPreflight(input, nullptr);
        findings = result.allIssues().size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = double(findings);
    state.counters["characters"] = double(input.document->story(book.story)->length());
    state.SetLabel("strict profile, finished layout");
}
BENCHMARK(BM_PreflightStrictBook)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
