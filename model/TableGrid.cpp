/*
 * Keeps merged cells consistent while a grid stored row by row is normalised, transposed, or has
 * rows inserted or removed, and sets border strokes. The top left cell of a merge, its anchor,
 * holds the spans; every other position in it holds the anchor's row and column, with spans of 1.
 * Insertion and removal rely on that form and on a full grid of rows x columns, which normalising
 * establishes. They return new cell lists, so row heights and header and footer counts are left to
 * the caller.
 */
#include "model/TableGrid.h"

#include <algorithm>
#include <vector>

namespace qv::model {

namespace {

/// Width of the one column a table without columns gets.
constexpr double kDefaultColumnWidth = 100;

bool isQuarterTurn(int rotation)
{
    // 0 isn't listed, which is harmless to the caller: it resets whatever fails here to 0. -90 and
    // 450 fail too.
    return rotation == 90 || rotation == 180 || rotation == 270;
}

} // namespace

bool containsCell(const Table& table, int row, int column)
{
    // Measures against the row and column lists, not the cell list, which may be shorter until the
    // table is normalised.
    return row >= 0 && column >= 0 && row < table.rows.size() && column < table.columnWidths.size();
}

void normalizeTable(Table& table)
{
    // At least one row and one column must exist: with no rows, the header clamp at the end would
    // get an upper bound of -1, below its lower bound.
    if (table.rows.isEmpty())
        table.rows.append(TableRow {});
    if (table.columnWidths.isEmpty())
        table.columnWidths.append(kDefaultColumnWidth);

    const qsizetype rows = table.rows.size();
    const qsizetype columns = table.columnWidths.size();
    // Works on the flat list and doesn't move cells to new positions. A 2 x 3 table with four
    // cells gains default ones at (1, 1) and (1, 2).
    table.cells.resize(rows * columns);

    for (TableCell& cell : table.cells) {
        // Old cover marks are dropped and rebuilt from the spans alone, so where the two disagree,
        // the spans win.
        cell.coveredByRow = -1;
        cell.coveredByColumn = -1;
        if (!isQuarterTurn(cell.rotation))
            cell.rotation = 0;
    }

    // Row by row, each free cell claims its span; later spans stop short of claimed positions.
    std::vector<bool> occupied(static_cast<size_t>(rows * columns), false);
    const auto at = [columns](qsizetype row, qsizetype column) { return row * columns + column; };
    for (qsizetype i = 0; i < rows; ++i) {
        for (qsizetype j = 0; j < columns; ++j) {
            TableCell& cell = table.cells[at(i, j)];
            // Claimed by an earlier anchor, which has already set the cover marks; the spans
            // stored here are ignored.
            if (occupied[at(i, j)]) {
                cell.rowSpan = 1;
                cell.colSpan = 1;
                continue;
            }
            // Spans below 1 count as 1, and spans past the edge are cut: rowSpan 5 in row 2 of 4
            // becomes 2.
            const qsizetype rowSpan = std::min<qsizetype>(std::max(cell.rowSpan, 1), rows - i);
            qsizetype colSpan = std::min<qsizetype>(std::max(cell.colSpan, 1), columns - j);
            // Checking row i is enough: earlier claims are rectangles that start in this row or
            // above, so one that reaches a lower row also fills this one. If (1, 2) is taken, a
            // cell at (1, 1) with colSpan 3 shrinks to 1.
            for (qsizetype c = j + 1; c < j + colSpan; ++c) {
                if (occupied[at(i, c)]) {
                    colSpan = c - j;
                    break;
                }
            }
            cell.rowSpan = static_cast<int>(rowSpan);
            cell.colSpan = static_cast<int>(colSpan);
            for (qsizetype r = i; r < i + rowSpan; ++r) {
                for (qsizetype c = j; c < j + colSpan; ++c) {
                    occupied[at(r, c)] = true;
                    // The anchor itself keeps its spans and stays uncovered.
                    if (r == i && c == j)
                        continue;
                    TableCell& covered = table.cells[at(r, c)];
                    covered.coveredByRow = static_cast<int>(i);
                    covered.coveredByColumn = static_cast<int>(j);
                    covered.rowSpan = 1;
                    covered.colSpan = 1;
                }
            }
        }
    }

    const int rowCount = static_cast<int>(rows);
    // Leaves at least one body row, and headers go first: of 3 rows, 5 headers become 2, and then
    // no footer fits.
    table.headerRows = std::clamp(table.headerRows, 0, rowCount - 1);
    table.footerRows = std::clamp(table.footerRows, 0, rowCount - table.headerRows - 1);
}

TableCell cellFormattedLike(const TableCell& source)
{
    TableCell cell = source;
    // Two cells must not share a story, so the copy starts without one; the caller supplies it
    // where needed.
    cell.story = qv::core::kNoId;
    cell.rowSpan = 1;
    cell.colSpan = 1;
    cell.coveredByRow = -1;
    cell.coveredByColumn = -1;
    return cell;
}

QList<TableCell> transposeCells(const QList<TableCell>& cells, int rows, int columns)
{
    QList<TableCell> result(qsizetype(rows) * columns);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const qsizetype from = qsizetype(i) * columns + j;
            // Positions missing from a short list keep the default cell.
            if (from >= cells.size())
                continue;
            TableCell cell = cells.at(from);
            // Spans and cover marks turn with the grid, as the cell at (i, j) moves to (j, i). In
            // a 2 x 3 grid, (0, 2) goes from index 2 to index 4. Borders and insets keep their
            // sides.
            std::swap(cell.rowSpan, cell.colSpan);
            std::swap(cell.coveredByRow, cell.coveredByColumn);
            result[qsizetype(j) * rows + i] = cell;
        }
    }
    return result;
}

