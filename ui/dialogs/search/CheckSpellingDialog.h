#pragma once

// The Check Spelling window, one per main window.

#include "core/Id.h"
#include "services/spelling/SpellService.h"
#include "ui/contracts/ShellContext.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv::services {
class OpenDocument;
}

namespace qv::ui {

/// The modeless Check Spelling window: walks the misspelled words of the active document from
/// the text cursor, through its story or the whole document, selecting each in the document, and
/// skips, changes, ignores or adds them. The spelling service decides what is misspelled; every
/// change is an undoable step. GUI thread only.
class CheckSpellingDialog : public QDialog
{
    Q_OBJECT

public:
    /// The window over the context's main window, its parent; not modal, idle.
    explicit CheckSpellingDialog(const ShellContext& context);

    /// Binds the active document and begins a run at its text cursor.
    void start();
    /// Whether a word is on show.
    bool hasWordOnShow() const { return m_shown.has_value(); }

private:
    /// A word the user skipped in this run.
    struct SkippedPosition
    {
        core::Id story = core::kNoId;
        int start = 0;
    };

    void buildWindow();
    QPushButton* addButton(const QString& text, const QString& name);
    bool findFrom(core::Id story, int position);
    void showMisspelling(const std::optional<services::Misspelling>& found, bool wrapped);
    void reset(const QString& status);
    int searchScope() const;
    void shiftSkipped(core::Id story, int position, int delta);
    bool locateShownWord();

    void skip();
    void change();
    void changeAll();
    void ignoreAll();
    void addToDictionary();

    services::SpellService* spelling() const;

    ShellContext m_context;
    QPointer<services::OpenDocument> m_document;
    std::optional<services::Misspelling> m_shown;
    QList<SkippedPosition> m_skipped;
    QLabel* m_wordLabel = nullptr;
    QLineEdit* m_changeEdit = nullptr;
    QListWidget* m_suggestionList = nullptr;
    QLabel* m_languageLabel = nullptr;
    QComboBox* m_scopeCombo = nullptr;
    QLabel* m_statusLabel = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_skipButton = nullptr;
    QPushButton* m_changeButton = nullptr;
    QPushButton* m_ignoreAllButton = nullptr;
    QPushButton* m_changeAllButton = nullptr;
    QPushButton* m_addButton = nullptr;
};

} // namespace qv::ui
