/*
 * Turns a left-button drag into edits of one object: its path points, one direction handle, its
 * placed image or its position. A press tries the handles of the selected path first and the
 * object under the pointer second, and leaves behind a gesture, a target and a copy of that
 * object. Moves past the threshold open the undo macro and edit the document live, release ends
 * the macro, and cancel takes the edits back. The point selection outlives gestures, so it is
 * checked against the last known path before a press, a key or a paint uses it.
 */
#include "ui/canvas/tools/DirectSelectionTool.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "render/canvas/HitTesting.h"
#include "render/canvas/SelectionHandles.h"
#include "services/UndoMacro.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/snap/SnapEngine.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/theme/Theme.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace qv::ui {

namespace {

using core::Id;

// Translation context of the undo labels, which reach `translate` through a variable in
// `beginGestureMacro`.
constexpr const char* kDirectContext = "qv::ui::DirectSelectionTool";
/// Shorter handle vectors have no direction.
constexpr double kShortestHandle = 1e-9;

// The subpath is tested before it is used to index `path`, so any pair of integers may be passed,
// negative ones included.
bool validRef(const QList<model::Subpath>& path, int subpath, int point)
{
    return subpath >= 0 && subpath < path.size() && point >= 0 && point < path[subpath].points.size();
}

/// The anchor and both handles of a point moved by `delta`.
void movePoint(model::PathPoint& point, QPointF delta)
{
    // Handles are stored as positions, not as offsets from the anchor. Left behind, they would
    // change the curve's direction and reach at this point.
    point.pos += delta;
    point.in += delta;
    point.out += delta;
}

} // namespace

DirectSelectionTool::DirectSelectionTool(CanvasView* view)
    : Tool(view, QStringLiteral("direct-selection"))
{ }

// Computed from the current selection on every call, so it follows selection changes made
// elsewhere. No document, an empty or multiple selection, an id missing from the snapshot and an
// object of another kind all give `kNoId`.
Id DirectSelectionTool::pathTarget() const
{
    const model::Selection* selection = view()->selection();
    if (!selection || selection->objects().size() != 1)
        return core::kNoId;
    const Id id = selection->objects().first();
    const model::PageObject* object = view()->snapshot()->object(id);
    if (!object)
        return core::kNoId;
    // A frame whose shape is a path counts as well as the line and path kinds.
    const bool path = object->kind == model::ObjectKind::line || object->kind == model::ObjectKind::path
        || object->shape == model::ShapeKind::path;
    return path ? id : core::kNoId;
}

// Nothing notifies the tool of outside edits, so staleness is found here by comparing the whole
// path with `m_knownPath`. After a call that leaves the set non-empty, the path target is
// `m_pointsObject` and it exists in the snapshot; `keyPress` relies on that.
void DirectSelectionTool::validatePoints()
{
    if (m_selectedPoints.isEmpty())
        return;
    const model::PageObject* object = view()->snapshot()->object(m_pointsObject);
    // Indices name whatever points now sit there: another path, or a path edited elsewhere, keeps none.
    if (pathTarget() != m_pointsObject || !object || object->path != m_knownPath)
        m_selectedPoints.clear();
}

QSet<PathPointRef> DirectSelectionTool::selectedPoints()
{
    validatePoints();
    return m_selectedPoints;
}

void DirectSelectionTool::beginGestureMacro(const char* label)
{
    m_macro.begin(view()->document(), QCoreApplication::translate(kDirectContext, label), services::UndoMacro::kImmediate);
}

// Writes to `m_target`, which the caller must have set. When the document refuses the edit, the
// known path stays as it was.
bool DirectSelectionTool::editPath(const QList<model::Subpath>& path)
{
    if (!view()->document()->editPath(m_target, path))
        return false;
    // Read back from the snapshot instead of copied from the argument, so that `validatePoints`
    // compares with what the document really holds. Without this, the tool's own edit would look
    // foreign and drop the selected points.
    if (const model::PageObject* object = view()->snapshot()->object(m_target))
        m_knownPath = object->path;
    return true;
}

// ---- Press ----

void DirectSelectionTool::mousePress(const ToolEvent& event)
{
    // A gesture still open is taken back before the press overwrites the target and start object
    // it was working from.
    m_macro.cancel();
    if (SnapEngine* snap = SnapEngine::of(view()))
        snap->reset();
    m_gesture = Gesture::idle;
    view()->update();
    if (!view()->document() || event.viewSpread < 0)
        return;
    // Must run before `pressPoints`, which refreshes `m_knownPath` and would otherwise make stale
    // indices look current.
    validatePoints();
    m_pressViewSpread = event.viewSpread;
    m_pressPoint = event.point;
    m_pressViewPos = event.viewPos;
    m_moveStarted = false;
    const bool editable = objtools::canEditDocument(view());
    if (!pressPoints(event, editable))
        pressObject(event, editable);
}