QList<TableCell> insertTableRows(
    const QList<TableCell>& cells, int rows, int columns, int at, int count, const CellStoryFactory& newStory)
{
    const auto oldAt = [&](int row, int column) -> const TableCell& {
        return cells.at(qsizetype(row) * columns + column);
    };
    QList<TableCell> result;
    result.reserve(qsizetype(rows + count) * columns);
    for (int i = 0; i < rows + count; ++i) {
        for (int j = 0; j < columns; ++j) {
            if (i < at || i >= at + count) {
                // Row in the old grid: rows from `at` on have moved down by `count`.
                const int oldRow = i < at ? i : i - count;
                TableCell cell = oldAt(oldRow, j);
                // Anchors at or below the insertion move down with their rows. An anchor above it
                // grows only if its merge crosses the boundary: with rows 1 to 3 merged, two rows
                // inserted at 2 give rowSpan 5, while inserting at 4 leaves 3.
                if (cell.coveredByRow >= at)
                    cell.coveredByRow += count;
                else if (cell.coveredByRow < 0 && oldRow < at && at < oldRow + cell.rowSpan)
                    cell.rowSpan += count;
                result.append(cell);
                continue;
            }
            TableCell cell = cellFormattedLike(oldAt(at > 0 ? at - 1 : 0, j));
            bool covered = false;
            // No merge can cross the outer edges, so rows added at the top or the end are never
            // covered.
            if (at > 0 && at < rows) {
                // The new cell joins a merged cell that spans the row boundary it is inserted into.
                const auto [d, h] = [&] {
                    const TableCell& above = oldAt(at - 1, j);
                    return above.coveredByRow >= 0 ? std::pair(above.coveredByRow, above.coveredByColumn)
                                                   : std::pair(at - 1, j);
                }();
                // The anchor lies above `at`, so its old row number is still right in the new
                // grid.
                if (at < d + oldAt(d, h).rowSpan) {
                    cell.coveredByRow = d;
                    cell.coveredByColumn = h;
                    covered = true;
                }
            }
            // A covered cell shows no text of its own and stays without a story.
            if (!covered)
                cell.story = newStory();
            result.append(cell);
        }
    }
    return result;
}

