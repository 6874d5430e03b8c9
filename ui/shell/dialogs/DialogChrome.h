#pragma once

// What the shell's dialogs share in their frame.

#include <QSize>

class QVBoxLayout;
class QWidget;

namespace qv::ui {

/// The first size of the dialogs built around a list.
inline constexpr QSize kListDialogSize(640, 360);

/// The dialog's top-level layout with the shell's margins and spacing.
QVBoxLayout* makeDialogLayout(QWidget* dialog);

} // namespace qv::ui
