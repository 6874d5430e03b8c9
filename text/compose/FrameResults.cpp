// Frame results: a composed story, which knows only the columns its lines, tables and
// footnotes landed in, turned into one frame layout per frame with vertical justification,
// footnote areas, the overset state and the size an auto-sizing frame asks for.

#include "text/compose/FrameResults.h"

#include "core/CheckedLists.h"
#include "core/WorkOnPool.h"

#include "model/snapshot/DocumentData.h"
#include "text/compose/BlockRecords.h"
#include "text/compose/LinesInColumns.h"
#include "text/compose/Prefetch.h"
#include "text/compose/ShapedTextCache.h"
#include "text/compose/TextWrap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace qv::text::detail {

namespace {

/// Free space at or below this leaves a column as composed: rounding, not room.
constexpr double kMinFreeSpace = 0.01;
/// Offsets vertical justification gives lines of a column that are closer than this share one
/// text block, the difference kept in the lines' shifts: rounding alone cuts no block.
constexpr double kSameOffset = 1e-6;
/// Narrowest box an empty line adds to the content bounds, so it still counts.
constexpr double kMinLineBoxWidth = 0.01;
/// Size change below this is rounding and does not ask an auto-sizing frame to resize.
constexpr double kAutoSizeTolerance = 0.01;
/// Height of a path glyph's box as a multiple of its size: room for descenders.
constexpr double kPathGlyphHeight = 1.3;

/// One line placed in a column.
struct ColumnLine
{
    const ParaRecord* record = nullptr; ///< its paragraph
    int line = 0; ///< index in the paragraph's lines
    int paragraph = 0; ///< paragraph index in the story
    int start = 0; ///< story position of the paragraph
};

/// A paragraph rule placed in a column, with the line it belongs to.
struct ColumnRule
{
    RuleBox box; ///< the rule, frame-local
    FillBox fill; ///< its filled box
    int line = -1; ///< index in the column's lines
};

/// An anchored object placed in a column, with the line holding it when that line is there.
struct ColumnAnchored
{
    const AnchoredPlacement* placement = nullptr; ///< the placement
    int line = -1; ///< index in the column's lines; -1 unknown
    int position = 0; ///< story position of its anchor now
};

/// Everything composition put into one story column.
struct ColumnContent
{
    QList<ColumnLine> lines; ///< top to bottom
    QList<const TableSlice*> tables; ///< slices in story order
    QList<const FootnotePlacement*> footnotes; ///< pieces in story order
    QList<ColumnAnchored> anchored; ///< inline objects
    QList<const TextBlock*> inlineFrames; ///< composed inline text frames
    QList<ColumnRule> rules; ///< paragraph rules
};

/// The composed line an entry names.
const ComposedLine& lineOf(const ColumnLine& entry)
{
    return entry.record->composed->lines.at(entry.line);
}

/// Frame-local baseline of the entry's line, as its record moved it.
double lineBaseline(const ColumnLine& entry)
{
    return baselineOf(*entry.record, entry.line);
}

/// The box a line adds to its frame's content bounds with its baseline at `baseline`.
QRectF lineBox(const ComposedLine& line, double baseline)
{
    return QRectF(line.x, baseline - line.ascent, std::max(kMinLineBoxWidth, line.width), line.ascent + line.descent);
}

/// What the record of `entry` noted of its lines when they all lie in one column; null when it
/// did not.
const PlacedLines* placedLines(const ColumnLine& entry)
{
    const PlacedLines& placed = entry.record->placed;
    return placed.column >= 0 ? &placed : nullptr;
}

/// Whether entries `k` on of `lines` are the whole of their record's lines, all in one column
/// and moved alike from where the lines say: they are taken together.
bool wholeRecordAt(const QList<ColumnLine>& lines, qsizetype k)
{
    const ColumnLine& entry = lines.at(k);
    const PlacedLines* placed = placedLines(entry);
    return entry.line == 0 && placed && entry.record->linePlaces.isEmpty() && k + placed->count <= lines.size()
        && lines.at(k + placed->count - 1).record == entry.record;
}

/// Story position where the entry's line starts.
int lineStart(const ColumnLine& entry)
{
    const PlacedLines* placed = placedLines(entry);
    return entry.start + (placed && entry.line == 0 ? placed->start : lineOf(entry).start);
}

/// Story position after the entry's line.
int lineEnd(const ColumnLine& entry)
{
    const PlacedLines* placed = placedLines(entry);
    return entry.start + (placed && entry.line == placed->count - 1 ? placed->end : lineOf(entry).end);
}

/// Frame-local top of the entry's line: its baseline less its ascent.
double lineTop(const ColumnLine& entry)
{
    const PlacedLines* placed = placedLines(entry);
    if (placed && entry.line == 0)
        return placed->firstBaseline + entry.record->lineShift - placed->firstAscent;
    return lineBaseline(entry) - lineOf(entry).ascent;
}

/// Frame-local bottom of the entry's line: its baseline plus its descent.
double lineBottom(const ColumnLine& entry)
{
    const PlacedLines* placed = placedLines(entry);
    if (placed && entry.line == placed->count - 1)
        return placed->lastBaseline + entry.record->lineShift + placed->lastDescent;
    return lineBaseline(entry) + lineOf(entry).descent;
}

/// Story position of the start of `line`, one of `block`'s lines, or its end when `end` is set.
int blockLinePosition(const TextBlock& block, const BlockLine& line, bool end)
{
    const int paragraphStart = block.paragraphStart(line);
    if (!line.paragraph || line.line < 0 || line.line >= line.paragraph->lines.size())
        return paragraphStart;
    const ComposedLine& composed = line.paragraph->lines.at(line.line);
    return paragraphStart + (end ? composed.end : composed.start);
}

/// The story position where frame `firstFrame` starts: the end of the last line placed in an
/// earlier column. `from` is the first record that may reach that frame.
int startPosition(const StoryLayout& story, qsizetype from, int firstColumn)
{
    for (qsizetype i = std::min(from, story.paragraphs.size() - 1); i >= 0; --i) {
        const ParaRecord& record = story.paragraphs.at(i);
        if (!record.composed)
            continue;
        const QList<ComposedLine>& lines = record.composed->lines;
        for (qsizetype l = lines.size() - 1; l >= 0; --l) {
            const int column = columnOf(record, l);
            if (column >= 0 && column < firstColumn)
                return story.paragraphs.start(i) + lines.at(l).end;
        }
    }
    return 0;
}

/// The story position of the anchor of `placement`, a placement of `record`, whose paragraph
/// starts at `start` now. A record taken over from an earlier layout keeps the positions it was
/// placed at; its anchors, relative to its paragraph, say where the object stands after the
/// text before it changed.
int anchorPositionNow(const ParaRecord& record, const AnchoredPlacement& placement, int start)
{
    if (record.shaped) {
        for (const qv::model::TextAnchor& anchor : record.shaped->anchors) {
            if (anchor.kind == qv::model::AnchorKind::inlineObject && anchor.id == placement.object)
                return start + anchor.pos;
        }
    }
    return placement.position;
}

/// The index a column entry has in `columns`, or -1 when it lies outside [first, first + size).
qsizetype slotOf(int column, int firstColumn, qsizetype count)
{
    const qsizetype index = qsizetype(column) - firstColumn;
    return index >= 0 && index < count ? index : -1;
}

/// Asks for the lines of the records after `here` ahead of reading them: the lines object of
/// the record two ahead, the lines of the one ahead. The records of many frames are read one
/// after the other, each from memory long unread.
void prefetchLinesAhead(ParaRecordList::const_iterator here, const ParaRecordList::const_iterator& end)
{
    if (++here == end)
        return;
    const ParaRecord& near = *here;
    if (++here != end) {
        if (const ComposedParagraph* far = here->composed.get())
            prefetch(far, sizeof *far);
    }
    // Lines in one column are not read one by one.
    if (near.composed && near.placed.column < 0) {
        for (const ComposedLine& line : near.composed->lines)
            prefetch(&line);
    }
}

/// Sorts what the records from `from` on placed into the columns from `firstColumn` on.
QList<ColumnContent> collectColumns(const StoryLayout& story, qsizetype from, int firstColumn, int endColumn)
{
    QList<ColumnContent> columns(std::max<qsizetype>(0, endColumn - firstColumn));
    const qsizetype count = columns.size();
    const ParaRecordList::const_iterator end = story.paragraphs.end();
    qsizetype i = from;
    for (ParaRecordList::const_iterator it = story.paragraphs.from(from); it != end; ++it, ++i) {
        const ParaRecord& record = *it;
        const int start = it.start();
        // Nothing of a record lies before the column it starts in.
        if (record.startCursor.column >= endColumn)
            break;
        prefetchLinesAhead(it, end);
        // Per paragraph line, its index in its column's lines, -1 none: only rules and
        // objects ask, and most records have neither.
        QList<int> placedAt;
        if (record.composed && record.placed.column >= 0) {
            // Lines all in one column, without rules: listed without reading the paragraph.
            const int lines = record.placed.count;
            const qsizetype slot = slotOf(record.placed.column, firstColumn, count);
            if (!record.anchored.isEmpty())
                qv::core::fillChecked(placedAt, -1, lines);
            for (qsizetype l = 0; slot >= 0 && l < lines; ++l) {
                if (!placedAt.isEmpty())
                    placedAt[l] = int(columns[slot].lines.size());
                columns[slot].lines.append({ &record, int(l), int(i), start });
            }
        } else if (record.composed) {
            const ComposedParagraph& composed = *record.composed;
            const bool placesAsked = !composed.rules.isEmpty() || !record.anchored.isEmpty();
            if (placesAsked)
                qv::core::fillChecked(placedAt, -1, composed.lines.size());
            for (qsizetype l = 0; l < composed.lines.size(); ++l) {
                const qsizetype slot = slotOf(columnOf(record, l), firstColumn, count);
                if (slot < 0)
                    continue;
                if (placesAsked)
                    placedAt[l] = int(columns[slot].lines.size());
                columns[slot].lines.append({ &record, int(l), int(i), start });
            }
            if (!composed.lines.isEmpty()) {
                const core::ParaFormat* format = record.shaped ? &*record.shaped->format : nullptr;
                for (const RuleBox& rule : composed.rules) {
                    const int line = rule.above ? 0 : int(composed.lines.size() - 1);
                    const qsizetype slot = slotOf(columnOf(record, line), firstColumn, count);
                    if (slot < 0)
                        continue;
                    ColumnRule entry;
                    entry.box = rule;
                    entry.fill.rect = rule.rect;
                    entry.line = placedAt.at(line);
                    if (format) {
                        const core::RuleFormat& ruleFormat = rule.above ? format->ruleAbove : format->ruleBelow;
                        entry.fill.color = ruleFormat.color;
                        entry.fill.swatch = ruleFormat.swatch;
                        entry.fill.tint = ruleFormat.tint;
                    }
                    columns[slot].rules.append(entry);
                }
            }
        }
        for (const std::shared_ptr<const TablePlacement>& table : record.tables) {
            if (!table)
                continue;
            for (const TableSlice& slice : table->slices) {
                const qsizetype slot = slotOf(slice.column, firstColumn, count);
                if (slot >= 0)
                    columns[slot].tables.append(&slice);
            }
        }
        for (const FootnotePlacement& footnote : record.footnotes) {
            const qsizetype slot = slotOf(footnote.column, firstColumn, count);
            if (slot >= 0)
                columns[slot].footnotes.append(&footnote);
        }
        for (qsizetype a = 0; a < record.anchored.size() && a < record.anchoredColumns.size(); ++a) {
            const qsizetype slot = slotOf(record.anchoredColumns.at(a), firstColumn, count);
            if (slot < 0)
                continue;
            const AnchoredPlacement& placement = record.anchored.at(a);
            const int line = placement.line >= 0 && placement.line < placedAt.size() ? placedAt.at(placement.line) : -1;
            // A line placed in another column says nothing about this one.
            const bool sameColumn = line >= 0 && columns[slot].lines.value(line).record == &record
                && columns[slot].lines.value(line).line == placement.line;
            columns[slot].anchored.append(
                { &placement, sameColumn ? line : -1, anchorPositionNow(record, placement, start) });
        }
        for (qsizetype b = 0; b < record.inlineFrames.size() && b < record.inlineFrameColumns.size(); ++b) {
            const qsizetype slot = slotOf(record.inlineFrameColumns.at(b), firstColumn, count);
            if (slot >= 0)
                columns[slot].inlineFrames.append(&record.inlineFrames.at(b));
        }
    }
    return columns;
}

/// How far each line of a column moves down, and how far everything else moves.
struct ColumnOffsets
{
    QList<double> lines; ///< per line; empty when no line moves
    double other = 0; ///< tables, anchored objects and inline frames

