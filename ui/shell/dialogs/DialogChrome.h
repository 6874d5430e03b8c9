#pragma once

// What the shell's dialogs share in their frame.

#include <QSize>

#include <QStringList>

class QDialog;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace qv::ui {

/// The first size of the dialogs built around a list.
inline constexpr QSize kListDialogSize(640, 360);

/// The dialog's top-level layout with the shell's margins and spacing.
QVBoxLayout* makeDialogLayout(QWidget* dialog);
/// A flat list of rows under `headers`, named `objectName`, the last column taking the width left.
QTreeWidget* makeDialogList(QWidget* parent, const QString& objectName, const QStringList& headers);
/// A Close button at the bottom of `layout` that rejects `dialog`.
void addCloseButton(QDialog* dialog, QVBoxLayout* layout);

} // namespace qv::ui
