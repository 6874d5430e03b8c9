#pragma once

// The size of a new shape made by a click rather than a drag: the "New Object" dialog, or the
// hook a test installs in its place.

#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace qv::ui {
class CanvasView;
}

namespace qv::ui::objtools {

/// Answers in place of the dialog while set (tests); empty by default.
std::function<std::optional<QSizeF>(CanvasView*, const QString&)>& newObjectSizeHook();

/// The size in points of the shape a click of tool `toolId` makes: the hook's answer when one is
/// installed, else the "New Object" dialog's; none when cancelled or given a size that is not
/// positive. An accepted size is remembered for the next dialog.
std::optional<QSizeF> askNewObjectSize(CanvasView* view, const QString& toolId);

/// The "New Object" dialog itself, run through `execCanvasDialog`: the last sizes (100 points at
/// first) in the view's units; none when cancelled or when a side cannot be read, is not positive
/// or is longer than a page may be. An accepted size is stored in the preferences.
std::optional<QSizeF> newObjectSizeDialog(CanvasView* view, const QString& toolId);

} // namespace qv::ui::objtools
