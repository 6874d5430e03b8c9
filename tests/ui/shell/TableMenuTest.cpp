// The Table menu of the real main window: the canvas's table commands in their sub-menus in place
// of the Table panel's and the window's own, their keys sent to the window editing the table at
// the caret, and what disables them.

#include "DocumentBuilder.h"
#include "MenuInspection.h"
#include "ShellFixture.h"

#include "model/Table.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "services/layout/LayoutService.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"

#include <QDialog>
#include <QSpinBox>
#include <QTest>

namespace {

using qv::test::entriesOf;
using qv::test::entryNamed;
using qv::test::menuNamed;

/// A one-page document in the active window, a frame holding "ab" with a 2 x 2 table after the
/// "a", and the type tool's caret in the table's first cell.
class TableMenuTest : public qv::test::ShellTest
{
protected:
    void SetUp() override
    {
        qv::services::NewDocumentSpec spec;
        spec.pages = 1;
        ASSERT_TRUE(window->createDocument(spec));
        open = window->activeDocument();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        const qv::core::Id frame = DocumentBuilder(*doc()).addTextFrame(QStringLiteral("ab"), QRectF(40, 40, 300, 200));
        story = doc()->data()->object(frame)->story;
        // Position 1 is between "a" and "b", so position 0 of the story stays outside the table;
        // the tests use it for a caret that is in the text but in no cell.
        table = DocumentBuilder(*doc()).addTable(story, 1, 2, 2);
        settle();
        view()->uiState()->setTool(QStringLiteral("type"));
        view()->setFocus();
        // Each cell has a story of its own. The caret is in the table because the selection names
        // the cell's story, not that of the frame.
        open->selection()->setText(cellStory(0, 0), 0, 0);
    }

    qv::ui::CanvasView* view() const { return window->findChild<qv::ui::CanvasView*>(QStringLiteral("canvasView")); }
    qv::model::Document* doc() const { return open->document(); }
    // Looked up again on each call, so a test sees the table as the last edit left it.
    const qv::model::Table& record() const { return *doc()->data()->table(table); }
    qv::core::Id cellStory(int row, int column) const
    {
        // The cells are one list, row after row. With 2 columns the cell (1, 0) is at 1 * 2 + 0 =
        // 2, and with 3 columns at 3, so the width is read from the table each time and not taken
        // from SetUp().
        return record().cells.at(row * int(record().columnWidths.size()) + column).story;
    }
    // A layout that does not finish in time fails the test without stopping it.
    void settle() { EXPECT_TRUE(open->layoutService()->waitForCompletion(qv::test::kShellWaitMs)); }
    void key(Qt::Key code, Qt::KeyboardModifiers modifiers)
    {
        // Sent to the canvas view and not to an action, so this also tests that the window finds
        // the command for the key. The layout is finished before the next step relies on it.
        QTest::keyClick(view(), code, modifiers);
        settle();
    }
    /// The action of that id in the window's menus; null when no menu holds it.
    QAction* menuAction(const QString& id) const
    {
        // Searches all menus of the window, sub-menus included, and takes the first match.
        for (QMenu* menu : window->findChildren<QMenu*>())
            if (QAction* action = entryNamed(menu, id))
                return action;
        return nullptr;
    }
    /// The enabled state of every canvas table command in the menus, by id.
    QHash<QString, bool> tableStates() const
    {
        QHash<QString, bool> states;
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            // The prefix also covers the sub-menus, such as "menu.Table.Insert". Looking up an id
            // that is not in the result gives false, the same as for a disabled command, so a test
            // of disabled commands should also make sure they are there.
            if (!menu->objectName().startsWith(QLatin1String("menu.Table")))
                continue;
            for (const QAction* action : menu->actions())
                if (action->objectName().startsWith(QLatin1String("canvas.table.")))
                    states.insert(action->objectName(), action->isEnabled());
        }
        return states;
    }

    qv::services::OpenDocument* open = nullptr;
    qv::core::Id story = qv::core::kNoId;
    qv::core::Id table = qv::core::kNoId;
};

