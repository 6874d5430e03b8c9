#pragma once

// How the canvas runs its small modal dialogs: through one replaceable hook, so that tests answer
// them without a modal loop, else as ordinary modal dialogs; and the OK and Cancel row they share.

#include <functional>

class QDialog;
class QDialogButtonBox;
class QVBoxLayout;
class QWidget;

namespace qv::ui {

class CanvasView;

/// The narrowest a canvas dialog opens: a one-field form stays readable and its buttons unsqueezed.
inline constexpr int kCanvasDialogMinimumWidth = 280;

/// Answers the canvas dialogs in place of the user while set (tests): takes the dialog, returns
/// its result code. Empty by default.
std::function<int(QDialog*)>& canvasDialogHook();

/// Runs `dialog` modally: the hook's answer when one is installed, else `QDialog::exec`.
/// Accepted is 1.
int execCanvasDialog(QDialog* dialog);

/// The window a canvas dialog opens over: the view's main window, else its top-level window.
QWidget* canvasDialogParent(const CanvasView* view);

/// OK and Cancel at the bottom of `layout`: OK calls the dialog's accept (which may keep it
/// open), Cancel its reject. The dialog gets the canvas dialogs' minimum width.
QDialogButtonBox* addDialogButtons(QDialog* dialog, QVBoxLayout* layout);

} // namespace qv::ui
