// A book: one story of real prose, justified and hyphenated, threaded through one frame per
// page, run with 200 and 1 000 pages. Measured through the layout driver: the cold layout and
// the memory its layout holds (per composed line), a keystroke that adds no line (in the middle,
// and at random places over the whole book), a keystroke that adds one (complete in the middle
// and at random places, and the visible spread published within the layout service's budget),
// a frame renamed or moved, and N text frames of their own on one page. A keystroke must cost
// the same whatever the book's length, and N frames on a page must cost about N.

#include "BenchBook.h"
#include "ComposeFixture.h"
#include "DriverMeasures.h"
#include "GuiBenchmarkMain.h"
#include "PeakMemory.h"
#include "TimingMeasures.h"

#include "text/layout/DocumentLayout.h"
#include "text/results/LayoutData.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>


#include <algorithm>
#include <numeric>
#include <vector>

namespace {

using qv::bench::Book;
using qv::bench::lineSplittingPosition;
using qv::bench::lineSplittingPositions;
using qv::bench::roomyPosition;
using qv::bench::roomyPositions;
using qv::bench::threadCpuMs;
using qv::core::Id;

/// The layout service's time slice, and the budget in which it must publish the visible spread.
constexpr int kServiceBudgetMs = 15;
constexpr int kVisibleBudgetMs = 8;
/// Places the keystroke at random places goes round: enough that no one place is timed often.
constexpr int kRandomPlaces = 64;
/// Draws the random places, the same ones in every run.
constexpr unsigned kPlacesSeed = 20261229;
/// A forced line break: the line ends here and the text goes on on the next.
constexpr char16_t kForcedLineBreak = u'\u2028';

/// Lines a story layout composed.
qsizetype lineCount(const qv::text::LayoutSnapshot& snapshot, Id story)
{
    qsizetype lines = 0;
    if (const auto layout = snapshot.data()->stories.value({ story, -1 })) {
        for (const auto& record : layout->paragraphs)
            lines += record.composed ? record.composed->lines.size() : 0;
    }
    return lines;
}

/// The book laid out from nothing; reports the heap its layout holds, per line composed.
void BM_BookLayoutCold(benchmark::State& state)
{
    Book book(int(state.range(0)));
    const auto data = book.document().data();
    qv::text::DocumentLayout layout;
    qv::text::UpdateResult result;
    const double before = qv::bench::heapBytesInUse();
    for (auto _ : state) {
        layout.reset();
        result = layout.update(data, nullptr, {});
    }
    if (!result.complete)
        state.SkipWithError("the layout was not complete");
    const double held = qv::bench::heapBytesInUse() - before;
    const qsizetype lines = lineCount(result.layout, book.story);
    state.counters["pages/s"]
        = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["lines"] = double(lines);
    state.counters["held_MiB"] = held / (1024.0 * 1024.0);
    state.counters["bytes/line"] = lines > 0 ? held / double(lines) : 0;
}
BENCHMARK(BM_BookLayoutCold)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

/// Whether `result` composed the book's story to more lines than `before`.
bool addedALine(const qv::text::UpdateResult& result, const qv::text::UpdateResult& before, Id story)
{
    return lineCount(result.layout, story) > lineCount(before.layout, story);
}

/// `typed` typed at `position` of `book` and taken back again, each followed by the update to
/// the complete snapshot. With `addsLine`, the keystroke must add a line, checked once first.
void typeAndTakeBack(benchmark::State& state, Book& book, qv::text::DocumentLayout& layout,
    const qv::text::UpdateResult& first, const QString& typed, int position, bool addsLine)
{
    if (addsLine) {
        const auto before = book.document().data();
        book.edit(position, typed);
        const qv::model::ChangeSet change = qv::model::computeChanges(*before, *book.document().data());
        const qv::text::UpdateResult once = layout.update(book.document().data(), &change, {});
        const bool grew = addedALine(once, first, book.story);
        book.edit(position, {}, int(typed.size()));
        layout.update(book.document().data(), nullptr, {});
        if (!grew) {
            state.SkipWithError("the keystroke added no line");
            return;
        }
    }
    qv::bench::measureTypedAndTakenBack(
        state, layout, book.document(), [&] { book.edit(position, typed); },
        [&] { book.edit(position, {}, int(typed.size())); });
}

/// The book laid out from nothing, as a keystroke finds it.
qv::text::UpdateResult laidOut(benchmark::State& state, Book& book, qv::text::DocumentLayout& layout)
{
    const qv::text::UpdateResult first = layout.update(book.document().data(), nullptr, {});
    if (!first.layout.data()->stories.value({ book.story, -1 })->fits)
        state.SkipWithError("the book does not fit its pages");
    return first;
}

/// One character typed on a line with room in the middle of the book and taken back again.
void BM_BookKeystroke(benchmark::State& state)
{
    Book book(int(state.range(0)));
    qv::text::DocumentLayout layout;
    const qv::text::UpdateResult first = laidOut(state, book, layout);
    typeAndTakeBack(state, book, layout, first, QStringLiteral("e"), roomyPosition(first.layout, book.story), false);
    state.SetLabel("a character typed on a line with room, then deleted");
}
BENCHMARK(BM_BookKeystroke)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// One character typed on a line with room and taken back again, at a place drawn at random
/// over the whole book for each keystroke: the cost must not depend on where in the book.
void BM_BookKeystrokeAnywhere(benchmark::State& state)
{
    Book book(int(state.range(0)));
    qv::text::DocumentLayout layout;
    const qv::text::UpdateResult first = laidOut(state, book, layout);
    const QList<int> places = roomyPositions(first.layout, book.story, kRandomPlaces, kPlacesSeed);
    if (places.isEmpty()) {
        state.SkipWithError("no line with room");
        return;
    }
    qsizetype next = 0;
    qv::bench::measureTypedAndTakenBack(
        state, layout, book.document(), [&] { book.edit(places.at(next), QStringLiteral("e")); },
        [&] {
            book.edit(places.at(next), {}, 1);
            next = (next + 1) % places.size();
        });
    state.SetLabel("a character typed on a line with room anywhere, then deleted");
}
BENCHMARK(BM_BookKeystrokeAnywhere)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// A forced line break typed inside a line in the middle of the book, which adds a line, and
/// taken back again: every later line moves.
void BM_BookKeystrokeNewLine(benchmark::State& state)
{
    Book book(int(state.range(0)));
    qv::text::DocumentLayout layout;
    const qv::text::UpdateResult first = laidOut(state, book, layout);
    typeAndTakeBack(state, book, layout, first, QString(QChar(kForcedLineBreak)),
        lineSplittingPosition(first.layout, book.story), true);
    state.SetLabel("a line added and taken back in the middle");
}
BENCHMARK(BM_BookKeystrokeNewLine)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

/// The places of `book`, laid out as `first`, where a forced line break adds a line, drawn at
/// random over the whole book: each tried once first.
QList<int> lineAddingPlaces(Book& book, qv::text::DocumentLayout& layout, const qv::text::UpdateResult& first)
{
    // Candidates drawn: more than the places kept, as a break that the paragraph's lines
    // absorb adds none.
    constexpr int kCandidates = 4 * kRandomPlaces;
    QList<int> places;
    for (const int place : lineSplittingPositions(first.layout, book.story, kCandidates, kPlacesSeed)) {
        const auto before = book.document().data();
        book.edit(place, QString(QChar(kForcedLineBreak)));
        const qv::model::ChangeSet change = qv::model::computeChanges(*before, *book.document().data());
        const bool grew = addedALine(layout.update(book.document().data(), &change, {}), first, book.story);
        book.edit(place, {}, 1);
        layout.update(book.document().data(), nullptr, {});
        if (grew)
            places.append(place);
        if (places.size() == kRandomPlaces)
            break;
    }
    return places;
}

/// A forced line break typed inside a line and taken back again, at a place drawn at random over
/// the whole book for each pair: every later line moves, so a place near the start costs the
/// most. Each keystroke is timed alone, every place once; reports the slowest twentieth (p95)
/// and the slowest, and the calling thread's CPU time (mean and p95).
void BM_BookKeystrokeNewLineAnywhere(benchmark::State& state)
{
    Book book(int(state.range(0)));
    qv::text::DocumentLayout layout;
    const qv::text::UpdateResult first = laidOut(state, book, layout);
    const QList<int> places = lineAddingPlaces(book, layout, first);
    if (places.size() < kRandomPlaces) {
        state.SkipWithError("too few places where a line break adds a line");
        return;
    }
    qv::model::Document& document = book.document();
    std::vector<double> keystrokeMs;
    std::vector<double> cpuMs; // the calling thread's own share, apart from the pool's and the machine's load
    qsizetype next = 0;
    bool typed = false;
    for (auto _ : state) {
        const auto before = document.data();
        typed ? book.edit(places.at(next), {}, 1) : book.edit(places.at(next), QString(QChar(kForcedLineBreak)));
        const auto after = document.data();
        const qv::model::ChangeSet change = qv::model::computeChanges(*before, *after);
        const double cpuBefore = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        layout.update(after, &change, {});
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        cpuMs.push_back(threadCpuMs() - cpuBefore);
        state.SetIterationTime(seconds);
        keystrokeMs.push_back(seconds * 1e3);
        if (typed)
            next = (next + 1) % places.size();
        typed = !typed;
    }
    if (!keystrokeMs.empty()) {
        state.counters["cpu_ms"] = std::accumulate(cpuMs.cbegin(), cpuMs.cend(), 0.0) / double(cpuMs.size());
        state.counters["cpu_p95_ms"] = qv::bench::percentile(cpuMs, 0.95);
        state.counters["p95_ms"] = qv::bench::percentile(keystrokeMs, 0.95);
        state.counters["max_ms"] = *std::max_element(keystrokeMs.cbegin(), keystrokeMs.cend());
    }
    state.SetLabel("a line added and taken back anywhere");
}
BENCHMARK(BM_BookKeystrokeNewLineAnywhere)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2 * kRandomPlaces);

