// The tables tool: creating and reading tables, the cell addressing every operation shares, writing
// cells, restructuring, formatting, converting to and from text, the document's table limits, and
// every failure leaving the document as it was.

#include "HeadlessSessionFixture.h"

#include "DocumentBuilder.h"

#include "model/story/Story.h"

using namespace qv::headless;
using qv::core::Id;

// Sends JSON arguments to the "tables" tool of a headless session and checks both the answer and
// the document record behind it. The constructor opens a new document with one text frame, so each
// test starts from the same story, and the helpers create or read tables through the tool itself.
// Tests of refusals take a DocumentState first and compare it after the call, which shows that a
// failed operation left nothing behind. Within a test the calls build on one another: a table
// changed by one operation is the input of the next, so their order matters.
class TablesToolTest : public HeadlessTest
{
protected:
    // openNew() comes first because the builder is bound to doc() and adds the frame there. The
    // story id is read back through the frame, since addTextFrame() answers the frame's id and not
    // the story's.
    TablesToolTest()
    {
        openNew();
        builder = std::make_unique<DocumentBuilder>(doc());
        frame = builder->addTextFrame("Body", QRectF(0, 0, 300, 400));
        story = doc().data()->object(frame)->story;
    }

    // Hands back the raw Result, so that tests of refusals can read its error. Calls that are
    // expected to work go through ok().
    Result tables(const QString& args)
    {
        return session->call("tables", jsonObject(args.toUtf8().constData()));
    }
    /// A call that must succeed; its answer.
    QJsonObject ok(const QString& args)
    {
        const Result result = tables(args);
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions need a function returning
        // void. After a failure the test therefore goes on with whatever data the result holds;
        // the arguments in the message tell which call it was.
        EXPECT_TRUE(result.ok()) << args.toStdString() << ": " << result.error.toStdString();
        return result.data;
    }
    /// A table of `rows` × `columns` made by create in the fixture's story; its id.
    Id create(int rows, int columns, const QString& more = QString())
    {
        // `more` is pasted in just before the closing brace, so it has to bring its own leading
        // comma, as in `, "cells": [["keep"]]`. It is filled in last, so a percent sign followed
        // by a digit inside it is not taken for a placeholder of the other values. `story` is read
        // at the time of the call: a test that assigns another story creates its tables there.
        const QJsonObject made = ok(QString(R"({"op": "create", "story": %1, "rows": %2, "columns": %3%4})")
                                        .arg(story)
                                        .arg(rows)
                                        .arg(columns)
                                        .arg(more));
        // A failed create has no "table" key, and toInteger() then answers 0, so later calls fail
        // on id 0 rather than on some other table.
        return Id(made.value("table").toInteger());
    }
    QJsonArray cells(Id table)
    {
        // Reads the cells through get, because the answer of create leaves them out for a long
        // table.
        return ok(QString(R"({"op": "get", "table": %1})").arg(table)).value("cells").toArray();
    }
    // The lookup is dereferenced without a check, so the id has to name a table that exists at
    // that moment.
    const qv::model::Table& record(Id table) const { return *doc().data()->table(table); }
    const qv::model::TableCell& cell(Id table, int row, int column) const
    {
        const qv::model::Table& t = record(table);
        // Cells lie row after row in one list, and the number of column widths is the row stride.
        // In a table of 3 rows and 2 columns, cell (1, 1) is at 1 * 2 + 1 = 3.
        return t.cells.at(row * t.columnWidths.size() + column);
    }

    std::unique_ptr<DocumentBuilder> builder;
    Id frame = 0;
    // The story that create() uses. It starts as the frame's story, but a test may point it at
    // another one.
    Id story = 0;
};

