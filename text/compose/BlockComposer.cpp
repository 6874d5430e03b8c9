// Stories composed into one box of fixed width: table cells and footnotes.

#include "text/compose/BlockRecords.h"

#include "core/CheckedLists.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/PageNumbering.h"
#include "model/story/Story.h"
#include "text/compose/ComposerRecords.h"
#include "text/compose/FrameAreas.h"
#include "text/compose/LinesInColumns.h"
#include "text/compose/ListLabels.h"
#include "text/compose/ShapedTextCache.h"
#include "text/compose/StoryStatistics.h"
#include "text/compose/TableComposer.h"
#include "text/linebreak/LineBreaker.h"

#include <QCryptographicHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace qv::text::detail {

namespace {

using qv::core::Id;
using qv::model::AnchorKind;
using qv::model::TextAnchor;

/// Breaks of one paragraph; table positions and the first-line style settle within them.
constexpr int kMaxBlockAttempts = 10;
/// Re-shapings for the end of the first-line style.
constexpr int kBlockFirstLineStyleReshapes = 4;
/// Tables inside tables go this deep; below it their anchors are ordinary characters.
constexpr int kMaxBlockTableDepth = 4;
/// Table bottoms closer than this are the same.
constexpr double kSameTableBottom = 1e-9;
/// Significant digits of the width in the key: widths that differ only in rounding share blocks.
constexpr int kBlockWidthDigits = 12;
/// Page index in the key when the block is shown outside any frame.
constexpr int kBlockWithoutFramePage = -2;
/// Marker characters whose text may depend on the frame a block is shown in.
constexpr char16_t kFirstFrameMarker = qv::model::kMarkerPageNumber;
constexpr char16_t kLastFrameMarker = qv::model::kMarkerFootnoteNumber;

/// A table placed inside a block paragraph, with the cells that add to the block's counters.
struct BlockTable
{
    TableLayout layout;
    TableSlice slice;
    int overset = 0;
};

bool sameTableBottoms(const QList<TableBottom>& a, const QList<TableBottom>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).nextLine != b.at(i).nextLine || !(std::abs(a.at(i).bottom - b.at(i).bottom) < kSameTableBottom)
            || a.at(i).spaceAfter != b.at(i).spaceAfter)
            return false;
    }
    return true;
}

/// Where the next paragraph of a block goes: below the last line or table of the one before.
struct BlockFlow
{
    bool firstParagraph = true; ///< nothing stands above
    double previousBottom = 0; ///< bottom of the paragraph or table above
    double previousBaseline = 0; ///< last baseline of the paragraph above
    double pendingSpaceAfter = 0; ///< space after of what stands above, still to add
    bool afterTable = false; ///< the paragraph above ended with a table
};

/// One paragraph of a block as its breaks settled: the shaping, the lines and the tables in it.
struct BlockParagraph
{
    std::shared_ptr<const ShapedEntry> entry;
    std::shared_ptr<const ComposedParagraph> composed;
    QList<int> tableLines; ///< lines holding nothing but a table anchor
    QList<TableBottom> tableBottoms; ///< bottoms of the tables, keyed by the line after each
    QList<BlockTable> tables;
};

/// `width` rounded to kBlockWidthDigits significant digits.
double roundedBlockWidth(double width)
{
    if (!(width > 0) || !std::isfinite(width))
        return width;
    const double scale = std::pow(10.0, kBlockWidthDigits - 1 - int(std::floor(std::log10(width))));
    return std::round(width * scale) / scale;
}

