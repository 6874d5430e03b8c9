/*
 * Covers table formatting and the conversions between tables and text, called through Document and
 * checked in the stored data. Most tests start from a TableTestDocument, whose story reads
 * "before", one placeholder character for the table, then "after", with the cell texts in stories
 * of their own. Refusals are checked by message and by an unchanged document, while successful
 * calls are checked by their undo label and the resulting records. Conversions move text between
 * the cell stories and the surrounding story, so these tests also count stories and undo the steps
 * again.
 */
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/TableGrid.h"
#include "model/operations/TableEditing.h"
#include "tests/model/TableTestDocument.h"
#include "DocumentBuilder.h"
#include "RefusalCheck.h"
#include "StoryCharacters.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace qv::model;
using qv::core::Id;
using qv::model::fixtures::TableTestDocument;

namespace {

// Sets the weight alone, so two lines built here differ only by that number and a test can tell
// which option an edge received.
BorderLine line(double weight)
{
    BorderLine result;
    result.weight = weight;
    return result;
}

// The ids are passed in at call time because a new document is built for each case, after the list
// of cases exists.
struct FormattingRefusal
{
    const char* name;
    std::function<bool(Document&, Id table, Id story)> call;
    QString message;
};

TEST(TableFormatting, RefusalsLeaveTheDocumentUnchanged)
{
    const QString noTable = QStringLiteral("No such table.");
    // The table has 2 rows and 2 columns. Cell ranges are given by first and last cell, so row 2
    // is already outside. Columns and rows are given as first index and count: columns 1 and 2
    // reach past the end, and a count of 0 rows is refused too.
    const QList<FormattingRefusal> cases {
        { "setCellOptions missing table",
            [](Document& d, Id t, Id) { return d.setCellOptions(t + 999, 0, 0, 0, 0, CellOptions {}); },
            noTable },
        { "setCellOptions outside",
            [](Document& d, Id t, Id) { return d.setCellOptions(t, 0, 0, 2, 0, CellOptions {}); },
            QStringLiteral("No such cell.") },
        { "setCellOptions unknown swatch",
            [](Document& d, Id t, Id) {
                CellOptions options;
                options.fillSwatch = 98765;
                return d.setCellOptions(t, 0, 0, 0, 0, options);
            },
            QStringLiteral("No such swatch.") },
        { "setColumnWidth range", [](Document& d, Id t, Id) { return d.setColumnWidth(t, 1, 2, 10); },
            QStringLiteral("No such column.") },
        { "setColumnWidth zero", [](Document& d, Id t, Id) { return d.setColumnWidth(t, 0, 1, 0); },
            QStringLiteral("The width must be positive.") },
        { "setColumnWidth not a number",
            [](Document& d, Id t, Id) {
                // NaN compares false with everything, so a check written as width <= 0 would let
                // it through.
                return d.setColumnWidth(t, 0, 1, std::numeric_limits<double>::quiet_NaN());
            },
            QStringLiteral("The width must be positive.") },
        { "setRowHeight range",
            [](Document& d, Id t, Id) { return d.setRowHeight(t, 0, 0, RowHeightMode::exactly, 5); },
            QStringLiteral("No such row.") },
        { "setTableOptions missing",
            [](Document& d, Id t, Id) { return d.setTableOptions(t + 999, TableOptions {}); }, noTable },
        { "convertTableToText missing",
            [](Document& d, Id t, Id) { return d.convertTableToText(t + 999, QStringLiteral("\t")); },
            noTable },
        { "deleteTable missing", [](Document& d, Id t, Id) { return d.deleteTable(t + 999); }, noTable },
        { "convertTextToTable missing story",
            [](Document& d, Id, Id s) {
                // The conversion returns the id of the new table, and 0 stands for a refusal.
                return d.convertTextToTable(s + 999, 0, 3, QStringLiteral(",")) != 0;
            },
            QStringLiteral("No such story.") },
        { "convertTextToTable no separator",
            [](Document& d, Id, Id s) { return d.convertTextToTable(s, 0, 3, QString()) != 0; },
            QStringLiteral("A column separator is needed.") },
        { "convertTextToTable too many columns",
            [](Document& d, Id, Id s) { return d.convertTextToTable(s, 0, 3, QStringLiteral("e")) != 0; },
            QStringLiteral("A table can have at most 500 columns.") },
    };
    for (const FormattingRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        TableTestDocument t(2, 2);
        // A first paragraph of 600 'e's splits at "e" into more columns than a table may have.
        DocumentBuilder(*t.document).build([&](Draft& draft) {
            // The 600 separators would make 601 columns. The paragraph mark at the end keeps this
            // text apart from the paragraph that holds the table.
            draft.story(t.story)->insert(0, makeStoryText(QString(600, u'e') + kParagraph, {}));
        });
        const auto call = [&] { return c.call(*t.document, t.table, t.story); };
        EXPECT_TRUE(isRefused(*t.document, call, c.message));

        // Repeats the same call, which is wrong for its own reason as well, so the read-only
        // message has to win over the specific one.
        t.document->setReadOnly(true);
        EXPECT_TRUE(isRefused(*t.document, call, QStringLiteral("The document is read-only.")));
    }
}

TEST(TableFormatting, ConvertTextToTableRefusesGridsPastTheLimits)
{
    struct Case
    {
        const char* name;
        int paragraphs;
        QString paragraph; ///< cut at commas
        QString message;
    };
    // Each case passes one limit while keeping to the others that come into play. 500 commas cut a
    // paragraph into 501 columns; 499 commas give 500 columns, which is allowed, but 201 such rows
    // make 100500 cells.
    const QList<Case> cases {
        { "rows", kMaxTableRows + 1, QStringLiteral("r"), QStringLiteral("A table can have at most 10000 rows.") },
        { "columns", 1, QString(kMaxTableColumns, u','), QStringLiteral("A table can have at most 500 columns.") },
        { "cells", 201, QString(kMaxTableColumns - 1, u','),
            QStringLiteral("A table can have at most 100000 cells.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableTestDocument t(1, 1);
        const QString text = QString(c.paragraph + kParagraph).repeated(c.paragraphs);
        {
            // The inner block ends the draft's life before the conversion runs on the committed
            // text.
            Draft draft(*t.document->privateData());
            draft.story(t.story)->insert(0, makeStoryText(text, {}));
            t.document->privateData()->commit(QStringLiteral("Text"), draft, nullptr);
        }
        // Read after the text was committed, so that a difference later could only come from the
        // refused conversion.
        const quint64 revision = t.document->revision();
        // One less than the text length keeps the end of the range inside the last inserted
        // paragraph, so the story's own paragraph is not counted as a further row.
        EXPECT_EQ(t.document->convertTextToTable(t.story, 0, int(text.size()) - 1, QStringLiteral(",")),
            qv::core::kNoId);
        EXPECT_EQ(t.document->lastError(), c.message);
        EXPECT_EQ(t.document->revision(), revision);
    }
}

TEST(TableFormatting, ConvertTextToTableRefusesPathText)
{
    TableTestDocument t(1, 1);
    Id pathStory = 0;
    DocumentBuilder(*t.document).build(
        [&](Draft& draft) {
            // The story is left empty, so the refusal depends on its kind and not on any text in
            // it.
            pathStory = draft.addStory(StoryKind::pathText, qv::core::kNoId)->id;
        },
        QStringLiteral("Path"));
    EXPECT_EQ(t.document->convertTextToTable(pathStory, 0, 0, QStringLiteral(",")), qv::core::kNoId);
    EXPECT_EQ(t.document->lastError(), QStringLiteral("Text on a path cannot hold a table."));
}

TEST(TableFormatting, CellRotationIsReducedToAQuarterTurn)
{
    // The stored angle is the next quarter turn at or below the given one, counted within a full
    // circle. So 100 becomes 90 and 45 becomes 0, while -1 corresponds to 359 and becomes 270.
    const QList<std::pair<int, int>> cases { { -90, 270 }, { 100, 90 }, { 45, 0 }, { 720, 0 }, { -1, 270 } };
    for (const auto& [given, stored] : cases) {
        SCOPED_TRACE(given);
        TableTestDocument t(1, 1);
        CellOptions options;
        options.rotation = given;
        ASSERT_TRUE(t.document->setCellOptions(t.table, 0, 0, 0, 0, options));
        EXPECT_EQ(t.cell(0, 0).rotation, stored);
    }
}

TEST(TableFormatting, LinesKeepNeighbouringCellsInAgreement)
{
    TableTestDocument t(4, 3);
    CellOptions options;
    // Six different weights make it possible to trace an edge back to the option it came from.
    options.top = line(2);
    options.bottom = line(3);
    options.left = line(4);
    options.right = line(5);
    options.innerHorizontal = line(6);
    options.innerVertical = line(7);
    // The range covers rows 1 to 2 and columns 0 to 1 of a table with 4 rows and 3 columns. That
    // leaves neighbours above, below and to the right, but none to the left.
    ASSERT_TRUE(t.document->setCellOptions(t.table, 1, 0, 2, 1, options));
    EXPECT_EQ(t.document->undoText(), QStringLiteral("Cell Options"));

    // Every shared edge of the whole table holds one line on both sides.
    const Table& table = t.tableRecord();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The last row and the last column have no neighbour on that side, so they are left
            // out.
            if (i + 1 < 4) {
                EXPECT_EQ(t.cell(i, j).bottom, t.cell(i + 1, j).top) << i << "," << j;
            }
            if (j + 1 < 3) {
                EXPECT_EQ(t.cell(i, j).right, t.cell(i, j + 1).left) << i << "," << j;
            }
        }
    }
    EXPECT_EQ(t.cell(0, 0).bottom, line(2)); // above the range
    // The edge between rows 1 and 2 lies inside the range and takes the inner horizontal line, not
    // the bottom line.
    EXPECT_EQ(t.cell(1, 1).bottom, line(6));
    EXPECT_EQ(t.cell(2, 0).bottom, line(3));
    EXPECT_EQ(t.cell(3, 1).top, line(3)); // below the range
    EXPECT_EQ(t.cell(1, 0).left, line(4));
    EXPECT_EQ(t.cell(1, 0).right, line(7));
    EXPECT_EQ(t.cell(2, 2).left, line(5)); // right of the range
    EXPECT_EQ(t.cell(0, 2).left, BorderLine {}); // untouched
    EXPECT_EQ(table.cells.size(), 12);
}

TEST(TableFormatting, CellOptionsCoverCutMergedCellsAndOnlyGivenFields)
{
    TableTestDocument t(3, 3);
    // The merge covers (1, 1) to (2, 2). The range below ends at (1, 1) and so cuts it, which
    // makes the range grow to the whole table.
    t.editTable([](Table& table, Draft& draft) { mergeCellRange(draft, table, 1, 1, 2, 2); });
    CellOptions options;
    options.fillTint = 40;
    ASSERT_TRUE(t.document->setCellOptions(t.table, 0, 0, 1, 1, options));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(t.cell(i, j).fillTint, 40) << i << "," << j;
    }
    // Only fillTint was set in the options, so the swatch and the insets must keep the values they
    // had.
    EXPECT_EQ(t.cell(0, 0).fillSwatch, kNoneSwatch);
    EXPECT_EQ(t.cell(0, 0).insets, (qv::core::Sides { 4, 4, 4, 4 }));

