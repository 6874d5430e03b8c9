#include "text/compose/StoryStatistics.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/compose/BlockRecords.h"
#include "text/compose/ShapedTextCache.h"
#include "text/compose/TableComposer.h"
#include "text/compose/WordCount.h"
#include "text/fonts/FontRegistry.h"
#include "text/shaping/ShapedParagraph.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv::text {

namespace {

/// Characters per line assumed for unplaced text when no line was placed to measure.
constexpr double kUnmeasuredCharactersPerLine = 60;

template<typename T>
void mergeMissingEntries(QList<T>& into, const QList<T>& from)
{
    if (into.isEmpty()) {
        into = from; // shared, not copied
        return;
    }
    // The cells of a long table mostly share one face list: nothing of it is read again.
    if (into.isSharedWith(from))
        return;
    for (const T& entry : from) {
        if (!into.contains(entry))
            into.append(entry);
    }
}

} // namespace

QList<FontUse> fontUses(const ShapedParagraph& shaped)
{
    QList<FontUse> uses;
    if (!shaped.substitutedFonts)
        return uses;
    for (const Variant& variant : shaped.variants) {
        if (!variant.substituted || variant.format < 0 || variant.format >= shaped.formats.size())
            continue;
        const qv::core::CharFormat& format = shaped.formats.at(variant.format);
        const FontUse use { format.fontFamily, format.fontStyle, variant.family, variant.style,
            !FontRegistry::instance().hasFamily(format.fontFamily) };
        if (!uses.contains(use))
            uses.append(use);
    }
    return uses;
}

void mergeFacePairs(QList<FaceKey>& into, const QList<FaceKey>& from)
{
    mergeMissingEntries(into, from);
}

void mergeFontUses(QList<FontUse>& into, const QList<FontUse>& from)
{
    mergeMissingEntries(into, from);
}

