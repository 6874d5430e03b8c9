// The Table panel on a real Session: the target and its status, counts applied on commit with a
// question before text goes, row, column, inset and stroke edits as one step each, the commands
// and their enabled state, and the cell edits grouped without changing what they do.

#include "ObjectPanelsFixture.h"
#include "PanelsFixture.h"
#include "ProfileCatalogWait.h"
#include "Screenshot.h"
#include "UiTestSupport.h"

#include "model/document/Draft.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "ui/contracts/ShellServices.h"
#include "ui/panels/base/SwatchCombo.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/table/TablePanel.h"
#include "ui/panels/targets/TableTarget.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolButton>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;
using qv::model::BorderLine;
using qv::model::Table;

namespace {

/// The built-in swatch "[Paper]".
constexpr Id kTablePaperSwatch = 2;

/// A shell that answers every message box with `answer` and records what it was asked.
class TableAskingShell : public ShellServices
{
public:
    // The stubs answer like a user who cancels: 0, false, an empty string or an empty list. A
    // panel path that reaches one of them gets no result to act on and leaves no record here;
    // ask() is the one that records.
    int runModal(QDialog*) override { return 0; }
    // The answer is given at once, without an event loop, so the code that asked carries on inside
    // the same typeInto or mouse release and the test can check the outcome on the next line.
    int ask(const MessageRequest& request) override
    {
        asked.append(request.objectName);
        texts.append(request.text);
        return answer;
    }
    QString askText(const InputRequest&) override { return {}; }
    QString askFileName(const FileDialogRequest&) override { return {}; }
    QStringList askFileNames(const FileDialogRequest&) override { return {}; }
    bool showWarning(const QString&, const QString&, const QString&, const QString&) override { return false; }
    void openUrl(const QUrl&) override { }
    void watchJob(int, std::function<void(const qv::services::JobResult&)>) override { }
    bool placeFiles(const QStringList&) override { return false; }
    bool createDocument(const qv::services::NewDocumentSpec&) override { return false; }
    // Null here means that code run by these tests gets no preferences from this shell.
    qv::services::Preferences* preferences() const override { return nullptr; }

    // The tests use 1 for a declined question and 0 for an accepted one. Declining is the default,
    // so a test that means to lose text has to set 0 first.
    int answer = 1;
    QStringList asked;
    // Runs parallel to asked until a test clears one of the two. The drag test clears asked alone,
    // so from then on read the newest text with constLast() and not by the index of a name.
    QStringList texts;
};

/// A frame whose story holds a 3 x 4 table (cell texts "r,c"), the panel attached.
class TablePanelTest : public PanelsTest
{
protected:
    // The order matters: the table goes into the story of a frame that must already exist, and the
    // shell must be in the context before attach() is given it. The panel therefore starts on a
    // document that already holds the table.
    void SetUp() override
    {
        open = newDocument();
        DocumentBuilder builder(*open->document());
        const Id frame = builder.addTextFrame(QStringLiteral("Before the table"));
        // The frame only leads to its story. The table and the text selections are addressed by
        // story id, so the frame's own id is not kept.
        story = open->document()->data()->object(frame)->story;
        QStringList texts;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c)
                texts.append(QStringLiteral("%1,%2").arg(r).arg(c));
        }
        // The texts run row by row, so "1,2" is item 1 * 4 + 2 = 6. The table goes in at position
        // 0 of the story, before the paragraph text.
        table = builder.addTable(story, 0, 3, 4, texts);
        context.services = &shell;
        panel.attach(context);
    }

    qv::model::Document* doc() const { return open->document(); }
    // Looks the table up again on every call, so it shows the state after the latest edit. It
    // dereferences the result and must not be used once the table has left the document, as after
    // Convert Table to Text.
    const Table& record() const { return *doc()->data()->table(table); }
    const qv::model::TableCell& cell(int row, int column) const
    {
        // The cells lie in one list, row by row. The stride is the current column count, so the
        // index still holds after columns are added or removed: (2, 1) is item 9 with four columns
        // and item 7 with three.
        return record().cells.at(row * record().columnWidths.size() + column);
    }
    // Each cell has a story of its own, so a caret in a cell is an empty text range at the start
    // of that story, not a cell range.
    void caretIn(int row, int column) { open->selection()->setText(cell(row, column).story, 0, 0); }
    void selectCells(int row0, int col0, int row1, int col1)
    {
        // Both corners are zero-based and included: (0, 0, 1, 1) selects four cells.
        open->selection()->setCells(table, row0, col0, row1, col1);
    }
    template<typename T = QWidget> T* child(const char* name) const
    {
        // Finds by object name and type, and gives null when either does not match. The widget
        // names used here are therefore part of what the tests rely on.
        return panel.widget()->findChild<T*>(QString::fromLatin1(name));
    }
    QAction* action(const char* key) const
    {
        // The actions are named "panels.table." plus a key and are found below the panel object,
        // not below its widget. enabledKeys in the command test takes the key off the same name
        // again.
        return panel.findChild<QAction*>(QStringLiteral("panels.table.") + QString::fromLatin1(key));
    }
    // Undone steps still count: two edits followed by two undos leave the number two higher, as
    // the row count test expects. Compare with a number taken at the start of the test, since
    // building the document may have added steps.
    int steps() const { return int(doc()->undoLabels().size()); }
    /// Changes the table record directly, as a file could hold it.
    void edit(const std::function<void(Table&)>& change)
    {
        // This bypasses the panel but still adds an undo step, which has to be counted when a test
        // compares steps() across it.
        DocumentBuilder(*doc()).build([&](qv::model::Draft& draft) { change(*draft.table(table)); });
    }
    TableAskingShell shell;
    qv::services::OpenDocument* open = nullptr;
    Id story = qv::core::kNoId;
    Id table = qv::core::kNoId;
    TablePanel panel;
};

} // namespace

