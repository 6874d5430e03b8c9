/*
 * Draws Bézier paths click by click and edits the points of a single selected path. The first
 * press only stores m_draft; the second creates the path object, and later presses append points
 * until the path is closed, finished or aborted. A drawing run stays inside m_macro from its first
 * document change to finishPath() or abortPath(), with m_stepCount counting what it added, while
 * pulling handles out of an existing point uses the separate m_convertMacro. m_target names the
 * path in work for both, and m_gesture says what a drag with the button down shapes.
 */
#include "ui/canvas/tools/PenTool.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "services/UndoMacro.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/snap/SnapEngine.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/theme/Theme.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

using core::Id;

constexpr const char* kPenContext = "qv::ui::PenTool";
/// Shorter vectors have no length worth dividing by.
constexpr double kShortestVector = 1e-9;

QString penLabel(const char* label)
{
    return QCoreApplication::translate(kPenContext, label);
}

bool hasHandles(const model::PathPoint& point)
{
    return point.in != point.pos || point.out != point.pos;
}

/// The point of a cubic segment at t.
QPointF bezierAt(QPointF a, QPointF b, QPointF c, QPointF d, double t)
{
    // When both handles sit on their ends, t is not the share of the length: at t = 0.25 the point
    // is 3t^2 - 2t^3 = 0.156 of the way from a to d.
    const double u = 1 - t;
    return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

/// The subpath run the other way: points reversed, each point's handles exchanged.
void reverseSubpath(model::Subpath& subpath)
{
    std::reverse(subpath.points.begin(), subpath.points.end());
    // A handle that led into a point leads out of it when the direction turns; without the
    // exchange the curve would change shape.
    for (model::PathPoint& point : subpath.points)
        std::swap(point.in, point.out);
}

} // namespace

PenTool::PenTool(CanvasView* view)
    : Tool(view, QStringLiteral("pen"))
{ }

void PenTool::beginGestureMacro(const char* label)
{
    m_macro.begin(view()->document(), penLabel(label), services::UndoMacro::kImmediate);
}

const model::PageObject* PenTool::targetObject() const
{
    return m_target != core::kNoId ? view()->snapshot()->object(m_target) : nullptr;
}

QPointF PenTool::toLocal(QPointF spreadPoint) const
{
    const QTransform scene = m_target != core::kNoId ? view()->snapshot()->sceneTransform(m_target) : QTransform();
    return scene.isInvertible() ? scene.inverted().map(spreadPoint) : spreadPoint;
}

bool PenTool::validIndices(const QList<model::Subpath>& path) const
{
    // The document could have changed between two moves of a drag, so the stored indices are
    // checked against the path as it is now.
    return m_subpathIndex >= 0 && m_subpathIndex < path.size() && m_pointIndex >= 0
        && m_pointIndex < path[m_subpathIndex].points.size();
}

// ---- Ending a drawing run ----

void PenTool::dropDraft()
{
    // Resets the tool's state only. A started m_macro must be ended or cancelled first, as
    // finishPath() and abortPath() do; removeLastPoint() calls this directly for a bare draft, for
    // which no macro was begun.
    m_draftPending = false;
    m_target = core::kNoId;
    m_subpathIndex = -1;
    m_gesture = Gesture::idle;
    m_stepCount = 0;
    m_createdPath = m_justCreated = false;
    if (SnapEngine* snap = SnapEngine::of(view()))
        snap->reset();
    view()->update();
}

void PenTool::finishPath()
{
    // A run that added nothing is cancelled instead of ended. That happens when a path was picked
    // up at its first point, which reverses it inside the macro, and then left without a new
    // point: cancelling takes the reversal back and leaves no undo step.
    if (m_macro.isStarted()) {
        if (m_stepCount > 0)
            m_macro.end();
        else
            m_macro.cancel();
    }
    dropDraft();
}

void PenTool::abortPath()
{
    m_macro.cancel();
    dropDraft();
}

void PenTool::cancelConvert()
{
    if (!m_convertMacro.isStarted())
        return;
    // m_target is cleared as well, or the next press would take the converted path for one being
    // drawn and append to it.
    m_convertMacro.cancel();
    m_gesture = Gesture::idle;
    m_target = core::kNoId;
    m_subpathIndex = -1;
    view()->update();
}

// ---- Press ----