TEST_F(TablesToolTest, CreateAnswersTheTableAndTheFitOfItsStory)
{
    // Counted beforehand to show that creating the table, filling its cells and setting widths and
    // header row together make a single undo step.
    const int steps = int(doc().undoLabels().size());
    // The size comes from "cells": two rows, and two columns from the longer one, so the short
    // second row is filled up with an empty cell. "START" shows that the position words ignore
    // case, and "1in" is 72 points, which makes the width 100 + 72 = 172.
    const QJsonObject made = ok(QString(R"({"op": "create", "object": %1, "at": "START",
        "cells": [["a", "b"], ["c"]], "column_widths": [100, "1in"], "header_rows": 1})")
                                    .arg(frame));
    EXPECT_EQ(doc().undoLabels().size(), steps + 1);
    EXPECT_EQ(doc().undoText(), "Table");
    EXPECT_EQ(made.value("at").toInt(), 0);
    EXPECT_EQ(made.value("rows").toInt(), 2);
    EXPECT_EQ(made.value("columns").toInt(), 2);
    EXPECT_EQ(made.value("column_widths").toArray(), (QJsonArray { 100, 72 }));
    EXPECT_EQ(made.value("width").toDouble(), 172);
    EXPECT_EQ(made.value("header_rows").toInt(), 1);
    EXPECT_EQ(
        made.value("cells").toArray(), (QJsonArray { QJsonArray { "a", "b" }, QJsonArray { "c", "" } }));
    // No height was asked for, so this is the default: a row at least 3 points high that may grow
    // with its text.
    EXPECT_EQ(made.value("row_heights").toArray().at(0).toObject(),
        (QJsonObject { { "height", 3 }, { "mode", "atLeast" } }));
    EXPECT_EQ(made.value("border").toObject().value("color").toString(), "[Black]");
    EXPECT_TRUE(made.value("fits").toBool());
    EXPECT_EQ(made.value("overset_characters").toInt(), 0);

    // Without a size the table is one cell; the frame's column width is the default width, and a
    // story without a frame takes 400 points.
    const QJsonObject single = ok(QString(R"({"op": "create", "story": %1})").arg(story));
    EXPECT_EQ(single.value("cells").toArray(), (QJsonArray { QJsonArray { "" } }));
    EXPECT_EQ(single.value("width").toDouble(), 300);
    const Id frameless = builder->addStory("Loose");
    EXPECT_EQ(ok(QString(R"({"op": "create", "story": %1})").arg(frameless)).value("width").toDouble(), 400);

    // A long table answers without its cells; get answers them.
    const QJsonObject tall = ok(QString(R"({"op": "create", "story": %1, "rows": 51})").arg(story));
    EXPECT_FALSE(tall.contains("cells"));
    EXPECT_EQ(cells(Id(tall.value("table").toInteger())).size(), 51);
}

TEST_F(TablesToolTest, RefusalsLeaveNoTable)
{
    // The messages about offsets quote the story's length. For "Body" that is 4: offset 4, the
    // end, is still valid, while the from_text case asks for 5 and is refused.
    const int length = doc().data()->story(story)->length();
    // Each entry breaks one rule. Four rows of cells raise the lowest accepted "rows" to 4, so 2
    // is refused; 2000 rows of 200 columns pass the bounds on each number but make 400000 cells. A
    // missing "table" key and one that is null get different messages, the latter with an empty
    // id.
    const struct
    {
        QString args;
        QString error;
    } cases[] = {
        { R"({"op": "fold"})",
            "\"op\" must be one of: create, get, set_cells, format, insert_rows, insert_columns, "
            "delete_rows, "
            "delete_columns, merge, unmerge, split, row_height, column_width, delete, to_text, from_text." },
        { QString(R"({"op": "create", "story": %1, "rows": 2, "cells": [[1], [2], [3], [4]]})").arg(story),
            "\"rows\" must be a whole number from 4 to 2000. (\"cells\" needs at least that many.)" },
        { QString(R"({"op": "create", "story": %1, "at": "middle"})").arg(story),
            QString("\"at\" is an offset from 0 to %1, \"start\" or \"end\".").arg(length) },
        { QString(R"({"op": "create", "story": %1, "columns": 3, "column_widths": [100, 50]})").arg(story),
            "\"column_widths\" needs one length per column (3)." },
        // Within the tool's bounds, past the document's: the document says why.
        { QString(R"({"op": "create", "story": %1, "rows": 2000, "columns": 200})").arg(story),
            "A table can have at most 100000 cells." },
        { QString(R"({"op": "create", "story": %1, "cells": [["a"], "b"]})").arg(story),
            "\"cells\" row 2 must be a list of cells." },
        { QString(R"({"op": "create", "story": %1, "cells": [[{}]]})").arg(story),
            "cell [0, 0]: give the text as exactly one of \"text\" (plain), \"runs\" (formatted pieces) " },
        { QString(R"({"op": "from_text", "story": %1, "start": %2})").arg(story).arg(length + 1),
            QString("\"start\" must be a whole number from 0 to %1.").arg(length) },
        { R"({"op": "get"})", "tables op get needs \"table\": the table id." },
        { R"({"op": "merge", "table": null})", "There is no table ." },
        // Only a number in the id range names a table: negatives, fractions past it and texts do not.
        { R"({"op": "get", "table": -1})", "There is no table -1." },
        { R"({"op": "delete", "table": 1e30})", "There is no table 1e+30." },
    };
    for (const auto& c : cases) {
        const DocumentState before(doc());
        const Result result = tables(c.args);
        // Compared by its beginning, because some entries, such as the one on a cell's text forms,
        // give just the first part of a longer message.
        EXPECT_TRUE(result.error.startsWith(c.error)) << c.args.toStdString() << "\n"
                                                      << result.error.toStdString();
        EXPECT_TRUE(before.unchangedIn(doc())) << c.args.toStdString();
    }
    EXPECT_TRUE(doc().data()->storyTables(story).isEmpty());

    // The table has to exist here: the refusal then comes from the id being given as text, not
    // from the id being unknown.
    const Id table = create(1, 1);
    EXPECT_EQ(tables(QString(R"({"op": "get", "table": "%1"})").arg(table)).error,
        QString("There is no table %1.").arg(table));
}

