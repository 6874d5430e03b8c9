#pragma once

// Geometry of page objects: outlines with corner effects, path drawing, bounds,
// image placement and fitting, transform parts, alignment offsets and the
// factories of new objects and swatches. Pure functions of their arguments,
// safe on any thread.

#include "model/PageObject.h"
#include "model/PropertyValues.h"
#include "model/Swatch.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <optional>
#include <utility>

namespace qv::model {

/// Fewest and most sides a polygon is drawn with; more would only cost time.
inline constexpr int kMinPolygonSides = 3;
inline constexpr int kMaxPolygonSides = 100;
/// Largest star inset in percent: at 100 the inner points would collapse onto the centre.
inline constexpr double kMaxStarInset = 99;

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

/// Painter path of path data; subpaths without points add nothing.
QPainterPath toPainterPath(const QList<Subpath>& path);

/// Bounding rectangle of `toPainterPath(path)`.
QRectF pathBounds(const QList<Subpath>& path);

/// Appends the segment from `from` to `to`: a line when both inner handles are absent, else a cubic.
void pathSegment(QPainterPath& out, const PathPoint& from, const PathPoint& to);

/// Outline of the object in its own coordinates, with the corner effects applied.
QPainterPath objectOutline(const PageObject& object, const CornerOptions& corners);

/// Rectangle outline with an effect on each of its four corners.
QPainterPath cornerRectPath(const QRectF& rect, const CornerOptions& corners);

/// Path data drawn with the corner's effect on every sharp corner between two straight segments.
QPainterPath pathWithCorners(const QList<Subpath>& path, const CornerOptions::Corner& corner);

/// `objectOutline` mapped by the object's transform.
QPainterPath transformedOutline(const PageObject& object, const CornerOptions& corners);

/// Bounds in the object's own coordinates; null for a group.
QRectF objectBounds(const PageObject& object);

/// Bounds after the object's transform, in its parent's coordinates; null for a group.
QRectF objectBoundsInPage(const PageObject& object);

/// Path data scaled and moved so that its bounds fill `target`.
QList<Subpath> mapPathToRect(const QList<Subpath>& path, const QRectF& target);

/// Maps image coordinates (points at 100 %, origin top left) into the frame's own coordinates.
QTransform imageTransform(const ImagePlacement& image);

/// The image's rectangle in frame coordinates.
QRectF imageBounds(const ImagePlacement& image);

/// Horizontal and vertical effective resolution in pixels per inch; 0 where unknown.
std::pair<double, double> effectivePpi(const ImagePlacement& image);

/// The placement refitted into `frame` (the frame's own bounds) by `mode`, aligned on `align`.
ImagePlacement fitImage(
    const ImagePlacement& image, const QRectF& frame, FittingMode mode, ReferencePoint align);

/// One of the nine reference points of `rect`: column `point % 3`, row `point / 3`.
QPointF referencePoint(const QRectF& rect, int point);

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

/// A new rectangle object of `kind`.
PageObject makeRectObject(ObjectKind kind, const QRectF& rect);

/// A new ellipse object of `kind`.
PageObject makeEllipseObject(ObjectKind kind, const QRectF& rect);

/// A new polygon (or star when `inset` > 0) object of `kind`.
PageObject makePolygonObject(ObjectKind kind, const QRectF& rect, int sides, double inset);

/// A path point without handles: both handles at its position.
PathPoint makeCornerPoint(const QPointF& pos);

/// A new straight line from `p1` to `p2`.
PageObject makeLineObject(const QPointF& p1, const QPointF& p2);

/// A new path object of the given path data.
PageObject makePathObject(const QList<Subpath>& path);

/// A new process swatch (id 0) of `color`, whose spot name is cleared.
Swatch makeProcessSwatch(const QString& name, const qv::core::ColorValue& color);

/// A new spot swatch (id 0) of `color`, whose spot name becomes the swatch name.
Swatch makeSpotSwatch(const QString& name, const qv::core::ColorValue& color);

/// A new gradient swatch (id 0) with the gradient's type and stops.
Swatch makeGradientSwatch(const QString& name, const Gradient& gradient);

} // namespace qv::model
