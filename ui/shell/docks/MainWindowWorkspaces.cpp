// Workspaces: the built-in layouts of the docks, saved arrangements, the changes each workspace
// keeps while another is shown, and the Workspace submenu.

#include "ui/shell/window/MainWindow.h"

#include "services/settings/Preferences.h"
#include "ui/contracts/ShellStrings.h"
#include "ui/contracts/ShellText.h"
#include "ui/shell/docks/DockGroups.h"
#include "ui/shell/docks/WorkspaceRecord.h"
#include "ui/shell/window/MainWindow_p.h"

#include <QDockWidget>
#include <QLayout>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace qv::ui {

namespace {

// These names are identities as well as labels: they are compared with ==, stored as the current
// workspace and appended to the settings prefix, which is why they do not go through tr(). Changed
// text would no longer match what is already stored under the old name.
const QString kEssentials = QStringLiteral("Essentials");
const QString kTypography = QStringLiteral("Typography");
const QString kPrintAndProofing = QStringLiteral("Print & Proofing");
// updateWorkspaceMenu() recognises the entries it made by this prefix and removes them on each
// rebuild, so another action in that menu must not have an object name beginning with it.
// "app.resetWorkspace" does not.
const QString kWorkspaceEntryPrefix = QStringLiteral("app.workspace.");
/// How long the notice of a saved arrangement that could not be restored stays in the status bar.
constexpr int kRefusedStateNoticeMs = 8000;
/// A window smaller than this either way keeps its docks' sizes; the front docks' column is a
/// fifth of the window wide but no narrower than its least width, and each of them at least
/// this high; the centre counts as the height when it is taller than the bound.
constexpr int kSizedWindowBound = 200;
constexpr int kDockColumnLeastWidth = 260;
constexpr double kDockColumnShare = 0.2;
constexpr int kDockLeastHeight = 80;
constexpr int kCentreHeightBound = 200;

/// Docks `dock` again when it floats. A docked one is left alone: making it non-floating anyway
/// lays it out afresh while it is hidden, before its panel has a size.
void unfloat(QDockWidget* dock)
{
    if (dock->isFloating())
        dock->setFloating(false);
}

/// The settings key of a workspace's changes.
QString modifiedKey(const QString& name)
{
    return kWorkspaceModifiedPrefix + name;
}

/// True for a name that makes a plain settings key: "/" and "\\" would open a group.
bool isKeySafeName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

// updateWorkspaceMenu() relies on these names coming first in workspaceNames(): it places the
// separator by their count.
QStringList MainWindow::builtInWorkspaces()
{
    return { kEssentials, kTypography, kPrintAndProofing };
}

// The outer list holds the groups of the right-hand column from top to bottom, each inner list the
// tabs of one group with the front one first. A name that matches neither test, a saved
// workspace's included, gets the Essentials groups.
QList<QStringList> MainWindow::workspaceLayout(const QString& name)
{
    if (name == kTypography) {
        return { { QStringLiteral("character"), QStringLiteral("paragraph") },
            { QStringLiteral("paragraphStyles"), QStringLiteral("characterStyles") }, { QStringLiteral("glyphs") } };
    }
    if (name == kPrintAndProofing) {
        return { { QStringLiteral("separations"), QStringLiteral("preflight") },
            { QStringLiteral("links"), QStringLiteral("swatches") }, { QStringLiteral("info") } };
    }
    return { { QStringLiteral("pages"), QStringLiteral("layers"), QStringLiteral("links") },
        { QStringLiteral("stroke"), QStringLiteral("swatches"), QStringLiteral("color") },
        { QStringLiteral("paragraphStyles"), QStringLiteral("characterStyles") } };
}

QStringList MainWindow::savedWorkspaceNames() const
{
    const QStringList builtIn = builtInWorkspaces();
    QStringList names;
    // Names read back from the settings are filtered again: a built-in's name would appear twice
    // in the menu, and a slash would put the workspace's changes inside a settings group.
    for (const QString& name : preferences()->workspaceNames()) {
        // A name the program would refuse was not saved by it.
        if (!name.isEmpty() && !builtIn.contains(name) && isKeySafeName(name))
            names.append(name);
    }
    return names;
}

QStringList MainWindow::workspaceNames() const
{
    return builtInWorkspaces() + savedWorkspaceNames();
}

QString MainWindow::currentWorkspace() const
{
    return d->currentWorkspace;
}

void MainWindow::applyWorkspaceLayout(const QString& name)
{
    // The panels shown are built before their docks are laid out, so that their sizes count.
    for (const QStringList& group : workspaceLayout(name))
        for (const QString& id : group)
            buildPanel(id);
    // Each dock is taken out first, which also hides it, so a panel the layout does not name stays
    // hidden and no earlier split or tab group survives.
    for (const PanelEntry& entry : std::as_const(d->panelEntries)) {
        if (!entry.dock)
            continue;
        unfloat(entry.dock);
        removeDockWidget(entry.dock);
    }
    // These two are not part of workspaceLayout(), so they are put back here whichever workspace
    // is laid out.
    for (const auto& [id, area] : { std::pair { QStringLiteral("control"), Qt::TopDockWidgetArea },
             std::pair { QStringLiteral("tools"), Qt::LeftDockWidgetArea } }) {
        if (QDockWidget* dock = dockFor(id)) {
            addDockWidget(area, dock);
            dock->show();
        }
    }
    QList<QDockWidget*> groupFronts;
    // The tabs wait until every group has its place in the column. Splitting a dock that is
    // already tabbed would add the new one as a further tab instead of placing it below. For
    // Essentials, "stroke" goes below "pages" and "paragraphStyles" below "stroke"; only then do
    // "layers" and "links" join "pages".
    QList<std::pair<QDockWidget*, QDockWidget*>> tabs;
    for (const QStringList& group : workspaceLayout(name)) {
        QDockWidget* front = nullptr;
        for (const QString& id : group) {
            QDockWidget* dock = dockFor(id);
            if (!dock)
                continue;
            // The first id of the group that has a dock becomes its front. An id without a dock is
            // skipped, so the next one takes its place.
            if (front) {
                tabs.append(std::pair { front, dock });
                continue;
            }
            front = dock;
            if (groupFronts.isEmpty())
                addDockWidget(Qt::RightDockWidgetArea, dock);
            else
                splitDockWidget(groupFronts.last(), dock, Qt::Vertical);
            dock->show();
        }
        if (front)
            groupFronts.append(front);
    }
    for (const auto& [front, dock] : std::as_const(tabs)) {
        tabifyDockWidget(front, dock);
        dock->show();
    }
    // Tabifying puts the added dock on top, so the intended front of each group is raised once all
    // tabs exist.
    for (QDockWidget* front : std::as_const(groupFronts))
        front->raise();
    sizeWorkspaceDocks(name);
    if (d->shown) {
        // Once more after the layout has settled in the window's size.
        QTimer::singleShot(0, this, [this, name] {
            // Another workspace may have been chosen, or the window begun to close, before the
            // timer fires; this layout's sizes would then land on the wrong docks.
            if (name == d->currentWorkspace && !d->closing)
                sizeWorkspaceDocks(name);
        });
    }
    syncPanelActions();
    updateDockTabs();
    scheduleDockTabUpdate();
}

void MainWindow::sizeWorkspaceDocks(const QString& name)
{
    // The sizes worked out before the window is shown are provisional, so the name is noted as
    // well. restoreWorkspaceState() clears the note.
    if (!d->shown)
        d->pendingDockSizing = name;
    QList<QDockWidget*> fronts;
    // The column is at least as wide as the longest tab row of its groups, titles whole.
    int widestRow = 0;
    for (const QStringList& group : workspaceLayout(name)) {
        QList<QDockWidget*> shown;
        for (const QString& id : group) {
            QDockWidget* dock = dockFor(id);
            // isHidden() is used because a dock in a window not yet shown is not visible either,
            // though nobody hid it. Closed and floating docks take no room in the column and do
            // not count.
            if (dock && !dock->isHidden() && !dock->isFloating())
                shown.append(dock);
        }
        if (shown.isEmpty())
            continue;
        // Tabbed docks share one area, so sizing one dock of a group sizes the whole group.
        fronts.append(shown.constFirst());
        if (shown.size() > 1)
            widestRow = std::max(widestRow, dockTabRowWidth(*this, shown));
    }
    if (fronts.isEmpty() || width() < kSizedWindowBound || height() < kSizedWindowBound)
        return;
    // The groups share one column, so one dock's width sets it for all. A window 1600 wide gives
    // 320; one 1000 wide gives 200, raised to 260; a tab row of 340 would win over both.
    resizeDocks({ fronts.first() },
        { std::max({ kDockColumnLeastWidth, int(kDockColumnShare * width()), widestRow }) }, Qt::Horizontal);
    if (fronts.size() < 2)
        return;
    const QWidget* centre = centralWidget();
    const int available = centre && centre->height() > kCentreHeightBound ? centre->height() : height();
    // With the centre 900 high, three groups get 300 each. With it 210 high the share is 70,
    // raised to 80.
    const int each = std::max(kDockLeastHeight, available / int(fronts.size()));
    resizeDocks(fronts, QList<int>(fronts.size(), each), Qt::Vertical);
}

// Lays out the workspace as defined, without the changes kept for it; switchWorkspace() tries
// those first. When a saved state is empty or refused the docks take the Essentials layout, but
// the current workspace's name is not touched here.
void MainWindow::applyWorkspace(const QString& name)
{
    if (builtInWorkspaces().contains(name))
        applyWorkspaceLayout(name);
    else if (!restoreWorkspaceState(preferences()->workspaceState(name)))
        applyWorkspaceLayout(kEssentials);
}

QByteArray MainWindow::saveWorkspaceState() const
{
    WorkspaceRecord record;
    for (const PanelEntry& entry : std::as_const(d->panelEntries)) {
        // A floating dock is not hidden, so it is listed too.
        if (entry.dock && !entry.dock->isHidden())
            record.visiblePanels.append(entry.panel->id());
    }
    // restoreState() refuses a state whose version differs, so both calls must pass the same
    // constant.
    record.dockState = saveState(kDockStateVersion);
    return writeWorkspaceRecord(record);
}

bool MainWindow::restoreWorkspaceState(const QByteArray& state)
{
    // An empty state is the ordinary case of a workspace with no kept changes, so it fails without
    // the notice shown for a refused record.
    if (state.isEmpty())
        return false;
    // Only a record this program wrote reaches Qt, which trusts a dock state's bytes.
    const std::optional<WorkspaceRecord> record = readWorkspaceRecord(state);
    if (record) {
        for (const QString& id : record->visiblePanels)
            buildPanel(id);
    }
    const QSize size = this->size();
    // A maximised or full-screen window has its size from the window system, and one not yet
    // visible has no size on screen to keep.
    const bool keepSize = isVisible() && !isMaximized() && !isFullScreen();
    if (!record || !restoreState(record->dockState, kDockStateVersion)) {
        // The caller lays the docks out afresh.
        showStatusMessage(tr("A saved arrangement of the panels could not be restored; the default layout is shown."),
            kRefusedStateNoticeMs);
        return false;
    }
    // Restoring can leave docks at odds with the record's list. Fixed panels are docked and shown
    // whatever the record says; any other dock that is showing but not listed is taken out.
    for (const PanelEntry& entry : std::as_const(d->panelEntries)) {
        if (!entry.dock)
            continue;
        if (isFixedPanelId(entry.panel->id())) {
            unfloat(entry.dock);
            entry.dock->show();
        } else if (!record->visiblePanels.contains(entry.panel->id()) && !entry.dock->isHidden()) {
            unfloat(entry.dock);
            removeDockWidget(entry.dock);
        }
    }
    // Restoring the docks never resizes the window.
    if (keepSize && this->size() != size) {
        // Activating the layout brings the window's least size up to date, which could otherwise
        // still hold the resize back.
        layout()->activate();
        resize(size);
    }
    // A sizing noted by an earlier applyWorkspaceLayout() would overwrite the sizes just restored.
    d->pendingDockSizing.clear();
    syncPanelActions();
    updateDockTabs();
    scheduleDockTabUpdate();
    return true;
}

void MainWindow::switchWorkspace(const QString& name)
{
    if (d->closing || !workspaceNames().contains(name))
        return;
    if (name != d->currentWorkspace) {
        // The arrangement on screen belongs to the workspace being left, so it must be stored
        // before the current name changes. Going from Essentials to Typography writes Essentials'
        // changes, then restores Typography's or, if it has none, its own layout.
        preferences()->setValue(modifiedKey(d->currentWorkspace), saveWorkspaceState());
        d->currentWorkspace = name;
        if (!restoreWorkspaceState(preferences()->value(modifiedKey(name)).toByteArray()))
            applyWorkspace(name);
        preferences()->setCurrentWorkspace(name);
    }
    // Also run when the current workspace is chosen again: the click has unchecked its entry, and
    // the rebuild checks it once more.
    updateWorkspaceMenu();
}

void MainWindow::resetWorkspace()
{
    // Left in place, the kept changes would return at the next switch to this workspace and undo
    // the reset.
    preferences()->remove(modifiedKey(d->currentWorkspace));
    applyWorkspace(d->currentWorkspace);
}

// An empty result means the name is accepted. An empty name is not reported here;
// saveWorkspaceAs() refuses it itself. Case is ignored, so "essentials" is refused too.
QString MainWindow::workspaceNameProblem(const QString& name) const
{
    for (const QString& builtIn : builtInWorkspaces()) {
        if (name.compare(builtIn, Qt::CaseInsensitive) == 0)
            return tr("\"%1\" is the name of a built-in workspace. Choose another name.").arg(name);
    }
    if (!isKeySafeName(name))
        return tr("A workspace name cannot hold \"/\" or \"\\\". Choose another name.");
    return {};
}

bool MainWindow::saveWorkspaceAs(const QString& requested)
{
    const QString name = requested.trimmed();
    if (name.isEmpty() || !workspaceNameProblem(name).isEmpty())
        return false;
    preferences()->saveWorkspace(name, saveWorkspaceState());
    // Changes kept earlier under the same name would otherwise be restored in preference to the
    // arrangement just saved.
    preferences()->remove(modifiedKey(name));
    d->currentWorkspace = name;
    preferences()->setCurrentWorkspace(name);
    updateWorkspaceMenu();
    return true;
}

void MainWindow::newWorkspace()
{
    const QString name
        = askText({ QStringLiteral("workspaceName"), tr("New Workspace"), tr("Name:"), tr("My Workspace"), {} }).trimmed();
    // The name is trimmed and not empty here, so a refusal can only come from
    // workspaceNameProblem(), and the warning below has a text.
    if (name.isEmpty() || saveWorkspaceAs(name))
        return;
    showWarning(QStringLiteral("workspaceNameRefused"), tr("New Workspace"), workspaceNameProblem(name), QString());
}

void MainWindow::promptDeleteWorkspace()
{
    const QStringList saved = savedWorkspaceNames();
    if (saved.isEmpty())
        return;
    const QString name
        = askText({ QStringLiteral("deleteWorkspace"), tr("Delete Workspace"), tr("Workspace:"), QString(), saved });
    if (!name.isEmpty())
        deleteWorkspace(name);
}

bool MainWindow::deleteWorkspace(const QString& name)
{
    // Built-in names are not among the saved ones, so they cannot be deleted.
    if (!savedWorkspaceNames().contains(name))
        return false;
    preferences()->removeWorkspace(name);
    preferences()->remove(modifiedKey(name));
    if (name == d->currentWorkspace) {
        // switchWorkspace() is not used here: it would store the arrangement on screen under the
        // deleted name and so bring back the key just removed.
        d->currentWorkspace = kEssentials;
        if (!restoreWorkspaceState(preferences()->value(modifiedKey(kEssentials)).toByteArray()))
            applyWorkspace(kEssentials);
        preferences()->setCurrentWorkspace(kEssentials);
    }
    updateWorkspaceMenu();
    return true;
}

void MainWindow::updateWorkspaceMenu()
{
    QMenu* menu = d->workspaceMenu;
    if (!menu || d->closing)
        return;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->objectName().startsWith(kWorkspaceEntryPrefix)) {
            menu->removeAction(action);
            action->deleteLater();
        }
    }
    // With the old entries gone, the first remaining action is the one the new entries go before.
    // In an empty menu it is null, and inserting before null appends.
    QAction* anchor = menu->actions().value(0);
    const qsizetype builtInCount = builtInWorkspaces().size();
    const QStringList names = workspaceNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        // Reached only when there is a saved name: with three built-ins, index 3 is the first
        // saved one.
        if (i == builtInCount)
            menu->insertSeparator(anchor);
        // Unescaped, the "&" of "Print & Proofing" would be taken as a shortcut mark. The object
        // name keeps the plain name.
        auto* entry = new QAction(escapeMnemonics(name), menu);
        entry->setObjectName(kWorkspaceEntryPrefix + name);
        entry->setCheckable(true);
        entry->setChecked(name == d->currentWorkspace);
        // Queued: the menu closes before the docks move.
        connect(entry, &QAction::triggered, this, [this, name] {
            QMetaObject::invokeMethod(this, [this, name] { switchWorkspace(name); }, Qt::QueuedConnection);
        });
        menu->insertAction(anchor, entry);
    }
    menu->insertSeparator(anchor);
    if (QAction* reset = findAction(QStringLiteral("app.resetWorkspace")))
        reset->setText(tr("&Reset %1").arg(escapeMnemonics(d->currentWorkspace)));
    if (QAction* remove = findAction(QStringLiteral("app.deleteWorkspace")))
        remove->setEnabled(!savedWorkspaceNames().isEmpty());
}

} // namespace qv::ui
