#pragma once

// The questions the shell's interaction services ask the user: a message box, a file dialog, a
// text or a choice. Each names itself, so that tests answer it through the main window's hooks.

#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace qv::ui {

/// A message box: its object name, texts, buttons in order, the default and escape buttons.
struct MessageRequest
{
    QString objectName; ///< object name of the box ("unsavedChanges")
    QString title; ///< window title
    QString text; ///< the main text
    QString informativeText; ///< the smaller text below it; empty for none
    QStringList buttons; ///< the button labels, left to right as the style orders them
    int defaultButton = 0; ///< index of the default button
    int escapeButton = -1; ///< index of the button Escape and closing stand for; negative: the last
    QMessageBox::Icon icon = QMessageBox::NoIcon; ///< the icon
};

/// A file dialog.
struct FileDialogRequest
{
    /// What the dialog chooses.
    enum Mode {
        OpenFile = 0, ///< an existing file
        SaveFile = 1, ///< a file to write
        ChooseFolder = 2, ///< an existing folder
    };
    int mode = OpenFile; ///< a `Mode`; any other value asks nothing and answers empty
    QString id; ///< names the request for hooks ("openDocument"); the dialog does not show it
    QString caption; ///< window title
    QString directory; ///< the folder, or the suggested file, it starts at
    QString filter; ///< name filters ("Sellevon Documents (*.qvlay)")
};

/// A line of text, or one of a list of items when `items` is not empty.
struct InputRequest
{
    QString id; ///< names the request for hooks
    QString title; ///< window title
    QString label; ///< the prompt beside the field
    QString text; ///< the preset text
    QStringList items; ///< the choices; empty asks for free text
};

} // namespace qv::ui
