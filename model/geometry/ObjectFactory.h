#pragma once

// New page objects: rectangles, ellipses, polygons and stars, lines and paths,
// with their shape data set up. Pure functions, safe on any thread.

#include "model/PageObject.h"

#include <QList>
#include <QPointF>
#include <QRectF>

namespace qv::model {

/// Fewest and most sides a polygon is drawn with; more would only cost time.
inline constexpr int kMinPolygonSides = 3;
inline constexpr int kMaxPolygonSides = 100;
/// Largest star inset in percent: at 100 the inner points would collapse onto the centre.
inline constexpr double kMaxStarInset = 99;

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

} // namespace qv::model
