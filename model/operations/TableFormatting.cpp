// Table formatting, table-to-text and text-to-table conversion and table deletion operations of Document.

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/document/FragmentInsertion.h"
#include "model/fragments/Fragments.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/TableGrid.h"
#include "model/operations/TableEditing.h"
#include "model/operations/RefusalTexts.h"

#include <algorithm>
#include <cmath>

namespace qv::model {

using qv::core::Id;

namespace {

/// Width of a table made from text that no frame column gives a width to, in points.
constexpr double kDefaultConvertedTableWidth = 400;
/// A frame column narrower than this gives no usable table width, in points.
constexpr double kMinimumColumnDerivedWidth = 10;
/// Degrees of the quarter turns a cell rotation is reduced to.
constexpr int kQuarterTurn = 90;
constexpr int kFullTurn = 360;

/// Any angle as the quarter turn at or below it: 100 gives 90, -90 gives 270.
int quarterTurn(int degrees)
{
    // The remainder keeps the sign of the dividend, so -90 stays -90 at first. Adding a full turn
    // and reducing again brings any input into 0 to 359, here 270.
    const int normal = ((degrees % kFullTurn) + kFullTurn) % kFullTurn;
    // Whole-number division drops the part turn, so 359 gives 270 and the result is one of 0, 90,
    // 180 and 270.
    return normal / kQuarterTurn * kQuarterTurn;
}

/// Appends `piece` to `into`, its runs made to cover exactly its text so later pieces line up.
void appendStoryPiece(StoryText& into, const StoryText& piece)
{
    // Taken before the text is appended, because the anchors of the piece are shifted by it at the
    // end.
    const int offset = int(into.text.size());
    const int length = int(piece.text.size());
    into.text += piece.text;
    int covered = 0;
    // Runs are clipped to the text and empty ones skipped: for 5 characters, runs of 3 and 4
    // become 3 and 2.
    for (const CharRun& run : piece.runs) {
        if (covered >= length)
            break;
        const int runLength = std::min(int(run.length), length - covered);
        if (runLength <= 0)
            continue;
        into.runs.append(CharRun { runLength, run.attr });
        covered += runLength;
    }
    // Text that the runs leave uncovered gets a closing run with a null attribute pointer. Without
    // it, the runs of the next piece would start too early in the joined text.
    if (covered < length)
        into.runs.append(CharRun { length - covered, CharAttrPtr {} });
    into.paraAttrs.append(piece.paraAttrs);
    // Each anchor is a copy, so the piece stays as it was. An anchor at 2 in a piece appended
    // after 10 characters lands at 12.
    for (TextAnchor anchor : piece.anchors) {
        anchor.pos += offset;
        into.anchors.append(anchor);
    }
}

/// The width a table made in the story gets: one text column of the story's first frame, else the default.
double convertedTableWidth(const DocumentData& data, const Story& story)
{
    if (story.kind != StoryKind::main)
        return kDefaultConvertedTableWidth;
    const Story* root = data.story(data.rootStory(story.id));
    if (!root || root->frames.isEmpty())
        return kDefaultConvertedTableWidth;
    const PageObject* frame = data.object(root->frames.constFirst());
    if (!frame)
        return kDefaultConvertedTableWidth;
    const TextFrameOptions options = data.appearance(*frame).textFrame;
    const int columns = std::max(options.columns, 1);
    // A bounds width of 500 with side insets of 10 each and two columns 20 apart gives (500 - 20 -
    // 20) / 2 = 230.
    const double width = (objectBounds(*frame).width() - options.insets.left - options.insets.right
                             - (columns - 1) * options.gutter)
        / columns;
    // A width of exactly the minimum falls back to the default, as does a negative one from insets
    // wider than the frame.
    return width > kMinimumColumnDerivedWidth ? width : kDefaultConvertedTableWidth;
}

/// One cell's worth of a paragraph being turned into a table row: a story range.
struct Piece
{
    int start = 0;
    int length = 0;
};

/// The paragraph's text cut at every occurrence of the separator; empty pieces kept.
QList<Piece> splitParagraph(const Story& story, const StoryParagraph& paragraph, const QString& separator)
{
    // Search positions count from the start of this text, so the paragraph's start is added back
    // to make each piece a story range.
    const QString text = story.text(paragraph.start, paragraph.length);
    QList<Piece> pieces;
    qsizetype from = 0;
    while (true) {
        // "a,,b" at story position 20, cut at ",", gives (20, 1), (22, 0) and (23, 1). A paragraph
        // without the separator gives one piece, even when it is empty.
        const qsizetype found = text.indexOf(separator, from, Qt::CaseSensitive);
        const qsizetype end = found < 0 ? text.size() : found;
        pieces.append(Piece { paragraph.start + int(from), int(end - from) });
        if (found < 0)
            break;
        // Needs a separator that is not empty, or the search would find the same place forever.
        // convertTextToTable refuses an empty one before it gets here.
        from = found + separator.size();
    }
    return pieces;
}

} // namespace

// Works in two passes over the range: first the fields of each cell, then the lines. An option
// that is not set leaves the value in the table alone.
bool Document::setCellOptions(Id tableId, int row0, int col0, int row1, int col1, const CellOptions& options)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const Table* current = d->current->table(tableId);
    if (!current)
        return edit.refuse(kNoSuchTable);
    if (!containsCell(*current, row0, col0) || !containsCell(*current, row1, col1))
        return edit.refuse(kNoSuchCell);
    if (options.fillSwatch && !d->current->swatch(*options.fillSwatch))
        return edit.refuse(QStringLiteral("No such swatch."));