namespace detail {

namespace {

/// Records summed in one run of the summary: small enough that an edit sums few records again,
/// large enough that adding the runs up costs little.
constexpr int kSummaryRun = 32;
/// A run taken over shorter than this is summed again with the records next to it, so that
/// edits do not leave the summary in ever smaller runs.
constexpr int kShortRun = kSummaryRun / 2;

void addTablePlacement(SummaryPart& part, const TablePlacement& table)
{
    const CellTotals& cells = table.totals;
    TextStatistics& counts = part.counts;
    counts.characters += cells.characters;
    counts.words += cells.words;
    counts.paragraphs += cells.paragraphs;
    counts.lines += cells.lines;
    counts.oversetBlocks += table.oversetCells;
    mergeFacePairs(part.fontFaces, cells.fontPairs);
    mergeFontUses(part.fontsUsed, cells.fontsUsed);
    part.tableRowHeights.insert(table.table, table.rowHeights);
    for (const TableSlice& slice : table.slices) {
        for (const TableSlice& nested : slice.nestedSlices) {
            if (!holdsRows(nested))
                continue;
            QList<double> heights;
            heights.reserve(nested.rowEdges.size() - 1);
            for (qsizetype i = 1; i < nested.rowEdges.size(); ++i)
                heights.append(nested.rowEdges.at(i) - nested.rowEdges.at(i - 1));
            part.tableRowHeights.insert(nested.table, heights);
        }
    }
    // A placement filed its cells when its slices were built; the first of a run is taken whole,
    // shared. A table's own copies are settled in its hash, so filing its entries into the run's
    // gives what filing every copy would.
    if (part.cellPlacements.isEmpty()) {
        part.cellPlacements = table.cellPlacements;
    } else {
        for (const PlacedCell& cell : table.cellPlacements)
            fileCell(part.cellPlacements, cell);
    }
}

void addFootnotePiece(SummaryPart& part, const FootnotePlacement& note)
{
    part.counts.lines += note.lineCount;
    // A footnote split over columns counts its lines in every piece but its text once.
    if (note.firstLine != 0 || !note.block)
        return;
    part.counts.characters += note.block->characters;
    part.counts.words += note.block->words;
    part.counts.paragraphs += note.block->paragraphs;
    mergeFacePairs(part.fontFaces, note.block->fontFaces);
    mergeFontUses(part.fontsUsed, note.block->fontsUsed);
}

/// Adds record `index` of the layout, which starts at story position `start`, to `part`.
void addRecord(SummaryPart& part, const ParaRecord& record, int index, int start, const qv::model::Story* story)
{
    TextStatistics& counts = part.counts;
    counts.characters += record.length;
    if (record.shaped)
        counts.words += record.shaped->wordCount;
    else if (story)
        counts.words += countWords(story->text(start, record.length));
    counts.paragraphs += 1;

    if (record.composed) {
        const QList<ComposedLine>& lines = record.composed->lines;
        const int count = static_cast<int>(lines.size());
        mergeFacePairs(part.fontFaces, record.composed->faces);
        const int placed = record.firstOversetLine >= 0 ? std::min(record.firstOversetLine, count) : count;
        counts.lines += placed;
        counts.oversetLines += count - placed;
        part.placedLines += placed;
        if (record.firstOversetLine >= 0 && part.oversetRecord < 0) {
            part.oversetRecord = index - part.begin;
            part.oversetOffset = record.firstOversetLine < count ? lines.at(record.firstOversetLine).start : 0;
        }
        if (placed > 0)
            part.placedCharacters += lines.at(placed - 1).end;
    }
    if (record.shaped)
        mergeFontUses(part.fontsUsed, fontUses(record.shaped->shaped));
    for (const std::shared_ptr<const TablePlacement>& table : record.tables) {
        if (table)
            addTablePlacement(part, *table);
    }
    for (const FootnotePlacement& note : record.footnotes)
        addFootnotePiece(part, note);
}

/// Parts in one group of the summary: an edit sums one group's parts again, and the story adds
/// up a thirty-second as many groups as there are parts.
constexpr qsizetype kGroupParts = 32;
/// A group built up shorter than this takes the next group's parts in rather than stand beside
/// it, so that edits do not leave the summary in ever smaller groups.
constexpr qsizetype kShortGroup = kGroupParts / 2;
/// Parts a group takes in at most: a short group beside a long one stays short.
constexpr qsizetype kLongestGroup = 2 * kGroupParts;

/// Adds `part`, whose records start `offset` records after those of `into`, to `into`.
void addUp(SummaryPart& into, const SummaryPart& part, int offset)
{
    TextStatistics& counts = into.counts;
    counts.characters += part.counts.characters;
    counts.words += part.counts.words;
    counts.paragraphs += part.counts.paragraphs;
    counts.lines += part.counts.lines;
    counts.oversetLines += part.counts.oversetLines;
    counts.oversetBlocks += part.counts.oversetBlocks;
    into.placedCharacters += part.placedCharacters;
    into.placedLines += part.placedLines;
    if (into.oversetRecord < 0 && part.oversetRecord >= 0) {
        into.oversetRecord = offset + part.oversetRecord;
        into.oversetOffset = part.oversetOffset;
    }
    mergeFacePairs(into.fontFaces, part.fontFaces);
    mergeFontUses(into.fontsUsed, part.fontsUsed);
    // The first run with tables is taken whole, shared: filing its cells again one by one
    // would give the same hash (a long table's cells all sit in one run).
    if (into.cellPlacements.isEmpty()) {
        into.cellPlacements = part.cellPlacements;
    } else {
        for (const PlacedCell& cell : part.cellPlacements)
            fileCell(into.cellPlacements, cell);
    }
    if (into.tableRowHeights.isEmpty()) {
        into.tableRowHeights = part.tableRowHeights;
    } else {
        for (auto it = part.tableRowHeights.cbegin(); it != part.tableRowHeights.cend(); ++it)
            into.tableRowHeights.insert(it.key(), it.value());
    }
}

/// Builds the groups of a summary from parts and whole groups given in record order, each
/// starting where the one before ended.
class SummaryBuilder
{
public:
    /// Appends `part`, its records counted from the story's first.
    void addPart(SummaryPart part)
    {
        push(std::move(part));
        if (m_open.parts.size() >= kGroupParts)
            close();
    }

    /// Appends `group` with its records moved by `shift`: whole, unless the group being built
    /// is short and has room, which then takes its parts in.
    void addGroup(const SummaryGroup& group, int shift)
    {
        if (!m_open.parts.isEmpty() && m_open.parts.size() < kShortGroup
            && m_open.parts.size() + group.parts.size() <= kLongestGroup) {
            for (const SummaryPart& part : group.parts)
                push(moved(part, group.begin + shift));
            close();
            return;
        }
        close();
        SummaryGroup whole = group;
        whole.begin += shift;
        whole.end += shift;
        m_groups.append(std::move(whole));
    }

