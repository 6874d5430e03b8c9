/*
 * Turns presses, drags, releases and arrow keys on the canvas into selection changes and document
 * edits. A press first aborts a running gesture, then is offered in turn to content editing, text
 * path handles, selection handles, master items, guides and objects; the first to take it ends the
 * search and may set m_gesture. Moves dispatch on m_gesture and edit the document live inside
 * m_macro, measuring from values recorded at the press. The release does the work of plain clicks
 * and of the marquee, and finishGesture then ends the macro, whereas abortGesture cancels it.
 * Arrow keys act only while no gesture runs.
 */
#include "ui/canvas/tools/SelectionTool.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "render/canvas/HitTesting.h"
#include "render/canvas/SpreadGuides.h"
#include "services/UndoMacro.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/objtools/ContentState.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/objtools/SelectionOverlay.h"
#include "ui/canvas/snap/SnapEngine.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/tools/ThreadGun.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/canvas/view/ViewFlags.h"
#include "ui/widgets/state/UiState.h"
#include "ui/widgets/theme/Theme.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv::ui {

namespace {

using core::Id;

constexpr const char* kSelectionContext = "qv::ui::SelectionTool";
/// Frame levels a hit inside a frame's content climbs at most, as the document's queries do.
constexpr int kMaxContentLevels = 64;
/// Components smaller than this count as no motion along that axis.
constexpr double kNoMotion = 1e-9;
/// Arrow-key steps with Shift, and with Ctrl+Shift.
constexpr double kCoarseNudgeFactor = 10;

// A cheap distance for telling clicks from drags: 3 across and 2 down count as 5.
double manhattan(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y());
}

// Also true for frames whose shape is a path. goInto therefore asks this last, after text frames,
// frames with content and placed images have had their turn.
bool isPathObject(const model::PageObject& object)
{
    return object.kind == model::ObjectKind::line || object.kind == model::ObjectKind::path
        || object.shape == model::ShapeKind::path;
}

/// The arrow-key step from the preferences, within what the Preferences page lets the user type.
double cursorKeyStep(const CanvasView* view)
{
    const services::Preferences* prefs = view->preferences();
    const double step = prefs ? prefs->cursorKeyIncrement() : 1.0;
    // Tested before the clamp, because std::clamp hands a NaN back unchanged and the nudge would
    // then move objects by NaN.
    if (!std::isfinite(step))
        return 1.0;
    return std::clamp(step, SelectionTool::kMinCursorKeyStep, SelectionTool::kMaxCursorKeyStep);
}

/// The objects of `ids` on layout entry `entry` of `view`, in their order.
QList<Id> targetsOnSpread(const CanvasView* view, const model::DocumentData& doc, const QList<Id>& ids, int entry)
{
    QList<Id> kept;
    objtools::SpreadOfPage spreadOf(view);
    for (const Id id : ids) {
        const model::PageObject* object = doc.object(id);
        // Ids the document no longer holds are dropped here, along with objects on other spreads.
        if (object && spreadOf(object->page) == entry)
            kept.append(id);
    }
    return kept;
}

} // namespace

// One class serves two tools. They differ in name, in the width of the rotation zone, and in that
// a free-transform press on empty canvas can rotate the selection. `outlines` must not be null,
// since the handle test dereferences it.
SelectionTool::SelectionTool(CanvasView* view, bool freeTransform, std::shared_ptr<SelectionOutlines> outlines)
    : Tool(view, freeTransform ? QStringLiteral("free-transform") : QStringLiteral("selection"))
    , m_freeTransform(freeTransform)
    , m_outlines(std::move(outlines))
    , m_textPathDrag(view)
{ }

double SelectionTool::rotationZone() const
{
    const double px = m_freeTransform ? kFreeTransformRotationZonePx : kRotationZonePx;
    // Turns screen pixels into points, at 4/3 pixels per point for a zoom of 1, so the zone looks
    // equally wide at each zoom: 12 pixels at zoom 2 are 12 / 2.667 = 4.5 points.
    return px / (view()->zoom() * 4.0 / 3.0);
}

QList<Id> SelectionTool::topLevelTargets() const
{
    const model::Selection* selection = view()->selection();
    if (!selection)
        return {};
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    return objtools::editableObjects(*doc, doc->topLevelObjects(selection->objects()));
}

bool SelectionTool::dragged(const ToolEvent& event) const
{
    // Measured in view pixels, so the threshold does not depend on the zoom. The answer is not
    // remembered: it turns false again when the pointer comes back near the press.
    return manhattan(event.viewPos, m_pressViewPos) >= kDragThresholdPx;
}

void SelectionTool::beginGestureMacro(const char* label)
{
    // Called from the drag updates rather than from the press, so a press that never becomes a
    // drag begins no macro.
    m_macro.begin(view()->document(), QCoreApplication::translate(kSelectionContext, label),
        services::UndoMacro::kImmediate);
}

// ---- Press ----