// Returns true when the press landed on an anchor or handle, even if no drag can follow, so that
// `pressObject` does not also change the object selection. In a document that can't be edited,
// points can still be selected, but the gesture stays idle.
bool DirectSelectionTool::pressPoints(const ToolEvent& event, bool editable)
{
    const Id path = pathTarget();
    // The event's point is in the coordinates of its own spread, so it can be compared only with a
    // path on that spread.
    if (path == core::kNoId || objtools::pageIndexOf(view(), path) != event.viewSpread)
        return false;
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    const render::SelectionHandles geometry = render::frameHandles(*doc, path, QPointF(), render::kDefaultPortInset);
    const render::HandleHit hit = geometry.hitTest(event.point, objtools::handleTolerance(view()), 0, true);
    if (hit.pathHandle < 0 || hit.pathHandle >= geometry.pathHandles.size())
        return false;
    const render::PathHandle& handle = geometry.pathHandles[hit.pathHandle];
    const PathPointRef ref { handle.subpath, handle.index };
    if (m_pointsObject != path)
        m_selectedPoints.clear();
    m_pointsObject = path;
    m_knownPath = doc->object(path)->path;
    if (hit.kind == render::HandleKind::InControl || hit.kind == render::HandleKind::OutControl) {
        // A handle drag works on one point, so grabbing a handle reduces the selection to that
        // point.
        m_selectedPoints = { ref };
        m_handleSubpath = ref.subpath;
        m_handlePoint = ref.point;
        m_inHandle = hit.kind == render::HandleKind::InControl;
        m_gesture = editable ? Gesture::movingHandle : Gesture::idle;
    } else {
        // With A and B selected, a plain press on A keeps both so that a drag moves them together,
        // and a plain press on C leaves only C. Shift on A removes it and leaves B.
        if (event.modifiers.testFlag(Qt::ShiftModifier)) {
            if (!m_selectedPoints.remove(ref))
                m_selectedPoints.insert(ref);
        } else if (!m_selectedPoints.contains(ref)) {
            m_selectedPoints = { ref };
        }
        // A point that Shift just removed must not start a drag of the points that remain.
        m_gesture = editable && m_selectedPoints.contains(ref) ? Gesture::movingPoints : Gesture::idle;
    }
    m_target = path;
    // A copy, not a pointer into the snapshot: later moves compute from the path as it was at the
    // press.
    m_startObject = *doc->object(path);
    view()->update();
    return true;
}

// Selects the innermost object at the point and arms a drag of it. The selected points go in every
// case, including a press on empty canvas.
void DirectSelectionTool::pressObject(const ToolEvent& event, bool editable)
{
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    model::Selection* selection = view()->selection();
    render::HitOptions options;
    options.tolerance = objtools::hitTolerance(view());
    options.selectLeaf = true;
    options.enterFrames = true;
    const render::ItemHit hit = render::itemAt(*doc, event.spread, event.point, options);
    m_selectedPoints.clear();
    if (hit.object == core::kNoId) {
        // Shift on empty canvas keeps the selection, so a missed click while adding objects loses
        // nothing.
        if (!event.modifiers.testFlag(Qt::ShiftModifier))
            selection->clear();
        return;
    }
    view()->setSelectedGuides({});
    // A plain press on an object already selected leaves a multiple selection as it is, though the
    // drag will move only the pressed object.
    if (event.modifiers.testFlag(Qt::ShiftModifier))
        selection->toggleObject(hit.object);
    else if (!selection->contains(hit.object))
        selection->setObjects({ hit.object });
    const model::PageObject* object = doc->object(hit.object);
    // The last test covers a Shift press that has just deselected the object. Locked objects can
    // be selected but get no gesture.
    if (!editable || !object || doc->isLocked(hit.object) || !selection->contains(hit.object))
        return;
    m_target = hit.object;
    m_startObject = *object;
    // Only a press inside a frame that has an image link moves the image; other hits on the same
    // frame move the frame itself.
    m_gesture = !object->image.link.isEmpty() && hit.kind == render::HitKind::FrameInterior ? Gesture::movingContent
                                                                                            : Gesture::moving;
}

// ---- Moves ----

