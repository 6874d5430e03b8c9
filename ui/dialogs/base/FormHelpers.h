#pragma once

// What every dialog builds its form from: titled groups with form layouts, dim notes, combo boxes
// whose items carry integer values, and the frame of the dialogs built around a list.

#include <QSize>
#include <QString>
#include <QStringList>

class QBoxLayout;
class QComboBox;
class QDialog;
class QFormLayout;
class QGroupBox;
class QLabel;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace qv::ui {

/// The first size of the dialogs built around a list.
inline constexpr QSize kListDialogSize(640, 360);
/// Space between the rows of a dialog's top-level layout.
inline constexpr int kDialogSpacing = 12;

/// A group box titled `title` holding a form layout (vertical spacing 6), added to `into` without
/// stretch; the box goes to `*box` when asked for. The form layout.
QFormLayout* addFormGroup(QBoxLayout* into, const QString& title, QGroupBox** box = nullptr);
/// A word-wrapped label in the look's dim text colour, for a note under fields.
QLabel* makeNoteLabel(const QString& text, QWidget* parent);
/// Appends an item showing `text` whose user data is `value` (a 64-bit integer).
void addComboItem(QComboBox* box, const QString& text, int value);
/// The current item's integer value; `fallback` when nothing is current or the item has no value.
int comboValue(const QComboBox* box, int fallback);
/// Makes current the first item whose value is `value`; nothing changes when no item has it.
void setComboValue(QComboBox* box, int value);

/// The dialog's top-level layout with the dialogs' margins and `spacing` between its rows.
QVBoxLayout* makeDialogLayout(QWidget* dialog, int spacing = kDialogSpacing);
/// A flat list of rows under `headers`, named `objectName`, the last column taking the width left.
QTreeWidget* makeDialogList(QWidget* parent, const QString& objectName, const QStringList& headers);
/// A Close button at the bottom of `layout` that rejects `dialog`.
void addCloseButton(QDialog* dialog, QVBoxLayout* layout);

} // namespace qv::ui
