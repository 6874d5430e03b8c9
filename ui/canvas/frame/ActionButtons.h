#pragma once

// Buttons that mirror actions of the view's command table, which the tools panel and the control
// bar share, and the disabled stand-ins the control bar shows over a view without that table.

#include <QString>

class QAction;
class QObject;
class QToolButton;
class QWidget;

namespace qv::ui {

/// A command a bar shows: its id, and the text and default shortcut its stand-in carries.
struct BarCommand
{
    const char* actionId;
    const char* iconKey;
    const char* text; ///< source text, in the bar's translation context
    const char* shortcut; ///< portable text; empty for none
    bool checkable;
};

/// Length of "canvas.", cut from an action id to name the button that mirrors it.
inline constexpr qsizetype kCanvasIdPrefixLength = 7;

/// The property holding a button's extra tool-tip line, shown under the action's own.
inline constexpr char kButtonTipNoteProperty[] = "qv.tipNote";

/// The command `id` of a command table (a direct child action named so); null when it has none.
QAction* findCommand(const QObject* commands, const QString& id);

/// Adds to `table` a disabled action standing in for `command`, its text translated in `context`.
QAction* addStandInCommand(QObject* table, const BarCommand& command, const char* context);

/// Gives `button` the tool tip (with its note), enabled and checked state of `action`.
void syncButtonFromAction(QToolButton* button, const QAction* action);

/// An auto-raised button named `objectName` without keyboard focus, showing `iconKey` at 16
/// pixels, that triggers `action` and follows its changes; fixed at `side` pixels when positive.
QToolButton* makeActionButton(
    QWidget* parent, QAction* action, const QString& objectName, const QString& iconKey, int side);

} // namespace qv::ui
