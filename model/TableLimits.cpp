/*
 * Turns the shared size limits into refusal messages for a requested table and into cuts for an
 * existing one. Both the repaired size and the cut count an empty row or column list as one.
 */
#include "model/TableLimits.h"

#include "model/Table.h"

#include <algorithm>

namespace qv::model {

QString tableSizeRefusal(qint64 rows, qint64 columns)
{
    if (rows > kMaxTableRows)
        return QStringLiteral("A table can have at most %1 rows.").arg(kMaxTableRows);
    if (columns > kMaxTableColumns)
        return QStringLiteral("A table can have at most %1 columns.").arg(kMaxTableColumns);
    // Reached only with both counts within their limits, so the product of non-negative sizes
    // stays at or below 5,000,000.
    if (rows * columns > kMaxTableCells)
        return QStringLiteral("A table can have at most %1 cells.").arg(kMaxTableCells);
    return {};
}

QString tablesTogetherRefusal()
{
    return QStringLiteral("The tables can have at most %1 cells together.").arg(kMaxTableCellsTogether);
}

TableGridSize repairedGridSize(const Table& table)
{
    return { std::max<qint64>(table.rows.size(), 1), std::max<qint64>(table.columnWidths.size(), 1) };
}

bool cutTableToLimits(Table& table, qint64 maxCells)
{
    // At least 1, so columns is never 0 in the division below and rows comes out as at least 1.
    maxCells = std::clamp<qint64>(maxCells, 1, kMaxTableCells);
    const TableGridSize old = repairedGridSize(table);
    const qint64 columns = std::min<qint64>({ old.columns, kMaxTableColumns, maxCells });
    // With maxCells 1000, a 10 × 400 table keeps all 400 columns and 1000 / 400 = 2 rows.
    const qint64 rows = std::min<qint64>({ old.rows, kMaxTableRows, maxCells / columns });
    if (table.rows.size() <= rows && table.columnWidths.size() <= columns)
        return false;

    if (columns < old.columns) {
        // The source index grows row by row: the first missing cell ends the list, and the grid
        // repair adds the rest.
        const qint64 present = table.cells.size();
        QList<TableCell> cells;
        cells.reserve(std::min(rows * columns, present));
        for (qint64 i = 0; i < rows && i * old.columns < present; ++i) {
            for (qint64 j = 0; j < columns && i * old.columns + j < present; ++j)
                cells.append(table.cells.at(i * old.columns + j));
        }
        table.cells = cells;
    } else if (table.cells.size() > rows * columns) {
        // The row stride is unchanged here, so dropping the tail leaves every kept cell at its
        // position.
        table.cells.resize(rows * columns);
    }
    if (table.rows.size() > rows)
        table.rows.resize(rows);
    if (table.columnWidths.size() > columns)
        table.columnWidths.resize(columns);
    return true;
}

} // namespace qv::model
