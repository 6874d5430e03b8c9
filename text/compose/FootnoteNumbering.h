#pragma once

// Footnotes that restart each page, spread or section are numbered as their reference lines are
// placed, on from the notes placed before them in the same group: composition taken up at any
// paragraph then numbers as composition from the start does.

#include "core/Id.h"
#include "model/DocumentSettings.h"
#include "text/compose/ComposerRecords.h"

#include <QHash>
#include <QList>

namespace qv::model {
class DocumentData;
struct StoryParagraph;
struct TextAnchor;
} // namespace qv::model

namespace qv::text::detail {

/// The footnote group of each column of a story: its page, spread or section.
class FootnoteGroups
{
public:
    /// The groups of `layout`'s columns by the document's restart setting.
    FootnoteGroups(const qv::model::DocumentData& document, const StoryLayout& layout);

    /// The restart setting the groups were made for.
    qv::model::FootnoteRestart restart() const { return m_restart; }
    /// The first number of each group.
    int startAt() const { return m_startAt; }
    /// Group of story column `column`. A column past the last counts as the last: text that
    /// did not fit is numbered as in the last frame, where it goes once that has room.
    qint64 groupOf(int column) const;
    /// `count` as it stands before `column`, cleared when no column from there on lies in its
    /// group: counts that can no longer differ in a number then compare equal.
    FootnoteCount countAt(FootnoteCount count, int column) const;
    /// The number of the next footnote, set in `group` after `count`; moves `count` to it.
    int next(FootnoteCount& count, qint64 group) const;
    /// The first column from which a count that `before`'s groups kept or cleared may read
    /// otherwise under these: a column of another group, or a column past the last one of a
    /// group in one and not in the other. The column count of either when none.
    int firstColumnCountingOtherwise(const FootnoteGroups& before) const;

private:
    qv::model::FootnoteRestart m_restart = qv::model::FootnoteRestart::never;
    int m_startAt = 1;
    QList<qint64> m_columnGroups; ///< per column, its group
    QHash<qint64, int> m_lastColumn; ///< per group, its last column
};

/// Whether the story `composer` composes has footnotes numbered again each page, spread or section.
bool footnotesRestart(const Composer& composer);

/// Gives `note` `number` in `numbers`, writing only a number that moved: the numbers are shared
/// with the tables composed under them, and a write would copy them all.
void setFootnoteNumber(QHash<qv::core::Id, int>& numbers, qv::core::Id note, int number);

/// The footnotes of a paragraph whose anchors are `anchors`, in text order: its own and those
/// inside its tables and inline frames, as `search` found them.
QList<qv::core::Id> paragraphFootnotes(const FootnoteSearch& search, const QList<qv::model::TextAnchor>& anchors);

/// Re-shapings a paragraph is allowed for footnote numbers that its lines set in other groups
/// than its shaping assumed.
inline constexpr int kFootnoteNumberReshapes = 3;

/// The restarting footnotes of one paragraph being composed, numbered by the groups their
/// reference lines land in, on from the count of the paragraphs before. Writes the numbers into
/// the composer's layout, where shaping and the notes' blocks read them.
class ParagraphFootnotes
{
public:
    /// The notes of `paragraph`; none when the story's footnotes do not restart.
    ParagraphFootnotes(Composer& composer, const qv::model::StoryParagraph& paragraph);

    /// Numbers the notes as if they all landed in column `column`, after `count`: what the first
    /// shaping assumes, right unless a reference line lands in another group.
    void numberInColumn(const FootnoteCount& count, int column);
    /// True when the notes, numbered in the groups where `lines` (a break pass's, shaped as
    /// `shaped`) and the table rows of `tableNotes` set them, take other numbers than they were
    /// shaped with and a re-shaping is left: they take those.
    bool moved(const FootnoteCount& count, const ShapedEntry& shaped, const QList<ComposedLine>& lines,
        const QList<FootnotePlacement>& tableNotes);
    /// The count after the paragraph, which started from `count` and ends in `column`: its last
    /// note with the number it shows, where moved() last set it.
    FootnoteCount countAfter(const FootnoteCount& count, int column);

private:
    /// The group of each note: of its first piece when a table row set it, else of the line
    /// holding its anchor in the paragraph (its table's or inline frame's for notes inside).
    void landIn(const ShapedEntry& shaped, const QList<ComposedLine>& lines, const QList<FootnotePlacement>& tableNotes);

    Composer& m_composer;
    bool m_restarting = false; ///< the story's footnotes restart each group
    QList<qv::core::Id> m_notes; ///< in text order
    QList<qint64> m_groups; ///< per note, where moved() last set it
    int m_reshapes = kFootnoteNumberReshapes; ///< re-shapings left for numbers that moved
};

} // namespace qv::text::detail
