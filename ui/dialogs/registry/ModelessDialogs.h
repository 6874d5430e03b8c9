#pragma once

// Modeless dialogs that exist once per main window.

#include "ui/contracts/ShellContext.h"

#include <QWidget>

#include <type_traits>

class QLineEdit;

namespace qv::ui {

/// The `Dialog` child of the main window, made on first use (from the context when it takes one)
/// with the main window as its parent
/// and kept until the window goes; shown, raised and activated. Null without a main window.
template<typename Dialog> Dialog* showSingleInstance(const ShellContext& context)
{
    if (!context.mainWindow)
        return nullptr;
    auto* dialog = context.mainWindow->findChild<Dialog*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog) {
        if constexpr (std::is_constructible_v<Dialog, const ShellContext&>)
            dialog = new Dialog(context);
        else
            dialog = new Dialog(context.mainWindow);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

/// Most characters of a selected text that goes into a find field.
inline constexpr int kMaxSeededFindText = 80;

/// Puts the active document's selected text into an empty `field` when it is 1 to 80 characters
/// of one paragraph without anchored objects; then focuses the field with its text selected.
void seedFindField(const ShellContext& context, QLineEdit* field);

} // namespace qv::ui
