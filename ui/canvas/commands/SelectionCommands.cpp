/*
 * Runs the selection commands of a canvas view and answers whether each can run. A command first
 * asks its own `can` query and returns false when that refuses, so a caller may run it without
 * asking. Objects are read from the view's snapshot, while changes go to the selection, the
 * guides, the text editor or the frame in content editing. Select All and the step to the next
 * object share one ordered list of the spread's objects. The steps to container and content try
 * their cases in a fixed order and stop at the first that applies.
 */
#include "ui/canvas/commands/SelectionCommands.h"

#include "ui/canvas/commands/CommandSupport_p.h"
#include "ui/canvas/commands/SelectionQueries.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "ui/canvas/objtools/ContentState.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/view/CanvasView.h"

#include <memory>
#include <optional>

namespace qv::ui::commands {

namespace {

/// The view's current spread with the snapshot it is read from.
struct ShownSpread
{
    // When `master` is not kNoId the view shows a master spread, so readers test it before they
    // use `spread`.
    render::SpreadRef ref;
    std::shared_ptr<const model::DocumentData> doc;
};

/// The current spread of a view that shows a document; none otherwise.
std::optional<ShownSpread> shownSpread(const CanvasView* view)
{
    if (!view || !view->document())
        return std::nullopt;
    // The entry is looked up before a reference is made from it: a current spread without a page
    // entry gives no result.
    const int entry = view->currentSpread();
    if (!view->pageEntry(entry))
        return std::nullopt;
    return ShownSpread { view->spreadRef(entry), view->snapshot() };
}

/// Whether the current spread holds at least `wanted` objects that Select All takes: the same test
/// as selectableSpreadObjects, without ordering them, stopping once enough are found. The
/// command table asks it after every change.
bool hasSelectableSpreadObjects(const CanvasView* view, int wanted)
{
    const std::optional<ShownSpread> shown = shownSpread(view);
    if (!shown)
        return false;
    // A reference into the snapshot that `shown` owns; it must not be used after `shown` is gone.
    const model::DocumentData& doc = *shown->doc;
    const model::SpreadLayout spread
        = shown->ref.master != core::kNoId ? doc.masterSpread(shown->ref.master) : doc.spread(shown->ref.spread);
    // Counts across all pages of the spread. The increment stands last in the condition, so hidden
    // and locked objects never count: with `wanted` 2, a locked object leaves 0, the next two make
    // 1 and 2, and the walk ends there.
    int found = 0;
    for (const core::Id page : spread.pages)
        for (const core::Id id : doc.objectsOnPage(page))
            if (doc.isVisible(id) && !doc.isLocked(id) && ++found >= wanted)
                return true;
    return false;
}

} // namespace

QList<core::Id> selectableSpreadObjects(const CanvasView* view)
{
    const std::optional<ShownSpread> shown = shownSpread(view);
    if (!shown)
        return {};
    const auto& doc = shown->doc;
    const render::SpreadRef ref = shown->ref;
    // One cache serves all views, so the key names the view, its spread entry and the spread
    // reference. The slot for selected ids stays empty because the list does not depend on what is
    // selected.
    static detail::ListCache cache;
    return detail::cachedQuery(cache, { view, view->currentSpread(), ref, {} }, doc, [&] {
        QList<core::Id> ids;
        const QList<model::DrawItem> items
            = ref.master != core::kNoId ? doc->masterSpreadItems(ref.master) : doc->spreadItems(ref.spread);
        // The filter keeps the order of the draw items. selectNextObject steps by position in this
        // list, so reordering it would change what above and below mean.
        for (const model::DrawItem& item : items)
            if (!item.fromMaster && doc->isVisible(item.object) && !doc->isLocked(item.object))
                ids.append(item.object);
        return ids;
    });
}

bool canSelectAll(const CanvasView* view)
{
    // Text editing is tested first, which spares the walk over the spread while a story is edited.
    return view && view->document() && (isEditingText(view) || hasSelectableSpreadObjects(view, 1));
}

bool selectAll(CanvasView* view)
{
    if (!canSelectAll(view))
        return false;
    // isEditingText is true only if TextEditor::of gives an editor, so the pointer needs no test
    // of its own here.
    if (isEditingText(view))
        TextEditor::of(view)->selectAll();
    else
        view->selection()->setObjects(selectableSpreadObjects(view));
    return true;
}

bool canDeselectAll(const CanvasView* view)
{
    if (!view || !view->document())
        return false;
    const model::Selection& selection = *view->selection();
    return !selection.objects().isEmpty() || selection.text().story != core::kNoId
        || selection.cells().table != core::kNoId || !view->selectedGuides().isEmpty();
}

bool deselectAll(CanvasView* view)
{
    if (!canDeselectAll(view))
        return false;
    // Editing ends before the clearing, so that anything the editor leaves selected is cleared
    // too.
    if (isEditingText(view))
        TextEditor::of(view)->endEditing(false);
    view->selection()->clear();
    // The view keeps the selected guides, apart from the selection object, so they need a call of
    // their own.
    view->setSelectedGuides({});
    return true;
}

bool canSelectContainer(const CanvasView* view)
{
    if (!view || !view->document() || isEditingText(view))
        return false;
    if (objtools::contentEditFrame(view) != core::kNoId)
        return true;
    // An object in a group is grouped; one in none is framed just when its container is set.
    const SelectionFacts facts = selectionFacts(view);
    return facts.grouped || facts.framed;
}

bool selectContainer(CanvasView* view)
{
    if (!canSelectContainer(view))
        return false;
    // Leaving content editing is a step by itself: the selected objects stay, and a further call
    // moves on to the group or the frame.
    if (objtools::contentEditFrame(view) != core::kNoId) {
        objtools::setContentEditFrame(view, core::kNoId);
        return true;
    }
    const auto doc = view->snapshot();
    QList<core::Id> upward;
    bool grouped = false;
    // Goes up one level and names each group once. With A and B in group G and C in none, A adds
    // G, B finds G already there and C adds itself, which selects G and C.
    for (const core::Id id : selectedObjects(view)) {
        const core::Id group = doc->object(id)->group;
        grouped = grouped || group != core::kNoId;
        const core::Id next = group != core::kNoId ? group : id;
        if (!upward.contains(next))
            upward.append(next);
    }
    // One grouped object is enough to take this branch; frames that hold the selection are then
    // left for a later call.
    if (grouped) {
        view->selection()->setObjects(upward);
        return true;
    }
    return view->selection()->selectContainers();
}

bool canSelectContent(const CanvasView* view)
{
    if (!view || !view->document() || isEditingText(view))
        return false;
    const auto doc = view->snapshot();
    const QList<core::Id> selected = selectedObjects(view);
    const SelectionFacts facts = selectionFacts(view);
    if (facts.anyGroup || facts.holdingContent)
        return true;
    // Content editing applies to one frame at a time, so several image frames, or a frame already
    // in that state, give false.
    if (selected.size() != 1 || objtools::contentEditFrame(view) != core::kNoId)
        return false;
    return detail::isImageFrame(doc->object(selected.first()));
}

bool selectContent(CanvasView* view)
{
    if (!canSelectContent(view))
        return false;
    model::Selection& selection = *view->selection();
    // Frame contents come before groups: once this succeeds, selected groups are not opened in the
    // same call.
    if (selection.selectContents())
        return true;
    const auto doc = view->snapshot();
    QList<core::Id> members;
    bool grouped = false;
    for (const core::Id id : selectedObjects(view)) {
        const model::PageObject* object = doc->object(id);
        if (object->kind == model::ObjectKind::group) {
            grouped = true;
            // Opens one level only: a group among the children is selected as a group.
            members.append(object->children);
        } else {
            // Objects that are no groups stay selected beside the members: group G with children A
            // and B, selected with C, gives A, B and C.
            members.append(id);
        }
    }
    if (grouped)
        selection.setObjects(members);
    else
        objtools::setContentEditFrame(view, selectedObjects(view).first());
    return true;
}

bool canSelectNextObject(const CanvasView* view)
{
    return view && view->document() && !isEditingText(view) && !selectedObjects(view).isEmpty()
        && hasSelectableSpreadObjects(view, 2);
}

bool selectNextObject(CanvasView* view, bool above)
{
    if (!canSelectNextObject(view))
        return false;
    const QList<core::Id> items = selectableSpreadObjects(view);
    const qsizetype n = items.size();
    // The search starts from the top-level object of the last selected one, so a selected group
    // member steps from its outermost group.
    const core::Id current = view->snapshot()->topLevelObject(selectedObjects(view).last());
    const qsizetype at = items.indexOf(current);
    // The list runs bottom first. With three items, above from index 2 gives (2 + 1) % 3 = 0 and
    // below from index 0 gives (0 + 3 - 1) % 3 = 2; adding n keeps the remainder from turning
    // negative. A current object outside the list, such as a locked one, leads to the topmost item
    // for above and the lowest for below.
    qsizetype next = 0;
    if (at >= 0)
        next = above ? (at + 1) % n : (at + n - 1) % n;
    else
        next = above ? n - 1 : 0;
    if (items.at(next) == current)
        return false;
    view->selection()->setObjects({ items.at(next) });
    return true;
}

} // namespace qv::ui::commands