    // Applying a value the cell already has succeeds without adding an undo step.
    const int steps = int(t.document->undoLabels().size());
    EXPECT_TRUE(t.document->setCellOptions(t.table, 0, 0, 0, 0, options));
    EXPECT_EQ(int(t.document->undoLabels().size()), steps);
}

TEST(TableFormatting, WidthsHeightsAndTableOptions)
{
    TableTestDocument t(3, 2);
    // The arguments are the first column and the number of columns, so only column 1 changes and
    // column 0 keeps its 150.
    ASSERT_TRUE(t.document->setColumnWidth(t.table, 1, 1, 80));
    EXPECT_EQ(t.tableRecord().columnWidths, QList<double>({ 150, 80 }));
    // Two rows starting at row 0 are changed, which leaves row 2 at its default. A negative height
    // is stored as 0 rather than refused, unlike a width that is not positive.
    ASSERT_TRUE(t.document->setRowHeight(t.table, 0, 2, RowHeightMode::exactly, -5));
    EXPECT_EQ(t.tableRecord().rows.at(1), (TableRow { RowHeightMode::exactly, 0 }));
    EXPECT_EQ(t.tableRecord().rows.at(2), TableRow {});

    TableOptions options;
    // With 3 rows, 5 header rows are cut to 2 so that one body row remains. Nothing is then left
    // for the footer, and its 1 becomes 0.
    options.headerRows = 5;
    options.footerRows = 1;
    options.alternatingFirstCount = 0;
    options.spaceAfter = 9;
    ASSERT_TRUE(t.document->setTableOptions(t.table, options));
    EXPECT_EQ(t.document->undoText(), QStringLiteral("Table Options"));
    const Table& table = t.tableRecord();
    EXPECT_EQ(table.headerRows, 2);
    EXPECT_EQ(table.footerRows, 0);
    EXPECT_EQ(table.alternatingFirstCount, 1);
    EXPECT_EQ(table.spaceAfter, 9);
    // An option that was not given leaves the field as it was, here still at the default of a new
    // table.
    EXPECT_EQ(table.spaceBefore, Table {}.spaceBefore);
}

