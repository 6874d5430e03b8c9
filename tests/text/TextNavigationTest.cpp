/*
 * Checks caret moves and the lookup of word, line, range, cell and hyperlink geometry against
 * layouts put together by hand. A LayoutFixture adds stories and frames and flows the text at a
 * fixed number of characters per line, so expected indexes and rectangles follow from kCharWidth,
 * kLineStep and the frame's origin. Tables are not composed here: the tests place the cells and
 * append the slices themselves. The snapshot is taken after that setup, because the queries read
 * the snapshot and not the fixture. Regions and areas are expected in spread coordinates, the
 * frame's origin plus the place within the frame.
 */
#include "text/query/TextNavigation.h"

#include "LayoutFixture.h"

#include "model/Table.h"

#include <gtest/gtest.h>

#include <QTextBoundaryFinder>

using namespace qv::text;
using qv::core::Id;
using qv::test::kAscent;
using qv::test::kCharWidth;
using qv::test::kDescent;
using qv::test::kFrameRect;
using qv::test::kLineStep;
using qv::test::LayoutFixture;

namespace {

/// Paragraphs at 8 characters a line. Lines: [0,8) [8,16) [16,18) | [19,27) [27,31) | [32,35) forced, [35,37).
const QString kNavigationText = QStringLiteral("one two three four\u2029abcdefghijkl\u2029mn\u2028op");
// Length in UTF-16 code units and so the last caret index: 18 + 1 + 12 + 1 + 2 + 1 + 2 = 37, each
// separator counting as one. It has to change together with kNavigationText.
constexpr int kStoryLength = 37;
constexpr int kNavigationCharsPerLine = 8;

/// A family of four with skin tones: 19 code units, one grapheme cluster.
const QString kFamily = QStringLiteral(u"\U0001F468\U0001F3FB\u200D\U0001F469\U0001F3FB\u200D\U0001F467\U0001F3FB\u200D\U0001F466\U0001F3FB");

/// Every grapheme boundary of `text`, the whole text read at once.
QList<int> graphemeBoundaries(const QString& text)
{
    // Position 0 is put in by hand, because the finder starts there and toNextBoundary() reports
    // the first boundary after it.
    QList<int> out { 0 };
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder returns -1 when there is no further boundary, which ends the loop. The end of the
    // text is a boundary too, so the last entry is text.size().
    for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary())
        out.append(static_cast<int>(b));
    return out;
}

// The seven lines of kNavigationText in one frame. Members are initialised in the order declared,
// and that order matters: addStory() needs the fixture, addFrame() needs the story's id.
struct NavigationLayout
{
    LayoutFixture fixture;
    Id story = fixture.addStory(kNavigationText);
    Id frame = fixture.addFrame(story, kFrameRect);
    LayoutSnapshot snapshot;

    NavigationLayout()
    {
        // The last argument caps the lines per frame; 40 is well above the seven needed, so the
        // whole story lands in the one frame.
        fixture.flow(story, { frame }, kNavigationCharsPerLine, 40);
        // Has to follow flow(), so it is done in the constructor body; a member initialiser would
        // run before there are any lines.
        snapshot = fixture.snapshot();
    }
};

} // namespace

