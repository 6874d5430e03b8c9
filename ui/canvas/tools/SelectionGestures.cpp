// The drag updates of the selection tool that change geometry rather than position: resizing and
// rotating the selected objects by their handles, and moving, scaling and turning the placed image
// of a graphic frame. Each update recomputes the whole change from the press and applies only the
// difference to what was applied already.

#include "ui/canvas/tools/SelectionTool.h"

#include "model/document/Document.h"
#include "model/geometry/ImageFitting.h"
#include "model/snapshot/DocumentData.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/snap/SnapEngine.h"
#include "ui/canvas/view/CanvasView.h"

#include <QLineF>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace qv::ui {

namespace {

using core::Id;

/// A turn below this counts as upright: such a box snaps.
constexpr double kUprightDegrees = 1e-6;
/// The rotation step with Shift.
constexpr double kRotationStepDegrees = 45;
/// The least a moved side keeps, points; half of it on each side of the centre.
constexpr double kMinSide = 1;
/// Base angle of each handle's resize direction, degrees (handle 0 first).
constexpr std::array<double, 9> kHandleAngles { 0, 225, 270, 315, 0, 45, 90, 135, 180 };

// Handles run clockwise from the top-left corner: 1 top-left, 2 top, 3 top-right, 4 right, 5
// bottom-right, 6 bottom, 7 bottom-left, 8 left. Odd numbers are thus the corners, which
// updateResize relies on, and 0 moves no side.
bool movesLeft(quint8 h) { return h == 1 || h == 7 || h == 8; }
bool movesRight(quint8 h) { return h == 3 || h == 4 || h == 5; }
bool movesTop(quint8 h) { return h == 1 || h == 2 || h == 3; }
bool movesBottom(quint8 h) { return h == 5 || h == 6 || h == 7; }

/// The angle of the pointer about the pivot against the press's, degrees clockwise on screen.
double turnAngle(QPointF pivot, QPointF press, QPointF point, bool steps)
{
    // With y pointing down, a growing atan2 turns clockwise. The difference is not reduced to one
    // turn: dragging across the negative x axis can jump it by 360, which leaves the transform
    // built from it the same.
    const double now = std::atan2(point.y() - pivot.y(), point.x() - pivot.x());
    const double then = std::atan2(press.y() - pivot.y(), press.x() - pivot.x());
    double angle = (now - then) * 180.0 / std::numbers::pi;
    // The turn is stepped, not the final angle: 70 / 45 = 1.56 rounds to 2 and gives 90, while an
    // object already at 10 degrees that is turned one step ends at 55.
    if (steps)
        angle = std::round(angle / kRotationStepDegrees) * kRotationStepDegrees;
    return angle;
}

QTransform turnAbout(QPointF pivot, double degrees)
{
    // Chained QTransform calls act on a point in reverse order: the pivot goes to the origin, the
    // turn happens there, then the pivot goes back.
    return QTransform::fromTranslate(pivot.x(), pivot.y()).rotate(degrees).translate(-pivot.x(), -pivot.y());
}

/// The transform taking `from` onto `to`; a side of no extent keeps its scale of 1 (a level line
/// stays level rather than collapsing or dividing by zero).
QTransform rectMapping(const QRectF& from, const QRectF& to)
{
    const double sx = from.width() > 0 ? to.width() / from.width() : 1.0;
    const double sy = from.height() > 0 ? to.height() / from.height() : 1.0;
    // Read from the right: `from`'s corner goes to the origin, is scaled, then lands on `to`'s
    // corner. With `from` at 10 and 100 wide and `to` at 10 and 200 wide, x = 60 becomes (60 - 10)
    // * 2 + 10 = 110.
    return QTransform::fromTranslate(to.left(), to.top()).scale(sx, sy).translate(-from.left(), -from.top());
}

} // namespace

