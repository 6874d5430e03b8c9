// Table Options and Cell Options on real tables, through their openers, and the stroke, swatch
// and edge widgets they are built from.

#include "DialogsFixture.h"

#include "model/geometry/ObjectFactory.h"
#include "model/story/Story.h"
#include "model/ObjectProps.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/dialogs/tables/TableTargets.h"
#include "ui/dialogs/tables/TableWidgets.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

using qv::core::Id;
using qv::model::BorderLine;
using qv::model::Table;
using qv::test::DialogTest;
using qv::test::namedChild;
using qv::ui::LengthEdit;
using qv::ui::ShellCellEdgeProxy;

/// Dialog tests over one document holding a text frame whose story anchors a table.
class TableDialogTest : public DialogTest
{
protected:
    // Each test starts with one text frame on the first page, its story holding "ab". The text has
    // to be in before addTable runs, because tables are anchored at position 1, between the two
    // letters. The check is an EXPECT because gtest's ASSERT macros return early and cannot be
    // used in a constructor.
    TableDialogTest()
    {
        newDocument();
        qv::ui::registerObjectDialogs(*shell, context());
        const Id page = activeDocument()->data()->pages.constFirst().id;
        const Id frame = activeDocument()->addObject(
            qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(36, 36, 400, 400)), page, true);
        story = activeDocument()->data()->object(frame)->story;
        EXPECT_TRUE(activeDocument()->insertText(story, 0, QStringLiteral("ab"), false, std::nullopt));
    }

    /// A new rows x columns table anchored in the story.
    Id addTable(int rows, int columns)
    {
        // The width passed in grows with the columns, so a 3-column table asks for 300.
        const Id table = activeDocument()->insertNewTable(story, 1, rows, columns, 100.0 * columns);
        EXPECT_NE(table, 0) << activeDocument()->lastError().toStdString();
        return table;
    }
    // Returns a reference into the live document, so it is for reading the current state. A test
    // that needs the state before an edit copies it into a Table value first. The id must name an
    // existing table, since the lookup result is dereferenced unchecked.
    const Table& tableOf(Id table) const { return *activeDocument()->data()->table(table); }
    qv::model::Selection* selection() const { return session()->activeDocument()->selection(); }
    /// Puts the caret in cell (row, column).
    void caretInCell(Id table, int row, int column)
    {
        // Cells are stored row by row, so in a 2 x 2 table cell (1, 0) is index 1 * 2 + 0 = 2.
        // Each cell has a story of its own, and an empty range at 0 in that story is the caret.
        const Table& record = tableOf(table);
        selection()->setText(record.cells.at(row * record.columnWidths.size() + column).story, 0, 0);
    }
    Id story = 0;
};

TEST_F(TableDialogTest, TheOpenersFindTheCellsOrHint)
{
    // No table exists yet, so both openers must leave a hint, in call order, and open nothing.
    shell->openDialog(QStringLiteral("tableOptions"));
    shell->openDialog(QStringLiteral("cellOptions"));
    EXPECT_EQ(shell->hints, QStringList({ QStringLiteral("Put the text cursor in a table first"),
                                QStringLiteral("Select table cells, or put the text cursor in one, first") }));
    EXPECT_TRUE(shell->modalDialogs.isEmpty());

    const Id first = addTable(3, 3);
    const Id second = addTable(2, 2);
    // A caret counts as a range of one cell, with the same row and column at both ends. It goes
    // into the second table, so taking the first table of the document would fail here.
    caretInCell(second, 1, 0);
    EXPECT_EQ(qv::ui::currentCellRange(context()), (qv::model::Selection::CellRange { second, 1, 0, 1, 0 }));
    // The numbers are first row, first column, last row and last column, both ends included: rows
    // 0 to 2 of columns 1 to 2.
    selection()->setCells(first, 0, 1, 2, 2);
    EXPECT_EQ(qv::ui::currentCellRange(context()), (qv::model::Selection::CellRange { first, 0, 1, 2, 2 }));
    shell->openDialog(QStringLiteral("tableOptions"));
    shell->openDialog(QStringLiteral("cellOptions"));
    EXPECT_EQ(shell->modalDialogs, QStringList({ QStringLiteral("tableOptionsDialog"), QStringLiteral("cellOptionsDialog") }));

    // The cell selection is still in place, so only the read-only state can cause this hint. The
    // hints are cleared first because they accumulate over calls.
    activeDocument()->setReadOnly(true);
    shell->hints.clear();
    shell->openDialog(QStringLiteral("cellOptions"));
    EXPECT_EQ(shell->hints, QStringList { QStringLiteral("This document is read-only") });
}

