#pragma once

// Builds a story fragment piece by piece with running counts of what its runs cover and of its
// paragraph separators, so that a long text is built in one pass. The fragment formats its text
// as the fragment's own append functions would, in as few runs as that formatting needs.

#include "model/fragments/Fragments.h"

#include <QString>

namespace qv::io {

/// Appends to a story fragment in time proportional to what is appended.
class FragmentBuilder
{
public:
    /// Appends clean text (see cleanRunText) in a run of that style and overrides; an equal last
    /// run grows. Text that no run covers yet first gets a default run.
    void appendText(const QString& text, const QString& style, const model::CharProps& props);
    /// Appends characters that no run covers (separators, break characters, table text).
    void appendBare(const QString& text);
    /// Formats the paragraph in progress and ends it with a paragraph separator.
    void endParagraph(const QString& style, model::ParaProps props);
    /// Formats the paragraph in progress without ending it.
    void formatLastParagraph(const QString& style, model::ParaProps props);
    /// Anchors a table at the end of the text.
    void appendTable(const model::TableFragment& table);
    /// Anchors a footnote at the end of the text.
    void appendFootnote(const model::StoryFragment& footnote);

    /// Makes room for `characters` more characters and `paragraphs` paragraph records.
    void reserve(qsizetype characters, qsizetype paragraphs);

    /// The fragment built so far; the builder starts again empty.
    model::StoryFragment take();

private:
    model::StoryFragment m_fragment;
    qsizetype m_covered = 0; ///< characters the runs cover
    qsizetype m_separators = 0; ///< paragraph separators in the text
};

} // namespace qv::io
