#pragma once

// The panels' own modal dialogs: the common layout and buttons, a line of text, a message.

#include <QString>
#include <QStringList>

class QBoxLayout;
class QDialog;
class QVBoxLayout;
class QWidget;

namespace qv::ui {

/// Names the dialog, sets its title and gives it the panel dialogs' vertical layout (margins 16,
/// 16, 16, 12, spacing 8), which it returns.
QVBoxLayout* initPanelDialog(QDialog* dialog, const QString& objectName, const QString& title);
/// Adds OK ("dialogOk", labelled `okText` when that is not empty) and Cancel ("dialogCancel") to
/// `layout`, wired to accept and reject.
void addDialogButtons(QDialog* dialog, QBoxLayout* layout, const QString& okText = QString());
/// Asks for one line of text ("textInputDialog"); true and `text` replaced when accepted.
bool textInputDialog(QWidget* parent, const QString& title, const QString& label, QString& text);
/// A message ("messageDialog") with `buttons` in order, the first the default; `details` in a
/// read-only box below when not empty. The index of the pressed button; -1 when closed otherwise.
int messageDialog(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons,
    const QString& details = QString());
/// `messageDialog` with one OK button.
void showMessage(QWidget* parent, const QString& title, const QString& text, const QString& details = QString());

} // namespace qv::ui
