// Swatch files at the reader's limit: 200 000 colour entries written and read.

#include "io/swatches/AseFile.h"

#include <benchmark/benchmark.h>

namespace {

// Times encoding and decoding of one generated colour list separately, building the input before
// each timed loop; the read benchmark decodes what writeAse produced, so a change to the writer
// also changes its input.
QList<qv::io::AseColor> manyAseColors()
{
    QList<qv::io::AseColor> colors;
    colors.reserve(qv::io::kMaxAseColors);
    for (int i = 0; i < qv::io::kMaxAseColors; ++i) {
        qv::io::AseColor color;
        color.name = QStringLiteral("Colour %1").arg(i);
        // Runs of 100 neighbours share a group, so entry 250 lands in Group 2.
        color.group = QStringLiteral("Group %1").arg(i / 100);
        color.color.space = i % 2 ? qv::core::ColorSpace::cmyk : qv::core::ColorSpace::rgb;
        // The first channel cycles from 0 to 1: entry 100 gets 1.0, entry 101 gets 0 again.
        color.color.c = { (i % 101) / 100.0, 0.5, 0.25, 0.1 };
        color.type = i % 3;
        colors.append(color);
    }
    return colors;
}

void BM_AseWrite200000Entries(benchmark::State& state)
{
    const QList<qv::io::AseColor> colors = manyAseColors();
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = qv::io::writeAse(colors).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_AseWrite200000Entries)->Unit(benchmark::kMillisecond);

void BM_AseRead200000Entries(benchmark::State& state)
{
    const QByteArray file = qv::io::writeAse(manyAseColors());
    qsizetype read = 0;
    for (auto _ : state)
        read = qv::io::readAse(file).colors.size();
    // Taken from the last pass; a count below kMaxAseColors means entries were lost between
    // writing and reading.
    state.counters["colors"] = double(read);
}
BENCHMARK(BM_AseRead200000Entries)->Unit(benchmark::kMillisecond);

} // namespace
