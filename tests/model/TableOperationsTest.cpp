/*
 * Runs the table operations of Document on a small document with one anchored table and checks the
 * grid, the cell stories, the undo labels and the refusals. Merged cells, header rows and formats
 * are set up through draft edits, which commit a step of their own before the operation under
 * test. Results are read back from the document's current data, so they reflect what was
 * committed. After structural changes the tests also check that uncovered cells own one story
 * apiece and covered cells own none. The last test calls transposeCells directly on a cell list.
 */
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/TableGrid.h"
#include "model/operations/TableEditing.h"
#include "tests/model/TableTestDocument.h"
#include "RefusalCheck.h"
#include "StoryCharacters.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>

using namespace qv::model;
using qv::core::Id;
using qv::model::fixtures::TableTestDocument;

namespace {

/// Merges the rectangle directly in a draft table, for setting up a merged cell.
void merge(TableTestDocument& t, int row0, int col0, int row1, int col1)
{
    // Both corners are inclusive, so (0, 0) to (2, 0) spans three rows. This calls the draft-level
    // function instead of Document::mergeCells, so the set-up does not depend on the operation
    // that other tests examine.
    t.editTable([&](Table& table, Draft& draft) { mergeCellRange(draft, table, row0, col0, row1, col1); });
}

/// Every uncovered cell has its own cell story of the table; every covered one has none.
void expectCellStoriesSound(const TableTestDocument& t)
{
    const Table& table = t.tableRecord();
    // Collects the stories met so far, so that two cells pointing to the same story are caught
    // even though each lookup succeeds by itself.
    QSet<Id> seen;
    for (const TableCell& cell : table.cells) {
        if (cell.coveredByRow >= 0) {
            EXPECT_EQ(cell.story, qv::core::kNoId);
            continue;
        }
        const Story* story = t.document->data()->story(cell.story);
        // A fatal failure leaves only this helper; the calling test carries on with its next line.
        // It is needed here because the story is dereferenced next.
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->kind, StoryKind::cell);
        EXPECT_EQ(story->owner, t.table);
        EXPECT_FALSE(seen.contains(cell.story));
        seen.insert(cell.story);
    }
}

struct TableRefusal
{
    const char* name;
    // Receives the id of the fixture's table. Cases that need an unknown table add 999 to it.
    std::function<bool(Document&, Id table)> call;
    QString message;
};

TEST(TableOperations, RefusalsLeaveTheDocumentUnchanged)
{
    const QString noTable = QStringLiteral("No such table.");
    const QString noCell = QStringLiteral("No such cell.");
    // The calls run on 3 rows and 2 columns. Inserting at row 3 would append, so 4 is the first
    // bad position; deleting 3 rows from row 2 would reach row 4. Deleting all rows gets a message
    // of its own, apart from a range that does not fit.
    const QList<TableRefusal> cases {
        { "insertRows missing table", [](Document& d, Id t) { return d.insertRows(t + 999, 0, 1); },
            noTable },
        { "insertRows count 0", [](Document& d, Id t) { return d.insertRows(t, 0, 0); },
            QStringLiteral("No such row.") },
        { "insertRows past end", [](Document& d, Id t) { return d.insertRows(t, 4, 1); },
            QStringLiteral("No such row.") },
        { "insertRows too many", [](Document& d, Id t) { return d.insertRows(t, 0, kMaxTableRows); },
            QStringLiteral("A table can have at most 10000 rows.") },
        { "insertColumns negative", [](Document& d, Id t) { return d.insertColumns(t, -1, 1); },
            QStringLiteral("No such column.") },
        { "insertColumns too many", [](Document& d, Id t) { return d.insertColumns(t, 0, kMaxTableColumns); },
            QStringLiteral("A table can have at most 500 columns.") },
        { "deleteRows all", [](Document& d, Id t) { return d.deleteRows(t, 0, 3); },
            QStringLiteral("A table needs at least one row.") },
        { "deleteRows past end", [](Document& d, Id t) { return d.deleteRows(t, 2, 3); },
            QStringLiteral("No such row.") },
        { "deleteColumns all", [](Document& d, Id t) { return d.deleteColumns(t, 0, 2); },
            QStringLiteral("A table needs at least one column.") },
        { "deleteColumns missing table", [](Document& d, Id t) { return d.deleteColumns(t + 999, 0, 1); },
            noTable },
        { "mergeCells missing table", [](Document& d, Id t) { return d.mergeCells(t + 999, 0, 0, 1, 1); },
            noTable },
        { "mergeCells outside", [](Document& d, Id t) { return d.mergeCells(t, 0, 0, 3, 1); }, noCell },
        { "unmergeCells missing table", [](Document& d, Id t) { return d.unmergeCells(t + 999, 0, 0); },
            noCell },
        { "splitCell outside", [](Document& d, Id t) { return d.splitCell(t, 0, 2, true); }, noCell },
        { "splitCell merged", [](Document& d, Id t) { return d.splitCell(t, 0, 0, false); },
            QStringLiteral("Unmerge the cell before splitting it.") },
        { "splitCell covered", [](Document& d, Id t) { return d.splitCell(t, 1, 0, true); },
            QStringLiteral("Unmerge the cell before splitting it.") },
    };
    for (const TableRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        TableTestDocument t(3, 2);
        // Makes (0, 0) a merged cell that covers (1, 0), so that the two split cases meet the
        // merged cell itself and a covered one. The other cases ignore the merge.
        merge(t, 0, 0, 1, 0);
        const auto call = [&] { return c.call(*t.document, t.table); };
        EXPECT_TRUE(isRefused(*t.document, call, c.message));

        // The same faulty call must now report the read-only state instead of its own error, which
        // shows that this check comes first. The document is new for each case, so the flag does
        // not reach the next one.
        t.document->setReadOnly(true);
        EXPECT_TRUE(isRefused(*t.document, call, QStringLiteral("The document is read-only.")));
    }
}

