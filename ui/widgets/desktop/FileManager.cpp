/*
 * Shows a path in the desktop's file manager, falling back to opening its folder. The work goes
 * through two replaceable functions, and the first receives the fallback as a callback that may
 * run long after revealInFileManager has returned. A result of true therefore means that a desktop
 * call was made, not that a window appeared.
 */
#include "ui/widgets/desktop/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

namespace qv::ui {

namespace {

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString kFileManagerInterface = QStringLiteral("org.freedesktop.FileManager1");
// A file manager that is started on demand answers within a few seconds; past this the folder is
// opened instead.
constexpr int kShowItemsTimeoutMs = 5000;

void showItemOnSessionBus(const QUrl& item, const std::function<void()>& failed)
{
    showItemOnBus(QDBusConnection::sessionBus(), item, failed);
}

void openFolderOnDesktop(const QUrl& folder)
{
    QDesktopServices::openUrl(folder);
}

} // namespace

void showItemOnBus(const QDBusConnection& bus, const QUrl& item, const std::function<void()>& failed)
{
    if (!bus.isConnected()) {
        failed();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        kFileManagerService, kFileManagerPath, kFileManagerInterface, QStringLiteral("ShowItems"));
    call << QStringList { QString::fromUtf8(item.toEncoded()) } << QString();
    // The watcher has no parent and must delete itself once finished; the lambda holds its own
    // copy of the callback.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kShowItemsTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, failed] {
        if (watcher->isError())
            failed();
        watcher->deleteLater();
    });
}

FileManagerCalls& fileManagerCalls()
{
    static FileManagerCalls calls { showItemOnSessionBus, openFolderOnDesktop };
    return calls;
}

bool revealInFileManager(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // This is the parent even when the path names a folder: "/home/u/pics" gives "/home/u".
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        return false;
    const QUrl folderUrl = QUrl::fromLocalFile(folder);
    if (!info.exists()) {
        fileManagerCalls().openFolder(folderUrl);
        return true;
    }
    // Copied: a test may install other calls before the answer comes.
    const auto openFolder = fileManagerCalls().openFolder;
    fileManagerCalls().showItem(QUrl::fromLocalFile(info.absoluteFilePath()), [openFolder, folderUrl] {
        // Calling an empty std::function would throw, so an unset opener is skipped.
        if (openFolder)
            openFolder(folderUrl);
    });
    return true;
}

} // namespace qv::ui
