/*
 * Checks both directions between text and geometry: locate turns a story index into a caret on the
 * spread, and hitTest turns a spread point into a story, index, block and cell. Most tests add
 * stories and frames to a LayoutFixture, call flow to compose them, adjust the frame's layout by
 * hand where needed and only then take the snapshot that the queries read. Characters are 10 wide,
 * and kFrameRect starts at (20, 30), so its spread coordinates are frame coordinates plus that
 * offset. Tests of positionAtX, caretX and nearestLine work on hand-built lines and need no
 * fixture.
 */
#include "text/query/CaretGeometry.h"

#include "LayoutFixture.h"

#include <gtest/gtest.h>

using namespace qv::text;
using qv::core::Id;
using qv::test::kAscent;
using qv::test::kCharWidth;
using qv::test::kDescent;
using qv::test::kFrameRect;
using qv::test::kLineStep;
using qv::test::LayoutFixture;

namespace {

/// Three paragraphs: one soft-wrapped over three lines at four characters, a short one, and
/// one with a forced line break. Lines: [0,4) [4,8) [8,10) | [11,14) | [15,18) [18,20).
const QString kStoryText = QStringLiteral("abcdefghij\u2029klm\u2029no\u2028pq");
// A full line is 40 wide. The separators of kStoryText take an index of their own, U+2029 at 10
// and 14 and U+2028 at 17, which is why [8,10) is followed by [11,14).
constexpr int kCharsPerLine = 4;
/// Page-relative rectangle of the first frame: spread = frame + (20, 30).

double baselineOfRow(int row)
{
    // Relative to the top of the frame: row 0 has its baseline one ascent down, and callers add
    // the frame's y of 30 to get to the spread.
    return kAscent + row * kLineStep;
}

/// A line item by item: start, length, x, width, kind.
PlacedItem item(int start, int length, double x, double width, ItemKind kind = ItemKind::text)
{
    PlacedItem out;
    out.start = start;
    out.length = length;
    out.x = x;
    out.width = width;
    out.kind = static_cast<quint8>(kind);
    return out;
}

/// "a", the ligature "fi" over two characters, "b" and a line break: x 0, 10, 30, 40.
ComposedLine ligatureLine()
{
    // The items follow each other without gaps and end at 40 + 5 = 45, well short of right = 100,
    // which leaves room for points past the text.
    ComposedLine line;
    line.end = 5;
    line.baseline = kAscent;
    line.ascent = kAscent;
    line.descent = kDescent;
    line.right = 100;
    // The run carries face metrics of its own; LinePositionsSplitItemsEvenly raises a copy of it
    // to see the caret follow.
    GlyphRun run;
    run.editFace().ascent = kAscent;
    run.editFace().descent = kDescent;
    line.runs.append(run);
    line.items = { item(0, 1, 0, 10), item(1, 2, 10, 20), item(3, 1, 30, 10), item(4, 1, 40, 5, ItemKind::lineBreak) };
    return line;
}

} // namespace

TEST(CaretGeometryTest, PositionsAtLineEndsFollowTheUpstreamFlag)
{
    LayoutFixture fixture;
    const Id story = fixture.addStory(kStoryText);
    const Id frame = fixture.addFrame(story, kFrameRect);
    // Four characters a line and up to 20 lines a frame: the six lines of the story all fit, so no
    // index is overset.
    fixture.flow(story, { frame }, kCharsPerLine, 20);
    const LayoutSnapshot snapshot = fixture.snapshot();

    struct Case
    {
        int index;
        bool upstream;
        int line; // line (row) of the block expected
        double x; // frame-local caret x expected
    };
    // Only a soft wrap gives one index two places: 4 is both the end of row 0 at x 40 and the
    // start of row 1 at x 0, and the flag picks between them. Between the paragraphs lies the
    // separator at 10, so 11 has one place only. At 18 the forced break has closed row 4, and the
    // flag changes nothing either.
    const Case cases[] = {
        { 0, false, 0, 0 },
        { 4, false, 1, 0 }, // soft wrap: start of the next line
        { 4, true, 0, 40 }, // soft wrap upstream: end of the first line
        { 10, false, 2, 20 }, // paragraph end
        { 11, true, 3, 0 }, // paragraph start stays there even upstream
        { 18, false, 5, 0 }, // after a forced break: next line either way
        { 18, true, 5, 0 },
        { 20, true, 5, 20 }, // story end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " upstream " << c.upstream);
        const CaretGeometry caret = locate(snapshot, { story, c.index }, c.upstream);
        ASSERT_TRUE(caret.found);
        EXPECT_FALSE(caret.overset);
        EXPECT_EQ(caret.frame, (FrameKey { frame, fixture.pageOf(frame) }));
        EXPECT_EQ(caret.spread, 0);
        EXPECT_EQ(caret.page, fixture.pageOf(frame));
        // The three paragraphs share one block, so lineIndex runs on through them from 0 to 5.
        EXPECT_EQ(caret.blockIndex, 0);
        EXPECT_EQ(caret.lineIndex, c.line);
        const double baseline = 30 + baselineOfRow(c.line);
        EXPECT_EQ(caret.baselinePoint, QPointF(20 + c.x, baseline));
        // The caret reaches from one ascent above the baseline to one descent below it, so its
        // bounds have height but no width. columnX stays frame-local, without the 20 of the frame.
        EXPECT_EQ(caret.caretLine, QLineF(20 + c.x, baseline - kAscent, 20 + c.x, baseline + kDescent));
        EXPECT_EQ(caret.bounds, QRectF(20 + c.x, baseline - kAscent, 0, kAscent + kDescent));
        EXPECT_DOUBLE_EQ(caret.columnX, c.x);
        EXPECT_DOUBLE_EQ(caret.angle, 0);
    }
}

