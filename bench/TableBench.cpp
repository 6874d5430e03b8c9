// A long table anchored in a story, five columns with a repeated header row, broken across one
// frame per page. Measured through the layout driver from nothing and after one cell was edited,
// and its placement alone (cells from the warm block cache) through the composer. Run with
// 1 000 and 10 000 rows: the times must grow about tenfold, not a hundredfold.

#include "ComposeFixture.h"
#include "DriverMeasures.h"
#include "GuiBenchmarkMain.h"
#include "PeakMemory.h"

#include "core/ParaFormat.h"
#include "model/Table.h"
#include "model/document/Draft.h"
#include "model/story/Story.h"
#include "text/compose/BlockRecords.h"
#include "text/layout/DocumentLayout.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

/// Table columns: a typical data table.
constexpr int kTableColumns = 5;
/// Height of every row: room for one line of cell text with its insets.
constexpr double kRowHeight = 24;
/// Rows one page's frame holds, header included; pages are made for all rows plus a spare.
constexpr int kRowsPerPage = 560 / int(kRowHeight);
/// Digits of the row number in a cell's text: enough for the longest table measured.
constexpr int kRowDigits = 5;

/// A document whose story holds a `rows` x kTableColumns table with one header row, threaded
/// through one frame per page, as many pages as the table needs. Every body cell holds a word of
/// its own of one length at any size (the row number in five digits): a table ten times as
/// long then holds ten times the text, not more because its row numbers are longer.
struct TableDocument
{
    explicit TableDocument(int rows)
        : fixture(rows / (kRowsPerPage - 1) + 2)
    {
        story = fixture.addStory(QStringLiteral("Figures of the year\u2029"));
        QStringList texts;
        texts.reserve(qsizetype(rows) * kTableColumns);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < kTableColumns; ++c)
                texts.append(r == 0
                        ? QStringLiteral("Column %1").arg(c)
                        : QStringLiteral("%1.%2").arg(r, kRowDigits, 10, QLatin1Char('0')).arg(c));
        }
        table = fixture.builder.addTable(story, fixture.data()->story(story)->length(), rows, kTableColumns, texts);
        fixture.builder.build([&](qv::model::Draft& draft) {
            qv::model::Table& t = *draft.table(table);
            t.headerRows = 1;
            for (qv::model::TableRow& row : t.rows)
                row.height = kRowHeight;
        });
        const int pages = int(fixture.data()->pages.size());
        for (int page = 0; page < pages; ++page)
            fixture.addFrame(story, QRectF(20, 20, 360, 560), page);
    }

    /// The story of the first cell of the middle row.
    qv::core::Id editedCell() const
    {
        const qv::model::Table* t = fixture.data()->table(table);
        return t->cells.at(qsizetype(t->rows.size() / 2) * kTableColumns).story;
    }

    qv::test::ComposeFixture fixture;
    qv::core::Id story = qv::core::kNoId;
    qv::core::Id table = qv::core::kNoId;
};

