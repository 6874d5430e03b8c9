// Table structure operations of Document: rows, columns, merging, unmerging and splitting cells.

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/TableGrid.h"
#include "model/operations/TableEditing.h"
#include "model/operations/RefusalTexts.h"

#include <algorithm>

namespace qv::model {

using qv::core::Id;

namespace {

/// Smallest height or width a split leaves a row or column, in points.
constexpr double kMinimumSplitSize = 1;

// Row records are the authority for the number of rows. The cell list is never consulted, so the
// count holds even while `cells` has the wrong length.
int rowCount(const Table& table)
{
    return int(table.rows.size());
}

int columnCount(const Table& table)
{
    return int(table.columnWidths.size());
}

// Cells lie row by row: in a table of 3 columns, cell (2, 1) is at index 2 × 3 + 1 = 7. The
// position is not checked here, so callers pass only positions inside a complete grid. The
// reference is good until `cells` is replaced or resized.
TableCell& cellAt(Table& table, int row, int column)
{
    return table.cells[qsizetype(row) * columnCount(table) + column];
}

/// Hands out new empty cell stories of the table.
CellStoryFactory cellStories(Draft& draft, Id table)
{
    // The factory holds the draft by reference, so it may only be used while the edit is open.
    // Each call creates one more story belonging to the table.
    return [&draft, table] { return draft.addStory(StoryKind::cell, table)->id; };
}

/// Inserts `count` columns before `at` into the cells of the table (widths are the caller's).
void insertCellColumns(Draft& draft, Table& table, int at, int count)
{
    // Columns are inserted as rows of the transposed grid, so the dimensions swap on the way in
    // and again on the way out. One column added to a 2 × 3 grid: transposed it is 3 × 2, grown 4
    // × 2, and transposed back 2 × 4. The old column count is read from `columnWidths`, so the
    // caller must not add the new widths before this returns.
    const int rows = rowCount(table);
    const int columns = columnCount(table);
    const QList<TableCell> transposed = transposeCells(table.cells, rows, columns);
    const QList<TableCell> grown
        = insertTableRows(transposed, columns, rows, at, count, cellStories(draft, table.id));
    table.cells = transposeCells(grown, columns + count, rows);
}

/// Appends the whole text of `source` to the story `targetId` as paragraphs of their own.
void appendStoryParagraphs(Draft& draft, Id targetId, const Story& source)
{
    Story* target = draft.story(targetId);
    // An empty target takes the text as it is. A separator there would leave an empty paragraph at
    // the top of the merged cell.
    if (target->length() > 0) {
        const int end = target->length();
        StoryText separator
            = makeStoryText(QString(QChar(kParagraphSeparator)), target->insertionCharAttr(end));
        // The separator closes the target's last paragraph and therefore carries that paragraph's
        // attribute, which keeps its formatting apart from the text that follows.
        separator.paraAttrs.append(target->paraAttr(target->paragraphCount() - 1));
        target->insert(end, separator);
    }
    // Measured again because the separator moved the end. With 5 characters in the target and 3 in
    // the source, the separator goes in at 5 and the source text at 6.
    const int start = target->length();
    target->insert(start, source.extract(0, source.length()));
    // No separator closes the source's last paragraph, so its attribute is set on the target's new
    // last paragraph explicitly.
    target->setParaAttr(target->paragraphCount() - 1, source.paraAttr(source.paragraphCount() - 1));
    // Anchors that arrived with the copied text must belong to the target before the caller drops
    // the source story.
    draft.adoptAnchors(targetId, target->anchors(start, -1));
}

} // namespace

Table* writableTable(Draft& draft, qv::core::Id id)
{
    Table* table = draft.table(id);
    // Only a wrong cell count triggers the repair, for example 5 cells for 3 rows and 2 columns.
    // The repair can change the row and column counts, so callers that index the grid afterwards
    // should read them from the returned table.
    if (table && table->cells.size() != table->rows.size() * table->columnWidths.size())
        normalizeTable(*table);
    return table;
}

// Any position within a merged cell will do, since the covering cell is looked up first. A single
// cell or a position outside the table is left unchanged. The top-left cell keeps the story with
// all its text; the text is not distributed again.
void unmergeCellAt(Draft& draft, Table& table, int row, int column)
{
    if (!containsCell(table, row, column))
        return;
    const auto [r, c] = table.coveringCell(row, column);
    // The covering position comes from the cell data, so it is checked before it is used as an
    // index.
    if (!containsCell(table, r, c))
        return;
    TableCell& merged = cellAt(table, r, c);
    if (merged.rowSpan <= 1 && merged.colSpan <= 1)
        return;
    // The far corner is worked out before the spans are reset, and is held inside the table: a row
    // span of 3 starting at row 2 of 4 rows gives min(5, 4) − 1 = 3.
    const int lastRow = std::min(r + merged.rowSpan, rowCount(table)) - 1;
    const int lastColumn = std::min(c + merged.colSpan, columnCount(table)) - 1;
    merged.rowSpan = 1;
    merged.colSpan = 1;
    const TableCell format = cellFormattedLike(merged);
    for (int i = r; i <= lastRow; ++i) {
        for (int j = c; j <= lastColumn; ++j) {
            if (i == r && j == c)
                continue;
            TableCell cell = format;
            cell.story = draft.addStory(StoryKind::cell, table.id)->id;
            cellAt(table, i, j) = cell;
        }
    }
}

// Works in a fixed order: grow the range, dissolve the merged cells in it, gather the texts in the
// top-left story, then set the new spans. Texts are joined row by row, left to right, and cells
// without text add no paragraph.
void mergeCellRange(Draft& draft, Table& table, int row0, int col0, int row1, int col1)
{
    if (table.rows.isEmpty() || table.columnWidths.isEmpty())
        return;
    table.expandCellRange(row0, col0, row1, col1);
    if (row0 == row1 && col0 == col1)
        return;
    const int rowSpan = row1 - row0 + 1;
    const int colSpan = col1 - col0 + 1;
    {
        const TableCell& topLeft = cellAt(table, row0, col0);
        // The range is already exactly this merged cell, so dissolving and rebuilding it would
        // only create and drop stories.
        if (topLeft.coveredByRow < 0 && topLeft.rowSpan == rowSpan && topLeft.colSpan == colSpan)
            return;
    }

    // Afterwards every position in the range is a single cell, and the loop below can treat them
    // all alike. The empty stories this hands out are dropped again there.
    for (int i = row0; i <= row1; ++i) {
        for (int j = col0; j <= col1; ++j)
            unmergeCellAt(draft, table, i, j);
    }

    // A top-left cell without a usable story gets one, so the joined text has a home.
    Id target = cellAt(table, row0, col0).story;
    if (target == qv::core::kNoId || !draft.data.story(target)) {
        target = draft.addStory(StoryKind::cell, table.id)->id;
        cellAt(table, row0, col0).story = target;
    }

    for (int i = row0; i <= row1; ++i) {
        for (int j = col0; j <= col1; ++j) {
            if (i == row0 && j == col0)
                continue;
            TableCell& cell = cellAt(table, i, j);
            // A cell that names the target story itself must be passed over, or the joined text
            // would be appended to itself and then removed.
            if (cell.story != qv::core::kNoId && cell.story != target) {
                if (const std::shared_ptr<const Story> source = draft.data.stories.value(cell.story)) {
                    if (source->length() > 0)
                        appendStoryParagraphs(draft, target, *source);
                    // By now the text and its anchors are with the target, so just the story
                    // record goes.
                    draft.data.stories.remove(cell.story);
                }
            }
            cell.story = qv::core::kNoId;
            cell.coveredByRow = row0;
            cell.coveredByColumn = col0;
            cell.rowSpan = 1;
            cell.colSpan = 1;
        }
    }

    // The merged cell reaches to the far edges of the range, so it takes its bottom line from the
    // lower-left cell and its right line from the upper-right one. Its top and left lines are
    // already its own.
    const BorderLine bottom = cellAt(table, row1, col0).bottom;
    const BorderLine right = cellAt(table, row0, col1).right;
    TableCell& topLeft = cellAt(table, row0, col0);
    topLeft.rowSpan = rowSpan;
    topLeft.colSpan = colSpan;
    topLeft.bottom = bottom;
    topLeft.right = right;
}

// Refusals are decided on the current snapshot, before a draft is asked for. `at` may equal the
// row count, which appends.
bool Document::insertRows(Id tableId, int at, int count)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const Table* current = d->current->table(tableId);
    if (!current)
        return edit.refuse(kNoSuchTable);
    const int rows = rowCount(*current);
    if (count <= 0 || at < 0 || at > rows)
        return edit.refuse(kNoSuchRow);
    // The sum is formed in 64 bits, so a huge `count` cannot overflow before it is compared with
    // the limits.
    const QString tooBig = tableSizeRefusal(qint64(rows) + count, columnCount(*current));
    if (!tooBig.isEmpty())
        return edit.refuse(tooBig);