TEST_F(TableDialogTest, CellEdgesOfferInnerLinesOnlyForSeveralRowsOrColumns)
{
    // Edges are a bit mask: 15 is the four outer edges, 16 the inner horizontal line and 32 the
    // inner vertical line, 63 together.
    const Id table = addTable(3, 3);
    struct EdgeCase
    {
        int row0, col0, row1, col1;
        int edges;
    };
    // One cell has no inner lines. Rows 0 to 1 of column 1 add the horizontal one (31), columns 0
    // to 2 of row 1 add the vertical one (47), and the full 3 x 3 range has both (63).
    const EdgeCase cases[] = {
        { 1, 1, 1, 1, 15 },
        { 0, 1, 1, 1, 15 | 16 },
        { 1, 0, 1, 2, 15 | 32 },
        { 0, 0, 2, 2, 63 },
    };
    for (const EdgeCase& c : cases) {
        selection()->setCells(table, c.row0, c.col0, c.row1, c.col1);
        // No case expects -1, so a callback that never ran fails the comparison below.
        int available = -1;
        runDialog(QStringLiteral("cellOptions"), [&](QDialog* dialog) {
            auto* edges = namedChild<ShellCellEdgeProxy>(dialog, "cellEdges");
            available = edges->availableEdges();
            // Every edge on offer starts out selected.
            EXPECT_EQ(edges->selectedEdges(), available);
        }, true);
        EXPECT_EQ(available, c.edges) << c.row0 << c.col0 << c.row1 << c.col1;
    }
}

TEST_F(TableDialogTest, CellOptionsWriteOnlyWhatWasTouched)
{
    const Id table = addTable(2, 2);
    // The cells differ in insets, so a write of all of them would show.
    qv::model::CellOptions wide;
    wide.insets = qv::core::Sides { 9, 9, 9, 9 };
    ASSERT_TRUE(activeDocument()->setCellOptions(table, 1, 1, 1, 1, wide));
    // A copy, not a reference, because it must keep the old values while the dialog edits the
    // document.
    const Table before = tableOf(table);
    selection()->setCells(table, 0, 0, 1, 1);
    const QStringList undo = activeDocument()->undoLabels();

    // Untouched OK, and edges toggled without touching the stroke: no step at all.
    runDialog(QStringLiteral("cellOptions"), [](QDialog* dialog) {
        auto* edges = namedChild<ShellCellEdgeProxy>(dialog, "cellEdges");
        // The cell drawing is inset by 10 px, so y = 10 lies on the top line. Halfway across, the
        // inner vertical line meets it, and the top edge wins. Its bit is 1, which leaves 62 of
        // 63.
        QTest::mouseClick(edges, Qt::LeftButton, {}, QPoint(edges->width() / 2, 10));
        EXPECT_EQ(edges->selectedEdges(), 63 & ~1);
    });
    EXPECT_EQ(activeDocument()->undoLabels(), undo);

    // Only the tint is touched, so OK adds exactly one undo step.
    runDialog(QStringLiteral("cellOptions"), [](QDialog* dialog) { namedChild<QDoubleSpinBox>(dialog, "cellFillTint")->setValue(40); });
    EXPECT_EQ(activeDocument()->undoLabels(), undo + QStringList { QStringLiteral("Cell Options") });
    // The expected table is the old one with nothing but the tint replaced. Cell (1, 1) must keep
    // its insets of 9; if the dialog wrote all its fields to the whole range, the cells would end
    // up with equal insets and the comparison would fail.
    Table expected = before;
    for (qv::model::TableCell& cell : expected.cells)
        cell.fillTint = 40;
    Table after = tableOf(table);
    // The revision is levelled out so that the content alone decides the comparison.
    after.revision = expected.revision;
    EXPECT_EQ(after, expected);
}