    Draft& draft = edit.draft();
    // The cells are indexed by row and column below, so this takes the repaired grid instead of
    // calling draft.table as the column and row setters do. The table was found above, hence no
    // null check.
    Table* table = writableTable(draft, tableId);
    table->expandCellRange(row0, col0, row1, col1);
    const qsizetype columns = table->columnWidths.size();
    for (int i = row0; i <= row1; ++i) {
        for (int j = col0; j <= col1; ++j) {
            // Cells lie row after row: with 4 columns, row 2 and column 1 is index 9.
            TableCell& cell = table->cells[i * columns + j];
            if (options.insets)
                cell.insets = *options.insets;
            if (options.verticalAlign)
                cell.verticalAlign = *options.verticalAlign;
            if (options.rotation)
                cell.rotation = quarterTurn(*options.rotation);
            if (options.fillSwatch)
                cell.fillSwatch = *options.fillSwatch;
            if (options.fillTint)
                cell.fillTint = *options.fillTint;
        }
    }
    // Lines go through setCellStroke so the neighbour across each edge, inside or outside the range, agrees.
    for (int i = row0; i <= row1; ++i) {
        for (int j = col0; j <= col1; ++j) {
            // The four outer options touch only the border of the range. For rows 1 to 3, the top
            // line is set on row 1 and the bottom line on row 3.
            if (options.top && i == row0)
                setCellStroke(*table, i, j, cellTop, *options.top);
            if (options.bottom && i == row1)
                setCellStroke(*table, i, j, cellBottom, *options.bottom);
            if (options.left && j == col0)
                setCellStroke(*table, i, j, cellLeft, *options.left);
            if (options.right && j == col1)
                setCellStroke(*table, i, j, cellRight, *options.right);
            // An inner line is set once, from the cell above it. Rows 1 to 3 get it below rows 1
            // and 2, and a single cell has no inner lines.
            if (options.innerHorizontal && i < row1)
                setCellStroke(*table, i, j, cellBottom, *options.innerHorizontal);
            if (options.innerVertical && j < col1)
                setCellStroke(*table, i, j, cellRight, *options.innerVertical);
        }
    }
    return edit.commit(QStringLiteral("Cell Options"));
}