    /// How far line `k` moves.
    double line(qsizetype k) const { return lines.isEmpty() ? 0 : lines.at(k); }
};

/// Vertical justification of one column with `free` points below its content.
ColumnOffsets justifyColumn(const ColumnContent& content, model::VerticalJustification mode, double free,
    double paragraphSpacingLimit)
{
    ColumnOffsets offsets;
    const qsizetype count = content.lines.size();
    qv::core::fillChecked(offsets.lines, 0.0, count);
    if (free <= kMinFreeSpace)
        return offsets;
    switch (mode) {
    case model::VerticalJustification::top:
        break;
    case model::VerticalJustification::center:
        qv::core::fillChecked(offsets.lines, free / 2, count);
        offsets.other = free / 2;
        break;
    case model::VerticalJustification::bottom:
        qv::core::fillChecked(offsets.lines, free, count);
        offsets.other = free;
        break;
    case model::VerticalJustification::justify: {
        if (count < 2)
            break; // a single line stays at the top
        int gaps = 0;
        for (qsizetype k = 1; k < count; ++k)
            gaps += content.lines.at(k).line == 0 ? 1 : 0;
        const double paragraphGap
            = gaps >= 1 && paragraphSpacingLimit > 0 ? std::min(free / gaps, paragraphSpacingLimit) : 0;
        const double lineGap = (free - gaps * paragraphGap) / double(count - 1);
        // Line k gets the paragraph gaps above it plus k even shares of the rest.
        double paragraphShift = 0;
        for (qsizetype k = 1; k < count; ++k) {
            if (content.lines.at(k).line == 0)
                paragraphShift += paragraphGap;
            offsets.lines[k] = paragraphShift + double(k) * lineGap;
        }
        break;
    }
    }
    return offsets;
}

/// The offset of column line `line`, or `fallback` when the line is not in the column.
double offsetOf(const ColumnOffsets& offsets, int line, double fallback)
{
    return line >= 0 && line < offsets.lines.size() ? offsets.lines.at(line) : fallback;
}

/// `box` joined to `bounds`; a null `bounds` takes `box` as it is.
void grow(QRectF& bounds, const QRectF& box)
{
    bounds = bounds.isNull() ? box : bounds.united(box);
}

/// The part of a frame layout's build that runs column by column.
struct FrameBuilder
{
    const ComposerContext& context; ///< the run, for the document's footnote options
    const StoryLayout& story; ///< the story laid out
    const FrameArea& area; ///< the frame being built
    FrameLayout& frame; ///< its layout
    int& position; ///< the running story position
    double contentBottom = 0; ///< lowest content of the frame
    bool textStarted = false; ///< a column of this frame had lines