TEST_F(TableDialogTest, AStrokeGoesToTheChosenEdgesOnly)
{
    const Id table = addTable(2, 2);
    const Table before = tableOf(table);
    selection()->setCells(table, 0, 0, 1, 1);
    runDialog(QStringLiteral("cellOptions"), [](QDialog* dialog) {
        auto* edges = namedChild<ShellCellEdgeProxy>(dialog, "cellEdges");
        // Leave only the left edge: click off top, bottom, right and both inner lines.
        const QRectF r = QRectF(edges->rect()).adjusted(10, 10, -10, -10);
        // Each point lies on the line it is meant for and away from its rivals: 20 px beside the
        // centre avoids the inner vertical line, and 12 px below the top avoids the corner. The
        // exact centre lies on both inner lines and takes the horizontal one, so the vertical one
        // needs its own point 8 px below the top, which is too far from the top line to matter.
        for (const QPointF at : { QPointF(r.center().x() + 20, r.top()), QPointF(r.center().x() + 20, r.bottom()),
                 QPointF(r.right(), r.top() + 12), r.center(), QPointF(r.center().x(), r.top() + 8) })
            QTest::mouseClick(edges, Qt::LeftButton, {}, at.toPoint());
        EXPECT_EQ(edges->selectedEdges(), ShellCellEdgeProxy::Left);
        namedChild<LengthEdit>(dialog, "cellStrokeWeight")->setValue(5);
    });
    // Looked up after the dialog has closed, while before still holds the old strokes.
    const Table& after = tableOf(table);
    for (int i = 0; i < 4; ++i) {
        // Indexes 0 and 2 are the first column of the 2 x 2 table. The left sides of cells 1 and 3
        // lie on the inner vertical line, which was clicked off, so they must keep their weight.
        const bool firstColumn = i % 2 == 0;
        EXPECT_EQ(after.cells.at(i).left.weight, firstColumn ? 5 : before.cells.at(i).left.weight) << i;
        EXPECT_EQ(after.cells.at(i).top, before.cells.at(i).top) << i;
        EXPECT_EQ(after.cells.at(i).right, before.cells.at(i).right) << i;
    }
}

TEST_F(TableDialogTest, LinkedInsetsFollowAnyOne)
{
    const Id table = addTable(1, 1);
    caretInCell(table, 0, 0);
    runDialog(QStringLiteral("cellOptions"), [](QDialog* dialog) {
        auto* link = namedChild<QToolButton>(dialog, "cellInsetLink");
        EXPECT_TRUE(link->isChecked()); // the new cell's insets are all equal
        // The bottom inset is changed rather than the top one, to show that any of the four fields
        // drives the others while they are linked.
        namedChild<LengthEdit>(dialog, "cellInsetBottom")->setValue(6);
        for (const char* name : { "cellInsetTop", "cellInsetLeft", "cellInsetRight" })
            EXPECT_EQ(namedChild<LengthEdit>(dialog, name)->value(), 6) << name;
    });
    EXPECT_EQ(tableOf(table).cells.at(0).insets, (qv::core::Sides { 6, 6, 6, 6 }));

    // Unlinked, one inset moves alone; linking again gives the others the top inset.
    runDialog(QStringLiteral("cellOptions"), [](QDialog* dialog) {
        auto* link = namedChild<QToolButton>(dialog, "cellInsetLink");
        // The stored insets are all 6 by now, so the dialog opens linked again and this click
        // unlinks.
        link->click();
        namedChild<LengthEdit>(dialog, "cellInsetTop")->setValue(2);
        EXPECT_EQ(namedChild<LengthEdit>(dialog, "cellInsetLeft")->value(), 6);
        link->click();
        EXPECT_EQ(namedChild<LengthEdit>(dialog, "cellInsetLeft")->value(), 2);
    });
    // The right and bottom fields were not looked at in the dialog; the stored insets show that
    // they followed the top one too.
    EXPECT_EQ(tableOf(table).cells.at(0).insets, (qv::core::Sides { 2, 2, 2, 2 }));
}

