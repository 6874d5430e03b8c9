// An edit must cost what it changes, not what the document holds: a keystroke in a long story
// copies one chunk, and an undo step keeps only the records and chunks its edit replaced.

#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/geometry/ObjectFactory.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"

#include "tests/support/ModelFixtures.h"

#include <benchmark/benchmark.h>

#include <QSet>

namespace {

using qv::core::Id;
using namespace qv::model;

/// A document with one text frame showing a story of `length` characters.
Id addLongStory(Document& doc, int length)
{
    QString text(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        text[i] = (i % 80 == 79) ? QChar(kParagraphSeparator) : QChar(char16_t(u'a' + i % 26));
    Document::Private* d = doc.privateData();
    Draft draft(*d);
    const Id id = addTextFrameInDraft(draft, text, QRectF(0, 0, 300, 500)).second;
    d->commit(QStringLiteral("Setup"), draft, nullptr);
    return id;
}

/// Bytes of characters held by chunks of `newer` that `older` does not share.
qint64 unsharedChunkBytes(const Story& older, const Story& newer)
{
    QSet<const TextChunk*> old;
    for (const TextChunkPtr& chunk : older.store().chunks)
        old.insert(chunk.get());
    qint64 bytes = 0;
    for (const TextChunkPtr& chunk : newer.store().chunks) {
        if (!old.contains(chunk.get()))
            bytes += chunk->text.size() * qint64(sizeof(QChar));
    }
    return bytes;
}

/// One typed character per iteration, committed with its typing key; arg 0 types at the end, 1 in the middle.
void BM_TypeIntoMillionCharacterStory(benchmark::State& state)
{
    constexpr int kStoryLength = 1'000'000;
    const bool middle = state.range(0) == 1;
    Document doc;
    const Id storyId = addLongStory(doc, kStoryLength);
    Document::Private* d = doc.privateData();
    const StoryText letter = makeStoryText(QStringLiteral("x"), nullptr);
    int caret = middle ? kStoryLength / 2 : kStoryLength;
    std::shared_ptr<const DocumentData> beforeLast;
    for (auto _ : state) {
        beforeLast = doc.data();
        const TypingKey key { storyId, caret, 1, 0, false };
        Draft draft(*d);
        draft.story(storyId)->insert(caret, letter);
        d->commit(QStringLiteral("Typing"), draft, &key);
        ++caret;
    }
    state.counters["undoSteps"] = double(doc.undoLabels().size());
    // What one more keystroke's snapshot holds beyond the one before it.
    state.counters["bytesPerStep"] = double(
        unsharedChunkBytes(*beforeLast->story(storyId), *doc.data()->story(storyId)));
    state.counters["chunkBytes"] = double(kMaxChunkLength * sizeof(QChar));
}
BENCHMARK(BM_TypeIntoMillionCharacterStory)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10'000)
    ->Unit(benchmark::kMicrosecond);

/// Moving one object of a document that holds `range(0)` objects, each move one commit.
void BM_MoveOneObject(benchmark::State& state)
{
    const int count = int(state.range(0));
    Document doc;
    Document::Private* d = doc.privateData();
    {
        Draft draft(*d);
        const Id page = draft.data.pages.first().id;
        const Id layer = draft.data.layers.first().id;
        for (int i = 0; i < count; ++i) {
            PageObject o = makeRectObject(ObjectKind::shape, QRectF(i % 500, i / 500, 10, 10));
            o.id = draft.newId();
            o.page = page;
            o.layer = layer;
            o.z = i;
            draft.addObject(o);
        }
        d->commit(QStringLiteral("Setup"), draft, nullptr);
    }
    const Id target = doc.data()->objectIds().first();
    for (auto _ : state) {
        Draft draft(*d);
        draft.translate(target, QPointF(1, 0));
        d->commit(QStringLiteral("Move"), draft, nullptr);
    }
}
BENCHMARK(BM_MoveOneObject)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

/// Renaming the innermost of `range(0)` frames, each the content of the one before: the write
/// copies every frame above it, and settling asks each of them about the content below once.
void BM_RenameInnermostNestedFrame(benchmark::State& state)
{
    const int levels = int(state.range(0));
    Document doc;
    Document::Private* d = doc.privateData();
    Id innermost = 0;
    {
        Draft draft(*d);
        const Id page = draft.data.pages.first().id;
        const Id layer = draft.data.layers.first().id;
        for (int level = 0; level < levels; ++level) {
            PageObject frame = makeRectObject(ObjectKind::graphicFrame, QRectF(level, level, 1000, 1000));
            frame.id = draft.newId();
            frame.page = page;
            frame.layer = layer;
            frame.container = innermost;
            draft.addObject(frame);
            if (innermost != 0)
                draft.object(innermost)->content = frame.id;
            innermost = frame.id;
        }
        if (!d->commit(QStringLiteral("Setup"), draft, nullptr)) {
            state.SkipWithError("the nested frames were refused");
            return;
        }
    }
    int round = 0;
    for (auto _ : state) {
        Draft draft(*d);
        draft.object(innermost)->name = QString::number(++round);
        d->commit(QStringLiteral("Rename"), draft, nullptr);
    }
}
// Documents nest at most kMaxNestingDepth levels: an edit that goes deeper is refused.
BENCHMARK(BM_RenameInnermostNestedFrame)->Arg(8)->Arg(qv::model::kMaxNestingDepth)->Unit(benchmark::kMillisecond);

} // namespace
