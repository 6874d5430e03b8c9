#pragma once

// The rules the main window's menu bar is built by: menu names, titles and order, mnemonics,
// submenus, separators, and the command keys that tell two sources' commands for the same thing.

#include <QString>
#include <QStringList>

class QAction;
class QMenu;

namespace qv::ui {

/// The menus in their order: "File", "Edit", "Layout", "Type", "Object", "Table", "View",
/// "Window", "Help". A menu only panels name goes just before "Window".
QStringList defaultMenuOrder();
/// The title of a menu: "&File" ... "&Help" for the default menus ("T&able" for Table), the name
/// itself for any other.
QString menuTitle(const QString& name);
/// The text without mnemonics: every "&&" stays one "&", every other "&" goes.
QString stripMnemonics(const QString& text);
/// The first submenu of `menu` whose title without mnemonics equals `title`'s; else a new one with
/// that title, named after its parent ("menu.Edit.Spelling").
QMenu* submenuFor(QMenu* menu, const QString& title);
/// Adds a separator unless the menu is empty or ends with one already.
void addSeparatorOnce(QMenu* menu);
/// Removes the separators a menu, and each of its submenus, ends with.
void removeTrailingSeparators(QMenu* menu);
/// What the shortcut editor calls a command: "Edit > Spelling > Check Spelling...", the section
/// left out when empty, mnemonics removed.
QString shortcutDisplayName(const QString& menuName, const QString& section, const QAction* action);
/// The key two sources' commands for the same thing share: the object name after its first "."
/// (empty when that "." is missing or first), the Table panel's split commands taken to the
/// canvas's names.
QString commandKey(const QAction* action);
/// The dialog a panel command stands for ("pages.section" opens "numberingAndSection"): the panel
/// command stays out of the menus while an application action offers that dialog. Empty for most.
QString commandDialogId(const QString& commandKey);

} // namespace qv::ui