TEST_F(TableDialogTest, HeaderAndFooterRowsAlwaysLeaveABodyRow)
{
    // Headers and footers together may take at most rows - 1. With a single row that leaves 0 for
    // both.
    const Id single = addTable(1, 2);
    caretInCell(single, 0, 0);
    runDialog(QStringLiteral("tableOptions"), [](QDialog* dialog) {
        for (const char* name : { "tableHeaderRows", "tableFooterRows" })
            EXPECT_EQ(namedChild<QSpinBox>(dialog, name)->maximum(), 0) << name;
    }, true);

    const Id table = addTable(4, 2);
    caretInCell(table, 0, 0);
    runDialog(QStringLiteral("tableOptions"), [](QDialog* dialog) {
        auto* headers = namedChild<QSpinBox>(dialog, "tableHeaderRows");
        auto* footers = namedChild<QSpinBox>(dialog, "tableFooterRows");
        // Of 4 rows, 3 are free to be headers or footers. Two headers leave a maximum of 3 - 2 = 1
        // for the footers.
        EXPECT_EQ(headers->maximum(), 3);
        headers->setValue(2);
        EXPECT_EQ(footers->maximum(), 1);
        // The spin box clamps 3 to its maximum of 1. That one footer in turn lowers the header
        // maximum to 3 - 1 = 2, so the limits work in both directions.
        footers->setValue(3);
        EXPECT_EQ(footers->value(), 1);
        EXPECT_EQ(headers->maximum(), 2);
    });
    EXPECT_EQ(tableOf(table).headerRows, 2);
    EXPECT_EQ(tableOf(table).footerRows, 1);
}

TEST_F(TableDialogTest, TableOptionsWriteOnlyChangesAndPreviewRollsBack)
{
    const Id table = addTable(3, 2);
    caretInCell(table, 1, 1);
    const Table before = tableOf(table);
    const QStringList undo = activeDocument()->undoLabels();

    // An OK without any edit must not leave an undo step.
    runDialog(QStringLiteral("tableOptions"), [](QDialog*) { });
    EXPECT_EQ(activeDocument()->undoLabels(), undo);

    runDialog(QStringLiteral("tableOptions"), [this, table](QDialog* dialog) {
        // Preview is switched on before the edits, so the values reach the document while the
        // dialog is still open.
        namedChild<QCheckBox>(dialog, "dialogPreview")->setChecked(true);
        namedChild<LengthEdit>(dialog, "tableSpaceBefore")->setValue(30);
        namedChild<LengthEdit>(dialog, "tableBorderWeight")->setValue(4);
        EXPECT_EQ(tableOf(table).spaceBefore, 30); // previewed
        EXPECT_EQ(tableOf(table).border.weight, 4);
    }, true);
    // After cancelling, the table must match the old copy in everything but the revision, and the
    // previewed edits must not show up among the undo steps.
    Table after = tableOf(table);
    after.revision = before.revision;
    EXPECT_EQ(after, before);
    EXPECT_EQ(activeDocument()->undoLabels(), undo);

    runDialog(QStringLiteral("tableOptions"), [](QDialog* dialog) {
        auto* pattern = namedChild<QComboBox>(dialog, "tableAlternating");
        // The entry is found by its stored value, so the test does not depend on the order of the
        // list.
        pattern->setCurrentIndex(pattern->findData(qint64(qv::model::AlternatingFills::rows)));
    });
    EXPECT_EQ(tableOf(table).alternating, qv::model::AlternatingFills::rows);
    // The 30 from the cancelled run must not come back with this OK, which writes the fill pattern
    // alone.
    EXPECT_EQ(tableOf(table).spaceBefore, before.spaceBefore);
    EXPECT_EQ(activeDocument()->undoLabels(), undo + QStringList { QStringLiteral("Table Options") });
}