TEST(TableFormatting, TableToTextToTableRoundTripsWithUndo)
{
    TableTestDocument t(2, 2, { "A", "B", "C", "D" });
    // Counts the cell stories too. They disappear with the table, which is why one story remains
    // after the conversion, and the undo has to bring them back.
    const qsizetype storiesWithTable = t.document->data()->stories.size();
    const QString tab = QStringLiteral("\t");

    ASSERT_TRUE(t.document->convertTableToText(t.table, tab));
    EXPECT_EQ(t.document->undoText(), QStringLiteral("Convert Table to Text"));
    // Cells in a row are joined by the separator and rows by a paragraph mark. No mark is added
    // around the table, so "before" runs into the first cell and "after" follows the last.
    EXPECT_EQ(t.storyText(), QStringLiteral("beforeA\tB") + kParagraph + QStringLiteral("C\tDafter"));
    EXPECT_EQ(t.document->data()->table(t.table), nullptr);
    EXPECT_EQ(t.document->data()->stories.size(), 1);

    // The range runs from position 3, inside "beforeA", to 13, just after the D. Both paragraphs
    // are only touched but are taken whole, so "before" and "after" end up in cells.
    const Id made = t.document->convertTextToTable(t.story, 3, 10, tab);
    ASSERT_NE(made, qv::core::kNoId);
    EXPECT_EQ(t.document->undoText(), QStringLiteral("Convert Text to Table"));
    const Table* table = t.document->data()->table(made);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->story, t.story);
    EXPECT_EQ(table->rows.size(), 2);
    EXPECT_EQ(table->columnWidths, QList<double>({ 200, 200 })); // no frame: 400 pt wide
    const QStringList expected { "beforeA", "B", "C", "Dafter" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t.document->data()->story(table->cells.at(i).story)->plainText(), expected.at(i));
    // Both paragraphs went into the table, so the story holds nothing but the placeholder
    // character, with the anchor at position 0.
    EXPECT_EQ(t.storyText(), QString(QChar(kObjectReplacement)));
    EXPECT_EQ(t.document->data()->story(t.story)->anchorPosition(AnchorKind::table, made), 0);

    // The first undo takes back the new table and the second restores the original one, under its
    // old id, with its cell texts.
    ASSERT_TRUE(t.document->undo());
    ASSERT_TRUE(t.document->undo());
    EXPECT_EQ(t.storyText(), QStringLiteral("before\uFFFCafter"));
    EXPECT_EQ(t.document->data()->stories.size(), storiesWithTable);
    EXPECT_EQ(t.cellText(1, 1), QStringLiteral("D"));
}