TEST_F(TablesToolTest, AddressingCoversTheTableUnlessNarrowed)
{
    // Rows and columns differ in number, so an answer that mixed the two up would show.
    const Id table = create(3, 4);
    const QString sentence = " The table has 3 row(s) and 4 column(s), counted from 0.";
    // The lower bound of "row_end" follows "row": with row 2 of rows 0 to 2, just 2 is left.
    // "count" is held to 1 to 2000 whatever the size of the table, so its message quotes those
    // bounds and not the 3 rows.
    const struct
    {
        const char* keys;
        QString error;
    } refused[] = {
        { R"("row": 5)", "\"row\" must be a whole number from 0 to 2." + sentence },
        { R"("row": 2, "row_end": 1)", "\"row_end\" must be a whole number from 2 to 2." + sentence },
        { R"("count": 0)", "\"count\" must be a whole number from 1 to 2000." + sentence },
        { R"("count": 2001)", "\"count\" must be a whole number from 1 to 2000." + sentence },
    };
    for (const auto& c : refused) {
        const DocumentState before(doc());
        EXPECT_EQ(
            tables(QString(R"({"op": "merge", "table": %1, %2})").arg(table).arg(c.keys)).error, c.error)
            << c.keys;
        EXPECT_TRUE(before.unchangedIn(doc()));
    }

    // With "row" alone the range ends in that same row and spans the full width, hence row 1 to 1
    // and column 0 to 3.
    const QJsonObject row = ok(QString(R"({"op": "merge", "table": %1, "row": 1})").arg(table));
    EXPECT_EQ(row.value("merged").toArray(),
        (QJsonArray {
            QJsonObject { { "row", 1 }, { "column", 0 }, { "row_end", 1 }, { "column_end", 3 } } }));
    // Splits the merged row up again, so that the next unmerge really finds nothing to do. An
    // answer without merged cells has no "merged" key at all.
    ok(QString(R"({"op": "unmerge", "table": %1, "row": 1})").arg(table));
    // Nothing to unmerge: done without a change.
    EXPECT_FALSE(ok(QString(R"({"op": "unmerge", "table": %1})").arg(table)).contains("merged"));
    const QJsonObject whole = ok(QString(R"({"op": "merge", "table": %1})").arg(table));
    EXPECT_EQ(whole.value("merged").toArray(),
        (QJsonArray {
            QJsonObject { { "row", 0 }, { "column", 0 }, { "row_end", 2 }, { "column_end", 3 } } }));
}

