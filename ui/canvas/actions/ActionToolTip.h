#pragma once

// The tool tip of a canvas action as its buttons show it: the plain text and the shortcut.

#include <QString>

class QAction;

namespace qv::ui {

/// The action's text without "&" mnemonics and a trailing "...", then " (shortcut)" in the
/// platform's native text when the action has one; empty for a null action.
QString actionToolTip(const QAction* action);

} // namespace qv::ui