/// The two keystrokes in a book with a footnote on every page, numbered again on each page:
/// the notes whose reference lines move take their numbers where they land.
void BM_NotedBookKeystroke(benchmark::State& state)
{
    Book book(int(state.range(0)), true);
    const bool newLine = state.range(1) != 0;
    qv::text::DocumentLayout layout;
    const qv::text::UpdateResult first = laidOut(state, book, layout);
    typeAndTakeBack(state, book, layout, first, newLine ? QString(QChar(kForcedLineBreak)) : QStringLiteral("e"),
        newLine ? lineSplittingPosition(first.layout, book.story) : roomyPosition(first.layout, book.story), newLine);
    state.SetLabel(newLine ? "a line added and taken back, notes numbered per page"
                           : "a character typed and deleted, notes numbered per page");
}
BENCHMARK(BM_NotedBookKeystroke)->Args({ 1000, 0 })->Args({ 1000, 1 })->Unit(benchmark::kMillisecond);

/// The same keystroke as the layout service runs it: an update with the edited spread on screen
/// and its slice, then resumes until complete. Reports the time to the first published
/// snapshot, which holds the visible spread.
void BM_BookKeystrokeVisible(benchmark::State& state)
{
    Book book(int(state.range(0)));
    qv::model::Document& document = book.document();
    qv::text::DocumentLayout layout;
    const qv::text::UpdateResult first = layout.update(document.data(), nullptr, {});
    const int position = lineSplittingPosition(first.layout, book.story);
    bool typed = false;
    bool grew = true;
    double firstMs = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto before = document.data();
        typed ? book.edit(position, {}, 1) : book.edit(position, QString(QChar(kForcedLineBreak)));
        typed = !typed;
        const auto after = document.data();
        const qv::model::ChangeSet change = qv::model::computeChanges(*before, *after);
        // The spread showing the edit.
        const auto layoutData = layout.resume(0).layout.data();
        int visible = 0;
        if (layoutData) {
            const auto story = layoutData->stories.value({ book.story, -1 });
            for (qsizetype i = 0; i < story->paragraphs.size(); ++i) {
                const auto& record = story->paragraphs.at(i);
                if (story->paragraphs.start(i) + record.length >= position) {
                    const int column = record.startCursor.column;
                    if (column >= 0 && column < story->columns.size())
                        visible = story->frames.at(story->columns.at(column).frame).spread;
                    break;
                }
            }
        }
        qv::text::UpdateOptions options;
        options.visibleSpreads = { visible };
        options.priorityStories = { book.story };
        options.budgetMs = kVisibleBudgetMs;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        qv::text::UpdateResult result = layout.update(after, &change, options);
        firstMs += double(timer.nsecsElapsed()) / 1e6;
        ++runs;
        while (!result.complete)
            result = layout.resume(kServiceBudgetMs);
        if (typed && !addedALine(result, first, book.story))
            grew = false;
    }
    if (!grew)
        state.SkipWithError("the keystroke added no line");
    state.counters["first_publish_ms"] = runs > 0 ? firstMs / double(runs) : 0;
    state.SetLabel("a line added in the middle, on screen, with the service's budget");
}
BENCHMARK(BM_BookKeystrokeVisible)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

