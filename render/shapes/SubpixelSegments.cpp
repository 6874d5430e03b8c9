// Runs of straight segments finer than the raster a stroke is drawn on, merged into chords.
//
// A long outline drawn at a small scale puts many segments into each device pixel (a wave of
// 10 000 segments across a page, seen whole, puts fifteen in a pixel), and Qt strokes and
// rasterises every one of them. A chord stands for a run of segments when every point it drops
// lies within a small fraction of a pixel of it, and when the joins it drops, and the joins at its
// ends, add nothing a pixel shows:
//
// - every segment of the run points within half the join angle of the chord, and no dropped point
//   turns by more than that angle, so a join in the merged path turns by at most twice it; a miter
//   of such a turn reaches less than the tolerance past the pen's edge, and a round or bevelled join
//   less;
// - a point that turns more (a corner, a zigzag's tip with its long miter) is kept with both its
//   segments, so its join, miter or bevel is drawn from exactly the outline's own geometry;
// - a chord from or to the end of an open subpath points within a tolerance's turn of the end
//   segment, so that its cap moves by no more than the tolerance; the first and last segment of a
//   run of lines that meets a curve or closes its subpath are kept, so those joins keep their
//   directions.
//
// Only distances and angles on the device count, so the merge is the same in every tile of one
// scale whatever the tile's offset: tiles side by side stroke the same merged outline.

#include "render/shapes/ShapePainter.h"
#include "render/shapes/PlaneVectors_p.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv::render {

namespace {

/// Largest distance, in device pixels, between a dropped point and its chord, and what a merged
/// join may add past the pen's edge: a sixty-fourth of a pixel moves an edge pixel's coverage by
/// at most four steps of 255.
constexpr double kMergeTolerancePixels = 1.0 / 64;
/// Widest join angle, in radians, even for a hairline: keeps every bound of the wedge test below
/// within a half turn of the chord.
constexpr double kMaxJoinAngle = 0.5;

using detail::cross;

/// `u` turned by the angle whose cosine and sine are given (counter-clockwise for a positive sine).
QPointF turned(QPointF u, double c, double s)
{
    return { u.x() * c - u.y() * s, u.x() * s + u.y() * c };
}

/// The largest factor the linear part of `t` stretches any direction by.
double largestStretch(const QTransform& t)
{
    const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
    const double sum = a * a + b * b + c * c + d * d;
    const double det = a * d - b * c;
    return std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
}

/// The merge's limits for one pen on one device.
struct MergeLimits
{
    double tolerance = kMergeTolerancePixels;
    double joinCos = 1; ///< cosine of the largest turn a dropped point may make
    double halfCos = 1; ///< cosine and sine of half that turn: how far a segment may point off its chord
    double halfSin = 0;
    double capCos = 1; ///< cosine and sine of how far a chord may turn an open end's cap
    double capSin = 0;
};

MergeLimits mergeLimits(double devicePen)
{
    MergeLimits limits;
    // A miter of turn a reaches r (1 / cos(a / 2) - 1) past an edge at r from the line; a merged
    // join turns by at most twice the dropped points' angle, so its reach stays within the tolerance.
    const double r = std::max(devicePen / 2, limits.tolerance);
    const double angle = std::min(kMaxJoinAngle, std::acos(1 / (1 + limits.tolerance / r)));
    limits.joinCos = std::cos(angle);
    limits.halfCos = std::cos(angle / 2);
    limits.halfSin = std::sin(angle / 2);
    // A cap turned by b moves its corners by r b.
    const double capAngle = std::min(angle / 2, limits.tolerance / r);
    limits.capCos = std::cos(capAngle);
    limits.capSin = std::sin(capAngle);
    return limits;
}

/// One run of line segments between two points that are kept: the path's points and the same points
/// on the device (without the device's offset).
struct LineRun
{
    std::vector<QPointF> points;
    std::vector<QPointF> device;
    bool capsStart = false; ///< the run starts an open subpath, whose cap is drawn at its first point
    bool capsEnd = false; ///< the run ends an open subpath
};

/// Which points of a run may be dropped: none that turns more than the join angle or meets a
/// zero-length segment, nor either neighbour of one, nor the ends, nor the points beside the ends
/// unless those ends are caps.
std::vector<char> droppablePoints(const LineRun& run, const MergeLimits& limits)
{
    const std::vector<QPointF>& q = run.device;
    const std::size_t n = q.size();
    std::vector<char> sharp(n, 1);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const QPointF in = q[i] - q[i - 1];
        const QPointF out = q[i + 1] - q[i];
        // cos(turn) < joinCos, squared to spare a root: the turn is sharp unless the two point ahead.
        const double along = QPointF::dotProduct(in, out);
        const double squares = QPointF::dotProduct(in, in) * QPointF::dotProduct(out, out);
        sharp[i] = !(squares > 0) || !(along > 0) || along * along < limits.joinCos * limits.joinCos * squares;
    }
    std::vector<char> droppable(n, 0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const bool capBefore = i == 1 && run.capsStart;
        const bool capAfter = i + 2 == n && run.capsEnd;
        droppable[i] = (!sharp[i - 1] || capBefore) && !sharp[i] && (!sharp[i + 1] || capAfter)
            && (i >= 2 || capBefore) && (i + 2 < n || capAfter);
    }
    return droppable;
}

