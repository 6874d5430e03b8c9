#pragma once

// The desktop program's only top-level window: it owns the Session, the UI state and everything
// the user works with, answers the interaction services and the dialog registry for the code
// below it, and runs the document lifecycle with its prompts.

#include "core/Id.h"
#include "core/Units.h"
#include "services/session/Session.h"
#include "ui/contracts/DialogRegistry.h"
#include "ui/contracts/InteractionRequests.h"
#include "ui/contracts/ShellContext.h"
#include "ui/contracts/ShellServices.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QAction;
class QDockWidget;
class QMenu;
class QMimeData;
class QTabBar;

namespace qv::model {
class Document;
} // namespace qv::model

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::update {
class UpdateChecker;
struct UpdateInfo;
} // namespace qv::update

namespace qv::ui {

class HintBanner;
class IPanel;
class ShortcutRegistry;
class UiState;

/// The main window. Built once by the program's start-up, destroyed when it returns; its close
/// asks about running jobs and unsaved documents first. Every document command takes an
/// `OpenDocument*` where null means the active document, and returns whether it did its work; a
/// refused Session operation is reported to the user. GUI thread only.
class MainWindow : public QMainWindow, public ShellServices, public DialogRegistry
{
    Q_OBJECT

public:
    /// A panel the window holds, its dock (none for "document", or before the docks exist), and
    /// the family that made it ("sv_ui_canvas", "sv_ui_panels").
    struct PanelEntry
    {
        IPanel* panel = nullptr;
        QDockWidget* dock = nullptr;
        QString source;
    };

    /// A family of panels: what makes them with the window as their parent, and the source their
    /// commands are filed under ("sv_ui_canvas", "sv_ui_panels").
    struct PanelFamily
    {
        std::function<QList<IPanel*>(QObject* parent)> create;
        QString source;
    };

    /// Where one application action, or a separator, goes in the menus.
    struct ActionPlacement
    {
        QString menu; ///< the plain menu name ("File"), compared exactly
        QString submenu; ///< empty, or the title of a submenu with its mnemonic ("&Spelling")
        QAction* action = nullptr; ///< the action; null for a separator
        bool trailing = false; ///< after the entries panels and the canvas put in the same menu
    };

    /// The program's panel families in the order they are built: the canvas area, then the
    /// document panels.
    static QList<PanelFamily> defaultPanelFamilies();

    /// Builds the Session, the UI state, the panels, the central area, the dialog registry, the
    /// actions, the menus and the shortcuts.
    explicit MainWindow(QWidget* parent = nullptr);
    /// The same with other panel families in place of the program's.
    explicit MainWindow(const QList<PanelFamily>& families, QWidget* parent = nullptr);
    /// Cancels running jobs (waiting at most 10 s), frees the panels, then the Session.
    ~MainWindow() override;

    // ---- What the window holds ----

    /// The program's Session.
    services::Session* session() const;
    /// The shared UI state.
    UiState* uiState() const;
    /// The context every panel and the canvas receive.
    const ShellContext& shellContext() const;
    /// The panels in creation order.
    QList<PanelEntry> panelEntries() const;
    /// The panel of that id (compared exactly); null when none.
    IPanel* panelById(const QString& id) const;
    /// The registry of the commands' keyboard shortcuts.
    ShortcutRegistry* shortcutRegistry() const;
    /// The Session's active document; null when none.
    services::OpenDocument* activeDocument() const;
    /// The active document's editable document; null when none.
    model::Document* currentDocument() const;
    /// The preferences' horizontal and vertical units.
    core::Unit horizontalUnit() const;
    core::Unit verticalUnit() const;
    /// True once the window has accepted its close: handlers then do nothing.
    bool isClosing() const;

    // ---- Interaction services ----