bool Document::setColumnWidth(Id tableId, int first, int count, double width)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const Table* current = d->current->table(tableId);
    if (!current)
        return edit.refuse(kNoSuchTable);
    // The sum is made in 64 bits because first + count could overflow an int. Once it passes, the
    // int sum in the loop is within the column count.
    if (count < 1 || first < 0 || qint64(first) + count > current->columnWidths.size())
        return edit.refuse(kNoSuchColumn);
    // Not-a-number and infinite widths are refused with the rest: no layout can place them.
    if (!(width > 0) || !std::isfinite(width))
        return edit.refuse(QStringLiteral("The width must be positive."));

    Draft& draft = edit.draft();
    Table* table = draft.table(tableId);
    for (int j = first; j < first + count; ++j)
        table->columnWidths[j] = width;
    return edit.commit(QStringLiteral("Column Width"));
}

// Unlike setColumnWidth, an unusable height is not refused: it is stored as 0 together with the
// given mode.
bool Document::setRowHeight(Id tableId, int first, int count, RowHeightMode mode, double height)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const Table* current = d->current->table(tableId);
    if (!current)
        return edit.refuse(kNoSuchTable);
    if (count <= 0 || first < 0 || qint64(first) + count > current->rows.size())
        return edit.refuse(kNoSuchRow);

    Draft& draft = edit.draft();
    Table* table = draft.table(tableId);
    // Not-a-number and infinite heights count as "not above 0" as well.
    const double stored = height > 0 && std::isfinite(height) ? height : 0;
    // The whole row record is replaced, so mode and height change together for each row in the
    // range.
    for (int i = first; i < first + count; ++i)
        table->rows[i] = TableRow { mode, stored };
    return edit.commit(QStringLiteral("Row Height"));
}

bool Document::setTableOptions(Id tableId, const TableOptions& options)
{
    Edit edit(*d);
    if (!edit)
        return false;
    if (!d->current->table(tableId))
        return edit.refuse(kNoSuchTable);

    Draft& draft = edit.draft();
    Table* table = draft.table(tableId);
    if (options.headerRows)
        table->headerRows = *options.headerRows;
    if (options.footerRows)
        table->footerRows = *options.footerRows;
    if (options.spaceBefore)
        table->spaceBefore = *options.spaceBefore;
    if (options.spaceAfter)
        table->spaceAfter = *options.spaceAfter;
    if (options.border)
        table->border = *options.border;
    if (options.alternating)
        table->alternating = *options.alternating;
    // A count below 1 is raised to 1 instead of being refused.
    if (options.alternatingFirstCount)
        table->alternatingFirstCount = std::max(*options.alternatingFirstCount, 1);
    if (options.alternatingFirstSwatch)
        table->alternatingFirstSwatch = *options.alternatingFirstSwatch;
    if (options.alternatingFirstTint)
        table->alternatingFirstTint = *options.alternatingFirstTint;
    if (options.alternatingSecondCount)
        table->alternatingSecondCount = std::max(*options.alternatingSecondCount, 1);
    if (options.alternatingSecondSwatch)
        table->alternatingSecondSwatch = *options.alternatingSecondSwatch;
    if (options.alternatingSecondTint)
        table->alternatingSecondTint = *options.alternatingSecondTint;
    const int rows = int(table->rows.size());
    // Runs after both options are stored, and also when neither was given. Header rows are limited
    // first and footers get what is left, so a table with rows keeps at least one body row: of 5
    // rows, 2 headers and 4 footers become 2 and 2.
    table->headerRows = std::clamp(table->headerRows, 0, std::max(rows - 1, 0));
    // The inner maximum keeps the upper bound from dropping below 0 in a table without rows, which
    // std::clamp does not allow.
    table->footerRows = std::clamp(table->footerRows, 0, std::max(rows - table->headerRows - 1, 0));
    return edit.commit(QStringLiteral("Table Options"));
}