TEST(CaretGeometryTest, FrameBoundariesFollowTheUpstreamFlag)
{
    LayoutFixture fixture;
    const Id story = fixture.addStory(kStoryText);
    const Id first = fixture.addFrame(story, QRectF(20, 30, 100, 24));
    const Id second = fixture.addFrame(story, QRectF(200, 30, 100, 200));
    // Two lines a frame split the story at 8, which is a soft wrap as well, so that index both
    // ends the first frame and starts the second.
    fixture.flow(story, { first, second }, kCharsPerLine, 2); // frames: [0,8) and [8,14)
    const LayoutSnapshot snapshot = fixture.snapshot();

    const CaretGeometry downstream = locate(snapshot, { story, 8 }, false);
    EXPECT_EQ(downstream.frame.frame, second);
    EXPECT_EQ(downstream.lineIndex, 0);
    EXPECT_EQ(downstream.baselinePoint, QPointF(200, 30 + baselineOfRow(0)));

    const CaretGeometry upstream = locate(snapshot, { story, 8 }, true);
    EXPECT_EQ(upstream.frame.frame, first);
    EXPECT_EQ(upstream.lineIndex, 1);
    EXPECT_EQ(upstream.baselinePoint, QPointF(20 + 4 * kCharWidth, 30 + baselineOfRow(1)));

    // Starting at -1 shows that the call writes both values. An unknown frame writes them too, as
    // the empty range 0 to 0, so nothing of the earlier answer is left behind.
    int start = -1;
    int end = -1;
    frameTextRange(snapshot, { second, 0 }, start, end);
    EXPECT_EQ(start, 8);
    EXPECT_EQ(end, 14); // two lines a frame: the last paragraph is overset
    frameTextRange(snapshot, { 999, 0 }, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(frameOfPosition(snapshot, { story, 2 }).frame, first);
}

TEST(CaretGeometryTest, OversetMissingAndOutOfRangePositions)
{
    LayoutFixture fixture;
    const Id story = fixture.addStory(kStoryText);
    const Id frame = fixture.addFrame(story, kFrameRect);
    const Id cut = fixture.addStory(kStoryText);
    const Id small = fixture.addFrame(cut, QRectF(20, 400, 100, 24));
    // This story has no frame and is not passed to flow, to tell a story that was not laid out
    // from one that is overset.
    const Id unlaid = fixture.addStory(QStringLiteral("never composed"));
    fixture.flow(story, { frame }, kCharsPerLine, 20);
    fixture.flow(cut, { small }, kCharsPerLine, 2); // [0,8) fits
    const LayoutSnapshot snapshot = fixture.snapshot();

    // Clamped to the story: past the end is the end, below 0 is 0.
    EXPECT_EQ(locate(snapshot, { story, 999 }, false).baselinePoint,
        locate(snapshot, { story, 20 }, false).baselinePoint);
    EXPECT_EQ(locate(snapshot, { story, -3 }, false).baselinePoint,
        locate(snapshot, { story, 0 }, false).baselinePoint);

    // Index 9 lies past [0,8), the text that fits: there is no caret to draw, but the overset flag
    // says that the position exists.
    const CaretGeometry overset = locate(snapshot, { cut, 9 }, false);
    EXPECT_FALSE(overset.found);
    EXPECT_TRUE(overset.overset);
    EXPECT_TRUE(isOverset(snapshot, { cut, 9 }));
    EXPECT_FALSE(isOverset(snapshot, { cut, 3 }));

    // found and overset are both false here, so a caller must not take found == false to mean
    // overset.
    const CaretGeometry missing = locate(snapshot, { unlaid, 0 }, false);
    EXPECT_FALSE(missing.found);
    EXPECT_FALSE(missing.overset);
    EXPECT_FALSE(isOverset(snapshot, { unlaid, 0 }));

    // Without layout data the result keeps -1 for spread and block, since 0 would name a real one.
    const CaretGeometry null = locate(LayoutSnapshot(), { story, 0 }, false);
    EXPECT_FALSE(null.found);
    EXPECT_EQ(null.spread, -1);
    EXPECT_EQ(null.blockIndex, -1);
    EXPECT_TRUE(null.caretLine.isNull());
    EXPECT_FALSE(hitTest(LayoutSnapshot(), 0, QPointF(30, 40)).found);
}

TEST(CaretGeometryTest, RotatedFramesAndTheStoryInstanceOfAPage)
{
    LayoutFixture fixture(2);
    const Id story = fixture.addStory(kStoryText);
    const Id frame = fixture.addFrame(story, kFrameRect);
    fixture.flow(story, { frame }, kCharsPerLine, 20);
    // A quarter turn: frame x runs down the spread.
    fixture.frameLayout(frame).toPage = QTransform().rotate(90) * QTransform::fromTranslate(300, 30);
    const LayoutSnapshot snapshot = fixture.snapshot();

    const CaretGeometry caret = locate(snapshot, { story, 1 }, false);
    ASSERT_TRUE(caret.found);
    EXPECT_NEAR(caret.angle, 90, 1e-9);
    // Qt applies the left factor of a transform product first, so a frame point (x, y) turns to
    // (-y, x) and is then shifted by (300, 30). Index 1 at (10, baseline) lands on (300 -
    // baseline, 40).
    EXPECT_NEAR(caret.baselinePoint.x(), 300 - baselineOfRow(0), 1e-9);
    EXPECT_NEAR(caret.baselinePoint.y(), 30 + kCharWidth, 1e-9);
    // The upright caret now lies flat on the spread: ascent plus descent shows as width, and the
    // height is 0.
    EXPECT_NEAR(caret.bounds.width(), kAscent + kDescent, 1e-9);
    EXPECT_NEAR(caret.bounds.height(), 0, 1e-9);

    // Several instances: the hint's spread, else the one laid out once, else the first.
    auto onSecond = std::make_shared<detail::StoryLayout>();
    // The key pairs the story with a spread. The fixture's own instance has -1 there, so the one
    // for spread 1 is added by hand, both to the map and to the story's list of instances.
    onSecond->key = { story, 1 };
    fixture.data->stories.insert(onSecond->key, onSecond);
    fixture.data->storyInstances[story].append(onSecond->key);
    // Taken anew after the stories changed. The checks below compare pointers, so they prove which
    // instance is picked and not merely that an equal one is.
    const LayoutSnapshot instances = fixture.snapshot();
    const Id secondPage = fixture.builder.page(1);
    EXPECT_EQ(storyLayout(instances, story, secondPage), onSecond.get());
    // No hint, and a hint on a spread where the story has no instance of its own, both fall back
    // to the -1 layout.
    EXPECT_EQ(storyLayout(instances, story, 0), fixture.storyLayouts.value({ story, -1 }).get());
    EXPECT_EQ(storyLayout(instances, story, fixture.builder.page(0)),
        fixture.storyLayouts.value({ story, -1 }).get());
    EXPECT_EQ(storyLayout(instances, 999, 0), nullptr);
}

TEST(CaretGeometryTest, LinePositionsSplitItemsEvenly)
{
    const ComposedLine line = ligatureLine();
    struct Case
    {
        double x;
        int offset;
        bool trailing;
        bool hit;
    };
    // The width of an item is shared evenly among its characters, so the ligature from 10 to 30
    // splits at 20. At x 22 the point is 12 / 20 * 2 = 1.2 characters in, the left half of the
    // second, which gives offset 2. At 27 it is 1.7, which rounds up to offset 3 and sets
    // trailing. Points beyond either end are clamped with hit false, and x 100 gives 4 rather than
    // 5, so that a click past the text does not land behind the line break.
    const Case cases[] = {
        { 3, 0, false, true }, // left half of "a"
        { 7, 1, true, true }, // right half of "a"
        { 22, 2, false, true }, // 60 % of the ligature: inside it, not trailing
        { 27, 3, true, true }, // right half of its second character
        { -5, 0, false, false }, // left of the line
        { 100, 4, true, false }, // right of the line: before the line break
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x);
        const LineHit hit = positionAtX(line, c.x);
        EXPECT_EQ(hit.offset, c.offset);
        EXPECT_EQ(hit.trailing, c.trailing);
        EXPECT_EQ(hit.hit, c.hit);
    }
    // caretX goes the other way with the same even split: 10 + 20 / 2 = 20. Unlike positionAtX it
    // does pass the line break when asked for offset 5, at 40 + 5 = 45.
    EXPECT_DOUBLE_EQ(caretX(line, 2).x, 20); // half-way through the ligature
    EXPECT_DOUBLE_EQ(caretX(line, 5).x, 45); // after the line break
    ComposedLine empty;
    empty.x = 7;
    EXPECT_DOUBLE_EQ(caretX(empty, 3).x, 7); // no items: the line's x

    // A raised run lifts the caret with it.
    ComposedLine raised = line;
    raised.runs[0].editFace().baselineOffset = 3;
    const CaretX caret = caretX(raised, 1);
    // Ascent grows by the offset and descent shrinks by it, so the caret keeps its length and only
    // moves up by 3.
    EXPECT_DOUBLE_EQ(caret.ascent, kAscent + 3);
    EXPECT_DOUBLE_EQ(caret.descent, kDescent - 3);
}

