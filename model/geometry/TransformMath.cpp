/*
 * Splits, rebuilds and combines QTransforms, and computes the offsets that line up or spread out
 * rectangles. Qt multiplies points as row vectors, so the left factor of a product applies first.
 * Splitting and composing share one set of formulas, with the mirror carried as the sign of
 * scaleY, so a change to one needs the matching change in the other. The rectangle functions move
 * nothing themselves: they return one offset per input rectangle, along a single axis.
 */
#include "model/geometry/TransformMath.h"

#include "core/CheckedLists.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv::model {

namespace {

/// Scales below this count as zero when splitting a transform.
constexpr double kMinScale = 1e-12;

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

bool isHorizontal(DistributeMode mode)
{
    return mode == DistributeMode::left || mode == DistributeMode::centerH || mode == DistributeMode::right
        || mode == DistributeMode::spaceH;
}

} // namespace

bool isFiniteTransform(const QTransform& t)
{
    const double values[] = { t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33() };
    return std::all_of(std::begin(values), std::end(values), [](double value) { return std::isfinite(value); });
}

TransformParts decomposeTransform(const QTransform& t)
{
    TransformParts parts;
    parts.x = t.dx();
    parts.y = t.dy();
    parts.scaleX = std::hypot(t.m11(), t.m12());
    // Without a first row there is no direction to measure, so rotation and shear stay 0 and
    // scaleY is the plain length of the second row.
    if (parts.scaleX < kMinScale) {
        parts.scaleY = std::hypot(t.m21(), t.m22());
        return parts;
    }
    const double c = t.m11() / parts.scaleX;
    const double s = t.m12() / parts.scaleX;
    parts.rotation = std::atan2(s, c) * kDegreesPerRadian;
    // Turning the second row back by the rotation gives scaleY across the first row and k along
    // it. Rows (2, 0) and (3, 3) give scaleX 2, rotation 0, scaleY 3, k 3 and so a shear of 45°.
    parts.scaleY = c * t.m22() - s * t.m21(); // negative for a mirrored transform
    const double k = s * t.m22() + c * t.m21();
    if (std::abs(parts.scaleY) > kMinScale) {
        // atan keeps the shear within ±90° when the mirror already flipped scaleY.
        parts.shear = (parts.scaleY < 0 ? std::atan(k / parts.scaleY) : std::atan2(k, parts.scaleY))
            * kDegreesPerRadian;
    }
    return parts;
}

QTransform composeTransform(const TransformParts& parts)
{
    const double theta = parts.rotation / kDegreesPerRadian;
    const double phi = parts.shear / kDegreesPerRadian;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double t = std::tan(phi);
    // The second row is scaleY times the turned y axis (-s, c) plus t times the turned x axis (c,
    // s). A scaleY of 3 with 45° of shear and no rotation gives (3, 3) again.
    return QTransform(parts.scaleX * c, parts.scaleX * s, parts.scaleY * (t * c - s),
        parts.scaleY * (t * s + c), parts.x, parts.y);
}

QTransform rotateAround(const QTransform& transform, const QPointF& origin, double degrees)
{
    QTransform rotation;
    rotation.rotate(degrees);
    // Moves the origin to 0, turns, and moves back. About (10, 0) by 90°, the point (12, 0)
    // becomes (2, 0), then (0, 2), then (10, 2).
    return transform * QTransform::fromTranslate(-origin.x(), -origin.y()) * rotation
        * QTransform::fromTranslate(origin.x(), origin.y());
}

QTransform scaleAround(const QTransform& transform, const QPointF& origin, double sx, double sy)
{
    return transform * QTransform::fromTranslate(-origin.x(), -origin.y()) * QTransform::fromScale(sx, sy)
        * QTransform::fromTranslate(origin.x(), origin.y());
}

