#pragma once

// The main window's state.

#include "ui/shell/window/MainWindow.h"
#include "ui/update/UpdateTypes.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace qv::update {
class UpdateDownloader;
} // namespace qv::update

namespace qv::ui {

class DocumentOpener;
class TaskProgressWidget;

/// What the window holds beyond its Qt children.
struct MainWindow::Private
{
    /// Not a Qt child: it goes after the panels, which hold guarded pointers into it.
    std::unique_ptr<services::Session> session;
    UiState* uiState = nullptr;
    ShellContext context;
    /// The active document the window is bound to.
    QPointer<services::OpenDocument> trackedDocument;
    /// The connections made for `trackedDocument`; none survives a rebinding.
    QList<QMetaObject::Connection> documentConnections;
    QList<IPanel*> panels;
    QList<PanelEntry> panelEntries;
    /// The canvas frame, once the canvas area exists.
    QPointer<QWidget> documentArea;
    /// The document tabs, once they exist.
    QPointer<QTabBar> documentTabs;
    /// True while the window itself adds or removes a tab: the tab bar's current tab then says
    /// nothing about the active document.
    bool updatingTabs = false;
    /// The start page, shown in the document area's place while no document is open, with its list
    /// of recent documents and that list's label.
    QPointer<QWidget> startPage;
    QPointer<QListWidget> recentList;
    QPointer<QLabel> recentLabel;
    ShortcutRegistry* shortcutRegistry = nullptr;
    /// Every application action's place in the menus, in creation order.
    QList<ActionPlacement> actionPlacements;
    /// Actions by object name: the application's, then the panels' and the canvas's.
    QHash<QString, QAction*> actionsById;
    /// The actions that need an active document.
    QList<QAction*> documentActions;
    QPointer<QAction> undoAction;
    QPointer<QAction> redoAction;
    QPointer<QMenu> windowMenu;
    QPointer<QMenu> workspaceMenu;
    QPointer<QMenu> recentMenu;
    /// The shortcuts made for the active document's styles.
    QList<QPointer<QShortcut>> styleShortcuts;
    /// Set once the close is accepted, and first thing in the destructor.
    bool closing = false;
    /// Dialog id to opener.
    QHash<QString, std::function<void()>> dialogRegistry;
    /// Job id to the function that reports its result.
    QHash<int, std::function<void(const services::JobResult&)>> jobCallbacks;
    /// Reads the files of documents asked to open; what waits until none is being read.
    DocumentOpener* opener = nullptr;
    QList<std::function<void()>> afterOpening;

    /// Set by the first show event.
    bool shown = false;
    /// A refresh of the docks' tab bars is queued.
    bool dockTabUpdatePending = false;
    /// The current workspace, and one whose docks are to be sized once the window shows.
    QString currentWorkspace;
    QString pendingDockSizing;

    /// The status bar's widgets and the hint banner.
    QPointer<QToolButton> previousPageButton;
    QPointer<QToolButton> nextPageButton;
    QPointer<QLineEdit> pageField;
    QPointer<QLabel> pageCountLabel;
    QPointer<QToolButton> preflightIndicator;
    QPointer<TaskProgressWidget> taskList;
    QPointer<QLineEdit> zoomField;
    QPointer<QPushButton> updateIndicator;
    HintBanner* hintBanner = nullptr;
    /// Runs while a preflight check is young: "Checking..." shows only for a check that outlasts
    /// it, so that a check after every key does not change the indicator twice for nothing.
    QTimer* checkingShownDelay = nullptr;
    /// The tracked document's check has outlasted the delay.
    bool checkingShown = false;
    /// The indicator has shown a result of the tracked document, which a young check leaves standing.
    bool preflightResultShown = false;
    /// Runs while a layout is young: a layout that ends within it, as after most edits, shows no task.
    QTimer* layoutProgressDelay = nullptr;
    /// The task list holds the tracked document's layout.
    bool layoutTaskShown = false;

    /// The update checker, the last offer it reported, and whether the running check is the user's.
    update::UpdateChecker* updateChecker = nullptr;
    update::UpdateInfo pendingUpdate;
    bool manualUpdateCheck = false;
    /// Background checks are allowed (the program's start-up allows them).
    bool updatesAllowed = false;
    /// The download in progress or done, and its progress dialog.
    QPointer<update::UpdateDownloader> updateDownloader;
    QPointer<QProgressDialog> updateProgress;
};

} // namespace qv::ui
