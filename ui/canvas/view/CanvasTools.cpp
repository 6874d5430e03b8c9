/*
 * Manages the registered tools by id, the current one among them, and a temporary tool that can
 * sit on top. Changing either ends the outgoing tool before the incoming one is activated, then
 * refreshes the cursor, input method and commands. The place methods only wrap their input as
 * items for the place gun hook and do nothing without it.
 */
#include "ui/canvas/view/CanvasView_p.h"

#include "ui/canvas/tool/Tool.h"
#include "ui/widgets/state/UiState.h"

namespace qv::ui {

void CanvasView::registerTool(Tool* tool)
{
    if (!tool)
        return;
    // Registering the same pointer again only puts it back into the map.
    if (Tool* old = d->tools.take(tool->id()); old && old != tool) {
        // A current tool may hold a gesture and its undo macro: it ends them before it goes.
        if (old == d->currentTool) {
            // Cleared before deactivate, so the tool is no longer reported as current while it
            // ends, and the check below can hand its place to the replacement.
            d->currentTool = nullptr;
            old->deactivate();
        }
        delete old;
    }
    d->tools.insert(tool->id(), tool);
    // Covers a tool registered after attach, when switchTool had found nothing under the UI
    // state's id.
    if (!d->currentTool && d->context.uiState && d->context.uiState->toolId() == tool->id())
        switchTool(tool->id());
}

Tool* CanvasView::tool(const QString& id) const
{
    return d->tools.value(id);
}

Tool* CanvasView::currentTool() const
{
    return d->currentTool;
}

Tool* CanvasView::temporaryTool() const
{
    return d->temporaryTool;
}

Tool* CanvasView::incomingTool() const
{
    return d->incomingTool;
}

bool CanvasView::Private::dropTemporaryTool()
{
    // The member is cleared first, so a nested call during deactivate finds nothing and returns
    // false.
    Tool* old = std::exchange(temporaryTool, nullptr);
    if (!old)
        return false;
    old->deactivate();
    // Later, so that a tool may end itself from inside one of its own handlers.
    old->deleteLater();
    q->updateCursor();
    refreshCommands();
    q->update();
    return true;
}

void CanvasView::switchTool(const QString& toolId)
{
    Tool* next = d->tools.value(toolId);
    // Choosing the current tool again leaves a temporary tool running.
    if (next == d->currentTool)
        return;
    d->dropTemporaryTool();
    if (d->currentTool) {
        // Set only around deactivate, so the outgoing tool can ask what follows it; it is still
        // the current tool at that moment.
        d->incomingTool = next;
        d->currentTool->deactivate();
        d->incomingTool = nullptr;
    }
    d->currentTool = next;
    if (next)
        next->activate();
    updateCursor();
    d->updateInputMethod();
    d->refreshCommands();
    update();
}

void CanvasView::setTemporaryTool(Tool* tool)
{
    // Without this check, passing the active temporary tool again would schedule it for deletion
    // and then reactivate it.
    if (tool == d->temporaryTool)
        return;
    d->dropTemporaryTool();
    d->temporaryTool = tool;
    if (tool)
        tool->activate();
    updateCursor();
    d->updateInputMethod();
    d->refreshCommands();
    update();
}

void CanvasView::commitPendingGesture()
{
    if (d->temporaryTool)
        d->temporaryTool->commitPendingGesture();
    if (d->currentTool)
        d->currentTool->commitPendingGesture();
}

void CanvasView::beginPlace(QStringList files)
{
    QList<PlaceItem> items;
    for (const QString& file : std::as_const(files))
        items.append(PlaceItem { file, {}, {} });
    if (!items.isEmpty() && d->hooks.beginPlaceGun)
        d->hooks.beginPlaceGun(items);
}

void CanvasView::beginPlaceText(model::StoryFragment text, QString label)
{
    if (d->hooks.beginPlaceGun)
        d->hooks.beginPlaceGun({ PlaceItem { QString(), std::move(text), std::move(label) } });
}

void CanvasView::beginPlaceText(model::StoryFragment text)
{
    beginPlaceText(std::move(text), QString());
}

} // namespace qv::ui