void SelectionTool::abortGesture()
{
    // Runs at each press and on deactivation too, so it must also work with no gesture running.
    // Targets and start values stay as they are; recordPress resets the ones that would mislead
    // the next gesture.
    m_textPathDrag.cancel();
    m_macro.cancel();
    if (SnapEngine* snap = SnapEngine::of(view()))
        snap->reset();
    m_gesture = Gesture::idle;
    view()->update();
}

void SelectionTool::recordPress(const ToolEvent& event)
{
    m_pressViewSpread = event.viewSpread;
    m_pressPoint = event.point;
    m_pressViewPos = m_lastViewPos = event.viewPos;
    // Both records must start at nothing applied. Left over from the last drag, they would make
    // the first step of this one undo that drag's transform.
    m_appliedOffset = QPointF();
    m_appliedTransform = QTransform();
    m_duplicateOnDrag = m_keyObjectOnRelease = m_deselectOnRelease = false;
    m_clickedObject = core::kNoId;
    // Kept because releaseMarquee goes by Shift as it was at the press, even if the key is let go
    // during the drag.
    m_shiftAtPress = event.modifiers.testFlag(Qt::ShiftModifier);
    m_targets.clear();
    m_handle = 0;
}

void SelectionTool::mousePress(const ToolEvent& event)
{
    // Comes before the checks, so even a press off the spreads cancels a gesture that had no
    // release.
    abortGesture();
    if (!view()->document() || event.viewSpread < 0)
        return;
    recordPress(event);
    // Document editing is checked once and passed on. A document that cannot be edited still lets
    // the press change the selection or start a marquee.
    const bool editable = objtools::canEditDocument(view());
    if (pressContent(event, editable))
        return;
    if (event.clickCount < 2 && m_textPathDrag.press(event)) {
        // The press may be taken without a handle being caught. It is then used up and the gesture
        // stays idle, so moves do nothing.
        if (m_textPathDrag.handle() != TextPathHandle::none)
            m_gesture = Gesture::textPathHandle;
        return;
    }
    // The order is the priority: a handle wins over a guide, and a guide over the object beneath
    // it. hoverCursor tests handles before guides too and has to follow a change made here.
    if (pressHandles(event) || pressMasterItem(event, editable) || pressGuide(event, editable))
        return;
    pressObjects(event, editable);
}

bool SelectionTool::pressContent(const ToolEvent& event, bool editable)
{
    // Returns false when no frame is in content editing, or when this press has just ended it; the
    // press then carries on to the other handlers.
    const Id frame = objtools::contentEditFrame(view());
    if (frame == core::kNoId)
        return false;
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    const bool allowed = editable && !doc->isLocked(frame);
    const bool onSpread = objtools::pageIndexOf(view(), frame) == event.viewSpread;
    // On another spread the geometry stays invalid, so the handle test below is skipped and the
    // press counts as outside.
    const render::SelectionHandles geometry = onSpread ? objtools::contentHandles(*doc, frame) : render::SelectionHandles();
    render::HandleHit hit;
    if (geometry.valid && allowed)
        hit = geometry.hitTest(event.point, objtools::handleTolerance(view()), rotationZone(), false);
    // Handles are tested before the frame's outline because the image, and so its handles, may
    // reach beyond the frame. A double click starts no scaling or turning.
    if (event.clickCount < 2 && (hit.kind == render::HandleKind::Resize || hit.kind == render::HandleKind::Rotate)) {
        m_targets = { frame };
        m_startObject = *doc->object(frame);
        m_handles = geometry;
        m_handle = hit.handle;
        m_gesture = hit.kind == render::HandleKind::Resize ? Gesture::scalingContent : Gesture::rotatingContent;
        return true;
    }
    const bool inside = onSpread && render::itemOutline(*doc, frame, QPointF()).contains(event.point);
    if (!inside) {
        // One click both leaves content editing and, through the false result, selects what lies
        // under it.
        objtools::setContentEditFrame(view(), core::kNoId);
        return false;
    }
    // In a locked frame the press is still used up, but no gesture starts.
    if (allowed) {
        m_targets = { frame };
        m_startObject = *doc->object(frame);
        m_gesture = Gesture::movingContent;
    }
    return true;
}

// The returned box and `hit` are separate answers: the box comes back even when no handle is hit
// or the document cannot be edited. pressObjects uses this to rotate from empty canvas.
SelectionBox SelectionTool::hitSelectionHandles(const ToolEvent& event, render::HandleHit* hit) const
{
    *hit = {};
    const model::Selection* selection = view()->selection();
    const QList<Id> objects = selection ? selection->objects() : QList<Id>();
    // The press must be on the spread of the first selected object; otherwise both results stay
    // empty.
    if (objects.isEmpty() || event.viewSpread != objtools::pageIndexOf(view(), objects.first()))
        return {};
    // The box the overlay draws, which boxes the first object's spread alone.
    SelectionBox box = selectionOverlayBox(view(), *m_outlines);
    if (box.handles.valid && objtools::canEditDocument(view()))
        *hit = box.handles.hitTest(event.point, objtools::handleTolerance(view()), rotationZone(), false);
    return box;
}