TEST(TableOperations, NewAndInsertedTablesPastTheLimitsAreRefusedBeforeAnythingIsBuilt)
{
    const QString tooManyRows = QStringLiteral("A table can have at most 10000 rows.");
    const QString tooManyColumns = QStringLiteral("A table can have at most 500 columns.");
    // A table whose one cell holds a table one column too wide.
    TableFragment nested = makeTable(1, 1, 100);
    // The outer table is 1 × 1 and within the limits. Only a check that also looks into cell
    // contents finds the inner table with its 501 columns.
    nested.cells[0].appendTable(makeTable(1, kMaxTableColumns + 1, 100));
    struct Case
    {
        const char* name;
        std::function<Id(Document&, Id story)> call;
        QString message;
    };
    // 201 rows and 500 columns are each allowed, but make 100500 cells, so only the cell limit can
    // refuse them. A million by a million is too big a product for a 32-bit int; the expected
    // message is the one about rows, which needs no product.
    const QList<Case> cases {
        { "new table rows",
            [](Document& d, Id s) { return d.insertNewTable(s, 0, kMaxTableRows + 1, 1, 100); }, tooManyRows },
        { "new table columns",
            [](Document& d, Id s) { return d.insertNewTable(s, 0, 1, kMaxTableColumns + 1, 100); },
            tooManyColumns },
        { "new table cells", [](Document& d, Id s) { return d.insertNewTable(s, 0, 201, 500, 100); },
            QStringLiteral("A table can have at most 100000 cells.") },
        { "new table of a million rows and columns",
            [](Document& d, Id s) { return d.insertNewTable(s, 0, 1'000'000, 1'000'000, 100); }, tooManyRows },
        { "inserted fragment rows",
            [](Document& d, Id s) { return d.insertTable(s, 0, makeTable(kMaxTableRows + 1, 1, 100)); },
            tooManyRows },
        { "inserted fragment with a table in a cell",
            [&](Document& d, Id s) { return d.insertTable(s, 0, nested); }, tooManyColumns },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableTestDocument t(1, 1);
        // An unchanged revision and a table count still at the fixture's one show that nothing was
        // committed.
        const quint64 revision = t.document->revision();
        EXPECT_EQ(c.call(*t.document, t.story), qv::core::kNoId);
        EXPECT_EQ(t.document->lastError(), c.message);
        EXPECT_EQ(t.document->revision(), revision);
        EXPECT_EQ(t.document->data()->tables.size(), 1);

        // The read-only refusal comes first, whatever else is wrong with the request.
        t.document->setReadOnly(true);
        EXPECT_EQ(c.call(*t.document, t.story), qv::core::kNoId);
        EXPECT_EQ(t.document->lastError(), QStringLiteral("The document is read-only."));
        EXPECT_EQ(t.document->revision(), revision);
    }

    // The limits themselves are allowed.
    TableTestDocument t(1, 1);
    // The row and column limits are inclusive: 10000 × 1 and 1 × 500 also stay below the 100000
    // cells.
    EXPECT_NE(t.document->insertNewTable(t.story, 0, kMaxTableRows, 1, 100), qv::core::kNoId);
    EXPECT_NE(t.document->insertNewTable(t.story, 0, 1, kMaxTableColumns, 100), qv::core::kNoId);
}

