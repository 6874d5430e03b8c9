#include "ui/canvas/commands/ArrangeCommands.h"

#include "ui/canvas/commands/CommandSupport_p.h"
#include "ui/canvas/commands/SelectionQueries.h"

#include "model/document/Document.h"
#include "model/document/OperationTypes.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "ui/canvas/view/CanvasView.h"

namespace qv::ui::commands {

namespace {

/// The targets, when no text is edited.
QList<core::Id> objectTargets(const CanvasView* view)
{
    return isEditingText(view) ? QList<core::Id>() : transformTargets(view);
}

/// Sets or clears `flag` on the targets and clears the selection.
bool flagSelection(CanvasView* view, ObjectFlag flag)
{
    const QList<core::Id> targets = objectTargets(view);
    if (targets.isEmpty())
        return false;
    model::ObjectFlags flags;
    (flag == ObjectFlag::locked ? flags.locked : flags.hidden) = true;
    if (!view->document()->setObjectFlags(targets, flags))
        return false;
    view->selection()->clear();
    return true;
}

/// Clears `flag` on the spread's objects that carry it and selects their outermost groups.
bool clearFlagOnSpread(CanvasView* view, ObjectFlag flag)
{
    const QList<core::Id> flagged = spreadObjectsWithFlag(view, flag);
    if (flagged.isEmpty())
        return false;
    model::ObjectFlags flags;
    (flag == ObjectFlag::locked ? flags.locked : flags.hidden) = false;
    if (!view->document()->setObjectFlags(flagged, flags))
        return false;
    view->selection()->setObjects(view->snapshot()->topLevelObjects(flagged));
    return true;
}

} // namespace

QList<core::Id> spreadObjects(const CanvasView* view)
{
    if (!view || !view->document())
        return {};
    const int index = view->currentSpread();
    const CanvasLayoutEntry* entry = view->pageEntry(index);
    if (!entry)
        return {};
    const auto doc = view->snapshot();
    static detail::ListCache cache;
    return detail::cachedQuery(cache, { view, index, view->spreadRef(index), {} }, doc, [&] {
        QList<core::Id> ids;
        for (const core::Id page : entry->spread.pages)
            for (const core::Id object : doc->objectsOnPage(page))
                ids.append(doc->objectAndMembers(object));
        return ids;
    });
}

namespace {

/// Whether the object carries its own `flag`.
bool carriesFlag(const model::DocumentData& doc, core::Id id, ObjectFlag flag)
{
    const model::PageObject* object = doc.object(id);
    return object && (flag == ObjectFlag::locked ? object->locked : object->hidden);
}

/// Which flags the objects of a spread carry.
struct SpreadFlags
{
    bool locked = false; ///< one of them is locked itself
    bool hidden = false; ///< one of them is hidden itself
};

/// Whether any of the spread's objects carries its own `flag`. The command table asks of both
/// flags after every change: one walk of the spread answers both, kept per view while the
/// snapshot and the spread stand, so a selection change on a spread of thousands walks it no
/// more. The spread's pages are read off the view's own layout, so the view stays in the key.
bool anyOnSpreadWithFlag(const CanvasView* view, ObjectFlag flag)
{
    if (!canEdit(view))
        return false;
    const int index = view->currentSpread();
    const auto doc = view->snapshot();
    static detail::QueryCache<SpreadFlags> cache;
    const SpreadFlags flags = detail::cachedQuery(cache, { view, index, view->spreadRef(index), {} }, doc, [&] {
        SpreadFlags found;
        for (const core::Id id : spreadObjects(view)) {
            found.locked = found.locked || carriesFlag(*doc, id, ObjectFlag::locked);
            found.hidden = found.hidden || carriesFlag(*doc, id, ObjectFlag::hidden);
            if (found.locked && found.hidden)
                break;
        }
        return found;
    });
    return flag == ObjectFlag::locked ? flags.locked : flags.hidden;
}

} // namespace

QList<core::Id> spreadObjectsWithFlag(const CanvasView* view, ObjectFlag flag)
{
    QList<core::Id> ids;
    if (!canEdit(view))
        return ids;
    const auto doc = view->snapshot();
    for (const core::Id id : spreadObjects(view))
        if (carriesFlag(*doc, id, flag))
            ids.append(id);
    return ids;
}

bool arrange(CanvasView* view, int mode)
{
    const QList<core::Id> targets = objectTargets(view);
    if (targets.isEmpty() || mode < 0 || mode > int(model::ArrangeMode::sendToBack))
        return false;
    model::Document& document = *view->document();
    const quint64 before = document.revision();
    return document.arrangeObjects(targets, model::ArrangeMode(mode)) && document.revision() != before;
}

bool canGroup(const CanvasView* view)
{
    return objectTargets(view).size() >= 2;
}

bool group(CanvasView* view)
{
    if (!canGroup(view))
        return false;
    model::Document& document = *view->document();
    const core::Id made = document.groupObjects(objectTargets(view));
    if (made == core::kNoId) {
        detail::showRefusal(view, document);
        return false;
    }
    view->selection()->setObjects({ made });
    return true;
}

bool canUngroup(const CanvasView* view)
{
    if (!selectionFacts(view).anyGroup)
        return false;
    const auto targets = objectTargets(view);
    if (targets.isEmpty())
        return false;
    const auto doc = view->snapshot();
    for (const core::Id id : targets)
        if (doc->object(id)->kind == model::ObjectKind::group)
            return true;
    return false;
}

bool ungroup(CanvasView* view)
{
    if (!canUngroup(view))
        return false;
    const auto doc = view->snapshot();
    QList<core::Id> groups;
    QList<core::Id> others;
    for (const core::Id id : objectTargets(view))
        (doc->object(id)->kind == model::ObjectKind::group ? groups : others).append(id);
    const QList<core::Id> members = view->document()->ungroupObjects(groups);
    if (members.isEmpty())
        return false;
    view->selection()->setObjects(others + members);
    return true;
}

bool lockSelection(CanvasView* view)
{
    return flagSelection(view, ObjectFlag::locked);
}

bool hideSelection(CanvasView* view)
{
    return flagSelection(view, ObjectFlag::hidden);
}

bool hasLockedOnSpread(const CanvasView* view)
{
    return anyOnSpreadWithFlag(view, ObjectFlag::locked);
}

bool unlockAllOnSpread(CanvasView* view)
{
    return clearFlagOnSpread(view, ObjectFlag::locked);
}

bool hasHiddenOnSpread(const CanvasView* view)
{
    return anyOnSpreadWithFlag(view, ObjectFlag::hidden);
}

bool showAllOnSpread(CanvasView* view)
{
    return clearFlagOnSpread(view, ObjectFlag::hidden);
}

} // namespace qv::ui::commands
