// Placing a Word document: a 300-page DOCX (headings, styled paragraphs, lists, tables and a
// footnote on every page) read and converted into a story fragment, in pages per second and the
// memory added at the peak.

#include "io/docx/DocxReader.h"
#include "io/textimport/convert/StoryFragmentConversion.h"

#include "DocxPackage.h"
#include "PeakMemory.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qv::io;
using qv::bench::docx::package;

void BM_ImportDocx(benchmark::State& state)
{
    const int pages = int(state.range(0));
    const QByteArray bytes = package(pages);
    const double baseline = qv::bench::resetPeakMemory();
    qsizetype characters = 0;
    for (auto _ : state) {
        const ImportedText text = readDocx(bytes);
        if (!text.ok) {
            state.SkipWithError(qPrintable(text.error));
            return;
        }
        const qv::model::StoryFragment fragment = toStoryFragment(text, TextImportOptions {}, nullptr);
        characters = fragment.text.size();
        benchmark::DoNotOptimize(fragment.text.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["characters"] = double(characters);
    state.counters["peak_MiB"] = qv::bench::peakAddedMiB(baseline);
}
BENCHMARK(BM_ImportDocx)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