TEST(TableOperations, InsertRowsAtTopGrowsHeaderAndCopiesFirstRowFormat)
{
    TableTestDocument t(3, 2, { "a", "b", "c", "d", "e", "f" });
    t.editTable([](Table& table, Draft&) {
        table.headerRows = 1;
        table.cells[0].fillSwatch = kBlackSwatch;
        table.rows[0].height = 17;
    });
    // Position 0 lies inside the header, so the one header row becomes three. The new rows copy
    // height and fill from the old first row but not its text: "a" moves from row 0 to row 2 and
    // the cells above it are empty.
    ASSERT_TRUE(t.document->insertRows(t.table, 0, 2));
    EXPECT_EQ(t.document->undoText(), QStringLiteral("Insert Rows"));
    // Refers to the record as it stands after the insertion. After the undo below the record is
    // fetched again, not read through this reference.
    const Table& table = t.tableRecord();
    EXPECT_EQ(table.rows.size(), 5);
    EXPECT_EQ(table.headerRows, 3);
    EXPECT_EQ(table.rows.at(1).height, 17);
    EXPECT_EQ(t.cell(0, 0).fillSwatch, kBlackSwatch);
    EXPECT_EQ(t.cell(1, 0).fillSwatch, kBlackSwatch);
    EXPECT_EQ(t.cellText(0, 0), QString());
    EXPECT_EQ(t.cellText(2, 0), QStringLiteral("a"));
    EXPECT_EQ(t.cellText(4, 1), QStringLiteral("f"));
    expectCellStoriesSound(t);

    ASSERT_TRUE(t.document->undo());
    EXPECT_EQ(t.tableRecord().rows.size(), 3);
}

TEST(TableOperations, InsertRowsAtEndExtendsOnlyAnExistingFooter)
{
    for (const int footer : { 0, 1 }) {
        SCOPED_TRACE(footer);
        TableTestDocument t(3, 2);
        t.editTable([&](Table& table, Draft&) { table.footerRows = footer; });
        // Row 3 is one past the last row, so this appends. With no footer the count stays 0 and
        // the new row belongs to the body; with a footer of one row it becomes 2.
        ASSERT_TRUE(t.document->insertRows(t.table, 3, 1));
        EXPECT_EQ(t.document->undoText(), QStringLiteral("Insert Row"));
        EXPECT_EQ(t.tableRecord().footerRows, footer == 0 ? 0 : 2);
    }
}

TEST(TableOperations, InsertRowInsideMergedCellGrowsIt)
{
    TableTestDocument t(3, 2, { "m", "b", "", "d", "", "f" });
    merge(t, 0, 0, 2, 0);
    // Row 2 lies inside the merged rows 0 to 2, so the span grows from 3 to 4. The new (2, 0) is
    // covered and gets no story, while (2, 1) lies beside the merge and gets one. The old row 2
    // moves to row 3, and "f" with it.
    ASSERT_TRUE(t.document->insertRows(t.table, 2, 1));
    EXPECT_EQ(t.cell(0, 0).rowSpan, 4);
    EXPECT_EQ(t.cell(2, 0).coveredByRow, 0);
    EXPECT_EQ(t.cell(2, 0).story, qv::core::kNoId);
    EXPECT_EQ(t.cell(3, 0).coveredByRow, 0);
    EXPECT_NE(t.cell(2, 1).story, qv::core::kNoId);
    EXPECT_EQ(t.cellText(1, 1), QStringLiteral("d"));
    EXPECT_EQ(t.cellText(3, 1), QStringLiteral("f"));
    expectCellStoriesSound(t);
}

