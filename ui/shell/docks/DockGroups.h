#pragma once

// The tab groups of a dock area and where a panel shown again goes among them: into a group whose
// tab row still holds its whole title, else into a group of its own below the last, else into a
// column of its own, so that no title is shortened past reading.

#include <QList>
#include <QRect>

#include <utility>

class QDockWidget;
class QMainWindow;
class QTabBar;
class QWidget;

namespace qv::ui {

/// One shown tab group of a dock area: its shown docks, the one in front and the rectangle it
/// fills.
struct DockGroup
{
    QList<QDockWidget*> docks;
    QDockWidget* front = nullptr;
    QRect rect;
};

/// The shown tab bar of `window`'s dock tab groups that holds a tab for `dock`, and that tab's
/// index; null and -1 when `dock` stands in no tab group.
std::pair<QTabBar*, int> dockTab(const QMainWindow& window, const QDockWidget* dock);

/// The tab groups that `docks` (shown and docked in `window`) form, from top to bottom and, at
/// one height, from left to right.
QList<DockGroup> dockGroups(const QMainWindow& window, const QList<QDockWidget*>& docks);

/// How wide a dock tab bar of `window` is when it shows the tabs of `docks` with their whole
/// titles and their close buttons.
int dockTabRowWidth(const QWidget& window, const QList<QDockWidget*>& docks);

/// Docks `dock` in the right area of `window` among the shown docks `others` there: into the
/// lowest of their groups whose tab row holds its title too; else as a group at the foot of the
/// column whose groups keep the most height, when each keeps its least; else as a column of its
/// own at the right, the others keeping their widths. Closed docks of the area lose their places.
void placeDockAmong(QMainWindow& window, QDockWidget* dock, const QList<QDockWidget*>& others);

} // namespace qv::ui
