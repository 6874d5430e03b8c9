/*
 * Renders shapes and gradients and checks the pixels, path ends, outsets and brushes that come
 * back. The stroke tests mostly go through ShapeDocument: paintStroked renders one object on a
 * copy of the fixture document, and sameDrawing compares the image with a second rendering or with
 * a drawing made by paintByHand, or the test probes it at chosen points. Most gradient tests skip
 * the page: they add a swatch to the fixture's document and ask makeBrush for a QBrush through a
 * resolver that decides the stop colours. Fixtures are local to a test, so swatches added in one
 * don't reach another.
 */
#include "RenderTestSupport.h"

#include "model/geometry/ObjectGeometry.h"
#include "render/paint/PaintContext.h"
#include "render/shapes/ShapePainter.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace qv;
using model::ArrowHead;
using model::ObjectProps;
using model::PageObject;
using model::StrokeAlign;
using model::StrokeType;
using test::cmykValue;
using test::rgbValue;

/// Pixels per point of the stroke comparisons: fine enough that a stroke off by half a point shows.
constexpr double kScale = 4;
/// Largest channel difference two drawings of the same geometry may show (antialiased clip edges).
constexpr int kEdgeTolerance = 24;

/// A one-page document of 200 × 120 points with a red swatch; the fixture of the stroke tests.
struct ShapeDocument
{
    ShapeDocument()
    {
        // The page size is repeated as plain numbers in paintByHand and in the geometry of the
        // tests (the circles are centred on 100, 60), so a change here has to be made there too.
        doc = test::makeDocument(QSizeF(200, 120));
        // The swatch is in the document before any copy is taken, so this id also resolves in the
        // copies that paintStroked and the tests make.
        red = test::addColorSwatch(*doc, QStringLiteral("Red"), rgbValue(1, 0, 0));
    }

    /// The page with only `object` on it, stroked in red with `props` laid over the stroke.
    QImage paintStroked(const PageObject& object, ObjectProps props) const
    {
        // Painting on a copy keeps the fixture's page empty: two calls in one comparison each show
        // their own object and not the one before it.
        model::Document copy(model::NewDocumentOptions {});
        copy.reset(*doc->data());
        // Fill and stroke are set last, so whatever swatches the caller put in `props` are
        // replaced. With no fill, the inside of a shape stays page white and an inside stroke can
        // be told from the area it leaves free.
        props.fill = test::paintOf(model::kNoneSwatch);
        props.stroke = test::paintOf(red);
        test::addStyled(copy, object, props);
        return test::pageImage(copy, 0, kScale);
    }

