#pragma once

// Repair and restructuring of a table's cell grid, and the option records of table edits.

#include "core/Id.h"
#include "core/Sides.h"
#include "model/Table.h"
#include "model/TableLimits.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qv::model {

class Draft;

/// Sides of a cell for `setCellStroke`.
enum CellSide : int { cellTop = 0, cellBottom = 1, cellLeft = 2, cellRight = 3 };

/// Cell options to apply over a range of cells; unset fields are left as they are.
struct CellOptions
{
    std::optional<qv::core::Sides> insets;
    std::optional<CellVerticalAlign> verticalAlign;
    std::optional<int> rotation; ///< degrees; any value, reduced to a quarter turn
    std::optional<qv::core::Id> fillSwatch;
    std::optional<double> fillTint; ///< percent
    std::optional<BorderLine> top; ///< top line of the range's first row
    std::optional<BorderLine> bottom; ///< bottom line of the range's last row
    std::optional<BorderLine> left; ///< left line of the range's first column
    std::optional<BorderLine> right; ///< right line of the range's last column
    std::optional<BorderLine> innerHorizontal; ///< lines between the range's rows
    std::optional<BorderLine> innerVertical; ///< lines between the range's columns
};

/// Table-wide options; unset fields are left as they are.
struct TableOptions
{
    std::optional<int> headerRows;
    std::optional<int> footerRows;
    std::optional<double> spaceBefore;
    std::optional<double> spaceAfter;
    std::optional<BorderLine> border;
    std::optional<AlternatingFills> alternating;
    std::optional<int> alternatingFirstCount;
    std::optional<qv::core::Id> alternatingFirstSwatch;
    std::optional<double> alternatingFirstTint;
    std::optional<int> alternatingSecondCount;
    std::optional<qv::core::Id> alternatingSecondSwatch;
    std::optional<double> alternatingSecondTint;
};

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

/// The draft's copy of a table, with a damaged grid repaired so the grid algorithms can index it;
/// null when absent.
Table* writableTable(Draft& draft, qv::core::Id id);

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

/// Merges the cell rectangle of a draft table (grown over crossing merged cells), moving the texts
/// of the merged cells into the top-left cell's story.
void mergeCellRange(Draft& draft, Table& table, int row0, int col0, int row1, int col1);

/// Splits the merged cell covering (row, column) into single cells; the new ones get empty stories.
void unmergeCellAt(Draft& draft, Table& table, int row, int column);

} // namespace qv::model
