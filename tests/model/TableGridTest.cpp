/*
 * Hands inconsistent Table records to normalizeTable, which repairs them in place, and checks what
 * comes out. Apart from the empty table, the tests start from a grid whose cells carry story ids
 * from 1000 up, so a lost or moved cell shows in its id. Those ids refer to no story record, since
 * no document is involved here. Cells are reached by row and column through the number of column
 * widths, so the helpers rely on the cell list matching the grid.
 */
#include "model/TableGrid.h"

#include <gtest/gtest.h>

using namespace qv::model;

namespace {

/// A table of `rows` × `columns` default cells, each with its own story id.
Table grid(int rows, int columns)
{
    Table table;
    for (int i = 0; i < rows; ++i)
        table.rows.append(TableRow {});
    for (int j = 0; j < columns; ++j)
        table.columnWidths.append(50);
    for (int k = 0; k < rows * columns; ++k) {
        TableCell cell;
        cell.story = 1000 + k;
        table.cells.append(cell);
    }
    return table;
}

TableCell& cellAt(Table& table, int row, int column)
{
    // Cells lie row by row: with 3 columns, (1, 2) is cells[5]. The index is valid only while the
    // list holds rows × columns entries.
    return table.cells[row * table.columnWidths.size() + column];
}

void expectCovered(Table& table, int row, int column, int byRow, int byColumn)
{
    SCOPED_TRACE(testing::Message() << "cell " << row << "," << column);
    const TableCell& cell = cellAt(table, row, column);
    EXPECT_EQ(cell.coveredByRow, byRow);
    EXPECT_EQ(cell.coveredByColumn, byColumn);
    EXPECT_EQ(cell.rowSpan, 1);
    EXPECT_EQ(cell.colSpan, 1);
}

TEST(TableGrid, TableWithoutRowsOrColumnsGetsOneCell)
{
    Table table;
    table.headerRows = 2;
    table.footerRows = 1;
    normalizeTable(table);
    ASSERT_EQ(table.rows.size(), 1);
    EXPECT_EQ(table.rows[0].mode, RowHeightMode::atLeast);
    EXPECT_EQ(table.rows[0].height, 3);
    EXPECT_EQ(table.columnWidths, QList<double> { 100 });
    ASSERT_EQ(table.cells.size(), 1);
    EXPECT_EQ(table.cells[0], TableCell {});
    EXPECT_EQ(table.headerRows, 0);
    EXPECT_EQ(table.footerRows, 0);

    Table noColumns = grid(2, 0);
    // Two rows without columns have no cells either. Once a column of width 100 is added, the list
    // has to grow to 2 × 1 cells.
    normalizeTable(noColumns);
    EXPECT_EQ(noColumns.columnWidths, QList<double> { 100 });
    EXPECT_EQ(noColumns.cells.size(), 2);
}

TEST(TableGrid, CellListFollowsTheGrid)
{
    Table missing = grid(2, 2);
    // Keeps only (0, 0). The repair has to append default cells for the other three positions and
    // leave the first one in place.
    missing.cells.resize(1);
    normalizeTable(missing);
    ASSERT_EQ(missing.cells.size(), 4);
    EXPECT_EQ(missing.cells[0].story, 1000u);
    EXPECT_EQ(missing.cells[3], TableCell {});

    Table extra = grid(2, 2);
    extra.cells.append(TableCell {});
    extra.cells.append(TableCell {});
    // The surplus goes from the end of the list, so the cell at index 3 keeps its story 1003.
    normalizeTable(extra);
    EXPECT_EQ(extra.cells.size(), 4);
    EXPECT_EQ(extra.cells[3].story, 1003u);
}

TEST(TableGrid, MergedCellsCoverTheirRectangle)
{
    Table table = grid(3, 3);
    cellAt(table, 0, 0).rowSpan = 2;
    cellAt(table, 0, 0).colSpan = 2;
    cellAt(table, 2, 2).coveredByRow = 0; // stale cover marks are dropped
    cellAt(table, 2, 2).coveredByColumn = 0;
    normalizeTable(table);

    EXPECT_EQ(cellAt(table, 0, 0).rowSpan, 2);
    EXPECT_EQ(cellAt(table, 0, 0).colSpan, 2);
    EXPECT_EQ(cellAt(table, 0, 0).coveredByRow, -1);
    expectCovered(table, 0, 1, 0, 0);
    expectCovered(table, 1, 0, 0, 0);
    expectCovered(table, 1, 1, 0, 0);
    expectCovered(table, 2, 2, -1, -1);
    // Stories are neither made nor dropped, covered or not.
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(table.cells[k].story, 1000u + k);
}

TEST(TableGrid, SpansAreClampedAndStopAtCoveredCells)
{
    Table table = grid(3, 3);
    cellAt(table, 0, 2).rowSpan = 9; // past the bottom
    cellAt(table, 0, 2).colSpan = 5; // past the right edge
    cellAt(table, 1, 0).colSpan = 3; // runs into (1, 2), covered by (0, 2)
    cellAt(table, 1, 0).rowSpan = 2;
    cellAt(table, 2, 1).rowSpan = 4; // covered: its own spans become 1
    cellAt(table, 0, 0).rowSpan = 0;
    cellAt(table, 0, 1).colSpan = -3;
    // Cells are settled in row order. (0, 2) has 3 rows below and including it and 1 column, so 9
    // × 5 becomes 3 × 1 and covers (1, 2) and (2, 2). (1, 0) then finds (1, 2) taken, so its 3
    // columns shrink to 2, and it covers (1, 1), (2, 0) and (2, 1). Spans below 1 become 1.
    normalizeTable(table);

    EXPECT_EQ(cellAt(table, 0, 2).rowSpan, 3);
    EXPECT_EQ(cellAt(table, 0, 2).colSpan, 1);
    EXPECT_EQ(cellAt(table, 1, 0).rowSpan, 2);
    EXPECT_EQ(cellAt(table, 1, 0).colSpan, 2);
    EXPECT_EQ(cellAt(table, 0, 0).rowSpan, 1);
    EXPECT_EQ(cellAt(table, 0, 1).colSpan, 1);
    expectCovered(table, 1, 2, 0, 2);
    expectCovered(table, 2, 2, 0, 2);
    expectCovered(table, 1, 1, 1, 0);
    expectCovered(table, 2, 0, 1, 0);
    expectCovered(table, 2, 1, 1, 0);
}

TEST(TableGrid, RotationsOtherThanQuarterTurnsBecomeZero)
{
    Table table = grid(1, 5);
    const int rotations[] = { 45, 90, 180, 270, -90 };
    // A negative quarter turn counts as invalid: -90 becomes 0, not 270.
    const int expected[] = { 0, 90, 180, 270, 0 };
    for (int j = 0; j < 5; ++j)
        cellAt(table, 0, j).rotation = rotations[j];
    normalizeTable(table);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(cellAt(table, 0, j).rotation, expected[j]) << j;
}

TEST(TableGrid, HeaderAndFooterRowsLeaveOneBodyRow)
{
    struct Case
    {
        int rows;
        int header;
        int footer;
        int wantHeader;
        int wantFooter;
    };
    // The header is limited first, to rows - 1, and the footer gets what is left beside one body
    // row. For 3 rows with 5/5 the header becomes 2 and the footer 3 - 1 - 2 = 0; negative counts
    // become 0.
    const Case cases[] = {
        { 3, 5, 5, 2, 0 },
        { 3, -1, 1, 0, 1 },
        { 3, 1, 3, 1, 1 },
        { 4, 1, -2, 1, 0 },
        { 1, 1, 1, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.header << "/" << c.footer);
        Table table = grid(c.rows, 1);
        table.headerRows = c.header;
        table.footerRows = c.footer;
        normalizeTable(table);
        EXPECT_EQ(table.headerRows, c.wantHeader);
        EXPECT_EQ(table.footerRows, c.wantFooter);
    }
}

} // namespace
