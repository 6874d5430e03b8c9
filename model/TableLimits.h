#pragma once

// The size limits every table shares: new, converted, restructured, pasted and loaded tables alike.

#include <QString>
#include <QtGlobal>

namespace qv::model {

struct Table;

/// Most rows a table may have; past this a table is no longer something a layout can handle.
inline constexpr int kMaxTableRows = 10000;
/// Most columns a table may have; wider grids are beyond any page.
inline constexpr int kMaxTableColumns = 500;
/// Most cells a table may have; every uncovered cell owns a story, so this bounds the records an edit makes.
inline constexpr qint64 kMaxTableCells = 100000;
/// Most cells the tables of one document file, or of one pasted fragment, may have together:
/// many tables within the limits must not add up to more records than memory holds.
inline constexpr qint64 kMaxTableCellsTogether = 4'000'000;

/// Rows and columns of a table's grid.
struct TableGridSize
{
    qint64 rows = 1;
    qint64 columns = 1;

    /// rows × columns; fits in 64 bits for any two list sizes that memory can hold.
    qint64 cells() const { return rows * columns; }
};

/// The message refusing tables whose cells together pass kMaxTableCellsTogether.
QString tablesTogetherRefusal();

/// The message refusing a table of that size, empty when the size is allowed.
QString tableSizeRefusal(qint64 rows, qint64 columns);
/// The message refusing a grid of that size, empty when the size is allowed.
inline QString tableSizeRefusal(TableGridSize size)
{
    return tableSizeRefusal(size.rows, size.columns);
}

/// The size of the table's grid once repaired: a missing row or column counts as one, as the
/// grid repair adds it.
TableGridSize repairedGridSize(const Table& table);

/// Cuts the table's rows and columns to the limits and to `maxCells` cells (sizes as repaired),
/// columns first; kept cells stay at their row and column. Whether anything was cut.
bool cutTableToLimits(Table& table, qint64 maxCells = kMaxTableCells);

} // namespace qv::model
