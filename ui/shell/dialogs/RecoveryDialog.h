#pragma once

// The offer, at start-up, to recover the work a crashed run left in its autosaves.

#include "services/session/RecoveryFiles.h"

#include <QDialog>
#include <QList>

class QTreeWidget;

namespace qv::ui {

/// Lists the autosaves of documents an earlier run did not close. Its result says what to do:
/// open the selected autosave (also by a double-click on a row), discard them all, or not now.
class RecoveryDialog : public QDialog
{
    Q_OBJECT

public:
    /// The dialog's results.
    enum Result {
        NotNow = 0, ///< keep the autosaves for the next start
        OpenAutoSave = 1, ///< open the selected autosave
        DiscardAll = 2, ///< delete every listed autosave
    };

    /// A dialog listing `entries`, newest first as given, the first row current.
    RecoveryDialog(const QList<services::RecoveryEntry>& entries, QWidget* parent = nullptr);

    /// The entry of the current row; an empty entry when no row is current.
    services::RecoveryEntry selectedEntry() const;

private:
    QList<services::RecoveryEntry> m_entries;
    QTreeWidget* m_list = nullptr;
};

} // namespace qv::ui