    /// Adds the lines of `content`, moved by `offsets`, as runs of equally moved blocks, cut where
    /// a fresh layout cuts them: by the offsets vertical justification gives, never by how far
    /// the records moved their lines. A line of a record moved down or up its column, or on
    /// across a column end, keeps the baseline it was composed with and stands where the record
    /// put it by its own shift in the block, so that an edited layout and a fresh one of the
    /// same text answer with the same block and line indices.
    void addLines(const ColumnContent& content, const ColumnOffsets& offsets, int column, FrameColumn& out)
    {
        const QList<ColumnLine>& lines = content.lines;
        double blockOffset = 0;
        const bool unmoved = std::all_of(offsets.lines.cbegin(), offsets.lines.cend(), [](double o) { return o == 0; });
        for (qsizetype k = 0; k < lines.size(); ++k) {
            const ColumnLine& entry = lines.at(k);
            const double offset = offsets.line(k);
            if (k == 0 || std::abs(offset - blockOffset) > kSameOffset) {
                TextBlock& block = frame.blocks.emplaceBack();
                block.kind = TextBlockKind::frameText;
                block.story = story.key.story;
                block.column = column;
                if (offset != 0)
                    block.transform = QTransform::fromTranslate(0, offset);
                block.textStart = lineStart(entry);
                blockOffset = offset;
                qsizetype run = k + 1;
                while (run < lines.size() && std::abs(offsets.line(run) - blockOffset) <= kSameOffset)
                    ++run;
                block.lines.reserve(run - k);
            }
            TextBlock& block = frame.blocks.last();
            // A paragraph wholly in the column: its lines as one piece, its box as noted.
            if (unmoved && wholeRecordAt(lines, k)) {
                const ParaRecord& record = *entry.record;
                for (int l = 0; l < record.placed.count; ++l)
                    block.appendLine(record.composed, l, entry.paragraph, entry.start, record.lineShift);
                k += record.placed.count - 1;
                block.textEnd = lineEnd(lines.at(k));
                grow(frame.contentBounds, record.placed.box.translated(0, record.lineShift));
                continue;
            }
            const ComposedLine& line = lineOf(entry);
            block.appendLine(entry.record->composed, entry.line, entry.paragraph, entry.start,
                lineShiftOf(*entry.record, entry.line) + offset - blockOffset);
            block.textEnd = lineEnd(entry);
            grow(frame.contentBounds, lineBox(line, lineBaseline(entry) + offset));
        }
        if (lines.isEmpty())
            return;
        out.contentTop = lineTop(lines.constFirst()) + offsets.line(0);
        out.contentBottom = lineBottom(lines.constLast()) + offsets.line(lines.size() - 1);
        if (!textStarted)
            frame.textStart = lineStart(lines.constFirst());
        textStarted = true;
        position = lineEnd(lines.constLast());
        frame.textEnd = position;
        frame.lineCount += int(lines.size());
    }

