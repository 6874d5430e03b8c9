/*
 * Routes focus, context menu and tool tip events of a scroll area to repaints, the panel's menu
 * and the subclass's `toolTipAt`.
 */
#include "ui/panels/document/PanelScrollView.h"

#include "ui/panels/base/PanelBase.h"
#include "ui/panels/base/PanelHooks.h"
#include "ui/widgets/theme/Theme.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>

namespace qv::ui {

PanelScrollView::PanelScrollView(PanelBase* panel, const QString& objectName, const QSize& minimumSize, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_menuPanel(panel)
{
    setObjectName(objectName);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(minimumSize);
    Theme::updateOnChange(viewport());
}

void PanelScrollView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Painting happens on the viewport, a separate child widget, so updating the scroll area
    // itself would not redraw the content.
    viewport()->update();
}

void PanelScrollView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void PanelScrollView::contextMenuEvent(QContextMenuEvent* event)
{
    // A panel without a flyout menu returns null, and then nothing pops up.
    if (QMenu* menu = m_menuPanel->flyoutMenu())
        execPanelMenu(menu, event->globalPos());
}

bool PanelScrollView::viewportEvent(QEvent* event)
{
    // Everything but tool tips must reach the base class, which dispatches the viewport's paint,
    // mouse and resize events to their handlers.
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = toolTipAt(help->pos());
    // Empty text hides a tip still showing from a previous point.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, viewport());
    return true;
}

} // namespace qv::ui
