#pragma once

// Repair and restructuring of a table's cell grid.

#include "core/Id.h"
#include "core/Sides.h"
#include "model/Table.h"
#include "model/TableLimits.h"

#include <QList>

#include <functional>

namespace qv::model {

/// Sides of a cell for `setCellStroke`.
enum CellSide : int { cellTop = 0, cellBottom = 1, cellLeft = 2, cellRight = 3 };

/// Hands out the story id of a new uncovered cell.
using CellStoryFactory = std::function<qv::core::Id()>;

/// The cell list after a row removal, with the cell stories that went with the removed rows.
struct RemovedRows
{
    QList<TableCell> cells; ///< the remaining grid, row by row
    QList<qv::core::Id> doomedStories; ///< stories of removed cells, to be deleted
};

/// Whether (row, column) lies inside the table's rows and columns.
bool containsCell(const Table& table, int row, int column);

/// Restores the grid invariants of `table` in place: at least one row and column, rows × columns
/// cells, valid rotations, merged cells inside the table without overlaps, covered cells pointing at
/// their merged cell, and header and footer rows that leave one body row. Cell stories are left as found.
void normalizeTable(Table& table);

/// The grid mirrored on its diagonal: cell (i, j) of a rows × columns grid moves to (j, i), spans and
/// covering positions swapped. Column edits run the row algorithms between two transpositions.
QList<TableCell> transposeCells(const QList<TableCell>& cells, int rows, int columns);

/// The cells after inserting `count` rows before row `at` of a rows × columns grid; new cells copy the
/// formatting of the row above (row 0 at the top) and join a merged cell that spans the insertion point.
QList<TableCell> insertTableRows(const QList<TableCell>& cells, int rows, int columns, int at, int count,
    const CellStoryFactory& newStory);

/// The cells after removing rows [at, at + count); cells uncovered by a removed merged cell get stories.
RemovedRows removeTableRows(const QList<TableCell>& cells, int rows, int columns, int at, int count,
    const CellStoryFactory& newStory);

/// A cell with the formatting of `source` (insets, alignment, rotation, fill, lines) and nothing else:
/// no story, spans 1 × 1, not covered.
TableCell cellFormattedLike(const TableCell& source);

/// Sets one side of a cell and the facing side of its neighbour, so a shared edge has one line.
/// Positions outside the table change nothing.
void setCellStroke(Table& table, int row, int column, int side, const BorderLine& line);

} // namespace qv::model