void DirectSelectionTool::mouseMove(const ToolEvent& event)
{
    if (m_gesture == Gesture::idle || !event.buttons.testFlag(Qt::LeftButton))
        return;
    const QPointF moved = event.viewPos - m_pressViewPos;
    // Measured in view pixels, so the threshold feels the same at every zoom. A move of (1, 1)
    // sums to 2 and is ignored, while (2, 1) sums to 3 and starts the drag. Once the macro runs
    // the test is skipped, so the pointer can return close to the press.
    if (!m_macro.isStarted() && std::abs(moved.x()) + std::abs(moved.y()) < kDragThresholdPx)
        return;
    QPointF delta = event.point - m_pressPoint;
    if (event.modifiers.testFlag(Qt::ShiftModifier))
        delta = objtools::constrainTo45(delta);
    // Path points and the image offset are in the object's own coordinates, so they take the
    // mapped delta. The whole-object move below takes the spread delta instead.
    const QPointF local = objtools::mapDeltaToLocal(view()->snapshot()->sceneTransform(m_target), delta);
    switch (m_gesture) {
    case Gesture::movingPoints:
        beginGestureMacro("Move Points");
        updatePoints(local);
        break;
    case Gesture::movingHandle:
        beginGestureMacro("Move Handle");
        updateHandle(local, event.modifiers.testFlag(Qt::AltModifier));
        break;
    case Gesture::movingContent: {
        beginGestureMacro("Move Content");
        const model::ImagePlacement& image = m_startObject.image;
        // The offset is the one at the press plus the total drag, so repeated moves don't add up.
        // Scale and rotation are passed through unchanged.
        view()->document()->transformContent(m_target, image.offset + local, image.scaleX, image.scaleY, image.rotation);
        break;
    }
    case Gesture::moving:
        updateMove(event, delta);
        break;
    case Gesture::idle:
        break;
    }
}

// Each call starts again from the path at the press. Deltas of 4 and then 7 therefore leave the
// points 7 away, not 11.
void DirectSelectionTool::updatePoints(QPointF local)
{
    QList<model::Subpath> path = m_startObject.path;
    for (const PathPointRef& ref : std::as_const(m_selectedPoints))
        if (validRef(path, ref.subpath, ref.point))
            movePoint(path[ref.subpath].points[ref.point], local);
    editPath(path);
}

// Also restarts from the path at the press, so letting go of Alt in mid-drag brings back the
// point's smoothness and the opposite handle's link.
void DirectSelectionTool::updateHandle(QPointF local, bool corner)
{
    QList<model::Subpath> path = m_startObject.path;
    if (!validRef(path, m_handleSubpath, m_handlePoint))
        return;
    model::PathPoint& point = path[m_handleSubpath].points[m_handlePoint];
    // References into the copied path, so the code below serves both handles and writes straight
    // into what `editPath` receives.
    QPointF& dragged = m_inHandle ? point.in : point.out;
    QPointF& other = m_inHandle ? point.out : point.in;
    const QPointF otherStart = other;
    dragged += local;
    if (corner) {
        point.smooth = false;
    } else if (point.smooth && otherStart != point.pos) {
        // The opposite handle keeps its length and turns to stay in line.
        const QPointF d = point.pos - dragged;
        const double length = std::hypot(d.x(), d.y());
        if (length > kShortestHandle) {
            const QPointF o = otherStart - point.pos;
            // With the anchor at (0, 0), the opposite handle at (-3, -4) and the dragged one at
            // (10, 0), `d` is (-10, 0) and the lengths are 5 and 10. The opposite handle lands on
            // (-5, 0).
            other = point.pos + d * (std::hypot(o.x(), o.y()) / length);
        }
    }
    editPath(path);
}

// Unlike the other gestures this one applies increments, because the transform acts on the object
// where it now stands.
void DirectSelectionTool::updateMove(const ToolEvent& event, QPointF delta)
{
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    SnapEngine* snap = SnapEngine::of(view());
    // Done once per drag and before the first step, since the start bounds must be those of the
    // unmoved object.
    if (!m_moveStarted) {
        m_moveStarted = true;
        beginGestureMacro("Move");
        const Id container = doc->containerOf(m_target);
        if (snap)
            snap->prepare(m_pressViewSpread, { doc->topLevelObject(container != core::kNoId ? container : m_target) });
        m_appliedOffset = QPointF();
        m_startBounds = doc->sceneBounds(m_target);
    }
    // The snap engine's correction is computed from the start bounds plus the full delta, so
    // earlier corrections don't feed into it. Shift skips it, as a correction could pull the
    // object off the constrained direction.
    if (snap && !event.modifiers.testFlag(Qt::ShiftModifier))
        delta += snap->snapRect(m_startBounds.translated(delta), true, true);
    // Full deltas of 10, 14 and 3 give steps of 10, 4 and -11.
    const QPointF step = delta - m_appliedOffset;
    // If the step isn't applied, the offset stays put and the next step makes up for it.
    if (objtools::applyTransformToObjects(view()->document(), { m_target }, QTransform::fromTranslate(step.x(), step.y())))
        m_appliedOffset = delta;
}