// Compares character moves with the boundaries Qt finds when it reads the whole text. A move that
// reads only a stretch around the caret could cut a cluster at the edge of that stretch, so the
// texts shift a 19-unit cluster through 21 offsets and add runs that can't be split correctly from
// an arbitrary start.
TEST(TextNavigationTest, GraphemeMovesNeverStopInsideAClusterWhateverTheWindow)
{
    LayoutFixture fixture;
    // Six flags of two regional indicators each, 24 code units with nothing between them.
    // Indicators pair up from the start of the run, so reading from the second half of a flag
    // would join it to the first half of the next.
    const QString flags = QStringLiteral(u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EE\U0001F1F9\U0001F1EA\U0001F1F8\U0001F1EC\U0001F1E7\U0001F1F3\U0001F1F1");
    QStringList texts;
    // The cluster at every offset from the window edges.
    for (int prefix = 0; prefix <= 20; prefix += 1)
        texts.append(QString(prefix, QChar(u'x')) + kFamily + QStringLiteral("y") + kFamily);
    texts.append(QStringLiteral("z") + flags + QStringLiteral("q") + flags);
    // A base letter with more combining marks than the window, the last one outside the BMP.
    texts.append(QStringLiteral("e") + QString(17, QChar(0x0301)) + QStringLiteral(u"\U0001D165f"));
    for (const QString& text : texts) {
        // No frame is added and nothing is flowed: character moves have to work from the story's
        // text alone.
        const Id story = fixture.addStory(text);
        const LayoutSnapshot snapshot = fixture.snapshot();
        const QList<int> boundaries = graphemeBoundaries(text);
        for (qsizetype i = 0; i < boundaries.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "text length " << text.size() << " at " << boundaries.at(i));
            const TextPosition at { story, boundaries.at(i) };
            // At the last boundary charRight is expected to stay where it is, as charLeft is at 0.
            const int next = i + 1 < boundaries.size() ? boundaries.at(i + 1) : boundaries.at(i);
            const int previous = i > 0 ? boundaries.at(i - 1) : 0;
            // The -1 stands for "no x kept from an earlier line move";
            // RepeatedLineDownKeepsTheFirstX shows the other case.
            EXPECT_EQ(moveCaret(snapshot, at, CaretMove::charRight, -1, false).position.index, next);
            EXPECT_EQ(moveCaret(snapshot, at, CaretMove::charLeft, -1, false).position.index, previous);
        }
    }
    // One step over the family whatever surrounds it.
    const Id family = fixture.addStory(QStringLiteral("a") + kFamily + QStringLiteral("b"));
    // The family starts at 1 and takes 19 units, so its far side is 1 + 19 = 20, and charLeft from
    // there comes back to 1.
    EXPECT_EQ(
        moveCaret(fixture.snapshot(), { family, 1 }, CaretMove::charRight, -1, false).position.index, 20);
    EXPECT_EQ(
        moveCaret(fixture.snapshot(), { family, 20 }, CaretMove::charLeft, -1, false).position.index, 1);
}