    services::Preferences* preferences() const override;
    int ask(const MessageRequest& request) override;
    QString askFileName(const FileDialogRequest& request) override;
    QStringList askFileNames(const FileDialogRequest& request) override;
    QString askText(const InputRequest& request) override;
    int runModal(QDialog* dialog) override;
    bool showWarning(const QString& objectName, const QString& title, const QString& text,
        const QString& informativeText) override;
    void openUrl(const QUrl& url) override;
    void watchJob(int jobId, std::function<void(const services::JobResult&)> onFinished) override;
    bool placeFiles(const QStringList& paths) override;
    bool placeText(const model::StoryFragment& text, const QString& label) override;
    bool createDocument(const services::NewDocumentSpec& spec) override;
    /// A toast for 1600 ms over the document area when it is shown, else over the window.
    void showHint(const QString& text);
    /// Why `key` cannot be the shortcut of a style (it lacks Ctrl, Alt or Meta, or a command or
    /// another style of the active document has it), `excludedStyle` not counted; empty when free.
    QString styleShortcutConflict(const QKeySequence& key, core::Id excludedStyle) const override;

    // ---- The canvas, reached by method name ----

    /// The first object of the document area (the area itself, then its descendants) whose class
    /// has a method of this signature; null when none or without a document area.
    QObject* findCanvasTarget(const char* signature) const;
    /// Asks the canvas to finish a gesture in progress; nothing without one.
    void commitPendingGesture();

    // ---- Documents ----

    /// Binds the window to the active document (title, and later actions and status).
    void onActiveDocumentChanged(services::OpenDocument* document);
    /// A later start's arguments: brings the window to the front and opens its documents.
    void onInstanceMessage(const QStringList& arguments);
    /// Opens the documents among dropped files, in order, then places the other files.
    void handleDroppedFiles(const QStringList& paths);

    // ---- Document tabs and the start page ----

    /// The tab bar of the open documents; null once the central area is gone.
    QTabBar* documentTabs() const;
    /// Adds the document's tab; nothing for a null document or one that has a tab.
    void addDocumentTab(services::OpenDocument* document);
    /// Removes the document's tab.
    void removeDocumentTab(services::OpenDocument* document);
    /// Refreshes the tab's text (name, and "  ●" when modified) and tool tip (where it is saved).
    void updateDocumentTab(services::OpenDocument* document);
    /// The index of the document's tab; -1 when it has none.
    int tabIndexOf(services::OpenDocument* document) const;
    /// The document of a tab while it is open; null for an index out of range or a closed document.
    services::OpenDocument* documentForTab(int index) const;
    /// Shows the start page, with the recent documents, exactly while no document is open.
    void refreshStartPage();

    // ---- Application actions and menus ----

    /// The action of that object name: application, panel and canvas actions; null when none.
    QAction* findAction(const QString& id) const;
    /// Every application action's place in the menus, in creation order.
    QList<ActionPlacement> actionPlacements() const;
    /// Enables the actions that need a document, Revert and the document switching.
    void updateDocumentActions();
    /// Enables Undo and Redo and names the steps they take.
    void updateUndoRedoActions();
    /// Updates the table of contents the caret is in, else every one.
    void updateTableOfContents();
    /// Activates the document of the next (`step` 1) or previous (-1) tab, round the ends.
    void cycleDocument(int step);
    /// Opens the program's manual.
    void showHelp();
    /// Rebuilds the Window menu's list of open documents.
    void refreshDocumentMenu();
    /// Rebuilds the Open Recent submenu.
    void refreshRecentMenu();
    /// Makes the shortcuts of the active document's styles anew.
    void rebindStyleShortcuts();

