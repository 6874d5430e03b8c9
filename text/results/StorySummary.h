#pragma once

// What every reader learns of a composed story's summary: its counters and its font
// substitutions. The composer fills them; queries, painting, export and services read them.

#include <QString>

namespace qv::text {

/// Counters of one story's text; filled by the story summary.
struct TextStatistics
{
    int characters = 0; ///< characters of the story
    int words = 0; ///< words of the story
    int lines = 0; ///< lines placed
    int paragraphs = 0; ///< paragraphs
    int oversetCharacters = 0; ///< characters that did not fit
    int oversetLines = 0; ///< lines that did not fit
    int oversetBlocks = 0; ///< nested text areas (table cells) whose text does not fit

    /// Counter by counter.
    friend bool operator==(const TextStatistics&, const TextStatistics&) = default;
};

/// One font substitution: the face a format asks for and the face the text is shown in.
struct FontUse
{
    QString requestedFamily; ///< family the character format asks for
    QString requestedStyle; ///< style the character format asks for
    QString family; ///< family the text is shown in
    QString style; ///< style the text is shown in
    bool familyMissing = false; ///< the requested family is not installed

    /// Field by field.
    friend bool operator==(const FontUse&, const FontUse&) = default;
};

} // namespace qv::text
