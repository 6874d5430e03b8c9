// The text editor's table commands on real tables of a real document: which command the caret or
// the selected cells allow, rows, columns and merges changed where the user stands, header and
// footer rows converted, the caret put back where the user can go on, and where a new table may go.

#include "TextTestSupport.h"

#include "model/Table.h"
#include "model/document/OperationTypes.h"
#include "model/snapshot/DocumentData.h"

namespace qv::ui::test {
namespace {

using Command = TextEditor::TableCommand;

class TableCommandsTest : public CanvasTextTest
{
protected:
    /// A frame whose story holds "ab", then a table of `rows` x `columns` at position 1.
    core::Id addTableFrame(int rows, int columns)
    {
        // Keeps the frame's story in `story` for the test. The table sits between "a" and "b", so
        // positions 0 and 1 lie before it, outside the table.
        story = storyOf(addFrame(QStringLiteral("ab")));
        const core::Id table = builder().addTable(story, 1, rows, columns);
        settle();
        return table;
    }
    // Reads the document's current data on each call, so the result is fresh after an edit. The
    // table must still exist; a test that removes it asks data() for null instead.
    const model::Table& tableRecord(core::Id table) const { return *document->data()->table(table); }
    int rowsOf(core::Id table) const { return int(tableRecord(table).rows.size()); }
    int columnsOf(core::Id table) const { return int(tableRecord(table).columnWidths.size()); }
    core::Id cellStory(core::Id table, int row, int column) const
    {
        const model::Table& record = tableRecord(table);
        // Cells are stored row by row: with 3 columns, (1, 2) is cell 1 * 3 + 2 = 5. The width is
        // read from the record, so the index stays right after columns are added.
        return record.cells.at(row * int(record.columnWidths.size()) + column).story;
    }
    /// A caret at the start of the cell (row, column).
    void caretInCell(core::Id table, int row, int column) { caret(cellStory(table, row, column), 0); }
    /// The cell the caret stands in, as (row, column); (-1, -1) outside `table`.
    std::pair<int, int> caretCell(core::Id table) const
    {
        int row = -1;
        int column = -1;
        // Each cell has a story of its own, so the story the caret is in is enough to find the
        // cell.
        if (!tableRecord(table).cellOfStory(range().story, &row, &column))
            return { -1, -1 };
        return { row, column };
    }
    // Both counts are set together, so a 0 clears that part. A failed assertion here leaves only
    // this helper; the calling test goes on.
    void setHeaderFooter(core::Id table, int header, int footer)
    {
        model::TableOptions options;
        options.headerRows = header;
        options.footerRows = footer;
        ASSERT_TRUE(document->setTableOptions(table, options));
    }
    bool can(Command command) const { return editor()->canRunTableCommand(command); }
    bool run(Command command)
    {
        // The result is taken before settling, and settling follows a refusal too, so the caret
        // and cells can be read straight after either outcome.
        const bool done = editor()->tableCommand(command);
        settle();
        return done;
    }

