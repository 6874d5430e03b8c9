#include "ui/shell/window/MainWindow.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "services/jobs/JobQueue.h"
#include "services/layout/LayoutService.h"
#include "services/preflight/PreflightService.h"
#include "services/session/OpenDocument.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/frame/CanvasPanels.h"
#include "ui/contracts/IPanel.h"
#include "ui/contracts/ShellStrings.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/output/registry/OutputRegistrations.h"
#include "ui/panels/registry/PanelRegistry.h"
#include "ui/contracts/ShortcutRegistry.h"
#include "ui/shell/window/HintBanner.h"
#include "ui/shell/window/MainWindow_p.h"
#include "ui/widgets/containers/TaskProgressWidget.h"
#include "ui/widgets/state/UiState.h"
#include "ui/widgets/theme/Theme.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QStatusBar>

#include <algorithm>
#include <utility>

namespace qv::ui {

namespace {

/// The window's first size; the saved geometry replaces it once window state is kept.
constexpr QSize kInitialSize(1440, 900);
/// How long the window waits for cancelled jobs when it is destroyed.
constexpr int kJobWaitOnCloseMs = 10000;
/// How far above the status bar's top the hint banner floats.
constexpr int kHintBannerGap = 14;
/// How long the status bar reports a failed auto-save.
constexpr int kAutosaveFailedMessageMs = 8000;

/// The dialog families' registrations after the shell's own, in their fixed order: document,
/// style, edit, output, object, text extra, settings. Each joins this table in its place when
/// it exists.
QList<DialogRegistration> dialogRegistrations()
{
    return { registerDocumentDialogs, registerStyleDialogs, registerEditDialogs, registerOutputDialogs,
        registerObjectDialogs, registerTextExtraDialogs };
}

} // namespace

/// The canvas area ("sv_ui_canvas": the canvas frame, the tools panel, the control bar) first,
/// then the document panels ("sv_ui_panels"). Each family joins this table when its library exists.
QList<MainWindow::PanelFamily> MainWindow::defaultPanelFamilies()
{
    return { { createCanvasPanels, QStringLiteral("sv_ui_canvas") },
        { createPanelsBuiltWhenShown, QStringLiteral("sv_ui_panels") } };
}

MainWindow::MainWindow(QWidget* parent)
    : MainWindow(defaultPanelFamilies(), parent)
{
}

MainWindow::MainWindow(const QList<PanelFamily>& families, QWidget* parent)
    : QMainWindow(parent)
    , d(std::make_unique<Private>())
{
    build(families);
}

void MainWindow::build(const QList<PanelFamily>& families)
{
    Theme::ensureResources();
    setObjectName(QStringLiteral("mainWindow"));
    setWindowIcon(Theme::appIcon());
    setAcceptDrops(true);

    d->session = std::make_unique<services::Session>();
    d->uiState = new UiState(this);
    d->uiState->installEventFilter(this);
    createUpdateChecker();
    d->shortcutRegistry = new ShortcutRegistry(this);

    d->context.session = d->session.get();
    d->context.uiState = d->uiState;
    d->context.mainWindow = this;
    d->context.services = this;
    d->context.showHint = [this](const QString& text) { showHint(text); };
    d->context.openDialog = [this](const QString& id) { openDialog(id); };
    d->context.showPanel = [this](const QString& id) { showPanel(id); };

    buildPanels(families);
    createDocks();
    buildCentralArea();
    buildStatusBar();
    registerDialogs();
    buildActions();
    buildMenus();
    d->shortcutRegistry->loadSaved();
    d->hintBanner = new HintBanner(this);
    d->hintBanner->setBottomOffset(statusBar()->sizeHint().height() + kHintBannerGap);
    connectSession();
    connectOpener();
    onActiveDocumentChanged(d->session->activeDocument());
    updateDocumentActions();
    resize(kInitialSize);
    restoreWindowState();
}

MainWindow::~MainWindow()
{
    tearDown();
}

void MainWindow::tearDown()
{
    d->closing = true;
    for (const QMetaObject::Connection& connection : std::as_const(d->documentConnections))
        disconnect(connection);
    d->documentConnections.clear();
    // A job that finishes from here on reports to nobody.
    d->jobCallbacks.clear();
    for (QDialog* dialog : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        delete dialog;
    d->session->disconnect(this);
    d->session->preferences()->disconnect(this);
    d->session->jobQueue()->disconnect(this);
    d->session->jobQueue()->cancelAll();
    d->session->jobQueue()->waitForIdle(kJobWaitOnCloseMs);
    detachFromDocuments();
    disconnectFromParts();
    for (const QPointer<QShortcut>& shortcut : std::as_const(d->styleShortcuts))
        delete shortcut.data();
    d->styleShortcuts.clear();
    for (PanelEntry& entry : d->panelEntries)
        delete std::exchange(entry.dock, nullptr);
    delete takeCentralWidget();
    // Panel and canvas actions go with their panels.
    d->actionsById.clear();
    for (IPanel* panel : std::as_const(d->panels))
        delete panel->object();
    d->panelEntries.clear();
    d->panels.clear();
    d->session.reset();
    runModalHook = nullptr;
    askHook = nullptr;
    openUrlHook = nullptr;
    fileDialogHook = nullptr;
    askTextHook = nullptr;
    updateLauncherHook = nullptr;
}

void MainWindow::detachFromDocuments()
{
    // While the whole window still stands, the panels and the canvas let go of the documents
    // and refresh once against nothing; from here on no document, selection or UI-state signal
    // reaches a panel whose widgets are being destroyed (the canvas ending its text editing as
    // it goes, a tool cancelling its gesture).
    d->session->setActiveDocument(nullptr);
    d->uiState->blockSignals(true);
}

void MainWindow::disconnectFromParts()
{
    // What a part does as it is destroyed (the tab bar's last events, a focused status field
    // finishing its edit, the focus leaving a panel) would reach slots and the event filter of a
    // window whose other parts are gone, and, once this destructor has run, a window that is only a
    // QWidget: none of them reaches the window from here on.
    qApp->disconnect(this);
    for (QObject* part : findChildren<QObject*>()) {
        part->removeEventFilter(this);
        part->disconnect(this);
    }
}

services::Session* MainWindow::session() const
{
    return d->session.get();
}

UiState* MainWindow::uiState() const
{
    return d->uiState;
}

const ShellContext& MainWindow::shellContext() const
{
    return d->context;
}

QList<MainWindow::PanelEntry> MainWindow::panelEntries() const
{
    return d->panelEntries;
}

IPanel* MainWindow::panelById(const QString& id) const
{
    for (const PanelEntry& entry : std::as_const(d->panelEntries)) {
        if (entry.panel->id() == id)
            return entry.panel;
    }
    return nullptr;
}

ShortcutRegistry* MainWindow::shortcutRegistry() const
{
    return d->shortcutRegistry;
}

services::OpenDocument* MainWindow::activeDocument() const
{
    return d->session ? d->session->activeDocument() : nullptr;
}

model::Document* MainWindow::currentDocument() const
{
    services::OpenDocument* document = activeDocument();
    return document ? document->document() : nullptr;
}

services::Preferences* MainWindow::preferences() const
{
    return d->session ? d->session->preferences() : nullptr;
}

core::Unit MainWindow::horizontalUnit() const
{
    return preferences()->horizontalUnits();
}

bool MainWindow::isClosing() const
{
    return d->closing;
}

services::OpenDocument* MainWindow::resolve(services::OpenDocument* document) const
{
    return document ? document : activeDocument();
}

void MainWindow::buildPanels(const QList<PanelFamily>& families)
{
    for (const PanelFamily& family : families) {
        if (family.create)
            addPanels(family.create(this), family.source);
    }
    for (IPanel* panel : std::as_const(d->panels))
        panel->attach(d->context);
}

void MainWindow::addPanels(const QList<IPanel*>& created, const QString& source)
{
    for (IPanel* panel : created) {
        if (!panel)
            continue;
        if (panelById(panel->id()))
            continue;
        d->panels.append(panel);
        d->panelEntries.append(PanelEntry { panel, nullptr, source });
    }
}

void MainWindow::registerDialogs()
{
    registerShellDialogs();
    for (const DialogRegistration registration : dialogRegistrations())
        registration(*this, d->context);
}

void MainWindow::connectSession()
{
    services::Session* session = d->session.get();
    connect(session, &services::Session::documentOpened, this, &MainWindow::onDocumentOpened);
    connect(session, &services::Session::documentAboutToClose, this, &MainWindow::onDocumentAboutToClose);
    connect(session, &services::Session::documentClosed, this, [this] {
        updateDocumentActions();
        updateWindowTitle();
        refreshStartPage();
    });
    connect(session, &services::Session::activeDocumentChanged, this, &MainWindow::onActiveDocumentChanged);
    connect(session, &services::Session::recentFilesChanged, this, [this] {
        refreshRecentMenu();
        refreshStartPage();
    });
    connect(session, &services::Session::autosaveFailed, this,
        [this](services::OpenDocument*, const QString& message) {
            showStatusMessage(tr("Auto-save failed: %1").arg(message), kAutosaveFailedMessageMs);
        });
    connect(session->preferences(), &services::Preferences::themeChanged, this,
        [this] { setTheme(preferences()->theme()); });
    connect(qApp, &QApplication::focusChanged, this,
        [this](QWidget*, QWidget* now) { highlightFocusedDock(now); });
    services::JobQueue* jobs = session->jobQueue();
    connect(jobs, &services::JobQueue::jobAdded, this, &MainWindow::onJobAdded);
    connect(jobs, &services::JobQueue::jobProgress, this, [this](int jobId, double fraction, const QString& text) {
        d->taskList->setTaskProgress(QString::number(jobId), fraction, text);
    });
    connect(jobs, &services::JobQueue::jobFinished, this, &MainWindow::onJobFinished);
    connect(d->taskList, &TaskProgressWidget::cancelRequested, jobs, [jobs](const QString& id) {
        bool isJob = false;
        const int jobId = id.toInt(&isJob);
        if (isJob)
            jobs->cancel(jobId);
    });
}

void MainWindow::onDocumentOpened(services::OpenDocument* document)
{
    applyUndoLimit(document);
    addDocumentTab(document);
    updateDocumentActions();
}

void MainWindow::applyUndoLimit(services::OpenDocument* document)
{
    const int levels = preferences()->value(kUndoLevelsKey, kDefaultUndoLevels).toInt();
    document->document()->setUndoLimit(std::clamp(levels, kMinUndoLevels, kMaxUndoLevels));
}

void MainWindow::onDocumentAboutToClose(services::OpenDocument* document)
{
    if (document == d->trackedDocument)
        onActiveDocumentChanged(nullptr);
    removeDocumentTab(document);
}

void MainWindow::onActiveDocumentChanged(services::OpenDocument* document)
{
    if (d->closing)
        return;
    for (const QMetaObject::Connection& connection : std::as_const(d->documentConnections))
        disconnect(connection);
    d->documentConnections.clear();
    d->trackedDocument = document;
    // The indicator starts over with the document it shows.
    if (d->checkingShownDelay)
        d->checkingShownDelay->stop();
    d->checkingShown = false;
    d->preflightResultShown = false;
    // The task list follows the layout of the document shown.
    if (d->layoutProgressDelay)
        showLayoutProgress();
    if (document) {
        const auto stateChanged = [this] {
            updateWindowTitle();
            updateDocumentActions();
        };
        model::Document* edited = document->document();
        d->documentConnections
            << connect(document, &services::OpenDocument::modifiedChanged, this, stateChanged)
            << connect(document, &services::OpenDocument::filePathChanged, this, stateChanged)
            << connect(edited, &model::Document::undoStateChanged, this, &MainWindow::updateUndoRedoActions)
            << connect(edited, &model::Document::stylesChanged, this, &MainWindow::rebindStyleShortcuts)
            << connect(edited, &model::Document::documentReset, this, &MainWindow::rebindStyleShortcuts)
            << connect(edited, &model::Document::pagesChanged, this, &MainWindow::refreshStatusBar)
            << connect(edited, &model::Document::documentReset, this, &MainWindow::refreshStatusBar)
            << connect(document->selection(), &model::Selection::activePageChanged, this,
                   &MainWindow::refreshStatusBar)
            << connect(document->preflightService(), &services::PreflightService::summaryChanged, this,
                   &MainWindow::refreshStatusBar)
            << connect(document->preflightService(), &services::PreflightService::checkingChanged, this,
                   &MainWindow::onPreflightCheckingChanged)
            << connect(document->layoutService(), &services::LayoutService::layoutChanged, this,
                   &MainWindow::showLayoutProgress);
    }
    if (d->documentTabs) {
        d->updatingTabs = true;
        d->documentTabs->setCurrentIndex(tabIndexOf(document));
        d->updatingTabs = false;
    }
    updateWindowTitle();
    updateUndoRedoActions();
    updateDocumentActions();
    refreshStatusBar();
    refreshDocumentMenu();
    rebindStyleShortcuts();
    refreshStartPage();
}

void MainWindow::updateWindowTitle()
{
    if (d->closing)
        return;
    const QString product = tr("Quorvane Sellevon");
    services::OpenDocument* document = d->trackedDocument;
    if (!document) {
        setWindowTitle(product);
        return;
    }
    setWindowTitle(QStringLiteral("%1%2%3 \u2013 %4")
            .arg(document->displayName(), document->isModified() ? QStringLiteral("*") : QString(),
                document->isReadOnly() ? tr(" [Read-Only]") : QString(), product));
}

void MainWindow::watchJob(int jobId, std::function<void(const services::JobResult&)> onFinished)
{
    if (jobId <= 0 || !onFinished)
        return;
    const services::JobInfo job = d->session->jobQueue()->job(jobId);
    if (job.id == 0)
        return;
    if (job.state >= int(services::JobState::Succeeded)) {
        onFinished(job.result);
        return;
    }
    d->jobCallbacks.insert(jobId, std::move(onFinished));
}

void MainWindow::onJobFinished(int jobId, const services::JobResult& result)
{
    d->taskList->removeTask(QString::number(jobId));
    const auto callback = d->jobCallbacks.take(jobId);
    if (callback)
        callback(result);
}

} // namespace qv::ui
