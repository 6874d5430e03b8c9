/*
 * Holds the fixed menu tables and the helpers the main window assembles its menu bar with. The
 * names from defaultMenuOrder are the keys menuTitle looks up, while submenuFor and
 * addSeparatorOnce work on a menu as it is being filled, and removeTrailingSeparators comes once
 * its last entry is in. A key from commandKey is what commandDialogId expects, so aliases are
 * already resolved by then. The lookup tables are constant, so the only thing these functions
 * change is the menu passed in.
 */
#include "ui/shell/actions/Menus.h"

#include <QAction>
#include <QHash>
#include <QMenu>

namespace qv::ui {

namespace {

/// The menu names, their titles, and their order.
struct MenuName
{
    const char* name;
    const char* title;
};
constexpr MenuName kDefaultMenus[] = {
    { "File", "&File" },
    { "Edit", "&Edit" },
    { "Layout", "&Layout" },
    { "Type", "&Type" },
    { "Object", "&Object" },
    { "Table", "T&able" },
    { "View", "&View" },
    { "Window", "&Window" },
    { "Help", "&Help" },
};

/// Command keys taken to another key: the Table panel's split commands are the canvas's.
const QHash<QString, QString>& commandKeyAliases()
{
    // Built on the first call and kept, so handing out a reference is sound.
    static const QHash<QString, QString> aliases = {
        { QStringLiteral("table.splitCellHorizontally"), QStringLiteral("table.splitHorizontally") },
        { QStringLiteral("table.splitCellVertically"), QStringLiteral("table.splitVertically") },
    };
    return aliases;
}

/// Panel commands that open a dialog an application action offers too.
const QHash<QString, QString>& commandDialogIds()
{
    static const QHash<QString, QString> dialogs = {
        { QStringLiteral("pages.section"), QStringLiteral("numberingAndSection") },
    };
    return dialogs;
}

} // namespace

QStringList defaultMenuOrder()
{
    QStringList order;
    for (const MenuName& menu : kDefaultMenus)
        order.append(QLatin1String(menu.name));
    return order;
}

QString menuTitle(const QString& name)
{
    for (const MenuName& menu : kDefaultMenus) {
        if (name == QLatin1String(menu.name))
            return QLatin1String(menu.title);
    }
    return name;
}

QString stripMnemonics(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone "&" is dropped, also at the very end; of a pair the second is kept and skipped
        // over, so "Save && E&xit" gives "Save & Exit".
        if (text.at(i) != QLatin1Char('&'))
            plain.append(text.at(i));
        else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
            plain.append(text.at(++i));
    }
    return plain;
}

QMenu* submenuFor(QMenu* menu, const QString& title)
{
    const QString plain = stripMnemonics(title);
    for (QAction* action : menu->actions()) {
        // Comparing without mnemonics lets "Spe&lling" and "Spelling" share one submenu; the title
        // that came first stays.
        if (action->menu() && stripMnemonics(action->menu()->title()) == plain)
            return action->menu();
    }
    QMenu* submenu = menu->addMenu(title);
    submenu->setObjectName(menu->objectName() + QLatin1Char('.') + plain);
    return submenu;
}

void addSeparatorOnce(QMenu* menu)
{
    const QList<QAction*> actions = menu->actions();
    if (!actions.isEmpty() && !actions.constLast()->isSeparator())
        menu->addSeparator();
}

void removeTrailingSeparators(QMenu* menu)
{
    // Submenus are trimmed first, at every depth; one left empty by this still counts as an entry
    // of its parent.
    for (QAction* action : menu->actions()) {
        if (action->menu())
            removeTrailingSeparators(action->menu());
    }
    // The list is read again on each pass because actions() returns a copy that does not see the
    // removal.
    while (!menu->actions().isEmpty() && menu->actions().constLast()->isSeparator()) {
        QAction* separator = menu->actions().constLast();
        menu->removeAction(separator);
        // removeAction only takes the action out of the menu; it is deleted here only when this
        // menu owns it, as an action with another parent is that parent's to delete.
        if (separator->parent() == menu)
            delete separator;
    }
}

QString shortcutDisplayName(const QString& menuName, const QString& section, const QAction* action)
{
    const QString text = action ? stripMnemonics(action->text()) : QString();
    const QString separator = QStringLiteral(" > ");
    if (section.isEmpty())
        return menuName + separator + text;
    return menuName + separator + stripMnemonics(section) + separator + text;
}

QString commandKey(const QAction* action)
{
    if (!action)
        return {};
    const QString name = action->objectName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // Covers both no dot (-1) and a leading dot (0). With a prefix, "x.table.splitCellVertically"
    // is cut to "table.splitCellVertically" and then aliased to "table.splitVertically".
    if (dot < 1)
        return {};
    const QString key = name.mid(dot + 1);
    return commandKeyAliases().value(key, key);
}

QString commandDialogId(const QString& commandKey)
{
    return commandDialogIds().value(commandKey);
}

} // namespace qv::ui