TEST(TableFormatting, TableToTextSkipsCoveredCellsAndKeepsInlineObjects)
{
    TableTestDocument t(2, 2, { "A", "B", "C", "D" });
    Id inlineObject = 0;
    t.editTable([&](Table& table, Draft& draft) {
        mergeCellRange(draft, table, 0, 1, 1, 1); // B and D join in (0, 1)
        PageObject object;
        object.id = draft.newId();
        object.rect = QRectF(0, 0, 5, 5);
        // The link between object and text is kept on both sides: the object names its story here,
        // and the text anchor below names the object.
        object.anchorStory = table.cells[0].story;
        draft.addObject(object);
        StoryText text = makeStoryText(QString(QChar(kObjectReplacement)), {});
        text.anchors.append(TextAnchor { 0, AnchorKind::inlineObject, object.id });
        // Position 1 is right behind the "A", so the placeholder must appear there in the
        // converted text.
        draft.story(table.cells[0].story)->insert(1, text);
        inlineObject = object.id;
    });
    ASSERT_TRUE(t.document->convertTableToText(t.table, QStringLiteral(",")));
    // The joined cell holds "B" and "D" as two paragraphs, and its paragraph mark is kept in the
    // result. The hidden cell (1, 1) adds neither text nor separator, so the second row is just
    // "C" with no comma.
    EXPECT_EQ(t.storyText(),
        QStringLiteral("beforeA\uFFFC,B") + kParagraph + QStringLiteral("D") + kParagraph
            + QStringLiteral("Cafter"));
    ASSERT_NE(t.document->data()->object(inlineObject), nullptr);
    // The cell story goes away with the table, so the object has to be handed over to the
    // surrounding story.
    EXPECT_EQ(t.document->data()->object(inlineObject)->anchorStory, t.story);
}