TEST(TableOperations, InsertColumnInsideMergedCellGrowsItAndWidensTable)
{
    TableTestDocument t(2, 3);
    merge(t, 0, 0, 0, 2);
    const double widthBefore = t.tableRecord().totalWidth();
    // Column 1 lies inside the merged columns 0 to 2, so the span goes from 3 to 5. The table gets
    // wider by the new columns; the existing ones are not squeezed to keep the old width.
    ASSERT_TRUE(t.document->insertColumns(t.table, 1, 2));
    EXPECT_EQ(t.document->undoText(), QStringLiteral("Insert Columns"));
    const Table& table = t.tableRecord();
    EXPECT_EQ(table.columnWidths.size(), 5);
    EXPECT_DOUBLE_EQ(table.totalWidth(), widthBefore + 2 * table.columnWidths.at(0));
    EXPECT_EQ(t.cell(0, 0).colSpan, 5);
    EXPECT_EQ(t.cell(0, 1).coveredByColumn, 0);
    EXPECT_EQ(t.cell(0, 4).coveredByColumn, 0);
    expectCellStoriesSound(t);
}

TEST(TableOperations, DeletingTheTopOfAMergedCellFreesWhatItCoveredBelow)
{
    TableTestDocument t(5, 2, { "a", "b", "c", "d", "merged", "f", "", "h", "", "j" });
    merge(t, 2, 0, 4, 0);
    const Id mergedStory = t.cell(2, 0).story;
    // Removes rows 1 and 2, and with row 2 the top of the merge over rows 2 to 4. Old rows 3 and 4
    // become rows 1 and 2, and their first cells, covered until now, have to stand alone again.
    ASSERT_TRUE(t.document->deleteRows(t.table, 1, 2));
    EXPECT_EQ(t.document->undoText(), QStringLiteral("Delete Rows"));
    EXPECT_EQ(t.tableRecord().rows.size(), 3);
    EXPECT_EQ(t.document->data()->story(mergedStory), nullptr);
    for (int row : { 1, 2 }) {
        SCOPED_TRACE(::testing::Message() << "row " << row);
        EXPECT_EQ(t.cell(row, 0).coveredByRow, -1);
        EXPECT_EQ(t.cellText(row, 0), QString());
    }
    EXPECT_EQ(t.cellText(1, 1), QStringLiteral("h"));
    expectCellStoriesSound(t);

    // The merged cell's story comes back under its old id, so ids noted before the deletion are
    // valid again.
    ASSERT_TRUE(t.document->undo());
    EXPECT_EQ(t.document->data()->story(mergedStory)->plainText(), QStringLiteral("merged"));
}

TEST(TableOperations, DeletingRowsShrinksMergedCellsAndHeaderAndFooter)
{
    TableTestDocument t(6, 2);
    merge(t, 0, 1, 3, 1);
    t.editTable([](Table& table, Draft&) {
        table.headerRows = 2;
        table.footerRows = 2;
    });
    // Row 1 lies in the merge over rows 0 to 3 and in the header, so the span drops from 4 to 3
    // and the header from 2 to 1. Five rows are left, the last two of them the footer.
    ASSERT_TRUE(t.document->deleteRows(t.table, 1, 1));
    EXPECT_EQ(t.cell(0, 1).rowSpan, 3);
    EXPECT_EQ(t.tableRecord().headerRows, 1);
    // Takes exactly the two footer rows, 3 and 4. The merge now ends at row 2, so its span stays
    // 3.
    ASSERT_TRUE(t.document->deleteRows(t.table, 3, 2));
    EXPECT_EQ(t.tableRecord().footerRows, 0);
    EXPECT_EQ(t.cell(0, 1).rowSpan, 3);
    expectCellStoriesSound(t);
}

TEST(TableOperations, DeleteColumnsRemovesWidthsAndStories)
{
    TableTestDocument t(2, 3, { "a", "b", "c", "d", "e", "f" });
    const Id doomed = t.cell(1, 1).story;
    // Removes "b" and "e" together with their stories. "f" moves from (1, 2) to (1, 1).
    ASSERT_TRUE(t.document->deleteColumns(t.table, 1, 1));
    EXPECT_EQ(t.document->undoText(), QStringLiteral("Delete Column"));
    EXPECT_EQ(t.tableRecord().columnWidths.size(), 2);
    EXPECT_EQ(t.cellText(1, 1), QStringLiteral("f"));
    EXPECT_EQ(t.document->data()->story(doomed), nullptr);
    expectCellStoriesSound(t);
}