TEST(CaretGeometryTest, HitTestOnAFrameFindsLineAndCharacter)
{
    LayoutFixture fixture;
    const Id story = fixture.addStory(QStringLiteral("afib"));
    const Id frame = fixture.addFrame(story, kFrameRect);
    fixture.flow(story, { frame }, kCharsPerLine, 20);
    // Swaps the ligature line in for the one that flow composed, so hitTest can be checked on an
    // item of two characters.
    auto paragraph = std::make_shared<ComposedParagraph>();
    paragraph->lines.append(ligatureLine());
    TextBlock& block = fixture.frameLayout(frame).blocks[0];
    // The line holds a bare pointer, so heldParagraphs has to keep the paragraph alive for as long
    // as the layout is read.
    block.lines[0].paragraph = paragraph.get();
    block.heldParagraphs.append(paragraph);
    const LayoutSnapshot snapshot = fixture.snapshot();

    // 60 % into the ligature, on the line.
    const HitResult hit = hitTest(snapshot, 0, QPointF(20 + 22, 30 + kAscent - 1));
    ASSERT_TRUE(hit.found);
    EXPECT_EQ(hit.story, story);
    EXPECT_EQ(hit.index, 2);
    EXPECT_FALSE(hit.trailing);
    EXPECT_TRUE(hit.onLine);
    EXPECT_EQ(hit.frame, (FrameKey { frame, fixture.pageOf(frame) }));
    EXPECT_EQ(hit.blockIndex, 0);
    EXPECT_EQ(hit.cell, CellIndex());

    // Inside the frame but below the text: the last line, off the glyphs.
    const HitResult below = hitTest(snapshot, 0, QPointF(20 + 3, 200));
    // x 3 is still the left half of "a", so the index is 0 and only onLine tells that the point
    // missed the text.
    EXPECT_EQ(below.index, 0);
    EXPECT_FALSE(below.onLine);
    EXPECT_EQ(cellAt(snapshot, 0, QPointF(20 + 3, 200)).story, Id(0));
}