bool SelectionTool::targetBox(const SelectionBox& box)
{
    // Objects selected on other spreads lie outside the box the user drags: they stay.
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    m_targets = box.handles.valid ? objtools::editableObjects(*doc, doc->topLevelObjects(box.boxed.ids))
                                  : QList<Id>();
    // On failure m_targets is left empty and the other start values keep their old contents, so
    // callers must not start a gesture.
    if (m_targets.isEmpty())
        return false;
    m_handles = box.handles;
    m_startBounds = box.boxed.united;
    // The start object is filled in for a single target. For several, an empty one replaces what
    // an earlier gesture left behind.
    m_startObject = m_targets.size() == 1 ? *doc->object(m_targets.first()) : model::PageObject();
    return true;
}

bool SelectionTool::pressHandles(const ToolEvent& event)
{
    render::HandleHit hit;
    const SelectionBox box = hitSelectionHandles(event, &hit);
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    const QList<Id> selected = view()->selection()->objects();
    switch (hit.kind) {
    case render::HandleKind::InPort:
    case render::HandleKind::OutPort:
        // first() is valid here: a port can be hit only when hitSelectionHandles found a selection
        // that is not empty.
        m_portFrame = selected.first();
        m_outPort = hit.kind == render::HandleKind::OutPort;
        // A single press waits for the release, which checks that the pointer stayed put. A double
        // click breaks the thread at once.
        if (event.clickCount < 2) {
            m_gesture = Gesture::portPressed;
        } else {
            unthreadAtPort(view(), m_portFrame, m_outPort);
        }
        return true;
    case render::HandleKind::Resize:
    case render::HandleKind::Rotate:
        // A double click near a handle falls through, so pressObjects can still open the object
        // beneath it.
        if (event.clickCount >= 2)
            return false;
        // With no editable target the press is still used up, so it does not start a marquee or
        // change the selection. Snapping is prepared for resizing alone, as rotation does not use
        // it.
        if (targetBox(box)) {
            m_handle = hit.handle;
            m_gesture = hit.kind == render::HandleKind::Resize ? Gesture::resizing : Gesture::rotating;
            if (m_gesture == Gesture::resizing)
                if (SnapEngine* snap = SnapEngine::of(view()))
                    snap->prepare(m_pressViewSpread, m_targets);
        }
        return true;
    case render::HandleKind::Content:
        // Moves the image straight from its handle, without entering content editing first.
        m_targets = { selected.first() };
        m_startObject = *doc->object(selected.first());
        m_gesture = Gesture::movingContent;
        return true;
    default:
        return false;
    }
}

bool SelectionTool::pressMasterItem(const ToolEvent& event, bool editable)
{
    const bool ctrlShift = event.modifiers.testFlag(Qt::ControlModifier) && event.modifiers.testFlag(Qt::ShiftModifier);
    // On a master spread the press goes on to the later handlers, where Shift toggles the object's
    // selection.
    if (!ctrlShift || !editable || event.spread.master != core::kNoId)
        return false;
    render::HitOptions options;
    options.tolerance = objtools::hitTolerance(view());
    options.includeLocked = true;
    options.includeMasterItems = true;
    const QList<render::ItemHit> hits = render::itemsAt(*view()->snapshot(), event.spread, event.point, options);
    // Hits that are not from a master are passed over. The first master item found is the one
    // tried, even if the override fails.
    for (const render::ItemHit& hit : hits) {
        if (!hit.fromMaster)
            continue;
        const Id copy = view()->document()->overrideMasterItem(hit.page, hit.item);
        if (copy != core::kNoId) {
            view()->setSelectedGuides({});
            view()->selection()->setObjects({ copy });
        }
        break;
    }
    // Used up even when nothing was hit, so Ctrl+Shift starts neither a marquee nor a toggle here.
    // The gesture stays idle: the new copy is selected, but this press cannot drag it.
    return true;
}

bool SelectionTool::pressGuide(const ToolEvent& event, bool editable)
{
    // Guides that are hidden, or a screen mode other than the normal one, must not catch clicks.
    if (!view()->flags().guides || view()->screenMode() != int(CanvasScreenMode::normal))
        return false;
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    const Id guide = render::guideAt(*doc, event.spread, event.point, objtools::hitTolerance(view()), false);
    if (guide == core::kNoId)
        return false;
    QList<Id> list = view()->selectedGuides();
    // Shift toggles the guide. One that is taken out is no longer in the list, and the test below
    // then starts no drag. A plain press on a guide already selected keeps the others, so they
    // move together.
    if (event.modifiers.testFlag(Qt::ShiftModifier)) {
        if (!list.removeOne(guide))
            list.append(guide);
    } else if (!list.contains(guide)) {
        list = { guide };
    }
    // Guides and objects are not left selected together; nudge moves guides only while no object
    // is selected.
    view()->selection()->clear();
    view()->setSelectedGuides(list);
    m_draggedGuides = list;
    m_guideStartPositions.clear();
    for (const Id id : std::as_const(list)) {
        const model::Guide* record = doc->guide(id);
        // A missing record still adds an entry, because updateGuides pairs the two lists by index.
        m_guideStartPositions.append(record ? record->position : 0.0);
    }
    // Locked guides stay where they are: no drag, so no drag-off deletion either.
    if (editable && list.contains(guide) && !doc->settings.guidesLocked)
        m_gesture = Gesture::movingGuides;
    return true;
}

