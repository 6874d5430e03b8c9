// Insert Table through its opener on a real document: where the caret must be, the dialog's
// rows, a range replaced by the table in one undo step with the caret in its first cell, the
// width taken from the caret's column, a cell's text area or 300 pt for a sliver of a column, and
// the warning of a table the document refuses.

#include "DialogsFixture.h"

#include "model/Table.h"
#include "model/story/Story.h"
#include "services/layout/LayoutService.h"
#include "services/session/OpenDocument.h"
#include "ui/dialogs/registry/DialogRegistrations.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>

#include <tuple>

namespace {

using qv::core::Id;
using qv::test::DialogTest;
using qv::test::namedChild;

/// Longest wait for a document's layout, which a table in a cell is measured in.
constexpr int kLayoutWaitMs = 30000;

class InsertTableTest : public DialogTest
{
protected:
    InsertTableTest() { qv::ui::registerDocumentDialogs(*shell, context()); }

    /// A text frame of `rect` holding `text` in a new document; its story.
    Id frameStory(const QString& text, const QRectF& rect = QRectF(36, 36, 300, 300))
    {
        if (!session()->activeDocument())
            newDocument();
        qv::model::Document* document = activeDocument();
        const Id page = document->data()->pages.constFirst().id;
        const Id frame
            = document->addObject(qv::model::makeRectObject(qv::model::ObjectKind::textFrame, rect), page, true);
        const Id story = document->data()->object(frame)->story;
        EXPECT_TRUE(document->insertText(story, 0, text, false, std::nullopt));
        return story;
    }
    qv::model::Selection* selection() const { return session()->activeDocument()->selection(); }
    /// The tables anchored in `story`.
    QList<Id> tablesOf(Id story) const { return activeDocument()->data()->storyTables(story); }
    const qv::model::Table& table(Id id) const { return *activeDocument()->data()->table(id); }
    /// Opens "insertTable" with `rows` as body, header and footer rows (no change when empty).
    void insert(std::initializer_list<int> rows = {}, bool cancel = false)
    {
        runDialog(QStringLiteral("insertTable"), [rows](QDialog* dialog) {
            const char* names[] = { "insertTableRows", "insertTableHeaderRows", "insertTableFooterRows" };
            int at = 0;
            for (const int value : rows)
                namedChild<QSpinBox>(dialog, names[at++])->setValue(value);
        }, cancel);
    }
};

TEST_F(InsertTableTest, TheCaretMustStandWhereATableMayGo)
{
    struct Case
    {
        const char* hint;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        { "Open or create a document first", [] {} },
        { "Click in a text frame with the Type tool first: the table goes where the caret is",
            [this] { frameStory(QStringLiteral("ab")); } },
        { "A table goes in a frame's text or in a table cell, at most four tables deep",
            [this] {
                const Id story = frameStory(QStringLiteral("ab"));
                const Id footnote = activeDocument()->insertFootnote(story, 1);
                ASSERT_NE(footnote, Id(0));
                selection()->setText(footnote, 0, 0);
            } },
        { "A table goes in a frame's text or in a table cell, at most four tables deep",
            [this] {
                // A caret in the cell of a table four deep.
                Id holder = frameStory(QStringLiteral("ab"));
                for (int depth = 0; depth < 4; ++depth) {
                    const Id nested = activeDocument()->insertNewTable(holder, 0, 1, 1, 100);
                    ASSERT_NE(nested, Id(0));
                    holder = table(nested).cells.constFirst().story;
                }
                selection()->setText(holder, 0, 0);
            } },
        { "This document is read-only",
            [this] {
                selection()->setText(frameStory(QStringLiteral("ab")), 1, 1);
                activeDocument()->setReadOnly(true);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        shell->hints.clear();
        c.arrange();
        shell->openDialog(QStringLiteral("insertTable"));
        EXPECT_EQ(shell->hints, QStringList { QLatin1String(c.hint) });
        EXPECT_TRUE(shell->modalDialogs.isEmpty());
    }
}

TEST_F(InsertTableTest, TheDialogAsksForBodyColumnsHeaderAndFooterRowsAndCancelChangesNothing)
{
    const Id story = frameStory(QStringLiteral("ab"));
    selection()->setText(story, 1, 1);
    const QStringList steps = activeDocument()->undoLabels();
    QStringList labels;
    QString group;
    QList<int> shown;
    runDialog(QStringLiteral("insertTable"), [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Insert Table"));
        group = dialog->findChild<QGroupBox*>()->title();
        const auto* form = dialog->findChild<QFormLayout*>();
        for (int row = 0; row < form->rowCount(); ++row) {
            labels.append(qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget())->text());
            shown.append(qobject_cast<QSpinBox*>(form->itemAt(row, QFormLayout::FieldRole)->widget())->value());
        }
        // Sixty columns at most: more leave columns narrower than their cells' insets; a table
        // keeps a body row and a column.
        const std::tuple<const char*, int, int> bounds[]
            = { { "insertTableColumns", 100, 60 }, { "insertTableColumns", 0, 1 }, { "insertTableRows", 0, 1 } };
        for (const auto& [name, asked, kept] : bounds) {
            auto* spin = namedChild<QSpinBox>(dialog, name);
            spin->setValue(asked);
            EXPECT_EQ(spin->value(), kept) << name << " " << asked;
        }
    }, true);
    EXPECT_EQ(shell->modalDialogs, QStringList { QStringLiteral("insertTableDialog") });
    EXPECT_EQ(group, QStringLiteral("Table Dimensions"));
    EXPECT_EQ(labels, (QStringList { QStringLiteral("Body rows:"), QStringLiteral("Columns:"),
                          QStringLiteral("Header rows:"), QStringLiteral("Footer rows:") }));
    EXPECT_EQ(shown, (QList<int> { 4, 4, 0, 0 }));
    EXPECT_TRUE(tablesOf(story).isEmpty());
    EXPECT_EQ(activeDocument()->undoLabels(), steps);
}

TEST_F(InsertTableTest, ARangeBecomesTheTableInOneStepAndTheCaretGoesIntoItsFirstCell)
{
    const Id story = frameStory(QStringLiteral("abcdef"));
    selection()->setText(story, 4, 1);
    const qsizetype steps = activeDocument()->undoLabels().size();
    insert({ 3, 2, 1 });
    EXPECT_EQ(activeDocument()->undoLabels().mid(steps), QStringList { QStringLiteral("Insert Table") });
    EXPECT_EQ(activeDocument()->data()->story(story)->plainText(), QStringLiteral("a\uFFFCef"));
    const QList<Id> tables = tablesOf(story);
    ASSERT_EQ(tables.size(), 1);
    const qv::model::Table& made = table(tables.constFirst());
    EXPECT_EQ(made.rows.size(), 6) << "header and footer rows come on top of the body rows";
    EXPECT_EQ(made.columnWidths.size(), 4);
    EXPECT_EQ(made.headerRows, 2);
    EXPECT_EQ(made.footerRows, 1);
    EXPECT_DOUBLE_EQ(made.totalWidth(), 300) << "as wide as the frame's column";
    EXPECT_EQ(selection()->text(), (qv::model::Selection::TextRange { made.cells.constFirst().story, 0, 0 }));

    // With a plain caret nothing is deleted.
    selection()->setText(story, 0, 0);
    insert();
    EXPECT_EQ(activeDocument()->data()->story(story)->plainText(), QStringLiteral("\uFFFCa\uFFFCef"));
}

TEST_F(InsertTableTest, InACellTheNewTableTakesTheCellsTextAreaAndEachTableIsOneUndo)
{
    const Id story = frameStory(QStringLiteral("abcdef"));
    selection()->setText(story, 1, 4);
    insert({ 1 });
    const QList<Id> outer = tablesOf(story);
    ASSERT_EQ(outer.size(), 1);
    const qv::model::TableCell& cell = table(outer.constFirst()).cells.constFirst();
    const double area = table(outer.constFirst()).columnWidths.at(0) - cell.insets.left - cell.insets.right;
    const Id cellStory = cell.story;
    ASSERT_EQ(selection()->text().story, cellStory);
    // The cell is measured in the layout the user sees.
    ASSERT_TRUE(session()->activeDocument()->layoutService()->waitForCompletion(kLayoutWaitMs));

    insert({ 1 });
    const QList<Id> inner = tablesOf(cellStory);
    ASSERT_EQ(inner.size(), 1);
    EXPECT_DOUBLE_EQ(table(inner.constFirst()).totalWidth(), area);

    ASSERT_TRUE(activeDocument()->undo());
    EXPECT_TRUE(tablesOf(cellStory).isEmpty());
    ASSERT_TRUE(activeDocument()->undo());
    EXPECT_EQ(activeDocument()->data()->story(story)->plainText(), QStringLiteral("abcdef"));
}

TEST_F(InsertTableTest, TheTableIsAsWideAsTheColumnUnlessTheColumnIsASliver)
{
    struct Case
    {
        double frameWidth;
        int columns;
        double tableWidth;
    };
    // Two columns with a 12 pt gutter share what is left of 300 pt; a 10 pt column is no measure.
    for (const Case& c : { Case { 300, 2, 144 }, Case { 10, 1, 300 } }) {
        SCOPED_TRACE(c.frameWidth);
        const Id story = frameStory(QStringLiteral("ab"), QRectF(36, 36, c.frameWidth, 300));
        const Id frame = activeDocument()->data()->story(story)->frames.constFirst();
        qv::model::ObjectProps props;
        qv::model::TextFrameOptions options = activeDocument()->data()->appearanceOf(frame).textFrame;
        options.columns = c.columns;
        options.gutter = 12;
        props.textFrame = options;
        ASSERT_TRUE(activeDocument()->applyObjectProps({ frame }, props));
        selection()->setText(story, 1, 1);
        insert();
        const QList<Id> tables = tablesOf(story);
        ASSERT_EQ(tables.size(), 1);
        EXPECT_DOUBLE_EQ(table(tables.constFirst()).totalWidth(), c.tableWidth);
    }
}

TEST_F(InsertTableTest, ATableTheDocumentRefusesIsAWarningAndLeavesNoStep)
{
    const Id story = frameStory(QStringLiteral("abc"));
    selection()->setText(story, 0, 2);
    const QStringList steps = activeDocument()->undoLabels();
    // The document turns read-only while the dialog is open: the opener's check has passed.
    runDialog(QStringLiteral("insertTable"), [this](QDialog*) { activeDocument()->setReadOnly(true); });
    EXPECT_EQ(shell->asked, QStringList { QStringLiteral("insertTableFailed") });
    EXPECT_EQ(shell->warningTexts, QStringList { QStringLiteral("The table could not be inserted here.") });
    EXPECT_FALSE(shell->warningDetails.value(0).isEmpty()) << "the document's reason";
    EXPECT_EQ(activeDocument()->data()->story(story)->plainText(), QStringLiteral("abc"));
    EXPECT_EQ(activeDocument()->undoLabels(), steps);
}

} // namespace