TEST(CaretGeometryTest, PointsOutsideEveryFrameSnapToTheNearest)
{
    LayoutFixture fixture;
    const Id left = fixture.addStory(QStringLiteral("abcdefgh"));
    const Id leftFrame = fixture.addFrame(left, QRectF(20, 30, 100, 100));
    const Id right = fixture.addStory(QStringLiteral("ijklmnop"));
    const Id rightFrame = fixture.addFrame(right, QRectF(200, 30, 100, 100));
    fixture.flow(left, { leftFrame }, kCharsPerLine, 20);
    fixture.flow(right, { rightFrame }, kCharsPerLine, 20);
    const LayoutSnapshot snapshot = fixture.snapshot();

    struct Case
    {
        QPointF point;
        Id story;
        int index;
    };
    const Case cases[] = {
        { QPointF(150, 35), left, 4 }, // 30 right of the left frame, 50 left of the right one: end of line 0
        { QPointF(185, 35), right, 0 }, // nearer the right frame
        { QPointF(40, 500), left, 6 }, // far below: on the last line of the left frame
        { QPointF(-50, -50), left, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point.x() << "," << c.point.y());
        const HitResult hit = hitTest(snapshot, 0, c.point);
        ASSERT_TRUE(hit.found);
        EXPECT_EQ(hit.story, c.story);
        EXPECT_EQ(hit.index, c.index);
        // A snapped hit has a usable index all the same; onLine is what shows that the point was
        // outside.
        EXPECT_FALSE(hit.onLine);
    }

    // Inside a frame the hit is on its line; a restricted hit answers from that frame however far.
    EXPECT_TRUE(hitTest(snapshot, 0, QPointF(205, 30 + kAscent)).onLine);
    const HitResult restricted = hitTest(snapshot, 0, QPointF(205, 35), { leftFrame, 0 });
    EXPECT_EQ(restricted.story, left);
    EXPECT_EQ(restricted.index, 4);
    // Another spread, with no frames: nothing.
    EXPECT_FALSE(hitTest(snapshot, 3, QPointF(30, 40)).found);

    // On a master spread only a frame under the point answers.
    const Id master = 77;
    // Masters have a frame list of their own, so only the right frame is entered for this one.
    fixture.data->framesByMaster.insert(master, { FrameKey { rightFrame, fixture.pageOf(rightFrame) } });
    const LayoutSnapshot masters = fixture.snapshot();
    // The point (150, 35) snapped to a frame on the ordinary spread above; here it is 50 short of
    // the only frame and finds nothing.
    EXPECT_EQ(hitTestMaster(masters, master, QPointF(215, 35)).story, right);
    EXPECT_FALSE(hitTestMaster(masters, master, QPointF(150, 35)).found);
}