bool Document::deleteTable(Id tableId)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const Table* current = d->current->table(tableId);
    if (!current)
        return edit.refuse(kNoSuchTable);

    Draft& draft = edit.draft();
    const Id hostId = current->story;
    // A missing host story or anchor does not stop the deletion; the table itself is still
    // removed. convertTableToText refuses in that case, since it needs the position for the text.
    if (const Story* host = d->current->story(hostId)) {
        const int position = host->anchorPosition(AnchorKind::table, tableId);
        if (position >= 0) {
            // The removed anchor is this table, which deleteTable takes below.
            QList<TextAnchor> removed;
            draft.story(hostId)->remove(position, 1, &removed);
        }
    }
    draft.deleteTable(tableId);
    return edit.commit(QStringLiteral("Delete Table"));
}

bool Document::convertTableToText(Id tableId, const QString& separator)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const Table* current = d->current->table(tableId);
    if (!current)
        return edit.refuse(kNoSuchTable);
    const Id hostId = current->story;
    const Story* host = d->current->story(hostId);
    const int position = host ? host->anchorPosition(AnchorKind::table, tableId) : -1;
    if (position < 0)
        return edit.refuse(kNoSuchTable);

    // Read before the anchor character is removed. The row and cell breaks take its character
    // attributes, so they match the text around the table.
    const CharAttrPtr anchorAttr = host->charAttrAt(position);
    const ParaAttrPtr paragraphAttr = host->paraAttr(host->paragraphAt(position));
    StoryText rowBreak = makeStoryText(QString(QChar(kParagraphSeparator)), anchorAttr);
    // The row break holds one paragraph separator and therefore carries one entry of paragraph
    // attributes, that of the paragraph holding the table.
    rowBreak.paraAttrs.append(paragraphAttr);
    const StoryText cellBreak = makeStoryText(separator, anchorAttr);

    const int rows = int(current->rows.size());
    const int columns = int(current->columnWidths.size());
    StoryText text;
    QList<Id> cellStories;
    for (int i = 0; i < rows; ++i) {
        if (i > 0)
            appendStoryPiece(text, rowBreak);
        // Column 0 can be covered by a cell merged from the row above, so the first cell with text
        // is tracked by this flag and not by j. A plain column test would start such a row with a
        // separator.
        bool firstInRow = true;
        for (int j = 0; j < columns; ++j) {
            const qsizetype index = qsizetype(i) * columns + j;
            // This reads the document's table without the grid repair, so the cell list may be
            // shorter than rows times columns.
            if (index >= current->cells.size())
                break;
            const TableCell& cell = current->cells.at(index);
            // Collected before covered cells are skipped, so that their stories are removed at the
            // end too.
            if (cell.story != qv::core::kNoId)
                cellStories.append(cell.story);
            // A covered cell adds neither text nor separator: three columns with the first two
            // merged give one separator in that row.
            if (cell.coveredByRow >= 0)
                continue;
            if (!firstInRow)
                appendStoryPiece(text, cellBreak);
            firstInRow = false;
            if (const Story* cellStory = d->current->story(cell.story))
                appendStoryPiece(text, cellStory->extract(0, cellStory->length()));
        }
    }

    Draft& draft = edit.draft();
    Story* writableHost = draft.story(hostId);
    writableHost->remove(position, 1, nullptr);
    // The inserted length is measured on the story itself: 20 before and 32 after gives 12, and
    // the anchors in that stretch are adopted.
    const int before = writableHost->length();
    writableHost->insert(position, text);
    const int inserted = writableHost->length() - before;
    // Objects, tables and footnotes of the cells now belong to the host story and stay.
    draft.adoptAnchors(hostId, writableHost->anchors(position, position + inserted));
    for (const Id story : std::as_const(cellStories))
        draft.data.stories.remove(story);
    // Taken straight out of the data and not through draft.deleteTable, after the host has adopted
    // the anchors of the cells.
    draft.data.tables.remove(tableId);
    return edit.commit(QStringLiteral("Convert Table to Text"));
}

