// The panels' docks: made once after the panels, shown, hidden and toggled by panel id, with the
// Window menu's toggles in step, close buttons on the tabs of tab groups, and the focused dock's
// title bar marked.

#include "ui/shell/window/MainWindow.h"

#include "ui/contracts/IPanel.h"
#include "ui/contracts/ShellText.h"
#include "ui/shell/actions/Menus.h"
#include "ui/shell/docks/DockAreas.h"
#include "ui/shell/docks/DockGroups.h"
#include "ui/shell/docks/DockTitleBar.h"
#include "ui/shell/window/CloseButton.h"
#include "ui/shell/window/MainWindow_p.h"

#include <QAbstractScrollArea>
#include <QDockWidget>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace qv::ui {

namespace {

const QString kToolsPanel = QStringLiteral("tools");
const QString kControlPanel = QStringLiteral("control");
const QString kDocumentPanel = QStringLiteral("document");
constexpr char kPanelToggleIdPrefix[] = "app.panel.";
const QString kWindowMenuName = QStringLiteral("Window");
/// The dynamic property that marks a dock tab bar the window has fitted out already.
constexpr char kDockTabsProperty[] = "sv.dockTabs";

/// The least and most the control bar is high and the tools panel wide, and the size assumed for
/// a fixed panel without a widget.
constexpr int kControlMinHeight = 26;
constexpr int kControlMaxHeight = 64;
constexpr int kToolsMinWidth = 28;
constexpr int kToolsMaxWidth = 84;
constexpr QSize kFixedPanelFallbackSize(32, 32);
/// A movable dock's least size, and the most a scrolling panel asks for as its least size, so
/// that a narrow dock column still fits it.
constexpr QSize kDockMinimumSize(120, 60);
constexpr QSize kScrollingPanelMinimumBound(120, 40);

/// The size a fixed panel's widget asks for.
QSize naturalSize(const QWidget* widget)
{
    if (!widget)
        return kFixedPanelFallbackSize;
    return widget->sizeHint().expandedTo(widget->minimumSizeHint()).expandedTo(widget->minimumSize());
}

/// True when the panel places an entry of its own directly in the Window menu: it needs no toggle.
bool placesOwnWindowEntry(const IPanel* panel)
{
    for (const MenuPlacement& placement : panel->menuActions()) {
        if (placement.action && stripMnemonics(placement.menu) == kWindowMenuName && placement.section.isEmpty())
            return true;
    }
    return false;
}

} // namespace

bool MainWindow::isFixedPanelId(const QString& id)
{
    return id == kToolsPanel || id == kControlPanel;
}

MainWindow::PanelEntry* MainWindow::findPanelEntry(const QString& id) const
{
    for (PanelEntry& entry : d->panelEntries) {
        if (entry.panel->id() == id)
            return &entry;
    }
    return nullptr;
}

QDockWidget* MainWindow::dockFor(const QString& id) const
{
    const PanelEntry* entry = findPanelEntry(id);
    return entry ? entry->dock : nullptr;
}

void MainWindow::createDocks()
{
    setDockNestingEnabled(true);
    setDockOptions(QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::GroupedDragging);
    setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
    setCorner(Qt::TopLeftCorner, Qt::TopDockWidgetArea);
    setCorner(Qt::TopRightCorner, Qt::TopDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    setStyleSheet(QStringLiteral("QMainWindow::separator { width: 4px; height: 4px; }"));
    for (PanelEntry& entry : d->panelEntries) {
        if (entry.panel->id() != kDocumentPanel)
            createDock(entry);
    }
}

void MainWindow::createDock(PanelEntry& entry)
{
    const QString id = entry.panel->id();
    auto* dock = new QDockWidget(escapeMnemonics(entry.panel->title()), this);
    dock->setObjectName(id);
    QWidget* widget = entry.panel->widget();
    Qt::DockWidgetArea area = Qt::RightDockWidgetArea;
    if (isFixedPanelId(id)) {
        if (widget)
            dock->setWidget(widget);
        auto* noTitle = new QWidget(dock);
        noTitle->setFixedSize(0, 0);
        dock->setTitleBarWidget(noTitle);
        dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
        const QSize natural = naturalSize(widget);
        if (id == kControlPanel) {
            dock->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
            dock->setFixedHeight(std::clamp(natural.height(), kControlMinHeight, kControlMaxHeight));
            area = Qt::TopDockWidgetArea;
        } else {
            dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
            dock->setFixedWidth(std::clamp(natural.width(), kToolsMinWidth, kToolsMaxWidth));
            area = Qt::LeftDockWidgetArea;
        }
    } else {
        dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
        // A panel not built yet gets its widget when it is first shown (buildPanel).
        dockPanelWidget(dock, widget);
        dock->setMinimumSize(kDockMinimumSize);
        dock->setTitleBarWidget(new DockTitleBar(dock));
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
            | QDockWidget::DockWidgetFloatable);
        area = movableDockArea(entry.panel->defaultArea());
    }
    addDockWidget(area, dock);
    connect(dock, &QDockWidget::visibilityChanged, this, [this, id](bool visible) {
        // Whatever shows a dock, its panel is there.
        if (visible)
            buildPanel(id);
        syncPanelActions();
        scheduleDockTabUpdate();
    });
    connect(dock, &QDockWidget::topLevelChanged, this, &MainWindow::scheduleDockTabUpdate);
    connect(dock, &QDockWidget::dockLocationChanged, this, &MainWindow::scheduleDockTabUpdate);
    entry.dock = dock;
}

