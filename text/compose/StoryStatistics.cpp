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

/// Sums records `from` to `to` of `layout` into runs appended to `parts`.
void sumRecords(QList<SummaryPart>& parts, const StoryLayout& layout, int from, int to, const qv::model::Story* story)
{
    for (int begin = from; begin < to; begin += kSummaryRun) {
        SummaryPart part;
        part.begin = begin;
        part.end = std::min(to, begin + kSummaryRun);
        for (int i = begin; i < part.end; ++i)
            addRecord(part, layout.paragraphs.at(i), i, layout.paragraphs.start(i), story);
        parts.append(std::move(part));
    }
}

/// The summary runs of `layout`'s records: those of the records copied unchanged taken over
/// from the layouts they came from, the others summed.
QList<SummaryPart> summaryParts(const StoryLayout& layout, const qv::model::Story* story, const RecordSources* sources)
{
    const int count = int(layout.paragraphs.size());
    QList<SummaryPart> parts;
    int next = 0;
    if (sources && sources->prefix) {
        for (const SummaryPart& part : sources->prefix->summaryParts) {
            if (part.end > std::min(sources->prefixCount, count))
                break;
            parts.append(part);
        }
        if (!parts.isEmpty() && parts.constLast().end - parts.constLast().begin < kShortRun)
            parts.removeLast();
        next = parts.isEmpty() ? 0 : parts.constLast().end;
    }
    QList<SummaryPart> tail;
    if (sources && sources->tail) {
        const int to = std::min(sources->tailTo, count);
        for (const SummaryPart& part : sources->tail->summaryParts) {
            const int begin = part.begin + sources->tailShift;
            const int end = part.end + sources->tailShift;
            if (begin < std::max(sources->tailFrom, next) || end > to)
                continue;
            if (tail.isEmpty() && end - begin < kShortRun)
                continue;
            SummaryPart moved = part;
            moved.begin = begin;
            moved.end = end;
            tail.append(std::move(moved));
        }
    }
    const int tailBegin = tail.isEmpty() ? count : tail.constFirst().begin;
    sumRecords(parts, layout, next, tailBegin, story);
    if (!tail.isEmpty()) {
        const int tailEnd = tail.constLast().end;
        parts.append(std::move(tail));
        sumRecords(parts, layout, tailEnd, count, story);
    }
    return parts;
}

} // namespace

void summarizeStory(StoryLayout& layout, const qv::model::Story* story, const qv::model::DocumentData* document,
    const StoryLayout* previous, const RecordSources* sources)
{
    layout.summaryParts = summaryParts(layout, story, sources);
    TextStatistics counts;
    layout.fontFaces.clear();
    layout.fontsUsed.clear();
    layout.cellPlacements.clear();
    layout.tableRowHeights.clear();

    int oversetPosition = -1;
    qint64 placedCharacters = 0; // characters of the placed lines, for the per-line average
    qint64 placedLines = 0;
    for (const SummaryPart& part : std::as_const(layout.summaryParts)) {
        counts.characters += part.counts.characters;
        counts.words += part.counts.words;
        counts.paragraphs += part.counts.paragraphs;
        counts.lines += part.counts.lines;
        counts.oversetLines += part.counts.oversetLines;
        counts.oversetBlocks += part.counts.oversetBlocks;
        placedCharacters += part.placedCharacters;
        placedLines += part.placedLines;
        if (oversetPosition < 0 && part.oversetRecord >= 0)
            oversetPosition = layout.paragraphs.start(part.begin + part.oversetRecord) + part.oversetOffset;
        mergeFacePairs(layout.fontFaces, part.fontFaces);
        mergeFontUses(layout.fontsUsed, part.fontsUsed);
        // The first run with tables is taken whole, shared: filing its cells again one by one
        // would give the same hash (a long table's cells all sit in one run).
        if (layout.cellPlacements.isEmpty()) {
            layout.cellPlacements = part.cellPlacements;
        } else {
            for (const PlacedCell& cell : part.cellPlacements)
                fileCell(layout.cellPlacements, cell);
        }
        if (layout.tableRowHeights.isEmpty()) {
            layout.tableRowHeights = part.tableRowHeights;
        } else {
            for (auto it = part.tableRowHeights.cbegin(); it != part.tableRowHeights.cend(); ++it)
                layout.tableRowHeights.insert(it.key(), it.value());
        }
    }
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
