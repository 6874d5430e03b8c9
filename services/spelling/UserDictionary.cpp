// The user's words: reading and writing the user dictionary files, adding, removing, ignoring,
// importing and exporting words.

#include "io/files/AtomicWrite.h"
#include "io/textimport/decoding/TextImportFile.h"
#include "services/settings/AppPaths.h"
#include "services/spelling/SpellService.h"
#include "services/spelling/SpellService_p.h"
#include "services/spelling/UserDictionaryFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QReadLocker>
#include <QWriteLocker>

namespace qv::services {

namespace {

QString spellText(const char* text)
{
    return QCoreApplication::translate("SpellService", text);
}

/// Writes sorted words in the user dictionary form atomically: the old file stays whole unless
/// the new one was written completely. No words make an empty file; the folder is not made.
OpResult writeUserWordFile(const QString& path, const QStringList& sortedWords, io::LinkAtName links)
{
    QString reason;
    if (!io::writeFileAtomically(path, userDictionaryBytes(sortedWords), &reason,
            io::AtomicWriteOptions { .links = links, .createFolder = false, .allowEmpty = true }))
        return OpResult::failure(spellText("\"%1\" could not be saved: %2").arg(path, reason));
    return OpResult::success();
}

/// A change of the user's words in memory and what saving it came to.
DictionaryChange changeSaved(int count, const OpResult& saved)
{
    return DictionaryChange { count, saved.ok, saved.message };
}

} // namespace

// For "en-GB" the path ends in "/user-en-GB.txt". Loading and saving both build the path here, so
// they must be given the same form of the language; the callers pass the result of
// normalizeLanguage.
QString userDictionaryPath(const QString& language)
{
    return AppPaths::spellingDir() + QStringLiteral("/user-%1.txt").arg(language);
}

void SpellService::Private::ensureUserDictionary(const QString& language)
{
    {
        const QReadLocker locked(&lock);
        if (loadedLanguages.contains(language))
            return;
    }
    const QString path = userDictionaryPath(language);
    QSet<QString> words;
    QString unreadable;
    // A missing file leaves `unreadable` empty, so the language starts with no words and can be
    // saved later. A file that fails to read leaves its reason there, which makes
    // saveUserDictionary refuse.
    if (QFileInfo::exists(path)) {
        QByteArray bytes;
        if (io::readTextImportFile(path, &bytes, &unreadable, kMaxUserWordFileBytes))
            words = parseUserDictionary(bytes);
    }
    const QWriteLocker locked(&lock);
    // The file was read without the lock, so another thread may have loaded the language meanwhile
    // and even added words; a second insert would throw those away.
    if (loadedLanguages.contains(language))
        return;
    userWords.insert(language, std::move(words));
    // Set after a failed read too, so later calls return early instead of trying the file again.
    loadedLanguages.insert(language);
    if (!unreadable.isEmpty())
        unreadableFiles.insert(language, unreadable);
}

// Works on a snapshot: the words and the read failure are copied under one read lock, and the slow
// file work runs after its release. A caller must have let go of the write lock, or the read lock
// here would never be granted.
OpResult SpellService::Private::saveUserDictionary(const QString& language)
{
    QSet<QString> words;
    QString unreadable;
    {
        const QReadLocker locked(&lock);
        words = userWords.value(language);
        unreadable = unreadableFiles.value(language);
    }
    const QString path = userDictionaryPath(language);
    if (!unreadable.isEmpty()) {
        return OpResult::failure(
            spellText("\"%1\" could not be saved: it could not be read (%2), so it is not written over")
                .arg(path, unreadable));
    }
    // A file of the data folder: a link at its name is replaced, never written through.
    return writeUserWordFile(path, sortedUserWords(words), io::LinkAtName::replace);
}

// Changes the set in memory first, then saves and announces. A failed save does not take the word
// out again: the result still counts 1 and carries the failure message.
DictionaryChange SpellService::addWord(const QString& word, const QString& language)
{
    const QString l = normalizeLanguage(language);
    const QString w = userDictionaryWord(word);
    // An entry is a single word, so "ice cream" is refused before the dictionary is even loaded.
    if (l.isEmpty() || w.isEmpty() || w.contains(u' '))
        return {};
    m_d->ensureUserDictionary(l);
    {
        const QWriteLocker locked(&m_d->lock);
        QSet<QString>& words = m_d->userWords[l];
        if (words.contains(w))
            return {};
        words.insert(w);
    }
    const OpResult saved = m_d->saveUserDictionary(l);
    announceChange();
    return changeSaved(1, saved);
}

DictionaryChange SpellService::removeWord(const QString& word, const QString& language)
{
    const QString l = normalizeLanguage(language);
    if (l.isEmpty())
        return {};
    m_d->ensureUserDictionary(l);
    {
        const QWriteLocker locked(&m_d->lock);
        // The match is exact, case included: removing "Qt" leaves "qt" in place. A word that is
        // not in the set ends the call before any file is written.
        if (!m_d->userWords[l].remove(word.trimmed()))
            return {};
    }
    const OpResult saved = m_d->saveUserDictionary(l);
    announceChange();
    return changeSaved(1, saved);
}

// Puts the word in `ignoredWords` alone, which has no language here, and writes no file.
void SpellService::ignoreWord(const QString& word)
{
    const QString w = userDictionaryWord(word);
    if (w.isEmpty())
        return;
    {
        const QWriteLocker locked(&m_d->lock);
        if (m_d->ignoredWords.contains(w))
            return;
        m_d->ignoredWords.insert(w);
    }
    announceChange();
}

QStringList SpellService::userWords(const QString& language) const
{
    const QString l = normalizeLanguage(language);
    if (l.isEmpty())
        return {};
    m_d->ensureUserDictionary(l);
    QSet<QString> words;
    {
        const QReadLocker locked(&m_d->lock);
        words = m_d->userWords.value(l);
    }
    return sortedUserWords(words);
}

DictionaryChange SpellService::importUserWords(const QString& filePath, const QString& language)
{
    const QString l = normalizeLanguage(language);
    // A count of -1 marks an import that could not begin; nothing needed saving, so the saved flag
    // stays true.
    if (l.isEmpty())
        return { -1, true, spellText("There is no user dictionary for the language \"%1\".").arg(language) };
    // Regular files only, and never more than the limit: a FIFO or a device would block or not end.
    QByteArray bytes;
    QString error;
    if (!io::readTextImportFile(filePath, &bytes, &error, kMaxUserWordFileBytes))
        return { -1, true, error };
    m_d->ensureUserDictionary(l);
    int added = 0;
    {
        const QWriteLocker locked(&m_d->lock);
        QSet<QString>& words = m_d->userWords[l];
        // A word listed twice is already in the set the second time and is not counted again:
        // "foo", "bar", "foo" imported into an empty dictionary gives 2.
        for (const QString& w : parseImportedWords(bytes)) {
            if (words.contains(w))
                continue;
            words.insert(w);
            ++added;
        }
    }
    if (added == 0)
        return {};
    const OpResult saved = m_d->saveUserDictionary(l);
    announceChange();
    return changeSaved(added, saved);
}

bool SpellService::exportUserWords(const QString& filePath, const QString& language) const
{
    // Follows a link at the chosen name, unlike the save of the dictionary itself, and passes on
    // only success or failure, without the reason.
    return writeUserWordFile(filePath, userWords(language), io::LinkAtName::follow).ok;
}

} // namespace qv::services