void SelectionTool::pressObjects(const ToolEvent& event, bool editable)
{
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    model::Selection* selection = view()->selection();
    const double tolerance = objtools::hitTolerance(view());
    QList<render::ItemHit> hits;
    // Inside a frame's content the hit is taken among that content, one level at a time.
    const QList<Id> selected = selection->objects();
    // The first selected object that lies inside a frame decides which frame's content is
    // searched.
    const auto contained = std::find_if(selected.cbegin(), selected.cend(),
        [&doc](Id id) { return doc->containerOf(id) != core::kNoId; });
    if (contained != selected.cend()) {
        const Id container = doc->containerOf(*contained);
        render::HitOptions options;
        options.tolerance = tolerance;
        options.enterFrames = true;
        options.selectLeaf = true;
        render::ItemHit hit = render::itemAt(*doc, event.spread, event.point, options);
        Id item = hit.leaf;
        // Climbs from the deepest item hit until it reaches one directly inside `container`. With
        // A holding frame B and B holding the leaf, a selection inside A climbs from the leaf to
        // B. A hit elsewhere climbs out to no object, and the ordinary hit test below takes over.
        for (int level = 0; item != core::kNoId && level < kMaxContentLevels; ++level) {
            const Id up = doc->containerOf(item);
            if (up == container)
                break;
            item = up;
        }
        if (item != core::kNoId && doc->containerOf(item) == container) {
            const model::PageObject* object = doc->object(item);
            // A selected leaf stays the target, so a member picked out of a group can be dragged
            // again. Otherwise an unselected group member stands for its whole group, and anything
            // else for itself.
            if (doc->containerOf(hit.leaf) == container && selection->contains(hit.leaf))
                hit.object = hit.leaf;
            else if (object && object->group != core::kNoId && !selection->contains(item))
                hit.object = doc->topLevelObject(item);
            else
                hit.object = item;
            hits.append(hit);
        }
    }
    // Reached as well when the content search found nothing, so a press beside the frame selects
    // ordinary objects.
    if (hits.isEmpty()) {
        render::HitOptions options;
        options.tolerance = tolerance;
        options.items = objtools::shownPaintList(doc, event.spread);
        hits = render::itemsAt(*doc, event.spread, event.point, options);
    }
    if (hits.isEmpty()) {
        // Free transform turns an empty press into a rotation, provided the selection's box is on
        // this spread and has an editable target. The handle result does not matter here.
        if (m_freeTransform && editable) {
            render::HandleHit unused;
            if (targetBox(hitSelectionHandles(event, &unused))) {
                m_handle = 0;
                m_gesture = Gesture::rotating;
                return;
            }
        }
        // Shift keeps the selection, so releaseMarquee can add to it.
        if (!event.modifiers.testFlag(Qt::ShiftModifier)) {
            selection->clear();
            view()->setSelectedGuides({});
        }
        m_gesture = Gesture::marquee;
        return;
    }
    view()->setSelectedGuides({});
    const bool ctrl = event.modifiers.testFlag(Qt::ControlModifier);
    const bool shift = event.modifiers.testFlag(Qt::ShiftModifier);
    const Id first = hits.first().object;
    // With Ctrl or Shift held, a double click keeps the meaning of those keys and is handled below
    // like a single press.
    if (event.clickCount >= 2 && !ctrl && !shift) {
        goInto(event, first, hits.first().leaf, hits.first().page);
        return;
    }
    Id clicked = first;
    if (ctrl && !shift) {
        // Steps down the pile under the pointer, from the bottom back to the top.
        int index = -1;
        for (int i = 0; i < hits.size() && index < 0; ++i)
            if (selection->contains(hits[i].object))
                index = i;
        // With hits A, B, C and B selected, index 1 leads to C; with C selected, (2 + 1) % 3 leads
        // back to A. With none selected the index is -1, which gives A.
        clicked = hits[(index + 1) % hits.size()].object;
        selection->setObjects({ clicked });
    } else if (shift) {
        // Deselecting waits for the release, because this press may instead begin a drag of the
        // whole selection.
        if (selection->contains(clicked))
            m_deselectOnRelease = true;
        else
            selection->toggleObject(clicked);
    } else if (selection->contains(clicked)) {
        // The selection is kept so that a drag moves all of it. Without a drag, the release makes
        // the clicked object the key object or clears it.
        m_keyObjectOnRelease = selection->objects().size() > 1;
    } else {
        selection->setObjects({ clicked });
    }
    m_clickedObject = clicked;
    // The selection may have refused the object, so it is asked again before a move is prepared.
    if (!editable || !selection->contains(clicked))
        return;
    m_targets = topLevelTargets();
    if (m_targets.isEmpty())
        return;
    // The snapping takes the objects on the pressed spread, whose guides and objects it snaps to.
    m_startBounds = render::selectionBounds(*doc, targetsOnSpread(view(), *doc, m_targets, m_pressViewSpread), false);
    m_duplicateOnDrag = event.modifiers.testFlag(Qt::AltModifier);
    // Nothing in the document changes yet. mouseMove calls startMove once the drag threshold is
    // passed.
    m_gesture = Gesture::movePending;
}