// Each case is one move from a given index. The cases share a snapshot that no move changes, so
// their order doesn't matter.
TEST(TextNavigationTest, CaretMoves)
{
    NavigationLayout layout;
    struct Case
    {
        const char* name;
        int index;
        CaretMove move;
        // Tells apart the two caret places at a soft wrap. Index 8 is both the end of line [0,8)
        // and the start of line [8,16): true means the end of the earlier line, false the start of
        // the later one.
        bool upstream;
        int expected;
        // Expected to be true only where the caret comes to rest at the end of a soft-wrapped
        // line. Index 34 before the forced break and 18 at the paragraph's end each belong to a
        // single line, so they expect false.
        bool expectedUpstream;
    };
    // Line moves go by x: from 8 upstream the caret stands at x 80, which on line [8,16) is the
    // end, 16, hence upstream again. Paragraph moves that start on a boundary go on to the next
    // one: up from 19 gives 0, down from 18 gives 31.
    const Case cases[] = {
        { "char right at the story end stays", kStoryLength, CaretMove::charRight, false, kStoryLength, false },
        { "char left at 0 stays", 0, CaretMove::charLeft, false, 0, false },
        { "char right", 3, CaretMove::charRight, false, 4, false },
        { "word right goes to the next word start", 1, CaretMove::wordRight, false, 4, false },
        { "word right at a paragraph end passes the separator", 18, CaretMove::wordRight, false, 19, false },
        { "word left goes to the word start", 5, CaretMove::wordLeft, false, 4, false },
        { "word left at a paragraph start goes before the separator", 19, CaretMove::wordLeft, false, 18, false },
        { "line end on a soft-wrapped line is upstream", 2, CaretMove::lineEnd, false, 8, true },
        { "line end on a forced break stays before it", 33, CaretMove::lineEnd, false, 34, false },
        { "line end on a paragraph's last line", 17, CaretMove::lineEnd, false, 18, false },
        { "line start", 10, CaretMove::lineStart, false, 8, false },
        { "line start upstream keeps the line before", 8, CaretMove::lineStart, true, 0, false },
        { "line up on the first line goes to 0", 3, CaretMove::lineUp, false, 0, false },
        { "line down on the last line goes to the end", 36, CaretMove::lineDown, false, kStoryLength, false },
        { "line down from a line end lands upstream at the next one", 8, CaretMove::lineDown, true, 16, true },
        { "paragraph up in the middle", 10, CaretMove::paragraphUp, false, 0, false },
        { "paragraph up at a start", 19, CaretMove::paragraphUp, false, 0, false },
        { "paragraph down in the middle", 10, CaretMove::paragraphDown, false, 18, false },
        { "paragraph down at an end", 18, CaretMove::paragraphDown, false, 31, false },
        { "paragraph down at the last end", kStoryLength, CaretMove::paragraphDown, false, kStoryLength, false },
        { "story start", 5, CaretMove::storyStart, false, 0, false },
        { "story end", 5, CaretMove::storyEnd, false, kStoryLength, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaretMoveResult result
            = moveCaret(layout.snapshot, { layout.story, c.index }, c.move, -1, c.upstream);
        EXPECT_EQ(result.position, (TextPosition { layout.story, c.expected }));
        EXPECT_EQ(result.upstream, c.expectedUpstream);
        // A move counts as made when the index changes, so a case that stays put, such as
        // charRight at 37, expects false.
        EXPECT_EQ(result.moved, c.expected != c.index);
    }

    // Without a document or a story nothing moves.
    const CaretMoveResult nowhere
        = moveCaret(LayoutSnapshot(), { layout.story, 3 }, CaretMove::charRight, -1, true);
    // The position and the upstream flag come back as they were passed in, so the caret keeps its
    // side of a soft wrap.
    EXPECT_EQ(nowhere.position.index, 3);
    EXPECT_TRUE(nowhere.upstream);
    EXPECT_FALSE(nowhere.moved);
    EXPECT_FALSE(moveCaret(layout.snapshot, { 999, 3 }, CaretMove::storyEnd, -1, false).moved);
}

// Follows x 70 downwards: 8 + 7 = 15 on line [8,16), the end 18 of the two-character line, 19 + 7
// = 26 on line [19,27), then the end 31 of the four-character line.
TEST(TextNavigationTest, RepeatedLineDownKeepsTheFirstX)
{
    NavigationLayout layout;
    TextPosition at { layout.story, 7 }; // x 70 on the first line
    // Negative for the first move, so x is taken from the caret, 7 characters of 10. Later rounds
    // hand in what the move before gave back.
    double desiredX = -1;
    bool upstream = false;
    // Down through a long line, a short one and a long one again.
    for (const int expected : { 15, 18, 26, 31 }) {
        SCOPED_TRACE(expected);
        const CaretMoveResult result
            = moveCaret(layout.snapshot, at, CaretMove::lineDown, desiredX, upstream);
        EXPECT_EQ(result.position.index, expected);
        // Stays 70 on the short line too, although the caret there sits at x 20. Taking x from the
        // caret at 18 would make the next stop 19 + 2 = 21 and not 26.
        EXPECT_DOUBLE_EQ(result.desiredX, 7 * kCharWidth);
        // All three values are carried over together: the index alone can't tell which side of a
        // soft wrap the caret is on, nor which x it started from.
        at = result.position;
        desiredX = result.desiredX;
        upstream = result.upstream;
    }
}

// A cell's text is a story of its own, so a line move at the edge of a cell has to change story:
// into the next cell, or back to the story that holds the anchor when there is no further row.
TEST(TextNavigationTest, LineMovesLeaveATableCellAtItsAnchor)
{
    LayoutFixture fixture;
    const Id story = fixture.addStory(QStringLiteral("abc"));
    // One column of two rows, anchored at index 1. The anchor takes up one character of the story,
    // so 1 is the place before it and 2 the place after it. It is added before flow(), which then
    // lays it out with the text.
    const Id table = fixture.builder.addTable(story, 1, 2, 1, { QStringLiteral("top"), QStringLiteral("bottom") });
    const Id frame = fixture.addFrame(story, kFrameRect);
    fixture.flow(story, { frame }, kNavigationCharsPerLine, 40);
    const qv::model::Table& record = *fixture.document->data()->table(table);
    const Id top = record.cells.at(0).story;
    const Id bottom = record.cells.at(1).story;
    // The cells' text as table composition would place it: one block each in the frame.
    fixture.placeCell(frame, table, 0, 0, top, QRectF(0, 100, 100, kLineStep), QStringLiteral("top"));
    // Cell rectangles are relative to the frame. This one starts where the first ends, at 100 +
    // kLineStep, so the two rows touch.
    fixture.placeCell(frame, table, 1, 0, bottom, QRectF(0, 100 + kLineStep, 100, kLineStep), QStringLiteral("bottom"));
    // The cells were placed without table composition, so the heights that rowHeights() reports
    // are entered here, before the snapshot is taken.
    fixture.storyLayouts.value({ story, -1 })->tableRowHeights.insert(table, { 12, 14 });
    // Links the three characters from index 1, "ott". It is fatal on failure because the link
    // checks below have nothing to look at without it.
    ASSERT_TRUE(fixture.document->setHyperlink(bottom, 1, 3, QStringLiteral("https://cell.example")));
    const LayoutSnapshot snapshot = fixture.snapshot();

    struct Case
    {
        const char* name;
        TextPosition from;
        CaretMove move;
        TextPosition expected;
    };
    // From 5 in "bottom" x is 50, beyond the three characters of "top", so the caret stops at that
    // line's end, 3.
    const Case cases[] = {
        { "down into the cell below at the same x", { top, 2 }, CaretMove::lineDown, { bottom, 2 } },
        { "up into the cell above", { bottom, 5 }, CaretMove::lineUp, { top, 3 } },
        { "up out of the first row: before the anchor", { top, 1 }, CaretMove::lineUp, { story, 1 } },
        { "down out of the last row: after the anchor", { bottom, 1 }, CaretMove::lineDown, { story, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaretMoveResult result = moveCaret(snapshot, c.from, c.move, -1, false);
        EXPECT_EQ(result.position, c.expected);
        EXPECT_TRUE(result.moved);
    }

    EXPECT_EQ(rowHeights(snapshot, table), (QList<double> { 12, 14 }));
    EXPECT_TRUE(rowHeights(snapshot, 999).isEmpty());
    // A link inside a cell is found from the story that holds the table, when nested ones are asked for.
    const QList<RangeArea> links = hyperlinkAreas(snapshot, story, true);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.at(0).story, bottom);
    EXPECT_EQ(links.at(0).target, QStringLiteral("https://cell.example"));
    // The frame's origin (20, 30) plus the cell's top at 100 + kLineStep; the link starts one
    // character in and is three wide.
    EXPECT_EQ(links.at(0).rects.at(0), QRectF(20 + kCharWidth, 30 + 100 + kLineStep, 3 * kCharWidth, kAscent + kDescent));
    // Without nesting only links in the story's own text count, and it has none.
    EXPECT_TRUE(hyperlinkAreas(snapshot, story, false).isEmpty());
}

TEST(TextNavigationTest, WordAndLineRanges)
{
    NavigationLayout layout;
    layout.fixture.builder.addStory(QString()); // an empty story beside
    struct Case
    {
        int index;
        std::pair<int, int> word;
    };
    // Ranges are half-open. Index 18 is the paragraph separator, so the word before it is taken,
    // while the space at 3 forms a range by itself.
    const Case cases[] = {
        { 1, { 0, 3 } }, // inside a word: the word
        { 4, { 4, 7 } }, // at a word start
        { 3, { 3, 4 } }, // on the gap between words
        { 18, { 14, 18 } }, // at the paragraph end: the last word
        { 19, { 19, 31 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(wordRange(layout.snapshot, { layout.story, c.index }), c.word);
    }
    // The layout's snapshot is older than this story, so the lookup takes a new one.
    const Id empty = layout.fixture.addStory(QString());
    EXPECT_EQ(wordRange(layout.fixture.snapshot(), { empty, 0 }), (std::pair { 0, 0 }));

    // Index 8 belongs to two lines, and the upstream flag picks between them: the later line for
    // false, the earlier for true.
    EXPECT_EQ(lineRange(layout.snapshot, { layout.story, 8 }, false), (std::pair { 8, 16 }));
    EXPECT_EQ(lineRange(layout.snapshot, { layout.story, 8 }, true), (std::pair { 0, 8 }));
    // An unknown story gives an empty range at the index that was passed in.
    EXPECT_EQ(lineRange(layout.snapshot, { 999, 4 }, false), (std::pair { 4, 4 }));
}

TEST(TextNavigationTest, RangeRectsJoinAdjacentItemsButNotDropCaps)
{
    // Six characters of width 10 on a baseline at y 20. The expected rectangles reach from 20 -
    // kAscent down to 20 + kDescent.
    ComposedLine line = qv::test::fixtureLine(QStringLiteral("abcdef"), 0, 6, 0, 100, 20, 0);
    EXPECT_EQ(rangeRects(line, 1, 4), (QList<QRectF> { QRectF(10, 20 - kAscent, 30, kAscent + kDescent) }));
    // [6,9) begins where the line ends, and [2,2) below is empty; neither leaves a rectangle.
    EXPECT_TRUE(rangeRects(line, 6, 9).isEmpty());
    EXPECT_TRUE(rangeRects(line, 2, 2).isEmpty());

    GlyphRun dropCap;
    dropCap.flags = GlyphRunFlag::dropCap;
    // Differs from the text's ascent, so one rectangle over both runs would show up as a wrong
    // height.
    dropCap.editFace().ascent = 30;
    dropCap.editFace().descent = 2;
    line.runs.insert(line.runs.cbegin(), dropCap); // holds the first item, the text run the rest
    // Item 0 now belongs to the drop cap, so the text run has to start at 1; otherwise both runs
    // would claim the first item.
    line.runs[1].firstItem = 1;
    const QList<QRectF> rects = rangeRects(line, 0, 3);
    // "a" gives the drop cap's rectangle and "bc" a second one, 20 wide. They touch at x 10 but
    // stay apart because they belong to differently sized runs.
    ASSERT_EQ(rects.size(), 2);
    EXPECT_EQ(rects.at(0), QRectF(0, 20 - 30, 10, 32));
    EXPECT_EQ(rects.at(1), QRectF(10, 20 - kAscent, 20, kAscent + kDescent));
}

// Takes one range and one link over a frame break and checks that the region, per-frame and area
// queries agree on it.
TEST(TextNavigationTest, RangeRegionsAreasAndLinks)
{
    LayoutFixture fixture;
    const Id story = fixture.addStory(kNavigationText);
    const Id first = fixture.addFrame(story, QRectF(20, 30, 100, 24));
    const Id second = fixture.addFrame(story, QRectF(200, 30, 100, 200));
    fixture.flow(story, { first, second }, kNavigationCharsPerLine, 2); // [0,16) and [16,27)
    // Covers "four", which the frame break splits into "fo" and "ur".
    ASSERT_TRUE(fixture.document->setHyperlink(story, 14, 4, QStringLiteral("https://example.org")));
    const LayoutSnapshot snapshot = fixture.snapshot();

    // "ee fo" | "ur" | "a": one rectangle per line, mapped onto the spread.
    const QList<TextRegion> regions = rangeRegions(snapshot, story, 11, 20);
    // The range [11,20) meets three lines: [11,16) at x 30, [16,18) at x 0 and, past the separator
    // at 18, [19,20) at x 0.
    ASSERT_EQ(regions.size(), 3);
    EXPECT_EQ(regions.at(0).frame.frame, first);
    // A closed rectangle: four corners from the top left clockwise, then the first one again.
    EXPECT_EQ(regions.at(0).polygon.size(), 5);
    EXPECT_EQ(regions.at(0).polygon.boundingRect(),
        QRectF(20 + 30, 30 + kLineStep, 50, kAscent + kDescent));
    EXPECT_EQ(regions.at(0).polygon.at(2), QPointF(20 + 80, 30 + kLineStep + kAscent + kDescent)); // bottom right
    EXPECT_EQ(regions.at(1).frame.frame, second);
    EXPECT_EQ(regions.at(2).polygon.boundingRect(), QRectF(200, 30 + kLineStep, 10, kAscent + kDescent));
    EXPECT_TRUE(rangeRegions(snapshot, story, 5, 5).isEmpty());
    // One frame's share of the range, as painting that frame asks for it.
    const QList<TextRegion> inFirst = frameRangeRegions(snapshot, { first, 0 }, story, 11, 20);
    ASSERT_EQ(inFirst.size(), 1);
    EXPECT_EQ(inFirst.at(0).polygon, regions.at(0).polygon);
    const QList<TextRegion> inSecond = frameRangeRegions(snapshot, { second, 0 }, story, 11, 20);
    ASSERT_EQ(inSecond.size(), 2);
    EXPECT_EQ(inSecond.at(1).polygon, regions.at(2).polygon);
    // [0,10) ends before 16, where the second frame's text starts.
    EXPECT_TRUE(frameRangeRegions(snapshot, { second, 0 }, story, 0, 10).isEmpty());
    EXPECT_TRUE(frameRangeRegions(snapshot, { 999, 0 }, story, 0, 20).isEmpty());

    const QList<RangeArea> areas = rangeAreas(snapshot, story, 11, 20);
    // Areas are grouped by frame, unlike regions, which come one per line: the second frame's area
    // holds both "ur" and "a".
    ASSERT_EQ(areas.size(), 2);
    EXPECT_EQ(areas.at(0).polygons.size(), 1);
    EXPECT_EQ(areas.at(1).polygons.size(), 2);
    EXPECT_EQ(areas.at(1).rects.at(0), regions.at(1).polygon.boundingRect());
    EXPECT_EQ(areas.at(1).page, fixture.pageOf(second));
    // Start and length describe the whole range, 20 - 11 = 9, and not the part this frame shows.
    EXPECT_EQ(areas.at(1).start, 11);
    EXPECT_EQ(areas.at(1).length, 9);
    EXPECT_TRUE(areas.at(1).target.isEmpty());

    const QList<RangeArea> links = hyperlinkAreas(snapshot, story, true);
    // One area per frame the link touches, each carrying the full link from 14 with length 4.
    ASSERT_EQ(links.size(), 2);
    for (const RangeArea& link : links) {
        SCOPED_TRACE(link.frame.frame);
        EXPECT_EQ(link.target, QStringLiteral("https://example.org"));
        EXPECT_EQ(link.start, 14);
        EXPECT_EQ(link.length, 4);
    }
    EXPECT_TRUE(hyperlinkAreas(LayoutSnapshot(), story, true).isEmpty());
}

// Builds a table of three rows by hand over two frames, so that one cell has two slices and the
// header row a repeated copy, then checks which of them each query returns.
TEST(TextNavigationTest, CellRegionsCoverEverySliceOfACellAndSkipRepeatedCopies)
{
    LayoutFixture fixture;
    const Id story = fixture.addStory(QStringLiteral("ab"));
    // Three rows of one column, anchored at index 2, after "ab".
    const Id table = fixture.builder.addTable(story, 2, 3, 1, { QStringLiteral("head"), QStringLiteral("long"), QStringLiteral("last") });
    const Id first = fixture.addFrame(story, QRectF(20, 30, 100, 100));
    const Id second = fixture.addFrame(story, QRectF(200, 30, 100, 100));
    fixture.flow(story, { first, second }, kNavigationCharsPerLine, 1); // "ab" and the anchor in the first frame
    const qv::model::Table& record = *fixture.document->data()->table(table);
    const Id head = record.cells.at(0).story;
    const Id body = record.cells.at(1).story;
    const Id last = record.cells.at(2).story;

    // Row 1 breaks over the two frames; the second repeats the header row.
    TableSlice top;
    top.table = table;
    top.rect = QRectF(0, 20, 100, 80);
    // placeCell() puts the cell's text into the frame and returns the entry the slice keeps. Both
    // are needed for the table to appear in the frame.
    top.cells = { fixture.placeCell(first, table, 0, 0, head, QRectF(0, 20, 100, 20), QStringLiteral("head")),
        fixture.placeCell(first, table, 1, 0, body, QRectF(0, 40, 100, 60), QStringLiteral("long")) };
    fixture.frameLayout(first).tables.append(top);
    TableSlice rest;
    rest.table = table;
    rest.rect = QRectF(0, 0, 100, 70);
    rest.continuedFromPrevious = true;
    // The trailing true marks this header as a repeated copy, which is what the queries below tell
    // it by.
    rest.cells = { fixture.placeCell(second, table, 0, 0, head, QRectF(0, 0, 100, 20), QStringLiteral("head"), true),
        fixture.placeCell(second, table, 1, 0, body, QRectF(0, 20, 100, 30)),
        fixture.placeCell(second, table, 2, 0, last, QRectF(0, 50, 100, 20), QStringLiteral("last")) };
    fixture.frameLayout(second).tables.append(rest);
    const LayoutSnapshot snapshot = fixture.snapshot();

    // Reduces regions to frame and bounding rectangle for comparison, and checks on the way that
    // each is a closed rectangle on spread 0.
    const auto rects = [](const QList<TextRegion>& regions) {
        QList<std::pair<Id, QRectF>> out;
        for (const TextRegion& region : regions) {
            EXPECT_EQ(region.polygon.size(), 5);
            EXPECT_EQ(region.spread, 0);
            out.append({ region.frame.frame, region.polygon.boundingRect() });
        }
        return out;
    };
    using Rects = QList<std::pair<Id, QRectF>>;
    // The frame's origin plus the cell's place: (20 + 0, 30 + 20). In the second frame the row 1
    // slice at y 20 comes to (200, 50) in the same way.
    const std::pair headRect { first, QRectF(20, 50, 100, 20) };
    const std::pair repeatedHead { second, QRectF(200, 30, 100, 20) };
    const std::pair bodyTop { first, QRectF(20, 70, 100, 60) };
    const std::pair bodyRest { second, QRectF(200, 50, 100, 30) };
    const std::pair lastRect { second, QRectF(200, 80, 100, 20) };

    // The last argument asks for repeated copies too: false gives the header once, true adds the
    // copy in the second frame. A cell split over frames gives its slices either way.
    EXPECT_EQ(rects(cellRegions(snapshot, { table, 0, 0, head }, false)), (Rects { headRect }));
    EXPECT_EQ(rects(cellRegions(snapshot, { table, 0, 0, head }, true)), (Rects { headRect, repeatedHead }));
    EXPECT_EQ(rects(cellRegions(snapshot, { table, 1, 0, body }, false)), (Rects { bodyTop, bodyRest }));
    EXPECT_TRUE(cellRegions(snapshot, { 999, 0, 0, head }, true).isEmpty());
    // The table has rows 0 to 2, so row 5 matches no cell.
    EXPECT_TRUE(cellRegions(snapshot, { table, 5, 0, head }, true).isEmpty());
    EXPECT_TRUE(cellRegions(LayoutSnapshot(), { table, 0, 0, head }, true).isEmpty());

    // A range over the anchor: the anchor character, then every cell row by row, no header copy.
    const QList<TextRegion> range = rangeRegions(snapshot, story, 2, 3);
    ASSERT_FALSE(range.isEmpty());
    EXPECT_EQ(range.at(0).polygon.boundingRect(), QRectF(20 + 2 * kCharWidth, 30, kCharWidth, kAscent + kDescent));
    EXPECT_EQ(rects(range.mid(1)), (Rects { headRect, bodyTop, bodyRest, lastRect }));
    EXPECT_EQ(rects(rangeRegions(snapshot, story, 0, 2)).size(), 1); // the anchor outside the range
    // In one frame: its own slice of the table, without the repeated header.
    EXPECT_EQ(rects(frameRangeRegions(snapshot, { second, 0 }, story, 2, 3)), (Rects { bodyRest, lastRect }));
}

// A story laid out once per spread (as on a master) has a table in each instance: a range
// over the anchor shows the cells of the instance its text comes from, not of every one.
TEST(TextNavigationTest, RangeRegionsOfATableKeepToOneInstanceOfItsStory)
{
    // Two spreads; the last argument of addFrame() below picks the one each frame stands on.
    LayoutFixture fixture { 2 };
    const Id story = fixture.addStory(QStringLiteral("ab"));
    const Id table = fixture.builder.addTable(story, 2, 1, 1, { QStringLiteral("cell") });
    const Id first = fixture.addFrame(story, QRectF(20, 30, 100, 100), 0);
    const Id second = fixture.addFrame(story, QRectF(20, 30, 100, 100), 1);
    fixture.flow(story, { first, second }, kNavigationCharsPerLine, 1);
    const Id cell = fixture.document->data()->table(table)->cells.at(0).story;
    // Both frames get the same slice at the same place, so only the frame id tells the instances
    // apart in the results.
    for (const Id frame : { first, second }) {
        TableSlice slice;
        slice.table = table;
        slice.rect = QRectF(0, 20, 100, 20);
        slice.cells = { fixture.placeCell(frame, table, 0, 0, cell, slice.rect, QStringLiteral("cell")) };
        fixture.frameLayout(frame).tables.append(slice);
    }

    // The one layout split into an instance per spread, each with its own frame.
    const StoryKey once { story, -1 };
    const std::shared_ptr<detail::StoryLayout> onFirst = fixture.storyLayouts.value(once);
    // Copied while the layout still lists both frames. The second frame is taken from it next, and
    // only then is the first instance cut down to its own frame.
    auto onSecond = std::make_shared<detail::StoryLayout>(*onFirst);
    onSecond->key = { story, 1 };
    onSecond->frames = { onFirst->frames.at(1) };
    onFirst->frames = { onFirst->frames.at(0) };
    fixture.data->stories.insert(onSecond->key, onSecond);
    // Lists both instances under the story, so a lookup by story reaches the second layout as well
    // as the first.
    fixture.data->storyInstances[story] = { once, onSecond->key };
    const LayoutSnapshot snapshot = fixture.snapshot();

    // If the range took cells from both instances, the second frame would turn up in this list.
    QList<Id> frames;
    for (const TextRegion& region : rangeRegions(snapshot, story, 2, 3))
        frames.append(region.frame.frame);
    EXPECT_EQ(frames, (QList<Id> { first, first })); // the anchor character, then the cell
    EXPECT_EQ(cellRegions(snapshot, { table, 0, 0, cell }, false).size(), 2); // every instance
}