TEST(TableFormatting, TextToTableTakesTheTouchedParagraphs)
{
    const QString text = QStringLiteral("a,b") + kParagraph + QStringLiteral("c") + kParagraph
        + QStringLiteral("d,e,f") + kParagraph + QStringLiteral("tail");
    struct Case
    {
        int start;
        int length;
        int rows;
        int columns;
        QString rest;
    };
    // In the first case, positions 1 to 8 reach from the first paragraph into the third, which
    // gives 3 rows, and "d,e,f" sets 3 columns. In the second, a negative length counts as empty
    // instead of reaching back to position 1, so only the paragraph "c" at position 4 is
    // converted.
    const QList<Case> cases {
        { 1, 7, 3, 3, QStringLiteral("\uFFFC") + kParagraph + QStringLiteral("tail") },
        { 4, -3, 1, 1,
            QStringLiteral("a,b") + kParagraph + QStringLiteral("\uFFFC") + kParagraph
                + QStringLiteral("d,e,f") + kParagraph + QStringLiteral("tail") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Document document;
        Id story = 0;
        DocumentBuilder(document).build(
            [&](Draft& draft) {
                Story* s = draft.addStory(StoryKind::main, qv::core::kNoId);
                s->insert(0, makeStoryText(text, {}));
                story = s->id;
            },
            QStringLiteral("Text"));
        const Id made = document.convertTextToTable(story, c.start, c.length, QStringLiteral(","));
        ASSERT_NE(made, qv::core::kNoId);
        const Table* table = document.data()->table(made);
        EXPECT_EQ(table->rows.size(), c.rows);
        EXPECT_EQ(table->columnWidths.size(), c.columns);
        EXPECT_EQ(document.data()->story(story)->plainText(), c.rest);
        // Cells are numbered row by row with 3 columns. Index 4 is the middle of the row made from
        // "c", which is shorter than the widest row and is filled up with empty cells.
        if (c.rows == 3) {
            const auto cellText
                = [&](int i) { return document.data()->story(table->cells.at(i).story)->plainText(); };
            EXPECT_EQ(cellText(1), QStringLiteral("b"));
            EXPECT_EQ(cellText(4), QString());
            EXPECT_EQ(cellText(8), QStringLiteral("f"));
        }
    }
}

TEST(TableFormatting, TextToTableInAFramedStoryTakesOneTextColumn)
{
    Document document;
    Id story = 0;
    DocumentBuilder(document).build(
        [&](Draft& draft) {
            Story* s = draft.addStory(StoryKind::main, qv::core::kNoId);
            s->insert(0, makeStoryText(QStringLiteral("x,y"), {}));
            story = s->id;
            PageObject frame;
            frame.id = draft.newId();
            frame.kind = ObjectKind::textFrame;
            // Two columns with a gutter of 12 leave (312 - 12) / 2 = 150 for one text column, and
            // that is the width the whole table must take.
            frame.rect = QRectF(0, 0, 312, 100);
            frame.story = story;
            TextFrameOptions options;
            options.columns = 2;
            options.gutter = 12;
            frame.props.textFrame = options;
            draft.addObject(frame);
            // The frame names its story and the story lists the frame; both directions are filled
            // in by hand here.
            s->frames.append(frame.id);
        },
        QStringLiteral("Frame"));
    const Id made = document.convertTextToTable(story, 0, 3, QStringLiteral(","));
    ASSERT_NE(made, qv::core::kNoId);
    EXPECT_DOUBLE_EQ(document.data()->table(made)->totalWidth(), 150);
}

TEST(TableFormatting, DeleteTableRemovesOneCharacterAndUndoBringsItBack)
{
    TableTestDocument t(2, 2, { "A", "B", "C", "D" });
    const qsizetype stories = t.document->data()->stories.size();
    ASSERT_TRUE(t.document->deleteTable(t.table));
    EXPECT_EQ(t.document->undoText(), QStringLiteral("Delete Table"));
    // In the story the table is a single placeholder character, so removing it joins the text on
    // both sides.
    EXPECT_EQ(t.storyText(), QStringLiteral("beforeafter"));
    EXPECT_EQ(t.document->data()->table(t.table), nullptr);
    // The four cell stories must go together with the table, leaving only the story around it.
    EXPECT_EQ(t.document->data()->stories.size(), 1);
    ASSERT_TRUE(t.document->undo());
    EXPECT_EQ(t.storyText(), QStringLiteral("before\uFFFCafter"));
    EXPECT_EQ(t.document->data()->stories.size(), stories);
    EXPECT_EQ(t.cellText(0, 1), QStringLiteral("B"));
}

} // namespace