TEST_F(TableMenuTest, TheMenuHoldsTheCanvasCommandsInTheirSubMenus)
{
    const QStringList entries = entriesOf(menuNamed(*window, QStringLiteral("menu.Table")));
    // In these lists "-" is a separator and ">" comes before the title of a sub-menu; the rest are
    // action ids.
    const QStringList expected = { QStringLiteral("canvas.table.insertTable"),
        QStringLiteral("canvas.table.convertTextToTable"), QStringLiteral("canvas.table.convertTableToText"),
        QStringLiteral("-"), QStringLiteral(">Insert"), QStringLiteral(">Delete"), QStringLiteral(">Select"),
        QStringLiteral("-"), QStringLiteral("canvas.table.mergeCells"), QStringLiteral("canvas.table.unmergeCells"),
        QStringLiteral("canvas.table.splitHorizontally"), QStringLiteral("canvas.table.splitVertically"),
        QStringLiteral(">Convert Rows"), QStringLiteral("-"), QStringLiteral("canvas.table.tableOptions"),
        QStringLiteral("canvas.table.cellOptions") };
    // The comparison starts at this entry and is as long as the expected list, so other entries
    // before or after it do not matter. Without the entry there is no place to start, hence the
    // assertion.
    const qsizetype at = entries.indexOf(QStringLiteral("canvas.table.insertTable"));
    ASSERT_GE(at, 0) << entries.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(entries.mid(at, expected.size()), expected) << entries.join(QLatin1Char(' ')).toStdString();
    // The window's own Insert Table and the Table panel's copies of these commands give way.
    for (const QString& id : entries) {
        EXPECT_NE(id, QStringLiteral("app.insertTable"));
        EXPECT_NE(id, QStringLiteral("app.tableOptions"));
        EXPECT_FALSE(id.startsWith(QLatin1String("panels.table.insert"))) << id.toStdString();
    }
    // The sub-menus are found by their titles, which is why one of the names below contains a
    // space.
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Table.Insert"))),
        (QStringList { QStringLiteral("canvas.table.insertRowAbove"), QStringLiteral("canvas.table.insertRowBelow"),
            QStringLiteral("canvas.table.insertColumnLeft"), QStringLiteral("canvas.table.insertColumnRight") }));
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Table.Select"))),
        (QStringList { QStringLiteral("canvas.table.selectCell"), QStringLiteral("canvas.table.selectRow"),
            QStringLiteral("canvas.table.selectColumn"), QStringLiteral("canvas.table.selectTable") }));
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Table.Convert Rows"))),
        (QStringList { QStringLiteral("canvas.table.toHeaderRows"), QStringLiteral("canvas.table.toFooterRows"),
            QStringLiteral("canvas.table.toBodyRows") }));
    // The ampersand marks the key that picks the entry in the open menu. The text can be this
    // short because the sub-menu already says Insert.
    EXPECT_EQ(menuAction(QStringLiteral("canvas.table.insertRowBelow"))->text(), QStringLiteral("Row &Below"));
}