    /// Opens the New Document dialog; true when a document was created.
    bool newDocument();
    /// Offers the autosaves an earlier run left; true when one was opened.
    bool recoverUnsavedWork();
    /// Opens a document or template file; an empty path asks for one. The file is read on a thread
    /// of its own while the window answers, the status bar showing the opening as a task that can
    /// be cancelled; documents open in the order asked, and one open already is only activated.
    /// False when no file was chosen; what becomes of the open is reported when it ends.
    bool openFile(const QString& path = {});
    /// True while a document asked to open is still being read.
    bool isOpening() const;
    /// Reloads the saved file, after asking when the document is modified.
    bool revertDocument(services::OpenDocument* document = nullptr);
    /// Saves to the document's file, or through Save As when it has none.
    bool saveDocument(services::OpenDocument* document = nullptr);
    /// Save As through a file dialog.
    bool saveDocumentAs(services::OpenDocument* document = nullptr);
    /// Save a Copy through a file dialog.
    bool saveDocumentCopy(services::OpenDocument* document = nullptr);
    /// Save As (`copy` false) or Save a Copy through a file dialog.
    bool saveWithFileDialog(services::OpenDocument* document, bool copy);
    /// Closes one document, asking about unsaved changes; false when it stays open.
    bool closeDocument(services::OpenDocument* document = nullptr);
    /// Closes every document, tabs first; false at the first that stays open.
    bool closeAllDocuments();
    /// The unsaved-changes question the Session asks before closing a modified document.
    services::CloseAnswer askUnsavedChanges(services::OpenDocument* document, bool canSave);
    /// What the opening of a document adjusted, its link problems and its missing fonts.
    void reportOpenedDocument(services::OpenDocument* document);
    /// The question about a document's missing and modified links; nothing when all are fine.
    void showLinksNotice(services::OpenDocument* document);
    /// The folder the open and save dialogs start in.
    QString dialogFolder(services::OpenDocument* document) const;

    // ---- Dialogs ----

    void registerDialog(const QString& id, std::function<void()> opener) override;
    void openDialog(const QString& id) override;
    /// Registers the shell's own dialogs: preferences, shortcuts, about, open, saveAs, tabsOptions.
    void registerShellDialogs();
    /// Preferences, at `page` when it names one.
    void showPreferences(const QString& page = {});
    /// The keyboard shortcut editor.
    void showShortcutEditor();
    /// The About dialog over `parent`.
    void showAbout(QWidget* parent);
    /// Stores the look ("light", anything else dark) and applies it when it differs.
    void setTheme(const QString& name);

    // ---- Panel docks (every panel but "document" lives in a dock named by its id) ----

    /// True for the panels docked without a title bar that cannot be closed: "tools", "control".
    static bool isFixedPanelId(const QString& id);
    /// The dock of a panel; null for "document", an unknown id, or before the docks exist.
    QDockWidget* dockFor(const QString& id) const;
    /// "document" always; otherwise the panel's dock exists and is not hidden.
    bool isPanelVisible(const QString& id) const;
    /// "document" always; otherwise the dock is shown and is its tab group's current tab (or in none).
    bool isPanelFrontmost(const QString& id) const;
    /// Shows and raises the panel's dock and gives it the focus; "document" gives the canvas the
    /// focus. A dock taken out of the layout, or closed from a group that has no room left for
    /// its tab, comes back in the right area into a group with room, or as a group of its own.
    void showPanel(const QString& id);
    /// Shows the panel, or hides its dock.
    void setPanelVisible(const QString& id, bool visible);
    /// Hides a panel shown in front; otherwise shows it and brings it to the front.
    void togglePanel(const QString& id);
    /// Checks each panel toggle ("app.panel." + id) exactly while its dock is shown.
    void syncPanelActions();
    /// One refresh of the docks' title bars and tab bars on the event loop, however often asked.
    void scheduleDockTabUpdate();
    /// Collapses the title bars of docks in tab groups and gives every dock tab a close button.
    void updateDockTabs();
    /// Marks the title bar of the dock that holds `focusWidget`.
    void highlightFocusedDock(QWidget* focusWidget);

    // ---- Workspaces ----

