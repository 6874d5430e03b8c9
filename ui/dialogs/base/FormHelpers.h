#pragma once

// What every dialog builds its form from: titled groups with form layouts, dim notes, combo boxes
// whose items carry integer values, and the frame of the dialogs built around a list. The notes and
// the combo helpers live in the widget library, where the property forms use them too.

#include "ui/widgets/containers/NoteLabel.h"
#include "ui/widgets/controls/ComboItems.h"

#include <QSize>
#include <QString>
#include <QStringList>

class QBoxLayout;
class QDialog;
class QFormLayout;
class QGroupBox;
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
/// Gives the row labels of the form layouts of `groups` one width, so that the fields of every
/// group start in one column.
void alignGroupLabels(const QList<QGroupBox*>& groups);
/// The dialog's top-level layout with the dialogs' margins and `spacing` between its rows.
QVBoxLayout* makeDialogLayout(QWidget* dialog, int spacing = kDialogSpacing);
/// A flat list of rows under `headers`, named `objectName`, the last column taking the width left.
QTreeWidget* makeDialogList(QWidget* parent, const QString& objectName, const QStringList& headers);
/// A Close button at the bottom of `layout` that rejects `dialog`.
void addCloseButton(QDialog* dialog, QVBoxLayout* layout);

/// `stored` with each of the `fields` (pointers to members) that the user changed from `shown` to
/// `edited` taken from `edited`: a dialog writes only what was edited, never a value its widgets
/// only clamped or rounded while loading.
template<typename Record, typename... Fields>
Record withUserEdits(Record stored, const Record& shown, const Record& edited, Fields... fields)
{
    const auto take = [&](auto field) {
        if (!(edited.*field == shown.*field))
            stored.*field = edited.*field;
    };
    (take(fields), ...);
    return stored;
}

} // namespace qv::ui