TEST_F(TablesToolTest, SetCellsWritesFromACornerAndRollsBackWhole)
{
    const Id table = create(2, 3, R"(, "cells": [["keep"]])");
    // null skips its position, so "keep" stays, and the short first row leaves its third cell
    // alone. Numbers and booleans are stored as their text, 1 as "1" and true as "true".
    ok(QString(R"({"op": "set_cells", "table": %1, "cells": [[null, "x"], [1, true, []]]})").arg(table));
    EXPECT_EQ(cells(table), (QJsonArray { QJsonArray { "keep", "x", "" }, QJsonArray { "1", "true", "" } }));

    // One snapshot serves the three refusals below, since none of them may change anything. In the
    // first, "a" on its own could be written, but the bad second row makes the whole call fail.
    const DocumentState before(doc());
    EXPECT_EQ(tables(QString(R"({"op": "set_cells", "table": %1, "cells": [["a"], "b"]})").arg(table)).error,
        "\"cells\" row 2 must be a list of cells.");
    // Two cells from column 2 need columns 2 and 3, and the last column is 2. This message counts
    // rows from 0, as the addressing does, while the one on a malformed "cells" list counts from
    // 1.
    EXPECT_EQ(
        tables(QString(R"({"op": "set_cells", "table": %1, "row": 1, "column": 2, "cells": [["y", "z"]]})")
                   .arg(table))
            .error,
        "\"cells\" reaches row 1, column 3, but the table has 2 row(s) and 3 column(s).");
    EXPECT_EQ(tables(QString(R"({"op": "set_cells", "table": %1})").arg(table)).error,
        "set_cells needs \"cells\".");
    EXPECT_TRUE(before.unchangedIn(doc()));

    // A covered position writes its merged cell, which the answer shows in its place.
    ok(QString(R"({"op": "merge", "table": %1, "row": 0, "column": 1, "column_end": 2})").arg(table));
    const QJsonObject written
        = ok(QString(R"({"op": "set_cells", "table": %1, "column": 2, "cells": [[{"text": "m\nn"}]]})")
                 .arg(table));
    // The text sent to column 2 shows up at column 1, where the merged cell begins. QJsonValue()
    // is JSON null and marks the covered position, which keeps it apart from an empty cell, shown
    // as "". A paragraph break is read back as a newline.
    EXPECT_EQ(written.value("cells").toArray().at(0), (QJsonArray { "keep", "m\nn", QJsonValue() }));
}

TEST_F(TablesToolTest, RestructuringAndConversions)
{
    // A story with no other text, so that after to_text its plain text is just what the table
    // turned into.
    story = builder->addStory(QString());
    const Id table = create(2, 2, R"(, "cells": [["a", "b"], ["c", "d"]])");
    // Two rows go in above the first, making 4. The delete that follows names no row and so starts
    // at row 0, which takes out the same two empty rows and leaves a, b and c, d as they were.
    EXPECT_EQ(ok(QString(R"({"op": "insert_rows", "table": %1, "before": 0, "count": 2})").arg(table))
                  .value("rows")
                  .toInt(),
        4);
    EXPECT_EQ(
        ok(QString(R"({"op": "delete_rows", "table": %1, "count": 2})").arg(table)).value("rows").toInt(), 2);
    EXPECT_EQ(ok(QString(R"({"op": "insert_columns", "table": %1})").arg(table)).value("columns").toInt(), 3);
    EXPECT_EQ(ok(QString(R"({"op": "delete_columns", "table": %1, "column": 2})").arg(table))
                  .value("columns")
                  .toInt(),
        2);
    // "Vertical" shows that the direction ignores case. One column is added, not one for each
    // existing column: without a range, split does not cover the whole table as merge does.
    EXPECT_EQ(ok(QString(R"({"op": "split", "table": %1, "direction": "Vertical"})").arg(table))
                  .value("columns")
                  .toInt(),
        3);
    EXPECT_EQ(tables(QString(R"({"op": "split", "table": %1, "direction": "up"})").arg(table)).error,
        "\"direction\" must be one of: horizontal, vertical.");
    // "before" may equal the number of rows, 2, which means after the last one. 3 is the first
    // value out of range.
    EXPECT_EQ(tables(QString(R"({"op": "insert_rows", "table": %1, "before": 3})").arg(table)).error,
        "\"before\" must be a whole number from 0 to 2.");
    // A count the tool takes can still grow a table past the document's limits, which refuse it.
    const Id wide = create(1, 100);
    // Taken after the wide table is made, so it covers that table too. Growing it would give (1 +
    // 2000) * 100 = 200100 cells.
    const DocumentState unchanged(doc());
    EXPECT_EQ(tables(QString(R"({"op": "insert_rows", "table": %1, "count": 2000})").arg(wide)).error,
        "A table can have at most 100000 cells.");
    EXPECT_TRUE(unchanged.unchangedIn(doc()));
    // The wide table stands in the same story, so it has to go before the story's plain text is
    // compared below.
    ok(QString(R"({"op": "delete", "table": %1})").arg(wide));

    const DocumentState before(doc());
    EXPECT_EQ(tables(QString(R"({"op": "to_text", "table": %1, "separator": 5})").arg(table)).error,
        "\"separator\" must be text.");
    EXPECT_TRUE(before.unchangedIn(doc()));
    const QJsonObject converted
        = ok(QString(R"({"op": "to_text", "table": %1, "separator": "|"})").arg(table));
    EXPECT_EQ(converted.value("converted").toInteger(), qint64(table));
    EXPECT_TRUE(converted.contains("fits"));
    EXPECT_FALSE(converted.contains("cells"));
    const QString text = doc().data()->story(story)->plainText();
    // Rows become paragraphs, parted by U+2029, and cells are parted by the separator. The split
    // left an empty cell between a and b. The second row gives two pieces for three columns, so
    // its extra position is left out rather than written as an empty piece.
    EXPECT_EQ(text, QString("a||b") + QChar(0x2029) + "c|d");

    // The range is the single character "a", yet the first row holds all of "a||b": from_text
    // widens the range to whole paragraphs. Two separators in a row give an empty cell.
    const QJsonObject back
        = ok(QString(R"({"op": "from_text", "story": %1, "length": 1, "separator": "|"})").arg(story));
    EXPECT_EQ(back.value("cells").toArray().at(0), (QJsonArray { "a", "", "b" }));
    const Id again = Id(back.value("table").toInteger());
    const QJsonObject deleted = ok(QString(R"({"op": "delete", "table": %1})").arg(again));
    EXPECT_EQ(deleted.value("deleted").toInteger(), qint64(again));
    EXPECT_TRUE(deleted.contains("overset_characters"));
    EXPECT_EQ(tables(QString(R"({"op": "get", "table": %1})").arg(again)).error,
        QString("There is no table %1.").arg(again));

    // Made before the document is set read-only, because merge needs a table to be refused on.
    // Reading with get still works afterwards.
    const Id kept = create(1, 1);
    doc().setReadOnly(true);
    EXPECT_EQ(tables(QString(R"({"op": "merge", "table": %1})").arg(kept)).error,
        "This document was written by a newer version of Sellevon and is read-only.");
    EXPECT_TRUE(tables(QString(R"({"op": "get", "table": %1})").arg(kept)).ok());
}