TEST(CaretGeometryTest, NearestLineTakesTheLineBelowAndTheNearestPieceOfASlot)
{
    auto paragraph = std::make_shared<ComposedParagraph>();
    const QString text = QStringLiteral("abcdefghijkl");
    // Two pieces of one slot around an obstacle, then a full line.
    paragraph->lines = { qv::test::fixtureLine(text, 0, 4, 0, 50, 8, 0),
        qv::test::fixtureLine(text, 4, 8, 100, 150, 8, 0), qv::test::fixtureLine(text, 8, 12, 0, 150, 20, 0) };
    TextBlock block;
    for (int i = 0; i < 3; ++i)
        block.appendLine(paragraph, i, 0, 0);

    struct Case
    {
        QPointF point;
        int line;
    };
    const Case cases[] = {
        { QPointF(10, 5), 0 },
        { QPointF(120, 5), 1 }, // the right-hand piece
        { QPointF(70, 5), 0 }, // nearer the left piece (20 against 30)
        { QPointF(10, 11), 2 }, // between the slots: the line whose bottom comes first below
        { QPointF(10, 90), 2 }, // below everything: the last line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point.x() << "," << c.point.y());
        EXPECT_EQ(nearestLine(block, c.point), c.line);
    }
    // An empty block has no line to name, so the result must be checked before it is used as an
    // index.
    EXPECT_EQ(nearestLine(TextBlock(), QPointF()), -1);
}

TEST(CaretGeometryTest, TextOnAPath)
{
    LayoutFixture fixture;
    const Id story = fixture.addStory(QStringLiteral("abcd"));
    const Id frame = fixture.addFrame(story, kFrameRect);
    fixture.flow(story, { frame }, kCharsPerLine, 20);
    FrameLayout& layout = fixture.frameLayout(frame);
    // Turns the composed frame into a path frame by hand: no columns and no lines, only glyphs
    // with a transform each. With the lines gone, the text range is given by textStart and
    // textEnd.
    layout.onPath = true;
    layout.columns.clear();
    layout.contentBounds = QRectF(-10, -5, 20, 30);
    TextBlock& block = layout.blocks[0];
    block.kind = TextBlockKind::pathText;
    block.lines.clear();
    block.textStart = 0;
    block.textEnd = 4;
    // Glyphs for characters 1 and 2, running down the frame (a quarter turn).
    for (int i = 1; i <= 2; ++i) {
        // Characters 0 and 3 get no glyph, which leaves positions before the first glyph and after
        // the last one to try. Glyph i starts (i - 1) * 10 down the frame: the first spans y 0 to
        // 10, the second 10 to 20.
        PathGlyph glyph;
        glyph.size = 10;
        glyph.start = i;
        glyph.length = 1;
        glyph.advance = 10;
        glyph.transform = QTransform().rotate(90) * QTransform::fromTranslate(0, (i - 1) * 10);
        block.pathGlyphs.append(glyph);
    }
    const LayoutSnapshot snapshot = fixture.snapshot();

    // Before the first glyph: x 0 of the first glyph, 0.8 sizes above to 0.25 below.
    const CaretGeometry before = locate(snapshot, { story, 0 }, false);
    ASSERT_TRUE(before.found);
    EXPECT_NEAR(before.angle, 90, 1e-9);
    // lineIndex is 0 although the block has no lines, so it must not be used to index them.
    EXPECT_EQ(before.lineIndex, 0);
    EXPECT_DOUBLE_EQ(before.columnX, 0);
    EXPECT_NEAR(before.baselinePoint.x(), 20, 1e-9);
    EXPECT_NEAR(before.baselinePoint.y(), 30, 1e-9);
    // The quarter turn makes "up" in the glyph point to +x on the spread: at size 10 the top is at
    // 20 + 0.8 * 10 = 28 and the foot at 20 - 0.25 * 10 = 17.5.
    EXPECT_NEAR(before.caretLine.p1().x(), 20 + 8, 1e-9);
    EXPECT_NEAR(before.caretLine.p2().x(), 20 - 2.5, 1e-9);
    // Past the last glyph: its far end.
    const CaretGeometry after = locate(snapshot, { story, 4 }, false);
    // No glyph stands for character 3, so index 4 falls back to the end of the second glyph: 10 +
    // its advance of 10 = 20 down the frame.
    EXPECT_NEAR(after.baselinePoint.y(), 30 + 20, 1e-9);

    // A point near the far end of the second glyph.
    const HitResult hit = hitTest(snapshot, 0, QPointF(20 + 2, 30 + 18));
    // Along the second glyph the point is at 18 - 10 = 8 of 10, the right half, so the index is
    // the one after character 2 and trailing is set. The later point at 11 is 1 of 10 and gives
    // the glyph's own start, 2.
    EXPECT_EQ(hit.index, 3);
    EXPECT_TRUE(hit.trailing);
    EXPECT_TRUE(hit.onLine);
    const HitResult near = hitTest(snapshot, 0, QPointF(20 + 2, 30 + 11));
    EXPECT_EQ(near.index, 2);
    EXPECT_FALSE(near.trailing);
}