/// One frame of the book, in its middle, renamed (laying nothing out) or moved by a few points
/// and back (laying out only that frame's story), each followed by the update: the cost must
/// follow the edit, not the book.
void BM_BookFrameEdit(benchmark::State& state)
{
    Book book(int(state.range(0)));
    const bool move = state.range(1) != 0;
    qv::text::DocumentLayout layout;
    laidOut(state, book, layout);
    const QList<Id> frames = book.document().data()->story(book.story)->frames;
    const Id frame = frames.at(frames.size() / 2);
    bool edited = false;
    const qv::text::UpdateResult last = qv::bench::measureEdit(state, layout, book.document(), [&] {
        book.fixture.editObject(frame, [&](qv::model::PageObject& object) {
            if (move)
                object.transform.translate(edited ? -5 : 5, 0);
            else
                object.name = edited ? QStringLiteral("Page frame") : QStringLiteral("Frame in the middle");
        });
        edited = !edited;
    });
    state.counters["frames changed"] = double(last.changedFrames.size());
    state.SetLabel(move ? "a frame in the middle moved and back" : "a frame in the middle renamed");
}
BENCHMARK(BM_BookFrameEdit)
    ->ArgNames({ "pages", "move" })
    ->Args({ 200, 0 })
    ->Args({ 1000, 0 })
    ->Args({ 200, 1 })
    ->Args({ 1000, 1 })
    ->Unit(benchmark::kMicrosecond);

/// `frames` text frames on one page, each with a short story of its own, laid out from nothing;
/// every frame is stacked above the ones before it and wraps nothing.
void BM_FramesOnOnePage(benchmark::State& state)
{
    const int count = int(state.range(0));
    qv::test::ComposeFixture fixture(1);
    for (int i = 0; i < count; ++i) {
        const Id story = fixture.addStory(QStringLiteral("Label %1").arg(i));
        const double x = 10 + (i % 20) * 19;
        const double y = 10 + (i / 20 % 30) * 19;
        fixture.addFrame(story, QRectF(x, y, 18, 18));
    }
    const auto data = fixture.data();
    qv::text::DocumentLayout layout;
    qv::text::UpdateResult result;
    const double before = qv::bench::heapBytesInUse();
    for (auto _ : state) {
        layout.reset();
        result = layout.update(data, nullptr, {});
    }
    const double held = qv::bench::heapBytesInUse() - before;
    state.counters["frames laid out"]
        = double(result.layout.isNull() ? 0 : result.layout.data()->frames.size());
    state.counters["held_KiB/frame"] = held / 1024.0 / count;
}
BENCHMARK(BM_FramesOnOnePage)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
