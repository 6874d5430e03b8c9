#include "text/results/FrameLayout.h"

#include <tuple>
#include <utility>

namespace qv::text {

void holdParagraph(HeldParagraphs& held, const std::shared_ptr<const ComposedParagraph>& paragraph)
{
    if (paragraph && (held.isEmpty() || held.constLast() != paragraph))
        held.append(paragraph);
}

// Defined here, once every type is complete: slices hold slices and blocks hold placements.
bool operator==(const PathGlyph&, const PathGlyph&) = default;
bool operator==(const BlockLine&, const BlockLine&) = default;

namespace {

/// What a frame adds to the positions and paragraph indices one of its blocks or objects holds.
struct ReadShift
{
    int position = 0; ///< added to story positions
    int paragraph = 0; ///< added to paragraph indices
};

/// The shift `frame` gives what a block or object of `story` holds; none outside a frame.
ReadShift readShiftIn(const FrameLayout* frame, qv::core::Id story)
{
    return frame && frame->story == story ? ReadShift { frame->positionShift, frame->paragraphShift } : ReadShift {};
}

/// Whether blocks `a` and `b` are alike, their positions moved by `sa` and `sb`.
bool sameShiftedBlock(const TextBlock& a, ReadShift sa, const TextBlock& b, ReadShift sb)
{
    const auto rest = [](const TextBlock& x) {
        return std::tie(x.kind, x.story, x.column, x.transform, x.clip, x.table, x.row, x.cellColumn, x.cellStory,
            x.repeated, x.overset, x.footnoteNumber, x.pathGlyphs, x.pathFormats);
    };
    if (a.lines.size() != b.lines.size() || rest(a) != rest(b) || a.textStart + sa.position != b.textStart + sb.position
        || a.textEnd + sa.position != b.textEnd + sb.position)
        return false;
    for (qsizetype i = 0; i < a.lines.size(); ++i) {
        const BlockLine& x = a.lines.at(i);
        const BlockLine& y = b.lines.at(i);
        if (x.paragraph != y.paragraph || x.line != y.line || x.shift != y.shift
            || a.paragraphStart(x) + sa.position != b.paragraphStart(y) + sb.position
            || a.paragraphIndex(x) + sa.paragraph != b.paragraphIndex(y) + sb.paragraph)
            return false;
    }
    return true;
}

/// Whether placements `a` and `b` are alike, their positions moved by `sa` and `sb`.
bool sameShiftedPlacement(const AnchoredPlacement& a, ReadShift sa, const AnchoredPlacement& b, ReadShift sb)
{
    return a.object == b.object && a.story == b.story && a.position + sa.position == b.position + sb.position
        && a.transform == b.transform && a.bounds == b.bounds && a.line == b.line && a.content == b.content;
}

} // namespace

bool operator==(const TextBlock& a, const TextBlock& b)
{
    return sameShiftedBlock(a, {}, b, {});
}
bool operator==(const AnchoredPlacement& a, const AnchoredPlacement& b)
{
    return sameShiftedPlacement(a, {}, b, {});
}
bool operator==(const FillBox&, const FillBox&) = default;
bool operator==(const TableRule&, const TableRule&) = default;
bool operator==(const PlacedCell&, const PlacedCell&) = default;
bool operator==(const TableSlice&, const TableSlice&) = default;
bool operator==(const FootnoteArea&, const FootnoteArea&) = default;
bool operator==(const FrameColumn&, const FrameColumn&) = default;
bool operator==(const FrameLayout& a, const FrameLayout& b)
{
    const auto rest = [](const FrameLayout& x) {
        return std::tie(x.key, x.story, x.spread, x.master, x.page, x.pageIndex, x.toPage, x.onPath, x.columns,
            x.tables, x.footnoteAreas, x.paragraphRules, x.fills, x.textStart, x.textEnd, x.lineCount, x.lastFrame,
            x.overset, x.oversetCharacters, x.verticalJustifyFallback, x.autoSizeChanged, x.autoSizeRect,
            x.contentBounds);
    };
    if (rest(a) != rest(b) || a.blocks.size() != b.blocks.size() || a.anchored.size() != b.anchored.size())
        return false;
    for (qsizetype i = 0; i < a.blocks.size(); ++i) {
        const TextBlock& x = a.blocks.at(i);
        const TextBlock& y = b.blocks.at(i);
        if (!sameShiftedBlock(x, readShiftIn(&a, x.story), y, readShiftIn(&b, y.story)))
            return false;
    }
    for (qsizetype i = 0; i < a.anchored.size(); ++i) {
        const AnchoredPlacement& x = a.anchored.at(i);
        const AnchoredPlacement& y = b.anchored.at(i);
        if (!sameShiftedPlacement(x, readShiftIn(&a, x.story), y, readShiftIn(&b, y.story)))
            return false;
    }
    return true;
}

TextBlock FrameLayout::blockAsRead(const TextBlock& block) const
{
    TextBlock read = block;
    if (shifts(block.story)) {
        read.textStart += positionShift;
        read.textEnd += positionShift;
        read.positionShift += positionShift;
        read.paragraphShift += paragraphShift;
    }
    return read;
}

AnchoredPlacement FrameLayout::anchoredAsRead(const AnchoredPlacement& placed) const
{
    AnchoredPlacement read = placed;
    if (shifts(placed.story))
        read.position += positionShift;
    return read;
}

void TableSlice::translate(double dx, double dy, int blockOffset)
{
    // Most slices stay where they are: their shared lists are then not copied to add nothing.
    const bool moves = dx != 0 || dy != 0;
    if (moves || blockOffset != 0) {
        for (PlacedCell& cell : cells) {
            cell.rect.translate(dx, dy);
            cell.contentRect.translate(dx, dy);
            if (cell.blockIndex >= 0)
                cell.blockIndex += blockOffset;
        }
    }
    if (!moves)
        return;
    rect.translate(dx, dy);
    for (double& edge : rowEdges)
        edge += dy;
    for (double& edge : columnEdges)
        edge += dx;
    for (FillBox& fill : fills)
        fill.rect.translate(dx, dy);
    for (TableRule& rule : rules)
        rule.line.translate(dx, dy);
}

void moveSliceInto(TableSlice slice, double dx, double dy, QList<TableSlice>& slices, QList<TextBlock>& blocks,
    QList<AnchoredPlacement>& objects)
{
    const QList<TextBlock> texts = std::exchange(slice.blocks, {});
    const QList<TableSlice> nested = std::exchange(slice.nestedSlices, {});
    const QList<AnchoredPlacement> placed = std::exchange(slice.anchored, {});
    // The slice's block indices count from the start of its own blocks, which now follow the
    // ones already there.
    const int blockOffset = int(blocks.size());
    slice.translate(dx, dy, blockOffset);
    slices.append(std::move(slice));
    for (TableSlice inner : nested) {
        inner.translate(dx, dy, blockOffset);
        slices.append(std::move(inner));
    }
    // A slice that stays where it is and opens the frame's lists (a table running on into the
    // next frame) hands them its own, shared rather than copied one by one.
    const bool stays = dx == 0 && dy == 0;
    const QTransform move = QTransform::fromTranslate(dx, dy);
    if (stays && blocks.isEmpty()) {
        blocks = texts;
    } else {
        for (TextBlock text : texts) {
            text.transform = text.transform * move;
            blocks.append(std::move(text));
        }
    }
    if (stays && objects.isEmpty()) {
        objects = placed;
    } else {
        for (AnchoredPlacement placement : placed) {
            placement.transform = placement.transform * move;
            placement.bounds.translate(dx, dy);
            objects.append(std::move(placement));
        }
    }
}

std::shared_ptr<FrameLayout> movedAlongStory(const FrameLayout& frame, int positionDelta, int paragraphDelta)
{
    auto moved = std::make_shared<FrameLayout>(frame);
    moved->textStart += positionDelta;
    moved->textEnd += positionDelta;
    moved->positionShift += positionDelta;
    moved->paragraphShift += paragraphDelta;
    return moved;
}

} // namespace qv::text