TEST(CaretGeometryTest, InlineFramesFootnotesAndObjectsAnswerBeforeTheColumns)
{
    LayoutFixture fixture;
    const Id story = fixture.addStory(QStringLiteral("abcdefgh"));
    const Id frame = fixture.addFrame(story, kFrameRect);
    const Id note = fixture.addStory(QStringLiteral("note"));
    const Id nested = fixture.addStory(QStringLiteral("inner"));
    fixture.flow(story, { frame }, kCharsPerLine, 20);
    FrameLayout& layout = fixture.frameLayout(frame);

    auto paragraph = std::make_shared<ComposedParagraph>();
    paragraph->lines.append(qv::test::fixtureLine(QStringLiteral("note"), 0, 4, 0, 200, kAscent, LineFlag::paragraphEnd));
    TextBlock footnote;
    footnote.kind = TextBlockKind::footnoteText;
    footnote.story = note;
    // Lines are placed from the block's own origin, so the transform has to agree with the area
    // below: both put the footnote 250 down the frame.
    footnote.transform = QTransform::fromTranslate(0, 250);
    footnote.appendLine(paragraph, 0, 0, 0);
    layout.blocks.append(footnote);
    FootnoteArea area;
    area.rect = QRectF(0, 250, 200, 50);
    layout.footnoteAreas.append(area);

    // A copy, so it keeps the footnote's line, and only kind, story, place and clip change. Hits
    // report the story set on the block, whatever text the line was made from.
    TextBlock inner = footnote;
    inner.kind = TextBlockKind::nestedFrameText;
    inner.story = nested;
    inner.transform = QTransform::fromTranslate(100, 100);
    // In block coordinates: with the transform the clip covers x 100 to 150 and y 100 to 120 of
    // the frame.
    inner.clip = QRectF(0, 0, 50, 20);
    layout.blocks.append(inner);

    AnchoredPlacement placement;
    placement.object = 55;
    placement.bounds = QRectF(0, 0, 30, 30);
    layout.anchored.append(placement);
    const LayoutSnapshot snapshot = fixture.snapshot();

    // x 25 is the exact middle of character 2, which spans 20 to 30, and a middle counts as the
    // right half, hence 3. Block 0 is the column text, 1 the footnote and 2 the nested frame, in
    // the order they were appended.
    const HitResult inFootnote = hitTest(snapshot, 0, QPointF(20 + 25, 30 + 255));
    EXPECT_EQ(inFootnote.story, note);
    EXPECT_EQ(inFootnote.index, 3);
    EXPECT_EQ(inFootnote.blockIndex, 1);
    EXPECT_TRUE(inFootnote.onLine);

    // 112 - 100 = 12 is in the left half of character 1, hence index 1.
    const HitResult inInline = hitTest(snapshot, 0, QPointF(20 + 112, 30 + 105));
    EXPECT_EQ(inInline.story, nested);
    EXPECT_EQ(inInline.index, 1);
    EXPECT_EQ(inInline.blockIndex, 2);
    EXPECT_FALSE(inInline.onObject);

    // The object covers 0 to 30 both ways, over the column text. It is reported beside the text
    // hit and not in place of it; x 5 is the middle of the first character, so the index is 1.
    const HitResult onObject = hitTest(snapshot, 0, QPointF(20 + 5, 30 + 5));
    EXPECT_TRUE(onObject.onObject);
    EXPECT_EQ(onObject.object, Id(55));
    EXPECT_EQ(onObject.story, story);
    EXPECT_EQ(onObject.index, 1); // and the text under it still answers
}

