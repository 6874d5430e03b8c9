/*
 * Picks a dock's starting area by comparing whole values: left and bottom combined (1 | 8 = 9)
 * gives right.
 */
#include "ui/shell/docks/DockAreas.h"

namespace qv::ui {

Qt::DockWidgetArea movableDockArea(int defaultArea)
{
    if (defaultArea == Qt::LeftDockWidgetArea)
        return Qt::LeftDockWidgetArea;
    if (defaultArea == Qt::BottomDockWidgetArea)
        return Qt::BottomDockWidgetArea;
    return Qt::RightDockWidgetArea;
}

} // namespace qv::ui