void PenTool::mousePress(const ToolEvent& event)
{
    if (!objtools::canEditDocument(view()) || event.viewSpread < 0)
        return;
    cancelConvert();
    // When the path has gone from the document or the press is on another spread, the run ends
    // here and this same press is handled below as if none were open.
    if (m_target != core::kNoId && (!targetObject() || event.viewSpread != m_pressSpread))
        finishPath();
    SnapEngine* snap = SnapEngine::of(view());
    if (!m_draftPending && m_target == core::kNoId) {
        // Comes before the selection is cleared further down, because it works on the selected
        // path.
        if (editSelectedPath(event))
            return;
        m_pressSpread = event.viewSpread;
        if (snap)
            snap->prepare(m_pressSpread, {});
        const QPointF p = snap ? snap->snapPoint(event.point, true, true) : event.point;
        // Kept in the tool alone: a single click that is then cancelled adds no object to the
        // document.
        m_draft = model::makeCornerPoint(p);
        m_draftPending = true;
        m_gesture = Gesture::draftHandles;
        m_hoverPoint = p;
        view()->selection()->clear();
        view()->update();
        return;
    }
    addPoint(event, snap ? snap->snapPoint(event.point, true, true) : event.point);
}

void PenTool::addPoint(const ToolEvent& event, QPointF p)
{
    model::Document* document = view()->document();
    if (m_draftPending) {
        model::Subpath subpath;
        subpath.points = { m_draft, model::makeCornerPoint(p) };
        model::PageObject path = model::makePathObject({ subpath });
        beginGestureMacro("New Path");
        objtools::applyNewObjectPaint(view(), path, false);
        // Kept so that removeLastPoint() can go back to the one-point draft with the handles it
        // had.
        m_firstPoint = m_draft;
        m_target = document->addObject(path, objtools::pageAtPoint(view(), event.viewSpread, p), false);
        m_draftPending = false;
        if (m_target == core::kNoId) {
            abortPath();
            return;
        }
        view()->selection()->setObjects({ m_target });
        m_createdPath = m_justCreated = true;
        // Making the path counts as one step, though it brings two points: after four clicks
        // m_stepCount is 3.
        m_stepCount = 1;
        m_subpathIndex = 0;
        m_pointIndex = 1;
        m_gesture = Gesture::pointHandles;
        return;
    }
    const model::PageObject* object = targetObject();
    if (!object || m_subpathIndex < 0 || m_subpathIndex >= object->path.size()) {
        finishPath();
        return;
    }
    QList<model::Subpath> subpaths = object->path;
    model::Subpath& subpath = subpaths[m_subpathIndex];
    const QTransform scene = view()->snapshot()->sceneTransform(m_target);
    const double tolerance = objtools::handleTolerance(view());
    // The pointer is compared unsnapped and in spread points, so the first point is mapped out of
    // the object's coordinates. Two points suffice to close.
    if (subpath.points.size() >= 2 && QLineF(scene.map(subpath.points.first().pos), event.point).length() <= tolerance) {
        subpath.closed = true;
        beginGestureMacro("Close Path");
        document->editPath(m_target, subpaths);
        ++m_stepCount;
        finishPath();
        return;
    }
    // The path without the new point, taken before the edit, for cancel() to put back during the
    // handle drag.
    m_savedSubpaths = object->path;
    m_justCreated = false;
    subpath.points.append(model::makeCornerPoint(toLocal(p)));
    beginGestureMacro("Continue Path");
    document->editPath(m_target, subpaths);
    ++m_stepCount;
    m_pointIndex = int(subpath.points.size()) - 1;
    m_gesture = Gesture::pointHandles;
}

