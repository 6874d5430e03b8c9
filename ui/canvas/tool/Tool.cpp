/*
 * Gives the canvas tool calls their neutral defaults, empty handlers and refusing answers, so that
 * a subclass overrides just the calls it takes part in.
 */
#include "ui/canvas/tool/Tool.h"

namespace qv::ui {

Tool::Tool(CanvasView* view, const QString& id)
    : m_view(view)
    , m_id(id)
{ }

Tool::~Tool() = default;

void Tool::activate() { }

void Tool::deactivate()
{
    // The call is virtual, so a subclass that overrides only `cancel` has its gesture ended here
    // and in `reset`. An override of `deactivate` that skips this must end the gesture itself.
    cancel();
}

bool Tool::keepsTextSelection() const
{
    return false;
}

void Tool::reset()
{
    cancel();
}

void Tool::commitPendingGesture() { }

void Tool::mousePress(const ToolEvent&) { }

void Tool::mouseMove(const ToolEvent&) { }

void Tool::mouseRelease(const ToolEvent&) { }

bool Tool::keyPress(QKeyEvent*)
{
    return false;
}

bool Tool::keyRelease(QKeyEvent*)
{
    return false;
}

bool Tool::cancel()
{
    return false;
}

bool Tool::wantsKey(QKeyEvent*)
{
    return false;
}

void Tool::paint(QPainter*) { }

std::optional<QRectF> Tool::paintBounds()
{
    return std::nullopt;
}

QCursor Tool::cursor(const ToolEvent&)
{
    return QCursor(Qt::ArrowCursor);
}

void Tool::contextMenu(QMenu*, const ToolEvent&) { }

bool Tool::acceptsInputMethod()
{
    return false;
}

void Tool::inputMethodEvent(QInputMethodEvent*) { }

QVariant Tool::inputMethodQuery(Qt::InputMethodQuery)
{
    return {};
}

bool Tool::dragMove(QDragMoveEvent*, const ToolEvent&)
{
    return false;
}

bool Tool::drop(QDropEvent*, const ToolEvent&)
{
    return false;
}

} // namespace qv::ui
