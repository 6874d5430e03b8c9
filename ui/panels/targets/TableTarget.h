#pragma once

// The table cells a panel acts on, and the cell edits that reach them in as few document calls
// as give the same result.

#include "core/Id.h"
#include "model/Table.h"
#include "model/document/OperationTypes.h"

#include <QList>

#include <optional>

namespace qv::model {
class DocumentData;
class Selection;
} // namespace qv::model

namespace qv::ui {

/// One rectangle of cells of one table, bounds inclusive and ordered, no merged cell crossing
/// its edge; all zero (table 0) means no target.
struct TableTarget
{
    core::Id table = core::kNoId;
    int row0 = 0;
    int col0 = 0;
    int row1 = 0;
    int col1 = 0;

    /// Whether a table is targeted.
    bool hasTable() const { return table != core::kNoId; }
    /// The number of targeted rows and columns.
    int rowCount() const { return row1 - row0 + 1; }
    int columnCount() const { return col1 - col0 + 1; }
    /// Whether the rectangle is one cell.
    bool isSingleCell() const { return row0 == row1 && col0 == col1; }

    friend bool operator==(const TableTarget&, const TableTarget&) = default;
};

/// The cells at the selection: its cell selection when it names a table (inside it, else none),
/// else the cell holding the text caret or range; grown over merged cells. None without a
/// selection or when neither lies in a table of the snapshot.
TableTarget tableTargetOf(const model::DocumentData& snapshot, const model::Selection* selection);

/// The cell of `table` at (row, column); null outside the grid.
const model::TableCell* tableCellAt(const model::Table& table, int row, int column);

/// Calls `visit(row, column, cell)` for every cell of the target that no merged cell covers,
/// rows outer, columns inner; cells the table lacks are skipped.
template<typename Visit> void forEachUncoveredCell(const model::Table& table, const TableTarget& target, Visit&& visit)
{
    for (int row = target.row0; row <= target.row1; ++row) {
        for (int column = target.col0; column <= target.col1; ++column) {
            const model::TableCell* cell = tableCellAt(table, row, column);
            if (cell && cell->coveredByRow < 0)
                visit(row, column, *cell);
        }
    }
}

/// One `Document::setCellOptions` call: a rectangle of cells and the options it sets.
struct CellEdit
{
    int row0 = 0;
    int col0 = 0;
    int row1 = 0;
    int col1 = 0;
    model::CellOptions options;
};

/// The calls that give each uncovered cell of the target its own insets with the one at `edge`
/// (0 top, 1 bottom, 2 left, 3 right) set to `value`: one per rectangle of cells whose insets
/// come out equal, one per merged cell.
QList<CellEdit> cellInsetEdits(const model::Table& table, const TableTarget& target, int edge, double value);

/// The calls that give every edge of every uncovered cell of the target its own stroke with the
/// weight and (or) the swatch replaced, tint and type kept; where two cells share an edge the
/// later one in rows-then-columns order decides it, as when each cell were set alone. One call
/// per rectangle of plain cells whose edges come out equal, one per merged cell (which takes its
/// bottom and right on its first cell, where they are drawn, too).
QList<CellEdit> cellStrokeEdits(const model::Table& table, const TableTarget& target,
    const std::optional<double>& weight, const std::optional<core::Id>& swatch);

/// Whether a cell of rows [first, first + count) (columns: `columns` true) holds any text besides
/// paragraph ends.
bool tableLinesHoldText(
    const model::DocumentData& snapshot, const model::Table& table, bool columns, int first, int count);

} // namespace qv::ui
