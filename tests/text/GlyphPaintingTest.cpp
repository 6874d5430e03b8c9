/*
 * Builds small text frames in memory, paints them through paintFrame into transparent images and
 * checks which pixels took ink. Scenes come from the shared paint fixture, and the local helpers
 * add formats, single-run scenes and ink measurements. Where pixels alone cannot tell what was
 * painted, the tests install callbacks in TextPaintOptions and compare the recorded styles,
 * objects and lines with expected lists. Geometry is mostly checked with a full-block glyph, whose
 * straight edges turn an expected position into an exact row or column. The last two tests paint
 * one snapshot from several threads and in narrow strips, and require the same pixels as a plain
 * whole render.
 */
#include "text/paint/GlyphPainter.h"

#include "PaintFixture.h"
#include "ThreadedRenders.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>
#include <vector>

using namespace qv::text;
using qv::core::CharFormat;
using qv::core::ColorSpace;
using qv::core::ColorValue;
using qv::test::blankImage;
using qv::test::inkBounds;
using qv::test::inked;
using qv::test::kPaintFrame;
using qv::test::PaintScene;
using qv::test::textLine;
using qv::test::textRun;

namespace {

/// U+2588 FULL BLOCK: one rectangle from below the baseline to above the cap height, so
/// its edges show exactly where a transform put it.
const QString kBlock = QString(QChar(0x2588));

ColorValue rgb(double r, double g, double b)
{
    // Setting the space is what makes this a paintable colour: the tests below use a default
    // ColorValue, which has none, to mean "no colour".
    ColorValue v;
    v.space = ColorSpace::rgb;
    v.c = { r, g, b, 0 };
    return v;
}

/// A character format in the fixture face with the given fill and stroke.
CharFormat format(const ColorValue& fill, const ColorValue& stroke = {}, double strokeWeight = 1)
{
    // The default stroke has no colour space, so a format made from a fill alone paints no outline
    // although its stroke weight is 1.
    CharFormat f;
    f.fontFamily = qv::test::paintFace().family;
    f.fillColor = fill;
    f.strokeColor = stroke;
    f.strokeWeight = strokeWeight;
    return f;
}

/// Paints the scene's frame into a transparent image through `options`, the painter
/// scaled by `scale` first.
QImage paint(
    const PaintScene& scene, int width, int height, const TextPaintOptions& options = {}, double scale = 1)
{
    QImage image = blankImage(width, height);
    QPainter painter(&image);
    // The scale applies to the scene and not to the image size: width and height stay in pixels,
    // while baselines and positions are in points. With scale 10, a baseline of 5 falls at pixel
    // row 50.
    painter.scale(scale, scale);
    paintFrame(scene.snapshot(), painter, kPaintFrame, options);
    return image;
}

/// A frame with `run` on `baseline` in `f`.
PaintScene oneRun(const GlyphRun& run, const CharFormat& f, double baseline)
{
    PaintScene scene;
    // The paragraph gets this one format, so the run has to refer to format 0, as textRun does
    // unless told otherwise.
    scene.addParagraph(scene.addBlock(), { textLine(baseline, { run }) }, { f });
    return scene;
}

/// x of the left edge of the ink on row y, to a fraction of a pixel, for an edge inside
/// [from, to) with ink from the edge to beyond `to`.
double leftEdge(const QImage& image, int y, int from, int to)
{
    // Adds up alpha as coverage, so the ink must be opaque and must fill the row from the edge up
    // to `to`. For an edge at 20.25 in [0, 40), pixel 20 gives 0.75 and pixels 21 to 39 give 19,
    // and 40 - 19.75 is 20.25. A row without ink returns `to`.
    double covered = 0;
    for (int x = from; x < to; ++x)
        covered += qAlpha(image.pixel(x, y)) / 255.0;
    return to - covered;
}

/// Longest run of inked pixels on row y.
int longestInkRun(const QImage& image, int y)
{
    // A pixel without ink sets the count back to 0, so gaps between dashes separate the stretches.
    // The result is 0 for a row with no ink.
    int best = 0;
    int current = 0;
    for (int x = 0; x < image.width(); ++x) {
        current = inked(image, x, y) ? current + 1 : 0;
        best = std::max(best, current);
    }
    return best;
}

/// The kind and story of one style the painter asked for.
struct Asked
{
    TextPaintKind kind;
    qv::core::Id story;
};

// Comparing two QList<Asked> needs this operator.
bool operator==(const Asked& a, const Asked& b)
{
    return a.kind == b.kind && a.story == b.story;
}

// GoogleTest finds this function through the namespace of Asked and uses it to print the lists
// readably when a comparison fails.
void PrintTo(const Asked& a, std::ostream* os)
{
    *os << "{kind " << int(a.kind) << ", story " << a.story << "}";
}

/// Ids in the scene with every element.
constexpr qv::core::Id kPathStory = 31;
constexpr qv::core::Id kObject = 41;

/// One of every element a frame paints: a table slice (a fill, a border and a border of
/// weight 0), a paragraph rule fill, a line with a filled and stroked run, an underline in
/// its own colour and a strike-through in the text's, text on a path, a footnote rule and
/// an inline object.
PaintScene everyElement()
{
    PaintScene scene;
    // A frame placement other than the identity makes the inline object's page transform differ
    // from its own: (20, 3) in the frame becomes (25, 10) on the page.
    scene.frame.toPage = QTransform::fromTranslate(5, 7);
    TableSlice slice;
    slice.fills.append({ QRectF(0, 0, 40, 12), rgb(0, 1, 0), 0, 100 });
    slice.rules.append({ QLineF(0, 0, 40, 0), 1, rgb(0, 0, 1), 0, 100, qv::model::StrokeType::solid });
    // This border has weight 0 and must not be painted: the tests that list the styles asked for
    // expect a single CellBorder, the one of weight 1 above.
    slice.rules.append({ QLineF(0, 12, 40, 12), 0, rgb(0, 0, 1), 0, 100, qv::model::StrokeType::solid });
    scene.frame.tables.append(slice);
    scene.frame.fills.append({ QRectF(0, 14, 40, 3), rgb(1, 1, 0), 0, 100 });

    CharFormat stroked = format(rgb(1, 0, 0), rgb(0, 0, 1), 0.5);
    // Only the stroke overprints, so a painter that passed one flag for both fill and stroke would
    // be noticed.
    stroked.overprintStroke = true;
    ComposedLine line = textLine(30, { textRun(QStringLiteral("Hi"), 0, 12) }, 3, 6);
    line.decorations.append({ false, 0, 0, 10, 2, 1, rgb(0, 1, 1) });
    // The empty colour makes the strike-through take the run's red fill, whereas the underline
    // above brings its own colour.
    line.decorations.append({ true, 0, 0, 10, -4, 1, {} });
    // The paragraph starts at story position 100 and its line covers 3 to 6 within it, so a line
    // filter is given 103 and 106.
    scene.addParagraph(scene.addBlock(), { line }, { stroked }, 100);

    // The path text belongs to a story of its own, which lets the tests see that a style carries
    // the story of its block and not one story for the whole frame.
    const int path = scene.addBlock(TextBlockKind::pathText, kPathStory);
    PathGlyph glyph;
    glyph.family = qv::test::paintFace().family;
    glyph.style = qv::test::paintFace().style;
    glyph.glyph = textRun(QStringLiteral("A"), 0, 10).glyphs.value(0);
    glyph.size = 10;
    glyph.transform = QTransform::fromTranslate(0, 50);
    scene.frame.blocks[path].pathGlyphs.append(glyph);
    scene.frame.blocks[path].pathFormats.append(format(rgb(0, 0, 0)));

    FootnoteArea area;
    area.rule = QLineF(0, 60, 30, 60);
    area.ruleWeight = 0.5;
    area.ruleColor = rgb(1, 0, 1);
    scene.frame.footnoteAreas.append(area);

    AnchoredPlacement placement;
    placement.object = kObject;
    placement.transform = QTransform::fromTranslate(20, 3);
    scene.frame.anchored.append(placement);
    return scene;
}

} // namespace

