#include "ui/shell/docks/DockGroups.h"

#include "ui/shell/window/CloseButton.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace qv::ui {

namespace {

/// The least height a new tab group leaves each group of its column: a tab row and a few rows of
/// a panel.
constexpr int kGroupLeastHeight = 160;

/// A tab bar whose tabs' natural sizes can be asked for.
class TabProbe : public QTabBar
{
public:
    using QTabBar::tabSizeHint;
};

/// `docks` of one group in the order of its tabs; as given when it has no tab bar.
QList<QDockWidget*> inTabOrder(const QMainWindow& window, const QList<QDockWidget*>& docks)
{
    const QTabBar* bar = dockTab(window, docks.constFirst()).first;
    if (!bar)
        return docks;
    QList<QDockWidget*> ordered;
    for (int tab = 0; tab < bar->count(); ++tab) {
        const quintptr named = bar->tabData(tab).value<quintptr>();
        for (QDockWidget* dock : docks) {
            if (reinterpret_cast<quintptr>(dock) == named && !ordered.contains(dock))
                ordered.append(dock);
        }
    }
    for (QDockWidget* dock : docks) {
        if (!ordered.contains(dock))
            ordered.append(dock);
    }
    return ordered;
}

/// The member of a group its tab bar shows in front; the first one when it has no tab bar. Qt
/// moves the other tabs' docks out of sight without hiding them: only the front one stands where
/// the group does.
QDockWidget* frontDock(const QMainWindow& window, const QList<QDockWidget*>& docks)
{
    const auto [bar, tab] = dockTab(window, docks.constFirst());
    if (bar) {
        const quintptr front = bar->tabData(bar->currentIndex()).value<quintptr>();
        for (QDockWidget* dock : docks) {
            if (reinterpret_cast<quintptr>(dock) == front)
                return dock;
        }
    }
    return docks.constFirst();
}

/// True when `a` and `b` share some of their width: groups of one column.
bool overlapHorizontally(const QRect& a, const QRect& b)
{
    return a.left() <= b.right() && b.left() <= a.right();
}

/// Groups that stand one above the other, from top to bottom, and the rectangle they fill.
struct DockColumn
{
    QList<DockGroup> groups;
    QRect rect;
};

/// `groups` (from top to bottom) gathered into the columns they share, from left to right.
QList<DockColumn> dockColumns(const QList<DockGroup>& groups)
{
    QList<DockColumn> columns;
    for (const DockGroup& group : groups) {
        auto column = std::find_if(columns.begin(), columns.end(),
            [&group](const DockColumn& c) { return overlapHorizontally(c.rect, group.rect); });
        if (column == columns.end()) {
            columns.append(DockColumn { {}, group.rect });
            column = columns.end() - 1;
        }
        column->groups.append(group);
        column->rect = column->rect.united(group.rect);
    }
    std::sort(columns.begin(), columns.end(),
        [](const DockColumn& a, const DockColumn& b) { return a.rect.left() < b.rect.left(); });
    return columns;
}

/// Lays the right area of `window` out as `columns` say, keeping their widths and their groups'
/// heights. Qt adds a dock split from a member of a tab group as one more tab, so the area is
/// built afresh: the columns first, each group's first dock below the one before it, and only
/// then the other tabs of every group. `stale`, the area's closed docks, are taken out with it.
void arrangeRightArea(QMainWindow& window, const QList<DockColumn>& columns, const QList<QDockWidget*>& stale)
{
    for (QDockWidget* dock : stale)
        window.removeDockWidget(dock);
    for (const DockColumn& column : columns) {
        for (const DockGroup& group : column.groups) {
            for (QDockWidget* dock : group.docks)
                window.removeDockWidget(dock);
        }
    }
    for (qsizetype c = 0; c < columns.size(); ++c) {
        QDockWidget* top = columns[c].groups.constFirst().docks.constFirst();
        window.addDockWidget(Qt::RightDockWidgetArea, top, c == 0 ? Qt::Vertical : Qt::Horizontal);
        top->show();
    }
    QList<QDockWidget*> tops;
    QList<int> widths;
    for (const DockColumn& column : columns) {
        QDockWidget* above = column.groups.constFirst().docks.constFirst();
        tops.append(above);
        widths.append(column.rect.width());
        QList<QDockWidget*> firsts { above };
        QList<int> heights { column.groups.constFirst().rect.height() };
        for (qsizetype g = 1; g < column.groups.size(); ++g) {
            QDockWidget* first = column.groups[g].docks.constFirst();
            window.splitDockWidget(above, first, Qt::Vertical);
            first->show();
            above = first;
            firsts.append(first);
            heights.append(column.groups[g].rect.height());
        }
        for (const DockGroup& group : column.groups) {
            for (qsizetype t = 1; t < group.docks.size(); ++t) {
                window.tabifyDockWidget(group.docks.constFirst(), group.docks[t]);
                group.docks[t]->show();
            }
            group.front->raise();
        }
        window.resizeDocks(firsts, heights, Qt::Vertical);
    }
    window.resizeDocks(tops, widths, Qt::Horizontal);
}

} // namespace

