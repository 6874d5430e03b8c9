#include "text/results/FrameLayout.h"

#include <tuple>
#include <utility>

namespace qv::text {

// Defined here, once every type is complete: slices hold slices and blocks hold placements.
bool operator==(const PathGlyph&, const PathGlyph&) = default;
bool operator==(const BlockLine&, const BlockLine&) = default;

bool operator==(const TextBlock& a, const TextBlock& b)
{
    const auto rest = [](const TextBlock& x) {
        return std::tie(x.kind, x.story, x.column, x.transform, x.clip, x.table, x.row, x.cellColumn, x.cellStory,
            x.repeated, x.overset, x.footnoteNumber, x.pathGlyphs, x.pathFormats, x.textStart, x.textEnd);
    };
    if (a.lines.size() != b.lines.size() || rest(a) != rest(b))
        return false;
    for (qsizetype i = 0; i < a.lines.size(); ++i) {
        const BlockLine& x = a.lines.at(i);
        const BlockLine& y = b.lines.at(i);
        if (x.paragraph != y.paragraph || x.line != y.line || a.paragraphStart(x) != b.paragraphStart(y)
            || a.paragraphIndex(x) != b.paragraphIndex(y))
            return false;
    }
    return true;
}
bool operator==(const AnchoredPlacement&, const AnchoredPlacement&) = default;
bool operator==(const FillBox&, const FillBox&) = default;
bool operator==(const TableRule&, const TableRule&) = default;
bool operator==(const PlacedCell&, const PlacedCell&) = default;
bool operator==(const TableSlice&, const TableSlice&) = default;
bool operator==(const FootnoteArea&, const FootnoteArea&) = default;
bool operator==(const FrameColumn&, const FrameColumn&) = default;
bool operator==(const FrameLayout&, const FrameLayout&) = default;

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

} // namespace qv::text
