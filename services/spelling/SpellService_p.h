#pragma once

// The shared state of the spelling service and the checks that run on it, on any thread.

#include "services/OpResult.h"
#include "services/spelling/SpellService.h"

#include <QHash>
#include <QReadWriteLock>
#include <QSet>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace qv::model {
class Story;
}

namespace qv::services {

/// Misspelled ranges of one text: (start, length) pairs relative to the text.
using MisspelledRanges = QList<std::pair<int, int>>;

/// Most paragraphs the paragraph cache keeps before it is dropped whole.
inline constexpr qsizetype kMaxCachedParagraphs = 40000;
/// Most characters of keys the paragraph cache keeps (8 Mi, 16 MiB of text) before it is dropped
/// whole: forty thousand long paragraphs would otherwise hold gigabytes. A longer text is not cached.
inline constexpr qint64 kMaxCachedCharacters = 8 * 1024 * 1024;

/// The user dictionary file of a dictionary language: "user-%1.txt" in the Spelling folder.
QString userDictionaryPath(const QString& language);

/// The state every holder of the service shares: the user's words, the ignore list, the revision
/// that moves on with them, and the paragraph cache.
class SpellService::Private
{
public:
    /// Guards `userWords`, `loadedLanguages`, `unreadableFiles` and `ignoredWords`; never held
    /// while a file is read or written, nor while text is checked.
    mutable QReadWriteLock lock;
    /// The user's words per dictionary language, read from the file on first use.
    QHash<QString, QSet<QString>> userWords;
    /// The languages whose user dictionary file has been read.
    QSet<QString> loadedLanguages;
    /// Per language, why an existing user dictionary file could not be read; such a file is
    /// never written over, so that words the program could not read are not lost.
    QHash<QString, QString> unreadableFiles;
    /// Words ignored in this program run, correct in every language.
    QSet<QString> ignoredWords;
    /// Moves on after every change of the user's words or the ignore list.
    std::atomic<qint64> revision { 1 };

    /// Guards the three cache fields below.
    std::mutex cacheMutex;
    /// Misspelled ranges of paragraphs, keyed by language + U+001F + text.
    QHash<QString, std::shared_ptr<const MisspelledRanges>> paragraphCache;
    /// The revision the cache holds for.
    qint64 cacheRevision = 0;
    /// Characters of the cache's keys.
    qint64 cacheCharacters = 0;

    /// Whether a word is spelled correctly in a dictionary language (an empty language: always).
    bool isCorrect(const QString& word, const QString& language);
    /// Exact look-up in the built-in lists, the ignore list and the language's user words.
    bool contains(const QString& word, const QString& language) const;
    /// `contains`, also through the lower-case (and, for capitals, the capitalised) form.
    bool lookupWithCase(const QString& word, const QString& language) const;
    /// Reads the user dictionary file of a language once.
    void ensureUserDictionary(const QString& language);
    /// Writes the user dictionary file of a language; on failure the words stay as they are in
    /// memory and the file keeps its last committed content.
    OpResult saveUserDictionary(const QString& language);

    /// The misspelled ranges of a text in a dictionary language (none for an empty language).
    MisspelledRanges checkText(const QString& text, const QString& language);
    /// `checkText` through the paragraph cache.
    std::shared_ptr<const MisspelledRanges> cachedCheckText(const QString& text, const QString& language);
    /// Appends the misspellings of one paragraph of a story to `out`.
    void checkParagraph(const qv::model::DocumentData& data, const qv::model::Story& story, int paragraph,
        QList<Misspelling>* out);
    /// The first misspelling at or after `fromPosition` in the paragraphs from `fromParagraph` on.
    std::optional<Misspelling> firstMisspellingFrom(
        const qv::model::DocumentData& data, qv::core::Id story, int fromParagraph, int fromPosition);

private:
    /// Stores a checked text in the cache when the revision has not moved on meanwhile.
    void storeInCache(
        const QString& key, qint64 revisionChecked, std::shared_ptr<const MisspelledRanges> ranges);
};

} // namespace qv::services