bool PenTool::editSelectedPath(const ToolEvent& event)
{
    const model::Selection* selection = view()->selection();
    if (!selection || selection->objects().size() != 1)
        return false;
    const Id id = selection->objects().first();
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    const model::PageObject* object = doc->object(id);
    if (!object || object->kind != model::ObjectKind::path || doc->isLocked(id)
        || objtools::pageIndexOf(view(), id) != event.viewSpread)
        return false;
    const QTransform scene = doc->sceneTransform(id);
    // Length of the object's x unit on the spread. In an object scaled to 200 % a tolerance of 4
    // points becomes 2 local ones, the same distance on screen.
    const double unit = std::hypot(scene.m11(), scene.m12());
    const double tolerance = objtools::handleTolerance(view()) / (unit > kShortestVector ? unit : 1.0);
    const QPointF local = scene.isInvertible() ? scene.inverted().map(event.point) : event.point;
    model::Document* document = view()->document();
    QList<model::Subpath> subpaths = object->path;
    for (int s = 0; s < subpaths.size(); ++s) {
        model::Subpath& subpath = subpaths[s];
        for (int i = 0; i < subpath.points.size(); ++i) {
            model::PathPoint& point = subpath.points[i];
            // The first point within reach wins, not the nearest, and every hit returns; segments
            // are looked at only when no point was hit.
            if (QLineF(point.pos, local).length() > tolerance)
                continue;
            if (event.modifiers.testFlag(Qt::AltModifier)) {
                if (hasHandles(point)) {
                    point.in = point.out = point.pos;
                    point.smooth = false;
                    objtools::GestureMacro macro;
                    macro.begin(document, penLabel("Convert Point"), services::UndoMacro::kDeferred);
                    document->editPath(id, subpaths);
                    macro.end();
                } else {
                    m_convertMacro.begin(document, penLabel("Convert Point"), services::UndoMacro::kImmediate);
                    m_target = id;
                    m_subpathIndex = s;
                    m_pointIndex = i;
                    m_gesture = Gesture::convertHandles;
                }
                return true;
            }
            const bool end = !subpath.closed && (i == 0 || i == subpath.points.size() - 1);
            if (end) {
                m_target = id;
                m_subpathIndex = s;
                m_pressSpread = event.viewSpread;
                m_createdPath = false;
                m_stepCount = 0;
                // New points are appended at the end, so a path picked up at its start is turned
                // round first. m_stepCount stays 0, as this adds no point to the run.
                if (i == 0 && subpath.points.size() > 1) {
                    reverseSubpath(subpath);
                    beginGestureMacro("Continue Path");
                    document->editPath(id, subpaths);
                }
                if (SnapEngine* snap = SnapEngine::of(view()))
                    snap->prepare(event.viewSpread, { id });
                m_hoverPoint = event.point;
                view()->update();
                return true;
            }
            subpath.points.removeAt(i);
            // Only a closed subpath can fall below two points here, as an open one loses inner
            // points alone.
            if (subpath.points.size() < 2)
                subpaths.removeAt(s);
            if (subpaths.isEmpty()) {
                document->deleteObjects({ id });
            } else {
                objtools::GestureMacro macro;
                macro.begin(document, penLabel("Delete Point"), services::UndoMacro::kDeferred);
                document->editPath(id, subpaths);
                macro.end();
            }
            return true;
        }
    }
    for (model::Subpath& subpath : subpaths) {
        if (!insertPointOnSegment(subpath, local, tolerance))
            continue;
        objtools::GestureMacro macro;
        macro.begin(document, penLabel("Add Point"), services::UndoMacro::kDeferred);
        document->editPath(id, subpaths);
        macro.end();
        return true;
    }
    return false;
}

bool PenTool::insertPointOnSegment(model::Subpath& subpath, QPointF local, double tolerance)
{
    const int n = int(subpath.points.size());
    // A closed subpath has one segment more, from the last point back to the first: 4 points give
    // 4 segments closed, 3 open.
    const int segments = subpath.closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const int next = (i + 1) % n;
        const QPointF a = subpath.points[i].pos;
        const QPointF b = subpath.points[i].out;
        const QPointF c = subpath.points[next].in;
        const QPointF d = subpath.points[next].pos;
        double bestT = -1;
        double best = tolerance;
        // The ends t = 0 and t = 1 are left out, being the anchors themselves. best starts at the
        // tolerance, so bestT stays -1 when nothing is near enough; the first segment with a hit
        // is used.
        for (int k = 1; k < kSegmentSamples; ++k) {
            const double t = double(k) / kSegmentSamples;
            const double distance = QLineF(bezierAt(a, b, c, d, t), local).length();
            if (distance <= best) {
                best = distance;
                bestT = t;
            }
        }
        if (bestT < 0)
            continue;
        const double t = bestT;
        model::PathPoint inserted;
        if (b == a && c == d) {
            // The sample itself, which lies on the line where the pointer is; a + t (d - a) would
            // lie several points away, a straight cubic not being uniform in t.
            inserted = model::makeCornerPoint(bezierAt(a, b, c, d, t));
        } else {
            // De Casteljau: the halves of the curve meet at the new point, which keeps its shape.
            const QPointF ab = a + t * (b - a);
            const QPointF bc = b + t * (c - b);
            const QPointF cd = c + t * (d - c);
            const QPointF abc = ab + t * (bc - ab);
            const QPointF bcd = bc + t * (cd - bc);
            // The neighbours' facing handles shrink too, or the halves would leave the old curve.
            // At t = 0.5 with a (0, 0), b (0, 100), c (100, 100), d (100, 0) they become (0, 50)
            // and (100, 50), and the new point is (50, 75) with handles (25, 75) and (75, 75).
            // Both are written before the insertion shifts the indices.
            subpath.points[i].out = ab;
            subpath.points[next].in = cd;
            inserted = model::PathPoint { abc + t * (bcd - abc), abc, bcd, true };
        }
        subpath.points.insert(next == 0 ? n : i + 1, inserted);
        return true;
    }
    return false;
}

