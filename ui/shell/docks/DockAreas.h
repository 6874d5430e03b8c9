#pragma once

// Where the shell puts a panel's dock before a workspace arranges it.

#include <Qt>

namespace qv::ui {

/// The area a movable panel's dock starts in: the left or bottom area when `defaultArea` names
/// exactly that one, else the right area. Never the top area, which belongs to the control bar.
Qt::DockWidgetArea movableDockArea(int defaultArea);

} // namespace qv::ui