    /// "Essentials", "Typography", "Print & Proofing"; the first is the fallback everywhere.
    static QStringList builtInWorkspaces();
    /// The groups of panels a built-in layout stacks in the right area, each a tab group, its
    /// first panel in front; every name but the other two built-in ones has Essentials'.
    static QList<QStringList> workspaceLayout(const QString& name);
    /// The saved workspaces, sorted without regard to case.
    QStringList savedWorkspaceNames() const;
    /// The built-in workspaces, then the saved ones.
    QStringList workspaceNames() const;
    /// The current workspace's name.
    QString currentWorkspace() const;
    /// Arranges the docks as the built-in layout of `name` says.
    void applyWorkspaceLayout(const QString& name);
    /// Gives the front docks of the layout's groups their width and share of the height.
    void sizeWorkspaceDocks(const QString& name);
    /// A built-in layout, or a saved workspace's arrangement (Essentials' layout when it is unreadable).
    void applyWorkspace(const QString& name);
    /// The visible panels and the dock arrangement as a versioned record.
    QByteArray saveWorkspaceState() const;
    /// Restores a record of `saveWorkspaceState`; false, changing nothing, for any other bytes, and
    /// for other bytes than none with a notice in the status bar.
    bool restoreWorkspaceState(const QByteArray& state);
    /// Keeps the current arrangement as the current workspace's changes and shows `name` as the
    /// user last left it.
    void switchWorkspace(const QString& name);
    /// Forgets the current workspace's changes and applies it afresh.
    void resetWorkspace();
    /// Saves the arrangement under `name` (trimmed), which becomes current; false for an empty
    /// name, a built-in one in any letter case, or one holding "/" or "\".
    bool saveWorkspaceAs(const QString& name);
    /// Deletes a saved workspace; false when there is none of that name.
    bool deleteWorkspace(const QString& name);
    /// Asks for a name and saves the arrangement under it.
    void newWorkspace();
    /// Asks which saved workspace to delete.
    void promptDeleteWorkspace();
    /// Rebuilds the Workspace submenu's list of workspaces.
    void updateWorkspaceMenu();

    // ---- Status bar and hint banner ----

    /// Brings the page navigator, the preflight indicator and the zoom field up to date.
    void refreshStatusBar();
    /// Goes to the document page of that index; nothing outside the page list.
    void goToPageIndex(int index);
    /// Goes `step` pages from the active page, held to the page list.
    void stepPage(int step);
    /// The dismissable strip above the status bar, created hidden.
    HintBanner* hintBanner() const;

    // ---- Window state ----

    /// Stores the geometry, the dock arrangement and the current workspace.
    void saveWindowState();
    /// Restores what `saveWindowState` stored; Essentials when it is missing or unreadable.
    void restoreWindowState();

    // ---- Updates ----

    /// The update checker.
    update::UpdateChecker* updateChecker() const;
    /// Allows background checks (the program's start-up, once) and schedules them.
    void setUpdatesAllowed(bool allowed);
    /// Schedules background checks while allowed, "updates/autoCheck" holds and a feed is set.
    void applyUpdateSchedule();
    /// Applies the preferences after the Preferences dialog wrote them.
    void applyPreferences();
    /// Check for Updates: a check whose outcome is shown whatever it is.
    void checkForUpdates();
    /// Offers the update in a prompt; downloads it on acceptance.
    void showUpdatePrompt(const update::UpdateInfo& info);
    /// Downloads the update with a progress dialog, replacing an earlier download.
    void downloadUpdate(const update::UpdateInfo& info);
    /// After the download: checks the package, asks, closes the window and shows the package.
    void installDownloadedUpdate(const QString& filePath);

    // ---- Hooks: when set, each answers in place of the interactive dialog ----

    std::function<int(QDialog*)> runModalHook; ///< in place of `QDialog::exec`
    std::function<int(const MessageRequest&)> askHook; ///< in place of the message box
    std::function<bool(const QUrl&)> openUrlHook; ///< in place of the desktop's URL opener
    std::function<QString(const FileDialogRequest&)> fileDialogHook; ///< in place of file dialogs
    std::function<QString(const InputRequest&)> askTextHook; ///< in place of the input dialogs
    /// In place of showing a downloaded update package in the file manager.
    std::function<bool(const QString& packagePath)> updateLauncherHook;
    /// Runs on the reading thread before each document file is read for opening (a test holds an
    /// open in progress there).
    std::function<void(const QString& path)> openReadHook;
    /// How long a preflight check must have run before the indicator says "Checking..."; below 0
    /// (the default) the check's countdown and half a second more. Tests set it to 0.
    int checkingShownAfterMs = -1;
    /// How long a layout runs before the task list says how far it got; tests set it to 0.
    int layoutProgressShownAfterMs = 500;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Private;

