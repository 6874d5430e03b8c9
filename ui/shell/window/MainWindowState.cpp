// The window's lasting state: its geometry and dock arrangement kept across runs, the first
// show's sizing of the docks, and the background tasks of the status bar.

#include "ui/shell/window/MainWindow.h"

#include "services/jobs/JobQueue.h"
#include "services/settings/Preferences.h"
#include "ui/shell/window/MainWindow_p.h"
#include "ui/widgets/containers/TaskProgressWidget.h"
#include "ui/widgets/desktop/WindowFocus.h"

#include <QShowEvent>
#include <QTimer>

namespace qv::ui {

namespace {

const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kWindowStateKey = QStringLiteral("window/state");

} // namespace

core::Unit MainWindow::verticalUnit() const
{
    return preferences()->verticalUnits();
}

void MainWindow::saveWindowState()
{
    services::Preferences* settings = preferences();
    settings->setValue(kGeometryKey, saveGeometry());
    settings->setValue(kWindowStateKey, saveWorkspaceState());
    settings->setCurrentWorkspace(d->currentWorkspace);
    settings->sync();
}

void MainWindow::restoreWindowState()
{
    services::Preferences* settings = preferences();
    const QByteArray geometry = settings->value(kGeometryKey).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    const QString essentials = builtInWorkspaces().constFirst();
    d->currentWorkspace = essentials;
    applyWorkspaceLayout(essentials);
    const QString saved = settings->currentWorkspace();
    const QByteArray state = settings->value(kWindowStateKey).toByteArray();
    if (workspaceNames().contains(saved))
        d->currentWorkspace = saved;
    if (state.isEmpty()) {
        if (d->currentWorkspace != essentials)
            applyWorkspace(d->currentWorkspace);
    } else if (!restoreWorkspaceState(state)) {
        d->currentWorkspace = essentials;
        applyWorkspaceLayout(essentials);
    }
    updateWorkspaceMenu();
    syncPanelActions();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window manager gives a window shown the focus; where there is none (a virtual screen of
    // its own), the window takes it, and gets it back from every dialog that closes.
    if (!event->spontaneous() && !isMinimized())
        activateWindow();
    if (d->shown)
        return;
    d->shown = true;
    handFocusBackOnHide();
    // Keys go to the document (or the start page), not to the first button of a panel.
    if (!focusWidget()) {
        QWidget* centre = d->documentArea && d->documentArea->isVisibleTo(this) ? d->documentArea.data() : d->startPage.data();
        if (centre)
            centre->setFocus(Qt::OtherFocusReason);
    }
    const QString name = std::exchange(d->pendingDockSizing, QString());
    if (name.isEmpty())
        return;
    sizeWorkspaceDocks(name);
    // Once more after the first layout of the shown window.
    QTimer::singleShot(0, this, [this, name] {
        if (name == d->currentWorkspace && !d->closing)
            sizeWorkspaceDocks(name);
    });
}

void MainWindow::onJobAdded(int jobId)
{
    const QString id = QString::number(jobId);
    d->taskList->addTask(id, d->session->jobQueue()->job(jobId).title, true);
    d->taskList->setTaskProgress(id, -1, QString());
}

} // namespace qv::ui