    /// Adds the rules, anchored objects, inline frames and table slices of `content`.
    void addObjects(const ColumnContent& content, const ColumnOffsets& offsets, int column, FrameColumn& out)
    {
        const double e = offsets.other;
        for (const ColumnRule& rule : content.rules) {
            // A rule keeps to its paragraph, which justification may move apart from the rest.
            const double dy = offsetOf(offsets, rule.line, e);
            FillBox fill = rule.fill;
            fill.rect.translate(0, dy);
            RuleBox box = rule.box;
            box.rect.translate(0, dy);
            frame.fills.append(fill);
            frame.paragraphRules.append(box);
        }
        for (const ColumnAnchored& entry : content.anchored) {
            const double dy = offsetOf(offsets, entry.line, e);
            AnchoredPlacement placement = *entry.placement;
            placement.position = entry.position;
            placement.transform = placement.transform * QTransform::fromTranslate(0, dy);
            placement.bounds.translate(0, dy);
            frame.anchored.append(placement);
        }
        for (const TextBlock* inlineFrame : content.inlineFrames) {
            TextBlock block = *inlineFrame;
            block.column = column;
            block.transform = block.transform * QTransform::fromTranslate(0, e);
            frame.blocks.append(block);
        }
        for (const TableSlice* slice : content.tables) {
            // The slice's texts, nested tables and objects join the frame's own lists; the
            // slices there hold only their geometry.
            const qsizetype at = frame.tables.size();
            const qsizetype firstBlock = frame.blocks.size();
            moveSliceInto(*slice, 0, e, frame.tables, frame.blocks, frame.anchored);
            const QRectF& rect = frame.tables.at(at).rect;
            grow(frame.contentBounds, rect);
            out.contentBottom = std::max(out.contentBottom, rect.bottom());
            // Only where it differs: the slice's texts may be the frame's list, shared, not copied.
            for (qsizetype b = firstBlock; b < frame.blocks.size(); ++b) {
                if (frame.blocks.at(b).column != column)
                    frame.blocks[b].column = column;
            }
        }
    }

    /// Places the footnote area of `content` at the foot of column slot `slot`.
    void addFootnotes(const ColumnContent& content, const ColumnArea& slot, int column, double lastBottom,
        double footnoteHeight, FrameColumn& out)
    {
        const model::FootnoteOptions options
            = context.document ? context.document->settings.footnotes : model::FootnoteOptions {};
        // A note forced under its line can be taller than the room left: it then starts right
        // below the text and runs past the column foot rather than over the text.
        const double top = slot.growable ? std::max(lastBottom, out.contentBottom)
                                         : std::max(slot.limit - footnoteHeight, lastBottom);
        out.footnoteTop = top;
        const QRectF rect = slot.rect;
        FootnoteArea notes;
        notes.column = column;
        notes.rect = QRectF(rect.left(), top, rect.width(), footnoteHeight);
        if (options.ruleOn && options.ruleWeight > 0) {
            const double ruleY = top + options.ruleOffset + options.ruleWeight / 2;
            const double left = rect.left() + options.ruleLeftIndent;
            notes.rule = QLineF(left, ruleY, std::min(left + options.ruleWidth, rect.right()), ruleY);
            notes.ruleWeight = options.ruleWeight;
            notes.ruleSwatch = options.ruleSwatch;
            notes.ruleTint = options.ruleTint;
            if (context.document)
                notes.ruleColor = context.document->swatchColor(options.ruleSwatch, options.ruleTint);
        }
        double y = top;
        for (const FootnotePlacement* placement : content.footnotes) {
            if (!notes.stories.contains(placement->story))
                notes.stories.append(placement->story);
            const BlockLayout* block = placement->block.get();
            const qsizetype available = block
                ? std::min({ block->lines.size(), block->lineTops.size(), block->lineBottoms.size() })
                : 0;
            const qsizetype first = std::clamp<qsizetype>(placement->firstLine, 0, available);
            const qsizetype end = std::clamp<qsizetype>(qsizetype(placement->firstLine) + placement->lineCount, first, available);
            if (first == end) {
                // Nothing composed to show; keep the room composition reserved.
                y += placement->height;
                continue;
            }
            const double linesTop = block->lineTops.at(first);
            TextBlock text;
            text.kind = TextBlockKind::footnoteText;
            text.story = placement->story;
            text.column = column;
            text.footnoteNumber = placement->number;
            text.transform = QTransform::fromTranslate(rect.left(), y + placement->spaceBefore - linesTop);
            text.lines = block->lines.mid(first, end - first);
            text.heldParagraphs = block->heldParagraphs;
            text.textStart = blockLinePosition(text, text.lines.constFirst(), false);
            text.textEnd = blockLinePosition(text, text.lines.constLast(), true);
            for (const AnchoredPlacement& anchored : block->anchored) {
                AnchoredPlacement moved = anchored;
                moved.transform = moved.transform * text.transform;
                moved.bounds = text.transform.mapRect(moved.bounds);
                frame.anchored.append(moved);
            }
            // Inline frames travel with the footnote's first piece only.
            if (first == 0) {
                for (const TextBlock& inlineFrame : block->inlineFrames) {
                    TextBlock moved = inlineFrame;
                    moved.column = column;
                    moved.transform = moved.transform * text.transform;
                    frame.blocks.append(moved);
                }
            }
            frame.blocks.append(text);
            y += placement->spaceBefore + block->lineBottoms.at(end - 1) - linesTop;
        }
        grow(frame.contentBounds, notes.rect);
        contentBottom = std::max(contentBottom, notes.rect.bottom());
        frame.footnoteAreas.append(notes);
    }

