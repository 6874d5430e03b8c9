#include "model/geometry/ObjectGeometry.h"

#include "model/geometry/CornerPaths.h"
#include "model/geometry/ObjectFactory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace qv::model {

namespace {

/// Extents at or below this are treated as empty when scaling path data.
constexpr double kEmptyExtent = 1e-9;

/// `value` within lo..hi; a NaN gives lo.
double clampOrLow(double value, double lo, double hi)
{
    if (!(value >= lo))
        return lo;
    return std::min(value, hi);
}

bool isDefaultCorners(const CornerOptions& corners)
{
    return corners == CornerOptions {};
}

bool cornerHasEffect(const CornerOptions::Corner& corner)
{
    return corner.type != CornerType::none && corner.radius > 0;
}

/// The polygon or star inscribed in `rect`, as one closed subpath of corner points.
Subpath polygonSubpath(const QRectF& rect, int sides, double inset)
{
    const int n = std::clamp(sides, kMinPolygonSides, kMaxPolygonSides);
    const double depth = clampOrLow(inset, 0, kMaxStarInset);
    const bool star = inset > 0;
    const int count = star ? 2 * n : n;
    const QPointF centre = rect.center();
    const double rx = rect.width() / 2;
    const double ry = rect.height() / 2;

    Subpath subpath;
    subpath.closed = true;
    subpath.points.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The first point sits straight above the centre, then clockwise on screen.
        const double angle = i * 2 * std::numbers::pi / count - std::numbers::pi / 2;
        const double extent = (star && i % 2 == 1) ? 1 - depth / 100 : 1;
        subpath.points.append(makeCornerPoint(
            QPointF(centre.x() + rx * std::cos(angle) * extent, centre.y() + ry * std::sin(angle) * extent)));
    }
    return subpath;
}

} // namespace

namespace {

/// QPointF's fuzzy equality, answered at once for the same doubles (a corner's handles on its point).
bool samePoint(QPointF a, QPointF b)
{
    return (a.x() == b.x() && a.y() == b.y()) || a == b;
}

} // namespace

void pathSegment(QPainterPath& out, const PathPoint& from, const PathPoint& to)
{
    if (samePoint(from.out, from.pos) && samePoint(to.in, to.pos))
        out.lineTo(to.pos);
    else
        out.cubicTo(from.out, to.in, to.pos);
}

QPainterPath toPainterPath(const QList<Subpath>& path)
{
    QPainterPath result;
    qsizetype elements = 0;
    for (const Subpath& subpath : path)
        elements += subpath.points.size() + 1;
    result.reserve(int(std::min<qsizetype>(elements, std::numeric_limits<int>::max())));
    for (const Subpath& subpath : path) {
        const auto& points = subpath.points;
        if (points.isEmpty())
            continue;
        result.moveTo(points.first().pos);
        for (qsizetype i = 1; i < points.size(); ++i)
            pathSegment(result, points[i - 1], points[i]);
        if (subpath.closed && points.size() > 1) {
            pathSegment(result, points.last(), points.first());
            result.closeSubpath();
        }
    }
    return result;
}