// Without a style callback a colour only decides whether something is painted: a fill or stroke
// needs a colour space, a stroke also a weight above 0, and what is painted comes out black. The
// red strokes among the cases show that the colour itself is not used.
TEST(GlyphPainting, WithoutStyleGlyphsPaintBlackAndColourlessOnesNot)
{
    const struct
    {
        const char* name;
        ColorValue fill;
        ColorValue stroke;
        double strokeWeight;
        bool ink;
    } cases[] = {
        { "filled", qv::core::processBlack(), {}, 1, true },
        { "fill without colour space", {}, {}, 1, false },
        { "stroked only", {}, rgb(1, 0, 0), 2, true },
        { "stroke of weight 0", {}, rgb(1, 0, 0), 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = paint(
            oneRun(textRun(QStringLiteral("HH"), 10, 40), format(c.fill, c.stroke, c.strokeWeight), 50), 100,
            60);
        const QRect ink = inkBounds(image);
        EXPECT_EQ(!ink.isNull(), c.ink);
        // A null rectangle has its bottom one above its top, so the cases that expect no ink skip
        // this loop.
        for (int y = ink.top(); y <= ink.bottom(); ++y) {
            for (int x = ink.left(); x <= ink.right(); ++x) {
                if (inked(image, x, y)) {
                    // The mask drops alpha, because antialiased edge pixels are partly transparent
                    // but still have to be black.
                    ASSERT_EQ(image.pixel(x, y) & 0xffffff, 0u) << x << "," << y;
                }
            }
        }
    }
}

// Paints each kind of rule, fill and decoration twice without a style callback, once with a
// default colour and once with a real one, and expects ink only for the second.
TEST(GlyphPainting, WithoutStyleRulesFillsAndDecorationsNeedAColour)
{
    const struct
    {
        const char* name;
        ColorValue color;
        bool ink;
    } cases[] = {
        { "no colour space", {}, false },
        { "a colour", rgb(0, 0.5, 1), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each element alone, so one that ignored its colour would show.
        const auto fill = [&](PaintScene& s) {
            s.frame.fills.append({ QRectF(10, 10, 20, 5), c.color, 0, 100 });
        };
        const auto cell = [&](PaintScene& s) {
            TableSlice slice;
            slice.fills.append({ QRectF(10, 10, 20, 5), c.color, 0, 100 });
            s.frame.tables.append(slice);
        };
        const auto border = [&](PaintScene& s) {
            TableSlice slice;
            slice.rules.append({ QLineF(10, 10, 30, 10), 2, c.color, 0, 100, qv::model::StrokeType::solid });
            s.frame.tables.append(slice);
        };
        const auto footnote = [&](PaintScene& s) {
            FootnoteArea area;
            area.rule = QLineF(10, 10, 30, 10);
            area.ruleWeight = 2;
            area.ruleColor = c.color;
            s.frame.footnoteAreas.append(area);
        };
        // An underline without a colour of its own takes the text's fill.
        const auto underline = [&](PaintScene& s) {
            // The line has no runs, so any ink must come from the underline. The format given
            // below still matters, as the decoration takes its colour from it.
            ComposedLine line = textLine(10, {});
            line.decorations.append({ false, 0, 10, 30, 1, 2, {} });
            s.addParagraph(s.addBlock(), { line }, { format(c.color) });
        };
        const struct
        {
            const char* name;
            std::function<void(PaintScene&)> add;
        } elements[] = {
            { "paragraph rule", fill },
            { "cell fill", cell },
            { "border", border },
            { "footnote rule", footnote },
            { "underline", underline },
        };
        for (const auto& element : elements) {
            SCOPED_TRACE(element.name);
            // A new scene for every element keeps the ink of one from hiding that another is
            // absent.
            PaintScene scene;
            element.add(scene);
            EXPECT_EQ(!inkBounds(paint(scene, 40, 40)).isNull(), c.ink);
        }
    }
}

// Puts records that point at nothing beside one good glyph and expects the picture of that glyph
// alone. Painting must neither fail on such a record nor give up on the rest of the frame.
TEST(GlyphPainting, DamagedRecordsAreSkippedAndTheRestPainted)
{
    PaintScene scene;
    const int block = scene.addBlock();
    // The run refers to format 7, but its paragraph is given one format only, so there is nothing
    // to paint it with.
    GlyphRun noFormat = textRun(kBlock, 0, 20, 7);
    GlyphRun fewerPositions = textRun(kBlock + kBlock + kBlock, 0, 20);
    // Three glyphs are left with one position. The first glyph is still drawn, and the two without
    // a position are dropped.
    fewerPositions.positions.resize(1);
    CharFormat stroked = format(qv::core::processBlack(), rgb(1, 0, 0), 1);
    scene.addParagraph(block, { textLine(30, { noFormat, fewerPositions }) }, { stroked });
    scene.frame.blocks[block].lines.append(BlockLine { nullptr, 0, 0, 0 });
    scene.frame.blocks[block].lines.append(
        BlockLine { scene.frame.blocks[block].lines[0].paragraph, 5, 0, 0 });
    const int path = scene.addBlock(TextBlockKind::pathText);
    PathGlyph glyph;
    glyph.family = qv::test::paintFace().family;
    // The block's pathFormats list stays empty, so format 3 is out of range for this path glyph.
    glyph.format = 3;
    glyph.size = 20;
    scene.frame.blocks[path].pathGlyphs.append(glyph);
    const QRect ink = inkBounds(paint(scene, 100, 50));

    // Only the one glyph that has a position is drawn.
    const QRect one = inkBounds(paint(oneRun(textRun(kBlock, 0, 20), stroked, 30), 100, 50));
    // Two empty pictures would also compare equal, so the reference must be shown to have ink
    // first.
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(ink, one);
}

// Records each style the painter asks for and compares the sequence with the full expected list.
// The order matters for what covers what: cell fills and paragraph rules come before the text,
// while footnote rules and cell borders come after it, although the fills and borders belong to
// the same table slice.
TEST(GlyphPainting, StylesAreAskedForEveryElementInPaintOrder)
{
    const PaintScene scene = everyElement();
    const LayoutSnapshot snapshot = scene.snapshot();
    const CharFormat& runFormat = scene.frame.blocks[0].lines[0].paragraph->formats[0];
    constexpr qv::core::Id story = PaintScene::kStory;

    QList<TextPaintStyle> asked;
    QList<std::pair<quint64, QTransform>> objects;
    TextPaintOptions options;
    options.style = [&](QPainter&, const TextPaintStyle& style) {
        asked.append(style);
        return true;
    };
    QImage image = blankImage(100, 100);
    QPainter painter(&image);
    painter.translate(2, 3);
    // Taken after the translation, so the checks below also show that paintFrame builds on the
    // caller's transform instead of replacing it.
    const QTransform entry = painter.worldTransform();
    options.paintObject = [&](QPainter& p, quint64 object, const QTransform& toPage) {
        objects.append({ object, toPage });
        // Qt applies the left factor first: the object's origin goes to (25, 10) on the page and
        // then, by the painter's (2, 3), to (27, 13) in the image.
        EXPECT_EQ(p.worldTransform(), toPage * entry);
    };
    paintFrame(snapshot, painter, kPaintFrame, options);
    EXPECT_EQ(painter.worldTransform(), entry);

    // Stops the test on any other count, since the loop below indexes the nine expected entries by
    // the position in this list.
    ASSERT_EQ(asked.size(), 9);
    // The width of a fill or paragraph rule is the height of its rectangle, here 12 and 3. For
    // strokes, decorations and borders it is the line's thickness, and for a glyph fill it is 0.
    // Footnote rules and cell borders carry neither a format nor a story.
    const struct
    {
        TextPaintKind kind;
        ColorValue color;
        bool overprint;
        double width;
        const CharFormat* format;
        qv::core::Id story;
    } expected[] = {
        { TextPaintKind::CellFill, rgb(0, 1, 0), false, 12, nullptr, story },
        { TextPaintKind::ParagraphRule, rgb(1, 1, 0), false, 3, nullptr, story },
        { TextPaintKind::GlyphFill, rgb(1, 0, 0), false, 0, &runFormat, story },
        { TextPaintKind::GlyphStroke, rgb(0, 0, 1), true, 0.5, &runFormat, story },
        { TextPaintKind::Underline, rgb(0, 1, 1), false, 1, &runFormat, story },
        { TextPaintKind::Strikethrough, rgb(1, 0, 0), false, 1, &runFormat, story },
        { TextPaintKind::GlyphFill, rgb(0, 0, 0), false, 0, &scene.frame.blocks[1].pathFormats[0],
            kPathStory },
        { TextPaintKind::FootnoteRule, rgb(1, 0, 1), false, 0.5, nullptr, 0 },
        { TextPaintKind::CellBorder, rgb(0, 0, 1), false, 1, nullptr, 0 },
    };
    for (int i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(i);
        const TextPaintStyle& got = asked[i];
        EXPECT_EQ(got.kind, expected[i].kind);
        EXPECT_EQ(got.color, expected[i].color);
        EXPECT_EQ(got.overprint, expected[i].overprint);
        EXPECT_DOUBLE_EQ(got.width, expected[i].width);
        EXPECT_EQ(got.story, expected[i].story);
        // Has to be an ASSERT: the comparison that follows dereferences the expected pointer as
        // soon as the recorded one is set.
        ASSERT_EQ(got.format == nullptr, expected[i].format == nullptr);
        if (got.format) {
            EXPECT_EQ(*got.format, *expected[i].format);
        }
    }
    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(objects[0].first, kObject);
    EXPECT_EQ(objects[0].second, QTransform::fromTranslate(25, 10));
}

// Turns off one option at a time and expects exactly the styles of that option to disappear, with
// the others still asked for in the same order.
TEST(GlyphPainting, OptionsLeaveOutWhatTheyTurnOff)
{
    using K = TextPaintKind;
    constexpr qv::core::Id story = PaintScene::kStory;
    // The cases name entries of this list by index, so a change to its order or length has to be
    // carried over to each without() call.
    const QList<Asked> everything { { K::CellFill, story }, { K::ParagraphRule, story },
        { K::GlyphFill, story }, { K::GlyphStroke, story }, { K::Underline, story },
        { K::Strikethrough, story }, { K::GlyphFill, kPathStory }, { K::FootnoteRule, 0 },
        { K::CellBorder, 0 } };
    // Copies the full list except for the given indices: without({ 4, 5 }) leaves out the
    // underline and the strike-through and keeps the other seven.
    const auto without = [&](std::initializer_list<int> dropped) {
        QList<Asked> out;
        for (int i = 0; i < everything.size(); ++i) {
            if (std::find(dropped.begin(), dropped.end(), i) == dropped.end())
                out.append(everything[i]);
        }
        return out;
    };
    // Lives outside the cases because the first case's filter captures it by reference and the
    // check after the loop reads it. Its single entry also shows that path text is not put to the
    // filter.
    QList<std::tuple<quint64, int, int>> filtered;
    const struct
    {
        const char* name;
        std::function<void(TextPaintOptions&)> set;
        QList<Asked> asked;
        bool object;
    } cases[] = {
        { "a filter refusing every line",
            [&](TextPaintOptions& o) {
                o.lineFilter = [&](quint64 s, int start, int end) {
                    filtered.append({ s, start, end });
                    return false;
                };
            },
            without({ 2, 3, 4, 5 }), true },
        { "no decorations", [](TextPaintOptions& o) { o.paintDecorations = false; }, without({ 4, 5 }),
            true },
        { "no tables", [](TextPaintOptions& o) { o.paintTables = false; }, without({ 0, 8 }), true },
        { "no paragraph rules", [](TextPaintOptions& o) { o.paintParagraphRules = false; }, without({ 1 }),
            true },
        { "no footnote rules", [](TextPaintOptions& o) { o.paintFootnoteRules = false; }, without({ 7 }),
            true },
        { "no object painter", [](TextPaintOptions& o) { o.paintObject = nullptr; }, everything, false },
    };
    const LayoutSnapshot snapshot = everyElement().snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Asked> asked;
        int objects = 0;
        TextPaintOptions options;
        options.style = [&](QPainter&, const TextPaintStyle& style) {
            asked.append({ style.kind, style.story });
            return true;
        };
        options.paintObject = [&](QPainter&, quint64, const QTransform&) { ++objects; };
        // Runs after the callbacks are installed so that a case can clear one, as "no object
        // painter" does with paintObject.
        c.set(options);
        QImage image = blankImage(100, 100);
        QPainter painter(&image);
        paintFrame(snapshot, painter, kPaintFrame, options);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(objects, c.object ? 1 : 0);
    }
    // The filter sees story positions: the paragraph starts at 100, the line covers 3 to 6.
    ASSERT_EQ(filtered.size(), 1);
    EXPECT_EQ(filtered[0], std::make_tuple(quint64(PaintScene::kStory), 103, 106));
}

// A decoration's offset is measured down from the baseline to the middle of its stroke. For the
// underline the middle is 5 + 2 = 7 and half the thickness 0.5, which gives 6.5 to 7.5 points, or
// rows 65 to 74 at 10 pixels a point.
TEST(GlyphPainting, DecorationsAreCentredOnBaselinePlusOffset)
{
    const struct
    {
        const char* name;
        bool strikethrough;
        double offset;
        double thickness;
        int firstRow; // at 10 pixels a point, baseline 5
        int lastRow;
    } cases[] = {
        { "underline 1 at offset 2 covers baseline + 1.5 to + 2.5", false, 2, 1, 65, 74 },
        { "strike-through 2 at offset -3", true, -3, 2, 10, 29 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaintScene scene;
        ComposedLine line = textLine(5, {});
        line.decorations.append({ c.strikethrough, 0, 1, 9, c.offset, c.thickness, {} });
        scene.addParagraph(scene.addBlock(), { line }, { format(qv::core::processBlack()) });
        const QImage image = paint(scene, 100, 100, {}, 10);
        // Both cases run from x 1 to 9, which is columns 10 to 89. QRect's corner points are
        // inclusive, hence 89 and not 90.
        EXPECT_EQ(inkBounds(image), QRect(QPoint(10, c.firstRow), QPoint(89, c.lastRow)));
    }
}

TEST(GlyphPainting, SkewSlantsByHeightAboveBaselineAndBaselineOffsetRaises)
{
    // A 100-point block on baseline 150: its left edge sits at x 20 on every row unslanted,
    // and tan(12 degrees) x height further right slanted.
    const CharFormat black = format(qv::core::processBlack());
    GlyphRun upright = textRun(kBlock, 20, 100);
    GlyphRun slanted = upright;
    // The skew is set on the copy only. The upright run is painted after this and must still be
    // unslanted.
    slanted.editFace().skew = 12;
    const QImage plain = paint(oneRun(upright, black, 150), 200, 200);
    const QImage skewed = paint(oneRun(slanted, black, 150), 200, 200);
    const double plainEdge = leftEdge(plain, 149, 0, 40);
    // The heights stay inside the block and inside leftEdge's window: at 60 the edge moves by
    // about 12.6 pixels, from 20 to 32.6, which is still below 40. At height 30 the row's centre
    // is 29.5 above the baseline and the shift about 6.3.
    for (const int height : { 5, 30, 60 }) {
        SCOPED_TRACE(height);
        const int row = 150 - height;
        // The row's centre is half a pixel lower than its top.
        const double shift = std::tan(12 * std::numbers::pi / 180) * (height - 0.5);
        EXPECT_NEAR(leftEdge(plain, row, 0, 40), plainEdge, 0.05);
        EXPECT_NEAR(leftEdge(skewed, row, 0, 40) - plainEdge, shift, 0.1);
    }

    // A baseline offset of 3 points, seen at 4 pixels a point, lifts the glyph by 12 pixels.
    GlyphRun raised = textRun(kBlock, 5, 20);
    raised.editFace().baselineOffset = 3;
    const QRect low = inkBounds(paint(oneRun(textRun(kBlock, 5, 20), black, 30), 160, 160, {}, 4));
    const QRect high = inkBounds(paint(oneRun(raised, black, 30), 160, 160, {}, 4));
    ASSERT_FALSE(low.isNull());
    EXPECT_EQ(high, low.translated(0, -12));
}

// runGlyphPositions gives positions in the run's own glyph space, with the first glyph at the
// origin, and runTransform carries that space into the block. The two have to undo each other's
// scaling, so the test maps the positions through both and expects the placed ones again.
TEST(GlyphPainting, RunGlyphSpaceMapsBackToThePlacedPositions)
{
    GlyphRun run;
    run.editFace().size = 18;
    run.horizontalScale = 0.5;
    run.editFace().verticalScale = 2;
    run.editFace().baselineOffset = 3;
    run.glyphs = { 1, 2, 3 };
    run.positions = { QPointF(12, 0), QPointF(20.5, -1), QPointF(31, 2) };
    ComposedLine line;
    line.baseline = 40;
    const QPointF offset(4, -6);
    const QList<QPointF> glyphSpace = runGlyphPositions(line, run);
    ASSERT_EQ(glyphSpace.size(), 3);
    EXPECT_EQ(glyphSpace[0], QPointF(0, 0));
    const QTransform toBlock = runTransform(line, run, offset);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QPointF placed = toBlock.map(glyphSpace[i]);
        EXPECT_NEAR(placed.x(), run.positions[i].x() + offset.x(), 1e-9);
        // For the second glyph x is 20.5 + 4 = 24.5 and y is 40 - 1 - 6 - 3 = 30. The baseline
        // offset is subtracted because raising text means a smaller y.
        EXPECT_NEAR(placed.y(), line.baseline + run.positions[i].y() + offset.y() - run.face->baselineOffset, 1e-9);
    }

    // A scale that is not positive leaves the coordinate at 0 instead of dividing by it.
    run.editFace().verticalScale = 0;
    // Only the vertical coordinate drops to 0; the horizontal one has its own scale and keeps its
    // value.
    EXPECT_EQ(runGlyphPositions(line, run)[2], QPointF(glyphSpace[2].x(), 0));
}

// Checks that a block's clip is taken in block coordinates and moves with the block and the frame,
// that the caller's painter state is restored, and that an unknown frame key or an empty snapshot
// paints nothing.
TEST(GlyphPainting, BlocksAreClippedAndTheFrameIsPlacedOnThePage)
{
    const CharFormat black = format(qv::core::processBlack());
    const GlyphRun wide = textRun(kBlock + kBlock + kBlock + kBlock, 0, 40);
    const auto scene = [&](const QRectF& clip) {
        PaintScene s;
        s.frame.toPage = QTransform::fromTranslate(10, 0);
        s.addParagraph(
            s.addBlock(TextBlockKind::frameText, PaintScene::kStory, QTransform::fromTranslate(20, 0), clip),
            { textLine(50, { wide }) }, { black });
        return s;
    };
    // Frame at x 10, block at 20 within it: a clip 30 wide in block coordinates keeps x 30 to 60.
    const QRect clipped = inkBounds(paint(scene(QRectF(0, 0, 30, 100)), 200, 100));
    // The left side is only bounded, since the glyph's ink may begin a little after its origin. On
    // the right the clip decides: it ends at 60, so 59 is the last inked column.
    EXPECT_GE(clipped.left(), 30);
    EXPECT_EQ(clipped.right(), 59);
    // A null rectangle means no clip. The ink then starts in the same column but runs past 120,
    // which shows that the clip cut the first picture on the right.
    const QRect free = inkBounds(paint(scene(QRectF()), 200, 100));
    EXPECT_EQ(free.left(), clipped.left());
    EXPECT_GT(free.right(), 120);

    // The painter comes back as it went in; a frame the snapshot lacks paints nothing.
    QImage image = blankImage(200, 100);
    QPainter painter(&image);
    // Transform and pen are given unusual values so that a painter merely reset to its defaults
    // would not pass the checks below.
    painter.translate(3, 4);
    painter.setPen(QColor(10, 20, 30));
    const LayoutSnapshot snapshot = scene(QRectF(0, 0, 30, 100)).snapshot();
    paintFrame(snapshot, painter, kPaintFrame, {});
    EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(3, 4));
    EXPECT_FALSE(painter.hasClipping());
    EXPECT_EQ(painter.pen().color(), QColor(10, 20, 30));
    QImage untouched = blankImage(200, 100);
    QPainter other(&untouched);
    paintFrame(snapshot, other, FrameKey { kPaintFrame.frame, kPaintFrame.page + 1 }, {});
    paintFrame(LayoutSnapshot(), other, kPaintFrame, {});
    other.end();
    EXPECT_TRUE(inkBounds(untouched).isNull());
}