    /// Builds column `column` of the frame from `content` in the story column `slot`.
    void addColumn(const ColumnContent& content, const ColumnArea& slot, int column)
    {
        FrameColumn out { slot.rect, slot.rect.top(), slot.rect.top(), slot.limit };
        double footnoteHeight = 0;
        for (const FootnotePlacement* placement : content.footnotes)
            footnoteHeight += placement->height;
        double lastBottom = slot.rect.top();
        if (!content.lines.isEmpty())
            lastBottom = lineBottom(content.lines.constLast());
        for (const TableSlice* slice : content.tables)
            lastBottom = std::max(lastBottom, slice->rect.bottom());

        ColumnOffsets offsets;
        const model::TextFrameOptions& options = area.options;
        const bool hasContent = !content.lines.isEmpty() || !content.tables.isEmpty();
        if (hasContent && options.verticalJustify != model::VerticalJustification::top && !slot.growable) {
            const bool justify = options.verticalJustify == model::VerticalJustification::justify;
            if (!area.plainRectangle || !area.wrapAreas.isEmpty() || (justify && !content.tables.isEmpty()))
                frame.verticalJustifyFallback = true;
            else
                offsets = justifyColumn(content, options.verticalJustify, slot.limit - footnoteHeight - lastBottom,
                    options.paragraphSpacingLimit);
        }

        addLines(content, offsets, column, out);
        addObjects(content, offsets, column, out);
        if (!content.footnotes.isEmpty())
            addFootnotes(content, slot, column, lastBottom, footnoteHeight, out);
        contentBottom = std::max(contentBottom, out.contentBottom);
        frame.columns.append(out);
    }

    /// The rectangle an auto-sizing frame should take.
    void autoSize()
    {
        const model::TextFrameOptions& options = area.options;
        if (options.autoSize == model::AutoSize::off)
            return;
        const QRectF bounds = area.bounds;
        QRectF rect = bounds;
        if (options.autoSize == model::AutoSize::height || options.autoSize == model::AutoSize::both) {
            const double height = std::max(1.0, contentBottom - bounds.top() + options.insets.bottom);
            double top = bounds.top();
            switch (static_cast<int>(options.autoSizeAnchor) / 3) { // row of the reference point
            case 1:
                top = bounds.center().y() - height / 2;
                break;
            case 2:
                top = bounds.bottom() - height;
                break;
            default:
                break;
            }
            rect = QRectF(bounds.left(), top, bounds.width(), height);
        }
        frame.autoSizeRect = rect;
        frame.autoSizeChanged = std::abs(rect.width() - area.storedBounds.width()) > kAutoSizeTolerance
            || std::abs(rect.height() - area.storedBounds.height()) > kAutoSizeTolerance;
    }
};

/// The content box of the glyphs of path text block `block`.
QRectF pathBounds(const TextBlock& block)
{
    QRectF bounds;
    for (const PathGlyph& glyph : block.pathGlyphs) {
        const QRectF box(0, -glyph.size, std::max(glyph.size / 2, glyph.advance), kPathGlyphHeight * glyph.size);
        grow(bounds, glyph.transform.mapRect(box));
    }
    return bounds;
}

/// Whether two column entries show the same line of the same record at the same place.
bool sameLine(const ColumnLine& a, const ColumnLine& b)
{
    const ParaRecord& x = *a.record;
    const ParaRecord& y = *b.record;
    return a.line == b.line && x.composed == y.composed && lineShiftOf(x, a.line) == lineShiftOf(y, b.line)
        && x.shaped == y.shaped
        && a.paragraph == b.paragraph && a.start == b.start;
}

/// Whether two collections hold the same things, each compared by `same`.
template<typename T, typename Same>
bool sameEntries(const QList<T>& a, const QList<T>& b, Same same)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), same);
}