TEST_F(TableMenuTest, KeysInsertARowBelowAColumnRightAndSelectTheCell)
{
    // The caret's view has the keys: Ctrl+Alt with a digit is still the command, not typing.
    ASSERT_TRUE(view()->hasFocus());
    // SetUp() has already made edits, so only the labels after these are compared.
    const QStringList before = doc()->undoLabels();
    // From the cell (0, 0) the new row is row 1, which makes three rows and puts the caret in (1,
    // 0).
    key(Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(record().rows.size(), 3);
    EXPECT_EQ(open->selection()->text().story, cellStory(1, 0)) << "the caret goes into the new row";
    // The new column is to the right of column 0, so the caret moves on to (1, 1). The table is 3
    // wide by now, which makes that cell number 1 * 3 + 1 = 4 in the list.
    key(Qt::Key_9, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(record().columnWidths.size(), 3);
    EXPECT_EQ(open->selection()->text().story, cellStory(1, 1));
    EXPECT_EQ(doc()->undoLabels().mid(before.size()), (QStringList { QStringLiteral("Insert Row"), QStringLiteral("Insert Column") }));
    key(Qt::Key_Slash, Qt::ControlModifier);
    // A single cell: the range starts and ends at row 1, column 1.
    EXPECT_EQ(open->selection()->cells(), (qv::model::Selection::CellRange { table, 1, 1, 1, 1 }));
    // With every row selected a row cannot go, the table can.
    menuAction(QStringLiteral("canvas.table.selectColumn"))->trigger();
    // Removing the selected rows would leave none. The selected column is one of three, so it can
    // still go.
    EXPECT_FALSE(tableStates().value(QStringLiteral("canvas.table.deleteRow")));
    EXPECT_TRUE(tableStates().value(QStringLiteral("canvas.table.deleteTable")));
    EXPECT_TRUE(tableStates().value(QStringLiteral("canvas.table.deleteColumn")));
}

TEST_F(TableMenuTest, ReadOnlyDisablesEveryRowAndOutsideATableTheOptionsAreOff)
{
    // These are enabled with the caret in a cell, so finding them disabled later does show an
    // effect.
    EXPECT_TRUE(tableStates().value(QStringLiteral("canvas.table.tableOptions")));
    EXPECT_TRUE(tableStates().value(QStringLiteral("canvas.table.cellOptions")));
    EXPECT_TRUE(tableStates().value(QStringLiteral("canvas.table.insertTable")));
    doc()->setReadOnly(true);
    const QHash<QString, bool> states = tableStates();
    // 3 commands at the top, 4 to insert, 3 to delete, 4 to select, 4 to merge and split, 3 to
    // convert rows and 2 for options make 23. The number shows that the loop misses none; it has
    // to be changed along with the menu.
    EXPECT_EQ(states.size(), 23);
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        EXPECT_FALSE(it.value()) << it.key().toStdString();
    const qsizetype rows = record().rows.size();
    // The key must be as dead as the menu entry: the number of rows stays the same.
    key(Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(record().rows.size(), rows);

    doc()->setReadOnly(false);
    // Puts the caret before the "a", in the frame's text and outside the table. A table can be
    // inserted there, but there is no row or cell to act on.
    open->selection()->setText(story, 0, 0);
    EXPECT_FALSE(tableStates().value(QStringLiteral("canvas.table.tableOptions")));
    EXPECT_FALSE(tableStates().value(QStringLiteral("canvas.table.cellOptions")));
    EXPECT_FALSE(tableStates().value(QStringLiteral("canvas.table.insertRowBelow")));
    EXPECT_TRUE(tableStates().value(QStringLiteral("canvas.table.insertTable")));
}

TEST_F(TableMenuTest, InsertTableRunsItsDialogAndOptionsOpenTheirDialogs)
{
    // With the caret at the start of the text the new table comes before the old one, so it is the
    // first of the story's tables below.
    open->selection()->setText(story, 0, 0);
    // Has to be set before the key is sent, because the dialog is answered while it is open. It
    // asks for one header row and accepts.
    modalAnswer = [](QDialog* dialog) {
        dialog->findChild<QSpinBox*>(QStringLiteral("insertTableHeaderRows"))->setValue(1);
        return int(QDialog::Accepted);
    };
    key(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    // Taken away again so that it is not used for the option dialogs, which need not have the
    // field it looks for.
    modalAnswer = nullptr;
    EXPECT_EQ(modalDialogs, QStringList { QStringLiteral("insertTableDialog") });
    // Emptied so that the count at the end covers the two option dialogs alone.
    modalDialogs.clear();
    const QList<qv::core::Id> tables = doc()->data()->storyTables(story);
    // Stops the test here if the table was not inserted, as the lines below take the first one to
    // be new.
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(doc()->data()->table(tables.constFirst())->rows.size(), 5);
    EXPECT_EQ(doc()->data()->table(tables.constFirst())->headerRows, 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Insert Table"));
    EXPECT_EQ(open->selection()->text().story, doc()->data()->table(tables.constFirst())->cells.constFirst().story)
        << "the caret goes into the new table's first cell";

    // Both options are disabled outside a table, so the caret goes back into a cell before they
    // are triggered.
    open->selection()->setText(cellStory(0, 0), 0, 0);
    menuAction(QStringLiteral("canvas.table.cellOptions"))->trigger();
    menuAction(QStringLiteral("canvas.table.tableOptions"))->trigger();
    EXPECT_EQ(modalDialogs.size(), 2);
}

} // namespace
