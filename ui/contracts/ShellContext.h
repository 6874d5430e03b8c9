#pragma once

// What the main window hands every panel and the canvas.

#include <QString>

#include <functional>

class QWidget;

namespace qv::services {
class Session;
} // namespace qv::services

namespace qv::ui {

class ShellServices;
class UiState;

/// The shell as the panels and the canvas see it. Receivers copy it; every pointer and function
/// stays valid as long as the main window lives. Empty in a receiver that was never attached.
struct ShellContext
{
    services::Session* session = nullptr; ///< the program's one Session
    UiState* uiState = nullptr; ///< the UI state shared by tools, panels and canvas
    QWidget* mainWindow = nullptr; ///< the main window: parent of the dialogs receivers open
    ShellServices* services = nullptr; ///< questions, links, jobs, placing, new documents, preferences
    /// Shows a short toast over the document area, else over the window.
    std::function<void(const QString& text)> showHint;
    /// Opens a registered dialog by id.
    std::function<void(const QString& dialogId)> openDialog;
    /// Shows and raises the dock of a panel by id.
    std::function<void(const QString& panelId)> showPanel;
};

} // namespace qv::ui