/// Whether a column receives the same in both collections.
bool sameContent(const ColumnContent& a, const ColumnContent& b)
{
    const auto samePointee = [](const auto* x, const auto* y) { return *x == *y; };
    const auto sameAnchored = [](const ColumnAnchored& x, const ColumnAnchored& y) {
        return x.line == y.line && x.position == y.position && *x.placement == *y.placement;
    };
    const auto sameRule = [](const ColumnRule& x, const ColumnRule& y) {
        return x.line == y.line && x.box == y.box && x.fill == y.fill;
    };
    return sameEntries(a.lines, b.lines, sameLine) && sameEntries(a.tables, b.tables, samePointee)
        && sameEntries(a.footnotes, b.footnotes, samePointee)
        && sameEntries(a.inlineFrames, b.inlineFrames, samePointee)
        && sameEntries(a.anchored, b.anchored, sameAnchored) && sameEntries(a.rules, b.rules, sameRule);
}

} // namespace

bool sameArea(const FrameArea& a, const FrameArea& b)
{
    return a.key() == b.key() && sameFrameShape(a, b) && a.spread == b.spread && a.masterId == b.masterId
        && a.pageIndex == b.pageIndex && a.toPage == b.toPage && a.bounds == b.bounds
        && a.storedBounds == b.storedBounds && a.firstColumn == b.firstColumn
        && a.columnCount == b.columnCount && a.plainRectangle == b.plainRectangle;
}

namespace {

bool sameColumn(const ColumnArea& a, const ColumnArea& b)
{
    return a.frame == b.frame && a.column == b.column && a.rect == b.rect && a.limit == b.limit
        && a.growable == b.growable;
}

/// The first record whose end cursor lies in `firstColumn` or later.
qsizetype firstRecordFrom(const StoryLayout& story, int firstColumn)
{
    qsizetype lo = 0;
    qsizetype hi = story.paragraphs.size();
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (story.paragraphs.at(mid).endCursor.column < firstColumn)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

/// The story position where the text of column `column` starts: the end of the last line
/// placed in an earlier column.
int positionBefore(const StoryLayout& story, int column)
{
    return startPosition(story, firstRecordFrom(story, column), column);
}

/// Whether a table of `record` has a slice in `firstColumn` or later.
bool tablesReach(const ParaRecord& record, int firstColumn)
{
    return std::any_of(record.tables.cbegin(), record.tables.cend(), [firstColumn](const auto& placement) {
        return placement && !placement->slices.isEmpty() && placement->slices.constLast().column >= firstColumn;
    });
}

} // namespace

void notePlacedLines(ParaRecord& record)
{
    record.placed = {};
    // Rules are read with the lines that hold them.
    if (!record.composed || record.composed->lines.isEmpty() || !record.composed->rules.isEmpty())
        return;
    const QList<ComposedLine>& lines = record.composed->lines;
    const int column = columnOf(record, 0);
    if (column < 0)
        return;
    QRectF box;
    double lowest = -std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (columnOf(record, i) != column)
            return;
        const double baseline = placedBaselineOf(record, i);
        grow(box, lineBox(lines.at(i), baseline));
        lowest = std::max(lowest, baseline + lines.at(i).descent);
    }
    const ComposedLine& first = lines.constFirst();
    const ComposedLine& last = lines.constLast();
    PlacedLines& placed = record.placed;
    placed.column = column;
    placed.count = int(lines.size());
    placed.start = first.start;
    placed.end = last.end;
    placed.firstBaseline = placedBaselineOf(record, 0);
    placed.firstAscent = first.ascent;
    placed.lastBaseline = placedBaselineOf(record, lines.size() - 1);
    placed.lastDescent = last.descent;
    placed.lowest = lowest;
    placed.box = box;
}

namespace {

/// firstRecordReaching, given `from`, the first record that ends in `firstColumn` or later.
qsizetype reachingFrom(const StoryLayout& story, qsizetype from, int firstColumn)
{
    // A footnote too long for the foot of its reference line's column goes on at the foot of
    // later ones, past the column its paragraph ended in; the cursors after that paragraph keep
    // the room it takes there. A paragraph whose break passes ran out before its lines and its
    // tables agreed can leave a table past the column its lines end in.
    // Records before the first that ends in the column end before it, so such a table is one
    // the records list keeps as standing past its end: the first of those reaching the column.
    const std::vector<qsizetype>& past = story.paragraphs.tablesPastEnd();
    const auto before = std::lower_bound(past.cbegin(), past.cend(), from);
    const auto reaching = std::find_if(
        past.cbegin(), before, [&](qsizetype i) { return tablesReach(story.paragraphs.at(i), firstColumn); });
    if (reaching != before)
        from = *reaching;
    while (from > 0 && reservesFrom(story.paragraphs.at(from - 1).endCursor, firstColumn))
        --from;
    return from;
}

/// The first records reaching columns asked for in ascending order: each walks on from the
/// one before rather than searching the whole list, the records of a frame being few.
class RecordsReaching
{
public:
    explicit RecordsReaching(const StoryLayout& story)
        : m_story(story)
    { }

    /// firstRecordReaching of `column`, no lower than the column asked for before.
    qsizetype at(int column)
    {
        // Records a frame or two hold: walked; farther, searched.
        constexpr qsizetype kWalk = 32;
        const ParaRecordList& records = m_story.paragraphs;
        qsizetype walked = 0;
        while (m_from < records.size() && records.at(m_from).endCursor.column < column && walked < kWalk) {
            ++m_from;
            ++walked;
        }
        if (walked == kWalk)
            m_from = firstRecordFrom(m_story, column);
        return reachingFrom(m_story, m_from, column);
    }

private:
    const StoryLayout& m_story;
    qsizetype m_from = 0; ///< firstRecordFrom of the column asked for last
};

} // namespace

qsizetype firstRecordReaching(const StoryLayout& story, int firstColumn)
{
    return reachingFrom(story, firstRecordFrom(story, firstColumn), firstColumn);
}

bool sameOverset(const StoryLayout& story, const StoryLayout& old)
{
    return story.fits == old.fits && story.aborted == old.aborted && story.oversetLength == old.oversetLength;
}

