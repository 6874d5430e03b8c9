#pragma once

// The offer, at start-up, to recover the work a run that did not close properly left in its
// automatic saves.

#include "services/session/RecoveryFiles.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTreeWidget;

namespace qv::ui {

/// Lists the automatic saves of documents an earlier run did not close. It decides nothing: its
/// result says what the caller does: open the selected one (also a double-click on a row),
/// discard them all, or not now. GUI thread only.
class RecoveryDialog : public QDialog
{
    Q_OBJECT

public:
    /// The dialog's results.
    enum Result {
        NotNow = 0, ///< keep the automatic saves for the next start (also Escape and closing)
        OpenAutoSave = 1, ///< open the selected automatic save
        DiscardAll = 2, ///< delete every listed automatic save
    };

    /// A dialog listing `entries` in the order given, the first row current.
    RecoveryDialog(const QList<services::RecoveryEntry>& entries, QWidget* parent = nullptr);

    /// The entry of the current row; an empty entry when no row is current.
    services::RecoveryEntry selectedEntry() const;

private:
    QList<services::RecoveryEntry> m_entries;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_open = nullptr;
};

} // namespace qv::ui