void MainWindow::dockPanelWidget(QDockWidget* dock, QWidget* widget)
{
    if (!widget)
        return;
    // The shell wraps no panel in a scroll area (a panel that wants one makes it itself); a
    // panel that scrolls asks for little room, so that it fits a narrow column.
    if (auto* scrolling = qobject_cast<QAbstractScrollArea*>(widget))
        scrolling->setMinimumSize(scrolling->minimumSize().boundedTo(kScrollingPanelMinimumBound));
    dock->setWidget(widget);
}

void MainWindow::buildPanel(const QString& id)
{
    const PanelEntry* entry = findPanelEntry(id);
    if (!entry || entry->panel->isBuilt() || d->closing)
        return;
    entry->panel->ensureBuilt();
    if (entry->dock)
        dockPanelWidget(entry->dock, entry->panel->widget());
}

void MainWindow::addPanelToggles()
{
    for (const PanelEntry& entry : std::as_const(d->panelEntries)) {
        if (!entry.dock || placesOwnWindowEntry(entry.panel))
            continue;
        const QString id = entry.panel->id();
        QAction* toggle = makeAction(kWindowMenuName, QLatin1String(kPanelToggleIdPrefix) + id,
            escapeMnemonics(entry.panel->title()), QKeySequence(), [this, id] { togglePanel(id); }, false, QString());
        toggle->setCheckable(true);
    }
}

bool MainWindow::isPanelVisible(const QString& id) const
{
    if (id == kDocumentPanel)
        return true;
    const QDockWidget* dock = dockFor(id);
    return dock && !dock->isHidden();
}

bool MainWindow::isPanelFrontmost(const QString& id) const
{
    if (id == kDocumentPanel)
        return true;
    const QDockWidget* dock = dockFor(id);
    if (!dock || dock->isHidden())
        return false;
    const auto [bar, tab] = dockTab(*this, dock);
    return !bar || bar->currentIndex() == tab;
}