    Draft& draft = edit.draft();
    Table* table = writableTable(draft, tableId);
    const int oldRows = rowCount(*table); // a repaired grid may have gained its one row
    table->cells
        = insertTableRows(table->cells, oldRows, columnCount(*table), at, count, cellStories(draft, tableId));
    // The new rows copy the row above, or the first row when inserting at the top. It is taken by
    // value because the list is about to change.
    const TableRow model = table->rows.at(at > 0 ? at - 1 : 0);
    table->rows.insert(at, count, model);
    // Only an insertion inside the header or footer enlarges it; one on the border with the body
    // adds body rows. With 6 rows and 2 footer rows, inserting at 4 adds to the body and inserting
    // at 5 to the footer.
    if (at < table->headerRows)
        table->headerRows += count;
    else if (at > oldRows - table->footerRows)
        table->footerRows += count;
    return edit.commit(count == 1 ? QStringLiteral("Insert Row") : QStringLiteral("Insert Rows"));
}

bool Document::insertColumns(Id tableId, int at, int count)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const Table* current = d->current->table(tableId);
    if (!current)
        return edit.refuse(kNoSuchTable);
    const int columns = columnCount(*current);
    if (count <= 0 || at < 0 || at > columns)
        return edit.refuse(kNoSuchColumn);
    const QString tooBig = tableSizeRefusal(rowCount(*current), qint64(columns) + count);
    if (!tooBig.isEmpty())
        return edit.refuse(tooBig);

    Draft& draft = edit.draft();
    Table* table = writableTable(draft, tableId);
    // Cells come first, because this call still needs the old number of widths.
    insertCellColumns(draft, *table, at, count);
    const double width = table->columnWidths.at(at > 0 ? at - 1 : 0);
    table->columnWidths.insert(at, count, width);
    return edit.commit(count == 1 ? QStringLiteral("Insert Column") : QStringLiteral("Insert Columns"));
}