    void build(const QList<PanelFamily>& families);
    void buildPanels(const QList<PanelFamily>& families);
    void addPanels(const QList<IPanel*>& created, const QString& source);
    PanelEntry* findPanelEntry(const QString& id) const;
    void createDocks();
    void createDock(PanelEntry& entry);
    /// Puts a movable panel's widget into its dock.
    static void dockPanelWidget(QDockWidget* dock, QWidget* widget);
    /// Builds the panel `id` when it waits to be shown first, and docks its widget.
    void buildPanel(const QString& id);
    /// The shown, docked, movable docks of `area` but `except`, in panel order.
    QList<QDockWidget*> shownMovableDocks(Qt::DockWidgetArea area, const QDockWidget* except) const;
    /// Whether the other shown docks of `dock`'s tab group leave room for its tab's whole title.
    bool fitsItsGroup(QDockWidget* dock) const;
    void addPanelToggles();
    QString workspaceNameProblem(const QString& name) const;
    void buildStatusBar();
    void goToTypedPage();
    void refreshPreflightIndicator(services::OpenDocument* document);
    /// The tracked document's preflight began or ended a check.
    void onPreflightCheckingChanged(bool checking);
    /// The tracked document's layout moved on: the task list follows a long one.
    void showLayoutProgress();
    void showZoom();
    void applyTypedZoom();
    void createUpdateChecker();
    void onUpdateAvailable(const update::UpdateInfo& info);
    void onUpToDate(const QString& latestVersion);
    void onUpdateCheckFailed(const QString& error);
    void onInstallerLaunchFailed(const QString& reason);
    QString updateFeedBase() const;
    void applyUpdateFeed();
    void buildCentralArea();
    void buildStartPage(QWidget* parent);
    void buildActions();
    QAction* makeAction(const QString& menu, const QString& id, const QString& text, const QKeySequence& shortcut,
        std::function<void()> trigger, bool trailing, const QString& submenu);
    QAction* addDialogAction(const QString& menu, const QString& id, const QString& text, const QString& dialogId,
        const QKeySequence& shortcut, bool trailing, const QString& submenu);
    void addMenuSeparator(const QString& menu, bool trailing, const QString& submenu);
    void runAction(const QString& id, const std::function<void()>& trigger);
    void buildMenus();
    void placeAppActions(QMenu* menu, const QString& menuName, bool trailing, const QSet<QString>& superseding);
    void addStyleShortcut(int kind, core::Id styleId, const QString& text, QList<QKeySequence>& taken);
    void applyStyleShortcut(int kind, core::Id styleId);
    void registerDialogs();
    void connectSession();
    void connectOpener();
    void onDocumentOpened(services::OpenDocument* document);
    void onDocumentAboutToClose(services::OpenDocument* document);
    void onJobAdded(int jobId);
    void onJobFinished(int jobId, const services::JobResult& result);
    void applyUndoLimit(services::OpenDocument* document);
    void updateWindowTitle();
    void openRequestedUrl();
    services::OpenDocument* resolve(services::OpenDocument* document) const;
    void showStatusMessage(const QString& text, int durationMs);
    void showMissingFonts(services::OpenDocument* document);
    /// Opens a document file whose read came back, and reports how it went.
    void finishOpening(const services::DocumentOpenRead& read);
    /// What became of opening `path`: the failure, or the open notice and the document's reports.
    void reportOpenOutcome(const QString& path, const services::OpResult& result, services::OpenDocument* opened);
    /// Runs `then` once no document is being opened; at once when none is.
    void whenOpened(std::function<void()> then);
    void tearDown();
    /// The first phase of `tearDown`: no panel nor the canvas follows a document any more.
    void detachFromDocuments();
    /// The second phase of `tearDown`: no part of the window (nor the application) reaches its
    /// slots or its event filter any more, before the parts are destroyed.
    void disconnectFromParts();

    std::unique_ptr<Private> d;
};

/// The local files of a drag or drop's URLs, in order; web links and other URLs are left out.
QStringList localFilesFromMimeData(const QMimeData* data);
/// Stores the absolute folder of `filePath` as where the open and save dialogs start next.
void rememberDialogFolder(services::Preferences& preferences, const QString& filePath);

} // namespace qv::ui