TEST_F(TablePanelTest, TheTargetShowsInTheStatusAndTheFields)
{
    auto* status = child<QLabel>("tableStatus");
    open->selection()->setText(story, 3, 3); // plain text, no cell
    EXPECT_EQ(status->text(), QStringLiteral("No table cells selected"));
    // The check is on the container around the field, which is disabled as a group when there is
    // no table target.
    EXPECT_FALSE(child("tableRows")->parentWidget()->isEnabled());
    // With no target there is no count to show, and the field reports that as mixed instead of
    // keeping an old number.
    EXPECT_TRUE(child<ValueField>("tableRows")->isMixed());

    edit([](Table& t) {
        t.rows[0] = { qv::model::RowHeightMode::atLeast, 10 };
        t.rows[1] = { qv::model::RowHeightMode::exactly, 20 };
        t.columnWidths[2] = 55;
        // Item 1 * 4 + 2 is row 1, column 2, the cell the caret goes into next. The other cells
        // keep the default insets.
        t.cells[1 * 4 + 2].insets.top = 9;
    });
    caretIn(1, 2);
    // The status counts from one, while the selection and the records count from zero.
    EXPECT_EQ(status->text(), QStringLiteral("Row 2, Column 3"));
    EXPECT_TRUE(child("tableRows")->parentWidget()->isEnabled());
    EXPECT_DOUBLE_EQ(child<ValueField>("tableRows")->value(), 3);
    EXPECT_DOUBLE_EQ(child<ValueField>("tableColumns")->value(), 4);
    EXPECT_DOUBLE_EQ(child<ValueField>("tableRowHeight")->value(), 20);
    // The check reads the item's data and not its position in the list; 1 is the data that goes
    // with the exact mode set on row 1 above.
    EXPECT_EQ(child<QComboBox>("tableRowHeightMode")->currentData().toInt(), 1);
    EXPECT_DOUBLE_EQ(child<ValueField>("tableColumnWidth")->value(), 55);
    EXPECT_DOUBLE_EQ(child<ValueField>("tableInsetTop")->value(), 9);

    // Two rows of different heights and modes, top insets differing: mixed there only.
    selectCells(0, 2, 1, 2);
    EXPECT_EQ(status->text(), QStringLiteral("Rows 1\u20132, Column 3"));
    EXPECT_TRUE(child<ValueField>("tableRowHeight")->isMixed());
    // No item is current when the modes differ, so the combo does not pretend that one of them
    // applies to both rows.
    EXPECT_EQ(child<QComboBox>("tableRowHeightMode")->currentIndex(), -1);
    EXPECT_TRUE(child<ValueField>("tableInsetTop")->isMixed());
    EXPECT_FALSE(child<ValueField>("tableInsetBottom")->isMixed());

    // A caret in a merged cell targets the merged area; only its own values count.
    ASSERT_TRUE(doc()->mergeCells(table, 0, 0, 1, 2));
    caretIn(0, 0);
    EXPECT_EQ(status->text(), QStringLiteral("Rows 1\u20132, Columns 1\u20133"));
    // The merge covers (1, 2), whose top inset is 9, while (0, 0) still has the default. If
    // covered cells were counted, the field would be mixed here.
    EXPECT_FALSE(child<ValueField>("tableInsetTop")->isMixed());

    // An outside undo refreshes the panel.
    doc()->undo();
    // The caret never moved. Undoing the merge alone shrinks the target from the merged area back
    // to the single cell.
    EXPECT_EQ(status->text(), QStringLiteral("Row 1, Column 1"));

    panel.bindDocument(nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("No table cells selected"));
}

