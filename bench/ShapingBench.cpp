// Composition shapes every paragraph it sets; measure words shaped per second over a
// 10 000-word text, with the thread's word cache empty and with it filled, and how
// often a word is answered from the cache.

#include "GuiBenchmarkMain.h"

#include "text/shaping/ShapeCache.h"
#include "text/shaping/ShapedParagraph.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

/// Words in the benchmark text, in paragraphs of kWordsPerParagraph.
constexpr int kWordCount = 10000;
constexpr int kWordsPerParagraph = 80;
/// Distinct words the text draws from; frequent words repeat as in prose.
constexpr int kVocabulary = 2500;

/// A deterministic text: words built from syllables, drawn with a skew towards
/// the first words of the vocabulary, some capitalised or followed by punctuation.
const QList<qv::text::ShapeRequest>& paragraphs()
{
    static const QList<qv::text::ShapeRequest> list = [] {
        const QStringList syllables{"ka", "lo", "ri", "ten", "sa", "mo", "fi", "ve", "dra", "nu", "pel", "to", "gra",
            "chi", "ws", "the", "and", "of", "in", "ly"};
        QStringList vocabulary;
        quint32 seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u; // numerical-recipes LCG: reproducible everywhere
            return seed >> 8;
        };
        for (int i = 0; i < kVocabulary; ++i) {
            QString word;
            const int parts = 1 + int(next() % 4);
            for (int p = 0; p < parts; ++p)
                word += syllables.at(qsizetype(next() % quint32(syllables.size())));
            vocabulary.append(word);
        }
        qv::core::CharFormat format;
        format.fontFamily = QStringLiteral("Liberation Serif");
        format.size = 10;
        QList<qv::text::ShapeRequest> out;
        QString text;
        for (int i = 0; i < kWordCount; ++i) {
            const double r = double(next() % 10000) / 10000;
            QString word = vocabulary.at(qsizetype(r * r * kVocabulary));
            if (next() % 12 == 0)
                word[0] = word[0].toUpper();
            if (next() % 9 == 0)
                word += next() % 2 ? u',' : u'.';
            if (!text.isEmpty())
                text += u' ';
            text += word;
            if ((i + 1) % kWordsPerParagraph == 0 || i + 1 == kWordCount) {
                qv::text::ShapeRequest request;
                request.text = text;
                request.paragraphFormat = format;
                out.append(request);
                text.clear();
            }
        }
        return out;
    }();
    return list;
}

void shapeAll(const qv::core::ParaFormat& para)
{
    for (const qv::text::ShapeRequest& request : paragraphs())
        benchmark::DoNotOptimize(qv::text::shapeText(request, para));
}

/// Words per second and the share of word lookups the cache answered.
void report(benchmark::State& state, const qv::text::ShapeCache& cache, quint64 hits, quint64 misses)
{
    state.counters["words/s"] = benchmark::Counter(kWordCount, benchmark::Counter::kIsIterationInvariantRate);
    const quint64 h = cache.wordHits - hits;
    const quint64 m = cache.wordMisses - misses;
    state.counters["hitRate"] = h + m > 0 ? double(h) / double(h + m) : 0.0;
}

void BM_ShapeColdCache(benchmark::State& state)
{
    const qv::core::ParaFormat para;
    shapeAll(para); // fonts and face metrics are made once per thread and process
    qv::text::ShapeCache& cache = qv::text::ShapeCache::forThread();
    const quint64 hits = cache.wordHits;
    const quint64 misses = cache.wordMisses;
    for (auto _ : state) {
        state.PauseTiming();
        cache.words.clear();
        cache.pairs.clear();
        state.ResumeTiming();
        shapeAll(para);
    }
    report(state, cache, hits, misses);
}
BENCHMARK(BM_ShapeColdCache)->Unit(benchmark::kMillisecond);

void BM_ShapeWarmCache(benchmark::State& state)
{
    const qv::core::ParaFormat para;
    shapeAll(para);
    qv::text::ShapeCache& cache = qv::text::ShapeCache::forThread();
    const quint64 hits = cache.wordHits;
    const quint64 misses = cache.wordMisses;
    for (auto _ : state)
        shapeAll(para);
    report(state, cache, hits, misses);
}
BENCHMARK(BM_ShapeWarmCache)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