namespace {

/// Whether column `column` may receive the same in `story` and `old`, by the first record that
/// reaches it, found by `now` and `before`: columns whose records differ there cannot. A frame
/// taken for different here is only built again, and found alike when it is.
bool mayReceiveAlike(const StoryLayout& story, const StoryLayout& old, RecordsReaching& now,
    RecordsReaching& before, int column)
{
    const auto samePlaced = [&story, &old](qsizetype i, qsizetype j) {
        const ParaRecord& a = story.paragraphs.at(i);
        const ParaRecord& b = old.paragraphs.at(j);
        return a.composed == b.composed && a.lineShift == b.lineShift && a.linePlaces == b.linePlaces
            && a.shaped == b.shaped
            && story.paragraphs.start(i) == old.paragraphs.start(j);
    };
    const qsizetype i = now.at(column);
    // Only the record of the same index in `old` can match: it tells most columns apart before
    // the records of `old`, long unread, are walked to the column.
    if (i < story.paragraphs.size() && (i >= old.paragraphs.size() || !samePlaced(i, i)))
        return false;
    // Past that, the column is reached by the same record, already found alike, or by none in
    // either.
    if (i != before.at(column))
        return false;
    return i < story.paragraphs.size() || i >= old.paragraphs.size();
}

/// Whether frame `f` of `story` and `old` stands alike and receives the same, its columns
/// compared in full.
bool frameAsBefore(const StoryLayout& story, const StoryLayout& old, int f)
{
    const FrameArea& area = story.frames.at(f);
    const int firstColumn = area.firstColumn;
    const int endColumn = firstColumn + area.columnCount;
    const QList<ColumnContent> now
        = collectColumns(story, firstRecordReaching(story, firstColumn), firstColumn, endColumn);
    const QList<ColumnContent> before
        = collectColumns(old, firstRecordReaching(old, firstColumn), firstColumn, endColumn);
    bool hasLines = false;
    for (int c = firstColumn; c < endColumn; ++c) {
        const qsizetype slot = slotOf(c, firstColumn, now.size());
        if (c >= story.columns.size() || !sameColumn(story.columns.at(c), old.columns.at(c)) || slot < 0
            || !sameContent(now.at(slot), before.at(slot)))
            return false;
        hasLines = hasLines || !now.at(slot).lines.isEmpty();
    }
    // The last frame speaks for the overset text; a frame without lines shows the position
    // the frames before it reached.
    if (f == story.frames.size() - 1 && !sameOverset(story, old))
        return false;
    return hasLines || f == 0 || positionBefore(story, firstColumn) == positionBefore(old, firstColumn);
}

} // namespace

QList<bool> framesAsBefore(const StoryLayout& story, const StoryLayout& old, int firstFrame, int lastFrame)
{
    const int count = int(story.frames.size());
    firstFrame = std::max(firstFrame, 0);
    lastFrame = std::min(lastFrame, count - 1);
    QList<bool> alike(std::max(0, lastFrame - firstFrame + 1), false);
    if (alike.isEmpty() || story.pathText || old.pathText || old.frames.size() != count
        || old.columns.size() != story.columns.size() || story.aborted || old.aborted
        || old.settingsKey != story.settingsKey || old.swatchRevision != story.swatchRevision
        || old.styleRevision != story.styleRevision)
        return alike;
    // The first record reaching each column tells most frames apart at a fraction of what
    // collecting their columns costs: after a line added, every later frame shows other lines.
    RecordsReaching now(story);
    RecordsReaching before(old);
    for (int f = firstFrame; f <= lastFrame; ++f) {
        const FrameArea& area = story.frames.at(f);
        if (!sameArea(area, old.frames.at(f)))
            continue;
        bool candidate = true;
        for (int c = area.firstColumn; candidate && c < area.firstColumn + area.columnCount; ++c)
            candidate = mayReceiveAlike(story, old, now, before, c);
        alike[f - firstFrame] = candidate && frameAsBefore(story, old, f);
    }
    return alike;
}

namespace {

/// Whether `record` is composed and holds nothing but its lines.
bool onlyLines(const ParaRecord& record)
{
    return record.composed && record.holdsOnlyLines();
}

/// The story column of line `i` of `record`; `count`, past the columns, for a line that did not fit.
int columnOrPast(const ParaRecord& record, qsizetype i, int count)
{
    const int column = columnOf(record, i);
    return column < 0 ? count : column;
}

/// The first line of `a` standing elsewhere than in `b`, which holds the same lines; their
/// count when none does.
qsizetype firstLineMoved(const ParaRecord& a, const ParaRecord& b)
{
    const qsizetype count = a.composed->lines.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (columnOf(a, i) != columnOf(b, i) || placedBaselineOf(a, i) != placedBaselineOf(b, i))
            return i;
    }
    return count;
}

} // namespace