namespace {

/// Coordinates below this are taken by a painter path as they are; it ignores points far out
/// (and not finite ones), which the bounds from the points would not.
constexpr double kPlainCoordinate = 1e100;

/// Whether two coordinates lie further apart than either of Qt's fuzzy comparisons allows (that of
/// QPointF and qFuzzyCompare): the quick answer for the many neighbouring points of a long path.
bool clearlyApart(double a, double b)
{
    const double d = std::abs(a - b);
    return d > 1e-12 && d * 1e12 > std::min(std::abs(a), std::abs(b));
}

/// Points that a painter path keeps apart: it drops a line to a point equal to the one before,
/// and snaps a closing point that nearly meets the start.
bool keptApart(QPointF a, QPointF b)
{
    if (clearlyApart(a.x(), b.x()) || clearlyApart(a.y(), b.y()))
        return true;
    return !(a == b) && !(qFuzzyCompare(a.x(), b.x()) && qFuzzyCompare(a.y(), b.y()));
}


/// The bounds `toPainterPath(path).boundingRect()` gives for path data of straight segments,
/// worked out from the points as the painter path works them out from its elements, without
/// building it; empty when the path data has a curve, a point that is not finite, a subpath of
/// one point, a point far out or two neighbouring points that the painter path would merge.
std::optional<QRectF> straightPathBounds(const QList<Subpath>& path)
{
    bool started = false;
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
    const auto add = [&](QPointF p) {
        if (!started) {
            minX = maxX = p.x();
            minY = maxY = p.y();
            started = true;
            return;
        }
        if (p.x() > maxX)
            maxX = p.x();
        else if (p.x() < minX)
            minX = p.x();
        if (p.y() > maxY)
            maxY = p.y();
        else if (p.y() < minY)
            minY = p.y();
    };
    for (const Subpath& subpath : path) {
        const auto& points = subpath.points;
        if (points.isEmpty())
            continue;
        if (points.size() < 2)
            return std::nullopt;
        for (qsizetype i = 0; i < points.size(); ++i) {
            const PathPoint& point = points[i];
            const PathPoint& next = points[(i + 1) % points.size()];
            const bool segment = i + 1 < points.size() || subpath.closed;
            if (!(std::abs(point.pos.x()) < kPlainCoordinate) || !(std::abs(point.pos.y()) < kPlainCoordinate))
                return std::nullopt;
            if (segment
                && !(samePoint(point.out, point.pos) && samePoint(next.in, next.pos)
                    && keptApart(point.pos, next.pos)))
                return std::nullopt;
            add(point.pos);
        }
    }
    if (!started)
        return QRectF();
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

QRectF pathBounds(const QList<Subpath>& path)
{
    // The bounds of the path last asked for on this thread are kept: a drag of a long path's text
    // or of its neighbours asks for the same points' bounds many times a move (the layout, the
    // repaint's reach, the selection box, the painted tiles). The kept copy shares the points' data,
    // so a path that still shares it (same data, same length) has the same points; it cannot go stale.
    thread_local QList<Subpath> keptPath;
    thread_local QRectF keptBounds;
    thread_local bool kept = false;
    if (kept && keptPath.isSharedWith(path))
        return keptBounds;
    // Bounds are asked for far more often than paths are drawn: a path of straight segments
    // gets them from its points.
    const std::optional<QRectF> straight = straightPathBounds(path);
    keptBounds = straight ? *straight : toPainterPath(path).boundingRect();
    keptPath = path;
    kept = true;
    return keptBounds;
}

OutlineKey OutlineKey::of(const PageObject& object, const CornerOptions& corners)
{
    return { object.kind == ObjectKind::group, object.shape, object.rect, object.polygonSides, object.polygonInset,
        object.path, corners };
}

QPainterPath objectOutline(const PageObject& object, const CornerOptions& corners)
{
    if (object.kind == ObjectKind::group)
        return {};
    const CornerOptions::Corner& first = corners.corners[CornerOptions::topLeft];
    QPainterPath result;
    switch (object.shape) {
    case ShapeKind::rectangle:
        if (isDefaultCorners(corners))
            result.addRect(object.rect);
        else
            result = cornerRectPath(object.rect, corners);
        break;
    case ShapeKind::ellipse:
        result.addEllipse(object.rect);
        break;
    case ShapeKind::polygon: {
        const QList<Subpath> polygon { polygonSubpath(
            object.rect, object.polygonSides, object.polygonInset) };
        result = cornerHasEffect(first) ? pathWithCorners(polygon, first) : toPainterPath(polygon);
        break;
    }
    case ShapeKind::path:
        result = cornerHasEffect(first) ? pathWithCorners(object.path, first) : toPainterPath(object.path);
        break;
    default:
        // A shape value this build does not know: draw its frame.
        result.addRect(object.rect);
        break;
    }
    return result;
}

QPainterPath transformedOutline(const PageObject& object, const CornerOptions& corners)
{
    return object.transform.map(objectOutline(object, corners));
}

QRectF objectBounds(const PageObject& object)
{
    if (object.kind == ObjectKind::group)
        return {};
    if (object.shape == ShapeKind::path)
        return pathBounds(object.path);
    return object.rect;
}

QRectF objectBoundsInPage(const PageObject& object)
{
    if (object.kind == ObjectKind::group)
        return {};
    if (object.shape == ShapeKind::rectangle)
        return object.transform.mapRect(object.rect);
    // Corner effects never enter the bounds.
    return object.transform.map(objectOutline(object, CornerOptions {})).boundingRect();
}

QList<Subpath> mapPathToRect(const QList<Subpath>& path, const QRectF& target)
{
    const QRectF source = pathBounds(path);
    const double sx = source.width() > kEmptyExtent ? target.width() / source.width() : 1;
    const double sy = source.height() > kEmptyExtent ? target.height() / source.height() : 1;
    const auto map = [&](const QPointF& p) {
        return QPointF(
            (p.x() - source.left()) * sx + target.left(), (p.y() - source.top()) * sy + target.top());
    };
    QList<Subpath> result = path;
    for (Subpath& subpath : result) {
        for (PathPoint& point : subpath.points) {
            point.pos = map(point.pos);
            point.in = map(point.in);
            point.out = map(point.out);
        }
    }
    return result;
}

} // namespace qv::model
