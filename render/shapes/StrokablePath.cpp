// Paths handed to Qt's stroker in a form it strokes right.
//
// Qt offsets each curve of a path by half the pen's width to both sides. Where a curve is tighter
// than that (a circle under a stroke wider than its radius), the inner offset swings past the
// curve's centre and runs the same way round as the outer one, so the two cancel and the stroke
// shows a hole where the pen covers everything. Its stroke of straight segments joins them through
// the path's own points and covers that area. A path with such a curve is therefore stroked as
// line segments, flattened finely enough that nobody sees the difference.

#include "render/shapes/ShapePainter.h"
#include "render/shapes/PlaneVectors_p.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace qv::render {

namespace {

/// Points of a cubic at which its curvature is sampled: enough to find the tight end of any curve
/// that a shape or path is made of (a quarter of an ellipse, a corner's rounding).
constexpr int kCurvatureSamples = 16;
/// Most line segments one curve is flattened into, however fine the tolerance.
constexpr int kMaxCurveSegments = 4096;

using detail::cross;

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

/// A cubic Bézier segment.
struct Cubic
{
    QPointF p0, p1, p2, p3;

    QPointF at(double t) const
    {
        const double u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    }
    /// Whether the curve bends tighter than `radius` anywhere.
    bool tighterThan(double radius) const
    {
        for (int i = 0; i <= kCurvatureSamples; ++i) {
            const double t = double(i) / kCurvatureSamples;
            const double u = 1 - t;
            const QPointF velocity = 3 * (u * u * (p1 - p0) + 2 * u * t * (p2 - p1) + t * t * (p3 - p2));
            const QPointF bend = 6 * (u * (p2 - 2 * p1 + p0) + t * (p3 - 2 * p2 + p1));
            const double speed = length(velocity);
            // The radius of curvature is speed³ / |velocity × bend|; compared without dividing.
            if (speed * speed * speed < radius * std::abs(cross(velocity, bend)))
                return true;
        }
        return false;
    }
    /// Segments that keep a flattening within `tolerance` of the curve (Wang's bound).
    int segmentsFor(double tolerance) const
    {
        const double reach = std::max(length(p0 - 2 * p1 + p2), length(p1 - 2 * p2 + p3));
        const double n = std::ceil(std::sqrt(0.75 * reach / tolerance));
        return std::clamp(std::isfinite(n) ? int(n) : kMaxCurveSegments, 1, kMaxCurveSegments);
    }
};

/// The cubic whose first control point is element `i` of `path` (a curve element), from the
/// point before it.
Cubic cubicAt(const QPainterPath& path, int i)
{
    return { path.elementAt(i - 1), path.elementAt(i), path.elementAt(i + 1), path.elementAt(i + 2) };
}

/// Whether element `i` of `path` starts a whole cubic.
bool startsCubic(const QPainterPath& path, int i)
{
    return i >= 1 && i + 2 < path.elementCount() && path.elementAt(i).type == QPainterPath::CurveToElement;
}

} // namespace

QPainterPath strokablePath(const QPainterPath& path, double width, double tolerance)
{
    const double half = width / 2;
    if (!(half > 0) || !(tolerance > 0))
        return path;
    bool tight = false;
    for (int i = 0; i < path.elementCount() && !tight; ++i)
        tight = startsCubic(path, i) && cubicAt(path, i).tighterThan(half);
    if (!tight)
        return path;

    // Element by element, so that each subpath ends where it ended (a closed one at its start,
    // which the stroker joins rather than caps).
    QPainterPath out;
    out.setFillRule(path.fillRule());
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            out.moveTo(e);
            break;
        case QPainterPath::LineToElement:
            out.lineTo(e);
            break;
        case QPainterPath::CurveToElement: {
            if (!startsCubic(path, i))
                break;
            const Cubic c = cubicAt(path, i);
            const int n = c.segmentsFor(tolerance);
            for (int k = 1; k < n; ++k)
                out.lineTo(c.at(double(k) / n));
            out.lineTo(c.p3); // exactly: a closing point must meet the subpath's start
            i += 2;
            break;
        }
        default: // control points, consumed with their curve
            break;
        }
    }
    return out;
}

} // namespace qv::render
