/*
 * Numbers restarting footnotes by mapping each layout column to a group key and carrying a running
 * count, a group and its last number, from paragraph to paragraph. A paragraph's notes are first
 * numbered for an assumed column, then checked against the lines and table rows that were actually
 * set, and finally turned into the count the next paragraph starts from. The calls need that
 * order, with the same starting count each time. The numbers live in the layout's hash, which
 * every step here reads or writes.
 */
#include "text/compose/FootnoteNumbering.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "model/story/TextChunk.h"
#include "text/compose/ShapedTextCache.h"

#include <algorithm>
#include <limits>

namespace qv::text::detail {

namespace {

/// A column past every column: counts as the last one.
constexpr int kOverset = std::numeric_limits<int>::max();

/// The group key of `frame` under `restart`.
qint64 groupKey(const qv::model::DocumentData& document, qv::model::FootnoteRestart restart, const FrameArea& frame)
{
    // Keys are comparable only under one restart setting, since a page id and a spread index may
    // be the same integer. The complement turns a master id of 5 into -6, clear of the spread
    // indices, which start at 0.
    switch (restart) {
    case qv::model::FootnoteRestart::eachPage:
        return static_cast<qint64>(frame.pageId);
    case qv::model::FootnoteRestart::eachSpread:
        // Master spreads have no index: their master's id, kept apart from indices.
        return frame.spread >= 0 ? frame.spread : ~static_cast<qint64>(frame.masterId);
    case qv::model::FootnoteRestart::eachSection:
        return frame.pageIndex >= 0 ? document.sectionStartIndex(frame.pageIndex) : -1;
    case qv::model::FootnoteRestart::never:
        break;
    }
    return 0;
}

/// Calls `visit(anchor, note)` for each footnote of `anchors` in text order: a footnote anchor
/// with its own story, a table or inline frame with each note `search` found inside it.
template<typename Visit>
void forEachFootnote(const FootnoteSearch& search, const QList<qv::model::TextAnchor>& anchors, Visit&& visit)
{
    // An anchor of another kind with nothing found inside it is skipped. Numbering and landing
    // both walk anchors through here, which keeps their lists in the same order, note for note.
    for (const qv::model::TextAnchor& anchor : anchors) {
        if (anchor.kind == qv::model::AnchorKind::footnote) {
            visit(anchor, anchor.id);
        } else if (const auto inside = search.nested.constFind(anchor.id); inside != search.nested.cend()) {
            for (const qv::core::Id note : *inside)
                visit(anchor, note);
        }
    }
}

} // namespace

FootnoteGroups::FootnoteGroups(const qv::model::DocumentData& document, const StoryLayout& layout)
    : m_restart(document.settings.footnotes.restart)
    , m_startAt(document.settings.footnotes.startAt)
{
    m_columnGroups.reserve(layout.columns.size());
    for (const ColumnArea& column : layout.columns) {
        const qint64 key = groupKey(document, m_restart, layout.frames.at(column.frame));
        m_columnGroups.append(key);
        // Inserting again overwrites, so the highest column of a group remains: keys 7, 7, 9 leave
        // 7 at column 1 and 9 at column 2.
        m_lastColumn.insert(key, int(m_columnGroups.size()) - 1);
    }
}

qint64 FootnoteGroups::groupOf(int column) const
{
    // Without columns the clamp below would have an upper bound of -1, under its lower bound,
    // which std::clamp does not allow.
    if (m_columnGroups.isEmpty())
        return kNoFootnoteGroup;
    return m_columnGroups.at(std::clamp(column, 0, int(m_columnGroups.size()) - 1));
}

FootnoteCount FootnoteGroups::countAt(FootnoteCount count, int column) const
{
    if (count.group == kNoFootnoteGroup)
        return count;
    // With keys 7, 7, 9, a count in group 7 is kept before column 1 and cleared before column 2.
    // The cap lets a column past the end still keep a count of the last column's group.
    const int from = std::min(column, int(m_columnGroups.size()) - 1);
    if (m_lastColumn.value(count.group, -1) < from)
        return FootnoteCount {};
    return count;
}

int FootnoteGroups::next(FootnoteCount& count, qint64 group) const
{
    // With a first number of 1 and a count at 3 in group 7, the next note gets 4 in group 7 but 1
    // in group 9. Notes without a group never continue a count: each gets the first number.
    count.number = count.group == group && group != kNoFootnoteGroup ? count.number + 1 : m_startAt;
    count.group = group;
    return count.number;
}

int FootnoteGroups::firstColumnCountingOtherwise(const FootnoteGroups& before) const
{
    if (m_restart != before.m_restart || m_startAt != before.m_startAt)
        return 0;
    const int shared = int(std::min(m_columnGroups.size(), before.m_columnGroups.size()));
    // Columns past the last of the shorter list count as its last: their groups differ.
    int first = m_columnGroups.size() == before.m_columnGroups.size() ? shared : std::max(0, shared - 1);
    for (int column = 0; column < first; ++column) {
        if (m_columnGroups.at(column) != before.m_columnGroups.at(column)) {
            first = column;
            break;
        }
    }
    // A count of a group is kept up to the group's last column and cleared after it. Groups
    // met only from `first` on lie in no count before it.
    for (auto it = before.m_lastColumn.cbegin(); it != before.m_lastColumn.cend(); ++it) {
        // The column comparison alone can answer too late. Keys 7, 9, 8, 7 becoming 7, 9, 8, 8
        // first differ at column 3, yet group 7 now ends at column 0 instead of 3, so a count of
        // it reads differently from column 1 on.
        const int last = m_lastColumn.value(it.key(), -1);
        if (last >= 0 && last != it.value())
            first = std::min(first, std::min(last, it.value()) + 1);
    }
    return first;
}

// Builds the groups on first use and again when the settings differ. Columns are not compared, so
// code that changes them has to reset the pointer for new groups to be made. A rebuild may end the
// life of a reference returned earlier.
const FootnoteGroups& Composer::footnoteGroups()
{
    const qv::model::FootnoteOptions& notes = document.settings.footnotes;
    if (!layout->footnoteGroups || layout->footnoteGroups->restart() != notes.restart
        || layout->footnoteGroups->startAt() != notes.startAt)
        layout->footnoteGroups = std::make_shared<const FootnoteGroups>(document, *layout);
    return *layout->footnoteGroups;
}

bool footnotesRestart(const Composer& composer)
{
    return composer.document.settings.footnotes.restart != qv::model::FootnoteRestart::never
        && !composer.layout->footnoteSearch.notes.isEmpty();
}

void setFootnoteNumber(QHash<qv::core::Id, int>& numbers, qv::core::Id note, int number)
{
    const auto found = std::as_const(numbers).constFind(note);
    if (found == numbers.cend() || *found != number)
        numbers.insert(note, number);
}

QList<qv::core::Id> paragraphFootnotes(const FootnoteSearch& search, const QList<qv::model::TextAnchor>& anchors)
{
    QList<qv::core::Id> notes;
    forEachFootnote(search, anchors, [&](const qv::model::TextAnchor&, qv::core::Id note) { notes.append(note); });
    return notes;
}

ParagraphFootnotes::ParagraphFootnotes(Composer& composer, const qv::model::StoryParagraph& paragraph)
    : m_composer(composer)
{
    // Leaving here keeps the note list empty, which makes numbering and the moved check do nothing
    // and passes the count on unchanged.
    if (!footnotesRestart(composer))
        return;
    m_restarting = true;
    m_notes = paragraphFootnotes(
        composer.layout->footnoteSearch, composer.story->anchors(paragraph.start, paragraph.start + paragraph.length));
}

void ParagraphFootnotes::numberInColumn(const FootnoteCount& count, int column)
{
    if (m_notes.isEmpty())
        return;
    const FootnoteGroups& groups = m_composer.footnoteGroups();
    const qint64 group = groups.groupOf(column);
    // Works on a copy, because the later check has to start again from the same count.
    FootnoteCount next = count;
    for (const qv::core::Id note : std::as_const(m_notes))
        setFootnoteNumber(m_composer.layout->footnoteNumbers, note, groups.next(next, group));
}

// Notes shaped as 4 and 5 whose second line lands in a new group become 4 and 1, and the result is
// true. New digits can change line widths and so move the lines again, which is why the
// re-shapings are limited. Once they run out, the numbers stay as shaped, even where the landing
// disagrees.
bool ParagraphFootnotes::moved(const FootnoteCount& count, const ShapedEntry& shaped,
    const QList<ComposedLine>& lines, const QList<FootnotePlacement>& tableNotes)
{
    if (m_notes.isEmpty())
        return false;
    landIn(shaped, lines, tableNotes);
    const FootnoteGroups& groups = m_composer.footnoteGroups();
    QHash<qv::core::Id, int>& numbers = m_composer.layout->footnoteNumbers;
    FootnoteCount next = count;
    QList<int> landed;
    landed.reserve(m_groups.size());
    for (const qint64 group : std::as_const(m_groups))
        landed.append(groups.next(next, group));
    // Both lists come from the paragraph's anchors; were they ever to differ, the numbers stay.
    if (landed.size() != m_notes.size() || m_reshapes <= 0)
        return false;
    bool same = true;
    for (qsizetype i = 0; i < m_notes.size() && same; ++i)
        same = std::as_const(numbers).value(m_notes.at(i), 0) == landed.at(i);
    if (same)
        return false;
    --m_reshapes;
    for (qsizetype i = 0; i < m_notes.size(); ++i)
        setFootnoteNumber(numbers, m_notes.at(i), landed.at(i));
    return true;
}

FootnoteCount ParagraphFootnotes::countAfter(const FootnoteCount& count, int column)
{
    if (!m_restarting)
        return count;
    const FootnoteGroups& groups = m_composer.footnoteGroups();
    FootnoteCount after = count;
    // Reads the number from the hash instead of counting again, so the next paragraph goes on from
    // what is shown even when the re-shapings ran out.
    if (!m_notes.isEmpty()) {
        // Never broken into lines: the notes went overset with the paragraph.
        after.group = m_groups.size() == m_notes.size() ? m_groups.constLast() : groups.groupOf(kOverset);
        after.number = m_composer.layout->footnoteNumbers.value(m_notes.constLast(), 0);
    }
    return groups.countAt(after, column);
}

void ParagraphFootnotes::landIn(
    const ShapedEntry& shaped, const QList<ComposedLine>& lines, const QList<FootnotePlacement>& tableNotes)
{
    const FootnoteGroups& groups = m_composer.footnoteGroups();
    const FootnoteSearch& search = m_composer.layout->footnoteSearch;
    m_groups.clear();
    qsizetype line = 0;
    forEachFootnote(search, shaped.anchors, [&](const qv::model::TextAnchor& anchor, qv::core::Id note) {
        while (line < lines.size() && lines.at(line).end <= anchor.pos)
            ++line;
        const bool onLine = line < lines.size() && lines.at(line).start <= anchor.pos;
        int column = onLine ? lines.at(line).column : kOverset;
        if (anchor.kind != qv::model::AnchorKind::footnote) {
            for (const FootnotePlacement& piece : tableNotes) {
                if (piece.story == note && piece.firstLine == 0) {
                    column = piece.column;
                    break;
                }
            }
        }
        m_groups.append(groups.groupOf(column));
    });
}

} // namespace qv::text::detail