TEST_F(TablesToolTest, FormatStartsFromTheFirstCellsLines)
{
    const Id table = create(3, 2);
    // Sets the weight alone. The checks below show it on all four sides of all six cells, with the
    // black swatch kept, so keys left out of "stroke" do not reset a line.
    ok(QString(R"({"op": "format", "table": %1, "format": {"stroke": {"weight": 0}}})").arg(table));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c) {
            for (const qv::model::BorderLine& line : { cell(table, r, c).top, cell(table, r, c).bottom,
                     cell(table, r, c).left, cell(table, r, c).right }) {
                EXPECT_EQ(line.weight, 0);
                EXPECT_EQ(line.swatch, qv::model::kBlackSwatch);
            }
        }
    }

    ok(QString(R"({"op": "format", "table": %1, "row": 1,
        "format": {"stroke": {"weight": 2}, "top": {"type": "dashed"}, "insets": {"left": 6}, "fill": "none"}})")
            .arg(table));
    EXPECT_EQ(cell(table, 1, 0).top.type, qv::model::StrokeType::dashed);
    // "top" starts from the line the first cell had before the call, of weight 0, and not from the
    // weight 2 that "stroke" gives in the same call. The other sides, like the bottom below, do
    // get 2.
    EXPECT_EQ(cell(table, 1, 0).top.weight, 0);
    EXPECT_EQ(cell(table, 1, 1).bottom.weight, 2);
    // The third value is the left inset. It alone changes to 6, and the other three keep 4, as
    // does the cell in row 0, which is outside the range.
    EXPECT_TRUE(cell(table, 1, 1).insets == (qv::core::Sides { 4, 4, 6, 4 }));
    EXPECT_TRUE(cell(table, 0, 0).insets == (qv::core::Sides { 4, 4, 4, 4 }));

    const QString rotation = "\"rotation\" of a cell is 0, 90, 180 or 270.";
    // The values are pasted in as raw JSON, so the last one is a text and not a number. 360 is
    // refused rather than turned into 0.
    for (const char* value : { "45", "360", "\"90\"" }) {
        const DocumentState before(doc());
        EXPECT_EQ(
            tables(
                QString(R"({"op": "format", "table": %1, "format": {"rotation": %2}})").arg(table).arg(value))
                .error,
            rotation);
        EXPECT_TRUE(before.unchangedIn(doc()));
    }
    ok(QString(R"({"op": "format", "table": %1, "format": {"rotation": 270}})").arg(table));
    EXPECT_EQ(cell(table, 2, 1).rotation, 270);
}