// Opens what was double-clicked according to its kind; the first matching case wins. No gesture is
// set, so dragging on after the double click has no effect.
void SelectionTool::goInto(const ToolEvent& event, Id hit, Id leaf, Id page)
{
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    const model::PageObject* object = doc->object(hit);
    model::Selection* selection = view()->selection();
    if (!object)
        return;
    if (object->kind == model::ObjectKind::group) {
        // A leaf equal to the group itself would select nothing new, so the selection is left as
        // it is.
        if (leaf != core::kNoId && leaf != hit)
            selection->setObjects({ leaf });
    } else if (object->kind == model::ObjectKind::textFrame) {
        selection->setObjects({ hit });
        if (UiState* state = view()->uiState())
            state->setTool(QStringLiteral("type"));
        if (TextEditor* editor = TextEditor::of(view()))
            editor->placeCaret(hit, page, &event.point);
    } else if (doc->contentOf(hit) != core::kNoId) {
        // With the content selected, pressObjects takes later presses inside this frame first, and
        // cancel leads back out to the frame.
        selection->setObjects({ doc->contentOf(hit) });
    } else if (object->kind == model::ObjectKind::graphicFrame && !object->image.link.isEmpty()) {
        selection->setObjects({ hit });
        objtools::setContentEditFrame(view(), hit);
    } else if (isPathObject(*object)) {
        selection->setObjects({ hit });
        if (UiState* state = view()->uiState())
            state->setTool(QStringLiteral("direct-selection"));
    }
}

// ---- Moves ----

void SelectionTool::mouseMove(const ToolEvent& event)
{
    if (m_gesture == Gesture::idle || !event.buttons.testFlag(Qt::LeftButton))
        return;
    m_lastViewPos = event.viewPos;
    // Once the macro has started, updates go on even when the pointer returns near the press.
    // Otherwise the object would stick at its last position outside the threshold.
    const bool moved = dragged(event) || m_macro.isStarted();
    switch (m_gesture) {
    case Gesture::movePending:
        // No macro exists yet at this stage, so the distance alone decides.
        if (dragged(event))
            startMove(event);
        break;
    case Gesture::moving:
        updateMove(event);
        break;
    case Gesture::marquee:
        // The rectangle is only repainted; the selection is worked out at the release.
        view()->update();
        break;
    case Gesture::resizing:
        if (moved)
            updateResize(event);
        break;
    case Gesture::rotating:
        if (moved)
            updateRotate(event);
        break;
    case Gesture::movingContent:
        if (moved)
            updateMoveContent(event);
        break;
    case Gesture::scalingContent:
        if (moved)
            updateScaleContent(event);
        break;
    case Gesture::rotatingContent:
        if (moved)
            updateRotateContent(event);
        break;
    case Gesture::movingGuides:
        if (moved)
            updateGuides(event);
        break;
    case Gesture::textPathHandle:
        m_textPathDrag.move(event);
        break;
    case Gesture::idle:
    case Gesture::portPressed:
        break;
    }
}

void SelectionTool::startMove(const ToolEvent& event)
{
    m_gesture = Gesture::moving;
    m_keyObjectOnRelease = m_deselectOnRelease = false;
    model::Document* document = view()->document();
    if (m_duplicateOnDrag) {
        beginGestureMacro("Duplicate");
        // The copies are made in place and become the targets, so the drag carries them away and
        // the originals stay where they were.
        const QList<Id> copies = document->duplicateObjects(m_targets, QPointF());
        if (copies.isEmpty()) {
            // Moving the originals under "Duplicate" would be a step the user never asked for.
            const QString reason = document->lastError();
            m_macro.cancel();
            // Further moves are ignored until the next press, so the drag does not try to
            // duplicate again.
            m_gesture = Gesture::idle;
            view()->showHint(reason.isEmpty()
                    ? QCoreApplication::translate(kSelectionContext, "The objects cannot be duplicated.")
                    : reason);
            return;
        }
        m_targets = copies;
        view()->selection()->setObjects(copies);
    } else {
        beginGestureMacro("Move");
    }
    // Must follow the duplication, so that the targets handed over are those that will really
    // move.
    if (SnapEngine* snap = SnapEngine::of(view()))
        snap->prepare(m_pressViewSpread, m_targets);
    // This event is applied at once. The distance is measured from the press, so the pixels spent
    // on passing the threshold are not lost.
    updateMove(event);
}

