#pragma once

// Transform arithmetic: splitting and rebuilding affine transforms, rotating and
// scaling about a point, and the offsets that align or distribute rectangles.
// Pure functions, safe on any thread.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <optional>

namespace qv::model {

/// A transform as position, scale, rotation (degrees) and horizontal shear angle (degrees).
struct TransformParts
{
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;
    double shear = 0;
};

/// Which edge or centre line `alignDeltas` lines rectangles up on.
enum class AlignMode { left, centerH, right, top, centerV, bottom };

/// What `distributeDeltas` spaces evenly: edges, centres or the gaps between rectangles.
enum class DistributeMode { left, centerH, right, top, centerV, bottom, spaceH, spaceV };

/// Every coefficient of the transform is a finite number (neither NaN nor infinite).
bool isFiniteTransform(const QTransform& transform);

/// Splits an affine transform into position, scale, rotation and shear.
TransformParts decomposeTransform(const QTransform& transform);

/// Rebuilds the transform that `decomposeTransform` split.
QTransform composeTransform(const TransformParts& parts);

/// `transform` followed by a rotation of `degrees` about `origin`.
QTransform rotateAround(const QTransform& transform, const QPointF& origin, double degrees);

/// `transform` followed by a scaling about `origin`.
QTransform scaleAround(const QTransform& transform, const QPointF& origin, double sx, double sy);

/// Offsets, one per rectangle in order, that align the rectangles on `reference`.
QList<QPointF> alignDeltas(const QList<QRectF>& rects, AlignMode mode, const QRectF& reference);

/// Offsets, one per rectangle in order, that distribute the rectangles evenly.
QList<QPointF> distributeDeltas(const QList<QRectF>& rects, DistributeMode mode,
    const std::optional<QRectF>& reference = std::nullopt,
    const std::optional<double>& spacing = std::nullopt);

} // namespace qv::model