bool Document::deleteRows(Id tableId, int at, int count)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const Table* current = d->current->table(tableId);
    if (!current)
        return edit.refuse(kNoSuchTable);
    const int rows = rowCount(*current);
    if (count < 1 || at < 0 || qint64(at) + count > rows)
        return edit.refuse(kNoSuchRow);
    if (count >= rows)
        return edit.refuse(QStringLiteral("A table needs at least one row."));

    Draft& draft = edit.draft();
    Table* table = writableTable(draft, tableId);
    const RemovedRows removed
        = removeTableRows(table->cells, rows, columnCount(*table), at, count, cellStories(draft, tableId));
    table->cells = removed.cells;
    const int end = at + count;
    // Both counts are the overlap of the removed rows with the header or footer. Of 8 rows with 2
    // header and 2 footer rows, removing 6 from row 1 gives end 7: min(2, 7) − 1 = 1 header row
    // and 7 − max(1, 6) = 1 footer row go.
    const int headerRemoved = std::max(0, std::min(table->headerRows, end) - at);
    const int footerRemoved = std::max(0, end - std::max(at, rows - table->footerRows));
    table->headerRows -= headerRemoved;
    table->footerRows -= footerRemoved;
    table->rows.remove(at, count);
    // Runs once cells, rows and counts agree again. In the example above, one header and one
    // footer row remain without a body row, which is settled here.
    normalizeTable(*table);
    // Stories are deleted last, when no cell of the grid refers to them any more.
    for (const Id story : removed.doomedStories)
        draft.deleteStory(story);
    return edit.commit(count == 1 ? QStringLiteral("Delete Row") : QStringLiteral("Delete Rows"));
}

bool Document::deleteColumns(Id tableId, int at, int count)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const Table* current = d->current->table(tableId);
    if (!current)
        return edit.refuse(kNoSuchTable);
    const int columns = columnCount(*current);
    if (count < 1 || at < 0 || qint64(at) + count > columns)
        return edit.refuse(kNoSuchColumn);
    if (count >= columns)
        return edit.refuse(QStringLiteral("A table needs at least one column."));

    Draft& draft = edit.draft();
    Table* table = writableTable(draft, tableId);
    const int rows = rowCount(*table);
    const QList<TableCell> transposed = transposeCells(table->cells, rows, columns);
    // The transposed grid has `columns` rows of `rows` cells, so the column range is removed as a
    // row range and the result is `columns - count` rows long.
    const RemovedRows removed
        = removeTableRows(transposed, columns, rows, at, count, cellStories(draft, tableId));
    table->cells = transposeCells(removed.cells, columns - count, rows);
    // The widths must shrink before the grid is normalized, which requires rows × columns cells.
    table->columnWidths.remove(at, count);
    normalizeTable(*table);
    for (const Id story : removed.doomedStories)
        draft.deleteStory(story);
    return edit.commit(count == 1 ? QStringLiteral("Delete Column") : QStringLiteral("Delete Columns"));
}