void SelectionTool::updateMove(const ToolEvent& event)
{
    QPointF delta = event.point - m_pressPoint;
    SnapEngine* snap = SnapEngine::of(view());
    if (event.modifiers.testFlag(Qt::ShiftModifier)) {
        delta = objtools::constrainTo45(delta);
        // Snapping a diagonal move on one axis would take it off its 45 degree line, so it is
        // skipped. A level or upright move snaps along its own direction only.
        const bool diagonal = std::abs(delta.x()) >= kNoMotion && std::abs(delta.y()) >= kNoMotion;
        if (snap && diagonal)
            snap->clearFeedback();
        else if (snap)
            delta += snap->snapRect(m_startBounds.translated(delta), std::abs(delta.y()) < kNoMotion,
                std::abs(delta.x()) < kNoMotion);
    } else if (snap) {
        delta += snap->snapRect(m_startBounds.translated(delta), true, true);
    }
    // Objects are moved by the difference: with 10 applied and 14 wanted, the step is 4. After a
    // refusal the record stays, so the next step includes what was missed.
    const QPointF step = delta - m_appliedOffset;
    if (objtools::applyTransformToObjects(view()->document(), m_targets, QTransform::fromTranslate(step.x(), step.y())))
        m_appliedOffset = delta;
}

void SelectionTool::updateGuides(const ToolEvent& event)
{
    beginGestureMacro("Move Guide");
    const QPointF delta = event.point - m_pressPoint;
    model::Document* document = view()->document();
    const std::shared_ptr<const model::DocumentData> doc = document->data();
    for (int i = 0; i < m_draggedGuides.size(); ++i) {
        const model::Guide* guide = doc->guide(m_draggedGuides[i]);
        if (!guide)
            continue;
        model::Guide moved = *guide;
        // Counted from the position at the press, and along the axis the guide can move: a
        // vertical guide from 100 with a drag of (12, 5) goes to 112.
        moved.position = m_guideStartPositions.value(i)
            + (guide->orientation == model::Orientation::vertical ? delta.x() : delta.y());
        document->moveGuide(moved);
    }
}

// ---- Release ----

void SelectionTool::mouseRelease(const ToolEvent& event)
{
    model::Selection* selection = view()->selection();
    switch (m_gesture) {
    case Gesture::idle:
        return;
    // Still pending means the press was a click, so the actions put off at the press happen now. A
    // second click on the key object clears it.
    case Gesture::movePending:
        if (m_deselectOnRelease && m_clickedObject != core::kNoId)
            selection->deselectObject(m_clickedObject);
        else if (m_keyObjectOnRelease && m_clickedObject != core::kNoId)
            selection->setKeyObject(selection->keyObject() == m_clickedObject ? core::kNoId : m_clickedObject);
        break;
    case Gesture::marquee:
        releaseMarquee(event);
        break;
    case Gesture::portPressed:
        if (manhattan(event.viewPos, m_pressViewPos) < kPortClickPx && objtools::canEditDocument(view())) {
            // A port press has started no macro and prepared no snapping, so setting the gesture
            // idle is all the cleanup needed, and it is done before the thread gun begins.
            m_gesture = Gesture::idle;
            // A thread is held by its earlier end, so the in port continues from the frame before.
            // If there is none, nothing happens.
            const Id frame = m_outPort ? m_portFrame : view()->snapshot()->previousFrame(m_portFrame);
            if (frame != core::kNoId)
                beginThreadGun(view(), frame);
            return;
        }
        break;
    case Gesture::movingGuides:
        // Guides dropped outside the view are deleted. This comes before finishGesture, while the
        // macro is still open, so the deletion belongs to the same macro as the drag. A click
        // without movement cannot delete.
        if (m_macro.isStarted() && !QRectF(view()->rect()).contains(event.viewPos)) {
            view()->document()->deleteGuides(m_draggedGuides);
            view()->setSelectedGuides({});
        }
        break;
    default:
        break;
    }
    finishGesture();
}

void SelectionTool::releaseMarquee(const ToolEvent& event)
{
    // Too short to be a marquee. The press has already cleared the selection unless Shift was
    // held.
    if (manhattan(event.viewPos, m_pressViewPos) < kDragThresholdPx)
        return;
    const QRectF rect = QRectF(m_pressPoint, event.point).normalized();
    // The items must be those of the snapshot tested.
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    render::HitOptions options;
    options.items = objtools::shownPaintList(doc, event.spread);
    const QList<Id> found = render::itemsInRect(*doc, event.spread, rect, options);
    model::Selection* selection = view()->selection();
    if (!m_shiftAtPress) {
        selection->setObjects(found);
        return;
    }
    // New finds go after the old selection. The order matters because the first object decides on
    // which spread the handles appear. The set prevents duplicates without searching the list for
    // each find.
    QList<Id> list = selection->objects();
    QSet<Id> listed(list.cbegin(), list.cend());
    for (const Id id : found)
        if (!listed.contains(id)) {
            listed.insert(id);
            list.append(id);
        }
    selection->setObjects(list);
}

