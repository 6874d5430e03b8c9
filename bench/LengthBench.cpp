// Field input is evaluated on every keystroke of a spin field; keep it cheap.

#include "core/LengthParser.h"
#include "core/Units.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ParseExpression(benchmark::State& state)
{
    const QString text = QStringLiteral("(10mm + 3p6) * 2 - 1in / 4");
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::core::parseLength(text, qv::core::Unit::mm, 0, nullptr));
}
BENCHMARK(BM_ParseExpression);

void BM_FormatPica(benchmark::State& state)
{
    double points = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::core::formatLength(points, qv::core::Unit::pica, 3));
        points += 0.37;
    }
}
BENCHMARK(BM_FormatPica);

} // namespace