bool Document::mergeCells(Id tableId, int row0, int col0, int row1, int col1)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const Table* current = d->current->table(tableId);
    if (!current)
        return edit.refuse(kNoSuchTable);
    if (!containsCell(*current, row0, col0) || !containsCell(*current, row1, col1))
        return edit.refuse(kNoSuchCell);

    Draft& draft = edit.draft();
    mergeCellRange(draft, *writableTable(draft, tableId), row0, col0, row1, col1);
    return edit.commit(QStringLiteral("Merge Cells"));
}

bool Document::unmergeCells(Id tableId, int row, int col)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const Table* current = d->current->table(tableId);
    if (!current || !containsCell(*current, row, col))
        return edit.refuse(kNoSuchCell);

    Draft& draft = edit.draft();
    unmergeCellAt(draft, *writableTable(draft, tableId), row, col);
    return edit.commit(QStringLiteral("Unmerge Cells"));
}

// A split adds a whole row or column to the table and then merges each new cell outside the split
// one with its older neighbour, so the rest of the table looks as before. The split cell keeps its
// text and the new half starts empty.
bool Document::splitCell(Id tableId, int row, int col, bool horizontally)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const Table* current = d->current->table(tableId);
    if (!current || !containsCell(*current, row, col))
        return edit.refuse(kNoSuchCell);
    // The cell list of the current snapshot may be shorter than the grid, so the index is checked
    // as well as the position.
    const qsizetype index = qsizetype(row) * columnCount(*current) + col;
    if (index >= current->cells.size())
        return edit.refuse(kNoSuchCell);
    const TableCell& cell = current->cells.at(index);
    if (cell.coveredByRow >= 0 || cell.rowSpan > 1 || cell.colSpan > 1)
        return edit.refuse(QStringLiteral("Unmerge the cell before splitting it."));
    const int rows = rowCount(*current);
    const int columns = columnCount(*current);
    const QString tooBig = horizontally ? tableSizeRefusal(qint64(rows) + 1, columns)
                                        : tableSizeRefusal(rows, qint64(columns) + 1);
    if (!tooBig.isEmpty())
        return edit.refuse(tooBig);

    Draft& draft = edit.draft();
    Table* table = writableTable(draft, tableId);
    if (horizontally) {
        table->cells = insertTableRows(table->cells, rows, columns, row + 1, 1, cellStories(draft, tableId));
        TableRow& split = table->rows[row];
        // Each half gets at least the minimum: 30 points become 15 and 15, but 1.5 points become 1
        // and 1, and the table grows a little.
        split.height = std::max(split.height * 0.5, kMinimumSplitSize);
        table->rows.insert(row + 1, TableRow(split));
        // The new row belongs to the same part as the split row. Splitting the last header row
        // enlarges the header, where `insertRows` at that same place would add a body row.
        if (row < table->headerRows)
            ++table->headerRows;
        else if (row >= rows - table->footerRows)
            ++table->footerRows;
        // Only the split cell shows two rows: every other new cell joins the cell above it.
        for (int i = 0; i < columns; ++i) {
            // New cells already covered have joined a merged cell, either during the insertion or
            // in an earlier pass. A cell spanning two columns is handled whole at its first
            // column, since the range grows over it, and is skipped at the second.
            if (i != col && cellAt(*table, row + 1, i).coveredByRow < 0)
                mergeCellRange(draft, *table, row, i, row + 1, i);
        }
    } else {
        insertCellColumns(draft, *table, col + 1, 1);
        double& width = table->columnWidths[col];
        width = std::max(width * 0.5, kMinimumSplitSize);
        // Passes a copy, because `width` refers into the list that is being enlarged.
        table->columnWidths.insert(col + 1, double(width));
        for (int i = 0; i < rows; ++i) {
            if (i != row && cellAt(*table, i, col + 1).coveredByRow < 0)
                mergeCellRange(draft, *table, i, col, i, col + 1);
        }
    }
    return edit.commit(
        horizontally ? QStringLiteral("Split Cell Horizontally") : QStringLiteral("Split Cell Vertically"));
}

} // namespace qv::model