    core::Id story = core::kNoId;
};

TEST_F(TableCommandsTest, ValuesOutsideTheCommandsAreRefused)
{
    const core::Id table = addTableFrame(2, 2);
    caretInCell(table, 0, 0);
    const qsizetype before = steps().size();
    // The values lie on both sides of the valid range and include the first one past its end. Both
    // the query and the command itself must refuse them.
    for (const int value : { -1, -20, TextEditor::kLastTableCommand + 1, 1000 }) {
        EXPECT_FALSE(can(static_cast<Command>(value))) << value;
        EXPECT_FALSE(run(static_cast<Command>(value))) << value;
    }
    EXPECT_EQ(steps().size(), before);
    // A valid command is allowed at the same caret, so the refusals above come from the values and
    // not from the place.
    EXPECT_TRUE(can(Command::insertRowAbove));
}

TEST_F(TableCommandsTest, OutsideATableOnlyTextToTableRunsAndOnlyOnARange)
{
    addTableFrame(2, 2);
    // Position 0 is in the frame's story next to the table, not in a cell, so even the text
    // conversion has nothing to work on until a range is selected.
    caret(story, 0);
    for (int value = 0; value <= TextEditor::kLastTableCommand; ++value)
        EXPECT_FALSE(can(static_cast<Command>(value))) << value;
    ASSERT_TRUE(editor()->setTextSelection(story, 0, 1));
    EXPECT_TRUE(can(Command::convertTextToTable));
    EXPECT_FALSE(can(Command::selectTable));
}

TEST_F(TableCommandsTest, EachCommandIsEnabledByWhatTheCellsAllow)
{
    const core::Id table = addTableFrame(3, 3);
    // The merge covers rows 1 and 2 of columns 1 and 2; the cases below are laid out around it.
    ASSERT_TRUE(document->mergeCells(table, 1, 1, 2, 2));
    settle();
    struct Case
    {
        const char* what;
        int row0, col0, row1, col1; ///< a cell selection; row0 -1: a caret in (row1, col1)
        Command command;
        bool enabled;
    };
    // No case runs its command, so all of them see the same table and their order does not matter.
    const Case cases[] = {
        { "every row selected: no row to keep", 0, 0, 2, 0, Command::deleteRow, false },
        { "every row selected: the table goes", 0, 0, 2, 0, Command::deleteTable, true },
        { "two of three rows", 0, 0, 1, 0, Command::deleteRow, true },
        { "every column selected", 0, 0, 0, 2, Command::deleteColumn, false },
        { "a caret is not a range to merge", -1, 0, 0, 0, Command::mergeCells, false },
        { "a caret in a merge is its span", -1, 0, 1, 1, Command::mergeCells, false },
        { "exactly one merge selected", 1, 1, 2, 2, Command::mergeCells, false },
        { "two plain cells", 0, 0, 0, 1, Command::mergeCells, true },
        { "a merge and its neighbour", 0, 1, 2, 2, Command::mergeCells, true },
        { "the merge", -1, 0, 1, 1, Command::unmergeCells, true },
        { "a plain cell", -1, 0, 0, 0, Command::unmergeCells, false },
        { "split a plain cell", -1, 0, 0, 0, Command::splitHorizontally, true },
        { "split a merge: unmerge first", -1, 0, 1, 1, Command::splitVertically, false },
        { "split two cells", 0, 0, 0, 1, Command::splitHorizontally, false },
    };
    for (const Case& c : cases) {
        if (c.row0 < 0)
            caretInCell(table, c.row1, c.col1);
        else
            editor()->setCellRange(table, c.row0, c.col0, c.row1, c.col1);
        EXPECT_EQ(can(c.command), c.enabled) << c.what;
    }
}

TEST_F(TableCommandsTest, AMergedCellInsertsBelowItsLastRowAndDeletesEveryRowItSpans)
{
    const core::Id table = addTableFrame(4, 2);
    // The merge takes rows 1 and 2 across both columns, so "below" for a caret in it means the new
    // row 3.
    ASSERT_TRUE(document->mergeCells(table, 1, 0, 2, 1));
    settle();
    caretInCell(table, 1, 0);
    const qsizetype before = steps().size();
    ASSERT_TRUE(run(Command::insertRowBelow));
    EXPECT_EQ(rowsOf(table), 5);
    // With two columns, cell 1 * 2 is (1, 0), the merge's corner.
    EXPECT_EQ(tableRecord(table).cells.at(1 * 2).rowSpan, 2) << "the merge keeps its two rows";
    EXPECT_EQ(caretCell(table), std::make_pair(3, 0)) << "the caret goes into the new row under the merge";
    EXPECT_EQ(range().cursor, 0);

    caretInCell(table, 1, 0);
    // Both rows of the merge go, 5 - 2 = 3, and the row inserted at 3 moves up to 1, where the
    // caret lands.
    ASSERT_TRUE(run(Command::deleteRow));
    EXPECT_EQ(rowsOf(table), 3);
    EXPECT_EQ(caretCell(table), std::make_pair(1, 0));
    EXPECT_EQ(steps().mid(before), (QStringList { QStringLiteral("Insert Row"), QStringLiteral("Delete Rows") }));

    // Deleting the last rows leaves the caret in the row that is last now.
    editor()->setCellRange(table, 1, 0, 2, 1);
    // Rows 1 and 2 of three go. Row 1 no longer exists, so the caret falls back to row 0.
    ASSERT_TRUE(run(Command::deleteRow));
    EXPECT_EQ(rowsOf(table), 1);
    EXPECT_EQ(caretCell(table), std::make_pair(0, 0));
}

TEST_F(TableCommandsTest, ColumnsGoLeftAndRightOfTheCellsAndMergesLeaveTheCaretInTheirCorner)
{
    const core::Id table = addTableFrame(2, 3);
    editor()->setCellRange(table, 0, 1, 1, 1);
    ASSERT_TRUE(run(Command::insertColumnRight));
    EXPECT_EQ(columnsOf(table), 4);
    // The selected cells are in column 1, so the new column is 2, and the caret takes the first
    // selected row.
    EXPECT_EQ(caretCell(table), std::make_pair(0, 2));
    ASSERT_TRUE(run(Command::insertColumnLeft));
    EXPECT_EQ(columnsOf(table), 5);
    // Inserting left of column 2 gives the new column that same index and pushes the old one to 3,
    // so the caret reads (0, 2) again although the cell is another one.
    EXPECT_EQ(caretCell(table), std::make_pair(0, 2));

    editor()->setCellRange(table, 0, 0, 1, 1);
    ASSERT_TRUE(run(Command::mergeCells));
    EXPECT_EQ(tableRecord(table).cells.at(0).rowSpan, 2);
    EXPECT_EQ(tableRecord(table).cells.at(0).colSpan, 2);
    EXPECT_EQ(caretCell(table), std::make_pair(0, 0));
    EXPECT_EQ(cells().table, core::kNoId) << "a caret, not the cells any more";
    // No cells are selected any more, so this and the split after it work from the caret in the
    // corner cell.
    ASSERT_TRUE(run(Command::unmergeCells));
    EXPECT_EQ(tableRecord(table).cells.at(0).colSpan, 1);
    ASSERT_TRUE(run(Command::splitVertically));
    // Splitting a cell side by side needs another column in the grid, hence 5 + 1.
    EXPECT_EQ(columnsOf(table), 6);
}

TEST_F(TableCommandsTest, RowsMoveIntoAndOutOfTheHeaderAndFooterLeavingABodyRow)
{
    const core::Id table = addTableFrame(5, 2);
    setHeaderFooter(table, 1, 0);
    editor()->setCellRange(table, 1, 0, 2, 0);
    EXPECT_TRUE(can(Command::toHeaderRows));
    // A footer starting at row 1 would take four of the five rows, and with the header row no body
    // would be left.
    EXPECT_FALSE(can(Command::toFooterRows));
    ASSERT_TRUE(run(Command::toHeaderRows));
    // The header runs from the top through the last selected row, so rows 1 and 2 join row 0.
    EXPECT_EQ(tableRecord(table).headerRows, 3);
    EXPECT_EQ(cells().table, table) << "the selection stays";

    editor()->setCellRange(table, 3, 0, 4, 0);
    EXPECT_FALSE(can(Command::toFooterRows)) << "below a header of three no body row would stay";
    // With the header back at one row, a footer of rows 3 and 4 leaves rows 1 and 2 as the body.
    setHeaderFooter(table, 1, 0);
    EXPECT_TRUE(can(Command::toFooterRows));
    EXPECT_FALSE(can(Command::toHeaderRows));
    ASSERT_TRUE(run(Command::toFooterRows));
    EXPECT_EQ(tableRecord(table).footerRows, 2);

    setHeaderFooter(table, 1, 0);
    // Through row 3 the header would have four rows and leave row 4 as the body; one row more and
    // nothing would be left.
    editor()->setCellRange(table, 1, 0, 3, 0);
    EXPECT_TRUE(can(Command::toHeaderRows));
    editor()->setCellRange(table, 1, 0, 4, 0);
    EXPECT_FALSE(can(Command::toHeaderRows)) << "the selection reaches the last body row";

    caretInCell(table, 0, 0);
    EXPECT_TRUE(can(Command::toBodyRows));
    const qsizetype before = steps().size();
    ASSERT_TRUE(run(Command::toBodyRows));
    EXPECT_EQ(tableRecord(table).headerRows, 0);
    EXPECT_EQ(steps().mid(before), QStringList { QStringLiteral("Table Options") });
    // Row 0 is a body row now, so there is nothing to convert a second time.
    EXPECT_FALSE(can(Command::toBodyRows));

    // A footer row back to the body: the rows below it stay in the footer.
    setHeaderFooter(table, 0, 2);
    caretInCell(table, 3, 0);
    // With five rows, a footer of two is rows 3 and 4; taking row 3 out leaves row 4.
    ASSERT_TRUE(run(Command::toBodyRows));
    EXPECT_EQ(tableRecord(table).footerRows, 1);
}

TEST_F(TableCommandsTest, SelectionsGrowOverMergesAndWorkOnReadOnlyDocuments)
{
    const core::Id table = addTableFrame(4, 3);
    // The merge joins rows 1 and 2 in column 2, so selecting row 1 has to take in row 2 to avoid
    // cutting it.
    ASSERT_TRUE(document->mergeCells(table, 1, 2, 2, 2));
    settle();
    caretInCell(table, 1, 0);
    ASSERT_TRUE(run(Command::selectRow));
    EXPECT_EQ(cells(), (model::Selection::CellRange { table, 1, 0, 2, 2 })) << "grown over the merge";
    caretInCell(table, 3, 1);
    ASSERT_TRUE(run(Command::selectColumn));
    // Column 1 does not touch the merge, so the selection stays one column wide.
    EXPECT_EQ(cells(), (model::Selection::CellRange { table, 0, 1, 3, 1 }));

    // Set only after the merge, which is an edit itself. The selection commands still run because
    // they change no document content.
    document->setReadOnly(true);
    caretInCell(table, 0, 0);
    EXPECT_FALSE(can(Command::insertRowBelow));
    EXPECT_FALSE(run(Command::deleteTable));
    ASSERT_TRUE(run(Command::selectCell));
    EXPECT_EQ(cells(), (model::Selection::CellRange { table, 0, 0, 0, 0 }));
    ASSERT_TRUE(run(Command::selectTable));
    EXPECT_EQ(cells(), (model::Selection::CellRange { table, 0, 0, 3, 2 }));
}

TEST_F(TableCommandsTest, TablesBecomeTextAndTextTablesWithTheCaretAtTheirStart)
{
    const core::Id table = addTableFrame(2, 2);
    const QStringList texts = { QStringLiteral("a1"), QStringLiteral("b1"), QStringLiteral("a2"), QStringLiteral("b2") };
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(document->insertText(cellStory(table, i / 2, i % 2), 0, texts.at(i), false, std::nullopt));
    settle();
    caretInCell(table, 1, 1);
    ASSERT_TRUE(run(Command::convertTableToText));
    EXPECT_EQ(document->data()->table(table), nullptr);
    // Tabs part the columns and paragraph separators the rows; the outer "a" and "b" are the
    // frame's own text on either side of the table.
    EXPECT_EQ(textOf(story), QStringLiteral("aa1\tb1\u2029a2\tb2b"));
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 1, 1 })) << "at the start of the converted text";

    // The converted text is 11 characters long, four cells of two and three separators, so 1 to 12
    // selects exactly that and leaves out the outer letters.
    ASSERT_TRUE(editor()->setTextSelection(story, 1, 12));
    ASSERT_TRUE(run(Command::convertTextToTable));
    const QList<core::Id> tables = document->data()->storyTables(story);
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(rowsOf(tables.constFirst()), 2);
    EXPECT_EQ(columnsOf(tables.constFirst()), 2);
    EXPECT_EQ(caretCell(tables.constFirst()), std::make_pair(0, 0));
    EXPECT_EQ(textOf(range().story), QStringLiteral("aa1")) << "whole paragraphs become rows";

    caretInCell(tables.constFirst(), 1, 0);
    // The position is read before the deletion, since afterwards the table has no anchor to ask
    // for. The caret is expected just there.
    const int anchor = document->data()->story(story)->anchorPosition(model::AnchorKind::table, tables.constFirst());
    ASSERT_TRUE(run(Command::deleteTable));
    EXPECT_EQ(range(), (model::Selection::TextRange { story, anchor, anchor }));

    // A refusal says why and leaves the text and the selection.
    const QString wide = QStringLiteral("x\t").repeated(600);
    const core::Id wideStory = storyOf(addFrame(wide, QRectF(20, 100, 260, 60)));
    ASSERT_TRUE(editor()->setTextSelection(wideStory, 0, 3));
    const qsizetype before = steps().size();
    EXPECT_FALSE(run(Command::convertTextToTable));
    EXPECT_EQ(steps().size(), before);
    EXPECT_EQ(range(), (model::Selection::TextRange { wideStory, 0, 3 }));
    // Guards constLast(), which needs a list that is not empty.
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.constLast(), QStringLiteral("A table can have at most 500 columns."));
}

// ---- Where a new table may go ----

TEST_F(TableCommandsTest, NoTableGoesIntoAFootnoteOrFourTablesDeep)
{
    story = storyOf(addFrame(QStringLiteral("main")));
    const core::Id footnote = document->insertFootnote(story, 2);
    ASSERT_NE(footnote, core::kNoId);
    caret(footnote, 1);
    EXPECT_FALSE(editor()->canInsertTable());

    // Tables three deep: a caret in the third's cell may still take one, not one in the fourth's.
    core::Id holder = story;
    QList<core::Id> nested;
    // Each table goes into the only cell of the one before it, so nested.at(0) is one deep and
    // nested.at(3) four deep.
    for (int depth = 0; depth < 4; ++depth) {
        nested.append(builder().addTable(holder, 0, 1, 1));
        holder = cellStory(nested.constLast(), 0, 0);
    }
    settle();
    caretInCell(nested.at(2), 0, 0);
    // A table added here would be the fourth level, the deepest allowed; in the next cell it would
    // be the fifth.
    EXPECT_TRUE(editor()->canInsertTable());
    caretInCell(nested.at(3), 0, 0);
    EXPECT_FALSE(editor()->canInsertTable());
}

} // namespace
} // namespace qv::ui::test
