// The menu bar: the application actions merged with what the panels and the canvas place, each
// command once, registered with the shortcut registry; the Window menu's list of open documents
// and the Open Recent submenu, rebuilt whenever they are shown.

#include "ui/shell/window/MainWindow.h"

#include "services/session/OpenDocument.h"
#include "ui/contracts/IPanel.h"
#include "ui/contracts/ShellText.h"
#include "ui/shell/actions/Menus.h"
#include "ui/contracts/ShortcutRegistry.h"
#include "ui/shell/window/MainWindow_p.h"

#include <QDir>
#include <QMenuBar>

namespace qv::ui {

namespace {

/// The shortcut category of the application actions, and the source of the canvas's commands,
/// whose shortcuts the canvas finishes its own gestures for.
const QString kAppCategory = QStringLiteral("sv_ui");
const QString kCanvasSource = QStringLiteral("sv_ui_canvas");
/// The Window menu's name, before which menus only panels name go.
const QString kWindowMenu = QStringLiteral("Window");
/// Object names of the Window menu's document list, and of the Open Recent submenu.
const QString kDocumentEntryPrefix = QStringLiteral("app.document.");
const QString kRecentMenuName = QStringLiteral("menu.File.Open Recent");
/// The dynamic property naming the dialog an action opens.
constexpr char kMenuDialogIdProperty[] = "sv.dialogId";

/// A panel's menu entry with the family that placed it.
struct SourcedPlacement
{
    MenuPlacement placement;
    QString source;
};

/// The dialog an application action opens; empty for a separator or a command.
QString dialogIdOf(const QAction* action)
{
    return action ? action->property(kMenuDialogIdProperty).toString() : QString();
}

/// The lower-case last dotted part of an object name: a panel or canvas command with that part
/// stands for the application dialog action of that dialog id.
QString supersedingKey(const QString& objectName)
{
    return objectName.section(QLatin1Char('.'), -1).toLower();
}

} // namespace

void MainWindow::buildMenus()
{
    d->shortcutRegistry->clear();
    QStringList order = defaultMenuOrder();
    QList<SourcedPlacement> merged;
    QSet<QString> superseding;
    for (const PanelEntry& entry : std::as_const(d->panelEntries)) {
        for (const MenuPlacement& placement : entry.panel->menuActions()) {
            merged.append({ placement, entry.source });
            const QString plain = stripMnemonics(placement.menu);
            if (!plain.isEmpty() && !order.contains(plain))
                order.insert(order.indexOf(kWindowMenu), plain);
            if (placement.action && !placement.action->objectName().isEmpty())
                superseding.insert(supersedingKey(placement.action->objectName()));
        }
    }
    QSet<QString> offeredDialogs;
    for (const ActionPlacement& placement : std::as_const(d->actionPlacements)) {
        const QString dialogId = dialogIdOf(placement.action);
        if (!dialogId.isEmpty() && !superseding.contains(dialogId.toLower()))
            offeredDialogs.insert(dialogId);
    }

    QHash<QString, QString> placedKeys; // command key -> the source that placed it
    for (const QString& name : std::as_const(order)) {
        auto* menu = new QMenu(menuTitle(name), menuBar());
        menu->setObjectName(QStringLiteral("menu.") + name);
        if (name == kWindowMenu) {
            d->workspaceMenu = submenuFor(menu, tr("Work&space"));
            menu->addSeparator();
            d->windowMenu = menu;
        }
        placeAppActions(menu, name, false, superseding);
        bool first = true;
        for (const SourcedPlacement& sourced : std::as_const(merged)) {
            const MenuPlacement& placement = sourced.placement;
            if (stripMnemonics(placement.menu) != name)
                continue;
            if (first)
                addSeparatorOnce(menu);
            first = false;
            if (!placement.action) {
                addSeparatorOnce(placement.section.isEmpty() ? menu : submenuFor(menu, placement.section));
                continue;
            }
            const QString key = commandKey(placement.action);
            bool suppressed = false;
            if (!key.isEmpty()) {
                const QString dialogId = commandDialogId(key);
                if (!dialogId.isEmpty() && offeredDialogs.contains(dialogId))
                    suppressed = true;
                else if (placedKeys.contains(key))
                    suppressed = placedKeys.value(key) != sourced.source;
                else
                    placedKeys.insert(key, sourced.source);
            }
            // Found by id even when another source's command stands in the menus.
            const QString id = placement.action->objectName();
            if (!id.isEmpty() && !d->actionsById.contains(id))
                d->actionsById.insert(id, placement.action);
            if (suppressed)
                continue;
            QMenu* target = placement.section.isEmpty() ? menu : submenuFor(menu, placement.section);
            target->addAction(placement.action);
            addAction(placement.action);
            // The canvas finishes its own gestures; a panel's shortcut gets the window's help.
            if (sourced.source != kCanvasSource)
                placement.action->installEventFilter(this);
            d->shortcutRegistry->registerAction(
                placement.action, sourced.source, shortcutDisplayName(name, placement.section, placement.action));
        }
        addSeparatorOnce(menu);
        placeAppActions(menu, name, true, superseding);
        removeTrailingSeparators(menu);
        if (menu->actions().isEmpty())
            delete menu;
        else
            menuBar()->addMenu(menu);
    }
    if (d->windowMenu)
        connect(d->windowMenu, &QMenu::aboutToShow, this, &MainWindow::refreshDocumentMenu);
    refreshDocumentMenu();
}

void MainWindow::placeAppActions(QMenu* menu, const QString& menuName, bool trailing, const QSet<QString>& superseding)
{
    for (const ActionPlacement& placement : std::as_const(d->actionPlacements)) {
        if (placement.menu != menuName || placement.trailing != trailing)
            continue;
        QMenu* target = placement.submenu.isEmpty() ? menu : submenuFor(menu, placement.submenu);
        QAction* action = placement.action;
        if (!action) {
            addSeparatorOnce(target);
            continue;
        }
        const QString dialogId = dialogIdOf(action);
        if (!dialogId.isEmpty() && superseding.contains(dialogId.toLower())) {
            // A panel or canvas command opening the same dialog takes its place, and its key.
            action->setShortcut(QKeySequence());
            continue;
        }
        target->addAction(action);
        addAction(action);
        d->shortcutRegistry->registerAction(action, kAppCategory, shortcutDisplayName(menuName, placement.submenu, action));
        if (action->objectName() == QLatin1String("app.open")) {
            QMenu* recent = menu->addMenu(tr("Open &Recent"));
            recent->setObjectName(kRecentMenuName);
            connect(recent, &QMenu::aboutToShow, this, &MainWindow::refreshRecentMenu);
            d->recentMenu = recent;
            refreshRecentMenu();
        }
    }
}

void MainWindow::refreshDocumentMenu()
{
    if (!d->windowMenu || d->closing)
        return;
    for (QAction* action : d->windowMenu->actions()) {
        if (action->objectName().startsWith(kDocumentEntryPrefix)) {
            d->windowMenu->removeAction(action);
            action->deleteLater();
        }
    }
    if (!d->documentTabs || d->documentTabs->count() == 0)
        return;
    QAction* separator = d->windowMenu->addSeparator();
    separator->setObjectName(kDocumentEntryPrefix + QStringLiteral("separator"));
    for (int i = 0; i < d->documentTabs->count(); ++i) {
        services::OpenDocument* document = documentForTab(i);
        if (!document)
            continue;
        const QString name = document->displayName() + (document->isModified() ? QStringLiteral(" *") : QString());
        QAction* entry = d->windowMenu->addAction(escapeMnemonics(name));
        entry->setObjectName(kDocumentEntryPrefix + QString::number(i));
        entry->setCheckable(true);
        entry->setChecked(document == d->session->activeDocument());
        const QPointer<services::OpenDocument> guarded = document;
        connect(entry, &QAction::triggered, this, [this, guarded] {
            if (guarded)
                d->session->setActiveDocument(guarded);
        });
    }
}

void MainWindow::refreshRecentMenu()
{
    if (!d->recentMenu || d->closing)
        return;
    QMenu* menu = d->recentMenu;
    menu->clear();
    const QStringList recent = d->session->recentFiles();
    for (qsizetype n = 0; n < recent.size(); ++n) {
        const QString path = recent.at(n);
        QAction* entry = menu->addAction(escapeMnemonics(QDir::toNativeSeparators(path)));
        entry->setObjectName(QStringLiteral("app.recent.%1").arg(n));
        entry->setData(path);
        connect(entry, &QAction::triggered, this, [this, path] { openFile(path); });
    }
    if (!recent.isEmpty()) {
        menu->addSeparator();
        QAction* clear = menu->addAction(tr("&Clear Recent Documents"));
        clear->setObjectName(QStringLiteral("app.clearRecent"));
        connect(clear, &QAction::triggered, this, [this] {
            d->session->clearRecentFiles();
            refreshRecentMenu();
        });
    } else {
        menu->addAction(tr("No recent documents"))->setEnabled(false);
    }
}

} // namespace qv::ui
