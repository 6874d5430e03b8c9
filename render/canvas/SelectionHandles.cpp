/*
 * Turns a selection into the points a user can grab and finds which of them lies under a point.
 * One object keeps its own local rectangle and scene transform, so its handles turn with it; a
 * group or several objects get an upright box around their united bounds. `layout()` derives the
 * outline, resize handles and centre from `rect` and `transform`, and ports, image grabber and
 * path points are added after it. `hitTest` reads just these stored points, so handles must be
 * built anew when the document changes.
 */
#include "render/canvas/SelectionHandles.h"

#include "model/geometry/ImageFitting.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/geometry/TransformMath.h"
#include "model/snapshot/DocumentData.h"
#include "render/canvas/HitTesting.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace qv::render {

namespace {

using core::Id;

/// Smallest axis scale a port distance is divided by, so that a collapsed frame keeps finite ports.
constexpr double kSmallestAxisScale = 1e-9;

/// The corners of `rect` mapped by `transform`, in the order of `Corners`.
Corners mappedRectCorners(const QTransform& transform, const QRectF& rect)
{
    return { transform.map(rect.topLeft()), transform.map(rect.topRight()), transform.map(rect.bottomRight()),
        transform.map(rect.bottomLeft()) };
}

/// The corners as a four-point polygon.
QPolygonF polygonOf(const Corners& corners)
{
    return QPolygonF(corners.cbegin(), corners.cend());
}

double distance(QPointF a, QPointF b)
{
    return QLineF(a, b).length();
}

/// The nearest of `candidates` within `tolerance` of `point`, a later one winning a tie; -1 when none.
template<typename Candidates>
int nearestWithin(const Candidates& candidates, QPointF point, double tolerance)
{
    // -1 doubles as the mark for nothing found yet. Coinciding points resolve to the highest
    // index: on a rectangle of zero height the right-hand points at indices 2, 3 and 4 fall
    // together and 4 wins, which is resize handle 5.
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < int(candidates.size()); ++i) {
        const double d = distance(candidates[i], point);
        if (d <= tolerance && (best < 0 || d <= bestDistance)) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

/// The nearest path control within the tolerance, then the nearest anchor, which wins over a control.
HandleHit pathHandleHit(const QList<PathHandle>& handles, QPointF point, double tolerance)
{
    HandleHit hit;
    double best = 0;
    const auto consider = [&](QPointF at, HandleKind kind, int index) {
        const double d = distance(at, point);
        if (d <= tolerance && (hit.kind == HandleKind::None || d <= best)) {
            hit = { kind, 0, index };
            best = d;
        }
    };
    // A control equal to its anchor is not a target of its own. The index reported is the one in
    // the flat `handles` list, not the point's index within its subpath.
    for (int i = 0; i < handles.size(); ++i) {
        const PathHandle& h = handles.at(i);
        if (h.hasIn)
            consider(h.in, HandleKind::InControl, i);
        if (h.hasOut)
            consider(h.out, HandleKind::OutControl, i);
    }
    QList<QPointF> anchors;
    anchors.reserve(handles.size());
    for (const PathHandle& h : handles)
        anchors.append(h.anchor);
    // An anchor replaces a control even when the control is nearer: with a tolerance of 4, an
    // anchor 3 away beats a control 1 away.
    const int anchor = nearestWithin(anchors, point, tolerance);
    if (anchor >= 0)
        hit = { HandleKind::Anchor, 0, anchor };
    return hit;
}

/// The path points of a path shape mapped to the spread.
QList<PathHandle> mappedPathHandles(const model::PageObject& object, const QTransform& transform)
{
    qsizetype count = 0;
    for (const model::Subpath& subpath : object.path)
        count += subpath.points.size();
    QList<PathHandle> handles;
    handles.reserve(count);
    for (int s = 0; s < object.path.size(); ++s) {
        const model::Subpath& subpath = object.path.at(s);
        for (int i = 0; i < subpath.points.size(); ++i) {
            const model::PathPoint& p = subpath.points.at(i);
            handles.append({ s, i, transform.map(p.pos), transform.map(p.in), transform.map(p.out), p.in != p.pos,
                p.out != p.pos, p.smooth });
        }
    }
    return handles;
}

/// The in and out ports of a text frame: `portInset` spread points in from its top-left and
/// bottom-right corners, never more than half the frame's height.
void placePorts(SelectionHandles& handles, double portInset)
{
    const QTransform& t = handles.transform;
    // Length of the local x unit vector once mapped, used to turn spread points into local units.
    // At scale 2 an inset of 14 becomes 7 local units, below the limit of 50 for a rectangle 100
    // high. At scale 1 a rectangle 10 high gets 5, which puts both ports at mid-height.
    const double sx = std::hypot(t.m11(), t.m12());
    const QRectF& r = handles.rect;
    const double d = std::min(r.height() / 2, portInset / std::max(kSmallestAxisScale, sx));
    handles.inPort = t.map(QPointF(r.left(), r.top() + d));
    handles.outPort = t.map(QPointF(r.right(), r.bottom() - d));
    handles.hasPorts = true;
}

// Reads `center` and `transform`, so `layout()` must have run before.
void placeContentHandle(SelectionHandles& handles, const model::ImagePlacement& image)
{
    handles.hasContent = true;
    handles.contentHandle = handles.center;
    const QRectF natural(QPointF(0, 0), image.naturalSize.isValid() ? image.naturalSize : QSizeF());
    // Qt applies the left factor first: the image's placement, then the frame's transform to the
    // spread.
    handles.contentBounds = polygonOf(mappedRectCorners(model::imageTransform(image) * handles.transform, natural));
}

/// The handles of one object; a path's points are mapped only when `withPathPoints` is set, since
/// a selection box never draws them and a long path has thousands.
SelectionHandles objectHandles(const model::DocumentData& doc, Id id, QPointF offset, double portInset, bool withPathPoints)
{
    const model::PageObject* object = doc.object(id);
    if (!object)
        return {};
    const QTransform move = QTransform::fromTranslate(offset.x(), offset.y());
    // A group's box is upright, and the offset is applied to the finished bounds.
    if (object->kind == model::ObjectKind::group)
        return rectHandles(selectionBounds(doc, { id }, false).translated(offset));

    SelectionHandles handles;
    handles.rect = model::objectBounds(*object);
    // The move stands last so that it shifts in spread coordinates; put first, it would be scaled
    // and rotated with the object.
    handles.transform = doc.sceneTransform(id) * move;
    handles.layout();
    if (object->kind == model::ObjectKind::textFrame)
        placePorts(handles, portInset);
    if (object->kind == model::ObjectKind::graphicFrame && !object->image.link.isEmpty())
        placeContentHandle(handles, object->image);
    if (withPathPoints && object->shape == model::ShapeKind::path)
        handles.pathHandles = mappedPathHandles(*object, handles.transform);
    return handles;
}

/// One object's own handles, or those of the united bounds of several.
SelectionHandles handlesOfSelection(const model::DocumentData& doc, const QList<Id>& ids, bool withPathPoints)
{
    if (ids.size() == 1)
        return objectHandles(doc, ids.constFirst(), QPointF(), kDefaultPortInset, withPathPoints);
    return unitedBoxHandles(selectionBounds(doc, ids, false));
}

} // namespace

void SelectionHandles::layout()
{
    outline = polygonOf(mappedRectCorners(transform, rect));
    for (int corner = 0; corner < 4; ++corner) {
        const QPointF here = outline.at(corner);
        // The modulo closes the ring, so index 7 lies between bottom-left and top-left. An
        // untransformed 100 by 50 rectangle at the origin gets (0,0), (50,0), (100,0), (100,25),
        // (100,50), (50,50), (0,50), (0,25).
        const QPointF next = outline.at((corner + 1) % 4);
        handles[2 * corner] = here;
        handles[2 * corner + 1] = (here + next) / 2;
    }
    center = transform.map(rect.center());
    rotation = model::decomposeTransform(transform).rotation;
    valid = true;
}

// The first kind that matches wins, even if a handle of a later kind is nearer.
HandleHit SelectionHandles::hitTest(QPointF point, double tolerance, double rotateWidth, bool pathMode) const
{
    if (!valid)
        return {};
    if (pathMode) {
        const HandleHit hit = pathHandleHit(pathHandles, point, tolerance);
        if (hit.kind != HandleKind::None)
            return hit;
    }
    // Ports come before resize handles because on a low frame they sit on the middles of the left
    // and right edges and could not be reached otherwise.
    if (hasPorts) {
        if (distance(outPort, point) <= tolerance)
            return { HandleKind::OutPort, 0, -1 };
        if (distance(inPort, point) <= tolerance)
            return { HandleKind::InPort, 0, -1 };
    }
    const int resize = nearestWithin(handles, point, tolerance);
    if (resize >= 0)
        return { HandleKind::Resize, quint8(resize + 1), -1 };
    if (hasContent && distance(contentHandle, point) <= 2 * tolerance)
        return { HandleKind::Content, 0, -1 };
    // With a tolerance of 4 and a `rotateWidth` of 10, the ring runs from just over 4 to 14 points
    // from a corner. Where two rings overlap, the first corner clockwise from the top-left wins,
    // not the nearest.
    if (rotateWidth > 0 && !outline.containsPoint(point, Qt::OddEvenFill)) {
        for (int corner = 0; corner < 8; corner += 2) {
            const double d = distance(handles[corner], point);
            if (d > tolerance && d <= tolerance + rotateWidth)
                return { HandleKind::Rotate, quint8(corner + 1), -1 };
        }
    }
    return {};
}

SelectionHandles rectHandles(QRectF rect)
{
    SelectionHandles handles;
    // Normalizing turns a negative width or height round, so that index 0 is the true top-left.
    // `transform` stays the identity, hence a rotation of 0.
    handles.rect = rect.normalized();
    handles.layout();
    return handles;
}

SelectionHandles unitedBoxHandles(const QRectF& united)
{
    // `isNull` needs both sides to be zero, so the flat bounds of a horizontal line still get
    // handles.
    return united.isNull() ? SelectionHandles() : rectHandles(united);
}

SelectionHandles frameHandles(const model::DocumentData& doc, Id id, QPointF offset, double portInset)
{
    return objectHandles(doc, id, offset, portInset, true);
}

QPolygonF frameOutline(const model::DocumentData& doc, Id id)
{
    const model::PageObject* object = doc.object(id);
    if (!object)
        return {};
    return polygonOf(frameCorners(doc, *object));
}

Corners frameCorners(const model::DocumentData& doc, const model::PageObject& object)
{
    // Must treat groups as `objectHandles` does, or the outline would part from the handles.
    if (object.kind == model::ObjectKind::group)
        return mappedRectCorners(QTransform(), selectionBounds(doc, { object.id }, false).normalized());
    return mappedRectCorners(doc.sceneTransform(object), model::objectBounds(object));
}

SelectionHandles selectionHandles(const model::DocumentData& doc, const QList<Id>& ids)
{
    return handlesOfSelection(doc, ids, true);
}

SelectionHandles selectionBoxHandles(const model::DocumentData& doc, const QList<Id>& ids)
{
    return handlesOfSelection(doc, ids, false);
}

} // namespace qv::render
