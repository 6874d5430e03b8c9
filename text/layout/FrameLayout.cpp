/*
 * Shifts a table slice in place, moving absolute coordinates by one offset and block indexes by
 * another.
 */
#include "text/layout/FrameLayout.h"

namespace qv::text {

void TableSlice::translate(double dx, double dy, int blockOffset)
{
    rect.translate(dx, dy);
    for (double& edge : rowEdges)
        edge += dy;
    for (double& edge : columnEdges)
        edge += dx;
    for (PlacedCell& cell : cells) {
        cell.rect.translate(dx, dy);
        cell.contentRect.translate(dx, dy);
        // Negative indexes stay untouched: with offset 4, 2 becomes 6, but -1 would become 3.
        if (cell.blockIndex >= 0)
            cell.blockIndex += blockOffset;
    }
    for (FillBox& fill : fills)
        fill.rect.translate(dx, dy);
    for (TableRule& rule : rules)
        rule.line.translate(dx, dy);
}

} // namespace qv::text
