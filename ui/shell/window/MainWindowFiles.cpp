// Files that reach the window from outside: dropped files, and the arguments of a later start.

#include "ui/shell/window/MainWindow.h"

#include "ui/shell/startup/ActivationToken.h"
#include "ui/shell/startup/ProgramArguments.h"
#include "ui/shell/window/MainWindow_p.h"

#include "model/fragments/Fragments.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>

namespace qv::ui {

QStringList localFilesFromMimeData(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localFilesFromMimeData(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QStringList files = localFilesFromMimeData(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // The drop returns before documents open or the place tool starts.
    QTimer::singleShot(0, this, [this, files] { handleDroppedFiles(files); });
}

void MainWindow::handleDroppedFiles(const QStringList& paths)
{
    QStringList documents;
    QStringList toPlace;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (hasDocumentSuffix(info))
            documents.append(path);
        else if (info.isFile())
            toPlace.append(path);
    }
    for (const QString& document : std::as_const(documents))
        openFile(document);
    if (toPlace.isEmpty())
        return;
    // Into the last of the dropped documents, once it is open.
    whenOpened([this, toPlace] {
        if (d->closing)
            return;
        if (!activeDocument())
            showHint(tr("Open or create a document first, then drop files to place them"));
        else if (!placeFiles(toPlace))
            showHint(tr("These files cannot be placed here"));
    });
}

bool MainWindow::placeFiles(const QStringList& paths)
{
    if (paths.isEmpty() || !activeDocument())
        return false;
    QObject* target = findCanvasTarget("beginPlace(QStringList)");
    return target && QMetaObject::invokeMethod(target, "beginPlace", Qt::DirectConnection, Q_ARG(QStringList, paths));
}

bool MainWindow::placeText(const model::StoryFragment& text, const QString& label)
{
    if (!activeDocument())
        return false;
    QObject* target = findCanvasTarget("beginPlaceText(qv::model::StoryFragment,QString)");
    return target
        && QMetaObject::invokeMethod(target, "beginPlaceText", Qt::DirectConnection,
            Q_ARG(qv::model::StoryFragment, text), Q_ARG(QString, label));
}

void MainWindow::onInstanceMessage(const QStringList& arguments)
{
    bringToFront(this, activationTokenIn(arguments));
    // Forwarded documents open at once: the running instance made its recovery offer at start.
    for (const QString& path : collectDocumentArguments(arguments))
        openFile(path);
}

} // namespace qv::ui
