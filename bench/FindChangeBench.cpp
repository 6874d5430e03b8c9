// Find and change over a long story: changing every match of a word in a story of a million
// characters, and hostile patterns, which must stop at their limits instead of stalling.

#include "BenchProse.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "services/find/FindChange.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <memory>

namespace {

using qv::core::Id;
using qv::model::Document;
using qv::services::FindChange;

constexpr int kStoryLength = 1'000'000;

/// A document with one text frame showing `text`; the story's id.
Id addFindStory(Document& doc, const QString& text)
{
    const Id frame = doc.addObject(qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(0, 0, 300, 500)),
        doc.data()->pages.constFirst().id, true);
    const Id story = doc.data()->object(frame)->story;
    doc.insertText(story, 0, text, false, std::nullopt);
    return story;
}

/// Prose of about a million characters in paragraphs of about 80 words.
QString millionCharacterProse()
{
    QString text;
    for (int paragraph = 0; text.size() < kStoryLength; ++paragraph)
        text += QString::fromLatin1(qv::bench::prose(paragraph, 80)) + u'\n';
    text.truncate(kStoryLength);
    return text;
}

qv::services::FindContext contextOf(Document& doc)
{
    qv::services::FindContext context;
    context.documents = { &doc };
    context.active = &doc;
    return context;
}

/// "Change All" of a word that stands about 9 000 times in the story, as one undo step.
void BM_ChangeAllInMillionCharacterStory(benchmark::State& state)
{
    const QString text = millionCharacterProse();
    int changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<Document>();
        addFindStory(*doc, text);
        FindChange find(contextOf(*doc));
        FindChange::Query query;
        query.findText = QStringLiteral("frame");
        query.changeText = QStringLiteral("box");
        find.setQuery(query);
        state.ResumeTiming();
        changed = find.changeAll();
        state.PauseTiming();
        doc.reset(); // freeing the history is not the change's work
        state.ResumeTiming();
    }
    state.counters["replacements"] = changed;
}
BENCHMARK(BM_ChangeAllInMillionCharacterStory)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Find next with a pattern that backtracks exponentially at every position of a million-character
/// story: arg 0 a pattern that fails at its first positions under the step limit, arg 1 one that
/// stays under the step limit at every position and so runs into the time limit (1 s).
void BM_HostilePatternStopsAtItsLimit(benchmark::State& state)
{
    const bool timed = state.range(0) == 1;
    QString text;
    while (text.size() < kStoryLength)
        text += QStringLiteral("aaaaaaaaaaaaaaa ");
    if (!timed)
        text = QString(kStoryLength, u'a') + u'!';
    Document doc;
    addFindStory(doc, text);
    FindChange find(contextOf(doc));
    FindChange::Query query;
    query.mode = FindChange::Mode::Grep;
    query.findText = timed ? QStringLiteral("(a|a)*(?!x)c") : QStringLiteral("(a+)+$");
    bool stopped = false;
    for (auto _ : state) {
        find.setQuery(query);
        stopped = find.findNext(true).isEmpty() && !find.lastError().isEmpty();
    }
    if (!stopped)
        state.SkipWithError("the hostile pattern was not stopped");
}
BENCHMARK(BM_HostilePatternStopsAtItsLimit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

/// Stepping to the next match of a simple pattern in the million-character story.
void BM_FindNextInMillionCharacterStory(benchmark::State& state)
{
    Document doc;
    addFindStory(doc, millionCharacterProse());
    FindChange find(contextOf(doc));
    FindChange::Query query;
    query.mode = FindChange::Mode::Grep;
    query.findText = QStringLiteral("\\bsw\\w+");
    find.setQuery(query);
    for (auto _ : state)
        benchmark::DoNotOptimize(find.findNext(true));
}
BENCHMARK(BM_FindNextInMillionCharacterStory)->Unit(benchmark::kMillisecond);

} // namespace
