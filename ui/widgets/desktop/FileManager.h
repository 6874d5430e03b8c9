#pragma once

// Showing a file in the desktop's file manager.

#include <QDBusConnection>
#include <QString>
#include <QUrl>

#include <functional>

namespace qv::ui {

/// The two desktop calls `revealInFileManager` makes; tests replace them.
struct FileManagerCalls
{
    /// Asks the file manager to show `item` selected in its folder; calls `failed` (at once or
    /// later) when nobody answers. The default is org.freedesktop.FileManager1's ShowItems on
    /// the session bus, called without waiting.
    std::function<void(const QUrl& item, const std::function<void()>& failed)> showItem;
    /// Opens `folder` in the program the desktop opens folders with; the default is
    /// QDesktopServices::openUrl.
    std::function<void(const QUrl& folder)> openFolder;
};

/// org.freedesktop.FileManager1's ShowItems(["item"], "") on `bus`, without waiting; `failed`
/// runs when the bus is not connected or the call ends in an error (no file manager, a refusal,
/// no answer within 5 s).
void showItemOnBus(const QDBusConnection& bus, const QUrl& item, const std::function<void()>& failed);

/// The calls in use: the desktop's unless a test installed others.
FileManagerCalls& fileManagerCalls();

/// Shows `path` in the file manager: an existing file (or folder) selected in its folder through
/// the file manager's ShowItems call, and when that call fails, its folder opened; a missing path
/// whose folder exists, that folder opened. False, asking nothing, when neither exists. Only a
/// folder is ever opened, never the file itself, so no path from a document can start a program.
bool revealInFileManager(const QString& path);

} // namespace qv::ui