TEST_F(TablePanelTest, CountsChangeTheTableOnCommitAndAskBeforeTextGoes)
{
    caretIn(0, 0);
    auto* rows = child<ValueField>("tableRows");
    const int start = steps();
    typeInto(rows, QStringLiteral("5"));
    // The new count is applied as soon as the typed text is committed, and rows 3 and 4 are added
    // without text. That is why going back to four needs no question.
    EXPECT_EQ(record().rows.size(), 5);
    EXPECT_EQ(steps(), start + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Table Rows"));
    typeInto(rows, QStringLiteral("5")); // the current count: nothing
    EXPECT_EQ(steps(), start + 1);
    typeInto(rows, QStringLiteral("4")); // the last row is empty: no question
    EXPECT_EQ(record().rows.size(), 4);
    EXPECT_TRUE(shell.asked.isEmpty());
    ASSERT_TRUE(doc()->undo());
    ASSERT_TRUE(doc()->undo());
    // The two undos take back 5 to 4 and then 3 to 5. The field follows the document although
    // nothing was typed into it.
    EXPECT_DOUBLE_EQ(rows->value(), 3);

    // Removing rows that hold text asks first; declined, nothing changes.
    typeInto(rows, QStringLiteral("1"));
    EXPECT_EQ(shell.asked, QStringList { QStringLiteral("removeTableRowsWithText") });
    // Going from 3 rows to 1 drops rows 1 and 2, which the message names from one as rows 2 to 3.
    EXPECT_EQ(shell.texts.constLast(), QStringLiteral("Rows 2 to 3 hold text. Remove them with their text?"));
    EXPECT_EQ(record().rows.size(), 3);
    // The typed 1 must not stay in the field after a refusal, or it would show a count the table
    // does not have.
    EXPECT_DOUBLE_EQ(rows->value(), 3);
    // Still the two steps made above: undoing them did not lower the count and the declined change
    // added none.
    EXPECT_EQ(steps(), start + 2);

    // A drag down to one row changes nothing on the way and asks once, at its end.
    ASSERT_TRUE(showAndSettle(panel.widget()));
    shell.asked.clear();
    const QPoint centre = rows->rect().center();
    QTest::mousePress(rows, Qt::LeftButton, {}, centre);
    for (const int dx : { -2, -4, -5, -6, -8 }) {
        const QPointF at(centre + QPoint(dx, 0));
        // A move event names no button of its own; the one held down is passed in the buttons
        // argument. Without Qt::LeftButton there the event would describe plain hovering, not a
        // drag.
        QMouseEvent move(QEvent::MouseMove, at, rows->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(rows, &move);
        EXPECT_EQ(record().rows.size(), 3) << "changed while dragging";
        EXPECT_TRUE(shell.asked.isEmpty()) << "asked while dragging";
    }
    // While the mouse is down the field runs ahead of the document: it shows 1 and the table still
    // has 3 rows. Releasing the button commits the value, and that brings the question.
    EXPECT_DOUBLE_EQ(rows->value(), 1);
    QTest::mouseRelease(rows, Qt::LeftButton, {}, centre + QPoint(-8, 0));
    EXPECT_EQ(shell.asked.size(), 1);
    EXPECT_EQ(record().rows.size(), 3);
    // The answer is still 1, so the drag is declined like the typed value and the field falls back
    // to 3.
    EXPECT_DOUBLE_EQ(rows->value(), 3);
    EXPECT_EQ(steps(), start + 2);

    // Accepted, a column holding text goes as one step.
    shell.answer = 0;
    typeInto(child<ValueField>("tableColumns"), QStringLiteral("3"));
    // One column goes, index 3, so the wording is singular and says "Column 4".
    EXPECT_EQ(shell.texts.constLast(), QStringLiteral("Column 4 holds text. Remove it with its text?"));
    EXPECT_EQ(record().columnWidths.size(), 3);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Table Columns"));

    // Header rows are clamped by the document; the field shows the clamped count.
    typeInto(child<ValueField>("tableHeaderRows"), QStringLiteral("7"));
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Header Rows"));
    // The expected value comes from the record, so the test does not fix the exact limit. The next
    // check only asks for fewer header rows than the table's three rows.
    EXPECT_DOUBLE_EQ(child<ValueField>("tableHeaderRows")->value(), record().headerRows);
    EXPECT_LT(record().headerRows, 3);
}

TEST_F(TablePanelTest, RowColumnInsetAndStrokeEditsAreOneStepEach)
{
    selectCells(0, 0, 1, 1);
    const int start = steps();
    // Row 2 lies outside the selection; its height is kept to show that the edit stays within the
    // selected rows.
    const double lastRowHeight = record().rows[2].height;
    typeInto(child<ValueField>("tableRowHeight"), QStringLiteral("18pt"));
    EXPECT_DOUBLE_EQ(record().rows[0].height, 18);
    EXPECT_DOUBLE_EQ(record().rows[1].height, 18);
    EXPECT_DOUBLE_EQ(record().rows[2].height, lastRowHeight);
    // QComboBox emits activated only for a choice by the user, not when code sets the index, so
    // the test emits it to stand in for the click.
    Q_EMIT child<QComboBox>("tableRowHeightMode")->activated(1);
    EXPECT_EQ(record().rows[1].mode, qv::model::RowHeightMode::exactly);
    // Changing the mode alone must leave the height typed before it.
    EXPECT_DOUBLE_EQ(record().rows[1].height, 18);
    typeInto(child<ValueField>("tableColumnWidth"), QStringLiteral("40pt"));
    EXPECT_DOUBLE_EQ(record().columnWidths[1], 40);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Column Width"));

    // Linked insets set all four; unlinked only the edge typed.
    typeInto(child<ValueField>("tableInsetTop"), QStringLiteral("6pt"));
    EXPECT_EQ(cell(1, 1).insets, (qv::core::Sides { 6, 6, 6, 6 }));
    // Cell (2, 2) is outside the selection and shows the default inset of 4 on every side.
    EXPECT_EQ(cell(2, 2).insets, (qv::core::Sides { 4, 4, 4, 4 }));
    // This turns the link off. It is a setting of the panel and not of the table, so it adds no
    // undo step.
    QTest::mouseClick(child<QToolButton>("tableInsetsLink"), Qt::LeftButton);
    typeInto(child<ValueField>("tableInsetLeft"), QStringLiteral("2pt"));
    // The third value is the left side. The other three keep the 6 from the linked edit, which
    // shows that typing one edge does not write the rest back.
    EXPECT_EQ(cell(0, 1).insets, (qv::core::Sides { 6, 6, 2, 6 }));
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Cell Insets"));

    // A weight keeps each edge's swatch and tint; a swatch keeps the weights.
    edit([](Table& t) { t.cells[0].left.tint = 40; });
    typeInto(child<ValueField>("tableStrokeWeight"), QStringLiteral("3pt"));
    EXPECT_DOUBLE_EQ(cell(0, 0).left.weight, 3);
    EXPECT_DOUBLE_EQ(cell(0, 0).left.tint, 40);
    EXPECT_DOUBLE_EQ(cell(1, 1).bottom.weight, 3);
    EXPECT_DOUBLE_EQ(cell(2, 1).top.weight, 3); // the shared edge outside the rectangle
    // Two cells away from the selection's last column edge nothing is shared, so this line keeps
    // the default weight of 1.
    EXPECT_DOUBLE_EQ(cell(2, 2).bottom.weight, 1);
    EXPECT_DOUBLE_EQ(child<ValueField>("tableStrokeWeight")->value(), 3);
    auto* strokeSwatch = child<SwatchCombo>("tableStrokeSwatch");
    const int paper = strokeSwatch->findData(QVariant::fromValue(kTablePaperSwatch));
    ASSERT_GE(paper, 0);
    Q_EMIT strokeSwatch->activated(paper);
    // The right edge of (1, 0) lies between two selected cells, so the swatch reaches inner lines
    // as well as the outline.
    EXPECT_EQ(cell(1, 0).right.swatch, kTablePaperSwatch);
    EXPECT_DOUBLE_EQ(cell(1, 0).right.weight, 3);
    EXPECT_EQ(strokeSwatch->currentSwatch(), kTablePaperSwatch);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Cell Stroke"));
    const int swatches = strokeSwatch->count();
    qv::core::ColorValue teal;
    teal.space = qv::core::ColorSpace::rgb;
    teal.c = { 0.1, 0.7, 0.6, 0 };
    doc()->addSwatch(qv::model::makeProcessSwatch(QStringLiteral("Teal"), teal));
    EXPECT_EQ(strokeSwatch->count(), swatches + 1); // a new swatch refills both lists
    EXPECT_EQ(child<SwatchCombo>("tableFill")->count(), swatches + 1);
    // The nine are row height, height mode, column width, linked insets, left inset, the direct
    // tint edit, stroke weight, stroke swatch and the added swatch. Any step put in above changes
    // this number.
    EXPECT_EQ(steps(), start + 9);

    // The checked alignment clicked again sets the same value: no step, and it stays checked.
    QTest::mouseClick(child<QToolButton>("tableAlignBottom"), Qt::LeftButton);
    EXPECT_EQ(cell(1, 1).verticalAlign, qv::model::CellVerticalAlign::bottom);
    QTest::mouseClick(child<QToolButton>("tableAlignBottom"), Qt::LeftButton);
    EXPECT_TRUE(child<QToolButton>("tableAlignBottom")->isChecked());
    EXPECT_EQ(steps(), start + 10);
    QTest::mouseClick(child<QToolButton>("tableRotate90"), Qt::LeftButton);
    EXPECT_EQ(cell(0, 0).rotation, 90);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Cell Rotation"));

    // A merged cell takes the weight on all four edges it is drawn with.
    ASSERT_TRUE(doc()->mergeCells(table, 1, 2, 2, 3));
    caretIn(1, 2);
    typeInto(child<ValueField>("tableStrokeWeight"), QStringLiteral("5pt"));
    for (const BorderLine& line : { cell(1, 2).top, cell(1, 2).bottom, cell(1, 2).left, cell(1, 2).right })
        EXPECT_DOUBLE_EQ(line.weight, 5);
    EXPECT_DOUBLE_EQ(cell(1, 1).right.weight, 5); // its neighbours' edges along it too
    EXPECT_FALSE(child<ValueField>("tableStrokeWeight")->isMixed());
}

TEST_F(TablePanelTest, ADragIsOneStepAndAReadOnlyDocumentIsToldOnce)
{
    selectCells(0, 0, 2, 3);
    ASSERT_TRUE(showAndSettle(panel.widget()));
    auto* weight = child<ValueField>("tableStrokeWeight");
    const int start = steps();
    dragRight(weight, 10);
    EXPECT_EQ(steps(), start + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Cell Stroke"));
    // The selection is the whole table, so this last cell's right edge is on the table's outline.
    // The test asks for more than the default 1 and leaves the exact drag speed open.
    EXPECT_GT(cell(2, 3).right.weight, 1);
    EXPECT_DOUBLE_EQ(weight->value(), cell(2, 3).right.weight);

    doc()->setReadOnly(true);
    const double before = cell(0, 0).top.weight;
    dragRight(weight, 10);
    // The drag sends several moves, but the list must hold exactly one hint.
    EXPECT_EQ(hints, QStringList { QStringLiteral("This document is read-only.") });
    EXPECT_DOUBLE_EQ(cell(0, 0).top.weight, before);
    EXPECT_DOUBLE_EQ(weight->value(), before);
    // Going to one row would normally bring the question about text. Asking it here would offer a
    // choice that the document then refuses.
    typeInto(child<ValueField>("tableRows"), QStringLiteral("1")); // no question on a read-only document
    EXPECT_TRUE(shell.asked.isEmpty());
    EXPECT_EQ(record().rows.size(), 3);
    EXPECT_EQ(steps(), start + 1);
}

TEST_F(TablePanelTest, CommandsFollowTheTarget)
{
    // Lists the keys in menu order, and the comparisons below depend on that order. In
    // "panels.table.mergeCells" the sections are numbered from zero, so section 2 is "mergeCells".
    const auto enabledKeys = [&] {
        QStringList keys;
        for (QAction* entry : panel.flyoutMenu()->actions()) {
            if (!entry->isSeparator() && entry->isEnabled())
                keys.append(entry->objectName().section(QLatin1Char('.'), 2));
        }
        return keys;
    };
    const QStringList always { QStringLiteral("insertRowAbove"), QStringLiteral("insertRowBelow"),
        QStringLiteral("insertColumnLeft"), QStringLiteral("insertColumnRight") };
    // Delete Table comes before the merge and split commands in the menu and the other four after
    // them. The expected lists therefore name deleteTable in its place and append the rest with
    // mid(1).
    const QStringList tableOnly { QStringLiteral("deleteTable"), QStringLiteral("selectTable"),
        QStringLiteral("convertTableToText"), QStringLiteral("tableOptions"), QStringLiteral("cellOptions") };

    open->selection()->setText(story, 20, 20);
    EXPECT_TRUE(enabledKeys().isEmpty());
    caretIn(1, 1);
    const QStringList atACaret = always
        + QStringList { QStringLiteral("deleteRow"), QStringLiteral("deleteColumn"), QStringLiteral("deleteTable"),
              QStringLiteral("splitCellHorizontally"), QStringLiteral("splitCellVertically") }
        + tableOnly.mid(1);
    EXPECT_EQ(enabledKeys(), atACaret);
    selectCells(0, 0, 0, 1); // two cells side by side
    EXPECT_TRUE(action("mergeCells")->isEnabled());
    EXPECT_TRUE(action("distributeColumns")->isEnabled());
    // Two cells side by side span two columns but a single row, so there are widths to even out
    // and no heights.
    EXPECT_FALSE(action("distributeRows")->isEnabled());
    EXPECT_FALSE(action("unmergeCells")->isEnabled());
    EXPECT_FALSE(action("splitCellHorizontally")->isEnabled());

    // A caret in a 2 x 2 merged cell: the area is one merged cell.
    ASSERT_TRUE(doc()->mergeCells(table, 0, 0, 1, 1));
    caretIn(0, 0);
    // Merging needs more than one cell, and the merged area counts as one although it covers four
    // positions.
    EXPECT_FALSE(action("mergeCells")->isEnabled());
    EXPECT_TRUE(action("unmergeCells")->isEnabled());
    EXPECT_FALSE(action("splitCellVertically")->isEnabled());
    selectCells(0, 0, 1, 2); // more than the merged cell
    EXPECT_TRUE(action("mergeCells")->isEnabled());
    // Unmerge also works when the merged cell is just a part of the selection; here column 2 is
    // selected as well.
    action("unmergeCells")->trigger();
    EXPECT_EQ(cell(0, 0).rowSpan, 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Unmerge Cells"));

    // Select Table: all rows and columns, so neither can be deleted.
    caretIn(1, 1);
    action("selectTable")->trigger();
    EXPECT_EQ(child<QLabel>("tableStatus")->text(), QStringLiteral("Rows 1\u20133, Columns 1\u20134"));
    const QStringList wholeTable = always
        + QStringList { QStringLiteral("deleteTable"), QStringLiteral("mergeCells"), QStringLiteral("distributeRows"),
              QStringLiteral("distributeColumns") }
        + tableOnly.mid(1);
    EXPECT_EQ(enabledKeys(), wholeTable);

    // A caret in a 1 x 1 table: nothing to delete but the table, nothing to merge or distribute.
    const Id single = DocumentBuilder(*doc()).addTable(story, 0, 1, 1);
    open->selection()->setText(doc()->data()->table(single)->cells.constFirst().story, 0, 0);
    const QStringList oneCell = always
        + QStringList { QStringLiteral("deleteTable"), QStringLiteral("splitCellHorizontally"),
              QStringLiteral("splitCellVertically") }
        + tableOnly.mid(1);
    EXPECT_EQ(enabledKeys(), oneCell);

    // The dialogs open by id.
    action("cellOptions")->trigger();
    action("tableOptions")->trigger();
    EXPECT_EQ(dialogs, (QStringList { QStringLiteral("cellOptions"), QStringLiteral("tableOptions") }));

    // A read-only document still selects and refuses the edits with the hint.
    doc()->setReadOnly(true);
    caretIn(2, 3);
    const int start = steps();
    action("insertRowBelow")->trigger();
    EXPECT_EQ(hints, QStringList { QStringLiteral("This document is read-only.") });
    // Selecting changes no document data, so it must work where the insert was refused.
    action("selectTable")->trigger();
    EXPECT_EQ(open->selection()->cells().row1, 2);
    EXPECT_EQ(steps(), start);
}

TEST_F(TablePanelTest, CommandsEditTheTableAsOneStepEach)
{
    edit([](Table& t) {
        t.rows[0] = { qv::model::RowHeightMode::atLeast, 10 };
        t.rows[1] = { qv::model::RowHeightMode::exactly, 20 };
        t.rows[2] = { qv::model::RowHeightMode::atLeast, 60 };
    });
    selectCells(0, 0, 2, 0);
    action("distributeRows")->trigger();
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Distribute Rows"));
    for (int row = 0; row < 3; ++row)
        EXPECT_DOUBLE_EQ(record().rows[row].height, 30);
    EXPECT_EQ(record().rows[1].mode, qv::model::RowHeightMode::exactly);
    EXPECT_EQ(record().rows[2].mode, qv::model::RowHeightMode::atLeast);

    caretIn(2, 3);
    action("insertRowBelow")->trigger();
    EXPECT_EQ(record().rows.size(), 4);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Insert Row"));
    const Id lastStory = cell(3, 0).story;
    EXPECT_EQ(doc()->data()->story(lastStory)->length(), 0); // appended at the end
    // The caret is still in (2, 3), so the last column goes. The converted text below therefore
    // has three items in its first line and no "0,3".
    action("deleteColumn")->trigger();
    EXPECT_EQ(record().columnWidths.size(), 3);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Delete Column"));

    caretIn(0, 0);
    action("convertTableToText")->trigger();
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Convert Table to Text"));
    // From here on record() and cell() would dereference null, so the rest of the test works
    // through the story and the new table's id.
    EXPECT_EQ(doc()->data()->table(table), nullptr);
    const qv::model::Story* text = doc()->data()->story(story);
    EXPECT_TRUE(text->text(0, text->length()).startsWith(QStringLiteral("0,0\t0,1\t0,2")));

    // Back to a table: exactly the selected characters, the new cells selected; a caret does nothing.
    const int length = text->length();
    // The range is given back to front, from the end to position 2, to show that its direction
    // does not matter. Starting at 2 skips "0," and leaves "0", "0,1" and "0,2" as the first line,
    // hence three columns and col1 = 2.
    open->selection()->setText(story, length, 2);
    const int start = steps();
    EXPECT_TRUE(action("convertTextToTable")->isEnabled());
    action("convertTextToTable")->trigger();
    EXPECT_EQ(steps(), start + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Convert Text to Table"));
    // The new table has an id of its own, which the test learns from the selection the command
    // leaves behind.
    const qv::model::Selection::CellRange cells = open->selection()->cells();
    ASSERT_NE(doc()->data()->table(cells.table), nullptr);
    EXPECT_EQ(cells.row0, 0);
    EXPECT_EQ(cells.row1, int(doc()->data()->table(cells.table)->rows.size()) - 1);
    EXPECT_EQ(cells.col1, 2);
    open->selection()->setText(story, 1, 1);
    EXPECT_FALSE(action("convertTextToTable")->isEnabled());
}

TEST_F(TablePanelTest, OneActionServesThePanelMenuAndTheTableMenu)
{
    QList<QAction*> placed;
    int separators = 0;
    for (const MenuPlacement& placement : panel.menuActions()) {
        if (placement.menu != QStringLiteral("Table"))
            continue;
        // A placement without an action stands for a separator.
        if (placement.action)
            placed.append(placement.action);
        else
            ++separators;
    }
    QList<QAction*> flyout;
    for (QAction* entry : panel.flyoutMenu()->actions()) {
        if (!entry->isSeparator())
            flyout.append(entry);
    }
    EXPECT_EQ(placed.size(), 18);
    // This compares pointers, so both menus must hold the same QAction objects in the same order.
    // One enabled state then serves both places, as the check at the plain text caret shows.
    EXPECT_EQ(placed, flyout);
    EXPECT_EQ(separators, 6);
    open->selection()->setText(story, 20, 20);
    EXPECT_FALSE(placed.constFirst()->isEnabled());
    EXPECT_TRUE(placed.constFirst()->shortcut().isEmpty());
}

TEST_F(TablePanelTest, SwatchListsAreRefilledOnlyWhenSwatchesOrTheColourEngineChange)
{
    caretIn(0, 0);
    auto* fill = child<SwatchCombo>("tableFill");
    // Refilling a list inserts rows into its model, so this signal reveals a refill even when the
    // count stays the same. The spy is made after attach and the first caret move, so their work
    // is not counted.
    QSignalSpy refills(fill->model(), &QAbstractItemModel::rowsInserted);
    typeInto(child<ValueField>("tableInsetTop"), QStringLiteral("3pt"));
    caretIn(1, 1);
    EXPECT_EQ(refills.count(), 0);
    Q_EMIT open->colorEngineChanged();
    EXPECT_GT(refills.count(), 0);
}

namespace {

/// The strokes each cell of the target gets when set one cell at a time in visiting order (a
/// merged cell's bottom and right also on its first cell, which is drawn with them).
void setStrokesCellByCell(qv::model::Document& doc, Id table, const TableTarget& target, double weight)
{
    // A copy, because each call below also changes the neighbours' shared edges. Every cell is
    // thus set from its lines before the whole edit, and where two cells disagree on a shared line
    // the later one wins.
    const Table before = *doc.data()->table(table);
    forEachUncoveredCell(before, target, [&](int row, int column, const qv::model::TableCell& cell) {
        qv::model::CellOptions options;
        // Each option is paired with a copy of the cell's own line, so replacing the weight keeps
        // that line's swatch, tint and type. Options that are not set here, such as the insets,
        // stay empty.
        for (auto [line, own] : { std::pair { &options.top, cell.top }, std::pair { &options.bottom, cell.bottom },
                 std::pair { &options.left, cell.left }, std::pair { &options.right, cell.right } }) {
            own.weight = weight;
            *line = own;
        }
        // The call below names just the first cell of a merged area, so its far edges are passed
        // as inner lines too. With rowSpan 2, innerHorizontal carries the same line as bottom.
        if (cell.rowSpan > 1)
            options.innerHorizontal = options.bottom;
        if (cell.colSpan > 1)
            options.innerVertical = options.right;
        doc.setCellOptions(table, row, column, row, column, options);
    });
}

} // namespace

TEST_F(TablePanelTest, GroupedStrokeEditsGiveWhatCellByCellEditsGive)
{
    // Edges that disagree across a shared line (as a file may hold them), a merged cell, and a
    // rectangle inside the table so that edges outside it change too.
    edit([](Table& t) {
        // This and the next line describe the same border, between rows 0 and 1 in column 1, with
        // different swatch and tint. The result then depends on which cell is written last, which
        // the grouped edits have to reproduce.
        t.cells[1 * 4 + 1].top.swatch = kTablePaperSwatch;
        t.cells[0 * 4 + 1].bottom.tint = 50;
        t.cells[2 * 4 + 3].left.type = qv::model::StrokeType::dashed;
        t.cells[1 * 4 + 3].right.swatch = kTablePaperSwatch;
        t.cells[2 * 4 + 1].right.tint = 30; // beside the merged cell, which comes first
        t.cells[0 * 4 + 2].bottom.tint = 70; // above the merged cell, which comes later
    });
    ASSERT_TRUE(doc()->mergeCells(table, 1, 2, 2, 2));
    qv::model::Document reference;
    // The copy is taken after the merge and before any stroke edit, so both documents start from
    // the same table.
    reference.reset(*doc()->data());

    const TableTarget target { table, 0, 1, 2, 3 };
    // This only works out the calls, from the table as it is now; the loop below applies them in
    // list order. The empty last argument leaves the swatches alone.
    const QList<CellEdit> grouped = cellStrokeEdits(record(), target, 2.5, std::nullopt);
    // The target is three rows by three columns, nine cells, of which the merge covers one.
    EXPECT_LT(grouped.size(), 8); // fewer calls than the eight uncovered cells
    for (const CellEdit& step : grouped)
        doc()->setCellOptions(table, step.row0, step.col0, step.row1, step.col1, step.options);
    setStrokesCellByCell(reference, table, target, 2.5);
    const Table& cellByCell = *reference.data()->table(table);
    // All twelve cells are compared, column 0 included: it is outside the target, but its right
    // edges lie along it.
    for (int i = 0; i < record().cells.size(); ++i) {
        const qv::model::TableCell& a = record().cells.at(i);
        const qv::model::TableCell& b = cellByCell.cells.at(i);
        EXPECT_TRUE(a.top == b.top && a.bottom == b.bottom && a.left == b.left && a.right == b.right) << "cell " << i;
    }

    // Equal cells take one call over the whole rectangle, whatever its size.
    Table uniform;
    uniform.id = table;
    uniform.rows = QList<qv::model::TableRow>(50);
    uniform.columnWidths = QList<double>(20, 10);
    // Fifty rows by twenty columns need exactly 1000 cells. This table exists only in memory, as
    // the functions under test need no document.
    uniform.cells = QList<qv::model::TableCell>(1000);
    const QList<CellEdit> strokes = cellStrokeEdits(uniform, { table, 0, 0, 49, 19 }, 4, std::nullopt);
    ASSERT_EQ(strokes.size(), 1);
    // One call can stand for 1000 only if it also sets the lines between the cells, so both inner
    // options must be filled.
    EXPECT_TRUE(strokes.constFirst().options.innerHorizontal && strokes.constFirst().options.innerVertical);
    EXPECT_DOUBLE_EQ(strokes.constFirst().options.innerVertical->weight, 4);
    // Edge 0 is the top, as the expected sides show: 7 comes first and the other three keep the
    // default 4.
    const QList<CellEdit> insets = cellInsetEdits(uniform, { table, 2, 3, 40, 9 }, 0, 7);
    ASSERT_EQ(insets.size(), 1);
    EXPECT_EQ(insets.constFirst().options.insets, (qv::core::Sides { 7, 4, 4, 4 }));
    EXPECT_EQ(insets.constFirst().row1, 40);
}

namespace {

// A fixture class of its own gives the picture test a separate suite name, while it inherits the
// document, table and panel set up above.
class ScreenshotTablePanel : public TablePanelTest
{
};

} // namespace

TEST_F(ScreenshotTablePanel, PanelOverATable)
{
    QV_SCREENSHOT_TEST_ONLY();
    const LookScope look(false);
    ASSERT_TRUE(waitForProfileCatalog(*session));
    edit([](Table& t) {
        t.headerRows = 1;
        for (qv::model::TableRow& row : t.rows)
            row = { qv::model::RowHeightMode::exactly, 14.173 };
        for (int column = 0; column < 4; ++column) {
            // Item 4 + column is row 1, the row selected below, so the picture shows the panel
            // with this fill, tint and alignment.
            t.cells[4 + column].fillSwatch = qv::model::kBlackSwatch;
            t.cells[4 + column].fillTint = 20;
            t.cells[4 + column].verticalAlign = qv::model::CellVerticalAlign::center;
        }
    });
    selectCells(1, 0, 1, 3);
    QWidget* widget = panel.widget();
    // The size is fixed because the grabbed window is compared with a stored picture.
    widget->resize(300, 330);
    ASSERT_TRUE(showForScreenshot(widget));
    EXPECT_TRUE(matchesPicture(grabWindow(widget), QStringLiteral("panels-table-dark")));
}
