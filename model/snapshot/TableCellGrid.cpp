/*
 * Maps between the row and column positions of a table and its flat cell list, and grows a cell
 * range until it cuts no merged cell. Both the lookup of covering cells and the range growth go
 * through one bounds-checked index, so incomplete or damaged tables are handled there.
 */
#include "model/Table.h"

#include <algorithm>
#include <utility>

namespace qv::model {

namespace {

/// Index of a cell in the row-major list; -1 outside the grid or the stored cells.
qsizetype cellIndex(const Table& table, int row, int column)
{
    const qsizetype rows = table.rows.size();
    const qsizetype columns = table.columnWidths.size();
    if (row < 0 || column < 0 || row >= rows || column >= columns)
        return -1;
    // With 4 columns, row 2 and column 1 give 2 * 4 + 1 = 9. The cell list may be shorter than the
    // grid, hence the second check.
    const qsizetype index = row * columns + column;
    return index < table.cells.size() ? index : -1;
}

} // namespace

std::pair<int, int> Table::coveringCell(int row, int column) const
{
    const qsizetype index = cellIndex(*this, row, column);
    if (index < 0)
        return {row, column};
    const TableCell& cell = cells.at(index);
    // The stored cover is passed on unchecked and may lie outside the grid, so callers must check
    // it before using it as an index.
    if (cell.coveredByRow >= 0)
        return {cell.coveredByRow, cell.coveredByColumn};
    return {row, column};
}

bool Table::cellOfStory(core::Id storyId, int* row, int* column) const
{
    const qsizetype columns = columnWidths.size();
    // Guards the division and remainder below. On failure the outputs keep their old values, and
    // either pointer may be null.
    if (columns == 0)
        return false;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (cells.at(i).story != storyId)
            continue;
        if (row)
            *row = int(i / columns);
        if (column)
            *column = int(i % columns);
        return true;
    }
    return false;
}

void Table::expandCellRange(int& row0, int& col0, int& row1, int& col1) const
{
    if (row1 < row0)
        std::swap(row0, row1);
    if (col1 < col0)
        std::swap(col0, col1);
    const int lastRow = int(rows.size()) - 1;
    const int lastColumn = int(columnWidths.size()) - 1;
    // The upper bound is raised to 0 for an empty grid because std::clamp needs its low bound not
    // to exceed its high one.
    row0 = std::clamp(row0, 0, std::max(lastRow, 0));
    row1 = std::clamp(row1, 0, std::max(lastRow, 0));
    col0 = std::clamp(col0, 0, std::max(lastColumn, 0));
    col1 = std::clamp(col1, 0, std::max(lastColumn, 0));
    // An empty grid has no cell to look at; the bounds stay at 0.
    if (lastRow < 0 || lastColumn < 0)
        return;

    // Taking in one merged cell can bring others to the edge, so the range is scanned again until
    // no bound moves. If only column 1 is selected and its cell belongs to a merge at column 0
    // spanning 3, the range becomes columns 0 to 2. Bounds only grow and stay inside the grid, so
    // the loop ends.
    bool moved = true;
    while (moved) {
        moved = false;
        for (int r = row0; r <= row1; ++r) {
            for (int c = col0; c <= col1; ++c) {
                auto [mr, mc] = coveringCell(r, c);
                qsizetype spanIndex = cellIndex(*this, mr, mc);
                if (spanIndex < 0) {
                    // A damaged cover names a cell outside the grid: count the position alone.
                    mr = r;
                    mc = c;
                    spanIndex = cellIndex(*this, r, c);
                }
                const TableCell* merge = spanIndex >= 0 ? &cells.at(spanIndex) : nullptr;
                const int rowSpan = merge ? std::max(merge->rowSpan, 1) : 1;
                const int colSpan = merge ? std::max(merge->colSpan, 1) : 1;
                // Spans that reach past the grid are cut at its edge.
                const int lastMergeRow = int(std::min<qint64>(qint64(mr) + rowSpan - 1, lastRow));
                // With 5 columns, a merge at column 3 spanning 4 would end at column 6 and is cut
                // to 4. The sum is made in 64 bits so that a huge span cannot overflow.
                const int lastMergeColumn = int(std::min<qint64>(qint64(mc) + colSpan - 1, lastColumn));
                if (mr < row0) {
                    row0 = mr;
                    moved = true;
                }
                if (mc < col0) {
                    col0 = mc;
                    moved = true;
                }
                if (lastMergeRow > row1) {
                    row1 = lastMergeRow;
                    moved = true;
                }
                if (lastMergeColumn > col1) {
                    col1 = lastMergeColumn;
                    moved = true;
                }
            }
        }
    }
}

} // namespace qv::model
