#pragma once

// The active document's hyphenation exceptions: words with "~" where they may break, edited in a
// working copy that OK writes into the document as one step.

#include "ui/dialogs/base/DocumentDialog.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv::ui {

/// Adds, replaces, removes, imports and exports exception words in a working list kept in word
/// key order (one word a key, the key the document's own); OK writes the difference as the undo
/// step "Hyphenation Exceptions", none when nothing changed.
class HyphenationExceptionsDialog : public DocumentDialog
{
    Q_OBJECT

public:
    /// Largest word-list file read by Import: far above any real list, below what would stall.
    static constexpr qint64 kMaxImportBytes = qint64(4) * 1024 * 1024;

    /// The dialog for the shell's active document.
    explicit HyphenationExceptionsDialog(const ShellContext& shell);

    /// The working list, in word order.
    QStringList words() const { return m_working; }

    /// Checks `input` and puts it in place of any word of its key; false (the refusal shown) when
    /// it is no word.
    bool addWord(const QString& input);
    /// Removes every word of the key of `word`; true when one went.
    bool removeWord(const QString& word);
    /// Asks for a word-list file and imports it.
    void askImport();
    /// Imports the words of the file at `path`; how many, -1 when it cannot be read.
    int importFile(const QString& path);
    /// Asks for a file and exports the working list to it.
    void askExport();
    /// Writes the working list to `path` atomically; false (the reason shown) when it failed.
    bool exportFile(const QString& path);

protected:
    bool apply(model::Document& document) override;

private:
    void refresh();
    /// Replaces the words of `word`'s key with it.
    void putWord(const QString& word);

    QStringList m_starting;
    QStringList m_working;
    QLineEdit* m_input = nullptr;
    QPushButton* m_addButton = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_removeButton = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace qv::ui
