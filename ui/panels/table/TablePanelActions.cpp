// The Table panel's commands: one QAction each, in its menu and in the main menu "Table", enabled
// by what the target allows.

#include "ui/panels/table/TablePanel.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

#include <QAction>

#include <algorithm>
#include <cstdlib>

namespace qv::ui {

namespace {

/// The menu the commands are also placed in.
const QString kTableMenu = QStringLiteral("Table");
/// Cells are cut at tabs when text becomes a table, and joined by them the other way.
constexpr char16_t kTableCellSeparator = 0x0009;

// Both conversions, text to table and table to text, pass this string, so the two directions
// cannot come to use different characters.
QString cellSeparator()
{
    return QString(QChar(kTableCellSeparator));
}

/// The row and column of every merged cell of the target, in visiting order.
QList<std::pair<int, int>> mergedCellsOf(const model::Table& table, const TableTarget& target)
{
    // Positions are gathered before anything is changed, so a caller can edit the document while
    // it goes through the returned list. A cell counts as merged when it spans more than one row
    // or more than one column; an empty list means there is nothing to unmerge.
    QList<std::pair<int, int>> merged;
    forEachUncoveredCell(table, target, [&](int row, int column, const model::TableCell& cell) {
        if (cell.rowSpan > 1 || cell.colSpan > 1)
            merged.append({ row, column });
    });
    return merged;
}

/// Every row in the target, each set to the average of their heights in its own mode.
void distributeRows(model::Document& doc, const TableTarget& t, const model::Table& table)
{
    double sum = 0;
    for (int row = t.row0; row <= t.row1; ++row)
        sum += table.rows.at(row).height;
    // Heights of 10, 20 and 30 add up to 60, so each of the three rows gets 20 and the total stays
    // the same. The rows are then set one call at a time, because each keeps its own mode and a
    // call takes a single mode.
    const double average = sum / t.rowCount();
    for (int row = t.row0; row <= t.row1; ++row)
        doc.setRowHeight(t.table, row, 1, table.rows.at(row).mode, average);
}

// Columns carry no mode, so one call covers the whole run: widths of 30, 50 and 40 become 120 / 3
// = 40 each.
void distributeColumns(model::Document& doc, const TableTarget& t, const model::Table& table)
{
    double sum = 0;
    for (int column = t.col0; column <= t.col1; ++column)
        sum += table.columnWidths.at(column);
    doc.setColumnWidth(t.table, t.col0, t.columnCount(), sum / t.columnCount());
}

} // namespace

// The same QAction goes into the panel's flyout and the main menu, so enabling it once in
// updateActions changes both places.
QAction* TablePanel::addTableAction(const QString& key, const QString& text, std::function<void()> handler)
{
    QAction* action = addFlyoutAction(key, text, std::move(handler));
    placeInMenu(kTableMenu, QString(), action);
    // updateActions finds the action again by this key. Keys have to be unique, since a second
    // insert under the same key would replace the first and leave that action's enabled state
    // unmanaged.
    actions.insert(key, action);
    return action;
}

std::function<void()> TablePanel::tableActionHandler(const QString& label, TableEdit edit)
{
    // Label and edit are held by value because the handler runs long after buildActions and its
    // local list of commands are gone.
    return [this, label, edit = std::move(edit)] {
        applyToTable(label, edit);
        refresh();
    };
}

// Builds the commands from one list whose order is the order in both menus. A row of the list is a
// separator, an edit that runs through applyToTable as one undo step, or a command with a plain
// handler looked up by its key.
void TablePanel::buildActions()
{
    using model::Document;
    using model::Table;
    // Targets are inclusive ranges: with rows 2 to 4 targeted, "above" inserts at row 2 and
    // "below" at row 5, one row in either case however many are targeted. QT_TR_NOOP only marks
    // the texts for translation; tr() translates them in the loop below.
    const struct
    {
        // Null marks a separator row, whose other members are null or empty too and must not be
        // used.
        const char* key;
        const char* text;
        const char* undo; ///< null: a plain handler below
        TableEdit edit;
    } entries[] = {
        { "insertRowAbove", QT_TR_NOOP("Insert Row Above"), QT_TR_NOOP("Insert Row"),
            [](Document& d, const TableTarget& t, const Table&) { d.insertRows(t.table, t.row0, 1); } },
        { "insertRowBelow", QT_TR_NOOP("Insert Row Below"), QT_TR_NOOP("Insert Row"),
            [](Document& d, const TableTarget& t, const Table&) { d.insertRows(t.table, t.row1 + 1, 1); } },
        { "insertColumnLeft", QT_TR_NOOP("Insert Column Left"), QT_TR_NOOP("Insert Column"),
            [](Document& d, const TableTarget& t, const Table&) { d.insertColumns(t.table, t.col0, 1); } },
        { "insertColumnRight", QT_TR_NOOP("Insert Column Right"), QT_TR_NOOP("Insert Column"),
            [](Document& d, const TableTarget& t, const Table&) { d.insertColumns(t.table, t.col1 + 1, 1); } },
        { nullptr, nullptr, nullptr, {} },
        { "deleteRow", QT_TR_NOOP("Delete Row"), QT_TR_NOOP("Delete Row"),
            [](Document& d, const TableTarget& t, const Table&) { d.deleteRows(t.table, t.row0, t.rowCount()); } },
        { "deleteColumn", QT_TR_NOOP("Delete Column"), QT_TR_NOOP("Delete Column"),
            [](Document& d, const TableTarget& t, const Table&) {
                d.deleteColumns(t.table, t.col0, t.columnCount());
            } },
        { "deleteTable", QT_TR_NOOP("Delete Table"), QT_TR_NOOP("Delete Table"),
            [](Document& d, const TableTarget& t, const Table&) { d.deleteTable(t.table); } },
        { nullptr, nullptr, nullptr, {} },
        { "mergeCells", QT_TR_NOOP("Merge Cells"), QT_TR_NOOP("Merge Cells"),
            [](Document& d, const TableTarget& t, const Table&) {
                // Merging takes two inclusive corners, row before column, whereas the delete calls
                // take a first index and a count.
                d.mergeCells(t.table, t.row0, t.col0, t.row1, t.col1);
            } },
        { "unmergeCells", QT_TR_NOOP("Unmerge Cells"), QT_TR_NOOP("Unmerge Cells"),
            [](Document& d, const TableTarget& t, const Table& table) {
                // The list is built once, from the table as the edit found it, before the first
                // unmergeCells call changes the document.
                for (const auto& [row, column] : mergedCellsOf(table, t))
                    d.unmergeCells(t.table, row, column);
            } },
        { "splitCellHorizontally", QT_TR_NOOP("Split Cell Horizontally"), QT_TR_NOOP("Split Cell"),
            [](Document& d, const TableTarget& t, const Table&) { d.splitCell(t.table, t.row0, t.col0, true); } },
        { "splitCellVertically", QT_TR_NOOP("Split Cell Vertically"), QT_TR_NOOP("Split Cell"),
            [](Document& d, const TableTarget& t, const Table&) { d.splitCell(t.table, t.row0, t.col0, false); } },
        { nullptr, nullptr, nullptr, {} },
        { "distributeRows", QT_TR_NOOP("Distribute Rows Evenly"), QT_TR_NOOP("Distribute Rows"), distributeRows },
        { "distributeColumns", QT_TR_NOOP("Distribute Columns Evenly"), QT_TR_NOOP("Distribute Columns"),
            distributeColumns },
        { nullptr, nullptr, nullptr, {} },
        { "selectTable", QT_TR_NOOP("Select Table"), nullptr, {} },
        { "convertTableToText", QT_TR_NOOP("Convert Table to Text"), QT_TR_NOOP("Convert Table to Text"),
            [](Document& d, const TableTarget& t, const Table&) { d.convertTableToText(t.table, cellSeparator()); } },
        { nullptr, nullptr, nullptr, {} },
        { "tableOptions", QT_TR_NOOP("Table Options..."), nullptr, {} },
        { "cellOptions", QT_TR_NOOP("Cell Options..."), nullptr, {} },
        { nullptr, nullptr, nullptr, {} },
        { "convertTextToTable", QT_TR_NOOP("Convert Text to Table"), nullptr, {} },
    };
    // These commands do not go through applyToTable: they change the selection, open a dialog, or,
    // for text to table, start without a table to target. A list row with a null undo text needs
    // an entry here, or it gets an empty handler.
    const QHash<QString, std::function<void()>> plainHandlers = {
        { QStringLiteral("selectTable"), [this] { selectTable(); } },
        { QStringLiteral("tableOptions"), [this] { openDialog(QStringLiteral("tableOptions")); } },
        { QStringLiteral("cellOptions"), [this] { openDialog(QStringLiteral("cellOptions")); } },
        { QStringLiteral("convertTextToTable"), [this] { convertTextToTable(); } },
    };
    for (const auto& entry : entries) {
        // This test has to come first, because a separator has no key or text to convert. Both
        // menus get their separator at the same point, which keeps their groups alike.
        if (!entry.key) {
            addFlyoutSeparator();
            placeInMenu(kTableMenu, QString(), nullptr);
            continue;
        }
        const QString key = QString::fromLatin1(entry.key);
        addTableAction(key, tr(entry.text),
            entry.undo ? tableActionHandler(tr(entry.undo), entry.edit) : plainHandlers.value(key));
    }
}

void TablePanel::selectTable()
{
    const auto data = documentData();
    model::Selection* selected = selection();
    if (!data || !selected)
        return;
    // The target is worked out from the selection at the moment of the command, not kept from the
    // last refresh.
    const TableTarget target = tableTargetOf(*data, selected);
    // The table is looked up even when the target names one, and nothing is selected if the
    // snapshot does not hold it. The cell range is inclusive, so a table of 4 rows and 3 columns
    // is selected from 0, 0 to 3, 2.
    const model::Table* table = target.hasTable() ? data->table(target.table) : nullptr;
    if (table)
        selected->setCells(table->id, 0, 0, int(table->rows.size()) - 1, int(table->columnWidths.size()) - 1);
}

// Converts the selected text range as one transaction, then selects all cells of the table it
// made, so that table becomes the target of the next command.
void TablePanel::convertTextToTable()
{
    model::Document* doc = document();
    model::Selection* selected = selection();
    if (!doc || !selected)
        return;
    const model::Selection::TextRange text = selected->text();
    // Equal anchor and cursor mean a bare caret, which gives no text to convert.
    if (text.story == core::kNoId || text.anchor == text.cursor)
        return;
    // Declared outside the edit so the new id is still there after the transaction; it stays kNoId
    // if the edit does not run or makes no table.
    core::Id made = core::kNoId;
    // The anchor lies after the cursor when text was selected backwards. Anchor 12 and cursor 5
    // give start 5 and length 7, the same as a forward selection of that text.
    editInTransaction(tr("Convert Text to Table"), [&](model::Document& edited) {
        made = edited.convertTextToTable(
            text.story, std::min(text.anchor, text.cursor), std::abs(text.cursor - text.anchor), cellSeparator());
    });
    // The snapshot has to be taken after the transaction, since the new table is looked up in it
    // to find its last row and column. If no table was made, the document's last error is shown as
    // a hint, except for a read-only document.
    const auto data = documentData();
    const model::Table* table = data && made != core::kNoId ? data->table(made) : nullptr;
    if (table)
        selected->setCells(made, 0, 0, int(table->rows.size()) - 1, int(table->columnWidths.size()) - 1);
    else if (made == core::kNoId && !doc->isReadOnly())
        showHint(doc->lastError());
}

// Works out every command's enabled state from one snapshot and target. Without a table all of
// them are disabled except text to table, which depends on the text selection alone.
void TablePanel::updateActions(const model::DocumentData* snapshot, const TableTarget& target)
{
    const model::Table* table = snapshot && target.hasTable() ? snapshot->table(target.table) : nullptr;
    const bool single = target.isSingleCell();
    const QList<std::pair<int, int>> merged = table ? mergedCellsOf(*table, target) : QList<std::pair<int, int>> {};
    const model::TableCell* first = table ? tableCellAt(*table, target.row0, target.col0) : nullptr;
    // True when the target's top left cell already covers the whole target, as a cell with spans 2
    // and 3 does in a target of 2 rows by 3 columns. Merging again would then change nothing, so
    // Merge Cells is disabled.
    const bool exactlyOneMerged = !merged.isEmpty() && first && first->rowSpan == target.rowCount()
        && first->colSpan == target.columnCount();
    const bool hasTable = table != nullptr;
    const int rows = table ? int(table->rows.size()) : 0;
    const int columns = table ? int(table->columnWidths.size()) : 0;

    // Text can be converted when the range is not empty and its story is found and is not path
    // text.
    bool convertible = false;
    if (snapshot && selection()) {
        const model::Selection::TextRange text = selection()->text();
        const model::Story* story = text.story != core::kNoId ? snapshot->story(text.story) : nullptr;
        convertible = story && text.anchor != text.cursor && story->kind != model::StoryKind::pathText;
    }
    // Deleting rows or columns must leave at least one: 3 of 4 rows can go, all 4 cannot, and
    // Delete Table serves that case. Unmerge needs no table test, as the merged list is empty
    // without one.
    const QHash<QString, bool> enabled = {
        { QStringLiteral("insertRowAbove"), hasTable },
        { QStringLiteral("insertRowBelow"), hasTable },
        { QStringLiteral("insertColumnLeft"), hasTable },
        { QStringLiteral("insertColumnRight"), hasTable },
        { QStringLiteral("deleteRow"), hasTable && target.rowCount() < rows },
        { QStringLiteral("deleteColumn"), hasTable && target.columnCount() < columns },
        { QStringLiteral("deleteTable"), hasTable },
        { QStringLiteral("mergeCells"), hasTable && !single && !exactlyOneMerged },
        { QStringLiteral("unmergeCells"), !merged.isEmpty() },
        { QStringLiteral("splitCellHorizontally"), hasTable && single && merged.isEmpty() },
        { QStringLiteral("splitCellVertically"), hasTable && single && merged.isEmpty() },
        { QStringLiteral("distributeRows"), hasTable && target.rowCount() > 1 },
        { QStringLiteral("distributeColumns"), hasTable && target.columnCount() > 1 },
        { QStringLiteral("selectTable"), hasTable },
        { QStringLiteral("convertTableToText"), hasTable },
        { QStringLiteral("tableOptions"), hasTable },
        { QStringLiteral("cellOptions"), hasTable },
        { QStringLiteral("convertTextToTable"), convertible },
    };
    // A key missing from the map above reads as false, so a new command stays disabled until it is
    // given a rule there.
    for (auto it = actions.cbegin(); it != actions.cend(); ++it)
        it.value()->setEnabled(enabled.value(it.key()));
}

} // namespace qv::ui
