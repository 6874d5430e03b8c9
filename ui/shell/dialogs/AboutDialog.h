#pragma once

// The program's name, version and icon.

#include <QDialog>

namespace qv::ui {

/// The About dialog.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    /// The dialog over `parent`.
    explicit AboutDialog(QWidget* parent = nullptr);
};

} // namespace qv::ui
