#include "ComposeFixture.h"

#include "model/ParaProps.h"
#include "model/story/Story.h"
#include "text/compose/BlockRecords.h"
#include "text/compose/LinesInColumns.h"
#include "text/compose/ShapedTextCache.h"

#include <gtest/gtest.h>

using namespace qv;
using text::LinePlacement;
using text::LineRequest;
using text::detail::ColumnArea;
using text::detail::ColumnFloor;
using text::detail::ColumnSlots;
using text::detail::Cursor;
using text::detail::FrameArea;
using text::detail::ParaRecord;
using text::detail::StoryLayout;
using text::detail::TableStop;
using text::detail::kVirtualColumnStride;

namespace {

// ---------------------------------------------------------------------------------------------
// The column provider on hand-made columns: two columns of 100 x 200 at x 0 and 120, top 10.

constexpr double kTop = 10;
constexpr double kLimit = 210;

/// A line of ascent 8, descent 2, leading 12, cap height 7 and x-height 5.
LineRequest lineRequest(int index = 0, double previousBaseline = 0)
{
    LineRequest request;
    request.index = index;
    request.previousBaseline = previousBaseline;
    request.leading = 12;
    request.ascent = 8;
    request.descent = 2;
    request.capHeight = 7;
    request.xHeight = 5;
    return request;
}

/// Columns, frame and working state the provider reads.
struct Slots
{
    Slots()
    {
        frames.append(FrameArea {});
        frames[0].bounds = QRectF(0, 0, 220, kLimit + 10);
        frames[0].columnCount = 2;
        for (int i = 0; i < 2; ++i) {
            ColumnArea column;
            column.column = i;
            column.rect = QRectF(i * 120, kTop, 100, kLimit - kTop);
            column.limit = kLimit;
            columns.append(column);
        }
        uniformFrom = QBitArray(2, true);
    }

    LinePlacement place(const LineRequest& request) const
    {
        const ColumnSlots state { columns, frames, start, format, floors, tableStops, tableLines,
            footnoteHeights, uniformFrom, false };
        return text::detail::columnSlot(state, request);
    }

    /// Frame-local baseline of an answer in an existing column.
    double localBaseline(const LinePlacement& placement) const
    {
        return placement.baseline - placement.column * kVirtualColumnStride + columns.at(placement.column).rect.top();
    }

