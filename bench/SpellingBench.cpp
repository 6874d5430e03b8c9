// The spelling checker underlines words as a story is typed and checks whole documents from
// the Check Spelling dialog: measure single look-ups, stories checked with and without the
// paragraph cache, the wait for suggestions and the first load of the word lists.

#include "TimingMeasures.h"

#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/snapshot/NewDocument.h"
#include "services/settings/AppPaths.h"
#include "services/spelling/SpellService.h"
#include "services/spelling/SpellService_p.h"
#include "services/spelling/SpellWords.h"
#include "services/spelling/SpellingResources.h"
#include "services/spelling/WordList.h"

#include "tests/support/ModelFixtures.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using qv::core::Id;
using qv::services::SpellService;

const QString kBenchLanguage = QStringLiteral("en-US");
/// Words of the benchmark story, about a 60-page chapter.
constexpr int kStoryWords = 20000;
constexpr int kWordsPerParagraph = 60;
/// One word in this many is misspelled (two neighbouring letters swapped).
constexpr int kTypoEvery = 30;
/// Misspelled words whose suggestion latency is sampled.
constexpr int kSuggestionSamples = 60;

/// Keeps the benchmark's user dictionaries out of the user's data folder.
void useScratchDataFolder()
{
    static QTemporaryDir folder;
    qputenv(qv::services::AppPaths::kSettingsDirVariable, folder.path().toUtf8());
}

/// Common list words in a fixed order, lower case and at least three letters long.
const QStringList& sampleWords()
{
    static const QStringList words = [] {
        QStringList all;
        for (const QString& w : qv::services::builtInWordLists().common) {
            if (w.size() >= 3 && w == w.toLower() && !w.contains(u'\''))
                all.append(w);
        }
        std::sort(all.begin(), all.end());
        QStringList picked;
        for (qsizetype i = 0; i < all.size(); i += 7)
            picked.append(all.at(i));
        return picked;
    }();
    return words;
}

/// The word with its second and third letters swapped.
QString typo(const QString& word)
{
    QString w = word;
    std::swap(w[1], w[2]);
    return w;
}

/// Prose of list words with a typo every kTypoEvery words, in paragraphs that all differ.
QString benchProse(int words)
{
    const QStringList& sample = sampleWords();
    QString text;
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            text += (i % kWordsPerParagraph == 0) ? QChar(qv::core::kParagraphSeparator) : QChar(u' ');
        const QString& word = sample.at((qsizetype(i) * 7919) % sample.size());
        text += (i % kTypoEvery == kTypoEvery - 1) ? typo(word) : word;
    }
    return text;
}

/// A document with one story of the benchmark prose.
struct BenchDocument
{
    qv::model::Document document { qv::model::NewDocumentOptions {} };
    Id story = 0;

    BenchDocument()
    {
        qv::model::Document::Private* d = document.privateData();
        qv::model::Draft draft(*d);
        story = addTextFrameInDraft(draft, benchProse(kStoryWords), QRectF(0, 0, 300, 500)).second;
        d->commit(QStringLiteral("Setup"), draft, nullptr);
    }
};

void BM_IsCorrectLookups(benchmark::State& state)
{
    useScratchDataFolder();
    SpellService spell;
    QStringList words;
    for (const QString& w : sampleWords().mid(0, 5000)) {
        words.append(w);
        words.append(typo(w));
        words.append(w.at(0).toUpper() + w.mid(1));
    }
    SpellService::Private& checker = *spell.privateData();
    checker.isCorrect(words.constFirst(), kBenchLanguage); // reads the user dictionary
    for (auto _ : state) {
        for (const QString& w : std::as_const(words))
            benchmark::DoNotOptimize(checker.isCorrect(w, kBenchLanguage));
    }
    state.counters["lookups/s"]
        = benchmark::Counter(double(words.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_IsCorrectLookups)->Unit(benchmark::kMillisecond);

/// Checks the story with a fresh paragraph cache (cold) or one that holds every paragraph (warm).
void checkStory(benchmark::State& state, bool warm)
{
    useScratchDataFolder();
    static const BenchDocument bench;
    const auto data = bench.document.data();
    const qsizetype words = qv::services::splitWords(data->story(bench.story)->plainText()).size();
    SpellService warmService;
    warmService.checkStory(*data, bench.story);
    for (auto _ : state) {
        if (warm) {
            benchmark::DoNotOptimize(warmService.checkStory(*data, bench.story));
        } else {
            SpellService cold;
            benchmark::DoNotOptimize(cold.checkStory(*data, bench.story));
        }
    }
    state.counters["words/s"]
        = benchmark::Counter(double(words), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CheckStoryCold(benchmark::State& state)
{
    checkStory(state, false);
}
BENCHMARK(BM_CheckStoryCold)->Unit(benchmark::kMillisecond);

void BM_CheckStoryWarm(benchmark::State& state)
{
    checkStory(state, true);
}
BENCHMARK(BM_CheckStoryWarm)->Unit(benchmark::kMillisecond);

/// The Check Spelling dialog's wait for its eight suggestions, as the 95th percentile over
/// misspelled words of every length.
void BM_SuggestionLatency(benchmark::State& state)
{
    useScratchDataFolder();
    SpellService spell;
    const QStringList& sample = sampleWords();
    QStringList typos;
    for (qsizetype i = 0; typos.size() < kSuggestionSamples; i += 97)
        typos.append(typo(sample.at(i % sample.size())));
    spell.suggestions(typos.constFirst(), kBenchLanguage, 8); // builds the index
    std::vector<double> millis;
    for (auto _ : state) {
        for (const QString& w : std::as_const(typos)) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(spell.suggestions(w, kBenchLanguage, 8));
            const auto elapsed = std::chrono::steady_clock::now() - start;
            millis.push_back(std::chrono::duration<double, std::milli>(elapsed).count());
        }
    }
    state.counters["p95_ms"] = qv::bench::percentile(millis, 0.95);
    state.counters["median_ms"] = qv::bench::percentile(millis, 0.5);
}
BENCHMARK(BM_SuggestionLatency)->Unit(benchmark::kMillisecond);

/// Reading the three built-in lists from their resources into word sets, as the first check does.
void BM_WordListLoad(benchmark::State& state)
{
    qv::services::initSpellingResources();
    qsizetype words = 0;
    for (auto _ : state) {
        words = 0;
        for (const char* name : { "en-common", "en-US", "en-GB" }) {
            QFile file(qv::services::wordListResourcePath(QString::fromLatin1(name)));
            if (!file.open(QIODevice::ReadOnly)) {
                state.SkipWithError("word-list resource missing");
                return;
            }
            words += qv::services::readWordList(file.readAll()).size();
        }
    }
    state.counters["words"] = double(words);
}
BENCHMARK(BM_WordListLoad)->Unit(benchmark::kMillisecond);

} // namespace
