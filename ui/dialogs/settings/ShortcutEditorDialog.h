#pragma once

// The keyboard shortcuts of every command: looked up, assigned, moved and reset on a pending copy
// that reaches the commands only on OK.

#include <QDialog>
#include <QHash>
#include <QKeySequence>
#include <QString>

class QDialogButtonBox;
class QKeySequenceEdit;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::ui {

class SearchField;
class ShortcutRegistry;

/// The Keyboard Shortcuts dialog over the main window's registry: commands by category with their
/// pending and default keys, a search, and Assign, Reassign, Remove, Default and Reset All on the
/// pending keys. A key another command holds is refused with a message naming it, and Reassign
/// takes it over. OK sets the changed commands' keys and saves them; Cancel drops everything.
/// GUI thread only.
class ShortcutEditorDialog : public QDialog
{
    Q_OBJECT

public:
    /// Pause after the last keystroke before the search runs.
    static constexpr int kSearchDebounceMs = 80;

    /// The dialog over `registry` (not owned; it outlives the dialog), nothing selected.
    explicit ShortcutEditorDialog(ShortcutRegistry* registry, QWidget* parent = nullptr);

    /// The key `id` will have after OK; empty for none or an unknown id.
    QKeySequence pendingShortcut(const QString& id) const { return pending.value(id); }

private:
    /// Creates the search, the tree, the key row, the message and the buttons.
    void buildWidgets();
    /// Connects the controls to the operations below.
    void connectControls(QPushButton* resetAllButton, QDialogButtonBox* buttons);
    void populate();
    void applyFilter(const QString& text);
    void updateSelection();
    bool assignShortcut(const QString& id, const QKeySequence& keys, bool reassign);
    QString commandUsing(const QString& id, const QKeySequence& keys) const;
    void updateRow(const QString& id);
    void resetToDefault();
    void removeShortcut();
    void resetAll();
    void applyChanges();
    /// The id of the current command row; empty for a category row or none.
    QString currentId() const;
    /// The text path of a command; the id itself for one the registry does not know.
    QString commandText(const QString& id) const;

    ShortcutRegistry* registry;
    QHash<QString, QKeySequence> pending;
    QHash<QString, QTreeWidgetItem*> rows;
    SearchField* search = nullptr;
    QTreeWidget* tree = nullptr;
    QKeySequenceEdit* keyEdit = nullptr;
    QPushButton* assignButton = nullptr;
    QPushButton* reassignButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* defaultButton = nullptr;
    QLabel* message = nullptr;
};

} // namespace qv::ui
