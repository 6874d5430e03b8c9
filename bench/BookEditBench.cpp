// What the model alone costs in a book (one story of real prose threaded through one frame a
// page): one character typed and deleted again through Document, as the editor's keystrokes do,
// a frame moved and back, an inline frame put in and deleted, and a paragraph style given to
// every paragraph, in the 200- and the 1 000-page book; and both benchmark books built from
// nothing. An edit must cost what it changes, so a keystroke costs the same whatever the book's
// length.

#include "BenchBook.h"
#include "ExportBook.h"

#include <benchmark/benchmark.h>

namespace {

using qv::bench::Book;

/// Where the keystrokes go: the middle of the book, away from both ends of its chunk list.
int middleOf(const Book& book)
{
    return book.fixture.document->data()->story(book.story)->length() / 2;
}

/// One character typed and the same character deleted, both as typing: two commits an iteration;
/// with `range(1)`, in the book with a footnote on every page.
void BM_TypeAndDeleteInBook(benchmark::State& state)
{
    Book book(int(state.range(0)), state.range(1) != 0);
    const int position = middleOf(book);
    const QString letter = QStringLiteral("x");
    for (auto _ : state) {
        if (!book.document().insertText(book.story, position, letter, true, std::nullopt)
            || !book.document().deleteText(book.story, position, 1, true))
            state.SkipWithError("the keystroke was refused");
    }
    state.counters["undoSteps"] = double(book.document().undoLabels().size());
}
BENCHMARK(BM_TypeAndDeleteInBook)
    ->ArgNames({ "pages", "notes" })
    ->Args({ 200, 0 })
    ->Args({ 1000, 0 })
    ->Args({ 1000, 1 })
    ->Unit(benchmark::kMicrosecond);

/// A frame in the middle of the book moved and moved back through Document: two commits an iteration.
void BM_MoveFrameInBook(benchmark::State& state)
{
    Book book(int(state.range(0)));
    const QList<qv::core::Id> frames = book.document().data()->story(book.story)->frames;
    const QList<qv::core::Id> moved { frames.at(frames.size() / 2) };
    for (auto _ : state) {
        if (!book.document().moveObjects(moved, QPointF(5, 0)) || !book.document().moveObjects(moved, QPointF(-5, 0)))
            state.SkipWithError("the move was refused");
    }
}
BENCHMARK(BM_MoveFrameInBook)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// An inline frame put into the middle of the book and deleted again: two commits an iteration.
void BM_InlineFrameInBook(benchmark::State& state)
{
    Book book(int(state.range(0)));
    const int position = middleOf(book);
    const qv::model::PageObject inlineFrame
        = qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(0, 0, 40, 20));
    for (auto _ : state) {
        const qv::core::Id frame = book.document().insertInlineObject(book.story, position, inlineFrame);
        if (frame == qv::core::kNoId || !book.document().deleteObjects({ frame }))
            state.SkipWithError("the inline frame was refused");
    }
}
BENCHMARK(BM_InlineFrameInBook)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// One of two paragraph styles given to every paragraph of the book through Document, in turn.
void BM_ParagraphStyleOverBook(benchmark::State& state)
{
    Book book(int(state.range(0)));
    // Each step gives every paragraph a record of its own: a history of hundreds of them would
    // have the benchmark time the pages its growth faults in rather than the edit.
    book.document().setUndoLimit(1);
    const qv::core::Id styles[] = { book.fixture.builder.addParagraphStyle(QStringLiteral("Body")),
        book.fixture.builder.addParagraphStyle(QStringLiteral("Body too")) };
    int turn = 0;
    for (auto _ : state) {
        if (!book.document().applyParagraphStyle(
                book.story, 0, -1, styles[turn++ % 2], qv::model::ClearOverrides::none))
            state.SkipWithError("the style was refused");
    }
}
BENCHMARK(BM_ParagraphStyleOverBook)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

/// The layout benchmarks' book of `range(0)` pages built from nothing as they build it: a step
/// for its story, one for its attributes, one for its paragraphs and two for each frame.
void BM_BuildLayoutBook(benchmark::State& state)
{
    const int pages = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Book(pages).story);
}
BENCHMARK(BM_BuildLayoutBook)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The export benchmarks' book of `range(0)` pages built from nothing: its story, the attributes
/// of every run and paragraph, and one frame a page.
void BM_BuildExportBook(benchmark::State& state)
{
    const int pages = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::bench::exportBookDocument(pages));
}
BENCHMARK(BM_BuildExportBook)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
