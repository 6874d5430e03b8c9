// The line breaker asks for the breaks of every candidate word of every
// paragraph it composes; measure words per second over a whole dictionary.

#include "text/hyphenation/Hyphenator.h"

#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

/// Word list of the build environment (one word a line).
const char* const kDictionary = "/usr/share/dict/american-english";

QStringList dictionaryWords()
{
    QFile file(QString::fromLatin1(kDictionary));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void runOver(benchmark::State& state, const QString& language)
{
    const QStringList words = dictionaryWords();
    if (words.isEmpty()) {
        state.SkipWithError("dictionary not found");
        return;
    }
    qv::text::Hyphenator hyphenator;
    const qv::text::HyphenationLimits limits;
    hyphenator.hyphenate(u"warmup", language, limits); // load outside the timing
    for (auto _ : state) {
        for (const QString& word : words)
            benchmark::DoNotOptimize(hyphenator.hyphenate(word, language, limits));
    }
    state.counters["words/s"]
        = benchmark::Counter(double(words.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_HyphenateDictionaryUS(benchmark::State& state)
{
    runOver(state, QStringLiteral("en-US"));
}
BENCHMARK(BM_HyphenateDictionaryUS)->Unit(benchmark::kMillisecond);

void BM_HyphenateDictionaryGB(benchmark::State& state)
{
    runOver(state, QStringLiteral("en-GB"));
}
BENCHMARK(BM_HyphenateDictionaryGB)->Unit(benchmark::kMillisecond);

void BM_LoadPatterns(benchmark::State& state)
{
    for (auto _ : state) {
        qv::text::Hyphenator hyphenator;
        benchmark::DoNotOptimize(hyphenator.load(QStringLiteral("en-gb")));
    }
}
BENCHMARK(BM_LoadPatterns)->Unit(benchmark::kMillisecond);

} // namespace