void SelectionTool::finishGesture()
{
    m_textPathDrag.release();
    // Ending the macro keeps the changes made during the drag; this is the difference from
    // abortGesture, which cancels it.
    m_macro.end();
    if (SnapEngine* snap = SnapEngine::of(view()))
        snap->reset();
    m_gesture = Gesture::idle;
    view()->update();
}

// ---- Keys and lifecycle ----

bool SelectionTool::keyPress(QKeyEvent* event)
{
    // A nudge during a drag would move the objects away from the offsets the drag has recorded.
    if (m_gesture != Gesture::idle)
        return false;
    QPointF direction;
    switch (event->key()) {
    case Qt::Key_Left: direction = QPointF(-1, 0); break;
    case Qt::Key_Right: direction = QPointF(1, 0); break;
    case Qt::Key_Up: direction = QPointF(0, -1); break;
    case Qt::Key_Down: direction = QPointF(0, 1); break;
    default: return false;
    }
    double step = cursorKeyStep(view());
    // Qt marks keypad arrows with a modifier of their own. Left in, it would make the exact
    // comparisons below fail.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // A step of 1 becomes 10 with Shift and 0.1 with Ctrl+Shift. Other combinations return false
    // and leave the key unhandled.
    if (modifiers == Qt::ShiftModifier)
        step *= kCoarseNudgeFactor;
    else if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        step /= kCoarseNudgeFactor;
    else if (modifiers != Qt::NoModifier)
        return false;
    return nudge(direction * step);
}

// Moves the first of these that applies: selected guides when no object is selected, the image of
// the frame in content editing, or the selected objects. False means there was nothing it could
// move.
bool SelectionTool::nudge(QPointF delta)
{
    if (!objtools::canEditDocument(view()))
        return false;
    model::Document* document = view()->document();
    const std::shared_ptr<const model::DocumentData> doc = document->data();
    const QList<Id> guides = view()->selectedGuides();
    if (!guides.isEmpty() && view()->selection()->objects().isEmpty()) {
        if (doc->settings.guidesLocked)
            return false;
        // A local macro gathers the single guide moves. It is separate from m_macro, which belongs
        // to the mouse gestures.
        objtools::GestureMacro macro;
        macro.begin(document, QCoreApplication::translate(kSelectionContext, "Move Guide"), services::UndoMacro::kDeferred);
        for (const Id id : guides) {
            const model::Guide* guide = doc->guide(id);
            if (!guide || guide->locked)
                continue;
            model::Guide moved = *guide;
            moved.position += guide->orientation == model::Orientation::vertical ? delta.x() : delta.y();
            document->moveGuide(moved);
        }
        macro.end();
        return true;
    }
    const Id frame = objtools::contentEditFrame(view());
    if (frame != core::kNoId) {
        const model::PageObject* object = doc->object(frame);
        if (!object || doc->isLocked(frame))
            return false;
        // Starts from the current placement, not from m_startObject, which holds the state at the
        // last press. A single document call needs no macro around it.
        const QPointF local = objtools::mapDeltaToLocal(doc->sceneTransform(frame), delta);
        return document->transformContent(frame, object->image.offset + local, object->image.scaleX,
            object->image.scaleY, object->image.rotation);
    }
    const QList<Id> targets = topLevelTargets();
    if (targets.isEmpty())
        return false;
    objtools::GestureMacro macro;
    macro.begin(document, QCoreApplication::translate(kSelectionContext, "Move"), services::UndoMacro::kDeferred);
    objtools::applyTransformToObjects(document, targets, QTransform::fromTranslate(delta.x(), delta.y()));
    macro.end();
    return true;
}

// Steps out one level per call: first the running gesture, then content editing, then from
// selected content to the frames that hold it. False tells the caller that nothing was left to
// leave.
bool SelectionTool::cancel()
{
    if (m_gesture != Gesture::idle || m_macro.isStarted()) {
        abortGesture();
        return true;
    }
    if (objtools::contentEditFrame(view()) != core::kNoId) {
        objtools::setContentEditFrame(view(), core::kNoId);
        return true;
    }
    model::Selection* selection = view()->selection();
    if (!selection)
        return false;
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    const QList<Id> selected = selection->objects();
    const bool inContent = std::any_of(
        selected.cbegin(), selected.cend(), [&doc](Id id) { return doc->containerOf(id) != core::kNoId; });
    return inContent && selection->selectContainers();
}

void SelectionTool::deactivate()
{
    abortGesture();
    objtools::setContentEditFrame(view(), core::kNoId);
}

void SelectionTool::reset()
{
    deactivate();
}

// ---- Painting and cursor ----