// A path glyph brings its own transform, which places its origin on the baseline, so a plain
// translation must give the same picture as an ordinary run set at that point.
TEST(GlyphPainting, PathGlyphsDrawAtTheirOwnTransform)
{
    PaintScene scene;
    const int block = scene.addBlock(TextBlockKind::pathText);
    PathGlyph glyph;
    glyph.family = qv::test::paintFace().family;
    glyph.style = qv::test::paintFace().style;
    glyph.glyph = textRun(kBlock, 0, 40).glyphs.value(0);
    glyph.size = 40;
    glyph.transform = QTransform::fromTranslate(30, 60);
    scene.frame.blocks[block].pathGlyphs.append(glyph);
    scene.frame.blocks[block].pathFormats.append(format(qv::core::processBlack()));
    const QRect at = inkBounds(paint(scene, 120, 100));

    // The same glyph set as a run on baseline 60 from x 30 covers the same pixels.
    const QRect asRun
        = inkBounds(paint(oneRun(textRun(kBlock, 30, 40), format(qv::core::processBlack()), 60), 120, 100));
    ASSERT_FALSE(asRun.isNull());
    EXPECT_EQ(at, asRun);
}

TEST(GlyphPainting, BordersAreDashedOrDottedByTypeAndFootnoteRulesSolidWithFlatEnds)
{
    using qv::model::StrokeType;
    const struct
    {
        const char* name;
        bool footnote;
        StrokeType type;
        int minRun; // longest inked stretch of the 100-point line, 4 points thick
        int maxRun;
        int left; // first inked column of a line from x 20
    } cases[] = {
        { "solid border, square ends", false, StrokeType::solid, 104, 104, 18 },
        { "dashed border", false, StrokeType::dashed, 18, 22, 18 },
        { "dotted border", false, StrokeType::dotted, 6, 10, 18 },
        { "double border is drawn solid", false, StrokeType::doubleLine, 104, 104, 18 },
        { "footnote rule, flat ends", true, StrokeType::dashed, 100, 100, 20 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaintScene scene;
        const QLineF line(20, 20, 120, 20);
        // A footnote area is given no stroke type here, so the type in that case's row has no
        // effect.
        if (c.footnote) {
            FootnoteArea area;
            area.rule = line;
            area.ruleWeight = 4;
            area.ruleColor = rgb(0, 0, 0);
            scene.frame.footnoteAreas.append(area);
        } else {
            TableSlice slice;
            slice.rules.append({ line, 4, rgb(0, 0, 0), 0, 100, c.type });
            scene.frame.tables.append(slice);
        }
        const QImage image = paint(scene, 160, 40);
        // The line lies on y 20 and covers rows 18 to 21, so row 20 passes through its ink.
        const int run = longestInkRun(image, 20);
        EXPECT_GE(run, c.minRun);
        EXPECT_LE(run, c.maxRun);
        EXPECT_EQ(inkBounds(image).left(), c.left);
    }
}

// One snapshot is read by all threads, while each call of render has an image and painter of its
// own. The pictures must match exactly, with no tolerance.
TEST(GlyphPainting, ThreadsPaintOneSnapshotAlike)
{
    const LayoutSnapshot snapshot = qv::test::fullTextFrame(20, 400).snapshot();
    const auto render = [&] {
        QImage image = blankImage(420, 340);
        QPainter painter(&image);
        paintFrame(snapshot, painter, kPaintFrame, {});
        return image;
    };
    const QImage reference = render();
    ASSERT_FALSE(inkBounds(reference).isNull());
    const std::vector<QImage> images = qv::test::renderOnThreads(4, render);
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(images[i], reference);
    }
}