/// What the anchors of `source` show that its text alone does not: footnote numbers, nested
/// tables and their notes, inline frames; empty for a story without anchors.
QString anchorFactsOf(const Composer& composer, const qv::model::Story& source)
{
    if (!source.hasAnchors())
        return {};
    const qv::model::DocumentData& document = composer.document;
    const StoryLayout& layout = *composer.layout;
    QString facts;
    std::optional<QList<Id>> nestedNotes;
    for (const TextAnchor& anchor : source.anchors(0, -1)) {
        switch (anchor.kind) {
        case AnchorKind::footnote:
            facts += QStringLiteral("|n%1").arg(layout.footnoteNumbers.value(anchor.id, 0));
            break;
        case AnchorKind::table: {
            const qv::model::Table* table = document.table(anchor.id);
            facts += QStringLiteral("|t%1").arg(table ? table->revision : 0);
            if (!nestedNotes) {
                nestedNotes.emplace();
                nestedFootnoteStories(document, source.id, *nestedNotes, 0);
            }
            for (const Id note : std::as_const(*nestedNotes))
                facts += QStringLiteral(",%1").arg(layout.footnoteNumbers.value(note, 0));
            break;
        }
        case AnchorKind::inlineObject:
            if (const qv::model::PageObject* object = document.object(anchor.id)) {
                const qv::model::Story* frameStory = document.story(object->story);
                facts += QStringLiteral("|o%1.%2").arg(object->revision).arg(frameStory ? frameStory->revision : 0);
            }
            break;
        }
    }
    return facts;
}

/// What a composed block of `source` depends on; `stamp` is the block stamp of the page facts
/// and settings its marker characters show. A block is set in a box of its own width: the
/// frame's geometry and the wraps over it show nowhere in it, so a frame resized, moved or
/// wrapped around keeps the blocks of its table cells and footnotes.
BlockKey blockKeyOf(const Composer& composer, const qv::model::Story& source, double width, const FrameArea* frame,
    int footnoteNumber, int depth, bool allowTables, const QString& stamp)
{
    BlockKey key;
    key.story = source.id;
    key.revision = source.revision;
    key.width = roundedBlockWidth(width);
    key.pageIndex = frame ? frame->pageIndex : kBlockWithoutFramePage;
    key.footnoteNumber = footnoteNumber;
    key.depth = depth;
    key.allowTables = allowTables;
    key.styleRevision = composer.document.styleRevision;
    key.swatchRevision = composer.document.swatchRevision;
    key.anchorFacts = anchorFactsOf(composer, source);
    key.stamp = stamp;
    return key;
}

/// Composes the tables anchored at the ends of `lines` below their lines, at the block's
/// `width`; fills the paragraph's table-only lines and table bottoms anew.
QList<BlockTable> placeBlockTables(Composer& composer, const BlockParagraph& paragraph,
    const QList<ComposedLine>& lines, const BlockFlow& flow, double width, int frameIndex, int depth,
    bool rightHandPage, QList<int>& newLines, QList<TableBottom>& newBottoms)
{
    const qv::core::ParaFormat& format = paragraph.entry->format;
    QList<BlockTable> placedTables;
    for (int j = 0; j < lines.size(); ++j) {
        const ComposedLine& line = lines.at(j);
        const std::optional<TextAnchor> anchor = tableAnchorEndingAt(paragraph.entry->anchors, line);
        if (!anchor)
            continue;
        if (line.end - line.start <= 1)
            newLines.append(j);
        BlockTable placed;
        placed.layout = composer.composeTable(anchor->id, frameIndex, depth + 1);
        const qv::model::Table* table = placed.layout.table;
        if (!table)
            continue;
        // The lines were broken with the table-only lines of the previous attempt.
        const bool tableOnlyLine = paragraph.tableLines.contains(j);
        const double top = tableOnlyLine && flow.firstParagraph && j == 0
            ? 0.0
            : (tableOnlyLine ? line.baseline : line.baseline + line.descent) + table->spaceBefore;
        const double x = tableX(format, 0, width, table->totalWidth(), rightHandPage);
        QList<int> rows;
        for (int r = 0; r < table->rows.size(); ++r)
            rows.append(r);
        // Overset cells of tables nested deeper count as they do for placed tables.
        placed.overset = placed.layout.oversetBlocks;
        placed.slice = buildTableSlice(composer, placed.layout, 0, x, top, rows,
            qv::core::sizedList<bool>(rows.size(), false), false, false, &placed.overset);
        newBottoms.append(TableBottom { j + 1, placed.slice.rect.bottom(), table->spaceAfter });
        placedTables.append(std::move(placed));
    }
    return placedTables;
}