    /// The page drawn by hand: white, with `draw` called on a painter in page points.
    QImage paintByHand(const std::function<void(QPainter&)>& draw) const
    {
        // 800 × 480 pixels, the size sameDrawing expects of the rendered page; with any other size
        // the comparison fails before a pixel is read.
        QImage image(QSize(200 * kScale, 120 * kScale), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Edges are antialiased here too; hard edges would differ from a smooth rendering by far
        // more than kEdgeTolerance along slanted and curved outlines.
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // With the scale set before `draw` runs, callers give coordinates and pen widths in
        // points: a pen of 8 becomes 32 pixels wide.
        painter.scale(kScale, kScale);
        draw(painter);
        return image;
    }

    // A const fixture makes the pointer const but not the document behind it, which is why tests
    // holding a `const ShapeDocument` can still add swatches through `*fixture.doc`.
    std::unique_ptr<model::Document> doc;
    core::Id red = core::kNoId;
};

/// Whether two images agree within kEdgeTolerance everywhere; reports the first difference.
::testing::AssertionResult sameDrawing(const QImage& a, const QImage& b)
{
    // Equal sizes are a precondition of the loop below, which walks the size of the first image
    // and reads the same positions from the second.
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ";
    // Both images are brought to one format without premultiplied alpha, so the channels compared,
    // and the hex values in the message, mean the same on both sides.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (!test::near(x.pixel(col, row), y.pixel(col, row), kEdgeTolerance))
                return ::testing::AssertionFailure() << "pixel " << col << "," << row << " is " << std::hex
                                                     << x.pixel(col, row) << " against " << y.pixel(col, row);
    return ::testing::AssertionSuccess();
}

// The defaults describe a plain stroke: centred, mitred, solid. Colour is left out because
// paintStroked, or the test itself, sets the swatches afterwards.
ObjectProps strokeProps(double weight, StrokeAlign align = StrokeAlign::center,
    model::JoinStyle join = model::JoinStyle::miter, StrokeType type = StrokeType::solid)
{
    ObjectProps props;
    props.strokeWeight = weight;
    props.strokeAlign = align;
    props.join = join;
    props.strokeType = type;
    return props;
}

// The reference pen for the hand-drawn side. Join and cap are given explicitly because QPen's own
// defaults are a bevel join and a square cap, and a square cap would lengthen an open line by half
// the width at both ends.
QPen redPen(double width, Qt::PenJoinStyle join = Qt::SvgMiterJoin, Qt::PenCapStyle cap = Qt::FlatCap)
{
    QPen pen(QBrush(QColor(255, 0, 0)), width, Qt::SolidLine, cap, join);
    // Qt's own default limit is 2. At 4, a corner keeps its point until the miter grows past the
    // limit, after which the SVG join falls back to a bevel.
    pen.setMiterLimit(4);
    return pen;
}

// Compares aligned strokes with equivalent geometry instead of stored images. A weight of 4 inside
// the rectangle covers the band from 0 to 4 points within its edge, which is what a centred stroke
// of 4 covers on a rectangle inset by 2; outside works the same way with a rectangle grown by 2.
TEST(ShapePaintingTest, AlignedStrokesLieWhereACentredStrokeOfTheirGeometryLies)
{
    const ShapeDocument fixture;
    const QRectF rect(50, 35, 100, 50);
    const PageObject box = model::makeRectObject(model::ObjectKind::shape, rect);

    SCOPED_TRACE("inside, miter joins: centred on the rectangle inset by half the weight");
    EXPECT_TRUE(sameDrawing(fixture.paintStroked(box, strokeProps(4, StrokeAlign::inside)),
        fixture.paintStroked(
            model::makeRectObject(model::ObjectKind::shape, rect.adjusted(2, 2, -2, -2)), strokeProps(4))));

    SCOPED_TRACE("outside, miter joins: centred on the rectangle grown by half the weight");
    EXPECT_TRUE(sameDrawing(fixture.paintStroked(box, strokeProps(4, StrokeAlign::outside)),
        fixture.paintStroked(
            model::makeRectObject(model::ObjectKind::shape, rect.adjusted(-2, -2, 2, 2)), strokeProps(4))));

    SCOPED_TRACE("inside, round joins: a double-width stroke clipped to the inside");
    EXPECT_TRUE(
        sameDrawing(fixture.paintStroked(box, strokeProps(4, StrokeAlign::inside, model::JoinStyle::round)),
            fixture.paintByHand([&](QPainter& p) {
                QPainterPath outline;
                outline.addRect(rect);
                // The clip has to be set before the stroke is painted. A pen of 8 reaches 4 points
                // to either side of the outline, and the clip removes the outer 4, leaving the
                // weight of 4 on the inside.
                p.setClipPath(outline);
                p.strokePath(outline, redPen(8, Qt::RoundJoin));
            })));

    SCOPED_TRACE("inside an ellipse too small for the inset: the stroke covers all of it");
    EXPECT_TRUE(sameDrawing(fixture.paintStroked(model::makeEllipseObject(model::ObjectKind::shape, rect),
                                strokeProps(60, StrokeAlign::inside)),
        fixture.paintByHand([&](QPainter& p) {
            QPainterPath outline;
            outline.addEllipse(rect);
            // The ellipse is 50 high, so its centre is 25 points from the nearest edge. A weight
            // of 60 reaches past that from all sides, no inset outline is left to stroke, and the
            // expected result is a plain fill.
            p.fillPath(outline, QColor(255, 0, 0));
        })));
}

TEST(ShapePaintingTest, AStrokeWiderThanItsShapeCoversAllThePenReaches)
{
    // Each pixel is checked against the geometry: red within half the stroke weight of the
    // outline (on the stroke's side), the blue fill further inside, white outside; pixels
    // within 0.4 points (1.6 pixels) of the edges between them are not judged.
    const ShapeDocument fixture;
    // Added to the fixture's document before the loop copies it; a swatch added later would be
    // missing from the copies and `blue` would name nothing there.
    const core::Id blue = test::addColorSwatch(*fixture.doc, QStringLiteral("Blue"), rgbValue(0, 0, 1));
    const QPointF centre(100, 60);
    const auto circle = [&](double r) {
        return model::makeEllipseObject(
            model::ObjectKind::shape, QRectF(centre - QPointF(r, r), QSizeF(2 * r, 2 * r)));
    };
    const auto ellipseDistance = [&](QPointF p) { // > 1 outside the 100 × 50 ellipse
        const QPointF d = p - centre;
        // Each axis is divided by its half-length, so the outline lies at 1 whatever the
        // direction: (150, 60) gives 50 / 50 and (100, 85) gives 25 / 25.
        return std::hypot(d.x() / 50, d.y() / 25);
    };
    // One row per stroke: the object, its stroke and the colour rule. The rules capture locals of
    // the test by reference, so the table must not outlive them. 0 can serve as "not judged"
    // because qRgb sets alpha to 255 and so never returns 0.
    const struct
    {
        const char* name;
        PageObject object;
        ObjectProps props;
        /// The colour a point must have, or 0 where it is not judged.
        std::function<QRgb(QPointF)> expected;
    } cases[] = {
        { "circle-30-centred", circle(10), strokeProps(30),
            [&](QPointF p) -> QRgb {
                // Radius 10 plus half of 30 reaches 25. The inner edge would be at 10 − 15 = −5,
                // so the stroke closes over the centre and no blue may show.
                const double d = QLineF(p, centre).length();
                return d < 25 - 0.4 ? qRgb(255, 0, 0) : d > 25 + 0.4 ? qRgb(255, 255, 255) : 0;
            } },
        { "circle-24-centred", circle(10), strokeProps(24),
            [&](QPointF p) -> QRgb {
                // The same closing case with less excess: 10 + 12 = 22 outside, 10 − 12 = −2
                // inside.
                const double d = QLineF(p, centre).length();
                return d < 22 - 0.4 ? qRgb(255, 0, 0) : d > 22 + 0.4 ? qRgb(255, 255, 255) : 0;
            } },
        { "circle-10-centred", circle(20), strokeProps(10),
            [&](QPointF p) -> QRgb {
                // The ordinary case for contrast: radius 20 and half a weight of 5 give a ring
                // from 15 to 25, with the fill visible inside 15.
                const double d = QLineF(p, centre).length();
                if (d < 15 - 0.4)
                    return qRgb(0, 0, 255);
                if (d > 15 + 0.4 && d < 25 - 0.4)
                    return qRgb(255, 0, 0);
                return d > 25 + 0.4 ? qRgb(255, 255, 255) : 0;
            } },
        { "ellipse-60-inside", model::makeEllipseObject(model::ObjectKind::shape, QRectF(50, 35, 100, 50)),
            strokeProps(60, StrokeAlign::inside),
            [&](QPointF p) -> QRgb {
                const double e = ellipseDistance(p);
                // The unjudged band is measured in the scaled distance, so its width varies: 0.03
                // is 0.75 points at the top and bottom of the ellipse and 1.5 points at its left
                // and right.
                return e < 0.97 ? qRgb(255, 0, 0) : e > 1.03 ? qRgb(255, 255, 255) : 0;
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model::Document copy(model::NewDocumentOptions {});
        copy.reset(*fixture.doc->data());
        ObjectProps props = c.props;
        // The blue fill makes a hole in the stroke visible. With no fill, a gap in the middle
        // would show page white, and it could not be told from paint missing altogether.
        props.fill = test::paintOf(blue);
        props.stroke = test::paintOf(fixture.red);
        test::addStyled(copy, c.object, props);
        const QImage image = test::pageImage(copy, 0, kScale).convertToFormat(QImage::Format_ARGB32);
        // The picture is written for a person to look at; no check reads it back.
        image.save(test::paintedOutputPath(QStringLiteral("stroke-%1.png").arg(QLatin1String(c.name))));
        int judged = 0;
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Adding 0.5 takes the middle of the pixel, and dividing by kScale gives page
                // points: pixel 400 becomes 100.125.
                const QRgb want = c.expected(QPointF(x + 0.5, y + 0.5) / kScale);
                if (want == 0)
                    continue;
                ++judged;
                // `wrong` goes up for each mismatch, but the message is added for the first one
                // alone, so a badly painted shape doesn't flood the log. The count is reported by
                // the check after the loops.
                if (!test::near(image.pixel(x, y), want, kEdgeTolerance) && wrong++ == 0)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << image.pixel(x, y)
                                  << " against " << want;
            }
        }
        EXPECT_EQ(wrong, 0);
        // Guards the test itself: if a rule answered 0 for nearly the whole page, no pixel could
        // be wrong and the case would pass without checking anything.
        EXPECT_GT(judged, image.width() * image.height() / 2);
    }
}

// Dash lengths in the document are in points while QPen counts in pen widths, so the expected
// pattern is the document's length divided by the weight.
TEST(ShapePaintingTest, DashesAndDotsAreMeasuredInStrokeWeights)
{
    const ShapeDocument fixture;
    const PageObject line = model::makeLineObject(QPointF(20, 60), QPointF(180, 60));
    QPainterPath path(QPointF(20, 60));
    path.lineTo(180, 60);

    ObjectProps dashed = strokeProps(2, StrokeAlign::center, model::JoinStyle::miter, StrokeType::dashed);
    // A single entry serves as dash and as gap: 6 points at weight 2 are 3 pen widths painted and
    // 3 left free.
    dashed.dash = QList<double> { 6 };
    EXPECT_TRUE(sameDrawing(fixture.paintStroked(line, dashed), fixture.paintByHand([&](QPainter& p) {
        QPen pen = redPen(2);
        pen.setDashPattern({ 3, 3 });
        p.strokePath(path, pen);
    }))) << "dash {6} at weight 2 is the pattern {3, 3} in pen widths";

    const ObjectProps dotted
        = strokeProps(2, StrokeAlign::center, model::JoinStyle::miter, StrokeType::dotted);
    EXPECT_TRUE(sameDrawing(fixture.paintStroked(line, dotted), fixture.paintByHand([&](QPainter& p) {
        QPen pen = redPen(2, Qt::SvgMiterJoin, Qt::RoundCap);
        // A dash of almost no length with round caps paints as a circle as wide as the pen. The
        // gap of 2 pen widths is 4 points, so dots 2 points wide repeat about every 4. The dash is
        // kept just above zero so that there is something to put caps on.
        pen.setDashPattern({ 0.001, 2 });
        p.strokePath(path, pen);
    }))) << "2 pt dots every 4 pt";
}

TEST(ShapePaintingTest, ADashPatternSummingToZeroPaintsSolid)
{
    // A pattern of nothing but zeros (the Stroke panel keeps one pair of 0, 0) has no dashes to
    // draw: the stroke is solid rather than missing or endless.
    const ShapeDocument fixture;
    const PageObject line = model::makeLineObject(QPointF(20, 60), QPointF(180, 60));
    const ObjectProps solid = strokeProps(2);
    // Covers an even list, an odd list and one with a negative entry. The last adds up to −3, so a
    // check for a sum of exactly zero would not be enough to make it solid.
    for (const QList<double>& zeros : { QList<double> { 0, 0 }, QList<double> { 0 }, QList<double> { 0, -3, 0, 0 } }) {
        ObjectProps dashed = strokeProps(2, StrokeAlign::center, model::JoinStyle::miter, StrokeType::dashed);
        dashed.dash = zeros;
        EXPECT_TRUE(sameDrawing(fixture.paintStroked(line, dashed), fixture.paintStroked(line, solid)));
    }
}

// Finishing at all is the real check here; the image is merely required to exist. At this weight
// the pattern repeats every few millionths of a point along an outline hundreds of points long, so
// one step per dot would hold up the test run.
TEST(ShapePaintingTest, StrokePatternsOfVanishingWeightStayBounded)
{
    // Weights a file can hold that would ask for billions of dots or dashes: they draw in bounded time.
    const ShapeDocument fixture;
    const PageObject polygon
        = model::makePolygonObject(model::ObjectKind::shape, QRectF(20, 10, 160, 100), 7, 0);
    for (const StrokeType type : { StrokeType::dotted, StrokeType::dashed }) {
        for (const StrokeAlign align : { StrokeAlign::inside, StrokeAlign::center }) {
            ObjectProps props = strokeProps(1e-6, align, model::JoinStyle::round, type);
            // Used by the dashed rows: the dash has to be tiny as well, since a dash of normal
            // length would keep the number of dashes small despite the weight.
            props.dash = QList<double> { 1e-6 };
            EXPECT_FALSE(fixture.paintStroked(polygon, props).isNull());
        }
    }
}

TEST(ShapePaintingTest, AlignedDotsSitOnTheStrokesSide)
{
    const ShapeDocument fixture;
    // A closed path (a diamond) with round joins keeps its aligned dots, placed one by one.
    model::Subpath diamond;
    for (const QPointF& p : { QPointF(100, 10), QPointF(180, 60), QPointF(100, 110), QPointF(20, 60) })
        diamond.points.append(model::makeCornerPoint(p));
    // Closing the path gives it an inside and an outside; StrokeOutsetCoversStrokeAndArrowheads
    // expects an open line to treat inside alignment as centred.
    diamond.closed = true;
    const PageObject shape = model::makePathObject({ diamond });
    const auto inkAt = [&](const QImage& image, QPointF point) {
        // Tells red from page white by the green channel, which is 0 in the stroke and 255 on
        // paper. Points are scaled to pixels first, so (100, 13) reads pixel (400, 52).
        return qGreen(image.pixel(int(point.x() * kScale), int(point.y() * kScale))) < 128;
    };
    const ObjectProps inside
        = strokeProps(4, StrokeAlign::inside, model::JoinStyle::round, StrokeType::dotted);
    const ObjectProps outside
        = strokeProps(4, StrokeAlign::outside, model::JoinStyle::round, StrokeType::dotted);
    const QImage in = fixture.paintStroked(shape, inside);
    const QImage out = fixture.paintStroked(shape, outside);
    // Just inside and just outside the top vertex's left edge, where a dot lands at the vertex.
    EXPECT_TRUE(inkAt(in, QPointF(100, 13)));
    EXPECT_FALSE(inkAt(in, QPointF(100, 7)));
    EXPECT_TRUE(inkAt(out, QPointF(100, 7)));
    EXPECT_FALSE(inkAt(out, QPointF(100, 13)));
}

TEST(ShapePaintingTest, DoubleStrokeIsTwoLinesOfAThirdWithAGapOfAThird)
{
    const ShapeDocument fixture;
    const QImage image = fixture.paintStroked(model::makeLineObject(QPointF(20, 60), QPointF(180, 60)),
        strokeProps(6, StrokeAlign::center, model::JoinStyle::miter, StrokeType::doubleLine));
    const auto inkAt
        = [&](double y) { return qGreen(image.pixel(int(100 * kScale), int(y * kScale))) < 128; };
    // A weight of 6 around y = 60 covers 57 to 63: lines at 57–59 and 61–63 with the gap at 59–61.
    // The samples hit both lines and the gap, and the last two make sure nothing is painted beyond
    // the weight.
    EXPECT_TRUE(inkAt(57.5));
    EXPECT_FALSE(inkAt(60.2));
    EXPECT_TRUE(inkAt(62.5));
    EXPECT_FALSE(inkAt(56.5));
    EXPECT_FALSE(inkAt(63.5));
}

TEST(ShapePaintingTest, ArrowheadsSitOnTheLinesEndAndPullItBack)
{
    const QList<model::Subpath> line {
        { { model::makeCornerPoint({ 10, 20 }), model::makeCornerPoint({ 110, 20 }) }, false }
    };
    // The line is 100 points long, so taking 3.6 from its end moves that point from 110 to 106.4
    // while the start stays put.
    const QList<model::Subpath> trimmed = render::trimPathEnds(line, 0, 3.6);
    EXPECT_EQ(trimmed.constFirst().points.constLast().pos, QPointF(106.4, 20));
    EXPECT_EQ(trimmed.constFirst().points.constFirst().pos, QPointF(10, 20));
    // A trim of 1000 would pass the other end and turn the line round. Capped at 90 of its 100
    // points, the start stops at 10 + 90 = 100.
    EXPECT_EQ(render::trimPathEnds(line, 1000, 0).constFirst().points.constFirst().pos, QPointF(100, 20))
        << "a trim takes at most 90 % of the segment";

    const render::PathEnd end = render::pathEnd(line, false);
    // Direction is looked at after validity is certain; ASSERT leaves the test here if the path
    // has no usable end. The expected direction has length 1, not the length of the line.
    ASSERT_TRUE(end.valid);
    EXPECT_EQ(end.direction, QPointF(1, 0));
    EXPECT_FALSE(render::pathEnd({ { line.constFirst().points, true } }, true).valid) << "closed";

    // The painted arrow: a triangle at 100 % on a 2 pt line reaches 1.5 units × 2 beyond the end.
    const ShapeDocument fixture;
    ObjectProps props = strokeProps(2);
    props.endArrow = ArrowHead::triangle;
    model::Document copy(model::NewDocumentOptions {});
    copy.reset(*fixture.doc->data());
    props.stroke = test::paintOf(fixture.red);
    props.fill = test::paintOf(model::kNoneSwatch);
    const core::Id id
        = test::addStyled(copy, model::makeLineObject(QPointF(10, 20), QPointF(110, 20)), props);
    QPointF origin;
    const QImage image = render::renderObjects(copy.data(), nullptr, { id }, kScale, {}, &origin, nullptr);
    const QRect ink = test::alphaBounds(image, 127);
    const double pageLeft = copy.data()->pageRect(copy.data()->pages.first().id).left();
    // QRect::right() is the last pixel inside, hence the + 1 for the outer edge. Dividing by
    // kScale and adding the image's origin gives points, and taking off pageLeft makes them
    // relative to the page: 110 + 1.5 × 2 = 113.
    EXPECT_NEAR(origin.x() + (ink.right() + 1) / kScale - pageLeft, 113, 0.3);
}

TEST(ShapePaintingTest, ArrowheadsNeedAnOpenPath)
{
    const ShapeDocument fixture;
    model::Subpath closed { { model::makeCornerPoint({ 40, 40 }), model::makeCornerPoint({ 160, 40 }),
                                model::makeCornerPoint({ 160, 80 }) },
        true };
    const PageObject path = model::makePathObject({ closed });
    ObjectProps arrows = strokeProps(2);
    // Two different heads, one at each end, so that painting either of them would make the image
    // differ from the plain stroke.
    arrows.startArrow = ArrowHead::triangleWide;
    arrows.endArrow = ArrowHead::circleSolid;
    EXPECT_TRUE(sameDrawing(fixture.paintStroked(path, arrows), fixture.paintStroked(path, strokeProps(2))));
}

// The outset is how far paint may reach beyond the geometry, in points. The tolerance of 1e-9 pins
// the factors exactly: a centred rectangle gives 2 / 2 × 1.4143, slightly above the true diagonal
// of 1.41421, and the mitred polygon gives 2 / 2 × the limit of 4.
TEST(ShapePaintingTest, StrokeOutsetCoversStrokeAndArrowheads)
{
    const PageObject rect = model::makeRectObject(model::ObjectKind::shape, QRectF(0, 0, 100, 50));
    const PageObject ellipse = model::makeEllipseObject(model::ObjectKind::shape, QRectF(0, 0, 100, 50));
    const PageObject polygon
        = model::makePolygonObject(model::ObjectKind::shape, QRectF(0, 0, 100, 50), 5, 0);
    const PageObject line = model::makeLineObject(QPointF(0, 0), QPointF(100, 0));
    struct Case
    {
        const char* name;
        // A reference to one of the objects above, which therefore have to live as long as the
        // table.
        const PageObject& object;
        double weight;
        StrokeAlign align;
        model::JoinStyle join;
        ArrowHead arrow;
        double expected;
    };
    const Case cases[] = {
        { "rectangle, centred, miter", rect, 2, StrokeAlign::center, model::JoinStyle::miter, ArrowHead::none,
            1.4143 },
        { "rectangle, inside", rect, 2, StrokeAlign::inside, model::JoinStyle::miter, ArrowHead::none, 0 },
        { "ellipse, outside, round", ellipse, 2, StrokeAlign::outside, model::JoinStyle::round,
            ArrowHead::none, 2 },
        { "polygon, centred, miter limit 4", polygon, 2, StrokeAlign::center, model::JoinStyle::miter,
            ArrowHead::none, 4 },
        { "polygon, centred, bevel", polygon, 2, StrokeAlign::center, model::JoinStyle::bevel,
            ArrowHead::none, 1.5 },
        { "line, inside counts as centred", line, 2, StrokeAlign::inside, model::JoinStyle::bevel,
            ArrowHead::none, 1.5 },
        { "line with an arrow at 100 %", line, 2, StrokeAlign::center, model::JoinStyle::miter,
            ArrowHead::bar, 10 },
        { "no weight", rect, 0, StrokeAlign::center, model::JoinStyle::miter, ArrowHead::none, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::ObjectAppearance appearance;
        appearance.stroke = test::paintOf(model::kBlackSwatch);
        appearance.strokeWeight = c.weight;
        appearance.strokeAlign = c.align;
        appearance.join = c.join;
        appearance.endArrow = c.arrow;
        EXPECT_NEAR(render::strokeOutset(c.object, appearance), c.expected, 1e-9);
    }
    model::ObjectAppearance unstroked;
    unstroked.strokeWeight = 5;
    // A weight without a stroke swatch paints nothing, so it must not enlarge the bounds either.
    EXPECT_EQ(render::strokeOutset(rect, unstroked), 0) << "no stroke swatch";
}

/// A resolver that answers every colour with a marker naming its entry in a table, as an output that
/// writes colours by reference does; the entries are the document colours asked for.
class MarkerResolver : public render::DisplayColorResolver
{
public:
    QColor color(const core::ColorValue& value, const render::ColorUse&) const override
    {
        // A colour asked for twice gets the same entry, so the index identifies the colour and not
        // the request.
        qsizetype index = table.indexOf(value);
        if (index < 0) {
            table.append(value);
            index = table.size() - 1;
        }
        // The index travels in the red channel, which holds 0 to 255, so the table has to stay
        // within 256 entries for markers to be read back.
        return QColor(int(index), 0, 0);
    }
    // Mutable because color() is const in the base class yet has to record new colours.
    mutable QList<core::ColorValue> table;
};

/// The brush of a fill with `swatch` over `bounds`, asked through `resolver`.
QBrush brushOf(const model::Document& doc, core::Id swatch, render::ColorResolver& resolver,
    const QRectF& bounds = QRectF(0, 0, 100, 40), const model::Paint& base = {})
{
    render::PaintOptions options;
    options.resolver = &resolver;
    render::PaintResult result;
    // The context receives the addresses of `options` and `result`, so both are declared before it
    // and live until makeBrush has returned.
    const render::detail::Context ctx(doc.data().get(), nullptr, &options, &result);
    model::Paint paint = base;
    // Set after copying `base`, so a caller can pass angle or centre in `base` and leave the
    // swatch to the parameter.
    paint.swatch = swatch;
    return render::detail::makeBrush(ctx, paint, bounds, { render::ColorUse::fill, false, 0 });
}

// A midpoint of 50 is what a plain two-stop blend already gives. 50.4 is close enough to count as
// the middle, while 50.6 and 30 need a third stop, at 0.506 and 0.3.
TEST(GradientBrushTest, MidpointsAddAStopOnlyAwayFromTheMiddle)
{
    const ShapeDocument fixture;
    render::DisplayColorResolver display;
    for (const auto& [midpoint, stops] :
        { std::pair { 50.4, 2 }, std::pair { 50.6, 3 }, std::pair { 30.0, 3 } }) {
        const core::Id swatch
            = test::addGradientSwatch(*fixture.doc, QStringLiteral("G"), model::GradientType::linear,
                { { 0, midpoint, rgbValue(1, 0, 0) }, { 1, 50, rgbValue(0, 0, 1) } });
        const QBrush brush = brushOf(*fixture.doc, swatch, display);
        ASSERT_NE(brush.gradient(), nullptr);
        EXPECT_EQ(brush.gradient()->stops().size(), stops) << midpoint;
        if (stops == 3) {
            EXPECT_NEAR(brush.gradient()->stops().at(1).first, midpoint / 100, 1e-9);
        }
    }
}

TEST(GradientBrushTest, GeometryFollowsAngleLengthAndCentre)
{
    const ShapeDocument fixture;
    render::DisplayColorResolver display;
    const core::Id linear = test::addGradientSwatch(*fixture.doc, QStringLiteral("L"),
        model::GradientType::linear, { { 0, 50, rgbValue(1, 0, 0) }, { 1, 50, rgbValue(0, 0, 1) } });
    model::Paint up;
    up.gradientAngle = 90;
    const QBrush vertical = brushOf(*fixture.doc, linear, display, QRectF(0, 0, 100, 40), up);
    ASSERT_EQ(vertical.style(), Qt::LinearGradientPattern);
    // The cast relies on the ASSERT above: reading a gradient of another kind through this pointer
    // would be undefined. The gradient belongs to the brush, so `vertical` must stay alive while
    // `g` is used.
    const auto* g = static_cast<const QLinearGradient*>(vertical.gradient());
    EXPECT_NEAR(g->start().x(), 50, 1e-9);
    EXPECT_NEAR(g->start().y(), 40, 1e-9) << "an angle of 90 runs bottom to top";
    EXPECT_NEAR(g->finalStop().y(), 0, 1e-9);

    const core::Id radial = test::addGradientSwatch(*fixture.doc, QStringLiteral("R"),
        model::GradientType::radial, { { 0, 50, rgbValue(1, 0, 0) }, { 1, 50, rgbValue(0, 0, 1) } });
    model::Paint offCentre;
    offCentre.gradientCenter = QPointF(0.25, 0.5);
    const QBrush round = brushOf(*fixture.doc, radial, display, QRectF(0, 0, 100, 40), offCentre);
    ASSERT_EQ(round.style(), Qt::RadialGradientPattern);
    const auto* r = static_cast<const QRadialGradient*>(round.gradient());
    // The centre is a fraction of the bounds: 0.25 × 100 and 0.5 × 40. The radius is 50, half the
    // longer side, and moving the centre doesn't change it.
    EXPECT_EQ(r->center(), QPointF(25, 20));
    EXPECT_EQ(r->radius(), 50);
}

TEST(GradientBrushTest, StopsThatAllVanishGiveNoBrush)
{
    const ShapeDocument fixture;
    struct Invisible : render::DisplayColorResolver
    {
        QColor color(const core::ColorValue&, const render::ColorUse&) const override
        {
            // The channels differ from zero on purpose: a brush vanishes because of alpha, not
            // because its colours are black.
            return QColor(1, 2, 3, 0);
        }
    } invisible;
    // The midpoint of 30 asks for a middle stop as well, so the brush must also vanish when there
    // are three stops.
    const core::Id swatch = test::addGradientSwatch(*fixture.doc, QStringLiteral("G"),
        model::GradientType::linear, { { 0, 30, rgbValue(1, 0, 0) }, { 1, 50, rgbValue(0, 0, 1) } });
    EXPECT_EQ(brushOf(*fixture.doc, swatch, invisible).style(), Qt::NoBrush);
}

TEST(GradientBrushTest, AnOverprintingGradientShowsWholeOrNotAtAll)
{
    // As on a plate: an overprinting colour without ink there leaves the plate alone (transparent);
    // only red has ink.
    struct Plate : render::DisplayColorResolver
    {
        QColor color(const core::ColorValue& value, const render::ColorUse& use) const override
        {
            const bool red = value.space == core::ColorSpace::rgb && value.c[0] > 0.5 && value.c[2] < 0.5;
            // Without the overprint flag the same colour is answered normally, so a stop's alpha
            // shows how it was asked for.
            if (use.overprint && !red)
                return QColor(0, 0, 0, 0);
            return DisplayColorResolver::color(value, use);
        }
    } plate;
    const ShapeDocument fixture;
    render::PaintOptions options;
    options.resolver = &plate;
    render::PaintResult result;
    const auto overprinted = [&](const core::ColorValue& from, const core::ColorValue& to) {
        model::Paint paint;
        paint.swatch = test::addGradientSwatch(*fixture.doc, QStringLiteral("G"), model::GradientType::linear,
            { { 0, 30, from }, { 1, 50, to } });
        // Built after the swatch has been added, so the document data it points at includes that
        // swatch.
        const render::detail::Context ctx(fixture.doc->data().get(), nullptr, &options, &result);
        return render::detail::makeBrush(
            ctx, paint, QRectF(0, 0, 100, 40), { render::ColorUse::fill, true, 0 });
    };
    const QBrush partly = overprinted(rgbValue(1, 0, 0), rgbValue(0, 0, 1));
    ASSERT_NE(partly.gradient(), nullptr);
    // Red has ink, so the gradient is shown whole. Plate answers blue with alpha 0 when it is
    // asked to overprint, so keeping that answer would let the gradient fade out instead of
    // covering the plate.
    for (const QGradientStop& stop : partly.gradient()->stops())
        EXPECT_EQ(stop.second.alpha(), 255) << "knocked out where it has no ink, at " << stop.first;
    EXPECT_EQ(overprinted(rgbValue(0, 1, 0), rgbValue(0, 0, 1)).style(), Qt::NoBrush)
        << "no ink anywhere: the plate is left alone";
}

TEST(GradientBrushTest, TheMiddleColourIsTheMixedDocumentColour)
{
    // An output that names colours by reference must see the real middle colour, not the mean of
    // two references (which would name an unrelated entry).
    const ShapeDocument fixture;
    MarkerResolver markers;
    const core::ColorValue cyan = cmykValue(1, 0, 0, 0);
    const core::ColorValue magenta = cmykValue(0, 1, 0, 0);
    const core::Id swatch = test::addGradientSwatch(*fixture.doc, QStringLiteral("G"),
        model::GradientType::linear, { { 0, 40, cyan }, { 1, 50, magenta } });
    // The brush is a named local because gradient() returns a pointer into it.
    const QBrush brush = brushOf(*fixture.doc, swatch, markers);
    ASSERT_NE(brush.gradient(), nullptr);
    const QGradientStops stops = brush.gradient()->stops();
    ASSERT_EQ(stops.size(), 3);
    const int entry = stops.at(1).second.red();
    // Checked with ASSERT because the next line indexes the table with this value, and at() must
    // not be given an index past the end.
    ASSERT_LT(entry, markers.table.size());
    // Cyan and magenta have entries of their own. Averaging two markers would give an index
    // between theirs and name one of the existing entries, whereas the mixed colour has to have
    // been asked for itself.
    EXPECT_EQ(markers.table.at(entry), cmykValue(0.5, 0.5, 0, 0));
}

TEST(GradientBrushTest, MidColoursMixInkForInk)
{
    const color::ColorEngine& engine = render::defaultColorEngine();
    core::ColorValue gold = cmykValue(0, 0.2, 0.9, 0.1);
    gold.spot = QStringLiteral("Gold");
    core::ColorValue paleGold = gold;
    paleGold.tint = 0;
    core::ColorValue halfGold = gold;
    halfGold.tint = 0.5;
    const core::ColorValue red = rgbValue(1, 0, 0);
    // Converted by the same engine that does the mixing, so the expected values below hold
    // whatever profile or formula it uses.
    const core::ColorValue redAsCmyk = engine.convert(red, core::ColorSpace::cmyk);

    EXPECT_EQ(render::gradientMidColor(gold, paleGold, engine), halfGold) << "one ink: its tint halves";
    // The fifth value is averaged like the inks: 0.75 lies midway between the 0.5 given and 1 for
    // the colour that leaves it out.
    EXPECT_EQ(render::gradientMidColor(cmykValue(1, 0, 0, 0), cmykValue(0, 0, 0, 1, 0.5), engine),
        cmykValue(0.5, 0, 0, 0.5, 0.75));

    const core::ColorValue mixed = render::gradientMidColor(red, cmykValue(0, 0, 0, 1), engine);
    EXPECT_EQ(mixed.space, core::ColorSpace::cmyk) << "RGB and CMYK meet in CMYK";
    // Black is averaged with 1 and magenta with 0, so each expected value is half the sum of the
    // converted red and the pure black.
    EXPECT_NEAR(mixed.c[3], (redAsCmyk.c[3] + 1) / 2, 1e-9);
    EXPECT_NEAR(mixed.c[1], redAsCmyk.c[1] / 2, 1e-9);

    const core::ColorValue spotAndProcess = render::gradientMidColor(halfGold, cmykValue(0, 0, 0, 0), engine);
    EXPECT_TRUE(spotAndProcess.spot.isEmpty()) << "an ink and process colour mix as process colour";
    // The tint is applied before mixing: yellow 0.9 at tint 0.5 is 0.45, and its mean with 0 is
    // 0.225.
    EXPECT_NEAR(spotAndProcess.c[2], 0.9 * 0.5 / 2, 1e-9);

    // No colour on one side gives no colour in the middle, rather than a half-strength red.
    EXPECT_EQ(render::gradientMidColor(core::ColorValue(), red, engine).space, core::ColorSpace::none);
}

} // namespace
