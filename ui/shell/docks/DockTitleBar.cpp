#include "ui/shell/docks/DockTitleBar.h"

#include "ui/shell/window/CloseButton.h"
#include "ui/widgets/theme/ColorRole.h"
#include "ui/widgets/theme/Theme.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace qv::ui {

namespace {

/// The bar's height, and the strip across its top that marks the focused dock.
constexpr int kTitleBarHeight = 22;
constexpr int kActiveStripHeight = 2;
/// Where the title starts, and the room it leaves before the close button.
constexpr int kTitleLeft = 8;
constexpr int kTitleRoomBeforeButton = 12;
/// The layout's margins (left, top, right, bottom) and spacing.
constexpr QMargins kTitleBarMargins(8, 0, 2, 1);
constexpr int kTitleBarSpacing = 4;

/// The dock's title as shown: the window title holds every "&" doubled for the dock's tab.
QString shownTitle(const QDockWidget* dock)
{
    QString title = dock->windowTitle();
    title.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return title;
}

} // namespace

DockTitleBar::DockTitleBar(QDockWidget* dock)
    : QWidget(dock)
    , m_dock(dock)
{
    setObjectName(QStringLiteral("dockTitleBar"));
    setFixedHeight(kTitleBarHeight);
    // Neither the bar's nor the dock's menu: the Window menu shows and hides panels.
    setContextMenuPolicy(Qt::PreventContextMenu);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kTitleBarMargins);
    layout->setSpacing(kTitleBarSpacing);
    layout->addStretch(1);
    m_closeButton = makeCloseButton(this, QStringLiteral("dockClose"), tr("Close panel"));
    layout->addWidget(m_closeButton);
    connect(m_closeButton, &QToolButton::clicked, dock, &QDockWidget::close);
    connect(dock, &QWidget::windowTitleChanged, this, [this] { update(); });
    Theme::updateOnChange(this);
}

void DockTitleBar::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

void DockTitleBar::setTabbed(bool tabbed)
{
    if (m_tabbed == tabbed)
        return;
    m_tabbed = tabbed;
    setFixedHeight(tabbed ? 0 : kTitleBarHeight);
    m_closeButton->setVisible(!tabbed);
}

// The dock drags, floats and docks itself on the events its title bar leaves alone.
void DockTitleBar::mousePressEvent(QMouseEvent* event)
{
    event->ignore();
}

void DockTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    event->ignore();
}

void DockTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->ignore();
}

void DockTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    event->ignore();
}

void DockTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(ColorRole::PanelHeader));
    painter.fillRect(0, height() - 1, width(), 1, Theme::color(ColorRole::Border));
    if (m_active)
        painter.fillRect(0, 0, width(), kActiveStripHeight, Theme::color(ColorRole::Accent));
    painter.setFont(Theme::uiFont());
    painter.setPen(Theme::color(m_active ? ColorRole::TextBright : ColorRole::TextDim));
    const int textWidth = std::max(0, m_closeButton->x() - kTitleRoomBeforeButton);
    const QRect textRect(kTitleLeft, 0, textWidth, height() - 1);
    const QString title = painter.fontMetrics().elidedText(shownTitle(m_dock), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, title);
}

} // namespace qv::ui
