/*
 * Applies shape conversion, text threading and master-item operations to the selection of a view.
 * Small queries pick the objects concerned, the `can` functions test them, and each command
 * repeats that test before it touches the document. Conversion and threading touch several objects
 * and run inside one undo step; the other commands make a single document call. None of them runs
 * while text is edited or the view is read-only.
 */
#include "ui/canvas/commands/ShapeCommands.h"

#include "ui/canvas/commands/CommandSupport_p.h"
#include "ui/canvas/commands/SelectionQueries.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/view/CanvasView.h"

namespace qv::ui::commands {

namespace {

/// The one selected text frame of an editable document while no text is edited; 0 otherwise.
core::Id singleThreadFrame(const CanvasView* view)
{
    if (!canEdit(view) || isEditingText(view))
        return core::kNoId;
    // Other selected objects do not matter here: one text frame selected with a line still gives
    // that frame, while canThreadFrames accepts text frames only.
    const QList<core::Id> frames = selectedTextFrames(view);
    return frames.size() == 1 ? frames.first() : core::kNoId;
}

/// Runs a master-item operation on `overriddenMasterItems`; true when the document changed.
template<typename Operation> bool runOnMasterItems(CanvasView* view, Operation operation)
{
    if (!hasMasterOverrides(view))
        return false;
    model::Document& document = *view->document();
    // The operation can succeed and yet change nothing. Comparing revisions tells this apart: a
    // refusal shows its reason and gives false, a success that leaves the revision as it was gives
    // false without a hint.
    const quint64 before = document.revision();
    if (!(document.*operation)(overriddenMasterItems(view))) {
        detail::showRefusal(view, document);
        return false;
    }
    return document.revision() != before;
}

/// Calls `take` with each transform target a shape conversion takes, in order, while it returns true.
template<typename Take> void forEachConvertible(const CanvasView* view, Take take)
{
    if (!canEdit(view) || isEditingText(view))
        return;
    const auto doc = view->snapshot();
    for (const core::Id id : transformTargets(view)) {
        const model::ObjectKind kind = doc->object(id)->kind;
        // `take` stands last in the condition, so it is called only for kinds that can be
        // converted, and only its own false ends the walk; lines and groups are passed over.
        if (kind != model::ObjectKind::line && kind != model::ObjectKind::group && !take(id))
            return;
    }
}

} // namespace

QList<core::Id> convertibleObjects(const CanvasView* view)
{
    QList<core::Id> ids;
    // Returning true each time keeps the walk going to the last target.
    forEachConvertible(view, [&ids](core::Id id) {
        ids.append(id);
        return true;
    });
    return ids;
}

QList<core::Id> selectedTextFrames(const CanvasView* view)
{
    QList<core::Id> ids;
    // The cached facts rule out a selection without text frames before any walk over it.
    if (!view || !view->document() || !selectionFacts(view).anyTextFrame)
        return ids;
    const auto doc = view->snapshot();
    for (const core::Id id : selectedObjects(view))
        if (doc->object(id)->kind == model::ObjectKind::textFrame)
            ids.append(id);
    return ids;
}

QList<core::Id> overriddenMasterItems(const CanvasView* view)
{
    QList<core::Id> ids;
    if (!view || !view->document() || isEditingText(view) || !selectionFacts(view).anyMasterItem)
        return ids;
    const auto doc = view->snapshot();
    // A member is reached twice when both it and its group are selected; the `contains` test lists
    // it once. Locks are tested per member, so an unlocked group can contribute some of its
    // members and not others.
    for (const core::Id id : selectedObjects(view))
        for (const core::Id member : doc->objectAndMembers(id)) {
            const model::PageObject* object = doc->object(member);
            if (object && object->masterItem != core::kNoId && !doc->isLocked(member) && !ids.contains(member))
                ids.append(member);
        }
    return ids;
}

bool canConvertShape(const CanvasView* view)
{
    bool found = false;
    // Returning false at the first hit ends the walk, so the answer does not need the whole list.
    forEachConvertible(view, [&found](core::Id) {
        found = true;
        return false;
    });
    return found;
}

bool convertShape(CanvasView* view, model::ShapeKind kind)
{
    const QList<core::Id> objects = convertibleObjects(view);
    // A path is no target of this command, so that kind is refused before a step is opened.
    if (objects.isEmpty() || kind == model::ShapeKind::path)
        return false;
    // One rule for the polygon settings: those of the shape tools, 3..100 sides and the model's 0..99 inset.
    const int sides = objtools::polygonSides(view);
    const double inset = objtools::polygonInset(view);
    model::Document& document = *view->document();
    return detail::runStep(document, "Convert Shape", [&] {
        for (const core::Id id : objects)
            document.convertShape(id, kind, sides, inset);
        // True whatever the single conversions returned, so one refused object does not undo the
        // others.
        return true;
    });
}

bool canThreadFrames(const CanvasView* view)
{
    if (!canEdit(view) || isEditingText(view))
        return false;
    const QList<core::Id> frames = selectedTextFrames(view);
    // Equal counts mean that nothing but text frames is selected: two frames and an image frame
    // give 2 against 3, hence false.
    return frames.size() >= 2 && frames.size() == selectedObjects(view).size();
}

bool threadSelectedFrames(CanvasView* view)
{
    if (!canThreadFrames(view))
        return false;
    const QList<core::Id> frames = selectedTextFrames(view);
    model::Document& document = *view->document();
    QString reason;
    const bool threaded = detail::runStep(document, "Thread Text Frames", [&] {
        // Links neighbours in selection order: A, B and C give the pairs A-B and B-C.
        for (qsizetype i = 0; i + 1 < frames.size(); ++i) {
            // Reads the document's data afresh for each pair, because the links made in earlier
            // rounds are not in a snapshot taken before them. A pair already linked in this order
            // is left alone instead of counting as a refusal.
            if (document.data()->nextFrame(frames.at(i)) == frames.at(i + 1))
                continue;
            if (!document.threadFrames(frames.at(i), frames.at(i + 1))) {
                // Kept at the moment of the refusal, since undoing the step comes before the hint
                // is shown.
                reason = document.lastError();
                return false;
            }
        }
        return true;
    });
    if (!threaded && !reason.isEmpty())
        view->showHint(reason);
    return threaded;
}

bool canBreakThread(const CanvasView* view)
{
    const core::Id frame = singleThreadFrame(view);
    return frame != core::kNoId && view->snapshot()->nextFrame(frame) != core::kNoId;
}

bool breakThreadAfterFrame(CanvasView* view)
{
    return canBreakThread(view) && view->document()->unthreadFrame(singleThreadFrame(view));
}

bool canRemoveFromThread(const CanvasView* view)
{
    const core::Id frame = singleThreadFrame(view);
    if (frame == core::kNoId)
        return false;
    const auto doc = view->snapshot();
    // A neighbour on either side is enough. In the thread A, B, C the last frame C can be taken
    // out, although canBreakThread refuses it for want of a next frame.
    return doc->nextFrame(frame) != core::kNoId || doc->previousFrame(frame) != core::kNoId;
}

bool removeFrameFromThread(CanvasView* view)
{
    return canRemoveFromThread(view) && view->document()->removeFromThread(singleThreadFrame(view));
}

bool hasMasterOverrides(const CanvasView* view)
{
    // overriddenMasterItems also answers for a read-only view; the right to edit is added here,
    // and runOnMasterItems relies on it.
    return canEdit(view) && !overriddenMasterItems(view).isEmpty();
}

bool removeLocalOverrides(CanvasView* view)
{
    return runOnMasterItems(view, &model::Document::removeOverrides);
}

bool detachFromMaster(CanvasView* view)
{
    return runOnMasterItems(view, &model::Document::detachFromMaster);
}

} // namespace qv::ui::commands