// ---- Moves and release ----

void PenTool::mouseMove(const ToolEvent& event)
{
    m_hoverPoint = event.point;
    if (!event.buttons.testFlag(Qt::LeftButton) || m_gesture == Gesture::idle) {
        if (m_draftPending || m_target != core::kNoId)
            view()->update();
        return;
    }
    const bool alt = event.modifiers.testFlag(Qt::AltModifier);
    if (m_gesture == Gesture::draftHandles) {
        m_draft.out = event.point;
        // The incoming handle mirrors the pointer: with the point at (10, 10) and the pointer at
        // (14, 10) it is (6, 10). Alt leaves it on the point.
        m_draft.in = alt ? m_draft.pos : 2 * m_draft.pos - event.point;
        m_draft.smooth = !alt;
        view()->update();
        return;
    }
    const model::PageObject* object = targetObject();
    if (!object || !(m_macro.isStarted() || m_convertMacro.isStarted()))
        return;
    QList<model::Subpath> subpaths = object->path;
    if (!validIndices(subpaths))
        return;
    model::PathPoint& point = subpaths[m_subpathIndex].points[m_pointIndex];
    point.out = toLocal(event.point);
    // Alt makes a cusp only for a point being drawn. In convertHandles it is the key that began
    // the drag, so both handles are pulled out there.
    if (alt && m_gesture == Gesture::pointHandles) {
        point.smooth = false; // a cusp: the incoming handle stays
    } else {
        point.in = 2 * point.pos - point.out;
        point.smooth = true;
    }
    view()->document()->editPath(m_target, subpaths);
}

void PenTool::mouseRelease(const ToolEvent&)
{
    if (m_convertMacro.isStarted())
        m_convertMacro.end();
    // A conversion lets go of its path, while a drawing run keeps m_target and m_macro open for
    // the next press.
    if (m_gesture == Gesture::convertHandles) {
        m_target = core::kNoId;
        m_subpathIndex = -1;
    }
    m_gesture = Gesture::idle;
    if (SnapEngine* snap = SnapEngine::of(view()))
        snap->clearFeedback();
    view()->update();
}

// ---- Keys and lifecycle ----

bool PenTool::wantsKey(QKeyEvent* event)
{
    if (!m_draftPending && m_target == core::kNoId)
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || (event->key() == Qt::Key_Z && modifiers == Qt::ControlModifier);
}

bool PenTool::keyPress(QKeyEvent* event)
{
    if (!wantsKey(event))
        return false;
    if (event->key() == Qt::Key_Z)
        removeLastPoint();
    else
        finishPath();
    return true;
}

void PenTool::removeLastPoint()
{
    // Ignored while the button shapes a handle, since the drag still writes to the point that
    // would go.
    if (m_gesture != Gesture::idle)
        return;
    if (m_draftPending) {
        dropDraft();
        return;
    }
    const model::PageObject* object = targetObject();
    // With no step left the points belong to the path as it was before the run, so none is removed
    // and the run ends.
    if (!object || m_subpathIndex < 0 || m_subpathIndex >= object->path.size() || m_stepCount <= 0) {
        finishPath();
        return;
    }
    QList<model::Subpath> subpaths = object->path;
    if (m_createdPath && subpaths[m_subpathIndex].points.size() <= 2) {
        // Back to the first point, as it was before the second click.
        const int spread = m_pressSpread;
        const model::PathPoint first = m_firstPoint;
        // abortPath() clears the draft state, so the draft is set up after it.
        abortPath();
        m_pressSpread = spread;
        m_draft = first;
        m_draftPending = true;
        if (SnapEngine* snap = SnapEngine::of(view()))
            snap->prepare(m_pressSpread, {});
    } else {
        subpaths[m_subpathIndex].points.removeLast();
        view()->document()->editPath(m_target, subpaths);
        --m_stepCount;
    }
    view()->update();
}