RemovedRows removeTableRows(
    const QList<TableCell>& cells, int rows, int columns, int at, int count, const CellStoryFactory& newStory)
{
    // Spans are corrected on a copy first, still in old row numbers; the second pass drops the
    // rows and renumbers.
    QList<TableCell> grid = cells;
    const int end = at + count;
    const auto cellAt
        = [&](int row, int column) -> TableCell& { return grid[qsizetype(row) * columns + column]; };
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            TableCell& cell = cellAt(i, j);
            // Only anchors of real merges need work. This also passes over cells freed earlier in
            // the loop.
            if (cell.coveredByRow >= 0 || (cell.rowSpan == 1 && cell.colSpan == 1))
                continue;
            const int last = i + cell.rowSpan - 1;
            if (i < at && last >= at) {
                // Takes off just the rows inside the cut. A merge over rows 1 to 4 that loses rows
                // 2 and 3 goes from rowSpan 4 to 2.
                cell.rowSpan -= std::min(last, end - 1) - at + 1;
            } else if (i >= at && i < end && last >= end) {
                // The merged cell goes with its top row; what it covered below the cut stands alone.
                const int colSpan = cell.colSpan;
                for (int r = end; r <= last && r < rows; ++r) {
                    for (int c = j; c < j + colSpan && c < columns; ++c) {
                        TableCell& freed = cellAt(r, c);
                        freed.coveredByRow = -1;
                        freed.coveredByColumn = -1;
                        freed.rowSpan = 1;
                        freed.colSpan = 1;
                        // Each freed cell is on its own again and needs a story to hold text.
                        freed.story = newStory();
                    }
                }
            }
        }
    }

    RemovedRows removed;
    removed.cells.reserve(qsizetype(rows - count) * columns);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            TableCell cell = cellAt(i, j);
            if (i >= at && i < end) {
                // Nothing is deleted here; the caller gets the ids of the stories that lost their
                // cell.
                if (cell.story != qv::core::kNoId)
                    removed.doomedStories.append(cell.story);
                continue;
            }
            // No surviving cell still points into the cut, since those were freed above. With rows
            // 2 and 3 removed, an anchor in row 5 becomes row 3.
            if (cell.coveredByRow >= end)
                cell.coveredByRow -= count;
            removed.cells.append(cell);
        }
    }
    return removed;
}

void setCellStroke(Table& table, int row, int column, int side, const BorderLine& line)
{
    const int rows = int(table.rows.size());
    const int columns = int(table.columnWidths.size());
    // Null outside the grid and where the cell list is too short, so strokes at the table's edge
    // simply find no neighbour.
    const auto cellAt = [&](int r, int c) -> TableCell* {
        if (r < 0 || c < 0 || r >= rows || c >= columns)
            return nullptr;
        const qsizetype index = qsizetype(r) * columns + c;
        return index < table.cells.size() ? &table.cells[index] : nullptr;
    };
    TableCell* cell = cellAt(row, column);
    if (!cell)
        return;
    switch (side) {
    case cellTop:
        // An inner edge is stored twice, once in each cell beside it, and both copies must match:
        // the top of (2, 1) is also the bottom of (1, 1).
        cell->top = line;
        if (TableCell* above = cellAt(row - 1, column))
            above->bottom = line;
        break;
    case cellBottom:
        cell->bottom = line;
        if (TableCell* below = cellAt(row + 1, column))
            below->top = line;
        break;
    case cellLeft:
        cell->left = line;
        if (TableCell* before = cellAt(row, column - 1))
            before->right = line;
        break;
    case cellRight:
        cell->right = line;
        if (TableCell* after = cellAt(row, column + 1))
            after->left = line;
        break;
    // Any other side value changes nothing.
    default:
        break;
    }
}

} // namespace qv::model