TEST(CaretGeometryTest, TableCellsAnswerWithTheirStoryAndFallThroughWhereNoCellIs)
{
    LayoutFixture fixture;
    const Id story = fixture.addStory(QStringLiteral("abcdefgh"));
    // The table sits at index 8, after the eight letters, so the story runs to 9 and wraps as 4 +
    // 4 + 1 characters.
    const Id table = fixture.builder.addTable(story, 8, 1, 2, { QStringLiteral("outer"), QStringLiteral("right") });
    const Id frame = fixture.addFrame(story, kFrameRect);
    const qv::model::Table* record = fixture.document->data()->table(table);
    ASSERT_NE(record, nullptr);
    // The story of the first cell has to be known before the nested table can be added to it.
    const Id outer = record->cells.at(0).story;
    const Id right = record->cells.at(1).story;
    // One text for two cells leaves the second cell empty, for the case without text.
    const Id nestedTable = fixture.builder.addTable(outer, 5, 1, 2, { QStringLiteral("in") });
    const qv::model::Table* nestedRecord = fixture.document->data()->table(nestedTable);
    ASSERT_NE(nestedRecord, nullptr);
    const Id inner = nestedRecord->cells.at(0).story;
    const Id empty = nestedRecord->cells.at(1).story;
    fixture.flow(story, { frame }, kCharsPerLine, 20); // three lines above the table

    // The outer slice leaves x 180..200 to no cell; the nested slice, in the outer cell, leaves 90..100.
    TableSlice slice;
    slice.table = table;
    slice.rect = QRectF(0, 100, 200, 60);
    // Elements in braces are evaluated left to right, and each cell placed with text adds a block
    // to the frame: outer is block 1, right is 2 and the nested cell is 3. The last cell is placed
    // without text and gets no block, hence -1 in its case. Placing cells in another order would
    // shift the expected block numbers.
    slice.cells = { fixture.placeCell(frame, table, 0, 0, outer, QRectF(0, 100, 100, 60), QStringLiteral("outer")),
        fixture.placeCell(frame, table, 0, 1, right, QRectF(100, 100, 80, 60), QStringLiteral("right")) };
    TableSlice nested;
    nested.table = nestedTable;
    nested.rect = QRectF(10, 120, 90, 20);
    nested.cells = { fixture.placeCell(frame, nestedTable, 0, 0, inner, QRectF(10, 120, 40, 20), QStringLiteral("in")),
        fixture.placeCell(frame, nestedTable, 0, 1, empty, QRectF(50, 120, 40, 20)) };
    FrameLayout& layout = fixture.frameLayout(frame);
    layout.tables = { slice, nested };
    const LayoutSnapshot snapshot = fixture.snapshot();

    struct Case
    {
        const char* name;
        QPointF point; // frame-local
        CellIndex cell;
        Id story;
        int index;
        int block;
        bool onLine;
    };
    // 122 is 22 into the right cell, so 2; 22 is 12 into the nested cell, so 1. Where a slice has
    // no cell under the point, the search steps out one level: x 95 is past the five letters of
    // "outer", hence 5, and x 190 is past the last line of the column, hence 9.
    const Case cases[] = {
        { "on a cell's text", QPointF(100 + 22, 100 + kAscent - 1), { table, 0, 1 }, right, 2, 2, true },
        { "in a nested cell", QPointF(10 + 12, 120 + 5), { nestedTable, 0, 0 }, inner, 1, 3, true },
        { "a nested cell without text", QPointF(60, 125), { nestedTable, 0, 1 }, empty, 0, -1, false },
        { "in the nested slice, in no nested cell: the outer cell", QPointF(95, 125), { table, 0, 0 }, outer, 5, 1, false },
        { "in the slice, in no cell: the column text", QPointF(190, 150), {}, story, 9, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF point = c.point + QPointF(20, 30);
        const HitResult hit = hitTest(snapshot, 0, point);
        ASSERT_TRUE(hit.found);
        EXPECT_EQ(hit.cell, c.cell);
        // cellStory stays 0 when the column text answers, even though story is then set. cellAt
        // has to agree with hitTest on both the cell and its story.
        EXPECT_EQ(hit.cellStory, c.cell.table ? c.story : Id(0));
        EXPECT_EQ(hit.story, c.story);
        EXPECT_EQ(hit.index, c.index);
        EXPECT_EQ(hit.blockIndex, c.block);
        EXPECT_EQ(hit.onLine, c.onLine);
        const CellHit cell = cellAt(snapshot, 0, point);
        EXPECT_EQ(cell.cell, c.cell);
        EXPECT_EQ(cell.story, hit.cellStory);
    }

    // The caret of a cell position is drawn from the cell's block, on the spread.
    const CaretGeometry caret = locate(snapshot, { right, 2 }, false);
    ASSERT_TRUE(caret.found);
    EXPECT_EQ(caret.blockIndex, 2);
    EXPECT_EQ(caret.baselinePoint, QPointF(20 + 100 + 2 * kCharWidth, 30 + 100 + kAscent));
    // columnX counts from the left edge of the cell's text, not of the frame, so the 100 of the
    // cell is not in it.
    EXPECT_DOUBLE_EQ(caret.columnX, 2 * kCharWidth);
}

TEST(CaretGeometryTest, AnInlineTextFrameInACellAnswersBeforeTheCell)
{
    LayoutFixture fixture;
    const Id story = fixture.addStory(QStringLiteral("abcdefgh"));
    const Id table = fixture.builder.addTable(story, 8, 1, 1, { QStringLiteral("cell") });
    const Id frame = fixture.addFrame(story, kFrameRect);
    const Id framed = fixture.addStory(QStringLiteral("boxed"));
    const Id framedTable = fixture.builder.addTable(framed, 5, 1, 1, { QStringLiteral("in") });
    const qv::model::Table* record = fixture.document->data()->table(table);
    const qv::model::Table* framedRecord = fixture.document->data()->table(framedTable);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(framedRecord, nullptr);
    const Id cellStory = record->cells.at(0).story;
    const Id framedCell = framedRecord->cells.at(0).story;
    fixture.flow(story, { frame }, kCharsPerLine, 20);

    TableSlice slice;
    slice.table = table;
    slice.rect = QRectF(0, 100, 200, 60);
    slice.cells = { fixture.placeCell(frame, table, 0, 0, cellStory, slice.rect, QStringLiteral("cell")) };
    FrameLayout& layout = fixture.frameLayout(frame);
    layout.tables = { slice };
    // As table composition carries it out of the cell: a nested frame's block over the cell.
    auto boxed = std::make_shared<ComposedParagraph>();
    boxed->lines.append(qv::test::fixtureLine(QStringLiteral("boxed"), 0, 5, 0, 50, kAscent, LineFlag::paragraphEnd));
    TextBlock inner;
    inner.kind = TextBlockKind::nestedFrameText;
    inner.story = framed;
    // With its clip the frame covers x 140 to 190 and y 130 to 150, wholly inside the cell, so
    // each point in it could be claimed by either.
    inner.transform = QTransform::fromTranslate(140, 130);
    inner.clip = QRectF(0, 0, 50, 20);
    inner.appendLine(boxed, 0, 0, 0);
    layout.blocks.append(inner);
    // Taken right after the append, because placing the framed cell below adds another block
    // behind this one.
    const int innerBlock = int(layout.blocks.size()) - 1;
    // A table in that frame: its cell's text follows the frame's and answers before it.
    TableSlice framedSlice;
    framedSlice.table = framedTable;
    // Covers the right-hand 20 of the inline frame, so (175, 135) lies in the framed cell, the
    // inline frame and the outer cell at once; the innermost has to win.
    framedSlice.rect = QRectF(170, 130, 20, 20);
    framedSlice.cells
        = { fixture.placeCell(frame, framedTable, 0, 0, framedCell, framedSlice.rect, QStringLiteral("in")) };
    layout.tables.append(framedSlice);
    const LayoutSnapshot snapshot = fixture.snapshot();

    // 152 - 140 = 12 is in the left half of character 1, hence index 1.
    const HitResult inFrame = hitTest(snapshot, 0, QPointF(20 + 140 + 12, 30 + 130 + 5));
    EXPECT_EQ(inFrame.story, framed);
    EXPECT_EQ(inFrame.index, 1);
    EXPECT_EQ(inFrame.blockIndex, innerBlock);
    EXPECT_TRUE(inFrame.onLine);
    // No cell is reported although the point also lies in the outer cell: the text that answered
    // belongs to the frame.
    EXPECT_EQ(inFrame.cell, CellIndex {});
    const HitResult inFramedCell = hitTest(snapshot, 0, QPointF(20 + 175, 30 + 135));
    EXPECT_EQ(inFramedCell.story, framedCell);
    EXPECT_EQ(inFramedCell.cell, (CellIndex { framedTable, 0, 0 }));
    // Away from the inline frame the outer cell answers again, so the frame takes over only the
    // part it covers.
    const HitResult beside = hitTest(snapshot, 0, QPointF(20 + 10, 30 + 105));
    EXPECT_EQ(beside.story, cellStory);
}
