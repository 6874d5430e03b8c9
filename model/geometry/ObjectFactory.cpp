/*
 * Creates page objects by setting kind, shape and geometry and leaving other fields at their
 * defaults. Ellipses and polygons start from the rectangle object and change its shape; lines are
 * two-point paths whose kind is then changed.
 */
#include "model/geometry/ObjectFactory.h"

#include "model/geometry/ObjectGeometry.h"

#include <algorithm>

namespace qv::model {

PageObject makeRectObject(ObjectKind kind, const QRectF& rect)
{
    PageObject object;
    object.kind = kind;
    object.shape = ShapeKind::rectangle;
    // A rectangle dragged backwards is turned round: x 10 with width -4 becomes x 6 with width 4.
    object.rect = rect.normalized();
    return object;
}

PageObject makeEllipseObject(ObjectKind kind, const QRectF& rect)
{
    PageObject object = makeRectObject(kind, rect);
    object.shape = ShapeKind::ellipse;
    return object;
}

PageObject makePolygonObject(ObjectKind kind, const QRectF& rect, int sides, double inset)
{
    PageObject object = makeRectObject(kind, rect);
    object.shape = ShapeKind::polygon;
    object.polygonSides = std::clamp(sides, kMinPolygonSides, kMaxPolygonSides);
    // An inset of 150 is stored as 99; zero or less gives a plain polygon.
    object.polygonInset = inset > 0 ? std::min(inset, kMaxStarInset) : 0; // a NaN inset gives 0
    return object;
}

PathPoint makeCornerPoint(const QPointF& pos)
{
    PathPoint point;
    point.pos = pos;
    point.in = pos;
    point.out = pos;
    point.smooth = false;
    return point;
}

PageObject makeLineObject(const QPointF& p1, const QPointF& p2)
{
    Subpath line;
    line.points = { makeCornerPoint(p1), makeCornerPoint(p2) };
    line.closed = false;
    PageObject object = makePathObject({ line });
    object.kind = ObjectKind::line;
    return object;
}

PageObject makePathObject(const QList<Subpath>& path)
{
    PageObject object;
    object.kind = ObjectKind::path;
    object.shape = ShapeKind::path;
    object.path = path;
    // The frame is taken from the path once, here.
    object.rect = pathBounds(path);
    return object;
}

} // namespace qv::model
