#pragma once

// The text forms of the user's words: the user dictionary file and the word files imported into it.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

namespace qv::services {

/// Largest user dictionary or imported word file read (16 MiB, over a million words); a larger
/// file is refused whole.
inline constexpr qint64 kMaxUserWordFileBytes = 16 * 1024 * 1024;

/// The words of a user dictionary file: UTF-8 lines split at LF, each trimmed (so CR LF ends read
/// too), empty lines dropped; every other line is a word as it stands.
QSet<QString> parseUserDictionary(const QByteArray& bytes);

/// The candidate words of an imported file, in file order: UTF-8 lines split at any run of CR and
/// LF, trimmed, apostrophes as U+0027; lines that are empty, begin with "#" or hold a space dropped.
QStringList parseImportedWords(const QByteArray& bytes);

/// The words sorted without regard to case; words that differ only in case in code-point order.
QStringList sortedUserWords(const QSet<QString>& words);

/// The user dictionary form of sorted words: joined by LF, with one LF after the last word, as
/// UTF-8; empty for no words.
QByteArray userDictionaryBytes(const QStringList& sortedWords);

/// A word as the user dictionary keeps it: trimmed, apostrophes as U+0027.
QString userDictionaryWord(const QString& word);

} // namespace qv::services
