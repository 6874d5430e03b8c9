// The Table rows of the canvas command table: Insert Table through its dialog, the family of
// table commands the text editor runs on the table at the caret or the selected cells (grouped
// into the sub-menus Insert, Delete, Select and Convert Rows), and the table and cell option
// dialogs.

#include "ui/canvas/actions/CanvasActions_p.h"

#include "ui/canvas/commands/SelectionQueries.h"
#include "ui/canvas/text/TextEditor.h"

namespace qv::ui {

namespace {

// Fills the Table menu with Insert Table, the rows of the command table and the two option
// dialogs, in that order. Every entry depends on the text editor: the handlers of the command rows
// pass a TableCommand to it, and each condition combines canEdit with a question to the editor.
// The same command value is used to ask and to run, so a row cannot be enabled for one command and
// run another. Without an editor nothing is added.
constexpr char kInsertSection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Insert");
constexpr char kDeleteSection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Delete");
constexpr char kSelectSection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Select");
constexpr char kConvertRowsSection[] = QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Convert Rows");

/// One member of the table command family; a null id is a separator. Listed in menu order,
/// which is not the order of the commands' values.
struct TableCommandRow
{
    // Null only in the separator row, whose other pointers are null as well.
    const char* id;
    const char* text;
    const char* section; ///< null: the menu itself
    // Null for the many rows without a default shortcut; passed to keysFromText like that.
    const char* keys;
    // Handed to canRunTableCommand to enable the row and to tableCommand to run it.
    TextEditor::TableCommand command;
};

using Command = TextEditor::TableCommand;
// The command is a filler: the field needs some value, and the loop in buildTableMenu moves on at
// the null id before it reads it. The null section puts the line in the menu itself.
constexpr TableCommandRow kTableSeparatorRow { nullptr, nullptr, nullptr, nullptr, Command::insertRowAbove };

// Rows of one section stand together, and the section decides the sub-menu, so Row can appear
// under both Insert, Delete and Select with different commands. Mnemonics need to differ only
// within a section: under Select, Column uses O because Cell has C, while under Delete it can use
// C.
constexpr TableCommandRow kTableCommandRows[] = {
    { "canvas.table.convertTextToTable", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Convert &Text to Table"), nullptr,
        nullptr, Command::convertTextToTable },
    { "canvas.table.convertTableToText", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Convert Table to Te&xt"), nullptr,
        nullptr, Command::convertTableToText },
    kTableSeparatorRow,
    { "canvas.table.insertRowAbove", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Row &Above"), kInsertSection, nullptr,
        Command::insertRowAbove },
    { "canvas.table.insertRowBelow", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Row &Below"), kInsertSection, "Ctrl+9",
        Command::insertRowBelow },
    { "canvas.table.insertColumnLeft", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Column &Left"), kInsertSection,
        nullptr, Command::insertColumnLeft },
    { "canvas.table.insertColumnRight", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Column &Right"), kInsertSection,
        "Ctrl+Alt+9", Command::insertColumnRight },
    { "canvas.table.deleteRow", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Row"), kDeleteSection, nullptr,
        Command::deleteRow },
    { "canvas.table.deleteColumn", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Column"), kDeleteSection, nullptr,
        Command::deleteColumn },
    { "canvas.table.deleteTable", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Table"), kDeleteSection, nullptr,
        Command::deleteTable },
    { "canvas.table.selectCell", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Cell"), kSelectSection, "Ctrl+/",
        Command::selectCell },
    { "canvas.table.selectRow", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Row"), kSelectSection, nullptr,
        Command::selectRow },
    { "canvas.table.selectColumn", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "C&olumn"), kSelectSection, nullptr,
        Command::selectColumn },
    { "canvas.table.selectTable", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Table"), kSelectSection, nullptr,
        Command::selectTable },
    kTableSeparatorRow,
    { "canvas.table.mergeCells", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Merge Cells"), nullptr, nullptr,
        Command::mergeCells },
    { "canvas.table.unmergeCells", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Unmerge Cells"), nullptr, nullptr,
        Command::unmergeCells },
    { "canvas.table.splitHorizontally", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Split Cell &Horizontally"), nullptr,
        nullptr, Command::splitHorizontally },
    { "canvas.table.splitVertically", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Split Cell &Vertically"), nullptr,
        nullptr, Command::splitVertically },
    { "canvas.table.toHeaderRows", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "To &Header"), kConvertRowsSection,
        nullptr, Command::toHeaderRows },
    { "canvas.table.toFooterRows", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "To &Footer"), kConvertRowsSection,
        nullptr, Command::toFooterRows },
    { "canvas.table.toBodyRows", QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "To &Body"), kConvertRowsSection, nullptr,
        Command::toBodyRows },
    kTableSeparatorRow,
};

} // namespace

// The editor must exist before this runs, as its pointer is read once and captured by the handlers
// and conditions, which then use it without a null test.
void CanvasActions::Private::buildTableMenu()
{
    CanvasView* v = view;
    TextEditor* e = editor();
    // Every row below goes through the editor, which the view's parts always make.
    if (!e)
        return;
    // The empty section title, for entries that sit directly in the menu.
    const QString none;
    // Added ahead of the table because it opens a dialog instead of running a TableCommand. It
    // asks canInsertTable, not isInTable, so it does not require the caret to be in a table
    // already.
    addCanvasAction(kCanvasTableMenu, none, "canvas.table.insertTable",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Insert Table...")), keysFromText("Ctrl+Alt+Shift+T"),
        opensDialog("insertTable"), [v, e] { return commands::canEdit(v) && e->canInsertTable(); });
    // The lambdas copy the command out of the row. Conditions are built per row and not through
    // oncePerPass with a shared key, because the answer differs by command: Merge Cells and Insert
    // Row Above may be available at different times.
    for (const TableCommandRow& row : kTableCommandRows) {
        // Worked out before the separator test, since a separator also needs to know its section.
        const QString section = row.section ? canvasSectionTitle(row.section) : none;
        if (!row.id) {
            addMenuSeparator(kCanvasTableMenu, section);
            continue;
        }
        // canEdit is asked first and applies to every row, the Select ones included, so with
        // canEdit false none of them is enabled and the editor is not asked.
        addCanvasAction(kCanvasTableMenu, section, row.id, canvasActionText(row.text), keysFromText(row.keys),
            [e, command = row.command] { e->tableCommand(command); },
            [v, e, command = row.command] { return commands::canEdit(v) && e->canRunTableCommand(command); });
    }
    // Shared by the two option dialogs, which work on an existing table. Each action gets its own
    // copy of the lambda, so the local may go out of scope.
    const auto inTable = [v, e] { return commands::canEdit(v) && e->isInTable(); };
    addCanvasAction(kCanvasTableMenu, none, "canvas.table.tableOptions",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "Table &Options...")), {},
        opensDialog("tableOptions"), inTable);
    addCanvasAction(kCanvasTableMenu, none, "canvas.table.cellOptions",
        canvasActionText(QT_TRANSLATE_NOOP("qv::ui::CanvasActions", "&Cell Options...")), {},
        opensDialog("cellOptions"), inTable);
}

} // namespace qv::ui
