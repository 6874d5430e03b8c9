/*
 * Keeps one command memory per view and finds it again by object name among the view's children,
 * so callers need no pointer of their own; the view, as QObject parent, deletes it.
 */
#include "ui/canvas/commands/CommandState.h"

#include "ui/canvas/view/CanvasView.h"

namespace qv::ui::commands {

namespace {

constexpr const char* kCommandStateName = "canvasCommandState";

CommandState* findCommandState(const CanvasView* view)
{
    return view ? view->findChild<CommandState*>(QLatin1String(kCommandStateName), Qt::FindDirectChildrenOnly)
                : nullptr;
}

} // namespace

CommandState::CommandState(CanvasView* view)
    : QObject(view)
{
    // The lookup goes by this name: without it, every call of commandState would add another
    // child.
    setObjectName(QLatin1String(kCommandStateName));
    connect(view, &CanvasView::documentBound, this, [this] {
        lastFill = model::kBlackSwatch;
        lastStroke = model::kBlackSwatch;
    });
}

const CommandState* existingCommandState(const CanvasView* view)
{
    return findCommandState(view);
}

CommandState* commandState(CanvasView* view)
{
    if (!view)
        return nullptr;
    CommandState* state = findCommandState(view);
    return state ? state : new CommandState(view);
}

} // namespace qv::ui::commands
