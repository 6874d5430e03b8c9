#pragma once

// The keyboard shortcuts of the program's commands.

#include <QDialog>

namespace qv::ui {

/// Lists the commands with their shortcuts.
class ShortcutEditorDialog : public QDialog
{
    Q_OBJECT

public:
    /// The dialog over `parent`.
    explicit ShortcutEditorDialog(QWidget* parent = nullptr);
};

} // namespace qv::ui