bool SelectionTool::marqueeShown() const
{
    // Uses the same threshold as releaseMarquee, so a rectangle too small to select by is not
    // drawn.
    return m_gesture == Gesture::marquee && manhattan(m_lastViewPos, m_pressViewPos) >= kDragThresholdPx;
}

TextPathHandles SelectionTool::shownPathHandles() const
{
    if (!view()->document() || objtools::contentEditFrame(view()) != core::kNoId)
        return {};
    return textPathHandles(view());
}

std::optional<QRectF> SelectionTool::paintBounds()
{
    if (shownPathHandles().valid)
        return std::nullopt; // rare enough to repaint whole
    // No value asks for a full repaint, an empty rectangle for none. The extra pixel on each side
    // covers the border, which is drawn centred on the edge.
    if (marqueeShown())
        return QRectF(m_pressViewPos, m_lastViewPos).normalized().adjusted(-1, -1, 1, 1);
    return QRectF();
}

void SelectionTool::paint(QPainter* painter)
{
    if (marqueeShown()) {
        painter->save();
        // Without antialiasing the one-pixel border stays sharp at fractional positions.
        painter->setRenderHint(QPainter::Antialiasing, false);
        QColor fill = Theme::color(ColorRole::Accent);
        painter->setPen(QPen(fill, 1));
        // The pen was made from the opaque colour above; changing the alpha first would fade the
        // border too.
        fill.setAlpha(kMarqueeAlpha);
        painter->setBrush(fill);
        painter->drawRect(QRectF(m_pressViewPos, m_lastViewPos).normalized());
        painter->restore();
    }
    if (const TextPathHandles handles = shownPathHandles(); handles.valid)
        paintTextPathHandles(painter, handles);
}

QCursor SelectionTool::cursor(const ToolEvent& event)
{
    switch (m_gesture) {
    case Gesture::moving:
    case Gesture::textPathHandle:
        return Qt::SizeAllCursor;
    case Gesture::resizing:
    case Gesture::scalingContent:
        // The rotation is that of the box at the press, so the cursor keeps its shape throughout
        // the drag.
        return resizeCursorShape(m_handle, m_handles.rotation);
    case Gesture::rotating:
    case Gesture::rotatingContent:
        return objtools::rotateCursor();
    case Gesture::movingContent:
        return Qt::ClosedHandCursor;
    case Gesture::marquee:
        return Qt::ArrowCursor;
    // Idle, pending moves, guide drags and port presses show the cursor for what lies under the
    // pointer.
    default:
        return hoverCursor(event);
    }
}

QCursor SelectionTool::hoverCursor(const ToolEvent& event) const
{
    if (!view()->document() || event.viewSpread < 0)
        return Qt::ArrowCursor;
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    const Id frame = objtools::contentEditFrame(view());
    if (frame != core::kNoId) {
        // While a frame's content is edited, handles of the selection and guides are not
        // announced, even on other spreads.
        if (objtools::pageIndexOf(view(), frame) != event.viewSpread)
            return Qt::ArrowCursor;
        if (objtools::canEditDocument(view())) {
            const render::SelectionHandles geometry = objtools::contentHandles(*doc, frame);
            const render::HandleHit hit
                = geometry.hitTest(event.point, objtools::handleTolerance(view()), rotationZone(), false);
            if (hit.kind == render::HandleKind::Resize)
                return resizeCursorShape(hit.handle, geometry.rotation);
            if (hit.kind == render::HandleKind::Rotate)
                return objtools::rotateCursor();
        }
        return render::itemOutline(*doc, frame, QPointF()).contains(event.point) ? Qt::OpenHandCursor : Qt::ArrowCursor;
    }
    if (hitTextPathHandle(view(), textPathHandles(view()), event) != TextPathHandle::none)
        return Qt::SizeAllCursor;
    render::HandleHit hit;
    const render::SelectionHandles geometry = hitSelectionHandles(event, &hit).handles;
    // In a document that cannot be edited no handle is reported as hit, so none of these cursors
    // appears.
    switch (hit.kind) {
    case render::HandleKind::Resize: return resizeCursorShape(hit.handle, geometry.rotation);
    case render::HandleKind::Rotate: return objtools::rotateCursor();
    case render::HandleKind::InPort:
    case render::HandleKind::OutPort: return Qt::PointingHandCursor;
    case render::HandleKind::Content: return Qt::OpenHandCursor;
    default: break;
    }
    // The same condition as in pressGuide, so the cursor does not promise a guide that a press
    // would ignore. The shape shows the direction of travel: a horizontal guide moves up and down.
    if (view()->flags().guides && view()->screenMode() == int(CanvasScreenMode::normal)) {
        const Id guide = render::guideAt(*doc, event.spread, event.point, objtools::hitTolerance(view()), false);
        if (const model::Guide* record = guide != core::kNoId ? doc->guide(guide) : nullptr)
            return record->orientation == model::Orientation::horizontal ? Qt::SplitVCursor : Qt::SplitHCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace qv::ui
