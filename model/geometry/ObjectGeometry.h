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

/// What objectOutline reads of an object and its corner options: equal keys give equal outlines,
/// so an outline made for one key serves every object with that key.
struct OutlineKey
{
    bool group = false; ///< a group, which has no outline of its own
    ShapeKind shape = ShapeKind::rectangle; ///< the object's shape
    QRectF rect; ///< its frame rectangle
    int polygonSides = 0; ///< sides of a polygon
    double polygonInset = 0; ///< star inset of a polygon
    QList<Subpath> path; ///< path data, shared with the object it was taken from
    CornerOptions corners; ///< the corner effects drawn

    /// The key of `object` drawn with `corners`.
    static OutlineKey of(const PageObject& object, const CornerOptions& corners);

    /// Field by field; path data that shares its points is equal without a walk over them.
    friend bool operator==(const OutlineKey& a, const OutlineKey& b)
    {
        return a.group == b.group && a.shape == b.shape && a.rect == b.rect && a.polygonSides == b.polygonSides
            && a.polygonInset == b.polygonInset && a.corners == b.corners
            && (a.path.isSharedWith(b.path) || a.path == b.path);
    }
};

/// `objectOutline` mapped by the object's transform.
QPainterPath transformedOutline(const PageObject& object, const CornerOptions& corners);

/// Bounds in the object's own coordinates; null for a group.
QRectF objectBounds(const PageObject& object);

/// Bounds after the object's transform, in its parent's coordinates; null for a group.
QRectF objectBoundsInPage(const PageObject& object);

/// Path data scaled and moved so that its bounds fill `target`.
QList<Subpath> mapPathToRect(const QList<Subpath>& path, const QRectF& target);

} // namespace qv::model
