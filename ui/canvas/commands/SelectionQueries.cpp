/*
 * Derives what the canvas commands need to know from the view's selection and its current
 * snapshot. selectedObjects is the base: it drops ids without an object, and the unlocked targets,
 * the facts, the bounds and the reference position are built on its result. The three queries that
 * walk the selection keep their last answers in static caches, keyed by the selected ids and
 * checked against the snapshot. The helpers at the end serve the command files with the image
 * test, translated labels and refusal hints.
 */
#include "ui/canvas/commands/SelectionQueries.h"

#include "ui/canvas/commands/CommandSupport_p.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ImageFitting.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/snapshot/DocumentData.h"
#include "render/canvas/HitTesting.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/view/CanvasView.h"

#include <QCoreApplication>

namespace qv::ui::commands {

bool canEdit(const CanvasView* view)
{
    return view && view->document() && !view->isReadOnly();
}

bool isEditingText(const CanvasView* view)
{
    if (!view || !view->document())
        return false;
    const TextEditor* editor = TextEditor::of(view);
    return editor && editor->isActive();
}

QList<core::Id> selectedObjects(const CanvasView* view)
{
    if (!view || !view->document() || !view->selection())
        return {};
    const auto doc = view->snapshot();
    const QList<core::Id> selection = view->selection()->objects();
    static detail::ListCache cache;
    // The spread slots of the key hold -1 and an empty reference, since the result is the same
    // whichever spread is shown.
    return detail::cachedQuery(cache, { view, -1, {}, selection }, doc, [&] {
        QList<core::Id> ids;
        // A selection can still name an object that the snapshot lacks. Dropping such ids here is
        // what lets callers dereference `doc->object(id)` untested, as long as they read the same
        // snapshot.
        for (const core::Id id : selection)
            if (doc->object(id))
                ids.append(id);
        return ids;
    });
}

QList<core::Id> transformTargets(const CanvasView* view)
{
    // Tested outside the cached part: the key says nothing about a read-only view, so a change of
    // that state would otherwise go unnoticed.
    if (!canEdit(view))
        return {};
    const auto doc = view->snapshot();
    static detail::ListCache cache;
    return detail::cachedQuery(cache, { view, -1, {}, view->selection()->objects() }, doc, [&] {
        QList<core::Id> ids;
        for (const core::Id id : selectedObjects(view))
            if (!doc->isLocked(id))
                ids.append(id);
        return ids;
    });
}

SelectionFacts selectionFacts(const CanvasView* view)
{
    if (!view || !view->document() || !view->selection())
        return {};
    const auto doc = view->snapshot();
    // Kept for the snapshot and the selected ids alone, which are all the facts read: two views
    // of one selection share them.
    static detail::QueryCache<SelectionFacts> cache;
    return detail::cachedQuery(cache, { nullptr, -1, {}, view->selection()->objects() }, doc, [&] {
        // All facts start false and each is joined with `||`, so one matching object sets it for
        // good and an empty selection leaves them all false.
        SelectionFacts facts;
        // Members and leaves: what the groups hold answers as the objects themselves do.
        const auto noteMember = [&facts](const model::PageObject& member) {
            facts.anyImageFrame = facts.anyImageFrame || detail::isImageFrame(&member);
            facts.anyMasterItem = facts.anyMasterItem || member.masterItem != core::kNoId;
        };
        for (const core::Id id : selectedObjects(view)) {
            const model::PageObject& object = *doc->object(id);
            facts.anyTextFrame = facts.anyTextFrame || object.kind == model::ObjectKind::textFrame;
            facts.anyGroup = facts.anyGroup || object.kind == model::ObjectKind::group;
            facts.grouped = facts.grouped || object.group != core::kNoId;
            facts.framed = facts.framed || object.container != core::kNoId || doc->containerOf(object) != core::kNoId;
            facts.holdingContent = facts.holdingContent || object.content != core::kNoId;
            // Only the image and master-item facts look into groups. A selected group holding a
            // text frame and an image frame sets `anyGroup` and `anyImageFrame` but not
            // `anyTextFrame`, which agrees with selectedTextFrames, where groups are not opened
            // either.
            if (object.kind != model::ObjectKind::group) {
                noteMember(object);
                continue;
            }
            for (const core::Id member : doc->objectAndMembers(id))
                if (const model::PageObject* record = doc->object(member))
                    noteMember(*record);
        }
        return facts;
    });
}

QRectF selectionBounds(const CanvasView* view)
{
    const QList<core::Id> ids = selectedObjects(view);
    if (ids.isEmpty())
        return {};
    return render::selectionBounds(*view->snapshot(), ids, false);
}

int referencePoint(const CanvasView* view)
{
    return objtools::referencePointIndex(view);
}

QPointF referencePosition(const CanvasView* view)
{
    const QList<core::Id> ids = selectedObjects(view);
    const int point = referencePoint(view);
    if (ids.size() == 1) {
        const auto doc = view->snapshot();
        const model::PageObject* object = doc->object(ids.first());
        // The point is taken on the object's untransformed bounds and then mapped to the scene.
        // For a 100 by 100 square turned by 45 degrees, a corner point stays on the square's own
        // corner, whereas the upright box around it is about 141 wide and has its corners
        // elsewhere. Groups and anchored objects use that upright box.
        if (object && object->kind != model::ObjectKind::group && object->anchorStory == core::kNoId)
            return doc->sceneTransform(object->id).map(model::referencePoint(model::objectBounds(*object), point));
    }
    return model::referencePoint(selectionBounds(view), point);
}

namespace detail {

// Accepts null, so the result of a lookup can be passed straight in. A graphic frame with an empty
// image link does not count.
bool isImageFrame(const model::PageObject* object)
{
    return object && object->kind == model::ObjectKind::graphicFrame && !object->image.link.isEmpty();
}

QString commandLabel(const char* text)
{
    // Translations are looked up in this fixed context; a text that has none there comes back
    // unchanged.
    return QCoreApplication::translate("qv::ui::CanvasCommands", text);
}

void showRefusal(const CanvasView* view, const model::Document& document)
{
    // Reads the document's latest error, so it has to be called right after the refused operation,
    // before another one can replace the reason.
    const QString reason = document.lastError();
    if (view && !reason.isEmpty())
        view->showHint(reason);
}

} // namespace detail

} // namespace qv::ui::commands