/// Breaks one paragraph of a block until the tables in it and the end of its first-line style
/// stay where the attempt before put them, or the attempts run out.
BlockParagraph settleBlockParagraph(Composer& composer, const qv::model::Story& source,
    const qv::model::StoryParagraph& paragraph, const QString& label, const BlockFlow& flow,
    const BreakOptions& options, double width, int frameIndex, int footnoteNumber, int depth, bool allowTables)
{
    BlockParagraph settled;
    FirstLineStyleEnd style(kBlockFirstLineStyleReshapes);
    for (int attempt = 0; attempt < kMaxBlockAttempts; ++attempt) {
        settled.entry = composer.shapedFor(
            source, paragraph, frameIndex, label, footnoteNumber, nullptr, nullptr, style.end, {});
        const qv::core::ParaFormat& format = settled.entry->format;
        const bool hasTables = allowTables && depth < kMaxBlockTableDepth
            && std::any_of(settled.entry->anchors.cbegin(), settled.entry->anchors.cend(),
                [](const TextAnchor& anchor) { return anchor.kind == AnchorKind::table; });
        const BlockSlots slots { width, format, settled.tableLines, settled.tableBottoms, flow.firstParagraph,
            flow.previousBottom, flow.previousBaseline, flow.pendingSpaceAfter, flow.afterTable, hasTables };
        const LineProvider provider = [&slots](const LineRequest& request) { return blockSlot(slots, request); };
        settled.composed = composer.keepComposed(breakParagraph(settled.entry->shaped, format, provider, options));
        const QList<ComposedLine>& lines = settled.composed->lines;
        if (hasTables && attempt < kMaxBlockAttempts - 1) {
            QList<int> newLines;
            QList<TableBottom> newBottoms;
            settled.tables = placeBlockTables(composer, settled, lines, flow, width, frameIndex, depth,
                options.rightHandPage, newLines, newBottoms);
            if (newLines != settled.tableLines || !sameTableBottoms(newBottoms, settled.tableBottoms)) {
                settled.tableLines = std::move(newLines);
                settled.tableBottoms = std::move(newBottoms);
                continue;
            }
        }
        if (style.moved(format, lines))
            continue;
        break;
    }
    return settled;
}

/// Adds the tables placed in a paragraph to the block, with the counters of their cells.
void addBlockTables(BlockLayout& block, QList<BlockTable>& tables)
{
    for (BlockTable& table : tables) {
        block.contentWidth = std::max(block.contentWidth, table.slice.rect.right());
        const CellTotals& cells = table.layout.totals;
        block.nestedLines += cells.lines;
        block.characters += cells.characters;
        block.words += cells.words;
        block.paragraphs += cells.paragraphs;
        block.nestedOverset += table.overset;
        mergeFacePairs(block.fontFaces, cells.fontPairs);
        mergeFontUses(block.fontsUsed, cells.fontsUsed);
        block.tables.append(std::move(table.slice));
    }
}

/// Adds the lines of paragraph `p`, which starts at story position `start`, to the block.
void addBlockLines(BlockLayout& block, const BlockParagraph& settled, int p, int start)
{
    const std::shared_ptr<const ComposedParagraph>& composed = settled.composed;
    const QList<ComposedLine>& lines = composed->lines;
    holdParagraph(block.heldParagraphs, composed);
    for (int i = 0; i < lines.size(); ++i) {
        const ComposedLine& line = lines.at(i);
        const bool tableOnlyLine = settled.tableLines.contains(i);
        block.lines.append(BlockLine { composed.get(), i, p, start });
        block.lineTops.append(tableOnlyLine ? line.baseline : line.baseline - line.ascent);
        block.lineBottoms.append(tableOnlyLine ? line.baseline : line.baseline + line.descent);
        block.contentWidth = std::max(block.contentWidth, line.x + line.width);
        block.hasViolations = block.hasViolations || (line.flags & kViolationLineFlags);
    }
}

