/*
 * Checks how text lines give way to other objects, from the span arithmetic up to the wrap areas
 * and keys that frame preparation produces. The lower tests call the span functions directly on
 * hand-made areas: polygonSpans() cuts an outline at one height, and lineSpans() takes what the
 * areas cover out of a line's band and reports where to try again. The upper tests build a
 * document with ComposeFixture and call prepareFrames() before they read the frame's areas and its
 * wrapKey.
 */
#include "ComposeFixture.h"

#include "text/compose/TextWrap.h"

#include <gtest/gtest.h>

using namespace qv;
using model::WrapMode;
using model::WrapSide;
using text::detail::ColumnArea;
using text::detail::FrameArea;
using text::detail::Span;
using text::detail::SpanList;
using text::detail::WrapArea;

namespace {

/// A wrap area of the rectangle (x0, y0)-(x1, y1).
WrapArea box(double x0, double y0, double x1, double y1, WrapMode mode = WrapMode::boundingBox,
    WrapSide side = WrapSide::both, bool invert = false)
{
    return test::wrapArea(QPolygonF(QRectF(QPointF(x0, y0), QPointF(x1, y1))), mode, side, invert);
}

/// A plain frame of one column 300 x 600 at the origin.
ColumnArea fullColumn()
{
    // The column fills the frame of the LineSpans cases exactly, and the limit equals its bottom
    // edge, 600, so neither shortens a line.
    ColumnArea column;
    column.rect = QRectF(0, 0, 300, 600);
    column.limit = 600;
    return column;
}

// Compares spans in order, within a tolerance. The size check is fatal so that the loop can't
// index past the end, but it leaves only this helper: the calling test goes on.
void expectSpans(const SpanList& actual, const QList<Span>& expected, double tolerance = 1e-9)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual.at(i).start, expected.at(i).start, tolerance) << "span " << i;
        EXPECT_NEAR(actual.at(i).end, expected.at(i).end, tolerance) << "span " << i;
    }
}

} // namespace

// Each step works on what the one before left, so the order of the cuts matters.
TEST(TextWrap, SpanArithmetic)
{
    SpanList spans { Span { 0, 100 } };
    spans.subtract(40, 60);
    expectSpans(spans, { { 0, 40 }, { 60, 100 } });
    spans.subtract(100, 120); // touching the end leaves it
    spans.subtract(-5, 10);
    expectSpans(spans, { { 10, 40 }, { 60, 100 } });
    // Cuts one unit at 65, 75, 85 and 95, which turns [60,100] into five pieces, six spans in all
    // with [10,40].
    for (double x = 65; x < 100; x += 10)
        spans.subtract(x, x + 1); // spills past the four inline spans
    expectSpans(spans, { { 10, 40 }, { 60, 65 }, { 66, 75 }, { 76, 85 }, { 86, 95 }, { 96, 100 } });
    spans.subtract(0, 1000);
    EXPECT_TRUE(spans.isEmpty());

    // Pairwise intersections keep the order of the first list, then the second.
    expectSpans(text::detail::intersectSpans(SpanList { { 0, 10 }, { 20, 30 } }, SpanList { { 5, 25 } }),
        { { 5, 10 }, { 20, 25 } });
    // Spans that only touch, here at 10, give no empty span.
    EXPECT_TRUE(text::detail::intersectSpans(SpanList { { 0, 10 } }, SpanList { { 10, 20 } }).isEmpty());
}

TEST(TextWrap, PolygonSpansFollowTheEvenOddRule)
{
    const QList<QPolygonF> ring { QPolygonF(QRectF(0, 0, 100, 100)), QPolygonF(QRectF(25, 25, 50, 50)) };
    // At y 50 the outlines are crossed at 0, 25, 75 and 100. Taken in pairs, these leave the hole
    // from 25 to 75 out; y 10 passes above the hole and meets only the outer square.
    expectSpans(text::detail::polygonSpans(ring, 50), { { 0, 25 }, { 75, 100 } });
    expectSpans(text::detail::polygonSpans(ring, 10), { { 0, 100 } });
    EXPECT_TRUE(text::detail::polygonSpans(ring, 150).isEmpty());
    EXPECT_TRUE(text::detail::polygonSpans({ QPolygonF() }, 0).isEmpty());
    // More crossings than the inline buffer holds.
    QList<QPolygonF> squares;
    // Twelve squares crossed twice each make 24 crossings. The last square starts at 11 * 20 =
    // 220.
    for (int i = 0; i < 12; ++i)
        squares.append(QPolygonF(QRectF(i * 20, 0, 10, 10)));
    const SpanList many = text::detail::polygonSpans(squares, 5);
    ASSERT_EQ(many.size(), 12);
    EXPECT_EQ(many.at(11), (Span { 220, 230 }));
}