TEST(TableOperations, MergeJoinsTextsAsParagraphsAndTakesOuterLines)
{
    TableTestDocument t(2, 2, { "A", "B", "C", "D" });
    BorderLine thick;
    thick.weight = 3;
    BorderLine dashed;
    dashed.type = StrokeType::dashed;
    // The merged cell should get its bottom line from the lower left cell and its right line from
    // the upper right one. The lower right cell keeps its default lines, so taking either line
    // from there would show.
    t.editTable([&](Table& table, Draft&) {
        table.cells[2].bottom = thick; // (1, 0)
        table.cells[1].right = dashed; // (0, 1)
    });
    const Id gone = t.cell(1, 1).story;
    // The corners are given last to first; the merged cell must still start at (0, 0).
    ASSERT_TRUE(t.document->mergeCells(t.table, 1, 1, 0, 0));
    EXPECT_EQ(t.document->undoText(), QStringLiteral("Merge Cells"));
    EXPECT_EQ(t.cellText(0, 0), QStringList({ "A", "B", "C", "D" }).join(kParagraph));
    EXPECT_EQ(t.cell(0, 0).rowSpan, 2);
    EXPECT_EQ(t.cell(0, 0).colSpan, 2);
    EXPECT_EQ(t.cell(0, 0).bottom, thick);
    EXPECT_EQ(t.cell(0, 0).right, dashed);
    EXPECT_EQ(t.document->data()->story(gone), nullptr);
    // The main story and the story of the merged cell are left; the other three cell stories are
    // removed.
    EXPECT_EQ(t.document->data()->stories.size(), 2);
    expectCellStoriesSound(t);

    ASSERT_TRUE(t.document->undo());
    EXPECT_EQ(t.cellText(1, 1), QStringLiteral("D"));
}

TEST(TableOperations, MergeGrowsOverACutMergedCellAndNoOpsCommitNothing)
{
    TableTestDocument t(3, 3);
    merge(t, 1, 1, 2, 2);
    // The range (0, 0) to (1, 1) cuts the merge at (1, 1) to (2, 2). A merged cell cannot be taken
    // in part, so the range grows to (2, 2) and the result spans all 3 × 3 cells.
    ASSERT_TRUE(t.document->mergeCells(t.table, 0, 0, 1, 1));
    EXPECT_EQ(t.cell(0, 0).rowSpan, 3);
    EXPECT_EQ(t.cell(0, 0).colSpan, 3);
    expectCellStoriesSound(t);

    // From here on the calls ask for what is already so: merging the same range again, merging a
    // single cell, covered or plain, and unmerging a cell that is not merged. They must succeed
    // without adding an undo step.
    const int steps = int(t.document->undoLabels().size());
    EXPECT_TRUE(t.document->mergeCells(t.table, 0, 0, 2, 2));
    EXPECT_TRUE(t.document->mergeCells(t.table, 1, 1, 1, 1));
    TableTestDocument plain(2, 2);
    const int plainSteps = int(plain.document->undoLabels().size());
    EXPECT_TRUE(plain.document->unmergeCells(plain.table, 1, 1));
    EXPECT_TRUE(plain.document->mergeCells(plain.table, 1, 1, 1, 1));
    EXPECT_EQ(int(t.document->undoLabels().size()), steps);
    EXPECT_EQ(int(plain.document->undoLabels().size()), plainSteps);
}

TEST(TableOperations, UnmergeGivesEveryPositionAnEmptyStoryAndTheFormat)
{
    TableTestDocument t(2, 3, { "text" });
    merge(t, 0, 0, 1, 2);
    t.editTable([](Table& table, Draft&) { table.cells[0].fillSwatch = kBlackSwatch; });
    const qsizetype storiesBefore = t.document->data()->stories.size();
    // (1, 2) is a covered cell; naming it undoes the whole merge that starts at (0, 0). Of the six
    // positions one still has its story, so five stories are added.
    ASSERT_TRUE(t.document->unmergeCells(t.table, 1, 2));
    EXPECT_EQ(t.document->undoText(), QStringLiteral("Unmerge Cells"));
    EXPECT_EQ(t.document->data()->stories.size(), storiesBefore + 5);
    EXPECT_EQ(t.cellText(0, 0), QStringLiteral("text"));
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(t.cell(i, j).rowSpan, 1);
            EXPECT_EQ(t.cell(i, j).fillSwatch, kBlackSwatch);
            // (0, 0) is left out because it keeps "text" and the story it had.
            if (i || j) {
                EXPECT_EQ(t.cellText(i, j), QString());
            }
        }
    }
    expectCellStoriesSound(t);
}