/// Moves the flow below a paragraph: below its closing table when it ends with one, else below its last line.
void advanceBlockFlow(BlockFlow& flow, const BlockParagraph& settled)
{
    const qv::core::ParaFormat& format = settled.entry->format;
    const QList<ComposedLine>& lines = settled.composed->lines;
    const QList<TableBottom>& bottoms = settled.tableBottoms;
    if (!bottoms.isEmpty() && bottoms.constLast().nextLine == lines.size()) {
        flow.previousBottom = bottoms.constLast().bottom;
        flow.afterTable = true;
        flow.pendingSpaceAfter = format.spaceAfter + bottoms.constLast().spaceAfter;
    } else {
        flow.previousBaseline = settled.composed->lastBaseline;
        if (!lines.isEmpty())
            flow.previousBottom = settled.composed->lastBaseline + lines.constLast().descent;
        flow.afterTable = false;
        flow.pendingSpaceAfter = format.spaceAfter;
    }
    flow.firstParagraph = false;
}

/// Adds the faces, fonts, characters, words and the paragraph itself to the block's counters.
void countBlockParagraph(BlockLayout& block, const BlockParagraph& settled, int length)
{
    mergeFacePairs(block.fontFaces, settled.composed->faces);
    mergeFontUses(block.fontsUsed, fontUses(settled.entry->shaped));
    block.characters += length;
    block.words += settled.entry->wordCount;
    block.paragraphs += 1;
}

} // namespace

size_t qHash(const BlockPageFacts& facts, size_t seed)
{
    return qHashMulti(seed, facts.pageIndex, facts.nextPageIndex, facts.previousPageIndex, facts.footnoteNumber,
        facts.rightPage, facts.fallback);
}

size_t qHash(const BlockKey& key, size_t seed)
{
    // The story's low bits place the key in its run of buckets and the rest of the key picks
    // the run, so that the blocks of one story at other widths or revisions land in other runs.
    const size_t run = qHashMulti(seed, key.story >> kNeighbourStoryBits, key.revision, key.width, key.pageIndex,
        key.footnoteNumber, key.depth, key.allowTables, key.styleRevision, key.swatchRevision, key.anchorFacts,
        key.stamp);
    return neighbourHash(key.story, run);
}

std::shared_ptr<const BlockLayout> Composer::composeBlock(
    Id blockStory, double width, int frameIndex, int footnoteNumber, int depth, bool allowTables)
{
    const qv::model::Story* source = document.story(blockStory);
    return source ? composeBlock(*source, width, frameIndex, footnoteNumber, depth, allowTables) : nullptr;
}

