/*
 * Turns the user's words into file bytes and back, and reads looser word files for import.
 * Imported lines get the same clean-up as a single added word, while lines of the dictionary file
 * are only trimmed. sortedUserWords has to run before userDictionaryBytes, which joins the words
 * in the order given.
 */
#include "services/spelling/UserDictionaryFile.h"

#include "services/spelling/SpellWords.h"

#include <QRegularExpression>

#include <algorithm>

namespace qv::services {

QSet<QString> parseUserDictionary(const QByteArray& bytes)
{
    QSet<QString> words;
    const QString text = QString::fromUtf8(bytes);
    for (const QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringView word = line.trimmed();
        if (!word.isEmpty())
            words.insert(word.toString());
    }
    return words;
}

QString userDictionaryWord(const QString& word)
{
    QString w = word.trimmed();
    for (QChar& c : w) {
        if (isApostrophe(c))
            c = QChar(kPlainApostrophe);
    }
    return w;
}

QStringList parseImportedWords(const QByteArray& bytes)
{
    static const QRegularExpression kLineBreaks(QStringLiteral("[\\r\\n]+"));
    QStringList words;
    const QString text = QString::fromUtf8(bytes);
    for (const QString& line : text.split(kLineBreaks, Qt::SkipEmptyParts)) {
        QString word = userDictionaryWord(line);
        // Tested after trimming, so an indented "#" line is dropped as well.
        if (word.isEmpty() || word.startsWith(u'#') || word.contains(u' '))
            continue;
        words.append(std::move(word));
    }
    return words;
}

QStringList sortedUserWords(const QSet<QString>& words)
{
    QStringList sorted(words.cbegin(), words.cend());
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        // The tie-break makes the order depend on the words alone, not on the set's arbitrary
        // iteration order: "Polish" and "polish" compare equal when folded, then "P" (U+0050)
        // sorts before "p" (U+0070).
        return folded != 0 ? folded < 0 : a < b;
    });
    return sorted;
}

QByteArray userDictionaryBytes(const QStringList& sortedWords)
{
    QByteArray out = sortedWords.join(u'\n').toUtf8();
    if (!sortedWords.isEmpty())
        out += '\n';
    return out;
}

} // namespace qv::services
