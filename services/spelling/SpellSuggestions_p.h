#pragma once

// The measures by which suggestions are found and ranked.

#include <QString>
#include <QStringView>

namespace qv::services {

/// Longest string `boundedEditDistance` compares: one row of cells per character.
inline constexpr int kMaxEditDistanceLength = 64;

/// A sound key of a lower-case word: "ph", "gh", "ck" simplified, letters mapped to one per sound
/// group, vowels kept only as a leading "a", repeats collapsed ("phone" and "fone" give "fn").
QString phoneticKey(const QString& lowerWord);
/// The word without the ASCII vowels a, e, i, o and u.
QString consonantSkeleton(const QString& lowerWord);
/// Bit (c - 'a') for each letter a to z, bit 26 for any other character; 0 for an empty text.
quint32 letterMask(QStringView text);
/// The optimal string alignment distance (insertions, deletions, substitutions and swaps of two
/// neighbours cost 1), or `limit` + 1 once it must exceed the limit or a string has 64 or more units.
int boundedEditDistance(QStringView a, QStringView b, int limit);

} // namespace qv::services