std::shared_ptr<const BlockLayout> Composer::composeBlock(
    const qv::model::Story& source, double width, int frameIndex, int footnoteNumber, int depth, bool allowTables)
{
    const Id blockStory = source.id;
    width = std::max(1.0, width);
    const FrameArea* frame
        = frameIndex >= 0 && frameIndex < layout->frames.size() ? &layout->frames.at(frameIndex) : nullptr;

    // The document settings and the page facts of marker characters change the text as well.
    const BlockKey key = blockKeyOf(
        *this, source, width, frame, footnoteNumber, depth, allowTables, blockStamp(frameIndex, footnoteNumber));
    BlockCache* cache = context.blockCache;
    if (cache) {
        const auto found = cache->entries.constFind(key);
        if (found != cache->entries.cend()) {
            // Nothing below is composed again: record the text frames shown inside it, whose
            // edits must still reach this story.
            const QHash<Id, quint64>& nested = (*found)->nestedRevisions;
            for (auto it = nested.cbegin(); it != nested.cend(); ++it)
                noteNestedStory(it.key(), it.value());
            return *found;
        }
    }

    auto block = std::make_shared<BlockLayout>();
    block->story = blockStory;
    block->revision = source.revision;
    block->storyHasAnchors = source.hasAnchors();
    block->storyLength = source.length();
    block->width = width;
    QHash<Id, quint64>* const outerNested = std::exchange(blockNestedStories, &block->nestedRevisions);
    QStringList labels;
    bool anyLabel = false;
    listLabels(document, source, nullptr, &labels, &anyLabel);
    BreakOptions options;
    options.rightHandPage = !frame || frame->rightPage;
    options.hyphenator = context.hyphenator;

    BlockFlow flow;
    const int paragraphCount = source.paragraphCount();
    for (int p = 0; p < paragraphCount; ++p) {
        const qv::model::StoryParagraph paragraph = source.paragraph(p);
        BlockParagraph settled = settleBlockParagraph(*this, source, paragraph,
            anyLabel ? labels.value(p) : QString(), flow, options, width, frameIndex, footnoteNumber, depth,
            allowTables);
        addBlockTables(*block, settled.tables);
        addBlockLines(*block, settled, p, paragraph.start);
        // The content of anchored text frames is kept once, as the block's inline frames.
        QList<AnchoredPlacement> placements;
        placeInlineObjects(
            placements, settled.composed->lines, *settled.entry, blockStory, paragraph.start, frameIndex, depth);
        for (AnchoredPlacement& placement : placements)
            block->inlineFrames.append(std::exchange(placement.content, {}));
        block->anchored.append(placements);
        advanceBlockFlow(flow, settled);
        countBlockParagraph(*block, settled, paragraph.length);
    }
    block->height = flow.previousBottom;
    recentFontUses.share(block->fontsUsed);
    blockNestedStories = outerNested;
    for (auto it = block->nestedRevisions.cbegin(); it != block->nestedRevisions.cend(); ++it)
        noteNestedStory(it.key(), it.value());

    if (cache) {
        if (cache->entries.size() > BlockCache::kMaxEntries)
            cache->entries.clear();
        cache->entries.insert(key, block);
    }
    return block;
}

QString Composer::blockStamp(int frameIndex, int footnoteNumber)
{
    const qv::model::MarkerContext marker = markerContext(frameIndex, footnoteNumber);
    const BlockPageFacts facts { marker.pageIndex, marker.nextPageIndex, marker.previousPageIndex,
        marker.footnoteNumber,
        frameIndex < 0 || frameIndex >= layout->frames.size() || layout->frames.at(frameIndex).rightPage,
        marker.fallback };
    const auto found = blockStamps.constFind(facts);
    if (found != blockStamps.cend())
        return *found;

    // Marker texts follow sections, page labels and the document name; settings change breaks
    // and footnote numbers. Hashed, as they may be long.
    const QString factsText = QStringList { QString::number(facts.pageIndex), QString::number(facts.nextPageIndex),
        QString::number(facts.previousPageIndex), QString::number(facts.footnoteNumber),
        QString::number(facts.rightPage ? 1 : 0), facts.fallback }
                                  .join(QLatin1Char(','));
    QStringList parts { settingsSignature(), factsText };
    for (char16_t c = kFirstFrameMarker; c <= kLastFrameMarker; ++c)
        parts.append(document.markerText(QChar(c), marker));
    const QByteArray hash
        = QCryptographicHash::hash(parts.join(QChar(u'\u001F')).toUtf8(), QCryptographicHash::Sha1);
    const QString stamp = QString::fromLatin1(hash.toBase64(QByteArray::OmitTrailingEquals));
    blockStamps.insert(facts, stamp);
    return stamp;
}

QString Composer::cellContext(int frameIndex)
{
    const FrameArea* frame
        = frameIndex >= 0 && frameIndex < layout->frames.size() ? &layout->frames.at(frameIndex) : nullptr;
    return QStringList { QString::number(frame ? frame->pageIndex : kBlockWithoutFramePage),
        QString::number(document.styleRevision), QString::number(document.swatchRevision),
        blockStamp(frameIndex, 0) }
        .join(QLatin1Char('|'));
}

} // namespace qv::text::detail