bool PenTool::cancel()
{
    if (m_convertMacro.isStarted()) {
        cancelConvert();
        return true;
    }
    // During a handle drag only the newest point goes and the run continues; a path just made has
    // nothing to fall back to and is dropped whole. With no drag on, a path already in the
    // document is finished and keeps its points.
    if (m_gesture == Gesture::pointHandles && m_macro.isStarted()) {
        if (m_justCreated) {
            abortPath();
        } else {
            view()->document()->editPath(m_target, m_savedSubpaths);
            --m_stepCount;
            m_gesture = Gesture::idle;
            view()->update();
        }
        return true;
    }
    if (m_draftPending || m_target != core::kNoId) {
        finishPath();
        return true;
    }
    return false;
}

void PenTool::commitPendingGesture()
{
    if (m_convertMacro.isStarted()) {
        m_convertMacro.end();
        m_gesture = Gesture::idle;
        m_target = core::kNoId;
        m_subpathIndex = -1;
    }
    // A draft, or a path picked up but not yet changed, has no macro and stays; otherwise the run
    // ends here, even between two clicks.
    if (m_macro.isStarted())
        finishPath();
}

void PenTool::deactivate()
{
    // Unlike commitPendingGesture(), leaving the tool discards a running conversion but keeps the
    // path drawn so far.
    cancelConvert();
    finishPath();
}

void PenTool::reset()
{
    deactivate();
}

// ---- Painting ----

void PenTool::drawAnchor(QPainter* painter, QPointF spreadPoint, bool filled, const QColor& fill) const
{
    const QPointF at = view()->spreadToView(m_pressSpread, spreadPoint);
    painter->setPen(QPen(Theme::color(ColorRole::Accent), 1));
    painter->setBrush(filled ? QBrush(fill) : QBrush(Qt::NoBrush));
    painter->drawRect(QRectF(at - QPointF(kAnchorSidePx / 2, kAnchorSidePx / 2), QSizeF(kAnchorSidePx, kAnchorSidePx)));
}

void PenTool::paint(QPainter* painter)
{
    if ((!m_draftPending && m_target == core::kNoId) || m_pressSpread < 0)
        return;
    const QColor accent = Theme::color(ColorRole::Accent);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const auto toView = [this](QPointF p) { return view()->spreadToView(m_pressSpread, p); };
    model::PathPoint last;
    bool haveLast = false;
    if (m_draftPending) {
        if (m_draft.out != m_draft.pos) {
            painter->setPen(QPen(accent, 1));
            painter->drawLine(toView(m_draft.in), toView(m_draft.out));
        }
        drawAnchor(painter, m_draft.pos, true, accent);
        last = m_draft;
        haveLast = true;
    } else if (const model::PageObject* object = targetObject()) {
        if (m_subpathIndex >= 0 && m_subpathIndex < object->path.size()) {
            const QTransform scene = view()->snapshot()->sceneTransform(m_target);
            const QList<model::PathPoint>& points = object->path[m_subpathIndex].points;
            for (int i = 0; i < points.size(); ++i)
                drawAnchor(painter, scene.map(points[i].pos), true,
                    i == points.size() - 1 ? accent : Theme::color(ColorRole::TextBright));
            if (!points.isEmpty()) {
                const model::PathPoint& end = points.last();
                // Mapped to spread points like a draft's, so that both cases share the band below.
                last = { scene.map(end.pos), scene.map(end.in), scene.map(end.out), end.smooth };
                haveLast = true;
                if (end.out != end.pos) {
                    painter->setPen(QPen(accent, 1));
                    painter->drawLine(toView(last.out), toView(last.in));
                }
            }
        }
    }
    if (haveLast && m_gesture == Gesture::idle) {
        QPainterPath band(toView(last.pos));
        // Previews the segment a plain click would add: it leaves along the last point's outgoing
        // handle and arrives without one, as both later arguments are the pointer.
        band.cubicTo(toView(last.out), toView(m_hoverPoint), toView(m_hoverPoint));
        painter->setPen(QPen(accent, 1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(band);
    }
    painter->restore();
}

QCursor PenTool::cursor(const ToolEvent&)
{
    return Qt::CrossCursor;
}

} // namespace qv::ui