TEST_F(TablesToolTest, TablePropsSizesAndWholeCallRollback)
{
    const Id table = create(3, 2);
    // 3 is within the accepted range of 0 to 3, but the table keeps 2, so that one of its three
    // rows stays outside the header.
    EXPECT_EQ(ok(QString(R"({"op": "format", "table": %1, "props": {"header_rows": 3}})").arg(table))
                  .value("header_rows")
                  .toInt(),
        2);
    // An empty "alternating" object is enough to switch the fills on, by rows and with a first
    // tint of 20.
    ok(QString(
        R"({"op": "format", "table": %1, "props": {"alternating": {}, "border": {"weight": "2pt", "color": "paper"}}})")
            .arg(table));
    EXPECT_EQ(record(table).alternating, qv::model::AlternatingFills::rows);
    EXPECT_EQ(record(table).alternatingFirstTint, 20);
    EXPECT_EQ(record(table).border.swatch, Id(2));

    // The third entry pairs a valid cell fill with an invalid border type. The fill must not stay
    // behind, so "format" and "props" succeed or fail together. The last entry names a range but
    // nothing to change in it.
    const struct
    {
        const char* args;
        QString error;
    } refused[] = {
        { R"("props": {"header_rows": 4})", "\"header_rows\" must be a whole number from 0 to 3." },
        { R"("props": {"alternating": {"mode": "diagonal"}})",
            "\"alternating.mode\" must be one of: none, rows, columns." },
        { R"("format": {"fill": "paper"}, "props": {"border": {"type": "wavy"}})",
            "\"border.type\" must be one of: solid, dashed, dotted, double." },
        { R"("format": {"top": 1})", "\"top\" must be { weight , color , tint , type }." },
        { R"("format": {"stroke": {"width": 1}})",
            "Unknown key \"width\" in \"stroke\". Accepted keys: weight, color, tint, type." },
        { R"("format": 1)", "\"format\" must be an object of cell keys." },
        { R"("first": 1)",
            "format needs \"format\" (cell keys for the range) and / or \"props\" (table keys)." },
    };
    for (const auto& c : refused) {
        const DocumentState before(doc());
        EXPECT_EQ(
            tables(QString(R"({"op": "format", "table": %1, %2})").arg(table).arg(c.args)).error, c.error)
            << c.args;
        EXPECT_TRUE(before.unchangedIn(doc())) << c.args;
    }

    // Five rows from row 1 would end at row 5, while the last one is 2. The range is refused, not
    // cut down to the rows there are.
    EXPECT_EQ(
        tables(
            QString(R"({"op": "row_height", "table": %1, "first": 1, "count": 5, "height": 20})").arg(table))
            .error,
        "No such row.");
    // Without a range the height goes to all three rows. The mode is read in any case and answered
    // as "exactly".
    const QJsonArray heights
        = ok(QString(R"({"op": "row_height", "table": %1, "height": 20, "mode": "Exactly"})").arg(table))
              .value("row_heights")
              .toArray();
    EXPECT_EQ(heights.size(), 3);
    for (const QJsonValue& height : heights)
        EXPECT_EQ(height.toObject(), (QJsonObject { { "height", 20 }, { "mode", "exactly" } }));
    // "row" narrows the call to a single row, so row 1 keeps the 20 points set just before.
    ok(QString(R"({"op": "row_height", "table": %1, "row": 2, "height": 30})").arg(table));
    EXPECT_EQ(record(table).rows.at(1).height, 20);
    EXPECT_EQ(record(table).rows.at(2).height, 30);

    EXPECT_EQ(tables(QString(R"({"op": "column_width", "table": %1, "width": 0})").arg(table)).error,
        "The width must be positive.");
    EXPECT_EQ(ok(QString(R"({"op": "column_width", "table": %1, "column": 1, "width": "1in"})").arg(table))
                  .value("column_widths")
                  .toArray()
                  .at(1)
                  .toDouble(),
        72);
}
