#pragma once

// Geometry of page objects: path drawing, outlines (corner effects included) and
// bounds. Pure functions of their arguments, safe on any thread.

#include "model/PageObject.h"
#include "model/PropertyValues.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>

namespace qv::model {

/// Painter path of path data; subpaths without points add nothing.
QPainterPath toPainterPath(const QList<Subpath>& path);

/// Bounding rectangle of `toPainterPath(path)`.
QRectF pathBounds(const QList<Subpath>& path);

/// Appends the segment from `from` to `to`: a line when both inner handles are absent, else a cubic.
void pathSegment(QPainterPath& out, const PathPoint& from, const PathPoint& to);

/// Outline of the object in its own coordinates, with the corner effects applied.
QPainterPath objectOutline(const PageObject& object, const CornerOptions& corners);

/// `objectOutline` mapped by the object's transform.
QPainterPath transformedOutline(const PageObject& object, const CornerOptions& corners);

/// Bounds in the object's own coordinates; null for a group.
QRectF objectBounds(const PageObject& object);

/// Bounds after the object's transform, in its parent's coordinates; null for a group.
QRectF objectBoundsInPage(const PageObject& object);

/// Path data scaled and moved so that its bounds fill `target`.
QList<Subpath> mapPathToRect(const QList<Subpath>& path, const QRectF& target);

} // namespace qv::model
