/*
 * Checks how a Table finds the cell covering a position, finds the cell of a story, and widens a
 * cell range until no merge is cut. Cells are stored row by row, and a merge is recorded on both
 * sides: as spans on the covering cell and as a back reference in the cells it hides.
 */
#include "model/Table.h"

#include <gtest/gtest.h>

#include <array>

using namespace qv::model;

namespace {

// 3 x 3 grid; the cell at (0, 1) is merged over 2 rows and 2 columns.
Table mergedTable()
{
    Table table;
    table.rows.resize(3);
    table.columnWidths = {50, 50, 50};
    table.cells.resize(9);
    for (int i = 0; i < 9; ++i)
        table.cells[i].story = 1000 + i;
    table.cells[1].rowSpan = 2;
    table.cells[1].colSpan = 2;
    // These are the positions (0, 2), (1, 1) and (1, 2).
    for (int index : {2, 4, 5}) {
        table.cells[index].coveredByRow = 0;
        table.cells[index].coveredByColumn = 1;
    }
    return table;
}

TEST(TableCellGrid, CoveringCellAndStoryLookup)
{
    const Table table = mergedTable();
    EXPECT_EQ(table.coveringCell(1, 2), std::make_pair(0, 1));
    EXPECT_EQ(table.coveringCell(2, 2), std::make_pair(2, 2));
    // A position outside the grid comes back unchanged.
    EXPECT_EQ(table.coveringCell(7, -1), std::make_pair(7, -1));

    int row = -1, column = -1;
    EXPECT_TRUE(table.cellOfStory(1005, &row, &column));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 2);
    EXPECT_TRUE(table.cellOfStory(1000, nullptr, nullptr));
    // A failed lookup must leave the output arguments alone.
    row = -7;
    EXPECT_FALSE(table.cellOfStory(42, &row, &column));
    EXPECT_EQ(row, -7);
    EXPECT_DOUBLE_EQ(table.totalWidth(), 150);
}

TEST(TableCellGrid, ExpandCellRangeGrowsAroundMerges)
{
    const Table table = mergedTable();
    struct Case
    {
        int r0, c0, r1, c1;
        int er0, ec0, er1, ec1;
    };
    // In the first case (1, 1) is hidden by (0, 1), so the range gains row 0 and column 2.
    const Case cases[] = {
        {1, 0, 1, 1, 0, 0, 1, 2}, // reaches into the merge from below-left
        {2, 2, 1, 2, 0, 1, 2, 2}, // reversed rows, then grown upwards
        {2, 0, 2, 0, 2, 0, 2, 0}, // untouched cell stays
        {-5, -5, 99, 99, 0, 0, 2, 2}, // clamped into the grid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "range " << c.r0 << "," << c.c0 << " to " << c.r1 << "," << c.c1);
        int r0 = c.r0, c0 = c.c0, r1 = c.r1, c1 = c.c1;
        table.expandCellRange(r0, c0, r1, c1);
        EXPECT_EQ((std::array{r0, c0, r1, c1}), (std::array{c.er0, c.ec0, c.er1, c.ec1}))
            << c.r0 << "," << c.c0 << " - " << c.r1 << "," << c.c1;
    }
}

TEST(TableCellGrid, DamagedCoversStayInsideTheGrid)
{
    Table table = mergedTable();
    table.cells[8].coveredByRow = 40; // names a cell far outside
    table.cells[8].coveredByColumn = 40;
    table.cells[1].colSpan = 1000;
    int r0 = 2, c0 = 2, r1 = 2, c1 = 2;
    table.expandCellRange(r0, c0, r1, c1);
    EXPECT_EQ((std::array{r0, c0, r1, c1}), (std::array{2, 2, 2, 2}));

    Table empty;
    // Without cells, clamping leaves four zeros.
    r0 = 1, c0 = 1, r1 = 3, c1 = 3;
    empty.expandCellRange(r0, c0, r1, c1);
    EXPECT_EQ((std::array{r0, c0, r1, c1}), (std::array{0, 0, 0, 0}));
}

} // namespace