TEST_F(TableDialogTest, TheDialogsRefuseWhenTheTableIsGone)
{
    const Id table = addTable(2, 2);
    // Both dialogs go through the same steps: the table is deleted while the dialog is open, and
    // OK must then report the problem instead of closing.
    for (const auto& [id, message] : { std::pair { "tableOptions", "The table is no longer there." },
             std::pair { "cellOptions", "The cells are no longer there." } }) {
        QString shown;
        // The previous round deleted the table and brought it back, so the caret is placed anew
        // for each dialog.
        caretInCell(table, 0, 0);
        runDialog(QLatin1String(id), [&, this](QDialog* dialog) {
            // A value is changed so that OK has something to write. The id is a C string, and
            // wrapping the literal in std::string compares the text rather than the pointers.
            namedChild<QDoubleSpinBox>(dialog, id == std::string("tableOptions") ? "tableFirstTint" : "cellFillTint")->setValue(10);
            activeDocument()->deleteTable(table);
            dialog->accept();
            // A result of 0 means the dialog was not accepted. It stays open with its message,
            // which is why the run ends by cancelling.
            EXPECT_FALSE(dialog->result());
            shown = namedChild<QLabel>(dialog, "dialogProblem")->text();
            // Undo restores the table under the same id for the next round.
            activeDocument()->undo();
        }, true);
        EXPECT_EQ(shown, QLatin1String(message)) << id;
    }
}

// ---- The widgets ----