TEST(TextWrap, LineSpansCutTheWrapsOutOfTheBand)
{
    // One line band against a set of areas. The spans are where text may stand; expectedNextTop is
    // where the line would be tried next if it finds no room: 112 + 1 = 113, or the bottom of an
    // object that blocks the whole column.
    struct Case
    {
        const char* name;
        QList<WrapArea> areas;
        QList<Span> expected;
        double expectedNextTop;
    };
    // The band is [100, 112]; the default retry lies one unit below it.
    const Case cases[] = {
        { "no wrap", {}, { { 0, 300 } }, 113 },
        { "both sides of a rectangle", { box(100, 90, 200, 130) }, { { 0, 100 }, { 200, 300 } }, 113 },
        { "a gap narrower than 6 is dropped", { box(4, 90, 200, 130) }, { { 200, 300 } }, 113 },
        { "ending exactly at the line top", { box(100, 50, 200, 100) }, { { 0, 300 } }, 113 },
        { "starting exactly at the line bottom", { box(100, 112, 200, 150) }, { { 0, 300 } }, 113 },
        { "a jump object moves the retry below it", { box(100, 90, 200, 150, WrapMode::jumpObject) }, {},
            150 },
        { "jump to next column only shortens columns", { box(100, 90, 200, 150, WrapMode::jumpToNextColumn) },
            { { 0, 300 } }, 113 },
        { "beside the column", { box(300, 90, 400, 150, WrapMode::jumpObject) }, { { 0, 300 } }, 113 },
        { "side left", { box(100, 90, 200, 130, WrapMode::boundingBox, WrapSide::left) }, { { 0, 100 } },
            113 },
        { "side right", { box(100, 90, 200, 130, WrapMode::boundingBox, WrapSide::right) }, { { 200, 300 } },
            113 },
        { "side largest with equal room keeps the left",
            { box(100, 90, 200, 130, WrapMode::boundingBox, WrapSide::largest) }, { { 0, 100 } }, 113 },
        { "side largest takes the wider side",
            { box(50, 90, 150, 130, WrapMode::contour, WrapSide::largest) }, { { 150, 300 } }, 113 },
        { "invert confines the line to the box",
            { box(100, 90, 200, 130, WrapMode::boundingBox, WrapSide::both, true) }, { { 100, 200 } }, 113 },
        { "invert never sets the retry",
            { box(100, 90, 200, 105, WrapMode::boundingBox, WrapSide::both, true) }, {}, 113 },
        { "full width moves the retry below the object", { box(-10, 90, 310, 130) }, {}, 130 },
        { "a one-sided wrap across the column moves the retry",
            { box(0, 95, 300, 140, WrapMode::boundingBox, WrapSide::right) }, {}, 140 },
        { "the widest vertex inside the band counts",
            { test::wrapArea(QPolygonF({ { 150, 77 }, { 200, 103 }, { 150, 129 }, { 100, 103 } })) },
            { { 0, 100 }, { 200, 300 } }, 113 },
        { "two objects leave three spans", { box(50, 90, 100, 130), box(200, 95, 250, 120) },
            { { 0, 50 }, { 100, 200 }, { 250, 300 } }, 113 },
    };
    // The diamond case has its widest row at y 103, inside the band. At the band's edges, 100 and
    // 112, it is only about 88 and 65 wide, so looking at the edges alone would let text run into
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameArea frame;
        frame.bounds = QRectF(0, 0, 300, 600);
        // Set directly, without prepareFrames(), so that only the span logic is under test.
        frame.wrapAreas = c.areas;
        // Starts at a value no case expects, so a call that failed to write it would be noticed.
        double nextTop = 0;
        expectSpans(text::detail::lineSpans(frame, fullColumn(), 100, 112, &nextTop), c.expected, 1e-5);
        EXPECT_DOUBLE_EQ(nextTop, c.expectedNextTop);
    }
}

