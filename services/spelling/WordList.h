#pragma once

// The built-in word lists: their resource format and the three process-wide sets.

#include <QByteArray>
#include <QSet>
#include <QString>

namespace qv::services {

/// Largest word-list payload read (16 MiB); the common list, the largest, decompresses to under
/// 1 MiB. A length header above it is refused before anything is decompressed.
inline constexpr qint64 kMaxWordListBytes = 16 * 1024 * 1024;

/// The words of a word-list resource: a 32-bit big-endian payload length, then a zlib stream of
/// the UTF-8 payload, one word per line joined by LF. Every non-empty line is taken as it stands.
/// Bytes that are not such a list (short, corrupt, longer or shorter than their header says, or
/// over kMaxWordListBytes) give an empty set.
QSet<QString> readWordList(const QByteArray& bytes);

/// The three built-in lists, read from the resources once per process on first use and never
/// changed afterwards, so any thread reads them without a lock.
struct BuiltInWordLists
{
    QSet<QString> common; ///< words spelled alike in US and British English ("en-common")
    QSet<QString> us; ///< US-only spellings ("en-US")
    QSet<QString> british; ///< British-only spellings ("en-GB")
};

/// The built-in lists; the first call loads them (a missing or damaged resource leaves its set empty).
const BuiltInWordLists& builtInWordLists();

/// The variant list of a dictionary language: the British list for "en-GB", else the US list.
const QSet<QString>& wordListFor(const QString& dictionaryLanguage);

} // namespace qv::services