// The pointer must be in the same coordinates as `start`. Dragging a side past the opposite one
// stops kMinSide short of it instead of flipping the box: with sides at 0 and 100, handle 8 at x =
// 120 gives a left of 99.
QRectF SelectionTool::resizeRect(const QRectF& start, quint8 handle, QPointF point, bool keepProportions, bool fromCentre)
{
    const QPointF c = start.center();
    double left = start.left();
    double right = start.right();
    double top = start.top();
    double bottom = start.bottom();
    if (!fromCentre) {
        if (movesLeft(handle))
            left = std::min(point.x(), start.right() - kMinSide);
        if (movesRight(handle))
            right = std::max(point.x(), left + kMinSide);
        if (movesTop(handle))
            top = std::min(point.y(), start.bottom() - kMinSide);
        if (movesBottom(handle))
            bottom = std::max(point.y(), top + kMinSide);
    } else {
        // The centre stays fixed, so the opposite side mirrors the dragged one: with the centre at
        // 50, a right side at 80 puts the left at 20.
        if (movesLeft(handle)) {
            left = std::min(point.x(), c.x() - kMinSide / 2);
            right = 2 * c.x() - left;
        }
        if (movesRight(handle)) {
            right = std::max(point.x(), c.x() + kMinSide / 2);
            left = 2 * c.x() - right;
        }
        if (movesTop(handle)) {
            top = std::min(point.y(), c.y() - kMinSide / 2);
            bottom = 2 * c.y() - top;
        }
        if (movesBottom(handle)) {
            bottom = std::max(point.y(), c.y() + kMinSide / 2);
            top = 2 * c.y() - bottom;
        }
    }
    double w = right - left;
    double h = bottom - top;
    if (keepProportions && start.width() > 0 && start.height() > 0) {
        const bool widthDecides = movesLeft(handle) || movesRight(handle);
        const bool heightDecides = movesTop(handle) || movesBottom(handle);
        const double fx = w / start.width();
        const double fy = h / start.height();
        // A corner follows the larger factor: a 100 x 50 box pulled to 150 x 60 has factors 1.5
        // and 1.2 and becomes 150 x 75. A side handle follows its own axis.
        const double s = widthDecides && heightDecides ? std::max(fx, fy) : (widthDecides ? fx : fy);
        w = start.width() * s;
        h = start.height() * s;
        // The edges found above no longer fit the scaled size. The side opposite the handle is
        // kept, and an axis the handle does not move grows evenly about the centre.
        if (fromCentre || !widthDecides)
            left = c.x() - w / 2;
        else
            left = movesLeft(handle) ? start.right() - w : start.left();
        if (fromCentre || !heightDecides)
            top = c.y() - h / 2;
        else
            top = movesTop(handle) ? start.bottom() - h : start.top();
    }
    return QRectF(left, top, w, h);
}

Qt::CursorShape SelectionTool::resizeCursorShape(quint8 handle, double rotation)
{
    const double base = handle < kHandleAngles.size() ? kHandleAngles[handle] : 0.0;
    // Opposite directions share a cursor, so half a turn is enough. fmod keeps the sign, hence the
    // correction below: -30 becomes 150.
    double a = std::fmod(rotation + base, 180.0);
    if (a < 0)
        a += 180;
    // The remainder folds the top of the range back to the first shape: 170 / 45 rounds to 4,
    // which becomes 0, the horizontal cursor.
    const int k = int(std::lround(a / 45.0)) % 4;
    static constexpr std::array<Qt::CursorShape, 4> shapes { Qt::SizeHorCursor, Qt::SizeFDiagCursor,
        Qt::SizeVerCursor, Qt::SizeBDiagCursor };
    return shapes[size_t(k)];
}

void SelectionTool::updateResize(const ToolEvent& event)
{
    beginGestureMacro("Resize");
    model::Document* document = view()->document();
    // A lone object that is not a group gets a new rectangle in its own coordinates, even when
    // turned. Groups and several objects are transformed as one box in the coordinates of the
    // event.
    const bool single = m_targets.size() == 1 && m_startObject.kind != model::ObjectKind::group
        && m_startObject.id == m_targets.first();
    const bool shift = event.modifiers.testFlag(Qt::ShiftModifier);
    const bool alt = event.modifiers.testFlag(Qt::AltModifier);
    QPointF p = event.point;
    // The handle itself snaps, along the axes it moves: a turned box has no upright edge to snap.
    SnapEngine* snap = SnapEngine::of(view());
    // With Shift one factor sets both sides, so an edge need not land where the pointer snapped.
    // Feedback from an earlier update is cleared because no snap call replaces it.
    if (std::abs(m_handles.rotation) >= kUprightDegrees || shift) {
        if (snap)
            snap->clearFeedback();
    } else if (snap) {
        const bool corner = m_handle % 2 == 1;
        p = snap->snapPoint(p, corner || m_handle == 4 || m_handle == 8, corner || m_handle == 2 || m_handle == 6);
    }
    if (single) {
        if (!m_handles.transform.isInvertible())
            return;
        const QRectF rect = m_handles.rect;
        const QRectF resized = resizeRect(rect, m_handle, m_handles.transform.inverted().map(p), shift, alt);
        document->resizeObject(m_targets.first(), resized);
        // With Ctrl the image scales along with its frame. Its offset is measured from the frame's
        // corner: a rectangle from 0 to 100 that doubles takes an offset of 10 to 20. Starting
        // from m_startObject keeps repeated updates from compounding.
        const model::ImagePlacement& image = m_startObject.image;
        if (event.modifiers.testFlag(Qt::ControlModifier) && !image.link.isEmpty() && rect.width() > 0
            && rect.height() > 0) {
            const double fx = resized.width() / rect.width();
            const double fy = resized.height() / rect.height();
            const QPointF offset(resized.left() + fx * (image.offset.x() - rect.left()),
                resized.top() + fy * (image.offset.y() - rect.top()));
            document->transformContent(m_targets.first(), offset, image.scaleX * fx, image.scaleY * fy, image.rotation);
        }
        return;
    }
    // Several objects scale as one box. Two level lines make a box of no height: its width still
    // scales, its height stays.
    const QRectF start = m_startBounds;
    if (!(start.width() > 0) && !(start.height() > 0))
        return;
    const QRectF resized = resizeRect(start, m_handle, p, shift && start.width() > 0 && start.height() > 0, alt);
    QRectF target = resized;
    if (!(start.height() > 0))
        target = QRectF(resized.left(), start.top(), resized.width(), 0);
    if (!(start.width() > 0))
        target = QRectF(start.left(), resized.top(), 0, resized.height());
    const QTransform transform = rectMapping(start, target);
    if (!m_appliedTransform.isInvertible())
        return;
    // In a QTransform product the left factor acts first, so the step undoes what was applied and
    // then applies the new whole: from 1.5 to 2 it scales by 1.33. The record changes only on
    // success, so it still matches the objects after a refused step.
    if (objtools::applyTransformToObjects(document, m_targets, m_appliedTransform.inverted() * transform))
        m_appliedTransform = transform;
}