    /// Past the last record of what was added; 0 when nothing was.
    int end() const
    {
        if (!m_open.parts.isEmpty())
            return m_open.end;
        return m_groups.isEmpty() ? 0 : m_groups.constLast().end;
    }

    /// Drops the last part added when it is shorter than kShortRun, so that its records are
    /// summed again with the ones after them.
    void dropShortLastPart()
    {
        const SummaryGroup* last = !m_open.parts.isEmpty() ? &m_open : m_groups.isEmpty() ? nullptr : &m_groups.constLast();
        if (!last || last->parts.isEmpty() || last->parts.constLast().end - last->parts.constLast().begin >= kShortRun)
            return;
        if (m_open.parts.isEmpty())
            m_open = m_groups.takeLast();
        m_open.parts.removeLast();
        m_open.end = m_open.parts.isEmpty() ? m_open.begin : m_open.begin + m_open.parts.constLast().end;
    }

    /// The groups, the one being built closed.
    QList<SummaryGroup> take()
    {
        close();
        return std::move(m_groups);
    }

private:
    /// `part` with its records moved by `shift`.
    static SummaryPart moved(const SummaryPart& part, int shift)
    {
        SummaryPart out = part;
        out.begin += shift;
        out.end += shift;
        return out;
    }

    /// Appends `part` (records counted from the story's first) to the group being built.
    void push(SummaryPart part)
    {
        if (m_open.parts.isEmpty())
            m_open.begin = part.begin;
        m_open.end = part.end;
        part.begin -= m_open.begin;
        part.end -= m_open.begin;
        m_open.parts.append(std::move(part));
    }

    /// Sums the group being built and appends it.
    void close()
    {
        if (m_open.parts.isEmpty())
            return;
        m_open.total = {};
        for (const SummaryPart& part : std::as_const(m_open.parts))
            addUp(m_open.total, part, part.begin);
        m_groups.append(std::move(m_open));
        m_open = {};
    }