void MainWindow::showPanel(const QString& id)
{
    if (d->closing)
        return;
    buildPanel(id);
    QDockWidget* dock = dockFor(id);
    if (!dock) {
        if (id == kDocumentPanel && d->documentArea && isActiveWindow())
            d->documentArea->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (dock->isHidden() && !dock->isFloating()) {
        // Closed where its group has no room left for its tab, or taken out of the layout: into
        // a group of the right area whose tabs keep their whole titles, or a group of its own.
        if (dockWidgetArea(dock) != Qt::NoDockWidgetArea) {
            // Qt names a hidden dock's group only once it is shown there again.
            dock->show();
            if (!fitsItsGroup(dock))
                removeDockWidget(dock);
        }
        if (dockWidgetArea(dock) == Qt::NoDockWidgetArea)
            placeDockAmong(*this, dock, shownMovableDocks(Qt::RightDockWidgetArea, dock));
    }
    dock->show();
    dock->raise();
    if (isActiveWindow() && dock->widget())
        dock->widget()->setFocus(Qt::OtherFocusReason);
    syncPanelActions();
    scheduleDockTabUpdate();
}

QList<QDockWidget*> MainWindow::shownMovableDocks(Qt::DockWidgetArea area, const QDockWidget* except) const
{
    QList<QDockWidget*> docks;
    for (const PanelEntry& entry : std::as_const(d->panelEntries)) {
        QDockWidget* dock = entry.dock;
        if (dock && dock != except && !dock->isHidden() && !dock->isFloating() && !isFixedPanelId(entry.panel->id())
            && dockWidgetArea(dock) == area)
            docks.append(dock);
    }
    return docks;
}

bool MainWindow::fitsItsGroup(QDockWidget* dock) const
{
    QList<QDockWidget*> group;
    for (QDockWidget* other : tabifiedDockWidgets(dock)) {
        if (!other->isHidden())
            group.append(other);
    }
    // Alone, it keeps its place.
    if (group.isEmpty())
        return true;
    const int width = dockGroups(*this, group).constFirst().rect.width();
    return dockTabRowWidth(*this, group + QList<QDockWidget*> { dock }) <= width;
}

void MainWindow::setPanelVisible(const QString& id, bool visible)
{
    if (visible) {
        showPanel(id);
        return;
    }
    if (QDockWidget* dock = dockFor(id))
        dock->hide();
    syncPanelActions();
}

void MainWindow::togglePanel(const QString& id)
{
    if (isPanelVisible(id) && isPanelFrontmost(id))
        setPanelVisible(id, false);
    else
        showPanel(id);
    syncPanelActions();
}

void MainWindow::syncPanelActions()
{
    if (d->closing)
        return;
    for (const PanelEntry& entry : std::as_const(d->panelEntries)) {
        QAction* toggle = findAction(QLatin1String(kPanelToggleIdPrefix) + entry.panel->id());
        if (toggle && entry.dock)
            toggle->setChecked(!entry.dock->isHidden());
    }
}

void MainWindow::scheduleDockTabUpdate()
{
    if (d->dockTabUpdatePending || d->closing)
        return;
    d->dockTabUpdatePending = true;
    QMetaObject::invokeMethod(this, &MainWindow::updateDockTabs, Qt::QueuedConnection);
}

void MainWindow::updateDockTabs()
{
    d->dockTabUpdatePending = false;
    if (d->closing)
        return;
    for (const PanelEntry& entry : std::as_const(d->panelEntries)) {
        auto* bar = entry.dock ? qobject_cast<DockTitleBar*>(entry.dock->titleBarWidget()) : nullptr;
        if (!bar)
            continue;
        const QList<QDockWidget*> group = tabifiedDockWidgets(entry.dock);
        const bool companionShown = std::any_of(group.begin(), group.end(), [](const QDockWidget* other) {
            return !other->isHidden();
        });
        bar->setTabbed(!entry.dock->isFloating() && !entry.dock->isHidden() && companionShown);
    }
    for (QTabBar* bar : findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        if (!bar->property(kDockTabsProperty).toBool()) {
            bar->setProperty(kDockTabsProperty, true);
            // A title stays whole: a row too long for its group scrolls instead.
            bar->setElideMode(Qt::ElideNone);
            bar->setFocusPolicy(Qt::NoFocus);
            bar->setUsesScrollButtons(true);
        }
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabButton(i, QTabBar::RightSide))
                continue;
            QToolButton* close = makeCloseButton(bar, QStringLiteral("dockTabClose"), tr("Close panel"));
            const QPointer<QTabBar> guardedBar = bar;
            connect(close, &QToolButton::clicked, this, [this, guardedBar, close] {
                // The tab that holds this button now: Qt moves tabs between docks as groups change.
                for (int tab = 0; guardedBar && tab < guardedBar->count(); ++tab) {
                    if (guardedBar->tabButton(tab, QTabBar::RightSide) != close)
                        continue;
                    const quintptr named = guardedBar->tabData(tab).value<quintptr>();
                    for (const PanelEntry& entry : std::as_const(d->panelEntries)) {
                        if (entry.dock && reinterpret_cast<quintptr>(entry.dock) == named)
                            entry.dock->close();
                    }
                    return;
                }
            });
            bar->setTabButton(i, QTabBar::RightSide, close);
        }
    }
}

void MainWindow::highlightFocusedDock(QWidget* focusWidget)
{
    if (d->closing)
        return;
    for (const PanelEntry& entry : std::as_const(d->panelEntries)) {
        auto* bar = entry.dock ? qobject_cast<DockTitleBar*>(entry.dock->titleBarWidget()) : nullptr;
        if (bar)
            bar->setActive(focusWidget && (focusWidget == entry.dock || entry.dock->isAncestorOf(focusWidget)));
    }
}

} // namespace qv::ui
