#include "text/compose/StoryStatistics.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/compose/BlockRecords.h"
#include "text/compose/ShapedTextCache.h"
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

/// Files the cells of a slice under their stories. A cell drawn in several slices (a repeated
/// header, a merged cell cut by a column break) keeps its first copy that is not a repeat,
/// which is the one that holds its text.
void fileCellPlacements(QHash<qv::core::Id, PlacedCell>& into, const QList<PlacedCell>& cells)
{
    for (const PlacedCell& cell : cells) {
        if (cell.story == qv::core::kNoId)
            continue;
        const auto found = into.constFind(cell.story);
        if (found == into.cend() || (found->repeated && !cell.repeated))
            into.insert(cell.story, cell);
    }
}

void addTablePlacement(StoryLayout& layout, TextStatistics& counts, const TablePlacement& table)
{
    const CellTotals& cells = table.totals;
    counts.characters += cells.characters;
    counts.words += cells.words;
    counts.paragraphs += cells.paragraphs;
    counts.lines += cells.lines;
    counts.oversetBlocks += table.oversetCells;
    mergeFacePairs(layout.fontFaces, cells.fontPairs);
    mergeFontUses(layout.fontsUsed, cells.fontsUsed);
    layout.tableRowHeights.insert(table.table, table.rowHeights);
    for (const TableSlice& slice : table.slices) {
        fileCellPlacements(layout.cellPlacements, slice.cells);
        for (const TableSlice& nested : slice.nestedSlices) {
            if (nested.rowEdges.size() < 2)
                continue;
            QList<double> heights;
            heights.reserve(nested.rowEdges.size() - 1);
            for (qsizetype i = 1; i < nested.rowEdges.size(); ++i)
                heights.append(nested.rowEdges.at(i) - nested.rowEdges.at(i - 1));
            layout.tableRowHeights.insert(nested.table, heights);
            fileCellPlacements(layout.cellPlacements, nested.cells);
        }
    }
}

void addFootnotePiece(StoryLayout& layout, TextStatistics& counts, const FootnotePlacement& note)
{
    counts.lines += note.lineCount;
    // A footnote split over columns counts its lines in every piece but its text once.
    if (note.firstLine != 0 || !note.block)
        return;
    counts.characters += note.block->characters;
    counts.words += note.block->words;
    counts.paragraphs += note.block->paragraphs;
    mergeFacePairs(layout.fontFaces, note.block->fontFaces);
    mergeFontUses(layout.fontsUsed, note.block->fontsUsed);
}

} // namespace

void summarizeStory(StoryLayout& layout, const qv::model::Story* story, const qv::model::DocumentData* document,
    const StoryLayout* previous)
{
    TextStatistics counts;
    layout.fontFaces.clear();
    layout.fontsUsed.clear();
    layout.cellPlacements.clear();
    layout.tableRowHeights.clear();

    int oversetPosition = -1;
    qint64 placedCharacters = 0; // characters of the placed lines, for the per-line average
    qint64 placedLines = 0;
    for (const ParaRecord& record : layout.paragraphs) {
        counts.characters += record.length;
        if (record.shaped)
            counts.words += record.shaped->wordCount;
        else if (story)
            counts.words += countWords(story->text(record.start, record.length));
        counts.paragraphs += 1;

        if (record.composed) {
            const QList<ComposedLine>& lines = record.composed->lines;
            const int count = static_cast<int>(lines.size());
            mergeFacePairs(layout.fontFaces, record.composed->faces);
            const int placed = record.firstOversetLine >= 0 ? std::min(record.firstOversetLine, count) : count;
            counts.lines += placed;
            counts.oversetLines += count - placed;
            placedLines += placed;
            if (record.firstOversetLine >= 0 && oversetPosition < 0)
                oversetPosition = record.start + (record.firstOversetLine < count ? lines.at(record.firstOversetLine).start : 0);
            if (placed > 0)
                placedCharacters += lines.at(placed - 1).end;
        }
        if (record.shaped)
            mergeFontUses(layout.fontsUsed, fontUses(record.shaped->shaped));
        for (const std::shared_ptr<const TablePlacement>& table : record.tables) {
            if (table)
                addTablePlacement(layout, counts, *table);
        }
        for (const FootnotePlacement& note : record.footnotes)
            addFootnotePiece(layout, counts, note);
    }

    counts.oversetCharacters = 0;
    if (layout.aborted || layout.fits) {
        // Text cut off by the budget is still to come, not overset; a story that fits has none.
        counts.oversetLines = 0;
    } else {
        const int length = story ? story->length() : 0;
        const ParaRecord* last = layout.paragraphs.isEmpty() ? nullptr : &layout.paragraphs.constLast();
        const int composedEnd = last ? last->start + last->length : 0;
        if (oversetPosition < 0)
            oversetPosition = last ? composedEnd + 1 : 0;
        counts.oversetCharacters = length - std::min(length, oversetPosition);
        const double average = placedCharacters >= 1 && placedLines >= 1
            ? static_cast<double>(placedCharacters) / static_cast<double>(placedLines)
            : kUnmeasuredCharactersPerLine;
        counts.oversetLines += static_cast<int>(std::ceil(std::max(0, length - composedEnd) / std::max(average, 1.0)));
        if (story) {
            for (int p = last ? last->paragraph + 1 : 0; p < story->paragraphCount(); ++p) {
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
    detail::summarizeStory(*layout, story, &document, job.previous);
}

} // namespace detail
} // namespace qv::text
