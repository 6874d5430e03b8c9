#pragma once

// The fixed entries of the key table, one group a file.

#include "vocabulary/KeyVocabulary.h"

#include <initializer_list>

namespace qv::vocabulary::keyentries {

/// One fixed entry: the name and include names are ASCII, the title UTF-8.
inline KeyEntry fixedEntry(
    const char* name, const char* title, std::initializer_list<const char*> includes, KeyList keys)
{
    QStringList includeNames;
    for (const char* include : includes)
        includeNames.append(QString::fromLatin1(include));
    return { QString::fromLatin1(name), QString::fromUtf8(title), includeNames, std::move(keys) };
}

/// The object specs, the objects they nest and the appearance keys (20 entries).
void appendObjectEntries(QList<KeyEntry>& entries);
/// Text, formatting, settings, tables, output options and script steps (28 entries).
void appendTextAndSettingsEntries(QList<KeyEntry>& entries);

} // namespace qv::vocabulary::keyentries