int firstFrameReceivingOtherwise(const StoryLayout& story, const StoryLayout& old, qsizetype fromRecord)
{
    const ParaRecordList& now = story.paragraphs;
    const ParaRecordList& before = old.paragraphs;
    const int frames = int(std::min(story.frames.size(), old.frames.size()));
    if (frames == 0 || now.size() != before.size() || story.aborted || old.aborted || fromRecord > now.size())
        return 0;
    const int count = int(story.columns.size());
    const int oldCount = int(old.columns.size());
    // The first column that may show otherwise; past the loop, none up to the last frame.
    int column = count;
    for (qsizetype i = fromRecord; i < now.size(); ++i) {
        const ParaRecord& a = now.at(i);
        const ParaRecord& b = before.at(i);
        if (!onlyLines(a) || !onlyLines(b) || a.composed != b.composed || a.shaped != b.shaped
            || a.lineShift != b.lineShift || now.start(i) != before.start(i) || !(a.startCursor == b.startCursor))
            return 0;
        const qsizetype moved = firstLineMoved(a, b);
        if (moved < a.composed->lines.size()) {
            column = std::min(columnOrPast(a, moved, count), columnOrPast(b, moved, oldCount));
            break;
        }
        if (!(a.endCursor == b.endCursor))
            return 0;
    }
    int first = 0;
    while (first < frames - 1) {
        const FrameArea& area = story.frames.at(first);
        const FrameArea& was = old.frames.at(first);
        if (area.firstColumn + area.columnCount > column || !sameArea(area, was))
            break;
        bool columnsAlike = true;
        for (int c = area.firstColumn; columnsAlike && c < area.firstColumn + area.columnCount; ++c)
            columnsAlike = c < oldCount && sameColumn(story.columns.at(c), old.columns.at(c));
        if (!columnsAlike)
            break;
        ++first;
    }
    return first;
}

void buildFrameLayouts(std::vector<std::shared_ptr<const FrameLayout>>& out, const ComposerContext& context,
    const StoryLayout& story, int firstFrame)
{
    buildFrameLayouts(out, context, story, firstFrame, int(story.frames.size()) - 1);
}

namespace {

/// Builds the layouts of frames `firstFrame` to `lastFrame`, which must exist, into `out`, which
/// holds an entry for every frame. What it builds depends on those frames' columns alone, so
/// spans built apart, side by side, make what one span over them all makes.
void buildFrameSpan(std::vector<std::shared_ptr<const FrameLayout>>& out, const ComposerContext& context,
    const StoryLayout& story, int firstFrame, int lastFrame)
{
    const qsizetype count = story.frames.size();
    const int firstColumn = story.frames.at(firstFrame).firstColumn;
    const int endColumn
        = lastFrame + 1 < count ? story.frames.at(lastFrame + 1).firstColumn : int(story.columns.size());

    int position = firstFrame > 0 && !story.paragraphs.isEmpty() ? positionBefore(story, firstColumn) : 0;
    const QList<ColumnContent> columns = story.pathText
        ? QList<ColumnContent> {}
        : collectColumns(story, firstRecordReaching(story, firstColumn), firstColumn, endColumn);

    for (qsizetype f = firstFrame; f <= lastFrame; ++f) {
        const FrameArea& area = story.frames.at(f);
        auto frame = std::make_shared<FrameLayout>();
        frame->key = area.key();
        frame->story = story.key.story;
        frame->spread = area.spread;
        frame->master = area.masterId;
        frame->page = area.pageId;
        frame->pageIndex = area.pageIndex;
        frame->toPage = area.toPage;
        frame->onPath = story.pathText;
        frame->lastFrame = f == count - 1;
        frame->textStart = position;
        frame->textEnd = position;

        FrameBuilder builder { context, story, area, *frame, position, area.bounds.top(), false };
        if (story.pathText) {
            if (story.pathBlock) {
                frame->blocks.append(*story.pathBlock);
                frame->textStart = story.pathBlock->textStart;
                frame->textEnd = story.pathBlock->textEnd;
                frame->contentBounds = pathBounds(*story.pathBlock);
            }
        } else {
            for (int c = 0; c < area.columnCount; ++c) {
                const int index = area.firstColumn + c;
                if (index < 0 || index >= story.columns.size())
                    break;
                const ColumnContent empty;
                const qsizetype slot = index - firstColumn;
                builder.addColumn(slot >= 0 && slot < columns.size() ? columns.at(slot) : empty,
                    story.columns.at(index), c);
            }
        }
        // A frame without lines stands where the text before it ended in story order, as when it
        // is built alone: lines of a paragraph whose break passes did not settle can stand in a
        // later column than lines after them.
        if (frame->lineCount == 0 && f > firstFrame && !story.pathText && !story.paragraphs.isEmpty()) {
            position = positionBefore(story, area.firstColumn);
            frame->textStart = position;
            frame->textEnd = position;
        }
        // Only the last frame speaks for the text that did not fit.
        if (frame->lastFrame) {
            frame->overset = !story.fits && !story.aborted;
            frame->oversetCharacters = story.oversetLength;
        }
        if (!story.pathText)
            builder.autoSize();
        out[static_cast<size_t>(f)] = frame;
    }
}

} // namespace

void buildFrameLayouts(std::vector<std::shared_ptr<const FrameLayout>>& out, const ComposerContext& context,
    const StoryLayout& story, int firstFrame, int lastFrame)
{
    // Frames built on one thread before the rest are spread over the pool: a line added early in
    // a long thread rebuilds every frame after it, each taking a few microseconds, which a spread
    // of fewer frames would not pay for in starting threads.
    constexpr int kFramesPerSpan = 32;
    const qsizetype count = story.frames.size();
    out.resize(static_cast<size_t>(count));
    firstFrame = std::max(firstFrame, 0);
    lastFrame = std::min<int>(lastFrame, int(count) - 1);
    if (firstFrame > lastFrame)
        return;
    const int frames = lastFrame - firstFrame + 1;
    if (frames < 2 * kFramesPerSpan || story.pathText) {
        buildFrameSpan(out, context, story, firstFrame, lastFrame);
        return;
    }
    const int spans = (frames + kFramesPerSpan - 1) / kFramesPerSpan;
    core::runOnPool(size_t(spans), [&](size_t span) {
        const int first = firstFrame + int(span) * kFramesPerSpan;
        buildFrameSpan(out, context, story, first, std::min(lastFrame, first + kFramesPerSpan - 1));
    });
}

} // namespace qv::text::detail
