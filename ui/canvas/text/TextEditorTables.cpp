// The table commands of the text editor: which command the table at the caret or the selected
// cells allows, running it through the document's table operations, and where the caret or the
// cell selection goes afterwards; whether a new table may go at the caret.

#include "ui/canvas/text/TextEditor_p.h"

#include "model/Table.h"
#include "model/document/OperationTypes.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "ui/canvas/text/TableInsertion.h"
#include "ui/canvas/view/CanvasView.h"

#include <algorithm>

namespace qv::ui {

namespace {

/// Cells are cut at tabs when text becomes a table, and joined by them the other way.
constexpr char16_t kTableColumnSeparator = u'\t';

// Wraps the separator as a QString. Both conversions pass this same string, so text split at tabs
// into cells is joined by tabs again on the way back.
QString tableColumnSeparator()
{
    return QString(QChar(kTableColumnSeparator));
}

// Row and column totals come from the per-row and per-column lists, not from the number of stored
// cells, so bounds checks here don't depend on the cell list being complete.
int rowCount(const model::Table& table)
{
    return int(table.rows.size());
}

int columnCount(const model::Table& table)
{
    return int(table.columnWidths.size());
}

/// The cell stored at (row, column); null outside the table.
const model::TableCell* storedCell(const model::Table& table, int row, int column)
{
    if (row < 0 || column < 0 || row >= rowCount(table) || column >= columnCount(table))
        return nullptr;
    // Cells are stored row by row in one flat list. In a table of 3 columns, cell (2, 1) sits at 2
    // * 3 + 1 = 7. The size check on the next line covers a list shorter than rows times columns.
    const qsizetype at = qsizetype(row) * columnCount(table) + column;
    return at < table.cells.size() ? &table.cells.at(at) : nullptr;
}

/// Whether the editor's table context satisfies what `command` needs beyond a writable document.
bool contextAllows(TextEditor::TableCommand command, const TableContext& c, const model::Table& table)
{
    using Command = TextEditor::TableCommand;
    const int rows = rowCount(table);
    const int columns = columnCount(table);
    const model::TableCell* first = storedCell(table, c.row0, c.col0);
    // Merged state is read from the top-left cell of the context alone. Other merged cells inside
    // a larger selection don't count, so unmerging is offered only when the selection starts on a
    // merged cell.
    const bool merged = first && (first->rowSpan > 1 || first->colSpan > 1);
    switch (command) {
    case Command::deleteRow:
        // At least one row has to stay: with 3 rows, selecting 2 passes (2 < 3) and selecting all
        // 3 doesn't. Removing everything goes through deleteTable. Columns follow the same rule
        // below.
        return c.row1 - c.row0 + 1 < rows;
    case Command::deleteColumn:
        return c.col1 - c.col0 + 1 < columns;
    case Command::mergeCells:
        // A caret in a cell is not enough, nor a selection that is already exactly one merge.
        return c.cellSelection && (c.row1 > c.row0 || c.col1 > c.col0) && first
            && (first->rowSpan != c.row1 - c.row0 + 1 || first->colSpan != c.col1 - c.col0 + 1);
    case Command::unmergeCells:
        return merged;
    case Command::splitHorizontally:
    case Command::splitVertically:
        // A split needs a single, unmerged grid cell. A caret in a merged cell fails as well,
        // because its context spans several rows or columns.
        return c.row0 == c.row1 && c.col0 == c.col1 && first && !merged;
    case Command::toHeaderRows:
        // The selection must include the first body row, so the header stays one unbroken block
        // from the top, and at least one body row must remain below it. With 5 rows, 1 header and
        // 1 footer, rows 1 to 2 pass (2 < 3), while rows 1 to 3 would use up the body.
        return c.row0 <= table.headerRows && table.headerRows <= c.row1 && c.row1 < rows - table.footerRows - 1;
    case Command::toFooterRows:
        // Mirror of the header rule: the selection starts in the body, reaches the last body row
        // or beyond, and leaves a body row above it. With 5 rows, 1 header and 1 footer, row 3
        // passes, because 1 < 3, 3 < 4 and 3 >= 3.
        return table.headerRows < c.row0 && c.row0 < rows - table.footerRows && c.row1 >= rows - table.footerRows - 1;
    case Command::toBodyRows:
        // Enough that the selection touches either the header or the footer.
        return c.row0 < table.headerRows || c.row1 >= rows - table.footerRows;
    default:
        return true;
    }
}

// These commands change only the selection, so canRunTableCommand allows them without asking for
// edit rights.
bool isSelectCommand(TextEditor::TableCommand command)
{
    using Command = TextEditor::TableCommand;
    return command == Command::selectCell || command == Command::selectRow || command == Command::selectColumn
        || command == Command::selectTable;
}

} // namespace

// ---- Private ----

std::optional<TableContext> TextEditor::Private::tableContext(const model::DocumentData& doc) const
{
    // The answer is remembered for one combination of snapshot, story and cell range, so repeated
    // queries, such as checking each command in turn, don't repeat the lookup. A change in any of
    // the three makes the memo miss.
    const std::shared_ptr<const model::DocumentData> current = snapshot();
    const core::Id story = textRange().story;
    const model::Selection::CellRange cells = cellRange();
    TableContextMemo& memo = tableContextMemo;
    // Only the current snapshot may use or fill the memo; a caller passing another document state
    // gets a fresh lookup and leaves the memo alone.
    const bool memoUsable = current.get() == &doc;
    if (memoUsable && memo.doc.lock() == current && memo.story == story && memo.cells == cells)
        return memo.context;
    std::optional<TableContext> found = findTableContext(doc, cells);
    // An empty result is stored too, so a caret outside any table is also answered from the memo.
    if (memoUsable)
        memo = TableContextMemo { current, story, cells, found };
    return found;
}

// A cell selection takes precedence; otherwise the table is found from the caret, through the cell
// story that holds it. The last field of the result tells the two apart, which is what mergeCells
// checks.
std::optional<TableContext> TextEditor::Private::findTableContext(
    const model::DocumentData& doc, const model::Selection::CellRange& cells) const
{
    if (cells.table != core::kNoId) {
        if (!doc.table(cells.table))
            return std::nullopt;
        // A selection can be dragged in either direction, so the corners are sorted here. Code
        // using the context relies on row0 <= row1 and col0 <= col1.
        return TableContext { cells.table, std::min(cells.row0, cells.row1), std::min(cells.col0, cells.col1),
            std::max(cells.row0, cells.row1), std::max(cells.col0, cells.col1), true };
    }
    const model::Story* story = currentStoryRecord(doc);
    if (!story || story->kind != model::StoryKind::cell)
        return std::nullopt;
    // The owner of a cell story is its table, which then has to confirm the cell's position.
    const model::Table* table = doc.table(story->owner);
    int row = -1;
    int column = -1;
    if (!table || !table->cellOfStory(story->id, &row, &column))
        return std::nullopt;
    const model::TableCell* cell = storedCell(*table, row, column);
    if (!cell)
        return std::nullopt;
    // A caret in a merged cell covers the whole merge: row 2 with a rowSpan of 3 gives rows 2 to
    // 4. Inserting below then lands under the merge, not inside it.
    return TableContext { table->id, row, column, row + cell->rowSpan - 1, column + cell->colSpan - 1, false };
}

// Shows the document's last error as a hint, if there is one, and returns false so that a failing
// command can end with a single return.
bool TextEditor::Private::refused() const
{
    const QString reason = document()->lastError();
    if (!reason.isEmpty())
        view->showHint(reason);
    return false;
}

// Reads the snapshot anew, so it must run after the edit. Row and column are clamped to the new
// size: after deleting row 4 of a 5-row table, the caret goes to row 3.
void TextEditor::Private::caretInCell(core::Id table, int row, int column)
{
    const model::Table* record = snapshot()->table(table);
    // An empty table has no cell to enter, and std::clamp requires an upper bound that isn't below
    // the lower one.
    if (!record || record->rows.isEmpty() || record->columnWidths.isEmpty())
        return;
    enterCell(table, std::clamp(row, 0, rowCount(*record) - 1), std::clamp(column, 0, columnCount(*record) - 1), false,
        false);
}

// ---- Commands ----

bool TextEditor::canRunTableCommand(TableCommand command) const
{
    const int value = int(command);
    if (value < 0 || value > kLastTableCommand || !isActive())
        return false;
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    // Decided before the table lookup, because this command starts from selected text and needs no
    // surrounding table. Only text in a main story qualifies, so text inside a cell can't be
    // converted.
    if (command == TableCommand::convertTextToTable) {
        const model::Story* story = d->currentStoryRecord(*doc);
        return canEdit() && hasTextRange() && story && story->kind == model::StoryKind::main;
    }
    const std::optional<TableContext> context = d->tableContext(*doc);
    if (!context)
        return false;
    if (isSelectCommand(command))
        return true;
    // Dereferencing the table is valid because a context is returned only for a table found in
    // this same document.
    return canEdit() && contextAllows(command, *context, *doc->table(context->table));
}

// Checks the command again, runs it, then places the caret from values gathered before the edit.
// Selection commands return straight from the switch, without touching the document's content.
bool TextEditor::tableCommand(TableCommand command)
{
    if (!canRunTableCommand(command))
        return false;
    model::Document* target = d->document();
    // Closes the running typing step before the snapshot is taken, so the table edit isn't merged
    // into it.
    target->endTyping();
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();

    if (command == TableCommand::convertTextToTable) {
        const core::Id story = d->textRange().story;
        const auto [lower, upper] = d->ordered();
        const core::Id made = target->convertTextToTable(story, lower, upper - lower, tableColumnSeparator());
        if (made == core::kNoId)
            return d->refused();
        d->caretInCell(made, 0, 0);
        return true;
    }

    // The context, the table and the counts below describe the state before the edit. The local
    // snapshot pointer keeps the table reference alive while the document moves on.
    const TableContext c = *d->tableContext(*doc);
    const model::Table& table = *doc->table(c.table);
    const core::Id id = c.table;
    const int rows = rowCount(table);
    const int columns = columnCount(table);
    // Deleting or converting the table puts the caret where its anchor stood.
    const core::Id holder = table.story;
    const model::Story* holderRecord = doc->story(holder);
    // Has to be read before the edit, since deleting or converting the table removes its anchor. A
    // negative position, or a holder that isn't found, falls back to 0.
    const int anchorAt = holderRecord ? std::max(0, holderRecord->anchorPosition(model::AnchorKind::table, id)) : 0;

    bool done = false;
    std::optional<std::pair<int, int>> caretCell; // the cell the caret goes to afterwards
    bool caretAtAnchor = false;
    model::TableOptions options;
    switch (command) {
    case TableCommand::insertRowAbove:
        done = target->insertRows(id, c.row0, 1);
        caretCell = std::make_pair(c.row0, c.col0);
        break;
    case TableCommand::insertRowBelow:
        // Goes below the last row of the context and adds one row however many are selected: for
        // rows 1 to 3 the new row is 4, and the caret follows it.
        done = target->insertRows(id, c.row1 + 1, 1);
        caretCell = std::make_pair(c.row1 + 1, c.col0);
        break;
    case TableCommand::insertColumnLeft:
        done = target->insertColumns(id, c.col0, 1);
        caretCell = std::make_pair(c.row0, c.col0);
        break;
    case TableCommand::insertColumnRight:
        done = target->insertColumns(id, c.col1 + 1, 1);
        caretCell = std::make_pair(c.row0, c.col1 + 1);
        break;
    case TableCommand::deleteRow:
        done = target->deleteRows(id, c.row0, c.row1 - c.row0 + 1);
        caretCell = std::make_pair(c.row0, c.col0);
        break;
    case TableCommand::deleteColumn:
        done = target->deleteColumns(id, c.col0, c.col1 - c.col0 + 1);
        caretCell = std::make_pair(c.row0, c.col0);
        break;
    case TableCommand::deleteTable:
        done = target->deleteTable(id);
        caretAtAnchor = true;
        break;
    case TableCommand::convertTableToText:
        done = target->convertTableToText(id, tableColumnSeparator());
        caretAtAnchor = true;
        break;
    case TableCommand::mergeCells:
        done = target->mergeCells(id, c.row0, c.col0, c.row1, c.col1);
        caretCell = std::make_pair(c.row0, c.col0);
        break;
    case TableCommand::unmergeCells:
        done = target->unmergeCells(id, c.row0, c.col0);
        caretCell = std::make_pair(c.row0, c.col0);
        break;
    case TableCommand::splitHorizontally:
    case TableCommand::splitVertically:
        done = target->splitCell(id, c.row0, c.col0, command == TableCommand::splitHorizontally);
        caretCell = std::make_pair(c.row0, c.col0);
        break;
    case TableCommand::selectCell:
        d->setCellRange(id, c.row0, c.col0, c.row1, c.col1);
        return true;
    case TableCommand::selectRow:
        d->setCellRange(id, c.row0, 0, c.row1, columns - 1);
        return true;
    case TableCommand::selectColumn:
        d->setCellRange(id, 0, c.col0, rows - 1, c.col1);
        return true;
    case TableCommand::selectTable:
        d->setCellRange(id, 0, 0, rows - 1, columns - 1);
        return true;
    case TableCommand::toHeaderRows:
        // Every row down to the end of the selection becomes header: with row1 = 2, rows 0 to 2
        // give 3 header rows. Neither a caret cell nor the anchor is set, so the caret isn't
        // moved.
        options.headerRows = c.row1 + 1;
        done = target->setTableOptions(id, options);
        break;
    case TableCommand::toFooterRows:
        // Counts from the start of the selection to the bottom: in a 5-row table, row0 = 3 gives 2
        // footer rows.
        options.footerRows = rows - c.row0;
        done = target->setTableOptions(id, options);
        break;
    case TableCommand::toBodyRows:
        // Only the side the selection touches is assigned. The header shrinks to the rows above
        // the selection and the footer to the rows below it: with 6 rows and footer rows 4 and 5,
        // choosing row 4 leaves 6 - 4 - 1 = 1.
        if (c.row0 < table.headerRows)
            options.headerRows = c.row0;
        if (c.row1 >= rows - table.footerRows)
            options.footerRows = rows - c.row1 - 1;
        done = target->setTableOptions(id, options);
        break;
    // Handled before the switch, so control doesn't get here with this command.
    case TableCommand::convertTextToTable:
        break;
    }
    if (!done)
        return d->refused();
    if (caretCell)
        d->caretInCell(id, caretCell->first, caretCell->second);
    if (caretAtAnchor) {
        // The holder story is looked up in the new snapshot, and the old anchor position is
        // limited to its present length.
        if (const model::Story* after = d->snapshot()->story(holder))
            d->caretAt(holder, std::min(anchorAt, after->length()));
    }
    return true;
}

// ---- A new table ----

bool TextEditor::canInsertTable() const
{
    return canEdit() && storyTakesTable(*d->snapshot(), d->textRange().story);
}

} // namespace qv::ui