TEST(TableOperations, SplitHorizontallyHalvesTheRowAndMergesTheOthers)
{
    struct Case
    {
        double height;
        double half;
    };
    // A height of 20 gives two rows of 10. Half of 1.5 would be 0.75, but both rows are expected
    // to get 1, so here the two together are taller than the row was.
    for (const Case c : { Case { 20, 10 }, Case { 1.5, 1 } }) {
        SCOPED_TRACE(c.height);
        TableTestDocument t(2, 3, { "a", "b", "c" });
        t.editTable([&](Table& table, Draft&) { table.rows[0].height = c.height; });
        // A new row is added under row 0. (0, 1) and (1, 1) become separate cells, while the
        // neighbours (0, 0) and (0, 2) span both rows and so look as before. The old row 1 ends up
        // as row 2.
        ASSERT_TRUE(t.document->splitCell(t.table, 0, 1, true));
        EXPECT_EQ(t.document->undoText(), QStringLiteral("Split Cell Horizontally"));
        const Table& table = t.tableRecord();
        ASSERT_EQ(table.rows.size(), 3);
        EXPECT_EQ(table.rows.at(0).height, c.half);
        EXPECT_EQ(table.rows.at(1).height, c.half);
        EXPECT_EQ(t.cell(0, 0).rowSpan, 2);
        EXPECT_EQ(t.cell(0, 2).rowSpan, 2);
        EXPECT_EQ(t.cell(0, 1).rowSpan, 1);
        EXPECT_EQ(t.cell(1, 1).coveredByRow, -1);
        EXPECT_EQ(t.cellText(0, 0), QStringLiteral("a"));
        expectCellStoriesSound(t);
    }
}

TEST(TableOperations, SplitVerticallyHalvesTheColumn)
{
    TableTestDocument t(2, 2);
    t.editTable([](Table& table, Draft&) { table.columnWidths = { 100, 60 }; });
    // Column 0 is halved from 100 to 50 + 50, so the total stays 160. In row 0 the old cell spans
    // both halves; in row 1 the halves are two cells of their own.
    ASSERT_TRUE(t.document->splitCell(t.table, 1, 0, false));
    EXPECT_EQ(t.document->undoText(), QStringLiteral("Split Cell Vertically"));
    EXPECT_EQ(t.tableRecord().columnWidths, QList<double>({ 50, 50, 60 }));
    EXPECT_EQ(t.cell(0, 0).colSpan, 2);
    EXPECT_EQ(t.cell(1, 0).colSpan, 1);
    EXPECT_EQ(t.cell(1, 1).coveredByRow, -1);
    expectCellStoriesSound(t);
}

TEST(TableGridAlgorithms, TransposeTwiceIsIdentityAndSwapsSpans)
{
    TableTestDocument t(2, 3);
    merge(t, 0, 1, 1, 2);
    const Table& table = t.tableRecord();
    // The sizes passed are those of the input, 2 rows by 3 columns. The result has 3 rows by 2
    // columns, so its cell (r, c) is at r * 2 + c, and turning it back takes 3 and 2.
    const QList<TableCell> once = transposeCells(table.cells, 2, 3);
    EXPECT_EQ(once.at(1 * 2 + 0).rowSpan, 2); // (0, 1) moved to (1, 0)
    EXPECT_EQ(once.at(1 * 2 + 0).colSpan, 2);
    EXPECT_EQ(once.at(2 * 2 + 1).coveredByRow, 1); // (1, 2) covered by (0, 1) -> (2, 1) covered by (1, 0)
    EXPECT_EQ(once.at(2 * 2 + 1).coveredByColumn, 0);
    EXPECT_EQ(transposeCells(once, 3, 2), table.cells);
}

} // namespace
