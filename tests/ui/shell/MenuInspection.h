#pragma once

// Reading the main window's menus in tests: a menu by name and its entries as short texts.

#include "ui/shell/actions/Menus.h"
#include "ui/shell/window/MainWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace qv::test {

/// The menu or submenu of that object name ("menu.File", "menu.Edit.Spelling"); null when none.
inline QMenu* menuNamed(const qv::ui::MainWindow& window, const QString& objectName)
{
    return window.findChild<QMenu*>(objectName);
}

/// A menu's entries: each action's object name, "-" for a separator, ">" and the title without
/// mnemonics for a submenu, the text for an action without a name.
inline QStringList entriesOf(const QMenu* menu)
{
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            entries.append(QStringLiteral("-"));
        else if (action->menu())
            entries.append(QStringLiteral(">") + qv::ui::stripMnemonics(action->menu()->title()));
        else
            entries.append(action->objectName().isEmpty() ? action->text() : action->objectName());
    }
    return entries;
}

/// The action of that object name among the menu's own entries; null when none. (Entries a
/// refresh replaced are deleted later, so the window may still hold them.)
inline QAction* entryNamed(const QMenu* menu, const QString& objectName)
{
    for (QAction* action : menu->actions()) {
        if (action->objectName() == objectName)
            return action;
    }
    return nullptr;
}

/// The texts of the Window menu's document list, in order.
inline QStringList windowDocumentList(const qv::ui::MainWindow& window)
{
    QStringList texts;
    for (const QAction* action : menuNamed(window, QStringLiteral("menu.Window"))->actions()) {
        if (action->objectName().startsWith(QLatin1String("app.document.")) && !action->isSeparator())
            texts.append(action->text());
    }
    return texts;
}

/// The titles of the menu bar's menus, in order.
inline QStringList menuBarTitles(qv::ui::MainWindow& window)
{
    QStringList titles;
    for (const QAction* action : window.menuBar()->actions())
        titles.append(action->text());
    return titles;
}

} // namespace qv::test