std::pair<QTabBar*, int> dockTab(const QMainWindow& window, const QDockWidget* dock)
{
    for (QTabBar* bar : window.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar->isHidden())
            continue;
        for (int tab = 0; tab < bar->count(); ++tab) {
            if (bar->tabData(tab).value<quintptr>() == reinterpret_cast<quintptr>(dock))
                return { bar, tab };
        }
    }
    return { nullptr, -1 };
}

QList<DockGroup> dockGroups(const QMainWindow& window, const QList<QDockWidget*>& docks)
{
    QList<DockGroup> groups;
    QList<const QDockWidget*> placed;
    for (QDockWidget* dock : docks) {
        if (placed.contains(dock))
            continue;
        QList<QDockWidget*> members { dock };
        for (QDockWidget* other : window.tabifiedDockWidgets(dock)) {
            if (docks.contains(other) && !members.contains(other))
                members.append(other);
        }
        for (const QDockWidget* member : std::as_const(members))
            placed.append(member);
        DockGroup group;
        group.docks = inTabOrder(window, members);
        group.front = frontDock(window, group.docks);
        group.rect = group.front->geometry();
        groups.append(group);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const DockGroup& a, const DockGroup& b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
    });
    return groups;
}

int dockTabRowWidth(const QWidget& window, const QList<QDockWidget*>& docks)
{
    // A bar made as the window's dock bars are, whose tabs Qt measures as it measures theirs.
    TabProbe probe;
    probe.setFont(window.font());
    probe.setElideMode(Qt::ElideNone);
    probe.setUsesScrollButtons(false);
    probe.ensurePolished();
    int width = 0;
    for (const QDockWidget* dock : docks) {
        const int tab = probe.addTab(dock->windowTitle());
        probe.setTabButton(tab, QTabBar::RightSide, makeCloseButton(&probe, QString(), QString()));
        width += probe.tabSizeHint(tab).width();
    }
    return width;
}

void placeDockAmong(QMainWindow& window, QDockWidget* dock, const QList<QDockWidget*>& others)
{
    const QList<DockGroup> groups = dockGroups(window, others);
    if (groups.isEmpty()) {
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
        return;
    }
    for (auto group = groups.crbegin(); group != groups.crend(); ++group) {
        if (dockTabRowWidth(window, group->docks + QList<QDockWidget*> { dock }) <= group->rect.width()) {
            window.tabifyDockWidget(group->docks.constLast(), dock);
            return;
        }
    }
    QList<DockColumn> columns = dockColumns(groups);
    // A group of its own at the foot of the column whose groups keep the most height with one
    // more, or else a column of its own at the right, the others keeping their widths.
    const auto share = [](const DockColumn& column) { return column.rect.height() / int(column.groups.size() + 1); };
    const auto roomiest = std::max_element(columns.begin(), columns.end(),
        [&share](const DockColumn& a, const DockColumn& b) { return share(a) < share(b); });
    const DockGroup alone { { dock }, dock, {} };
    if (share(*roomiest) >= kGroupLeastHeight) {
        const int each = share(*roomiest);
        for (DockGroup& group : roomiest->groups)
            group.rect.setHeight(each);
        roomiest->groups.append(alone);
        roomiest->groups.last().rect.setHeight(each);
    } else {
        const DockColumn& last = columns.constLast();
        DockColumn column { { alone }, QRect(0, 0, std::max(last.rect.width(), dockTabRowWidth(window, { dock })), 0) };
        column.groups.last().rect.setHeight(last.rect.height());
        columns.append(column);
    }
    // Closed docks keep places in the groups Qt built; the groups are built anew without them.
    QList<QDockWidget*> stale;
    for (QDockWidget* other : window.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != dock && other->isHidden() && !other->isFloating()
            && window.dockWidgetArea(other) == Qt::RightDockWidgetArea)
            stale.append(other);
    }
    arrangeRightArea(window, columns, stale);
}

} // namespace qv::ui
