#include "model/TableGrid.h"

#include <algorithm>
#include <vector>

namespace qv::model {

namespace {

/// Width of the one column a table without columns gets.
constexpr double kDefaultColumnWidth = 100;

bool isQuarterTurn(int rotation)
{
    return rotation == 90 || rotation == 180 || rotation == 270;
}

} // namespace

void normalizeTable(Table& table)
{
    if (table.rows.isEmpty())
        table.rows.append(TableRow {});
    if (table.columnWidths.isEmpty())
        table.columnWidths.append(kDefaultColumnWidth);

    const qsizetype rows = table.rows.size();
    const qsizetype columns = table.columnWidths.size();
    table.cells.resize(rows * columns);

    for (TableCell& cell : table.cells) {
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
            if (occupied[at(i, j)]) {
                cell.rowSpan = 1;
                cell.colSpan = 1;
                continue;
            }
            const qsizetype rowSpan = std::min<qsizetype>(std::max(cell.rowSpan, 1), rows - i);
            qsizetype colSpan = std::min<qsizetype>(std::max(cell.colSpan, 1), columns - j);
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
    table.headerRows = std::clamp(table.headerRows, 0, rowCount - 1);
    table.footerRows = std::clamp(table.footerRows, 0, rowCount - table.headerRows - 1);
}

} // namespace qv::model