/// The whole document laid out from nothing through the driver: every cell composed, the table
/// broken across the frames.
void BM_TableLayoutCold(benchmark::State& state)
{
    const int rows = int(state.range(0));
    TableDocument document(rows);
    const auto data = document.fixture.builder.document().data();
    qv::text::DocumentLayout layout;
    qsizetype frames = 0;
    bool complete = false;
    layout.update(data, nullptr, {}); // shaping warm, as at 1 000 rows after the first iteration
    {
        // What the laid-out table holds: the lists of every cell and slice grow with the rows.
        layout.reset();
        const double base = qv::bench::resetPeakMemory();
        layout.update(data, nullptr, {});
        state.counters["peak MiB"] = qv::bench::peakAddedMiB(base);
    }
    // Only the layout from nothing is timed; freeing the previous run's layout is not part of
    // it, as after opening a document, and is reported on its own.
    double freeing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QElapsedTimer clock;
        clock.start();
        layout.reset();
        freeing += double(clock.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
        const qv::text::UpdateResult result = layout.update(data, nullptr, {});
        complete = result.complete;
        frames = result.changedFrames.size();
    }
    if (!complete)
        state.SkipWithError("the layout was not complete");
    state.counters["rows/s"] = benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["frames"] = double(frames);
    state.counters["free ms"] = benchmark::Counter(freeing, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TableLayoutCold)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// Median of `values`; 0 for none.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

/// How the cold layout grows from 1 000 to 10 000 rows, both tables measured side by side: each
/// round times the short table eleven times and the long one three times, the two sizes in
/// alternating order, and divides the median long time by the median short time, so that a
/// machine whose speed drifts from second to second slows both alike and the first run after
/// the other table (whose records are no longer in the cache) counts for neither. Reports the
/// median of the rounds' ratios ("10k/1k", at most 10 for a layout linear in the rows) and of
/// their times.
void BM_TableLayoutColdScaling(benchmark::State& state)
{
    constexpr int kShortRows = 1000;
    constexpr int kLongRows = 10000;
    constexpr int kShortRuns = 11;
    constexpr int kLongRuns = 3;
    TableDocument shortTable(kShortRows);
    TableDocument longTable(kLongRows);
    const auto shortData = shortTable.fixture.builder.document().data();
    const auto longData = longTable.fixture.builder.document().data();
    qv::text::DocumentLayout shortLayout;
    qv::text::DocumentLayout longLayout;
    bool complete = true;
    // The median of `runs` layouts from nothing, in milliseconds; freeing the previous one is
    // not timed, as in BM_TableLayoutCold.
    const auto coldMs = [&complete](qv::text::DocumentLayout& layout, const auto& data, int runs) {
        QList<double> times;
        for (int i = 0; i < runs; ++i) {
            layout.reset();
            QElapsedTimer clock;
            clock.start();
            complete = layout.update(data, nullptr, {}).complete && complete;
            times.append(double(clock.nsecsElapsed()) / 1e6);
        }
        return median(times);
    };
    coldMs(shortLayout, shortData, 1); // shaping warm
    coldMs(longLayout, longData, 1);
    QList<double> ratios;
    QList<double> shortTimes;
    QList<double> longTimes;
    bool longFirst = false;
    for (auto _ : state) {
        double shortMs = 0;
        double longMs = 0;
        if (longFirst) {
            longMs = coldMs(longLayout, longData, kLongRuns);
            shortMs = coldMs(shortLayout, shortData, kShortRuns);
        } else {
            shortMs = coldMs(shortLayout, shortData, kShortRuns);
            longMs = coldMs(longLayout, longData, kLongRuns);
        }
        longFirst = !longFirst;
        ratios.append(longMs / shortMs);
        shortTimes.append(shortMs);
        longTimes.append(longMs);
    }
    if (!complete)
        state.SkipWithError("the layout was not complete");
    state.counters["10k/1k"] = median(ratios);
    state.counters["1k ms"] = median(shortTimes);
    state.counters["10k ms"] = median(longTimes);
}
BENCHMARK(BM_TableLayoutColdScaling)->Iterations(16)->Unit(benchmark::kMillisecond);

/// Types one character at the start of `story` of `document`, then the driver's update, and
/// on the next iteration deletes it again: typed on and on, a cell would grow into a word that
/// fills it.
void typeAndTakeBack(benchmark::State& state, TableDocument& document, qv::core::Id story)
{
    qv::model::Document& model = document.fixture.builder.document();
    qv::text::DocumentLayout layout;
    layout.update(model.data(), nullptr, {});
    DocumentBuilder& builder = document.fixture.builder;
    qv::bench::measureTypedAndTakenBack(
        state, layout, model,
        [&] {
            builder.build([&](qv::model::Draft& draft) {
                draft.story(story)->insert(0, qv::model::makeStoryText(QStringLiteral("e"), {}));
            });
        },
        [&] { builder.build([&](qv::model::Draft& draft) { draft.story(story)->remove(0, 1); }); });
}

/// One character typed into a cell of the middle row and taken back: the other cells come from
/// the block cache, the table is placed again.
void BM_TableRelayoutAfterCellEdit(benchmark::State& state)
{
    const int rows = int(state.range(0));
    TableDocument document(rows);
    typeAndTakeBack(state, document, document.editedCell());
    state.counters["rows/s"] = benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel("one character typed in a cell of the middle row, then deleted");
}
BENCHMARK(BM_TableRelayoutAfterCellEdit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// One character typed into the heading paragraph of the story that holds the table and taken
/// back: the table's paragraph is taken over unchanged, and the story's counts, summed over
/// runs of paragraphs, take its cells over with it.
void BM_TableStoryRelayoutAfterHeadingEdit(benchmark::State& state)
{
    TableDocument document(int(state.range(0)));
    typeAndTakeBack(state, document, document.story);
    state.SetLabel("one character typed in the heading above the table, then deleted");
}
BENCHMARK(BM_TableStoryRelayoutAfterHeadingEdit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// The story's first frame made a row shorter and taken back: every row moves to another
/// frame, the table is placed again with its cells from the block cache.
void BM_TableStoryFrameResized(benchmark::State& state)
{
    TableDocument document(int(state.range(0)));
    qv::model::Document& model = document.fixture.builder.document();
    qv::text::DocumentLayout layout;
    layout.update(model.data(), nullptr, {});
    const qv::core::Id frame = model.data()->story(document.story)->frames.at(0);
    const auto grow = [&](double by) {
        document.fixture.editObject(
            frame, [by](qv::model::PageObject& object) { object.rect.setHeight(object.rect.height() + by); });
    };
    qv::bench::measureTypedAndTakenBack(state, layout, model, [&] { grow(-kRowHeight); }, [&] { grow(kRowHeight); });
    state.SetLabel("the first frame made a row shorter, then taken back");
}
BENCHMARK(BM_TableStoryFrameResized)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// The model's side of the same keystroke: the edit committed and the change between the two
/// snapshots worked out, which the layout update above starts from.
void BM_TableCellEditCommit(benchmark::State& state)
{
    const int rows = int(state.range(0));
    TableDocument document(rows);
    qv::model::Document& model = document.fixture.builder.document();
    const qv::core::Id cell = document.editedCell();
    for (auto _ : state) {
        const std::shared_ptr<const qv::model::DocumentData> before = model.data();
        document.fixture.builder.build([&](qv::model::Draft& draft) {
            draft.story(cell)->insert(0, qv::model::makeStoryText(QStringLiteral("e"), {}));
        });
        benchmark::DoNotOptimize(qv::model::computeChanges(*before, *model.data()));
    }
    state.SetLabel("one character typed in a cell of the middle row");
}
BENCHMARK(BM_TableCellEditCommit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// One more frame threaded into the story that holds the table, committed: the edit's nesting
/// check must not walk the table's cells, whose depth the new frame does not change.
void BM_TableStoryFrameThreaded(benchmark::State& state)
{
    TableDocument document(int(state.range(0)));
    const int lastPage = int(document.fixture.data()->pages.size()) - 1;
    for (auto _ : state)
        document.fixture.addFrame(document.story, QRectF(20, 20, 360, 560), lastPage);
    state.SetLabel("a frame added and threaded on the last page");
}
BENCHMARK(BM_TableStoryFrameThreaded)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// The table placed across the frames by the composer alone (with its columns built), its cells
/// from a warm block cache: the row walk, the slices and the cursor, without the rest of the story.
void BM_PlaceTable(benchmark::State& state)
{
    const int rows = int(state.range(0));
    TableDocument document(rows);
    qv::text::detail::BlockCache cache;
    qsizetype slices = 0;
    bool overset = false;
    const auto place = [&] {
        qv::text::detail::Composer composer = document.fixture.composer(document.story);
        document.fixture.context.blockCache = &cache;
        composer.prepareFrames(0);
        qv::text::detail::Cursor cursor;
        return composer.placeTable(document.table, qv::core::ParaFormat {}, cursor, 0, nullptr);
    };
    place(); // the cells composed once, as the layout holds them
    for (auto _ : state) {
        const auto placement = place();
        slices = placement ? placement->slices.size() : 0;
        overset = !placement || placement->overset;
    }
    if (overset)
        state.SkipWithError("the table did not fit its frames");
    state.counters["rows/s"] = benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["slices"] = double(slices);
}
BENCHMARK(BM_PlaceTable)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// The cells of the table gathered from the warm block cache with the row heights settled: the
/// part of BM_PlaceTable before any row is placed.
void BM_ComposeTableWarm(benchmark::State& state)
{
    const int rows = int(state.range(0));
    TableDocument document(rows);
    qv::text::detail::BlockCache cache;
    qv::text::detail::Composer composer = document.fixture.composer(document.story);
    document.fixture.context.blockCache = &cache;
    composer.prepareFrames(0);
    composer.composeTable(document.table, 0, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(composer.composeTable(document.table, 0, 1));
    state.counters["rows/s"] = benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ComposeTableWarm)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}