QList<QPointF> alignDeltas(const QList<QRectF>& rects, AlignMode mode, const QRectF& reference)
{
    QList<QPointF> deltas;
    deltas.reserve(rects.size());
    for (const QRectF& r : rects) {
        switch (mode) {
        case AlignMode::left:
            deltas.append({ reference.left() - r.left(), 0 });
            break;
        case AlignMode::centerH:
            deltas.append({ reference.center().x() - r.center().x(), 0 });
            break;
        case AlignMode::right:
            deltas.append({ reference.right() - r.right(), 0 });
            break;
        case AlignMode::top:
            deltas.append({ 0, reference.top() - r.top() });
            break;
        case AlignMode::centerV:
            deltas.append({ 0, reference.center().y() - r.center().y() });
            break;
        case AlignMode::bottom:
            deltas.append({ 0, reference.bottom() - r.bottom() });
            break;
        // An unknown mode still appends a zero offset, so the list stays as long as the
        // rectangles.
        default:
            deltas.append({ 0, 0 });
            break;
        }
    }
    return deltas;
}

QList<QPointF> distributeDeltas(const QList<QRectF>& rects, DistributeMode mode,
    const std::optional<QRectF>& reference, const std::optional<double>& spacing)
{
    const qsizetype count = rects.size();
    QList<QPointF> deltas(count, QPointF(0, 0));
    // The range test relies on left being the first enumerator and spaceV the last.
    const bool knownMode = mode >= DistributeMode::left && mode <= DistributeMode::spaceV;
    // A single rectangle has nothing to be spaced from, and count - 1 is a divisor below.
    if (count < 2 || !knownMode)
        return deltas;

    const bool horizontal = isHorizontal(mode);
    const auto lead = [&](const QRectF& r) { return horizontal ? r.left() : r.top(); };
    const auto trail = [&](const QRectF& r) { return horizontal ? r.right() : r.bottom(); };
    const auto key = [&](const QRectF& r) {
        switch (mode) {
        case DistributeMode::centerH:
            return r.center().x();
        case DistributeMode::centerV:
            return r.center().y();
        case DistributeMode::right:
        case DistributeMode::bottom:
            return trail(r);
        default:
            return lead(r);
        }
    };

    QList<qsizetype> order = qv::core::sizedList<qsizetype>(count);
    for (qsizetype i = 0; i < count; ++i)
        order[i] = i;
    // Sorts indices, not rectangles, so results can be written back to input positions. Equal keys
    // keep their input order.
    std::stable_sort(
        order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return key(rects[a]) < key(rects[b]); });

    QList<double> values = qv::core::sizedList<double>(count, 0);
    if (mode == DistributeMode::spaceH || mode == DistributeMode::spaceV) {
        double extents = 0;
        double end = trail(rects[order.first()]);
        for (const QRectF& r : rects) {
            extents += trail(r) - lead(r);
            // The furthest trailing edge need not belong to the last in order: a wide rectangle
            // can reach past those that start after it.
            end = std::max(end, trail(r));
        }
        const double start = reference ? lead(*reference) : lead(rects[order.first()]);
        if (reference)
            end = trail(*reference);
        // Rectangles at 0–10, 15–25 and 50–60 fill 30 of 60, so the gap is 15 and only the middle
        // one moves, by 10. The gap is negative when the rectangles are together longer than the
        // span.
        const double gap = spacing ? *spacing : (end - start - extents) / (count - 1);
        double position = start;
        for (const qsizetype index : order) {
            const QRectF& r = rects[index];
            values[index] = position - lead(r);
            position += trail(r) - lead(r) + gap;
        }
    } else {
        const QRectF& first = rects[order.first()];
        const QRectF& last = rects[order.last()];
        double m = key(first);
        double o = key(last);
        // The end keys are shifted as if the first and last rectangles touched the reference's
        // edges. In left mode with a reference of 0–100, a first at 10–20 and a last at 60–80 give
        // m 0 and o 80, so a third rectangle starts at 40.
        if (reference) {
            m += lead(*reference) - lead(first);
            o += trail(*reference) - trail(last);
        }
        // A given spacing replaces the computed step, and the last rectangle then lands wherever
        // the steps lead.
        const double step = spacing ? *spacing : (o - m) / (count - 1);
        for (qsizetype i = 0; i < count; ++i)
            values[order[i]] = i * step + m - key(rects[order[i]]);
    }

    for (qsizetype i = 0; i < count; ++i)
        deltas[i] = horizontal ? QPointF(values[i], 0) : QPointF(0, values[i]);
    return deltas;
}

} // namespace qv::model