TEST(TextWrap, LinesKeepInsideAnOutlinedFrameByItsTopInset)
{
    // An ellipse 200 x 100 centred at (100, 50); inset 6. At the band [44, 56] the tightest rows
    // are y = 38 and y = 62, where the ellipse is 2 * 100 * sqrt(1 - (12 / 50)^2) wide.
    test::ComposeFixture fixture;
    const core::Id story = fixture.addStory();
    model::PageObject object = model::makeEllipseObject(model::ObjectKind::textFrame, QRectF(0, 0, 200, 100));
    model::TextFrameOptions options;
    options.insets = { 6, 6, 6, 6 };
    object.props.textFrame = options;
    fixture.addFrame(story, object);
    text::detail::Composer composer = fixture.composer(story);
    // Fills composer.layout->frames from the document; the frame read below exists only after
    // this.
    composer.prepareFrames(0);
    const FrameArea& frame = composer.layout->frames.at(0);
    // Makes sure the outline is really used: a frame treated as a plain rectangle would not test
    // the ellipse.
    ASSERT_FALSE(frame.plainRectangle);
    ColumnArea column = fullColumn();
    column.rect = QRectF(-10, 0, 220, 100); // wider than the frame, so the outline decides
    // The inset widens the band [44,56] to rows 38 and 62, each 12 from the centre, and 12 / 50 =
    // 0.24. Half the width is about 97.1, so the span runs from about 8.9 to 191.1 once the insets
    // of 6 are taken off.
    const double half = 100 * std::sqrt(1 - 0.24 * 0.24);
    expectSpans(
        text::detail::lineSpans(frame, column, 44, 56, nullptr), { { 100 - half + 6, 100 + half - 6 } }, 0.5);
    // Near the top the ellipse is narrower than the insets leave room for.
    EXPECT_TRUE(text::detail::lineSpans(frame, column, 1, 7, nullptr).isEmpty());
}