TEST_F(TableDialogTest, TheEdgePickerTogglesTheNearestOfferedLine)
{
    ShellCellEdgeProxy picker;
    picker.resize(96, 72);
    // The cell is (10, 10) to (86, 62); its centre (48, 36).
    struct ClickCase
    {
        // The mask of offered lines, the clicked point, and the line expected there, with 0 for
        // none.
        int available;
        QPointF at;
        int toggled;
    };
    // The nearest offered line within 7 px is taken, and a tie goes to the horizontal one. The
    // centre therefore gives the inner horizontal line, the vertical one if only that is offered,
    // and nothing with 15, where the closest outer line is 26 px away. Lines reach 4 px past their
    // ends: (5, 67) is 5 px beyond both the bottom and the left line.
    const ClickCase cases[] = {
        { 63, { 10, 10 }, ShellCellEdgeProxy::Top }, // a corner takes the horizontal edge
        { 63, { 48, 10 }, ShellCellEdgeProxy::Top }, // where the inner vertical line meets it
        { 63, { 86, 36 }, ShellCellEdgeProxy::Right },
        { 63, { 86, 62 }, ShellCellEdgeProxy::Bottom },
        { 63, { 48, 36 }, ShellCellEdgeProxy::InnerHorizontal },
        { 15 | 32, { 48, 36 }, ShellCellEdgeProxy::InnerVertical },
        { 15, { 48, 36 }, 0 },
        { 63, { 12, 24 }, ShellCellEdgeProxy::Left },
        { 63, { 5, 24 }, ShellCellEdgeProxy::Left },
        { 63, { 2, 24 }, 0 }, // 8 px off the left line
        { 63, { 30, 3 }, ShellCellEdgeProxy::Top }, // 7 px above the top line
        { 63, { 30, 2 }, 0 }, // 8 px above it
        { 63, { 5, 67 }, 0 }, // beyond the 4 px extensions of the bottom and left lines
    };
    for (const ClickCase& c : cases) {
        // Going through an empty set first gives each case the same start, whatever the case
        // before it offered.
        picker.setAvailableEdges(0);
        picker.setAvailableEdges(c.available);
        EXPECT_EQ(picker.edgeAt(c.at), c.toggled) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(TableDialogTest, TheEdgePickerAnnouncesOnlyRealToggles)
{
    ShellCellEdgeProxy picker;
    picker.resize(96, 72);
    QSignalSpy spy(&picker, &ShellCellEdgeProxy::edgesChanged);
    // The click is on the bottom line at the point where the inner vertical line meets it; the
    // bottom edge wins.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(48, 62));
    EXPECT_EQ(picker.selectedEdges(), 63 & ~ShellCellEdgeProxy::Bottom);
    // The right button toggles as well. One pixel above the bottom line is close enough, so that
    // edge comes back on.
    QTest::mouseClick(&picker, Qt::RightButton, {}, QPoint(30, 61));
    EXPECT_EQ(picker.selectedEdges(), 63);
    // This point is 8 px from both the right and the top line, out of reach, so the signal count
    // stays at 2.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(94, 2));
    EXPECT_EQ(spy.count(), 2);
    // Lines that are no longer offered also leave the selection: 63 becomes 15.
    picker.setAvailableEdges(15);
    EXPECT_EQ(picker.selectedEdges(), 15);
}

TEST_F(TableDialogTest, TheSwatchComboListsColoursAndKeepsAMissingId)
{
    // Without a document the combo still reports the none swatch.
    qv::ui::ShellSwatchCombo empty(nullptr);
    EXPECT_EQ(empty.currentSwatch(), qv::model::kNoneSwatch);

    qv::model::Swatch gradient;
    gradient.name = QStringLiteral("Sunset");
    gradient.kind = qv::model::SwatchKind::gradient;
    const Id gradientId = activeDocument()->addSwatch(gradient);
    qv::ui::ShellSwatchCombo combo(session()->activeDocument());
    // Gradients are left out of the list, so looking up the new id finds no row.
    EXPECT_EQ(combo.findData(QVariant::fromValue<quint64>(gradientId)), -1);
    const int none = combo.findData(QVariant::fromValue<quint64>(qv::model::kNoneSwatch));
    // A lookup that fails gives -1, and the icon check below needs a real row, so the test stops
    // here in that case.
    ASSERT_GE(none, 0);
    // The none swatch has a see-through icon, sampled at its middle pixel.
    EXPECT_EQ(combo.itemIcon(none).pixmap(12, 12).toImage().pixelColor(6, 6).alpha(), 0);
    const int black = combo.findData(QVariant::fromValue<quint64>(qv::model::kBlackSwatch));
    ASSERT_GE(black, 0);
    EXPECT_LT(combo.itemIcon(black).pixmap(12, 12).toImage().pixelColor(6, 6).lightness(), 40);

    const int listed = combo.count();
    // An unknown id gets a row of its own. Selecting it again after another swatch must reuse that
    // row, so the count grows by one, and the id still reads back unchanged.
    combo.selectSwatch(987654);
    combo.selectSwatch(qv::model::kBlackSwatch);
    combo.selectSwatch(987654);
    EXPECT_EQ(combo.count(), listed + 1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("(missing)"));
    EXPECT_EQ(combo.currentSwatch(), Id(987654));
}

TEST_F(TableDialogTest, TheStrokeEditorLoadsSilently)
{
    // The second argument is the prefix of the child names, hence editType and editWeight below.
    qv::ui::ShellCellStrokeEditor editor(session()->activeDocument(), QStringLiteral("edit"));
    int changes = 0;
    editor.onChanged = [&changes] { ++changes; };
    BorderLine line { 2.5, qv::model::kBlackSwatch, 60, qv::model::StrokeType::dotted };
    editor.setStroke(line);
    EXPECT_EQ(editor.stroke(), line);
    BorderLine odd = line;
    // This value does not read back: the editor still reports dotted, the type from the load
    // before.
    odd.type = qv::model::StrokeType(7);
    editor.setStroke(odd);
    EXPECT_EQ(editor.stroke().type, qv::model::StrokeType::dotted);
    // Neither load may call onChanged, or opening a dialog would count as an edit.
    EXPECT_EQ(changes, 0);
    // Each edit reports once, two in all. The weight field clamps 9000 to its maximum of 800.
    namedChild<QComboBox>(&editor, "editType")->setCurrentIndex(0);
    namedChild<LengthEdit>(&editor, "editWeight")->setValue(9000);
    EXPECT_EQ(editor.stroke().weight, 800);
    EXPECT_EQ(changes, 2);
}

} // namespace
