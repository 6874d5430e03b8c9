#pragma once

// Small widgets in the panel look: dim labels, tool buttons, separators, tool tips that show an
// action's shortcut, and the key rule of widgets that take typed characters.

#include <QString>

class QAction;
class QFrame;
class QIcon;
class QLabel;
class QToolButton;
class QWidget;

namespace qv::ui {

/// The em dash U+2014 alone, shown where a value is absent or mixed.
QString emDashText();

/// A label in the theme's dim text colour (set again on every look change), of `fixedWidth`
/// pixels when that is above 0.
QLabel* makeDimLabel(const QString& text, QWidget* parent, int fixedWidth = 0);
/// An auto-raise tool button with `icon` at 16 x 16, `toolTip` also as its accessible name, focus
/// by Tab only: the one tool button of every panel.
QToolButton* makePanelIconButton(const QIcon& icon, const QString& toolTip, const QString& objectName, QWidget* parent);
/// An auto-raise tool button with the themed icon `iconName` at 16 x 16, `toolTip` also as its
/// accessible name, focus by Tab only.
QToolButton* makePanelToolButton(
    const QString& iconName, const QString& toolTip, const QString& objectName, QWidget* parent);
/// `makePanelToolButton`, checkable.
QToolButton* makePanelToggleButton(
    const QString& iconName, const QString& toolTip, const QString& objectName, QWidget* parent);
/// A plain horizontal line of fixed height 1.
QFrame* makePanelSeparator(QWidget* parent);
/// Gives `widget` the tool tip "text (shortcut)", or `text` while `action` has no shortcut, and
/// `text` as accessible name, again whenever the action changes; nothing for a null pointer.
void bindActionToolTip(QWidget* widget, QAction* action, const QString& text);

/// Makes `widget` claim the keys it takes as typed characters (printable keys without Ctrl, Alt
/// or Meta) before the window's single-key shortcuts ("V", "T" …) see them, as type-ahead lists,
/// search fields and number fields must. Lasts as long as the widget.
void claimPrintableKeys(QWidget* widget);

} // namespace qv::ui
