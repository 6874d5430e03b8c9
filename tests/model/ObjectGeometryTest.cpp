/*
 * Checks the geometry functions on values built in memory, with no document involved: outlines and
 * corner effects, path bounds, image fitting, transforms, align and distribute deltas, and the
 * object and swatch factories. Small helpers build a path, a shape object or an image placement; a
 * test passes it to the function and compares the result with numbers worked out by hand. Outlines
 * are mostly judged by probe points known to lie inside or outside, so the checks do not depend on
 * how the curve is split into elements. Coordinates have y growing downwards, so a positive angle
 * turns clockwise on the page.
 */
#include "model/geometry/ObjectGeometry.h"
#include "model/geometry/CornerPaths.h"
#include "model/geometry/ImageFitting.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/SwatchFactory.h"
#include "model/geometry/TransformMath.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

using namespace qv::model;

namespace {

// An absolute tolerance, enough for coordinates of a few hundred points. Tests that need exact
// doubles or a wider margin do not rely on it.
constexpr double kEps = 1e-6;

// A failure is reported at the lines in here, not at the caller, so table-driven callers add a
// SCOPED_TRACE to show which row failed.
void expectNear(const QPointF& actual, const QPointF& expected, double eps = kEps)
{
    EXPECT_NEAR(actual.x(), expected.x(), eps);
    EXPECT_NEAR(actual.y(), expected.y(), eps);
}

// Compares the size rather than the right and bottom edges, so a rectangle of negative size does
// not match its normalized form.
void expectNear(const QRectF& actual, const QRectF& expected, double eps = kEps)
{
    EXPECT_NEAR(actual.left(), expected.left(), eps);
    EXPECT_NEAR(actual.top(), expected.top(), eps);
    EXPECT_NEAR(actual.width(), expected.width(), eps);
    EXPECT_NEAR(actual.height(), expected.height(), eps);
}

// Both handles sit on the point itself, which makes it a sharp corner: segments between such
// points are drawn straight, and corner effects may apply to it.
PathPoint corner(double x, double y)
{
    return PathPoint { QPointF(x, y), QPointF(x, y), QPointF(x, y), false };
}

// The closing segment comes from the flag alone. Callers do not repeat the first point at the end,
// since that would add a corner of its own.
Subpath polyline(std::initializer_list<QPointF> points, bool closed)
{
    Subpath subpath;
    for (const QPointF& p : points)
        subpath.points.append(corner(p.x(), p.y()));
    subpath.closed = closed;
    return subpath;
}

CornerOptions allCorners(CornerType type, double radius)
{
    CornerOptions options;
    for (auto& c : options.corners)
        c = { type, radius };
    return options;
}

// Sets nothing but shape and rectangle. Path objects can be given a null rectangle, because their
// outline comes from the path the caller fills in afterwards.
PageObject shapeObject(ShapeKind shape, const QRectF& rect)
{
    PageObject object;
    object.shape = shape;
    object.rect = rect;
    return object;
}

TEST(ObjectGeometry, ToPainterPathDrawsLinesCurvesAndClosesSubpaths)
{
    // With both handles at y = 50 the curve from (0, 0) to (100, 0) dips to 0.75 × 50 = 37.5 and
    // back.
    Subpath curved = polyline({ { 0, 0 }, { 100, 0 } }, false);
    curved.points[0].out = QPointF(0, 50); // a handle: the segment becomes a cubic bulging downwards
    curved.points[1].in = QPointF(100, 50);
    // The empty subpath in the middle must leave no trace: the triangle after it has to start at
    // its own first point.
    const QList<Subpath> path { curved, Subpath {},
        polyline({ { 0, 100 }, { 50, 200 }, { 100, 100 } }, true) };

    const QPainterPath painted = toPainterPath(path);
    // Element 0 is the move to the start, so element 1 is the first of the three elements that Qt
    // stores for one cubic.
    EXPECT_EQ(painted.elementAt(1).type, QPainterPath::CurveToElement);
    EXPECT_TRUE(painted.contains(QPointF(50, 150))); // inside the closed triangle
    const QRectF bounds = pathBounds(path);
    // The top is the curve's start at y = 0 and the bottom is the triangle's tip at y = 200, so
    // the bounds must take in both subpaths.
    EXPECT_NEAR(bounds.top(), 0, kEps);
    EXPECT_NEAR(bounds.bottom(), 200, kEps);
    EXPECT_TRUE(toPainterPath({}).isEmpty());
}

TEST(ObjectGeometry, OutlineOfEachShapeKind)
{
    // One shape with a point just inside and one just outside its outline. A null `bounds` means
    // that the bounding rectangle is not checked for that row.
    struct Case
    {
        const char* name;
        PageObject object;
        QRectF bounds;
        QPointF inside;
        QPointF outside;
    };
    const QRectF box(10, 20, 100, 50);
    PageObject polygon = shapeObject(ShapeKind::polygon, QRectF(0, 0, 100, 100));
    // The first corner points up, so the four lie at the middles of the box's sides. The probe
    // (10, 10) is outside because 40 + 40 exceeds the half diagonal of 50.
    polygon.polygonSides = 4; // a diamond
    PageObject star = polygon;
    star.polygonSides = 5;
    // An inset of 50 percent puts the inner points at half the radius of 50, which is 25.
    star.polygonInset = 50;
    PageObject path = shapeObject(ShapeKind::path, QRectF());
    path.path = { polyline({ { 0, 0 }, { 40, 0 }, { 0, 40 } }, true) };
    // Outside probes mostly lie within the object's box, so a plain rectangle would fail them. For
    // the ellipse, (12, 22) gives (48/50)² + (23/25)² ≈ 1.77, which is more than 1.
    const Case cases[] = {
        { "rectangle", shapeObject(ShapeKind::rectangle, box), box, { 11, 21 }, { 9, 21 } },
        { "ellipse", shapeObject(ShapeKind::ellipse, box), box, { 60, 45 }, { 12, 22 } },
        { "polygon", polygon, QRectF(0, 0, 100, 100), { 50, 50 }, { 10, 10 } },
        // The inner points of a half-inset star lie at radius 25: between two tips, near the rim, is outside.
        { "star", star, QRectF(), { 50, 50 },
            { 50 + 45 * std::cos(-std::numbers::pi / 2 + std::numbers::pi / 5),
                50 + 45 * std::sin(-std::numbers::pi / 2 + std::numbers::pi / 5) } },
        { "path", path, QRectF(0, 0, 40, 40), { 5, 5 }, { 30, 30 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPainterPath outline = objectOutline(c.object, CornerOptions {});
        // The star has no entry here because its tips do not fill the box: the lowest reach y = 50
        // + 50 · cos 36° ≈ 90.5, not 100.
        if (!c.bounds.isNull())
            expectNear(outline.boundingRect(), c.bounds);
        EXPECT_TRUE(outline.contains(c.inside));
        EXPECT_FALSE(outline.contains(c.outside));
    }

    // The group carries a usable shape and rectangle on purpose. Its kind must win, giving an
    // empty outline and null bounds instead of the rectangle.
    PageObject group = shapeObject(ShapeKind::rectangle, box);
    group.kind = ObjectKind::group;
    EXPECT_TRUE(objectOutline(group, CornerOptions {}).isEmpty());
    EXPECT_TRUE(objectBounds(group).isNull());
    EXPECT_TRUE(objectBoundsInPage(group).isNull());
}

TEST(ObjectGeometry, RectangleCornerKinds)
{
    // A 100 × 100 square with 20 pt corners; each effect is probed near the top-left corner.
    struct Case
    {
        CornerType type;
        QPointF inside;
        QPointF outside;
    };
    // The probes straddle the edge of each effect. Rounded: (3, 3) is about 24.0 from (20, 20),
    // beyond the radius of 20, while (10, 10) is about 14.1 away. Inverse: (12, 12) is about 17.0
    // from the corner and falls in the cut, (16, 16) is about 22.6 away and stays.
    const Case cases[] = {
        { CornerType::none, { 1, 1 }, { -1, 1 } },
        { CornerType::rounded, { 10, 10 }, { 3, 3 } }, // circle about (20, 20)
        { CornerType::inverseRounded, { 16, 16 }, { 12, 12 } }, // circle about the corner cut away
        { CornerType::bevel, { 12, 12 }, { 8, 8 } }, // cut along x + y = 20
        { CornerType::inset, { 25, 25 }, { 15, 15 } }, // square notch
    };
    const QRectF square(0, 0, 100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const PageObject object = shapeObject(ShapeKind::rectangle, square);
        const QPainterPath outline = objectOutline(object, allCorners(c.type, 20));
        // An effect of 20 only removes material at the corners. The middle 60 points of each side
        // remain, so the bounding rectangle is still the full square.
        expectNear(outline.boundingRect(), square);
        EXPECT_TRUE(outline.contains(c.inside));
        EXPECT_FALSE(outline.contains(c.outside));
        EXPECT_TRUE(outline.contains(QPointF(50, 50)));
        // The same effect at the opposite corner, mirrored.
        EXPECT_TRUE(outline.contains(QPointF(100, 100) - c.inside));
        // Subtracting from (100, 100) turns a top-left probe into its bottom-right counterpart:
        // (3, 3) becomes (97, 97). An arc drawn the wrong way round at one corner would show up
        // here.
        EXPECT_FALSE(outline.contains(QPointF(100, 100) - c.outside));
    }
}

TEST(ObjectGeometry, CornerRadiusIsLimitedToHalfTheShorterSide)
{
    const QRectF wide(0, 0, 100, 40);
    // Half the shorter side of 40 is 20, so a radius of 80 has to give the same shape as 20.
    // Unlimited arcs would run into each other.
    const QPainterPath huge = cornerRectPath(wide, allCorners(CornerType::rounded, 80));
    const QPainterPath half = cornerRectPath(wide, allCorners(CornerType::rounded, 20));
    // The points cover both answers: (5, 5) and (95, 35) lie about 21.2 from their arc centres and
    // are cut off, while (20, 1) and (50, 20) are inside.
    for (const QPointF p : { QPointF(5, 5), QPointF(20, 1), QPointF(50, 20), QPointF(95, 35) }) {
        SCOPED_TRACE(::testing::Message() << "point " << p.x() << ", " << p.y());
        EXPECT_EQ(huge.contains(p), half.contains(p)) << p.x() << "," << p.y();
    }
    expectNear(huge.boundingRect(), wide);

    // A negative radius counts as none; {none, 5} draws the plain rectangle through the corner path.
    EXPECT_TRUE(cornerRectPath(wide, allCorners(CornerType::rounded, -5)).contains(QPointF(0.5, 0.5)));
    const QPainterPath plain
        = objectOutline(shapeObject(ShapeKind::rectangle, wide), allCorners(CornerType::none, 5));
    expectNear(plain.boundingRect(), wide);
    EXPECT_TRUE(plain.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(plain.contains(QPointF(99.5, 39.5)));
}

TEST(ObjectGeometry, CornersDifferPerCorner)
{
    // Corners that are not set keep the default, which is expected to leave them square.
    CornerOptions options;
    options.corners[CornerOptions::topRight] = { CornerType::bevel, 20 };
    const QPainterPath outline = cornerRectPath(QRectF(0, 0, 100, 100), options);
    EXPECT_TRUE(outline.contains(QPointF(1, 1))); // top left stays square
    // The bevel runs from (80, 0) to (100, 20). The probe is 5 from the right and 5 from the top,
    // and 5 + 5 is less than 20, so it falls in the piece cut away.
    EXPECT_FALSE(outline.contains(QPointF(95, 5))); // top right is cut
    EXPECT_TRUE(outline.contains(QPointF(99, 99)));
}

TEST(ObjectGeometry, PathCornersTouchOnlySharpInnerPoints)
{
    // Open polyline: the end points stay, the middle corner's length is half the shorter segment.
    const QList<Subpath> open { polyline({ { 0, 0 }, { 10, 0 }, { 10, 100 } }, false) };
    // The segments are 10 and 100 long, so the asked length of 20 is cut to 10 / 2 = 5. The bevel
    // then runs from (5, 0) to (10, 5), and the end points stay put.
    const QPainterPath bevelled = pathWithCorners(open, { CornerType::bevel, 20 });
    // An ASSERT, because the four elementAt() calls that follow need those elements to exist.
    ASSERT_EQ(bevelled.elementCount(), 4);
    expectNear(bevelled.elementAt(0), QPointF(0, 0));
    expectNear(bevelled.elementAt(1), QPointF(5, 0));
    expectNear(bevelled.elementAt(2), QPointF(10, 5));
    expectNear(bevelled.elementAt(3), QPointF(10, 100));

    // Two-point subpaths and curved points are left alone.
    const QList<Subpath> twoPoints { polyline({ { 0, 0 }, { 10, 0 } }, true) };
    // The subpath is closed, so the point count alone must keep the effect away: two points going
    // out and back enclose no corner.
    EXPECT_EQ(pathWithCorners(twoPoints, { CornerType::rounded, 5 }), toPainterPath(twoPoints));
    QList<Subpath> curved { polyline({ { 0, 0 }, { 50, 0 }, { 50, 50 } }, false) };
    // One handle off its point is enough to make the middle point count as curved. The other two
    // are open ends, so no corner remains to be rounded.
    curved[0].points[1].out = QPointF(60, 0);
    EXPECT_EQ(pathWithCorners(curved, { CornerType::rounded, 5 }), toPainterPath(curved));

    // A closed triangle gets the effect on every corner, including point 0.
    PageObject triangle = shapeObject(ShapeKind::path, QRectF());
    triangle.path = { polyline({ { 0, 0 }, { 100, 0 }, { 0, 100 } }, true) };
    // Here the effect goes through objectOutline(), which has to hand the corner options on for
    // path objects as it does for rectangles.
    const QPainterPath rounded = objectOutline(triangle, allCorners(CornerType::rounded, 10));
    EXPECT_FALSE(rounded.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(rounded.contains(QPointF(20, 20)));
    // The same probe is inside without an effect, so its absence above comes from the rounding and
    // not from the triangle itself.
    EXPECT_TRUE(objectOutline(triangle, CornerOptions {}).contains(QPointF(0.5, 0.5)));
}

TEST(ObjectGeometry, PolygonsClampSidesAndInset)
{
    const QRectF box(0, 0, 200, 200);
    // Element 0 is the tip at the top and element 1 the next point round. Its angle gives away the
    // number of sides used and its distance from the centre the inset used.
    const auto secondPoint = [&](int sides, double inset) {
        PageObject polygon = shapeObject(ShapeKind::polygon, box);
        polygon.polygonSides = sides;
        polygon.polygonInset = inset;
        const QPainterPath outline = objectOutline(polygon, CornerOptions {});
        return QPointF(outline.elementAt(1));
    };
    // The box of 200 gives a centre of (100, 100) and a tip radius of 100. The angle is in
    // radians.
    const auto onCircle = [](double angle, double radius) {
        return QPointF(100 + radius * std::cos(angle), 100 + radius * std::sin(angle));
    };
    const double up = -std::numbers::pi / 2;
    // Two sides are raised to three, so the next corner is 120° on from the top.
    expectNear(secondPoint(2, 0), onCircle(up + 2 * std::numbers::pi / 3, 100)); // triangle
    // 200 sides are lowered to 100, a step of 3.6° where 200 would give 1.8°.
    expectNear(secondPoint(200, 0), onCircle(up + 2 * std::numbers::pi / 100, 100)); // 100-gon
    // With an inset the next point is an inner one, half a step on: 36° for five tips. The inset
    // of 100 is held to 99, which leaves a radius of 1 and keeps the star from collapsing into its
    // centre.
    expectNear(secondPoint(5, 100), onCircle(up + std::numbers::pi / 5, 1)); // inner point at 1 %

    // A corner effect on a polygon rounds its tips.
    PageObject polygon = shapeObject(ShapeKind::polygon, box);
    polygon.polygonSides = 4;
    const QPainterPath rounded = objectOutline(polygon, allCorners(CornerType::rounded, 30));
    // The sharp tip is at (100, 0), so a point 1 below it is lost once the tip is rounded, while
    // the plain outline in the next check keeps it.
    EXPECT_FALSE(rounded.contains(QPointF(100, 1)));
    EXPECT_TRUE(objectOutline(polygon, CornerOptions {}).contains(QPointF(100, 1)));
}

TEST(ObjectGeometry, BoundsAndTransformedOutline)
{
    PageObject rect = shapeObject(ShapeKind::rectangle, QRectF(0, 0, 10, 20));
    // QTransform puts each added step in front, so a point is rotated first and then moved: (x, y)
    // becomes (100 − y, x). The 10 × 20 rectangle thus covers x 80 to 100 and y 0 to 10.
    rect.transform = QTransform().translate(100, 0).rotate(90);
    // objectBounds() stays in the object's own coordinates and ignores the transform;
    // objectBoundsInPage() applies it.
    expectNear(objectBounds(rect), QRectF(0, 0, 10, 20));
    expectNear(objectBoundsInPage(rect), QRectF(80, 0, 20, 10));
    const QPainterPath outline = transformedOutline(rect, CornerOptions {});
    expectNear(outline.boundingRect(), QRectF(80, 0, 20, 10));
    EXPECT_TRUE(outline.contains(QPointF(90, 5)));

    // An ellipse turned 45° is bounded by its outline, not by its rotated frame.
    PageObject circle = shapeObject(ShapeKind::ellipse, QRectF(-10, -10, 20, 20));
    circle.transform = QTransform().rotate(45);
    // The rotated frame would reach ±14.1 instead of ±10. The wider tolerance leaves room for the
    // curves of a painter path, which only approximate a circle.
    expectNear(objectBoundsInPage(circle), QRectF(-10, -10, 20, 20), 1e-2);

    // Corner effects never widen the bounds; a path object measures its path, not its rect.
    PageObject path = shapeObject(ShapeKind::path, QRectF(0, 0, 1, 1));
    // The path is well away from the 1 × 1 rectangle, so bounds taken from the rectangle by
    // mistake could not pass.
    path.path = { polyline({ { 5, 5 }, { 25, 5 }, { 25, 45 } }, false) };
    expectNear(objectBounds(path), QRectF(5, 5, 20, 40));
    expectNear(objectBoundsInPage(path), QRectF(5, 5, 20, 40));
}

TEST(ObjectGeometry, PathBoundsAreThoseOfThePainterPathToTheLastBit)
{
    // Bounds worked out from the points must be the very doubles the painter path gives, also
    // where it drops, merges or ignores points, or where a segment is curved.
    const auto bits = [](const QRectF& r) {
        return std::array<double, 4> { r.x(), r.y(), r.width(), r.height() };
    };
    Subpath curved = polyline({ { 0, 0 }, { 10, 0 } }, false);
    // The handle at y = −8 pulls the curve up to about −3.56 only. Bounds that took in the handle
    // itself would be too tall.
    curved.points[0].out = QPointF(5, -8);
    Subpath wave;
    // Many points with coordinates that have no exact binary form, so a different order of
    // rounding in the width or height would show.
    for (int i = 0; i < 500; ++i)
        wave.points.append(corner(0.1 * i + 1e-9 * i, 3 * std::sin(i * 0.37) - 0.1));
    // Smaller than the relative step of about 1e-12 at which Qt's fuzzy comparison of doubles
    // starts to tell values apart.
    const double tiny = 1e-13;
    // Handles a hair off their point, which QPointF takes for the point itself.
    Subpath nearlyStraight = polyline({ { 0, 0 }, { 4, 4 }, { 9, 1 } }, false);
    nearlyStraight.points[0].out = QPointF(tiny, 0);
    // The offset is scaled with the coordinate because the comparison is relative: 4e-13 on 4 is
    // again one part in 1e13.
    nearlyStraight.points[1].in = QPointF(4 + 4 * tiny, 4);
    // The rows go from no path and an empty subpath through lone points before and after a real
    // subpath to repeated, nearly equal, signed-zero, huge and NaN coordinates. A lone point's
    // place matters, since a later subpath may replace its pending move.
    const QList<QList<Subpath>> cases {
        {},
        { Subpath {} },
        { polyline({ { 3, 4 } }, false) },
        { polyline({ { 3, 4 } }, false), polyline({ { -1, 2 }, { 5, 9 } }, false) },
        { polyline({ { -1, 2 }, { 5, 9 } }, false), polyline({ { 30, 40 } }, false) },
        { polyline({ { 1, 1 }, { 1 + tiny, 1 }, { 2, 5 } }, false) },
        { polyline({ { 7, 7 }, { 7, 7 } }, false), polyline({ { 0, 1 }, { 2, 3 } }, true) },
        { polyline({ { 0, 0 }, { 4, 0 }, { 4, 3 }, { tiny, tiny } }, true) },
        { polyline({ { -0.0, 0.0 }, { 0.0, -0.0 }, { 0, 1 } }, true) },
        { polyline({ { 1, 1 }, { 1e130, 5 }, { 2, 2 } }, false) },
        { polyline({ { 1, 1 }, { std::nan(""), 5 }, { 2, 2 } }, false) },
        { curved, polyline({ { -3, -3 }, { 1, 1 } }, false) },
        { wave, polyline({ { -5, 2 }, { -4, 3 }, { -6, 1 } }, true) },
        // Neighbours just past and just within what the fuzzy comparisons take for one.
        { polyline({ { 1, 1 }, { 1 + 2e-12, 1 }, { 1 + 2e-12, 1 + 5e-13 }, { 0, 5e-13 }, { 2e-12, 0 } }, false) },
        { nearlyStraight },
    };
    // The painter path serves as the reference for every row, so no expected numbers are written
    // down and the two can never drift apart unnoticed.
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(bits(pathBounds(cases[i])), bits(toPainterPath(cases[i]).boundingRect())) << "case " << i;
}

// The bounds last worked out are kept for the same points only: every edit of a path asked for
// before, in place or of a copy that shared its points, gives the edited path's bounds.
TEST(ObjectGeometry, PathBoundsFollowEveryEditOfAPathAskedBefore)
{
    QList<Subpath> path { polyline({ { 0, 0 }, { 10, 0 }, { 10, 5 } }, false) };
    EXPECT_EQ(pathBounds(path), QRectF(0, 0, 10, 5));
    // QList shares its data until one side is written to, so both lists refer to the same points
    // at this moment.
    QList<Subpath> copy = path;
    EXPECT_EQ(pathBounds(copy), QRectF(0, 0, 10, 5));
    // This write detaches the copy. The bounds must follow the copy, and the next question about
    // `path` must not get the copy's answer.
    copy[0].points[2] = corner(10, 20);
    EXPECT_EQ(pathBounds(copy), QRectF(0, 0, 10, 20));
    EXPECT_EQ(pathBounds(path), QRectF(0, 0, 10, 5));
    // The point at x = −4 widens the bounds to −4 … 10, a width of 14. The height stays 5 as y = 1
    // lies within it.
    path[0].points.append(corner(-4, 1));
    EXPECT_EQ(pathBounds(path), QRectF(-4, 0, 14, 5));
    // A whole subpath is added this time, so the list changes while the points of the first
    // subpath do not. The top moves to −3 and the height becomes 8.
    path.append(polyline({ { 0, -3 }, { 1, -3 } }, false));
    EXPECT_EQ(pathBounds(path), QRectF(-4, -3, 14, 8));
    path.removeLast();
    path[0].points.removeLast();
    // Back at the points of the start, after two removals, the first answer must return.
    EXPECT_EQ(pathBounds(path), QRectF(0, 0, 10, 5));
}

TEST(ObjectGeometry, MapPathToRect)
{
    // The path covers 20 × 40 and the target 40 × 20, so x is doubled and y halved about the
    // top-left corner.
    QList<Subpath> path { polyline({ { 10, 10 }, { 30, 50 } }, false) };
    path[0].points[0].out = QPointF(20, 10);
    path[0].points[0].smooth = true;
    const QList<Subpath> mapped = mapPathToRect(path, QRectF(100, 200, 40, 20));
    expectNear(mapped[0].points[0].pos, QPointF(100, 200));
    // Handles take the same mapping as their points: 10 to the right of the corner becomes 20 to
    // the right, at (120, 200). Left behind, they would bend the segment.
    expectNear(mapped[0].points[0].out, QPointF(120, 200));
    expectNear(mapped[0].points[1].pos, QPointF(140, 220));
    EXPECT_TRUE(mapped[0].points[0].smooth);
    EXPECT_FALSE(mapped[0].closed);

    // A horizontal line keeps zero height and lands on the target's top edge.
    const QList<Subpath> line
        = mapPathToRect({ polyline({ { 0, 7 }, { 10, 7 } }, false) }, QRectF(50, 60, 100, 30));
    expectNear(line[0].points[0].pos, QPointF(50, 60));
    expectNear(line[0].points[1].pos, QPointF(150, 60));
}

// One pixel per point, which is 72 ppi at scale 1. Tests for the resolution replace the pixel size
// afterwards.
ImagePlacement image(double width, double height)
{
    ImagePlacement placement;
    placement.naturalSize = QSizeF(width, height);
    placement.pixelSize = QSize(int(width), int(height));
    return placement;
}

TEST(ObjectGeometry, ImageTransformScalesRotatesThenOffsets)
{
    ImagePlacement placement = image(100, 50);
    placement.scaleX = 2;
    placement.rotation = 90;
    placement.offset = QPointF(10, 20);
    // (1, 0) is scaled to (2, 0), turned to (0, 2) and moved to (10, 22). Another order of these
    // steps would land elsewhere.
    expectNear(imageTransform(placement).map(QPointF(1, 0)), QPointF(10, 22));
    // The image is 200 × 50 after scaling. The quarter turn puts it at x −50 to 0 and y 0 to 200,
    // and the offset shifts that by (10, 20).
    expectNear(imageBounds(placement), QRectF(-40, 20, 50, 200));
}

TEST(ObjectGeometry, EffectivePpi)
{
    // 72 points are one inch, so at scale 1 the resolution equals the pixel count.
    ImagePlacement placement = image(72, 72);
    placement.pixelSize = QSize(300, 600);
    EXPECT_DOUBLE_EQ(effectivePpi(placement).first, 300);
    EXPECT_DOUBLE_EQ(effectivePpi(placement).second, 600);
    placement.scaleX = -2; // flipped
    // The size of the scale counts, not its sign: 300 pixels over two inches are 150 ppi.
    EXPECT_DOUBLE_EQ(effectivePpi(placement).first, 150);
    placement.scaleY = 0;
    // A scale of zero would divide by zero; 0 stands for no meaningful resolution, as it does
    // below for an invalid pixel size.
    EXPECT_EQ(effectivePpi(placement).second, 0);
    placement.pixelSize = QSize(); // not known yet
    EXPECT_EQ(effectivePpi(placement).first, 0);
}

TEST(ObjectGeometry, FitImageByModeAndReferencePoint)
{
    struct Case
    {
        FittingMode mode;
        ReferencePoint align;
        double scaleX;
        double scaleY;
        QPointF offset;
    };
    // A 200 × 100 image at scale 1, offset (5, 5), into a 100 × 100 frame at (0, 0).
    const Case cases[] = {
        { FittingMode::none, ReferencePoint::center, 1, 1, { 5, 5 } },
        { FittingMode::frameToContent, ReferencePoint::center, 1, 1, { 5, 5 } },
        { FittingMode::contentToFrame, ReferencePoint::bottomRight, 0.5, 1, { 0, 0 } },
        { FittingMode::proportional, ReferencePoint::center, 0.5, 0.5, { 0, 25 } },
        { FittingMode::proportional, ReferencePoint::topLeft, 0.5, 0.5, { 0, 0 } },
        { FittingMode::proportional, ReferencePoint::bottom, 0.5, 0.5, { 0, 50 } },
        { FittingMode::proportional, ReferencePoint::left, 0.5, 0.5, { 0, 25 } },
        { FittingMode::fillProportional, ReferencePoint::center, 1, 1, { -50, 0 } },
        { FittingMode::fillProportional, ReferencePoint::topRight, 1, 1, { -100, 0 } },
        { FittingMode::fillProportional, ReferencePoint::bottomLeft, 1, 1, { 0, 0 } },
        { FittingMode::center, ReferencePoint::center, 1, 1, { -50, 0 } },
        { FittingMode::center, ReferencePoint::right, 1, 1, { -100, 0 } },
        { FittingMode::center, ReferencePoint::top, 1, 1, { -50, 0 } },
    };
    // The expected offsets follow from the room left over. Proportional uses the smaller factor,
    // 0.5, giving 100 × 50 and 50 to share out vertically: 0, 25 or 50. Filling uses the larger,
    // 1, so the image is 100 too wide and moves by 0, −50 or −100. Where an axis has no room left,
    // the reference point makes no difference on it.
    ImagePlacement source = image(200, 100);
    source.offset = QPointF(5, 5);
    // These two are set to values that differ from a fresh placement, so the checks in the loop
    // show that fitting carries the remaining fitting options along.
    source.fitting.autoFit = true;
    source.fitting.crop.left = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << "/" << int(c.align));
        const ImagePlacement fitted = fitImage(source, QRectF(0, 0, 100, 100), c.mode, c.align);
        EXPECT_NEAR(fitted.scaleX, c.scaleX, kEps);
        EXPECT_NEAR(fitted.scaleY, c.scaleY, kEps);
        expectNear(fitted.offset, c.offset);
        EXPECT_TRUE(fitted.fitting.autoFit);
        EXPECT_EQ(fitted.fitting.crop.left, 3);
    }
}

TEST(ObjectGeometry, FitImageSpecialCases)
{
    // Fill a wide frame with a square image.
    const ImagePlacement square = image(200, 200);
    const ImagePlacement filled
        = fitImage(square, QRectF(0, 0, 100, 50), FittingMode::fillProportional, ReferencePoint::center);
    // The larger of 100 / 200 and 50 / 200 fills the frame. The image then measures 100 × 100,
    // overshoots by 50 vertically and is shifted up by half of that.
    EXPECT_DOUBLE_EQ(filled.scaleX, 0.5);
    EXPECT_DOUBLE_EQ(filled.scaleY, 0.5);
    expectNear(filled.offset, QPointF(0, -25));

    // A frame away from the origin; center mode keeps a scale of 2.
    ImagePlacement scaled = image(50, 50);
    scaled.scaleX = scaled.scaleY = 2;
    const ImagePlacement centred
        = fitImage(scaled, QRectF(10, 20, 100, 100), FittingMode::center, ReferencePoint::topLeft);
    EXPECT_DOUBLE_EQ(centred.scaleX, 2);
    // At scale 2 the image is exactly as large as the frame, so the offset is simply the frame's
    // corner.
    expectNear(centred.offset, QPointF(10, 20));

    // A rotated image is measured with its rotation; contentToFrame drops the rotation.
    ImagePlacement turned = image(200, 100);
    // Turned by 90°, the image measures 100 × 200, so the height decides and the factor is 0.5.
    turned.rotation = 90;
    const ImagePlacement fitted
        = fitImage(turned, QRectF(0, 0, 100, 100), FittingMode::proportional, ReferencePoint::center);
    EXPECT_DOUBLE_EQ(fitted.scaleX, 0.5);
    // Checks the bounds and not the offset, because the offset places the image's own origin,
    // which after the turn is no longer the top-left corner of its bounds.
    expectNear(imageBounds(fitted), QRectF(25, 0, 50, 100));
    EXPECT_EQ(fitImage(turned, QRectF(0, 0, 100, 100), FittingMode::contentToFrame, ReferencePoint::center)
                  .rotation,
        0);

    // Without a natural size nothing changes.
    ImagePlacement unknown = image(0, 100);
    unknown.offset = QPointF(1, 2);
    const ImagePlacement same
        = fitImage(unknown, QRectF(0, 0, 100, 100), FittingMode::proportional, ReferencePoint::center);
    expectNear(same.offset, QPointF(1, 2));
    EXPECT_EQ(same.scaleX, 1);
}

TEST(ObjectGeometry, ReferencePoints)
{
    // The index runs row by row over a 3 × 3 grid: column index % 3, row index / 3. So 5 is the
    // middle row's right end, and 11 gives column 2 and row 3, which is held to 2.
    const QRectF r(10, 20, 100, 50);
    expectNear(referencePoint(r, 0), QPointF(10, 20));
    expectNear(referencePoint(r, 4), QPointF(60, 45));
    expectNear(referencePoint(r, 5), QPointF(110, 45));
    expectNear(referencePoint(r, 7), QPointF(60, 70));
    expectNear(referencePoint(r, 11), QPointF(110, 70)); // rows past the last count as the bottom
}

TEST(ObjectGeometry, DecomposeAndComposeTransforms)
{
    // A mirror in x can be written in more than one way. Here scaleX stays positive and the mirror
    // goes into scaleY, with a half turn making up for it.
    const TransformParts flip = decomposeTransform(QTransform(-1, 0, 0, 1, 0, 0));
    EXPECT_NEAR(flip.scaleX, 1, kEps);
    EXPECT_NEAR(flip.scaleY, -1, kEps);
    EXPECT_NEAR(flip.rotation, 180, kEps);
    EXPECT_NEAR(flip.shear, 0, kEps);
    // Composing the parts must give back the matrix itself, even though the parts look unlike a
    // plain mirror in x.
    const QTransform back = composeTransform(flip);
    EXPECT_NEAR(back.m11(), -1, kEps);
    EXPECT_NEAR(back.m22(), 1, kEps);
    EXPECT_NEAR(back.m12(), 0, kEps);
    EXPECT_NEAR(back.m21(), 0, kEps);

    // The order is x, y, scaleX, scaleY, rotation, shear, with the angles in degrees.
    const TransformParts parts { 12, -7, 2, 3, 30, 10 };
    const TransformParts again = decomposeTransform(composeTransform(parts));
    EXPECT_NEAR(again.x, 12, kEps);
    EXPECT_NEAR(again.y, -7, kEps);
    EXPECT_NEAR(again.scaleX, 2, kEps);
    EXPECT_NEAR(again.scaleY, 3, kEps);
    EXPECT_NEAR(again.rotation, 30, kEps);
    EXPECT_NEAR(again.shear, 10, kEps);

    // The x axis is squashed to nothing, so it has no direction to read an angle from. The
    // rotation is reported as 0 and the height of 4 is kept.
    const TransformParts degenerate = decomposeTransform(QTransform(0, 0, 0, 4, 1, 2));
    EXPECT_EQ(degenerate.scaleX, 0);
    EXPECT_EQ(degenerate.scaleY, 4);
    EXPECT_EQ(degenerate.rotation, 0);
}

TEST(ObjectGeometry, RotateAndScaleAroundAPoint)
{
    const QTransform moved = QTransform::fromTranslate(5, 0);
    // The turn comes after the existing transform: (15, 10) is first moved to (20, 10) and then
    // turned about (10, 10) to (10, 20).
    expectNear(rotateAround(moved, QPointF(10, 10), 90).map(QPointF(15, 10)), QPointF(10, 20));
    // In the same way (15, 12) is moved to (20, 12), and its distance (10, 2) from the centre
    // grows to (20, 6).
    expectNear(scaleAround(moved, QPointF(10, 10), 2, 3).map(QPointF(15, 12)), QPointF(30, 16));
}

TEST(ObjectGeometry, AlignDeltas)
{
    const QList<QRectF> rects { QRectF(0, 0, 10, 10), QRectF(50, 30, 20, 40) };
    const QRectF reference(100, 100, 100, 100);
    // Each delta brings the rectangle's own edge or centre to that of the reference, and the other
    // axis stays 0. For centerV the centres 5 and 50 go to 150, hence 145 and 100.
    EXPECT_EQ(alignDeltas(rects, AlignMode::left, reference), (QList<QPointF> { { 100, 0 }, { 50, 0 } }));
    EXPECT_EQ(alignDeltas(rects, AlignMode::centerV, reference), (QList<QPointF> { { 0, 145 }, { 0, 100 } }));
    EXPECT_EQ(alignDeltas(rects, AlignMode::bottom, reference), (QList<QPointF> { { 0, 190 }, { 0, 130 } }));
    // A value outside the enumeration must move nothing, and still return one delta for each
    // rectangle.
    EXPECT_EQ(
        alignDeltas(rects, static_cast<AlignMode>(17), reference), (QList<QPointF> { { 0, 0 }, { 0, 0 } }));
}

TEST(ObjectGeometry, DistributeDeltas)
{
    // Out of order on purpose: the middle rectangle by position is given last.
    const QList<QRectF> rects { QRectF(0, 0, 10, 10), QRectF(100, 0, 30, 10), QRectF(20, 0, 10, 10) };
    // Deltas come back in the order given, not in the order of position. The outermost two stay,
    // and the centre at 25 moves to 60.
    EXPECT_EQ(distributeDeltas(rects, DistributeMode::centerH),
        (QList<QPointF> { { 0, 0 }, { 0, 0 }, { 35, 0 } })); // centres 5, 115 and 60
    // With a fixed spacing the first stays and the others follow 20 apart by their left edges: 0,
    // 20 and 40. The rectangle at 100 therefore moves by −60.
    EXPECT_EQ(distributeDeltas(rects, DistributeMode::left, std::nullopt, 20.0),
        (QList<QPointF> { { 0, 0 }, { -60, 0 }, { 0, 0 } }));
    // Gaps: extents 50 over 0..130 leave two gaps of 40.
    EXPECT_EQ(
        distributeDeltas(rects, DistributeMode::spaceH), (QList<QPointF> { { 0, 0 }, { 0, 0 }, { 30, 0 } }));
    // A reference replaces the outer edges: 200 − 50 leaves two gaps of 75. The 10-wide one starts
    // at 85, the 30-wide one at 170.
    EXPECT_EQ(distributeDeltas(rects, DistributeMode::spaceH, QRectF(0, 0, 200, 10)),
        (QList<QPointF> { { 0, 0 }, { 70, 0 }, { 65, 0 } }));
    // The last top is 100 − 10 = 90, so that the rectangle still ends inside the reference. The
    // tops are equal to begin with, so the order given decides which one goes where.
    EXPECT_EQ(distributeDeltas(rects, DistributeMode::top, QRectF(0, 0, 10, 100)),
        (QList<QPointF> { { 0, 0 }, { 0, 45 }, { 0, 90 } }));

    // Equal keys keep the given order.
    const QList<QRectF> stacked { QRectF(0, 0, 10, 10), QRectF(0, 0, 20, 10), QRectF(0, 0, 5, 10) };
    // A gap of 0 is a real value, not the lack of one: the rectangles are set edge to edge at 0,
    // 10 and 30.
    EXPECT_EQ(distributeDeltas(stacked, DistributeMode::spaceH, std::nullopt, 0.0),
        (QList<QPointF> { { 0, 0 }, { 10, 0 }, { 30, 0 } }));
    EXPECT_EQ(distributeDeltas({ QRectF(3, 3, 1, 1) }, DistributeMode::left), (QList<QPointF> { { 0, 0 } }));
}

TEST(ObjectGeometry, ObjectFactories)
{
    // The negative width and height stand for a frame dragged up and to the left. The stored
    // rectangle is normalized.
    const PageObject frame = makeRectObject(ObjectKind::textFrame, QRectF(100, 100, -50, -20));
    EXPECT_EQ(frame.kind, ObjectKind::textFrame);
    EXPECT_EQ(frame.shape, ShapeKind::rectangle);
    EXPECT_EQ(frame.rect, QRectF(50, 80, 50, 20));
    // Id 0 marks an object that no document has taken in yet.
    EXPECT_EQ(frame.id, 0u);
    EXPECT_TRUE(frame.transform.isIdentity());

    EXPECT_EQ(makeEllipseObject(ObjectKind::graphicFrame, QRectF(0, 0, 1, 1)).shape, ShapeKind::ellipse);
    const PageObject star = makePolygonObject(ObjectKind::shape, QRectF(0, 0, 10, 10), 500, 150);
    EXPECT_EQ(star.shape, ShapeKind::polygon);
    // The same limits as for drawing: 3 to 100 sides and an inset of 0 to 99, so the stored values
    // are those that the outline uses.
    EXPECT_EQ(star.polygonSides, 100);
    EXPECT_EQ(star.polygonInset, 99);
    EXPECT_EQ(makePolygonObject(ObjectKind::shape, QRectF(), 1, -5).polygonSides, 3);
    EXPECT_EQ(makePolygonObject(ObjectKind::shape, QRectF(), 1, -5).polygonInset, 0);

    // The line runs upwards to the right. Its points keep the direction in which they were given,
    // while its rectangle is the normalized extent.
    const PageObject line = makeLineObject(QPointF(10, 40), QPointF(30, 20));
    EXPECT_EQ(line.kind, ObjectKind::line);
    EXPECT_EQ(line.shape, ShapeKind::path);
    // An ASSERT, because the next checks index into the path.
    ASSERT_EQ(line.path.size(), 1);
    EXPECT_FALSE(line.path[0].closed);
    ASSERT_EQ(line.path[0].points.size(), 2);
    EXPECT_EQ(line.path[0].points[1].in, QPointF(30, 20));
    EXPECT_EQ(line.path[0].points[1].out, QPointF(30, 20));
    expectNear(line.rect, QRectF(10, 20, 20, 20));

    const PageObject path = makePathObject({ polyline({ { 0, 0 }, { 8, 4 }, { 2, 9 } }, true) });
    EXPECT_EQ(path.kind, ObjectKind::path);
    expectNear(path.rect, QRectF(0, 0, 8, 9));
}

TEST(ObjectGeometry, SwatchFactories)
{
    qv::core::ColorValue color;
    color.space = qv::core::ColorSpace::cmyk;
    color.c = { 0, 1, 1, 0 };
    // A leftover spot name, to see that each factory sets the name itself and does not pass this
    // one on.
    color.spot = QStringLiteral("Old Ink");

    const Swatch process = makeProcessSwatch(QStringLiteral("Red"), color);
    EXPECT_EQ(process.id, 0u);
    EXPECT_EQ(process.name, QStringLiteral("Red"));
    EXPECT_EQ(process.kind, SwatchKind::process);
    EXPECT_TRUE(process.color.spot.isEmpty());
    EXPECT_EQ(process.color.c, color.c);
    EXPECT_EQ(process.tint, 100);
    EXPECT_EQ(process.base, 0u);
    EXPECT_TRUE(process.gradient.stops.isEmpty());

    const Swatch spot = makeSpotSwatch(QStringLiteral("Brand Red"), color);
    EXPECT_EQ(spot.kind, SwatchKind::spot);
    // A spot colour goes by the swatch's name, so both must agree. The process swatch above has to
    // have none.
    EXPECT_EQ(spot.color.spot, QStringLiteral("Brand Red"));

    Gradient gradient;
    gradient.type = GradientType::radial;
    // Both stops start out equal, so the second is moved to the end of the range to make the order
    // of the stops count in the comparison.
    gradient.stops = { GradientStop {}, GradientStop {} };
    gradient.stops[1].position = 1;
    const Swatch blend = makeGradientSwatch(QStringLiteral("Blend"), gradient);
    EXPECT_EQ(blend.kind, SwatchKind::gradient);
    EXPECT_EQ(blend.gradient, gradient);
}

} // namespace