    QList<FrameArea> frames;
    QList<ColumnArea> columns;
    Cursor start;
    core::ParaFormat format;
    QList<ColumnFloor> floors;
    QList<TableStop> tableStops;
    QList<int> tableLines;
    QList<double> footnoteHeights { 0, 0, 0 };
    QBitArray uniformFrom;
};

TEST(ColumnSlot, FirstBaselineRules)
{
    using model::FirstBaseline;
    struct Case
    {
        const char* name;
        FirstBaseline rule;
        double minimum;
        double expected; // below the column top
    };
    const Case cases[] = {
        { "ascent", FirstBaseline::ascent, 0, 8 },
        { "cap height", FirstBaseline::capHeight, 0, 7 },
        { "leading", FirstBaseline::leading, 0, 12 },
        { "x-height", FirstBaseline::xHeight, 0, 5 },
        { "fixed", FirstBaseline::fixed, 20, 20 },
        { "cap height never above the minimum", FirstBaseline::capHeight, 30, 30 },
        { "ascent above a smaller minimum", FirstBaseline::ascent, 4, 8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slots slots;
        slots.frames[0].options.firstBaseline = c.rule;
        slots.frames[0].options.firstBaselineMin = c.minimum;
        const LinePlacement placement = slots.place(lineRequest());
        EXPECT_EQ(placement.column, 0);
        EXPECT_DOUBLE_EQ(slots.localBaseline(placement), kTop + c.expected);
        EXPECT_TRUE(placement.reusable);
        EXPECT_TRUE(placement.intervals.isEmpty());
    }
}

TEST(ColumnSlot, FollowsThePreviousLineOrParagraph)
{
    Slots slots;
    // The next line of the same paragraph: previous baseline + leading.
    LinePlacement next = slots.place(lineRequest(1, 1 * kVirtualColumnStride + 30));
    EXPECT_EQ(next.column, 1);
    EXPECT_DOUBLE_EQ(next.baseline, 1 * kVirtualColumnStride + 42);

    // The first line below another paragraph: its baseline + its space after + space before + leading.
    slots.start.atColumnTop = false;
    slots.start.baseline = 50;
    slots.start.bottom = 52;
    slots.start.spaceAfter = 5;
    slots.format.spaceBefore = 7;
    EXPECT_DOUBLE_EQ(slots.localBaseline(slots.place(lineRequest())), 50 + 5 + 7 + 12);

    // Below a table the line hangs from the table's bottom by its ascent.
    slots.start.afterBlock = true;
    EXPECT_DOUBLE_EQ(slots.localBaseline(slots.place(lineRequest())), 52 + 5 + 7 + 8);
}

TEST(ColumnSlot, SnapsToTheBaselineGrid)
{
    const struct
    {
        double candidate;
        double expected;
    } cases[] = { { 40, 48 }, { 48, 48 }, { 48.0000001, 48 }, { 49, 60 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.candidate);
        Slots slots;
        slots.frames[0].baselineGridStart = 36;
        slots.frames[0].baselineGridStep = 12;
        slots.start.atColumnTop = false;
        slots.start.baseline = c.candidate - 12;
        LineRequest request = lineRequest();
        request.alignToGrid = true;
        EXPECT_DOUBLE_EQ(slots.localBaseline(slots.place(request)), c.expected);
        request.alignToGrid = false;
        EXPECT_DOUBLE_EQ(slots.localBaseline(slots.place(request)), c.candidate);
    }
}

TEST(ColumnSlot, MovesOnAtTheColumnBottomAndStacksOversetLines)
{
    Slots slots;
    // 206 + 2 crosses the limit 210 - 3 reserved by footnotes: the top of the next column.
    slots.footnoteHeights[0] = 3;
    const LinePlacement moved = slots.place(lineRequest(1, 194));
    EXPECT_EQ(moved.column, 1);
    EXPECT_DOUBLE_EQ(slots.localBaseline(moved), kTop + 8);

    // No column left: overset past the last column, stacking by leading, between the last
    // column's edges (as a further column of them would set the line).
    const LinePlacement overset = slots.place(lineRequest(1, kVirtualColumnStride + 194));
    EXPECT_EQ(overset.column, 2);
    EXPECT_DOUBLE_EQ(overset.baseline, 2 * kVirtualColumnStride + 12);
    const LinePlacement stacked = slots.place(lineRequest(2, overset.baseline));
    EXPECT_EQ(stacked.column, 2);
    EXPECT_DOUBLE_EQ(stacked.baseline, 2 * kVirtualColumnStride + 24);
    EXPECT_DOUBLE_EQ(stacked.left, 120);
    EXPECT_DOUBLE_EQ(stacked.right, 220);

    // A floor puts the first line at the top of its column by the first-baseline rule.
    slots.start.atColumnTop = false;
    slots.start.baseline = 30;
    slots.floors.append(ColumnFloor { 0, 1 });
    const LinePlacement floored = slots.place(lineRequest());
    EXPECT_EQ(floored.column, 1);
    EXPECT_DOUBLE_EQ(slots.localBaseline(floored), kTop + 8);
}

TEST(ColumnSlot, AvoidsTextWrap)
{
    Slots slots;
    slots.frames[0].wrapAreas = { test::wrapArea(QPolygonF(QRectF(0, 15, 100, 40)), model::WrapMode::jumpObject),
        test::wrapArea(QPolygonF(QRectF(140, 0, 40, 300))) };

    // The jump object pushes the line below it.
    const LinePlacement below = slots.place(lineRequest());
    EXPECT_EQ(below.column, 0);
    EXPECT_DOUBLE_EQ(slots.localBaseline(below), 55 + 8);

    // The box in the second column leaves a span on each side.
    const LinePlacement split = slots.place(lineRequest(1, kVirtualColumnStride + 30));
    EXPECT_EQ(split.column, 1);
    ASSERT_EQ(split.intervals.size(), 2);
    EXPECT_DOUBLE_EQ(split.intervals[0].left, 120);
    EXPECT_DOUBLE_EQ(split.intervals[0].right, 140);
    EXPECT_DOUBLE_EQ(split.intervals[1].left, 180);
    EXPECT_DOUBLE_EQ(split.intervals[1].right, 220);
    EXPECT_FALSE(split.reusable);
}

TEST(ColumnSlot, TakesATableStopOnlyBelowThePreviousLine)
{
    // A stop keyed by the slot after a table's anchor line; a break pass can fill that slot
    // with other lines than the pass that set the stop, and the stop may then lie above them.
    const struct
    {
        const char* name;
        double previousBaseline; // virtual
        int stopColumn;
        double stopBottom;
        int column;
        double expected; // frame-local
    } cases[] = {
        { "below the table in a later column", 30, 1, 80, 1, 80 + 8 },
        { "below the table in the same column", 30, 0, 80, 0, 80 + 8 },
        { "a stop in an earlier column", kVirtualColumnStride + 30, 0, 80, 1, kTop + 30 + 12 },
        { "a stop above the previous line", 90, 0, 50, 0, kTop + 90 + 12 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Slots slots;
        Cursor below;
        below.column = c.stopColumn;
        below.atColumnTop = false;
        below.baseline = below.bottom = c.stopBottom;
        slots.tableStops = { TableStop { 2, below } };
        const LinePlacement placement = slots.place(lineRequest(2, c.previousBaseline));
        EXPECT_EQ(placement.column, c.column);
        EXPECT_DOUBLE_EQ(slots.localBaseline(placement), c.expected);
    }
}

TEST(ColumnSlot, GivesUpOnAColumnAfterItsTries)
{
    // A column that grows with its text, with no room wide enough for far further than the
    // tries reach: the line must leave the column, not search on until the room is found.
    Slots slots;
    slots.columns.removeLast();
    slots.columns[0].growable = true;
    slots.frames[0].wrapAreas
        = { test::wrapArea(QPolygonF(QRectF(0, 0, 4, 1e6)), model::WrapMode::boundingBox, model::WrapSide::both, true) };
    const LinePlacement placement = slots.place(lineRequest());
    EXPECT_EQ(placement.column, 1);
    EXPECT_DOUBLE_EQ(placement.baseline, kVirtualColumnStride + 12);
}

// ---------------------------------------------------------------------------------------------
// Paragraphs composed down real frames: DejaVu Serif 10 on a leading of 12, the first baseline
// at a fixed 12 below the column top, so that line n of a column sits at 12 (n + 1).

constexpr double kParagraphLeading = 12;

class ParagraphComposition : public ::testing::Test
{
protected:
    /// A story of `text` in a frame of `rect` with `columns` columns on each of the fixture's
    /// pages, with fixed first baselines.
    void makeStory(const QString& text, const QRectF& rect, int columns = 2)
    {
        story = fixture.addBodyStory(text, kParagraphLeading);
        model::TextFrameOptions options = test::columnOptions(columns, 10);
        options.firstBaseline = model::FirstBaseline::fixed;
        options.firstBaselineMin = kParagraphLeading;
        for (int page = 0; page < int(fixture.data()->pages.size()); ++page)
            fixture.addFrame(story, rect, page, options);
    }

    /// Gives paragraph `index` the properties `props`.
    void setParagraph(int index, const model::ParaProps& props) { fixture.setParagraph(story, index, props); }

    /// Composes the story afresh, or against `previous` with reuse on.
    std::shared_ptr<const StoryLayout> compose(
        const StoryLayout* previous = nullptr, int lastDirty = -1, bool reuseTail = false)
    {
        text::detail::Composer composer = fixture.composer(story);
        composer.prepareFrames(0);
        composer.previous = previous;
        composer.reusing = previous != nullptr;
        composer.lastDirtyParagraph = lastDirty;
        if (previous) {
            composer.lengthDelta = composer.story->length() - previous->story->length();
            composer.paragraphDelta = composer.story->paragraphCount() - previous->story->paragraphCount();
        }
        Cursor cursor;
        composer.composeParagraphs(0, cursor, reuseTail);
        tailStart = composer.tailStart;
        return composer.layout;
    }

    /// Column of every line of paragraph `index`.
    static QList<int> lineColumns(const StoryLayout& layout, int index)
    {
        QList<int> columns;
        for (const text::ComposedLine& line : layout.paragraphs.at(index).composed->lines)
            columns.append(line.column);
        return columns;
    }

    test::ComposeFixture fixture;
    core::Id story = core::kNoId;
    int tailStart = -1;
};

/// `n` one-word lines joined by forced line breaks.
QString lines(int n, const QString& word = QStringLiteral("line"))
{
    QStringList words;
    for (int i = 0; i < n; ++i)
        words.append(word + QString::number(i));
    return words.join(QChar(0x2028));
}

TEST_F(ParagraphComposition, NextParagraphAddsBothSpacesAndTheLeading)
{
    makeStory(lines(2) + QChar(0x2029) + lines(1), QRectF(0, 0, 300, 500), 1);
    model::ParaProps first;
    first.spaceAfter = 5;
    setParagraph(0, first);
    model::ParaProps second;
    second.spaceBefore = 7;
    setParagraph(1, second);

    const auto layout = compose();
    ASSERT_EQ(layout->paragraphs.size(), 2);
    EXPECT_TRUE(layout->fits);
    const text::ComposedParagraph& a = *layout->paragraphs[0].composed;
    const text::ComposedParagraph& b = *layout->paragraphs[1].composed;
    EXPECT_DOUBLE_EQ(a.firstBaseline, kParagraphLeading);
    EXPECT_DOUBLE_EQ(a.lastBaseline, 2 * kParagraphLeading);
    EXPECT_DOUBLE_EQ(b.firstBaseline, 2 * kParagraphLeading + 5 + 7 + kParagraphLeading);
    EXPECT_EQ(layout->paragraphs[1].startCursor, layout->paragraphs[0].endCursor);
    EXPECT_DOUBLE_EQ(layout->paragraphs[0].endCursor.spaceAfter, 5);
}

TEST_F(ParagraphComposition, KeepsFirstAndLastLinesTogether)
{
    // Columns of 52 take four lines (the fourth baseline 48 plus its descent).
    struct Case
    {
        const char* name;
        int before; // lines of a paragraph above
        int lines;
        bool keep;
        QList<int> expected;
        int keepFirst = 2;
        int keepLast = 2;
    };
    const Case cases[] = {
        { "five lines split 4/1 without keep options", 0, 5, false, { 0, 0, 0, 0, 1 } },
        { "keep 2/2 turns 4/1 into 3/2", 0, 5, true, { 0, 0, 0, 1, 1 } },
        { "three lines split 1/2 without keep options", 3, 3, false, { 0, 1, 1 } },
        { "keep 2/2 moves a 1/2 split whole", 3, 3, true, { 1, 1, 1 } },
        { "keep all lines moves a 3/1 split whole", 1, 4, true, { 1, 1, 1, 1 }, 0, 0 },
        { "keep all lines cannot help at the column top", 0, 5, true, { 0, 0, 0, 0, 1 }, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture = test::ComposeFixture();
        QString text = lines(c.lines);
        if (c.before > 0)
            text = lines(c.before, QStringLiteral("above")) + QChar(0x2029) + text;
        makeStory(text, QRectF(0, 0, 300, 52));
        model::ParaProps keep;
        keep.keepLinesTogether = c.keep;
        keep.keepFirstLines = c.keepFirst;
        keep.keepLastLines = c.keepLast;
        const int index = c.before > 0 ? 1 : 0;
        setParagraph(index, keep);
        const auto layout = compose();
        ASSERT_EQ(layout->paragraphs.size(), index + 1);
        EXPECT_EQ(lineColumns(*layout, index), c.expected);
        EXPECT_TRUE(layout->fits);
    }
}

TEST_F(ParagraphComposition, KeepWithNextMovesTheParagraphToItsSuccessor)
{
    // Three lines, then a one-line heading as the column's last line, then a body whose first
    // line lands in the next column.
    makeStory(lines(3) + QChar(0x2029) + QStringLiteral("Heading") + QChar(0x2029) + lines(2, QStringLiteral("body")),
        QRectF(0, 0, 300, 52));
    const auto loose = compose();
    ASSERT_EQ(loose->paragraphs.size(), 3);
    EXPECT_EQ(lineColumns(*loose, 1), QList<int> { 0 });
    EXPECT_EQ(lineColumns(*loose, 2), QList<int>({ 1, 1 }));

    model::ParaProps keep;
    keep.keepWithNextLines = 1;
    setParagraph(1, keep);
    const auto kept = compose();
    ASSERT_EQ(kept->paragraphs.size(), 3);
    EXPECT_EQ(lineColumns(*kept, 1), QList<int> { 1 });
    EXPECT_DOUBLE_EQ(kept->paragraphs[1].composed->firstBaseline, kParagraphLeading);
    EXPECT_EQ(lineColumns(*kept, 2), QList<int>({ 1, 1 }));
}

TEST_F(ParagraphComposition, ColumnBreakCharacterStartsTheNextColumn)
{
    const QChar columnBreak(0xE000);
    makeStory(QStringLiteral("one") + columnBreak + QStringLiteral("two") + columnBreak + QChar(0x2029)
            + QStringLiteral("three"),
        QRectF(0, 0, 300, 200), 3);
    const auto layout = compose();
    ASSERT_EQ(layout->paragraphs.size(), 2);
    // Inside the paragraph: the line after the break goes to the top of the next column.
    EXPECT_EQ(lineColumns(*layout, 0), QList<int>({ 0, 1 }));
    EXPECT_DOUBLE_EQ(layout->paragraphs[0].composed->lastBaseline, kParagraphLeading);
    // At its end: the break carries over to the next paragraph through the cursor.
    EXPECT_EQ(layout->paragraphs[0].endCursor.breakColumn, 2);
    EXPECT_EQ(lineColumns(*layout, 1), QList<int> { 2 });
    EXPECT_DOUBLE_EQ(layout->paragraphs[1].composed->firstBaseline, kParagraphLeading);
}

TEST_F(ParagraphComposition, LinesAvoidWrappedObjects)
{
    makeStory(lines(8), QRectF(0, 0, 300, 400), 1);
    model::TextWrap wrap;
    wrap.mode = model::WrapMode::jumpObject;
    fixture.addWrapObject(QRectF(0, 30, 300, 40), wrap);
    const auto layout = compose();
    ASSERT_EQ(layout->paragraphs.size(), 1);
    const QList<text::ComposedLine>& composed = layout->paragraphs[0].composed->lines;
    ASSERT_EQ(composed.size(), 8);
    for (const text::ComposedLine& line : composed) {
        SCOPED_TRACE(line.baseline);
        EXPECT_TRUE(line.baseline + line.descent <= 30 || line.baseline - line.ascent >= 70);
    }
    EXPECT_DOUBLE_EQ(composed[1].baseline, 2 * kParagraphLeading);
    EXPECT_GE(composed[2].baseline - composed[2].ascent, 70);
}

TEST_F(ParagraphComposition, LinesAfterATableStayBelowItWhenAWrapCutsTheLinesAboveInTwo)
{
    // The wrap splits the first lines into a left and a right piece each, so the paragraph has
    // more lines than line slots above the table: the lines after the table still go below it.
    const QString words = QStringLiteral("words to fill both sides of the object ").repeated(6);
    makeStory(words + words, QRectF(0, 0, 300, 500), 1);
    const int anchorAt = int(words.size());
    fixture.builder.addTable(
        story, anchorAt, 2, 2, { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d") });
    model::TextWrap wrap;
    wrap.mode = model::WrapMode::boundingBox;
    fixture.addWrapObject(QRectF(120, 0, 60, 60), wrap);

    const auto layout = compose();
    ASSERT_EQ(layout->paragraphs.size(), 1);
    const text::detail::ParaRecord& record = layout->paragraphs[0];
    ASSERT_EQ(record.tables.size(), 1);
    ASSERT_FALSE(record.tables[0]->slices.isEmpty());
    const double tableBottom = record.tables[0]->slices.constFirst().rect.bottom();
    const QList<text::ComposedLine>& composed = record.composed->lines;
    int cut = 0;
    for (qsizetype i = 1; i < composed.size(); ++i)
        cut += composed[i].slot == composed[i - 1].slot ? 1 : 0;
    ASSERT_GT(cut, 0) << "the wrap must cut lines above the table in two";
    int after = 0;
    for (const text::ComposedLine& line : composed) {
        if (line.start <= anchorAt)
            continue;
        SCOPED_TRACE(line.start);
        EXPECT_GE(line.baseline - line.ascent, tableBottom - 0.01);
        ++after;
    }
    EXPECT_GT(after, 0);
}

TEST_F(ParagraphComposition, OversetEndsTheStoryAndClearsFits)
{
    makeStory(lines(3) + QChar(0x2029) + lines(3), QRectF(0, 0, 300, 30), 1);
    const auto layout = compose();
    ASSERT_EQ(layout->paragraphs.size(), 1);
    EXPECT_FALSE(layout->fits);
    EXPECT_EQ(layout->paragraphs[0].firstOversetLine, 2);
    EXPECT_EQ(lineColumns(*layout, 0), QList<int>({ 0, 0, -1 }));
}

TEST_F(ParagraphComposition, PageNumberShowsThePageItsLineLandsOn)
{
    // The paragraph starts below a full frame on page 1; its line lands on page 2.
    fixture = test::ComposeFixture(2);
    makeStory(lines(2) + QChar(0x2029) + QStringLiteral("Page ") + QChar(0xE010), QRectF(0, 0, 300, 30), 1);
    const auto layout = compose();
    ASSERT_EQ(layout->paragraphs.size(), 2);
    const ParaRecord& record = layout->paragraphs[1];
    EXPECT_EQ(record.startCursor.column, 0);
    EXPECT_EQ(lineColumns(*layout, 1), QList<int> { 1 });
    EXPECT_TRUE(record.shaped->key.endsWith(u'2')) << record.shaped->key.toStdString();
}

TEST_F(ParagraphComposition, ReusesWhatDidNotChange)
{
    const QString text = lines(2) + QChar(0x2029) + lines(2, QStringLiteral("b")) + QChar(0x2029) + lines(2, QStringLiteral("c"));
    makeStory(text, QRectF(0, 0, 300, 400), 1);
    const auto first = compose();
    ASSERT_EQ(first->paragraphs.size(), 3);

    // Unchanged: every paragraph comes back with its very shaped entry and composed lines.
    const auto again = compose(first.get());
    ASSERT_EQ(again->paragraphs.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again->paragraphs[i].shaped, first->paragraphs[i].shaped);
        EXPECT_EQ(again->paragraphs[i].composed, first->paragraphs[i].composed);
    }

    // A character typed in paragraph 0 that keeps its height: the tail is copied from paragraph 1.
    fixture.builder.build([&](model::Draft& draft) {
        draft.story(story)->insert(1, model::makeStoryText(QStringLiteral("x"), {}));
    });
    const auto edited = compose(first.get(), 0, true);
    ASSERT_EQ(edited->paragraphs.size(), 3);
    EXPECT_EQ(tailStart, 1);
    EXPECT_NE(edited->paragraphs[0].shaped, first->paragraphs[0].shaped);
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(edited->paragraphs[i].composed, first->paragraphs[i].composed);
        EXPECT_EQ(edited->paragraphs.start(i), first->paragraphs.start(i) + 1);
    }
    EXPECT_TRUE(edited->fits);
}

TEST_F(ParagraphComposition, StopsWhenTheTimeIsUp)
{
    makeStory(lines(1) + QChar(0x2029) + lines(1) + QChar(0x2029) + lines(1), QRectF(0, 0, 300, 400), 1);
    text::detail::Composer composer = fixture.composer(story);
    composer.prepareFrames(0);
    int asked = 0;
    fixture.context.timeUp = [&asked] { return ++asked >= 1; };
    composer.interruptible = true;
    Cursor cursor;
    composer.composeParagraphs(0, cursor, false);
    EXPECT_EQ(composer.layout->paragraphs.size(), 1);
    EXPECT_TRUE(composer.layout->aborted);
    EXPECT_FALSE(composer.layout->fits);
    EXPECT_EQ(cursor, composer.layout->paragraphs[0].endCursor);
}

} // namespace