void DirectSelectionTool::mouseRelease(const ToolEvent&)
{
    m_macro.end();
    if (SnapEngine* snap = SnapEngine::of(view()))
        snap->reset();
    m_gesture = Gesture::idle;
    view()->update();
}

// ---- Keys and lifecycle ----

bool DirectSelectionTool::keyPress(QKeyEvent* event)
{
    // Comes first so that an arrow key never moves points of a path that has changed elsewhere.
    validatePoints();
    const Id target = pathTarget();
    // The keypad flag is ignored because arrow keys can carry it; with any other modifier the key
    // is left unhandled.
    if (target == core::kNoId || m_selectedPoints.isEmpty() || !objtools::canEditDocument(view())
        || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QPointF delta;
    switch (event->key()) {
    case Qt::Key_Left: delta = QPointF(-1, 0); break;
    case Qt::Key_Right: delta = QPointF(1, 0); break;
    case Qt::Key_Up: delta = QPointF(0, -1); break;
    case Qt::Key_Down: delta = QPointF(0, 1); break;
    default: return false;
    }
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    // The nudge is one point along the spread's axes, so on a rotated object the points still move
    // in the arrow's direction on the spread.
    const QPointF local = objtools::mapDeltaToLocal(doc->sceneTransform(target), delta);
    QList<model::Subpath> path = doc->object(target)->path;
    for (const PathPointRef& ref : std::as_const(m_selectedPoints))
        if (validRef(path, ref.subpath, ref.point))
            movePoint(path[ref.subpath].points[ref.point], local);
    // `editPath` writes to `m_target`, which may still name the object of an earlier gesture.
    m_target = target;
    editPath(path);
    return true;
}

bool DirectSelectionTool::cancel()
{
    // A press that hasn't yet moved already counts as a gesture, so cancelling it returns true.
    if (m_gesture == Gesture::idle && !m_macro.isStarted())
        return false;
    m_macro.cancel();
    if (SnapEngine* snap = SnapEngine::of(view()))
        snap->reset();
    m_gesture = Gesture::idle;
    view()->update();
    return true;
}

void DirectSelectionTool::deactivate()
{
    cancel();
    m_selectedPoints.clear();
}

void DirectSelectionTool::reset()
{
    // Ids and point indices of the old document mean nothing in the next one, so the point
    // selection goes too.
    deactivate();
}

void DirectSelectionTool::paint(QPainter* painter)
{
    validatePoints();
    const Id target = pathTarget();
    const int entry = objtools::pageIndexOf(view(), target);
    if (target == core::kNoId || entry < 0)
        return;
    // The same geometry call as in `pressPoints`, so the anchors painted are the ones a press can
    // hit.
    const render::SelectionHandles geometry
        = render::frameHandles(*view()->snapshot(), target, QPointF(), render::kDefaultPortInset);
    const QColor accent = Theme::color(ColorRole::Accent);
    const QColor idle = Theme::color(ColorRole::TextBright);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Positions go through `spreadToView` while sizes are in pixels, so the marks stay the same
    // size at every zoom.
    const QSizeF square(kAnchorSidePx, kAnchorSidePx);
    for (const render::PathHandle& handle : geometry.pathHandles) {
        const QPointF anchor = view()->spreadToView(entry, handle.anchor);
        const bool selected = m_pointsObject == target && m_selectedPoints.contains({ handle.subpath, handle.index });
        painter->setPen(QPen(accent, 1));
        // Only selected points show their direction handles. They are drawn before the anchor so
        // that its square covers the start of the line.
        if (selected) {
            for (const auto& [present, at] : { std::pair { handle.hasIn, handle.in }, std::pair { handle.hasOut, handle.out } }) {
                if (!present)
                    continue;
                const QPointF end = view()->spreadToView(entry, at);
                painter->setBrush(Qt::NoBrush);
                painter->drawLine(anchor, end);
                painter->setBrush(accent);
                painter->drawEllipse(end, kHandleRadiusPx, kHandleRadiusPx);
            }
        }
        painter->setBrush(selected ? accent : idle);
        // Centred on the anchor: at (100, 50) the square runs from (97, 47) to (103, 53).
        painter->drawRect(QRectF(anchor - QPointF(kAnchorSidePx / 2, kAnchorSidePx / 2), square));
    }
    painter->restore();
}

QCursor DirectSelectionTool::cursor(const ToolEvent&)
{
    return Qt::ArrowCursor;
}

} // namespace qv::ui
