#pragma once

// The application-wide spelling checker: built-in English word lists, the user's words and the
// ignore list, checks of paragraphs and stories, the next misspelling, suggestions.

#include "core/Id.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qv::model {
class DocumentData;
}

namespace qv::services {

/// One misspelled word of a story.
struct Misspelling
{
    qv::core::Id story = qv::core::kNoId; ///< the story that holds the word
    int start = 0; ///< position of the word's first character in the story text
    int length = 0; ///< story characters the word spans, soft hyphens included
    QString word; ///< the word as checked: soft hyphens removed, apostrophes as U+0027
    QString language; ///< the dictionary language it was checked in ("en-US" or "en-GB")

    /// Member-wise comparison.
    friend bool operator==(const Misspelling&, const Misspelling&) = default;
};

/// What a change of the user's words came to. Words changed in memory stay changed for the
/// program run even when their file could not be written; `saved` and `message` tell the caller.
struct DictionaryChange
{
    /// Words added or removed (for an import, the number added); -1 when an import read nothing.
    int count = 0;
    /// The user dictionary file holds the change; true when nothing was to be saved.
    bool saved = true;
    /// Why the import read nothing or the file does not hold the change; empty otherwise.
    QString message;

    /// True when the user's words changed.
    explicit operator bool() const { return count > 0; }
    /// True when the caller has a problem to show: nothing read, or a change not saved.
    bool failed() const { return count < 0 || !saved; }
};

/// The dictionary language of a language tag: "en-GB" for British, Irish, Australian, New
/// Zealand, South African and Indian English, "en-US" for every other English tag, else empty.
QString normalizeLanguage(const QString& tag);

/// The name shown for a language tag: "English: USA", "English: UK" or "[No Language]".
QString languageDisplayName(const QString& tag);

/// The spelling checker of the program run, shared by every open document. Checks are safe on
/// worker threads; the operations that change the user's words run on the GUI thread.
class SpellService : public QObject
{
    Q_OBJECT

public:
    class Private;

    /// A checker with the built-in lists (loaded on first use) and no user words read yet.
    explicit SpellService(QObject* parent = nullptr);
    /// Releases the private data; background checks holding it finish on their own.
    ~SpellService() override;

    /// The dictionary languages, "en-US" then "en-GB".
    static QStringList languages();

    /// Every misspelled word of the story, in story order; empty for an unknown story.
    QList<Misspelling> checkStory(const qv::model::DocumentData& data, qv::core::Id story) const;
    /// The first misspelled word at or after `position` in `story`; with `wrap`, continues through
    /// the other stories in id order and back to the text before `position`, setting `*wrapped`
    /// when the search began again at the first story.
    std::optional<Misspelling> nextMisspelling(const qv::model::DocumentData& data, qv::core::Id story,
        int position, bool wrap, bool* wrapped = nullptr) const;
    /// At most `maxCount` replacements for a misspelled word, best first, in the word's case.
    QStringList suggestions(const QString& word, const QString& language, int maxCount) const;

    /// Adds a word to the user dictionary of the language and saves the file.
    DictionaryChange addWord(const QString& word, const QString& language);
    /// Removes a word (as `userWords` lists it) from the user dictionary and saves the file.
    DictionaryChange removeWord(const QString& word, const QString& language);
    /// Accepts a word in every language until the program ends (never saved).
    void ignoreWord(const QString& word);
    /// The user's words of a language, sorted without regard to case.
    QStringList userWords(const QString& language) const;
    /// Adds the words of a text file (one a line; blank lines, "#" comments and lines with a space
    /// skipped) and saves; count -1 for a language that is not English or a file that cannot be read.
    DictionaryChange importUserWords(const QString& filePath, const QString& language);
    /// Writes the user's words of a language to a file in the user dictionary form; true when written.
    bool exportUserWords(const QString& filePath, const QString& language) const;

    /// The shared private data, held by background checks so that it outlives the service.
    const std::shared_ptr<Private>& privateData() const { return m_d; }

Q_SIGNALS:
    /// The user's words or the ignore list changed.
    void userDictionaryChanged();

private:
    /// Announces a change that moved the revision on.
    void announceChange();

    std::shared_ptr<Private> m_d;
};

} // namespace qv::services
