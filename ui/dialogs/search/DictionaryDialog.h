#pragma once

// The User Dictionary window: the words the user taught the spelling checker, per language.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv::services {
class SpellService;
}

namespace qv::ui {

class ShellServices;

/// Shows and edits the user dictionary of each language of the spelling service, which takes
/// every Add, Remove and Import at once; imports and exports word-list files. GUI thread only.
class DictionaryDialog : public QDialog
{
    Q_OBJECT

public:
    /// Edits the words of `service` (not owned). With `shell` (not owned) it offers Import and
    /// Export, asking for files through it.
    DictionaryDialog(services::SpellService* service, QWidget* parent, ShellServices* shell = nullptr);

    /// Adds the words of a word-list file to the language shown and says how many in its message
    /// line; the number added, -1 when nothing could be read.
    int importFile(const QString& path);
    /// Writes the words of the language shown to a file and says so in its message line.
    bool exportFile(const QString& path);

private:
    void refresh();
    void addWord();
    void removeSelected();
    void askImport();
    void askExport();
    QString language() const;

    services::SpellService* m_service = nullptr;
    ShellServices* m_shell = nullptr;
    QComboBox* m_languageCombo = nullptr;
    QLineEdit* m_input = nullptr;
    QPushButton* m_addButton = nullptr;
    QListWidget* m_wordList = nullptr;
    QLabel* m_messageLabel = nullptr;
    QPushButton* m_removeButton = nullptr;
};

} // namespace qv::ui