    QList<SummaryGroup> m_groups;
    SummaryGroup m_open; ///< the group being built
};

/// Sums records `from` to `to` of `layout` into runs added to `out`.
void sumRecords(SummaryBuilder& out, const StoryLayout& layout, int from, int to, const qv::model::Story* story)
{
    for (int begin = from; begin < to; begin += kSummaryRun) {
        SummaryPart part;
        part.begin = begin;
        part.end = std::min(to, begin + kSummaryRun);
        for (int i = begin; i < part.end; ++i)
            addRecord(part, layout.paragraphs.at(i), i, layout.paragraphs.start(i), story);
        out.addPart(std::move(part));
    }
}

/// A group or a part of a layout taken over by a later one, whose records there are moved by
/// `shift` indices.
struct TakenOver
{
    const SummaryGroup* group = nullptr; ///< the group, taken whole; null for a part
    SummaryPart part; ///< the part alone, its records counted from the story's first, moved
    int shift = 0; ///< moves a whole group's records
};

/// The groups and parts `previous` summed that lie, moved by `shift` records, between `from`
/// and `to`, in order: whole groups where they lie inside, parts at the edges. With
/// `skipShortFirst`, short parts in front are left out, to be summed again with the records
/// before them.
std::vector<TakenOver> takenOver(const StoryLayout& previous, int from, int to, int shift, bool skipShortFirst)
{
    std::vector<TakenOver> out;
    for (const SummaryGroup& group : previous.summaryGroups) {
        const int begin = group.begin + shift;
        if (group.end + shift <= from)
            continue;
        if (begin >= to)
            break;
        const bool shortFirst = skipShortFirst && !group.parts.isEmpty()
            && group.parts.constFirst().end - group.parts.constFirst().begin < kShortRun;
        if (begin >= from && group.end + shift <= to && !(out.empty() && shortFirst)) {
            out.push_back({ &group, {}, shift });
            continue;
        }
        for (const SummaryPart& part : group.parts) {
            const int partBegin = begin + part.begin;
            const int partEnd = begin + part.end;
            if (partBegin < from || partEnd > to)
                continue;
            if (skipShortFirst && out.empty() && partEnd - partBegin < kShortRun)
                continue;
            TakenOver taken;
            taken.part = part;
            taken.part.begin = partBegin;
            taken.part.end = partEnd;
            out.push_back(std::move(taken));
        }
    }
    return out;
}

/// The summary groups of `layout`'s records: those of the records copied unchanged taken over
/// from the layouts they came from, the others summed.
QList<SummaryGroup> summaryGroups(const StoryLayout& layout, const qv::model::Story* story, const RecordSources* sources)
{
    const int count = int(layout.paragraphs.size());
    SummaryBuilder out;
    if (sources && sources->prefix) {
        for (const TakenOver& taken : takenOver(*sources->prefix, 0, std::min(sources->prefixCount, count), 0, false)) {
            if (taken.group)
                out.addGroup(*taken.group, 0);
            else
                out.addPart(taken.part);
        }
        out.dropShortLastPart();
    }
    const int next = out.end();
    std::vector<TakenOver> tail;
    if (sources && sources->tail)
        tail = takenOver(*sources->tail, std::max(sources->tailFrom, next), std::min(sources->tailTo, count),
            sources->tailShift, true);
    const auto beginOf = [](const TakenOver& taken) {
        return taken.group ? taken.group->begin + taken.shift : taken.part.begin;
    };
    const int tailBegin = tail.empty() ? count : beginOf(tail.front());
    sumRecords(out, layout, next, tailBegin, story);
    for (const TakenOver& taken : tail) {
        if (taken.group)
            out.addGroup(*taken.group, taken.shift);
        else
            out.addPart(taken.part);
    }
    if (!tail.empty())
        sumRecords(out, layout, out.end(), count, story);
    return out.take();
}

} // namespace

void summarizeStory(StoryLayout& layout, const qv::model::Story* story, const qv::model::DocumentData* document,
    const StoryLayout* previous, const RecordSources* sources)
{
    layout.summaryGroups = summaryGroups(layout, story, sources);
    SummaryPart whole;
    for (const SummaryGroup& group : std::as_const(layout.summaryGroups))
        addUp(whole, group.total, group.begin);
    TextStatistics counts = whole.counts;
    layout.fontFaces = whole.fontFaces;
    layout.fontsUsed = whole.fontsUsed;
    layout.cellPlacements = whole.cellPlacements;
    layout.tableRowHeights = whole.tableRowHeights;
    int oversetPosition = whole.oversetRecord >= 0
        ? layout.paragraphs.start(whole.oversetRecord) + whole.oversetOffset
        : -1;
    const qint64 placedCharacters = whole.placedCharacters; // characters of the placed lines, for the per-line average
    const qint64 placedLines = whole.placedLines;
    counts.oversetCharacters = 0;
    if (layout.aborted || layout.fits) {
        // Text cut off by the budget is still to come, not overset; a story that fits has none.
        counts.oversetLines = 0;
    } else {
        const int length = story ? story->length() : 0;
        const qsizetype records = layout.paragraphs.size();
        const ParaRecord* last = records > 0 ? &layout.paragraphs.constLast() : nullptr;
        const int composedEnd = last ? layout.paragraphs.start(records - 1) + last->length : 0;
        if (oversetPosition < 0)
            oversetPosition = last ? composedEnd + 1 : 0;
        counts.oversetCharacters = length - std::min(length, oversetPosition);
        const double average = placedCharacters >= 1 && placedLines >= 1
            ? static_cast<double>(placedCharacters) / static_cast<double>(placedLines)
            : kUnmeasuredCharactersPerLine;
        counts.oversetLines += static_cast<int>(std::ceil(std::max(0, length - composedEnd) / std::max(average, 1.0)));
        if (story) {
            for (int p = int(records); p < story->paragraphCount(); ++p) {
                const qv::model::StoryParagraph paragraph = story->paragraph(p);
                counts.characters += paragraph.length;
                counts.words += countWords(story->text(paragraph.start, paragraph.length));
                counts.paragraphs += 1;
            }
        }
    }
    layout.statistics = counts;
    layout.oversetLength = counts.oversetCharacters;

    // Nested stories not composed this time keep their entry, stamped with their current revision.
    if (previous && document) {
        for (auto it = previous->nestedRevisions.cbegin(); it != previous->nestedRevisions.cend(); ++it) {
            if (layout.nestedRevisions.contains(it.key()))
                continue;
            if (const qv::model::Story* nested = document->story(it.key()))
                layout.nestedRevisions.insert(it.key(), nested->revision);
        }
    }
}

void Composer::summarizeStory()
{
    detail::summarizeStory(*layout, story, &document, job.previous, &sources);
}

} // namespace detail
} // namespace qv::text