// Each case puts one object beside or over a frame and checks whether prepareFrames() makes a wrap
// area of it, and with which bounds.
TEST(TextWrap, ObjectsAboveTheFrameBecomeWrapAreas)
{
    struct Case
    {
        const char* name;
        model::TextWrap wrap;
        QRectF object;
        bool hidden;
        bool below; ///< stacked under the frame
        bool ignoreWrap; ///< the frame ignores text wrap
        bool expectArea;
        QRectF expectedBounds;
        bool expectedInvert;
    };
    // Offsets are in the order top, bottom, left, right: { 5, 6, 7, 8 } turns the square from 100
    // to 150 into 93 to 158 across and 95 to 156 down.
    const auto wrap = [](WrapMode mode, core::Sides offsets = {}, bool invert = false) {
        model::TextWrap w;
        w.mode = mode;
        w.offsets = offsets;
        w.invert = invert;
        return w;
    };
    const QRectF object(100, 100, 50, 50);
    // A contour grows by its first offset on all sides, so { 5, 6, 20, 8 } gives 95 to 155 both
    // ways. The last two cases bracket the frame's right edge at 300: an object at 310 is out of
    // reach, one at 300.5 is not.
    const Case cases[] = {
        { "bounding box grows by its offsets", wrap(WrapMode::boundingBox, { 5, 6, 7, 8 }), object, false,
            false, false, true, QRectF(93, 95, 65, 61), false },
        { "contour uses only the top offset", wrap(WrapMode::contour, { 5, 6, 20, 8 }), object, false, false,
            false, true, QRectF(95, 95, 60, 60), false },
        { "contour offset of 0.01 uses the bare outline", wrap(WrapMode::contour, { 0.01, 9, 9, 9 }), object,
            false, false, false, true, object, false },
        { "invert kept for a bounding box", wrap(WrapMode::boundingBox, {}, true), object, false, false,
            false, true, object, true },
        { "invert dropped for a jump object", wrap(WrapMode::jumpObject, {}, true), object, false, false,
            false, true, object, false },
        { "mode none", wrap(WrapMode::none), object, false, false, false, false, {}, false },
        { "hidden object", wrap(WrapMode::boundingBox), object, true, false, false, false, {}, false },
        { "object below the frame", wrap(WrapMode::boundingBox), object, false, true, false, false, {},
            false },
        { "frame ignores text wrap", wrap(WrapMode::boundingBox), object, false, false, true, false, {},
            false },
        { "object out of the frame's reach", wrap(WrapMode::boundingBox), QRectF(310, 100, 50, 50), false,
            false, false, false, {}, false },
        { "object within one point of the frame", wrap(WrapMode::boundingBox), QRectF(300.5, 100, 50, 50),
            false, false, false, true, QRectF(300.5, 100, 50, 50), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ComposeFixture fixture;
        const core::Id story = fixture.addStory();
        core::Id wrapper = core::kNoId;
        // Stacking follows the order of adding: an object added before the frame lies under it,
        // one added after it lies above.
        if (c.below)
            wrapper = fixture.addWrapObject(c.object, c.wrap);
        model::TextFrameOptions options;
        options.ignoreTextWrap = c.ignoreWrap;
        fixture.addFrame(story, QRectF(0, 0, 300, 400), 0, options);
        if (!c.below)
            wrapper = fixture.addWrapObject(c.object, c.wrap);
        if (c.hidden)
            fixture.editObject(wrapper, [](model::PageObject& o) { o.hidden = true; });
        text::detail::Composer composer = fixture.composer(story);
        composer.prepareFrames(0);
        const FrameArea& frame = composer.layout->frames.at(0);
        // Fatal, since at(0) below needs an area; a failure here ends the whole test and skips the
        // remaining cases.
        ASSERT_EQ(frame.wrapAreas.size(), c.expectArea ? 1 : 0);
        // The frame's part, then one per area and the frame's place when there is one.
        EXPECT_EQ(frame.wrapKey.count(QLatin1Char(';')), c.expectArea ? 3 : 1);
        if (!c.expectArea)
            continue;
        const WrapArea& area = frame.wrapAreas.at(0);
        EXPECT_EQ(area.object, wrapper);
        EXPECT_EQ(area.mode, c.wrap.mode);
        EXPECT_EQ(area.invert, c.expectedInvert);
        EXPECT_NEAR(area.bounds.left(), c.expectedBounds.left(), 0.05);
        EXPECT_NEAR(area.bounds.top(), c.expectedBounds.top(), 0.05);
        EXPECT_NEAR(area.bounds.right(), c.expectedBounds.right(), 0.05);
        EXPECT_NEAR(area.bounds.bottom(), c.expectedBounds.bottom(), 0.05);
        EXPECT_FALSE(area.polygons.isEmpty());
    }
}

// The edits add up, each starting from where the last one left the objects, so the steps can't be
// reordered.
TEST(TextWrap, WrapKeyFollowsTheFrameAndItsWrappingObjects)
{
    test::ComposeFixture fixture;
    const core::Id story = fixture.addStory();
    const core::Id frameId = fixture.addFrame(story, QRectF(0, 0, 300, 400));
    model::TextWrap wrap;
    wrap.mode = model::WrapMode::boundingBox;
    const core::Id wrapper = fixture.addWrapObject(QRectF(100, 100, 50, 50), wrap);

    // A new composer each time, so the key is worked out from the document as it stands after the
    // latest edit.
    const auto keyNow = [&] {
        text::detail::Composer composer = fixture.composer(story);
        composer.prepareFrames(0);
        return composer.layout->frames.at(0).wrapKey;
    };
    const QString first = keyNow();
    const std::shared_ptr<const model::DocumentData> data = fixture.data();
    const text::detail::FramePlacement placement = fixture.placement(frameId);
    // The frame's part with its page, then the wrapping object's id and revision, then the frame's
    // place as nine numbers, here those of a frame that hasn't been moved. Each part ends in a
    // semicolon, which is what the counts below rely on.
    const QString expected = QStringLiteral("0:0:0:0:36:12:%1;%2/%3/0/0;1,0,0,0,1,0,0,0,1;")
                                 .arg(placement.page)
                                 .arg(wrapper)
                                 .arg(data->object(wrapper)->revision);
    EXPECT_EQ(first, expected);

    // Moving the wrapping object stamps it anew; moving it off the frame drops it from the key.
    fixture.editObject(wrapper, [](model::PageObject& o) { o.transform.translate(10, 0); });
    const QString moved = keyNow();
    EXPECT_NE(moved, first);
    // Puts the object's left edge at 100 + 10 + 1000 = 1110, far beyond the frame's right edge at
    // 300.
    fixture.editObject(wrapper, [](model::PageObject& o) { o.transform.translate(1000, 0); });
    const QString gone = keyNow();
    EXPECT_EQ(gone.count(QLatin1Char(';')), 1);
    // The frame's own look is compared apart: renamed, or moved along its baseline grid, it
    // keeps its key...
    fixture.editObject(frameId, [](model::PageObject& o) { o.name = QStringLiteral("renamed"); });
    EXPECT_EQ(keyNow(), gone);
    // With no wrap in reach, a sideways move leaves the lines as they are within the frame, and
    // the key has no part for the place.
    fixture.editObject(frameId, [](model::PageObject& o) { o.transform.translate(20, 0); });
    EXPECT_EQ(keyNow(), gone);
    // ...but moved across the grid, or under a wrap, its lines stand elsewhere.
    fixture.editObject(frameId, [](model::PageObject& o) { o.transform.translate(0, 20); });
    EXPECT_NE(keyNow(), gone);
    // Brings the object back to x 110, over the frame, which by now has moved by (20, 20).
    fixture.editObject(wrapper, [](model::PageObject& o) { o.transform.translate(-1000, 0); });
    const QString wrapped = keyNow();
    EXPECT_NE(wrapped.count(QLatin1Char(';')), 1);
    // The same kind of sideways move as before, but now it shifts the frame against the object, so
    // the lines have to be cut differently and the key must change.
    fixture.editObject(frameId, [](model::PageObject& o) { o.transform.translate(10, 0); });
    EXPECT_NE(keyNow(), wrapped);
}
