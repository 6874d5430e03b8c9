#pragma once

// The Find/Change window, one per main window.

#include <QDialog>

namespace qv::ui {

/// The modeless Find/Change window. So far it holds its "Find what" field ("findChange.find"),
/// which the "findChange" opener fills from a short text selection, and "Done", which hides the
/// window; what is typed survives until the main window goes. GUI thread only.
class FindChangeDialog : public QDialog
{
    Q_OBJECT

public:
    /// The window over `mainWindow`, its parent; not modal.
    explicit FindChangeDialog(QWidget* mainWindow);
};

} // namespace qv::ui