// Turns each paragraph the range touches into a row, whole even if only partly selected, and its
// pieces into cells. Returns the new table's id, or kNoId when refused or not committed.
Id Document::convertTextToTable(Id storyId, int start, int length, const QString& separator)
{
    Edit edit(*d);
    if (!edit)
        return qv::core::kNoId;
    const Story* current = d->current->story(storyId);
    if (!current)
        return edit.refuse(QStringLiteral("No such story."), qv::core::kNoId);
    if (current->kind == StoryKind::pathText)
        return edit.refuse(QStringLiteral("Text on a path cannot hold a table."), qv::core::kNoId);
    if (separator.isEmpty())
        return edit.refuse(QStringLiteral("A column separator is needed."), qv::core::kNoId);

    const int storyLength = current->length();
    // The start is limited first so that the room left for the length cannot be negative. In a
    // story of 50, start 60 and length 10 become 50 and 0.
    start = std::clamp(start, 0, storyLength);
    length = std::clamp(length, 0, storyLength - start);
    const auto [firstParagraph, lastParagraph] = current->paragraphSpan(start, length);
    QList<QList<Piece>> rows;
    int columns = 1;
    for (int p = firstParagraph; p <= lastParagraph; ++p) {
        rows.append(splitParagraph(*current, current->paragraph(p), separator));
        // The longest row sets the column count; shorter rows leave their last cells empty.
        columns = std::max(columns, int(rows.constLast().size()));
    }
    const int rowCount = int(rows.size());
    if (const QString tooBig = tableSizeRefusal(rowCount, columns); !tooBig.isEmpty())
        return edit.refuse(tooBig, qv::core::kNoId);

    const double width = convertedTableWidth(*d->current, *current);
    Draft& draft = edit.draft();
    Story* story = draft.story(storyId);
    const StyleMapping sameDocument = StyleMapping::sameDocument();
    const Id tableId = insertTableFragment(draft, makeTable(rowCount, columns, width), sameDocument, storyId);
    // Holds the cell list by value, so the loop can look up story ids while it asks the draft for
    // writable stories.
    const QList<TableCell> cells = draft.data.table(tableId)->cells;

    for (int r = 0; r < rowCount; ++r) {
        const QList<Piece>& pieces = rows.at(r);
        for (int c = 0; c < pieces.size(); ++c) {
            const Piece& piece = pieces.at(c);
            if (piece.length == 0)
                continue;
            const Id cellStoryId = cells.at(qsizetype(r) * columns + c).story;
            Story* cellStory = draft.story(cellStoryId);
            if (!cellStory)
                continue;
            // The pieces are ranges in the host text, so all of them must be copied out before
            // that text is removed below.
            cellStory->insert(0, story->extract(piece.start, piece.length));
            draft.adoptAnchors(cellStoryId, cellStory->anchors(0, -1));
        }
    }

    const StoryParagraph first = story->paragraph(firstParagraph);
    const StoryParagraph last = story->paragraph(lastParagraph);
    // An empty first paragraph has no character to read attributes from, so those for inserting at
    // its start are used.
    const CharAttrPtr attr
        = first.length > 0 ? story->charAttrAt(first.start) : story->insertionCharAttr(first.start);
    // The anchors of the range are not deleted: they live in the cells now.
    story->remove(first.start, last.start + last.length - first.start, nullptr);
    StoryText anchor = makeStoryText(QString(QChar(kObjectReplacement)), attr);
    // The position counts within the inserted text, so 0 is the placeholder character itself. This
    // anchor is what deleteTable and convertTableToText later search the host story for.
    anchor.anchors.append(TextAnchor { 0, AnchorKind::table, tableId });
    story->insert(first.start, anchor);
    if (!edit.commit(QStringLiteral("Convert Text to Table")))
        return qv::core::kNoId;
    return tableId;
}

} // namespace qv::model