void SelectionTool::updateRotate(const ToolEvent& event)
{
    beginGestureMacro("Rotate");
    const int index = objtools::referencePointIndex(view());
    // The pivot comes from the box as it was at the press, so it does not drift while the objects
    // turn. One object uses a point of its own, possibly turned, box; several use their upright
    // bounds.
    QPointF pivot;
    if (m_targets.size() == 1 && m_handles.transform.isInvertible() && !m_handles.rect.isNull())
        pivot = m_handles.transform.map(model::referencePoint(m_handles.rect, index));
    else
        pivot = model::referencePoint(m_startBounds, index);
    const double angle = turnAngle(pivot, m_pressPoint, event.point, event.modifiers.testFlag(Qt::ShiftModifier));
    const QTransform transform = turnAbout(pivot, angle);
    if (!m_appliedTransform.isInvertible())
        return;
    if (objtools::applyTransformToObjects(view()->document(), m_targets, m_appliedTransform.inverted() * transform))
        m_appliedTransform = transform;
}

void SelectionTool::updateMoveContent(const ToolEvent& event)
{
    beginGestureMacro("Move Content");
    QPointF delta = event.point - m_pressPoint;
    if (event.modifiers.testFlag(Qt::ShiftModifier))
        delta = objtools::constrainTo45(delta);
    const Id frame = m_targets.value(0);
    // The image offset lives in the frame's coordinates, so the drag is mapped there before it is
    // added. The call passes a full placement built from the press, so no applied difference needs
    // tracking here.
    const QPointF local = objtools::mapDeltaToLocal(view()->snapshot()->sceneTransform(frame), delta);
    const model::ImagePlacement& image = m_startObject.image;
    view()->document()->transformContent(frame, image.offset + local, image.scaleX, image.scaleY, image.rotation);
}

void SelectionTool::updateScaleContent(const ToolEvent& event)
{
    const QRectF rect = m_handles.rect;
    // Checked before the macro begins, so an update that cannot be computed does not start one.
    // The divisions below need both sides above zero.
    if (!m_handles.transform.isInvertible() || !(rect.width() > 0) || !(rect.height() > 0))
        return;
    beginGestureMacro("Scale Content");
    const QPointF local = m_handles.transform.inverted().map(event.point);
    const QRectF resized = resizeRect(rect, m_handle, local, event.modifiers.testFlag(Qt::ShiftModifier),
        event.modifiers.testFlag(Qt::AltModifier));
    const model::ImagePlacement& image = m_startObject.image;
    // The resize happened in the image's own coordinates; the placement from the press carries the
    // new corner into the frame. The scale follows the size: 400 widened to 600 at a scale of 0.5
    // gives 0.75.
    const QPointF offset = model::imageTransform(image).map(resized.topLeft());
    view()->document()->transformContent(m_targets.value(0), offset, resized.width() * image.scaleX / rect.width(),
        resized.height() * image.scaleY / rect.height(), image.rotation);
}

void SelectionTool::updateRotateContent(const ToolEvent& event)
{
    const Id frame = m_targets.value(0);
    const QTransform scene = view()->snapshot()->sceneTransform(frame);
    if (!scene.isInvertible())
        return;
    beginGestureMacro("Rotate Content");
    const model::ImagePlacement& image = m_startObject.image;
    const QTransform placement = model::imageTransform(image);
    // The pivot is the image's centre in frame coordinates, not the chosen reference point that
    // updateRotate uses. Press and pointer are mapped into the same coordinates below.
    const QPointF pivot = placement.map(QRectF(QPointF(), image.naturalSize).center());
    const QTransform toFrame = scene.inverted();
    const double angle = turnAngle(pivot, toFrame.map(m_pressPoint), toFrame.map(event.point),
        event.modifiers.testFlag(Qt::ShiftModifier));
    // A placement is an offset plus an angle, so both must change: turning the offset about the
    // pivot as well keeps the image's centre in place.
    const QPointF offset = turnAbout(pivot, angle).map(image.offset);
    view()->document()->transformContent(frame, offset, image.scaleX, image.scaleY, image.rotation + angle);
}

} // namespace qv::ui
