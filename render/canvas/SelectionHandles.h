#pragma once

// Where the handles of a selection lie in spread coordinates (points), and which handle is under a
// point: the eight resize handles, the rotate ring outside the corners, a text frame's ports, a
// placed image's grabber and the points of a path.

#include "core/Id.h"

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <array>

namespace qv::model {
class DocumentData;
struct PageObject;
}

namespace qv::render {

/// The distance of a text frame's ports from its top and bottom edges that every caller uses, in points.
inline constexpr double kDefaultPortInset = 14;

/// One point of a path with its control points, in spread coordinates.
struct PathHandle
{
    int subpath = 0;
    int index = 0; ///< point within the subpath
    QPointF anchor;
    QPointF in; ///< incoming control
    QPointF out; ///< outgoing control
    bool hasIn = false; ///< the incoming control differs from the anchor
    bool hasOut = false; ///< the outgoing control differs from the anchor
    bool smooth = false;
};

/// What kind of handle a point is on; the numbers are stable.
enum class HandleKind : quint8 {
    None = 0,
    Resize = 1,
    Rotate = 2,
    InPort = 3,
    OutPort = 4,
    Content = 5,
    Anchor = 6,
    InControl = 7,
    OutControl = 8,
};

/// The handle under a point.
struct HandleHit
{
    HandleKind kind = HandleKind::None;
    quint8 handle = 0; ///< 1 to 8 for Resize; 1, 3, 5 or 7 for Rotate; else 0
    int pathHandle = -1; ///< index into `pathHandles` for Anchor, InControl and OutControl; else -1
};

/// The handles of a selection. Resize handles are numbered 1 to 8 clockwise from the top-left
/// corner of `rect` (stored at index 0): corners mapped by `transform`, edge middles halfway
/// between the mapped corners.
struct SelectionHandles
{
    bool valid = false; ///< false for an empty selection
    QPolygonF outline; ///< corners of `rect` mapped: top-left, top-right, bottom-right, bottom-left
    std::array<QPointF, 8> handles {}; ///< resize handles 1 to 8
    QPointF center; ///< centre of `rect` mapped
    double rotation = 0; ///< rotation of `transform` in degrees
    QTransform transform; ///< local coordinates to the spread
    QRectF rect; ///< local rectangle
    bool hasPorts = false; ///< text frames only
    QPointF inPort;
    QPointF outPort;
    bool hasContent = false; ///< graphic frames holding an image only
    QPointF contentHandle; ///< grabber of the placed image: the frame's centre
    QPolygonF contentBounds; ///< the placed image's rectangle mapped to the spread (four corners)
    QList<PathHandle> pathHandles; ///< points of a path shape

    /// Fills `outline`, `handles`, `center` and `rotation` from `rect` and `transform`; sets `valid`.
    void layout();

    /// The handle under `point`: path points first in path mode, then ports, resize handles, the
    /// content grabber (within twice the tolerance) and the rotate ring of width `rotateWidth`
    /// just outside the corners.
    HandleHit hitTest(QPointF point, double tolerance, double rotateWidth, bool pathMode) const;
};

/// The handles of a selection: one object's own, or those of the united bounds of several.
SelectionHandles selectionHandles(const model::DocumentData& doc, const QList<core::Id>& ids);

/// The handles `selectionHandles` gives without a path's points (`pathHandles` stays empty): all a
/// selection box draws.
SelectionHandles selectionBoxHandles(const model::DocumentData& doc, const QList<core::Id>& ids);

/// The handles `selectionBoxHandles` gives several objects whose `selectionBounds` (geometric)
/// are `united`: none when that is null.
SelectionHandles unitedBoxHandles(const QRectF& united);

/// The handles of one object moved by `offset`; a group gets those of its bounds. `portInset` is in
/// spread points.
SelectionHandles frameHandles(const model::DocumentData& doc, core::Id id, QPointF offset, double portInset);

/// The outline `frameHandles` gives the object (no offset), without the handles around it: its
/// four corners in spread points, top-left first, clockwise; empty when the object is missing.
QPolygonF frameOutline(const model::DocumentData& doc, core::Id id);
/// A quadrilateral's corners: top-left, top-right, bottom-right, bottom-left.
using Corners = std::array<QPointF, 4>;
/// The four corners of `frameOutline` of a record of `doc` at hand, without looking it up again.
Corners frameCorners(const model::DocumentData& doc, const model::PageObject& object);

/// The handles of an upright rectangle.
SelectionHandles rectHandles(QRectF rect);

} // namespace qv::render