// Paints the scene in narrow strips with shownArea set and compares each strip with the same part
// of a full render. Ink that reaches far from its baseline must not be lost, yet lines away from
// the strip have to be skipped.
TEST(GlyphPainting, LinesOutsideTheShownAreaAreLeftOutAndWhatShowsPaintsAsWhole)
{
    // Ink reaching well past each line's box (the fixture's lines have neither ascent nor
    // descent): a 40-point line with accented capitals, a raised run, an underline set low and a
    // heavy stroke, and a line whose second glyph sits 30 points above its baseline, as marks
    // stacked on marks do.
    const CharFormat black = format(qv::core::processBlack());
    const CharFormat stroked = format(qv::core::processBlack(), qv::core::processBlack(), 3);
    GlyphRun raised = textRun(QStringLiteral("xy"), 5, 12);
    raised.editFace().baselineOffset = 14;
    ComposedLine underlined = textLine(120, { textRun(QStringLiteral("ab"), 5, 12) }, 3, 4);
    underlined.decorations.append({ false, 0, 0, 30, 10, 2, {} });
    GlyphRun stacked = textRun(QStringLiteral("ab"), 5, 12);
    GlyphPoints highMark;
    highMark.append(stacked.positions.at(0));
    highMark.append(stacked.positions.at(1) + QPointF(0, -30));
    stacked.positions = highMark;
    PaintScene scene;
    scene.addParagraph(scene.addBlock(),
        { textLine(30, { textRun(QStringLiteral("Hg"), 5, 12) }, 0, 1),
            textLine(80, { textRun(QString::fromUtf16(u"\u00C5\u00C9g"), 5, 40) }, 1, 2),
            textLine(100, { raised }, 2, 3), underlined,
            textLine(150, { textRun(QStringLiteral("St"), 5, 12, 1) }, 4, 5), textLine(190, { stacked }, 5, 6) },
        { black, stroked });
    const LayoutSnapshot snapshot = scene.snapshot();
    // Must equal the number of lines given to the paragraph above, because the limit at the end of
    // the test is worked out from it.
    constexpr int kLines = 6;

    // Qt applies these calls last to first, so a point (x, y) lands at (330 - 1.8y, 5 + 1.8x). The
    // baseline at 30 becomes column 276, and lines are therefore told apart by columns instead of
    // rows.
    QTransform turned;
    turned.translate(330, 5);
    turned.rotate(90);
    turned.scale(1.8, 1.8);
    const struct
    {
        const char* label;
        QTransform transform;
        QSize size;
        bool rows; ///< strips of rows, else of columns
    } cases[] = {
        { "upright at 2x", QTransform::fromScale(2, 2), QSize(240, 360), true },
        { "turned a quarter", turned, QSize(360, 200), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto render = [&](const TextPaintOptions& options) {
            QImage image = blankImage(c.size.width(), c.size.height());
            QPainter painter(&image);
            painter.setTransform(c.transform);
            paintFrame(snapshot, painter, kPaintFrame, options);
            return image;
        };
        const QImage whole = render({});
        ASSERT_FALSE(inkBounds(whole).isNull());
        const int extent = c.rows ? c.size.height() : c.size.width();
        int painted = 0;
        int strips = 0;
        // Strips are 7 pixels wide but start 5 apart, so neighbours overlap by 2 and every edge
        // position is also seen inside another strip.
        for (int from = 0; from < extent; from += 5, ++strips) {
            const QRect strip = c.rows ? QRect(0, from, c.size.width(), 7) : QRect(from, 0, 7, c.size.height());
            TextPaintOptions options;
            // The area is given in image pixels, not in page points: the strip is cut from the
            // image's size while the painter carries the case's transform.
            options.shownArea = strip;
            // The filter accepts every line and serves as a counter, so lines outside the shown
            // area have to be dropped before it is asked.
            options.lineFilter = [&painted](quint64, int, int) { return ++painted > 0; };
            const QImage part = render(options);
            // The last strip starts at 355 and reaches past the 360-pixel extent, so it is cut to
            // the image before pixels are read. Pixels outside the strip are not compared.
            const QRect inside = strip.intersected(whole.rect());
            bool same = true;
            for (int y = inside.top(); y <= inside.bottom() && same; ++y)
                for (int x = inside.left(); x <= inside.right() && same; ++x)
                    same = part.pixel(x, y) == whole.pixel(x, y);
            EXPECT_TRUE(same) << "strip from " << from;
        }
        // Each case has 72 strips, so painting every line each time would count 432. Staying under
        // 216 shows that lines are really left out, which equal pixels alone would not.
        EXPECT_LT(painted, strips * kLines / 2) << "most strips show few of the lines";
    }
}
