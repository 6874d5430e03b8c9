#pragma once

#include "model/story/TextChunk.h"

#include <QList>
#include <QString>

namespace qv::model {

/// The content of a story range, as extracted from a story or handed to an insertion.
struct StoryText
{
    /// U+2029 ends a paragraph, U+FFFC marks an anchored item.
    QString text;
    /// From the start of `text`; an insertion also accepts runs too short or too long.
    QList<CharRun> runs;
    /// Entry k: the attribute of the paragraph that the k-th U+2029 of `text` ends.
    QList<ParaAttrPtr> paraAttrs;
    /// Positions relative to the start of `text`, each at a U+FFFC, ascending.
    QList<TextAnchor> anchors;
};

/// One paragraph of a story.
struct StoryParagraph
{
    /// Index of the paragraph in the story.
    int index = 0;
    /// Story position of its first character.
    int start = 0;
    /// Without the separator.
    int length = 0;
    /// False only for the last paragraph.
    bool endsWithSeparator = false;
    /// The paragraph's attribute.
    ParaAttrPtr attr;
};

/// One run of equal character attributes as the story reports it.
struct StoryRun
{
    /// Story position.
    int start = 0;
    /// Characters covered.
    int length = 0;
    /// Empty for plain text.
    CharAttrPtr attr;
};

/// `text` as one run of `attr` (kept as given), without paragraph attributes or anchors.
StoryText makeStoryText(const QString& text, CharAttrPtr attr);

} // namespace qv::model
