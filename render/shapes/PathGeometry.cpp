/*
 * Works out the geometry that stroking needs: how far a stroke reaches past its shape, what an
 * arrowhead looks like, where an open path ends and in which direction, and how to shorten those
 * ends. The functions keep no state and work from their arguments alone. End handling takes the
 * start from the first subpath and the end from the last, and leaves closed subpaths alone.
 * Trimming moves the very point that the end lookup reports, so the two give different positions
 * before and after a trim.
 */
#include "render/shapes/ShapePainter.h"

#include "model/geometry/ObjectGeometry.h"

#include <algorithm>
#include <cmath>

namespace qv::render {

namespace {

using model::ArrowHead;
using model::PathPoint;
using model::Subpath;

/// Stroke reach past the outline of a miter-joined plain rectangle or ellipse, per unit of stroke
/// beyond the outline: a square corner's miter reaches sqrt(2) times as far.
constexpr double kSquareMiterReach = 1.4143;
/// The same for any other joined outline without miters, and the least assumed with miters.
constexpr double kJoinReach = 1.5;
/// How far an arrowhead reaches, in stroke weights at 100 %: the widest outline spans five units.
constexpr double kArrowReach = 5;
/// Shortest segment that can be trimmed, and the part of it a trim may take at most.
constexpr double kMinTrimLength = 1e-9;
constexpr double kMaxTrimShare = 0.9;
// Caps the curve parameter rather than the length: on an unevenly spaced curve, 90 % of the length
// can lie beyond parameter 0.95.
constexpr double kMaxTrimPercent = 0.95;

/// A point's position and handles moved together by `delta`.
void movePoint(PathPoint& point, const QPointF& delta)
{
    point.pos += delta;
    point.in += delta;
    point.out += delta;
}

/// Shortens the segment from `from` to `to` at its start by `distance`.
void trimSegmentStart(PathPoint& from, PathPoint& to, double distance)
{
    // Written as a negation so that NaN is turned away too.
    if (!(distance > 0))
        return;
    const bool straight = from.out == from.pos && to.in == to.pos;
    if (straight) {
        const QPointF span = to.pos - from.pos;
        const double length = std::hypot(span.x(), span.y());
        if (length < kMinTrimLength)
            return;
        // Both handles move along, so the segment stays straight. With length 10, a distance of 4
        // moves the point by 0.4 of the span, and a distance of 20 is held to 9.
        movePoint(from, span * (std::min(kMaxTrimShare * length, distance) / length));
        return;
    }
    QPainterPath cubic(from.pos);
    cubic.cubicTo(from.out, to.in, to.pos);
    const double length = cubic.length();
    if (length < kMinTrimLength)
        return;
    // The path holds a single cubic, so the percentage returned is that curve's own parameter and
    // can be used to split it.
    const double t
        = std::clamp(cubic.percentAtLength(std::min(kMaxTrimShare * length, distance)), 0.0, kMaxTrimPercent);
    // de Casteljau: keep the part after t.
    const auto lerp = [t](const QPointF& a, const QPointF& b) { return a + (b - a) * t; };
    const QPointF ab = lerp(from.pos, from.out);
    const QPointF bc = lerp(from.out, to.in);
    const QPointF cd = lerp(to.in, to.pos);
    const QPointF abc = lerp(ab, bc);
    const QPointF bcd = lerp(bc, cd);
    const QPointF split = lerp(abc, bcd);
    // Nothing precedes the start of an open line, so its incoming handle collapses onto the new
    // point. The far point keeps its position and outgoing handle, which leaves the next segment
    // unchanged.
    from.pos = split;
    from.in = split;
    from.out = bcd;
    to.in = cd;
}

/// A point's handles exchanged, for walking a segment backwards.
PathPoint reversed(const PathPoint& point)
{
    PathPoint out = point;
    std::swap(out.in, out.out);
    return out;
}

// The two-point minimum is what lets callers index the neighbour of either end.
bool isOpenLine(const Subpath& subpath)
{
    return !subpath.closed && subpath.points.size() >= 2;
}

} // namespace

bool isPlainRectangle(const model::PageObject& object, const model::ObjectAppearance& appearance)
{
    if (object.shape != model::ShapeKind::rectangle)
        return false;
    const model::CornerOptions::Corner plain;
    return std::all_of(appearance.corners.corners.cbegin(), appearance.corners.corners.cend(),
        [&](const model::CornerOptions::Corner& corner) { return corner == plain; });
}

bool hasClosedOutline(const model::PageObject& object)
{
    if (object.kind == model::ObjectKind::line || object.kind == model::ObjectKind::group)
        return false;
    if (object.shape != model::ShapeKind::path)
        return true;
    // An empty path needs its own test, because all_of is true for an empty list.
    return !object.path.isEmpty()
        && std::all_of(object.path.cbegin(), object.path.cend(), [](const Subpath& s) { return s.closed; });
}

// Example: a centred stroke of 4 on a plain mitered rectangle gives 2 × 1.4143 = 2.8286. On an
// open path with miter limit 4 it gives 8, but an arrowhead at 100 % raises that to 20.
double strokeOutset(const model::PageObject& object, const model::ObjectAppearance& appearance)
{
    const double w = appearance.strokeWeight;
    if (appearance.stroke.swatch < 2 || !(w > 0))
        return 0;
    const bool closed = hasClosedOutline(object);
    double reach = w / 2;
    // Alignment counts only for closed outlines; an open one has no inside, so it keeps half the
    // weight on either side.
    if (closed && appearance.strokeAlign == model::StrokeAlign::inside)
        reach = 0;
    else if (closed && appearance.strokeAlign == model::StrokeAlign::outside)
        reach = w;
    const bool miter = appearance.join == model::JoinStyle::miter;
    if (isPlainRectangle(object, appearance) || object.shape == model::ShapeKind::ellipse)
        reach *= miter ? kSquareMiterReach : 1;
    else
        reach *= miter ? std::max(appearance.miterLimit, kJoinReach) : kJoinReach;
    if (!closed) {
        if (appearance.startArrow != ArrowHead::none)
            reach = std::max(reach, w * kArrowReach * appearance.startArrowScale / 100);
        if (appearance.endArrow != ArrowHead::none)
            reach = std::max(reach, w * kArrowReach * appearance.endArrowScale / 100);
    }
    // The comparison fails for NaN, so a NaN reach also ends at the cap.
    return reach < kMaxPaintReach ? reach : kMaxPaintReach;
}

// Outlines lie along the x axis with positive x pointing away from the line. A kind without a case
// gives an empty path that still reports filled; `filled` may be null.
QPainterPath arrowheadPath(ArrowHead kind, bool* filled)
{
    QPainterPath path;
    bool fill = true;
    switch (kind) {
    case ArrowHead::simple:
        path.moveTo(-3, -2);
        path.lineTo(0, 0);
        path.lineTo(-3, 2);
        fill = false;
        break;
    case ArrowHead::simpleWide:
        path.moveTo(-2, -3);
        path.lineTo(0, 0);
        path.lineTo(-2, 3);
        fill = false;
        break;
    case ArrowHead::triangle:
        path.addPolygon(QPolygonF({ { 1.5, 0 }, { -3, 2 }, { -3, -2 } }));
        path.closeSubpath();
        break;
    case ArrowHead::triangleWide:
        path.addPolygon(QPolygonF({ { 1.5, 0 }, { -2, 3 }, { -2, -3 } }));
        path.closeSubpath();
        break;
    case ArrowHead::barbed:
        path.addPolygon(QPolygonF({ { 1.5, 0 }, { -3.5, 2 }, { -2, 0 }, { -3.5, -2 } }));
        path.closeSubpath();
        break;
    case ArrowHead::curved:
        path.moveTo(1.5, 0);
        path.quadTo(-1.5, 0.6, -3.5, 2.2);
        path.quadTo(-2.4, 0, -3.5, -2.2);
        path.quadTo(-1.5, -0.6, 1.5, 0);
        path.closeSubpath();
        break;
    case ArrowHead::circle:
        // The hollow circle spans x from 0 to 4, starting at the origin, while the solid one spans
        // -1 to 3 and reaches back over the line.
        path.addEllipse(QPointF(2, 0), 2, 2);
        fill = false;
        break;
    case ArrowHead::circleSolid:
        path.addEllipse(QPointF(1, 0), 2, 2);
        break;
    case ArrowHead::square:
        path.addRect(0, -2, 4, 4);
        fill = false;
        break;
    case ArrowHead::squareSolid:
        path.addRect(-1, -2, 4, 4);
        break;
    case ArrowHead::bar:
        path.moveTo(0, -2.5);
        path.lineTo(0, 2.5);
        fill = false;
        break;
    default:
        break;
    }
    if (filled)
        *filled = fill;
    return path;
}

PathEnd pathEnd(const QList<Subpath>& subpaths, bool atStart)
{
    if (subpaths.isEmpty())
        return {};
    const Subpath& subpath = atStart ? subpaths.constFirst() : subpaths.constLast();
    if (!isOpenLine(subpath))
        return {};
    const QList<PathPoint>& points = subpath.points;
    const PathPoint& anchor = atStart ? points.constFirst() : points.at(points.size() - 1);
    const PathPoint& neighbour = atStart ? points.at(1) : points.at(points.size() - 2);
    QPointF reference = atStart ? anchor.out : anchor.in;
    // A handle lying on its point gives no direction, so the next distinct control point towards
    // the neighbour is used, as the curve's tangent there follows it.
    if (reference == anchor.pos)
        reference = atStart ? neighbour.in : neighbour.out;
    if (reference == anchor.pos)
        reference = neighbour.pos;
    // Points out of the path: for a line from (0, 0) to (10, 0) the start gives (-1, 0) and the
    // end (1, 0).
    const QPointF d = anchor.pos - reference;
    const double length = std::hypot(d.x(), d.y());
    if (length < kMinTrimLength)
        return {};
    return { true, anchor.pos, d / length };
}

// Only the outermost segment at each end is shortened, however large the trim. In a path of one
// segment the end trim sees what the start trim left: length 10 with both trims 8 leaves 2, then
// 0.2.
QList<Subpath> trimPathEnds(const QList<Subpath>& subpaths, double startTrim, double endTrim)
{
    QList<Subpath> out = subpaths;
    if (out.isEmpty())
        return out;
    if (startTrim > 0 && isOpenLine(out.constFirst())) {
        QList<PathPoint>& points = out.first().points;
        trimSegmentStart(points[0], points[1], startTrim);
    }
    if (endTrim > 0 && isOpenLine(out.constLast())) {
        QList<PathPoint>& points = out.last().points;
        const qsizetype n = points.size();
        // Swapping the handles makes the last segment run from its end, so the start trim serves
        // here too; swapping again on writing back restores the direction.
        PathPoint end = reversed(points.at(n - 1));
        PathPoint before = reversed(points.at(n - 2));
        trimSegmentStart(end, before, endTrim);
        points[n - 1] = reversed(end);
        points[n - 2] = reversed(before);
    }
    return out;
}

} // namespace qv::render
