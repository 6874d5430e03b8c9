#pragma once

// Where an action of a panel or of the canvas goes in the main window's menus.

#include <QString>

class QAction;

namespace qv::ui {

/// An entry for the main menus: the menu's key (its English title without mnemonic, such as
/// "Window" or "Layout"), a section within it (empty for none; a sub-menu title for the canvas
/// commands) and the action to show there (null for a separator).
struct MenuPlacement
{
    QString menu; ///< the menu's key
    QString section; ///< the section or sub-menu; empty for none
    QAction* action = nullptr; ///< the action; null for a separator
};

} // namespace qv::ui
