/*
 * Builds painter paths whose corners are cut back and replaced by a curve, a step or a slanted
 * line. A rectangle is walked clockwise from just past its top-left corner, so that corner is
 * drawn last and the outline ends where it began. Path data goes subpath by subpath: one pass
 * decides which points are sharp and how far each is cut, then a second draws either the effect or
 * the plain segment. Rectangles may give each corner its own type and radius, while path data
 * takes one setting throughout.
 */
#include "model/geometry/CornerPaths.h"

#include "model/geometry/ObjectGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::model {

namespace {

/// Corner lengths at or below this draw no corner effect.
constexpr double kMinCornerLength = 1e-9;

/// Where a path corner's effect starts and ends.
struct PathCorner
{
    // False leaves `in` and `out` unset; the point is then drawn as a plain path point.
    bool active = false;
    QPointF in;
    QPointF out;
};

void drawPathCorner(QPainterPath& out, CornerType type, const QPointF& corner, const PathCorner& c)
{
    // Draws what is left of the straight side; the effect then starts at `in` and must end at
    // `out`, where the next segment picks up.
    out.lineTo(c.in);
    switch (type) {
    case CornerType::rounded:
        out.quadTo(corner, c.out);
        break;
    case CornerType::inverseRounded:
        // The control point is the corner mirrored across the line from `in` to `out`: corner (10,
        // 0), in (8, 0) and out (10, 2) give (8, 2), so the curve bends inwards.
        out.quadTo(c.in + c.out - corner, c.out);
        break;
    case CornerType::inset:
        out.lineTo(c.in + c.out - corner);
        out.lineTo(c.out);
        break;
    case CornerType::bevel:
    default:
        out.lineTo(c.out);
        break;
    }
}

/// The sharp corners of one subpath: points between two straight segments, with room for the effect.
QList<PathCorner> findCorners(const Subpath& subpath, double radius)
{
    // The result keeps one entry per point, inactive ones included, because the caller indexes it
    // by point number.
    const auto& points = subpath.points;
    const qsizetype n = points.size();
    QList<PathCorner> corners(n);
    if (n <= 2)
        return corners;
    for (qsizetype i = 0; i < n; ++i) {
        // The ends of an open subpath have only one side, so they are no corners.
        if (!subpath.closed && (i == 0 || i == n - 1))
            continue;
        const PathPoint& prev = points[(i + n - 1) % n];
        const PathPoint& point = points[i];
        const PathPoint& next = points[(i + 1) % n];
        if (prev.out != prev.pos || point.in != point.pos || point.out != point.pos || next.in != next.pos)
            continue;
        const QPointF toPrev = point.pos - prev.pos;
        const QPointF toNext = next.pos - point.pos;
        const double e = std::hypot(toPrev.x(), toPrev.y());
        const double f = std::hypot(toNext.x(), toNext.y());
        // Half of each side at most, so that two neighbouring corners cannot overlap. With radius
        // 5 and sides of 10 and 4 the cut is min(5, 5, 2) = 2.
        const double g = std::min({ radius, e / 2, f / 2 });
        // Also skips repeated points, whose side length of 0 would be a divisor below.
        if (!(g > kMinCornerLength))
            continue;
        corners[i] = { true, point.pos - toPrev / e * g, point.pos + toNext / f * g };
    }
    return corners;
}

} // namespace

QPainterPath cornerRectPath(const QRectF& rect, const CornerOptions& corners)
{
    const double maxRadius = std::min(rect.width(), rect.height()) / 2;
    const std::array<QPointF, 4> cornerPoints { rect.topLeft(), rect.topRight(), rect.bottomRight(),
        rect.bottomLeft() };
    // Walking clockwise on screen: the direction into each corner and out of it.
    static constexpr std::array<QPointF, 4> incoming { QPointF(0, -1), QPointF(1, 0), QPointF(0, 1),
        QPointF(-1, 0) };
    static constexpr std::array<QPointF, 4> outgoing { QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0),
        QPointF(0, -1) };
    std::array<double, 4> radii {};
    for (int k = 0; k < 4; ++k) {
        // A corner of type none gets radius 0, so the switch below never meets that type.
        const CornerOptions::Corner& corner = corners.corners[k];
        // max() last so that a NaN radius or a negative extent gives 0.
        radii[k] = corner.type == CornerType::none ? 0 : std::max(0.0, std::min(corner.radius, maxRadius));
    }

    QPainterPath path;
    path.moveTo(cornerPoints[0] + radii[0] * outgoing[0]);
    for (const int k : { 1, 2, 3, 0 }) {
        const double r = radii[k];
        const QPointF& a = incoming[k];
        const QPointF& b = outgoing[k];
        // For the top-right corner (100, 0) with r = 10, p1 is (90, 0) on the top side and p2 is
        // (100, 10) on the right side.
        const QPointF p1 = cornerPoints[k] - r * a;
        const QPointF p2 = cornerPoints[k] + r * b;
        path.lineTo(p1);
        // The line to p1 has already reached the corner itself.
        if (r == 0)
            continue;
        switch (corners.corners[k].type) {
        case CornerType::rounded:
            path.cubicTo(p1 + kKappa * r * a, p2 - kKappa * r * b, p2);
            break;
        case CornerType::inverseRounded:
            path.cubicTo(p1 + kKappa * r * b, p2 - kKappa * r * a, p2);
            break;
        case CornerType::inset:
            path.lineTo(p1 + r * b);
            path.lineTo(p2);
            break;
        case CornerType::bevel:
        default:
            path.lineTo(p2);
            break;
        }
    }
    path.closeSubpath();
    return path;
}

QPainterPath pathWithCorners(const QList<Subpath>& path, const CornerOptions::Corner& corner)
{
    if (corner.type == CornerType::none || !(corner.radius > 0))
        return toPainterPath(path);

    QPainterPath result;
    for (const Subpath& subpath : path) {
        const auto& points = subpath.points;
        const qsizetype n = points.size();
        if (n == 0)
            continue;
        const QList<PathCorner> corners = findCorners(subpath, corner.radius);
        // A closed subpath whose first corner is cut starts behind the cut; the closing step below
        // draws that corner and arrives back here.
        result.moveTo(corners[0].active ? corners[0].out : points[0].pos);
        for (qsizetype i = 1; i < n; ++i) {
            // A plain segment may follow a cut corner although the pen is not at points[i - 1]:
            // corners are active only between straight segments, so no curve starts from a shifted
            // point.
            if (corners[i].active)
                drawPathCorner(result, corner.type, points[i].pos, corners[i]);
            else
                pathSegment(result, points[i - 1], points[i]);
        }
        if (subpath.closed && n > 1) {
            if (corners[0].active)
                drawPathCorner(result, corner.type, points[0].pos, corners[0]);
            else
                pathSegment(result, points[n - 1], points[0]);
            result.closeSubpath();
        }
    }
    return result;
}

} // namespace qv::model