/// The directions a chord from the anchor may take, as a wedge between two vectors less than a half
/// turn apart (counter-clockwise from `low` to `high`).
struct Wedge
{
    QPointF low;
    QPointF high;
    bool bounded = false;

    /// Narrows the wedge to the directions within the angle (cosine, sine) of unit vector `u`.
    void narrow(QPointF u, double c, double s)
    {
        const QPointF lo = turned(u, c, -s);
        const QPointF hi = turned(u, c, s);
        if (!bounded) {
            low = lo;
            high = hi;
            bounded = true;
            return;
        }
        if (cross(low, lo) > 0)
            low = lo;
        if (cross(hi, high) > 0)
            high = hi;
    }
    bool holds(QPointF v) const { return !bounded || (cross(low, v) >= 0 && cross(v, high) >= 0); }
};

/// Appends the run to `out` (its first point already there) with chords for what can be merged.
void appendMergedRun(QPainterPath& out, const LineRun& run, const MergeLimits& limits)
{
    const std::vector<QPointF>& q = run.device;
    const std::size_t n = q.size();
    const std::vector<char> droppable = droppablePoints(run, limits);
    const auto unit = [](QPointF v) { return v / std::sqrt(QPointF::dotProduct(v, v)); };
    std::size_t anchor = 0;
    Wedge wedge;
    for (std::size_t end = 1; end < n; ++end) {
        // The chord from the anchor to `end` drops the points between them; its last segment must
        // point near the chord, and the point before `end`, if dropped, lie near it.
        bool fits = end == anchor + 1 || droppable[end - 1];
        if (fits) {
            const QPointF segment = q[end] - q[end - 1];
            const double length = std::sqrt(QPointF::dotProduct(segment, segment));
            fits = length > 0;
            if (fits)
                wedge.narrow(segment / length, limits.halfCos, limits.halfSin);
            if (fits && end > anchor + 1) {
                const QPointF from = q[end - 1] - q[anchor];
                const double distance = std::sqrt(QPointF::dotProduct(from, from));
                if (distance > limits.tolerance) {
                    const double s = limits.tolerance / distance;
                    wedge.narrow(from / distance, std::sqrt(1 - s * s), s);
                }
            }
            if (fits && end > anchor + 1 && anchor == 0 && run.capsStart)
                wedge.narrow(unit(q[1] - q[0]), limits.capCos, limits.capSin);
            if (fits && end > anchor + 1 && end + 1 == n && run.capsEnd)
                wedge.narrow(unit(q[n - 1] - q[n - 2]), limits.capCos, limits.capSin);
            fits = fits && cross(wedge.low, wedge.high) >= 0 && wedge.holds(q[end] - q[anchor]);
        }
        if (!fits && end > anchor + 1) {
            // The chord to the point before `end` was the longest: it ends the merge.
            out.lineTo(run.points[end - 1]);
            anchor = end - 1;
            wedge = {};
            --end; // the segment from the new anchor is taken again
        } else if (!fits) {
            out.lineTo(run.points[end]);
            anchor = end;
            wedge = {};
        }
    }
    if (anchor + 1 < n)
        out.lineTo(run.points[n - 1]);
}

} // namespace

QPainterPath mergeSubpixelSegments(const QPainterPath& path, const QTransform& toDevice, double penWidth)
{
    const int count = path.elementCount();
    if (count < kLeastFittedElements || !(penWidth > 0) || !toDevice.isAffine() || !toDevice.isInvertible())
        return path;
    const double stretch = largestStretch(toDevice);
    const MergeLimits limits = mergeLimits(penWidth * stretch);
    if (!std::isfinite(stretch) || !std::isfinite(limits.joinCos))
        return path;
    // The linear part alone: the same merge in every tile.
    const double m11 = toDevice.m11(), m12 = toDevice.m12(), m21 = toDevice.m21(), m22 = toDevice.m22();
    QPainterPath out;
    out.setFillRule(path.fillRule());
    LineRun run;
    run.points.reserve(count);
    run.device.reserve(count);
    QPointF subpathStart;
    bool runStartsSubpath = false;
    // `endsSubpath`: the run ends where its subpath ends (not at a curve).
    const auto flush = [&](bool endsSubpath) {
        if (run.points.size() > 1) {
            const bool open = endsSubpath && run.points.back() != subpathStart;
            run.capsStart = open && runStartsSubpath;
            run.capsEnd = open;
            appendMergedRun(out, run, limits);
        }
        run.points.clear();
        run.device.clear();
    };
    const auto addPoint = [&](QPointF at) {
        run.points.push_back(at);
        run.device.push_back(QPointF(m11 * at.x() + m21 * at.y(), m12 * at.x() + m22 * at.y()));
    };
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            flush(true);
            out.moveTo(e);
            subpathStart = e;
            runStartsSubpath = true;
            addPoint(e);
            break;
        case QPainterPath::LineToElement:
            if (run.points.empty())
                addPoint(path.elementAt(i - 1));
            addPoint(e);
            break;
        case QPainterPath::CurveToElement:
            flush(false);
            runStartsSubpath = false;
            if (i + 2 < count) {
                out.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
                i += 2;
            }
            break;
        default: // control points, consumed with their curve
            break;
        }
    }
    flush(true);
    return out;
}

} // namespace qv::render
