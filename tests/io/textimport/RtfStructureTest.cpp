// RTF structure: tables and their grid, merges and nesting, hyperlink fields, footnotes and
// endnotes, lists, the style sheet, the colour table, and files written by LibreOffice and pandoc.

#include "io/placing/PlaceText.h"
#include "io/textimport/rtf/RtfReader.h"
#include "io/textimport/convert/StoryFragmentConversion.h"

#include "TextImportFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv::io;
using qv::test::paragraphText;
using qv::test::paragraphTexts;
using qv::test::readRtfBody;

namespace {

/// Each row as its cells "text@column+colSpan×rowSpan", cells joined by " | ".
QStringList tableShape(const ImportedTable& table)
{
    // A paragraph that anchors a nested table shows as "T" and the table's index in place of its
    // text, so a cell holding "before", table 0 and "after" reads "before/T0/after". The shape
    // therefore shows where a nested table sits as well as that it exists.
    QStringList rows;
    for (const ImportedRow& row : table.rows) {
        QStringList cells;
        for (const ImportedCell& cell : row.cells) {
            QStringList texts;
            for (const ImportedParagraph& p : cell.paragraphs)
                texts.append(p.tableIndex >= 0 ? QStringLiteral("T%1").arg(p.tableIndex) : paragraphText(p));
            // Column and spans go into the string beside the text, so one list comparison checks
            // content, grid position and merges together. An empty cell still leaves its position,
            // as in "@0+1x1".
            cells.append(QStringLiteral("%1@%2+%3x%4")
                             .arg(texts.join(u'/'))
                             .arg(cell.column)
                             .arg(cell.colSpan)
                             .arg(cell.rowSpan));
        }
        rows.append(cells.join(QStringLiteral(" | ")));
    }
    return rows;
}

// In a level text the first byte is the length and a byte such as \'00 or \'01 stands for the
// number of that level. So \'02\'00. is a number and a full stop, and \'03(\'01) is a number in
// brackets. The override table then links ls1 to list 10, ls2 to list 20 and ls3 to list 30, and
// paragraphs name a list by its ls number.
const QByteArray kListTables
    = "{\\*\\listtable"
      "{\\list\\listid10{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext\\'02\\'00.;}}"
      "{\\listlevel\\levelnfc4\\levelstartat1\\levelfollow1{\\leveltext\\'03(\\'01);}}}"
      "{\\list\\listid20{\\listlevel\\levelnfc23\\f1{\\leveltext\\'01\\u-3913 ?;}}}"
      "{\\list\\listid30{\\listlevel\\levelnfc255{\\leveltext\\'00;}}}}"
      "{\\*\\listoverridetable{\\listoverride\\listid10\\ls1}{\\listoverride\\listid20\\ls2}"
      "{\\listoverride\\listid30\\ls3}}";

} // namespace

// Boundaries from the row definitions build one grid for the whole table, and a cell's column and
// colSpan count in that grid, not in the cells of its own row.
TEST(RtfStructure, TableGridMergesAndRowDefinitions)
{
    struct Case
    {
        // Printed with each check, since the loop runs every case through the same lines and the
        // line number alone would not tell them apart.
        const char* name;
        QByteArray body;
        QStringList shape;
        int columns;
        // In points, at 20 twips to the point: a step of 1000 twips gives 50. The last case, whose
        // rows hold different cell counts, expects no widths at all.
        QList<double> widths;
    };
    // In the second case 1010 lies 10 twips from 1000 and joins its column, while 2016 lies
    // exactly 16 from 2000 and opens a third one, so "d" spans two columns. In the vertical merge
    // the covered cells are left out of their rows, and "b" and "c" still start at column 1. In
    // the last case the second row defines three cells but ends two, and the grid has two columns.
    const QList<Case> cases {
        { "second row without a definition of its own",
            "\\trowd\\cellx1000\\cellx2000\\cellx3000 \\intbl a\\cell b\\cell c\\cell\\row"
            "\\intbl d\\cell e\\cell f\\cell\\row\\pard after\\par",
            { "a@0+1x1 | b@1+1x1 | c@2+1x1", "d@0+1x1 | e@1+1x1 | f@2+1x1" }, 3, { 50, 50, 50 } },
        { "boundaries within 16 twips share a grid column",
            "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
            "\\trowd\\cellx1010\\cellx2016\\intbl c\\cell d\\cell\\row\\pard x\\par",
            { "a@0+1x1 | b@1+1x1", "c@0+1x1 | d@1+2x1" }, 3, { 50, 50, 0.8 } },
        { "horizontal merge",
            "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clmrg\\cellx3000\\intbl wide\\cell\\cell\\cell\\row"
            "\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row\\pard x\\par",
            { "wide@0+3x1", "a@0+1x1 | b@1+1x1 | c@2+1x1" }, 3, { 50, 50, 50 } },
        { "vertical merge over three rows",
            "\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl tall\\cell a\\cell\\row"
            "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell b\\cell\\row"
            "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell c\\cell\\row\\pard x\\par",
            { "tall@0+1x3 | a@1+1x1", "b@1+1x1", "c@1+1x1" }, 2, { 50, 50 } },
        { "a vertical merge without a start is an ordinary cell",
            "\\trowd\\clvmrg\\cellx1000\\intbl lone\\cell\\row\\pard x\\par", { "lone@0+1x1" }, 1, { 50 } },
        { "a cell ended without text has one empty paragraph",
            "\\trowd\\cellx1000\\cellx2000\\intbl\\cell b\\cell\\row\\pard x\\par", { "@0+1x1 | b@1+1x1" }, 2,
            { 50, 50 } },
        { "rows of different cell counts",
            "\\trowd\\cellx1000\\intbl a\\cell\\row\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl b\\cell "
            "c\\cell"
            "\\row\\pard x\\par",
            { "a@0+1x1", "b@0+1x1 | c@1+1x1" }, 2, {} },
    };
    for (const Case& c : cases) {
        const ImportedText text = readRtfBody(c.body);
        // This stops the test at the first case without exactly one table, because the checks
        // below read tables.first().
        ASSERT_EQ(text.tables.size(), 1) << c.name;
        EXPECT_EQ(tableShape(text.tables.first()), c.shape) << c.name;
        EXPECT_EQ(text.tables.first().columns, c.columns) << c.name;
        // The doubles are compared exactly. The 0.8 of the second case is 16 / 20; converting to
        // points first and subtracting 100 from 100.8 would give a slightly different number and
        // fail.
        EXPECT_EQ(text.tables.first().columnWidths, c.widths) << c.name;
        // The anchor paragraph precedes the text after the table.
        ASSERT_EQ(text.paragraphs.size(), 2) << c.name;
        // The table takes up one paragraph in the body, which points to it by index and carries no
        // runs of its own. The second paragraph is the text after the table.
        EXPECT_EQ(text.paragraphs.first().tableIndex, 0) << c.name;
        EXPECT_EQ(text.paragraphs.first().runs.size(), 0) << c.name;
    }
}

// The definition is written once and holds for the rows that follow. Gathering its 1000 boundaries
// anew for each of the 20000 rows would mean 20 million steps. No time is measured here, so such a
// slowdown shows only in how long the test runs.
TEST(RtfStructure, ALongTableUnderOneWideDefinitionGathersItsGridOnce)
{
    QByteArray body = "\\trowd";
    for (int i = 1; i <= 1000; ++i)
        body += "\\cellx" + QByteArray::number(i * 100);
    for (int row = 0; row < 20000; ++row)
        body += "\\intbl x\\cell\\row";
    // The input ends straight after the last "row", without a "pard" or further text, so the end
    // of the document has to close the table.
    const ImportedText text = readRtfBody(body);
    ASSERT_EQ(text.tables.size(), 1);
    EXPECT_EQ(text.tables.first().rows.size(), 20000);
    // A row ends a single cell, and boundaries that no cell uses add no columns: 1000 are defined
    // and one remains.
    EXPECT_EQ(text.tables.first().columns, 1);
}

// The definition of a nested row comes after its cells, inside "nesttableprops", so the cells have
// to be held until "nestrow" tells their boundaries.
TEST(RtfStructure, NestedTablesBecomeAnchorsInTheirCell)
{
    // Closed by "nestrow", and closed by the outer "cell" when "nestrow" is missing.
    const QByteArray nested
        = "\\trowd\\cellx4000\\intbl before\\par"
          "\\itap2 in1\\nestcell in2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000"
          "\\nestrow}\\itap1 after\\cell\\row\\pard tail\\par";
    const ImportedText text = readRtfBody(nested);
    // A table is numbered when it is finished. The inner one ends first and gets index 0, the
    // outer one gets 1, and so the body's anchor paragraph below points to 1.
    ASSERT_EQ(text.tables.size(), 2);
    EXPECT_EQ(tableShape(text.tables.at(0)), QStringList { "in1@0+1x1 | in2@1+1x1" });
    EXPECT_EQ(tableShape(text.tables.at(1)), QStringList { "before/T0/after@0+1x1" });
    EXPECT_EQ(text.paragraphs.at(0).tableIndex, 1);
    EXPECT_EQ(paragraphTexts(text).last(), QStringLiteral("tail"));

    // Here the outer "cell" arrives while the nested row is still open. The nested table must be
    // finished before the text "out" closes the cell, or its anchor would be lost.
    const ImportedText unclosed
        = readRtfBody("\\trowd\\cellx4000\\intbl\\itap2 in\\nestcell\\itap1 out\\cell\\row");
    ASSERT_EQ(unclosed.tables.size(), 2);
    EXPECT_EQ(tableShape(unclosed.tables.at(1)), QStringList { "T0/out@0+1x1" });
}

// The instruction is parsed apart from the field result: the result gives the visible text, and
// the instruction gives the address for its runs.
TEST(RtfStructure, HyperlinkFields)
{
    struct Case
    {
        // A field switch needs a backslash in the RTF text, which is itself escaped there, so one
        // backslash of the instruction takes four in the C++ literal.
        QByteArray instruction;
        QString target;
    };
    // The keyword matches in either case, an address without quotes ends at the blank, and the "o"
    // switch with its tip is ignored. The "l" switch adds a fragment: alone it gives "#anchor",
    // after an address it is appended to it. Another kind of field keeps its result text but gets
    // no link.
    const QList<Case> cases {
        { "HYPERLINK \"https://example.com/a b\"", QStringLiteral("https://example.com/a b") },
        { "hyperlink https://example.com/x \\\\o \"tip\"", QStringLiteral("https://example.com/x") },
        { "HYPERLINK \\\\l \"anchor\"", QStringLiteral("#anchor") },
        { "HYPERLINK \"https://x.org/doc.html\" \\\\l \"part\"", QStringLiteral("https://x.org/doc.html#part") },
        { "PAGE", QString() },
    };
    for (const Case& c : cases) {
        const ImportedText text = readRtfBody(
            "a {\\field{\\*\\fldinst{" + c.instruction + "}}{\\fldrslt{\\ul link}}} b\\par");
        ASSERT_EQ(paragraphTexts(text), QStringList { QStringLiteral("a link b") })
            << c.instruction.toStdString();
        const QList<ImportedRun>& runs = text.paragraphs.first().runs;
        // The underline keeps "link" apart from its neighbours, so there are three runs even for
        // PAGE, where no address would separate them.
        ASSERT_EQ(runs.size(), 3) << c.instruction.toStdString();
        EXPECT_EQ(runs.at(1).hyperlink, c.target) << c.instruction.toStdString();
        // The address must end with the field group, or the text behind the link would become part
        // of it.
        EXPECT_EQ(runs.at(2).hyperlink, QString());
    }
}

// The filter on addresses belongs to toStoryFragment, so code that uses the reader's result
// directly has to expect addresses of any scheme.
TEST(RtfStructure, LinksWithUnsupportedAddressesAreDroppedOnTheWayIntoTheStory)
{
    const ImportedText text
        = readRtfBody("{\\field{\\*\\fldinst HYPERLINK \"javascript:alert(1)\"}{\\fldrslt bad}} "
                            "{\\field{\\*\\fldinst HYPERLINK \"file:///etc/passwd\"}{\\fldrslt file}} "
                            "{\\field{\\*\\fldinst HYPERLINK \"mailto:a@b.c\"}{\\fldrslt mail}}\\par");
    QStringList warnings;
    const qv::model::StoryFragment fragment = toStoryFragment(text, TextImportOptions {}, &warnings);
    QStringList links;
    for (const auto& run : fragment.runs) {
        if (run.props.hyperlink)
            links.append(*run.props.hyperlink);
    }
    EXPECT_EQ(links, QStringList { QStringLiteral("mailto:a@b.c") });
    // Two links are dropped but the warning comes once, so the list does not grow with the number
    // of links.
    EXPECT_EQ(warnings, QStringList { unsupportedLinkWarning() });
}

// A note is stored apart from the body, and a run in the body refers to it by its index in notes.
TEST(RtfStructure, FootnotesAndEndnotes)
{
    // The note mark "chftn" yields no text, neither in the body nor in the note. Blanks after it
    // are dropped too, so " Note text." begins at "N". The third note holds nothing but such
    // blanks.
    const ImportedText text
        = readRtfBody("Body{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} Note text.}"
                            " more{\\footnote\\ftnalt \\chftn  End.}{\\footnote \\chftn   }\\par");
    ASSERT_EQ(text.notes.size(), 3);
    ASSERT_EQ(text.paragraphs.size(), 1);
    QList<int> references;
    for (const ImportedRun& run : text.paragraphs.first().runs) {
        if (run.noteIndex >= 0)
            references.append(run.noteIndex);
    }
    // Even the blank note keeps its reference, so references and notes stay matched one to one and
    // in order.
    EXPECT_EQ(references, QList<int>({ 0, 1, 2 }));
    EXPECT_EQ(paragraphText(text.paragraphs.first()), QStringLiteral("Body more"));
    EXPECT_EQ(paragraphTexts(text.notes.at(0).paragraphs), QStringList { "Note text." });
    EXPECT_FALSE(text.notes.at(0).endnote);
    // "ftnalt" inside the group turns that one note into an endnote; the note before it is not
    // affected.
    EXPECT_TRUE(text.notes.at(1).endnote);
    EXPECT_EQ(text.notes.at(1).paragraphs.first().runs.first().text, QStringLiteral("End."));
    // A note of blanks only: one paragraph without runs.
    ASSERT_EQ(text.notes.at(2).paragraphs.size(), 1);
    EXPECT_TRUE(text.notes.at(2).paragraphs.first().runs.isEmpty());

    QStringList warnings;
    const qv::model::StoryFragment fragment = toStoryFragment(text, TextImportOptions {}, &warnings);
    // The story fragment has one kind of note, so the endnote is counted among the three footnotes
    // and the warning reports the change.
    EXPECT_EQ(fragment.footnotes.size(), 3);
    EXPECT_TRUE(warnings.contains(QStringLiteral("Endnotes were imported as footnotes.")));

    // Footnotes nested beyond seven are skipped with their references.
    QByteArray deep;
    // This opens nine footnotes, one inside the other, and the nine braces added below close them
    // again. The two innermost are skipped, which leaves seven.
    for (int i = 0; i < 9; ++i)
        deep += "x{\\footnote ";
    deep += QByteArray(9, '}');
    EXPECT_EQ(readRtfBody(deep).notes.size(), 7);
}

// listStart tells how a paragraph numbers: a positive value starts the list there, and 0 continues
// it.
TEST(RtfStructure, ListsFromTheListTableAndTheirRestarts)
{
    // The bullet level names font 1 before the font table has defined it. The number can be turned
    // into "Symbol" only once the font table has been read.
    const ImportedText text = readRtfBody(kListTables
        + "{\\fonttbl{\\f1 Symbol;}}"
          "\\pard\\ls1\\ilvl0 one\\par\\pard\\ls1\\ilvl0 two\\par\\pard\\ls1\\ilvl1 sub\\par"
          "\\pard\\ls1\\ilvl0 three\\par\\pard\\ls2 dot\\par\\pard\\ls3 none\\par");
    ASSERT_EQ(text.paragraphs.size(), 6);
    const ImportedParagraph& one = text.paragraphs.at(0);
    // The list types in these tests are 0 for none, 1 for bullets and 2 for numbers.
    EXPECT_EQ(one.listType, 2);
    // The value comes from "levelstartat3" and appears on the first paragraph of the list alone;
    // the second one below has 0.
    EXPECT_EQ(one.listStart, 3);
    ASSERT_TRUE(one.listFormat);
    EXPECT_EQ(one.listFormat->numberStyle, 0);
    EXPECT_EQ(one.listFormat->prefix, QString());
    EXPECT_EQ(one.listFormat->suffix, QStringLiteral("."));
    // A tab follows the number when the level says nothing about it; "levelfollow1" on the second
    // level gives the blank expected further down.
    EXPECT_EQ(one.listFormat->textAfter, QStringLiteral("\t"));
    EXPECT_EQ(text.paragraphs.at(1).listStart, 0);
    const ImportedParagraph& sub = text.paragraphs.at(2);
    EXPECT_EQ(sub.listLevel, 1);
    EXPECT_EQ(sub.listStart, 1);
    // The style number is mapped and not copied: "levelnfc4", lower-case letters in RTF, becomes
    // 2.
    EXPECT_EQ(sub.listFormat->numberStyle, 2);
    EXPECT_EQ(sub.listFormat->prefix, QStringLiteral("("));
    EXPECT_EQ(sub.listFormat->suffix, QStringLiteral(")"));
    EXPECT_EQ(sub.listFormat->textAfter, QStringLiteral(" "));
    // Returning from the sublevel continues the outer list, so "three" does not start again at 3.
    EXPECT_EQ(text.paragraphs.at(3).listStart, 0);
    const ImportedParagraph& dot = text.paragraphs.at(4);
    EXPECT_EQ(dot.listType, 1);
    // RTF writes characters as signed 16-bit numbers: -3913 + 65536 is 61623, or 0xF0B7. Symbol
    // fonts put their characters at 0xF000 and up, and taking that offset away leaves 0xB7.
    EXPECT_EQ(dot.listFormat->bulletChar, QString(QChar(0xB7)));
    EXPECT_EQ(dot.listFormat->bulletFont, QStringLiteral("Symbol"));
    // "levelnfc255" means a level without a number, so the paragraph is plain although it names a
    // list.
    EXPECT_EQ(text.paragraphs.at(5).listType, 0);
}

// Without list tables the kind of list has to be judged from the label text that stands before the
// paragraph.
TEST(RtfStructure, ListTextAndOldStyleNumbering)
{
    struct Case
    {
        QByteArray listText;
        int listType;
    };
    // Digits, and up to five letters, count as a number when the label looks like one: "abcde)" is
    // numbered, while "abcdef." with six letters falls back to a bullet.
    const QList<Case> cases {
        { "1.\\tab", 2 },
        { "(a)", 2 },
        { "iv)", 2 },
        { "abcde)", 2 },
        { "2.1.3", 2 },
        { "\\bullet\\tab", 1 },
        { "abcdef.", 1 },
    };
    for (const Case& c : cases) {
        const ImportedText text = readRtfBody("{\\listtext " + c.listText + "}item\\par plain\\par");
        // The label must not reach the paragraph's text, or it would appear beside the list's own
        // number.
        ASSERT_EQ(paragraphTexts(text), QStringList({ "item", "plain" })) << c.listText.toStdString();
        EXPECT_EQ(text.paragraphs.at(0).listType, c.listType) << c.listText.toStdString();
        // A label counts for its own paragraph only; the next one has none and is plain.
        EXPECT_EQ(text.paragraphs.at(1).listType, 0);
    }
    // "pn" numbering lasts over paragraph ends until "pard".
    const ImportedText pn = readRtfBody("{\\*\\pn\\pnlvlblt}a\\par b\\par\\pard c\\par");
    EXPECT_EQ(pn.paragraphs.at(0).listType, 1);
    EXPECT_EQ(pn.paragraphs.at(1).listType, 1);
    EXPECT_EQ(pn.paragraphs.at(2).listType, 0);
}

// Styles are handed over by name, and paragraphs and runs carry only what differs from their
// style.
TEST(RtfStructure, StyleSheetStylesAreHandedOverWhenUsed)
{
    // The first paragraph style and "Emphasis" build on other entries, two entries are named as
    // unused, and the sheet also holds a table style and the default character style, so the list
    // of names below shows which entries are left out.
    const QByteArray sheet
        = "{\\fonttbl{\\f0 Times;}{\\f1 Arial;}}"
          "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\sbasedon0\\snext0\\f1\\fs32\\b\\qc\\sb240\\tx720"
          " heading 1;}{\\*\\cs10 Default Paragraph Font;}{\\*\\cs11\\sbasedon10\\i Emphasis;}"
          "{\\*\\cs12\\sbasedon10 Unused;}{\\s2\\sbasedon0 Unused Para;}{\\*\\ts3 Table Grid;}}";
    // The title repeats nothing of its style, while the last paragraph repeats its alignment,
    // spacing and tab. In the middle paragraph "plain" is text, not a control word.
    const ImportedText text = readRtfBody(sheet
        + "\\pard\\s1 Title\\par\\pard plain {\\cs11\\i word} {\\cs10 dpf}\\par\\pard\\s1\\qc\\sb240\\tx720 "
          "same\\par");
    ASSERT_EQ(text.paragraphs.size(), 3);
    // The sheet writes "heading 1"; the name is given the capital letter that the built-in heading
    // names have here.
    EXPECT_EQ(text.paragraphs.at(0).styleName, QStringLiteral("Heading 1"));
    // Formatting is a delta from the style: what the paragraph does not repeat is reset.
    EXPECT_EQ(text.paragraphs.at(0).format.alignment, 0);
    EXPECT_EQ(text.paragraphs.at(0).format.spaceBefore, 0.0);
    // The style has an indent of 0 and so does the paragraph, so there is no difference to record.
    // An empty optional means "as the style", whereas 0.0 is an explicit reset.
    EXPECT_EQ(text.paragraphs.at(0).format.leftIndent, std::nullopt);
    // No "s": style 0.
    EXPECT_EQ(text.paragraphs.at(1).styleName, QStringLiteral("Normal"));
    const QList<ImportedRun>& runs = text.paragraphs.at(1).runs;
    // The runs are "plain ", "word", the blank between the groups and "dpf".
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs.at(1).characterStyle, QStringLiteral("Emphasis"));
    // The default character style stands for no style at all, so "dpf" names none.
    EXPECT_EQ(runs.at(3).characterStyle, QString());
    // What the paragraph repeats equals its style, and the difference is empty.
    EXPECT_EQ(text.paragraphs.at(2).format, ImportedParaFormat {});

    QStringList names;
    // An entry reads kind, name, base in angle brackets and next style, where kind 0 is a
    // paragraph style and 1 a character style.
    for (const ImportedStyle& style : text.styles)
        names.append(
            QString::number(style.kind) + u':' + style.name + u'<' + style.basedOn + u'>' + style.nextStyle);
    // "Emphasis" is based on the default character style, which is not handed over, so its base is
    // empty and does not name a style that is absent.
    EXPECT_EQ(names, QStringList({ "0:Heading 1<Normal>Normal", "0:Normal<>", "1:Emphasis<>" }));
    const ImportedStyle& heading = text.styles.first();
    EXPECT_EQ(heading.charFormat.fontFamily, QStringLiteral("Arial"));
    // Font sizes are in half-points, 32 giving 16. Spacing and tabs are in twips, so 240 gives 12
    // and 720 gives 36.
    EXPECT_EQ(heading.charFormat.size, 16.0);
    EXPECT_EQ(heading.charFormat.bold, true);
    // A style states its values in full: italic is false and the indent is 0.0 although the sheet
    // mentions neither.
    EXPECT_EQ(heading.charFormat.italic, false);
    EXPECT_EQ(heading.paraFormat.alignment, 1);
    EXPECT_EQ(heading.paraFormat.spaceBefore, 12.0);
    EXPECT_EQ(heading.paraFormat.leftIndent, 0.0);
    EXPECT_EQ(heading.paraFormat.tabs, QList<ImportedTab>({ ImportedTab { 36, 0, QString() } }));

    // "sl" 0 under a style with line spacing gives single spacing explicitly.
    const ImportedText spaced
        = readRtfBody("{\\stylesheet{\\s5\\sl480\\slmult1 Double;}}\\pard\\s5\\sl0 x\\par");
    // The style's 480 is double spacing, as 240 twips make one line. If "sl0" were taken as
    // nothing said, the paragraph would inherit the double spacing.
    EXPECT_EQ(spaced.paragraphs.first().format.lineSpacing, (ImportedLineSpacing { 0, 1.0 }));
}

// Colours are looked up by position in the table, and an empty entry means automatic, which is
// reported as no colour.
TEST(RtfStructure, ColourTableEntries)
{
    const ImportedText text = readRtfBody("{\\colortbl;\\red255\\green0\\blue0;\\blue200;;}"
                                                "{\\cf1 r}{\\cf2 b}{\\cf3 auto}{\\cf9 outside}\\par");
    const QList<ImportedRun>& runs = text.paragraphs.first().runs;
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs.at(0).format.color, 0xFFFF0000u);
    // Components left out count as 0, so "blue200" alone gives 0x0000C8 with full opacity in
    // front.
    EXPECT_EQ(runs.at(1).format.color, 0xFF0000C8u);
    EXPECT_EQ(runs.at(2).format.color, std::nullopt);
    // An index beyond the end of the table is treated like automatic instead of failing.
    EXPECT_EQ(runs.at(3).format.color, std::nullopt);

    // Explicit black reaches the story as the document's black swatch.
    const ImportedText black
        = readRtfBody("{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s1\\cf1 Red;}}"
                            "\\pard\\s1{\\cf0 black}\\par");
    // The style is red and the text asks for entry 0, the automatic one. Reported as no colour it
    // would turn red, so it has to arrive as explicit black.
    const qv::model::StoryFragment fragment = toStoryFragment(black, TextImportOptions {}, nullptr);
    ASSERT_FALSE(fragment.runs.isEmpty());
    EXPECT_EQ(fragment.runs.first().props.fillSwatch, qv::model::kBlackSwatch);
}

TEST(RtfStructure, StoryTextHoldsNoNulOrLoneSurrogate)
{
    // -10179 is 0xD83D and -8704 is 0xDE00, the two halves of a surrogate pair, with "c" between
    // them so that they cannot join. A zero comes in twice, once as "u0" and once as a hex byte.
    // The question marks are fallback characters, which the reader skips.
    const ImportedText text = readRtfBody("a\\u0?b\\u-10179?c\\u-8704?d\\'00e\\par");
    const qv::model::StoryFragment fragment = toStoryFragment(text, TextImportOptions {}, nullptr);
    // The check goes by code unit and would refuse a valid pair as well, so the input must not
    // place the two halves side by side.
    for (const QChar c : fragment.text) {
        EXPECT_FALSE(c.isNull());
        EXPECT_FALSE(c.isSurrogate());
    }
    // The zero character vanishes without a substitute, leaving "a" and "b" next to each other.
    EXPECT_TRUE(fragment.text.startsWith(QStringLiteral("ab")));
}

TEST(RtfStructure, FileWrittenByLibreOffice)
{
    // The fixture is a complete file with its own header, so it goes to readRtf directly and not
    // through readRtfBody.
    const ImportedText text = readRtf(qv::test::fixtureBytes(QStringLiteral("libreoffice-sample.rtf")));
    ASSERT_TRUE(text.ok);
    EXPECT_EQ(text.warnings, QStringList {});
    QStringList styled;
    for (const ImportedParagraph& p : text.paragraphs) {
        // An anchor paragraph has no text, so it is marked by hand to show the table's place in
        // the order.
        if (p.tableIndex >= 0)
            styled.append(QStringLiteral("[table]"));
        else
            styled.append(p.styleName + u':' + paragraphText(p));
    }
    EXPECT_EQ(styled,
        QStringList({ "Heading 1:Placed text",
            "First Paragraph:Plain words, bold words and italic words in one paragraph.",
            "Heading 2:Links and lists", "First Paragraph:Read the guide first.", "Compact:First bullet",
            "Compact:Second bullet", "Compact:First step", "Compact:Second step", "[table]",
            QString::fromUtf8("Text Body:Съешь же ещё этих мягких французских булок.") }));

    const QList<ImportedRun>& runs = text.paragraphs.at(1).runs;
    // The search needs the whole run text to match, so a run split in two or joined with its
    // neighbour is not found and yields end().
    const auto runWith = [&](const QString& t) {
        return std::find_if(runs.begin(), runs.end(), [&](const ImportedRun& r) { return r.text == t; });
    };
    ASSERT_NE(runWith(QStringLiteral("bold words")), runs.end());
    EXPECT_EQ(runWith(QStringLiteral("bold words"))->format.bold, true);
    EXPECT_EQ(runWith(QStringLiteral("italic words"))->format.italic, true);
    // Exactly one run may refer to the note; a reference repeated on a neighbouring run would
    // place the note twice.
    EXPECT_EQ(
        std::count_if(runs.begin(), runs.end(), [](const ImportedRun& r) { return r.noteIndex == 0; }), 1);

    ASSERT_EQ(text.notes.size(), 1);
    EXPECT_EQ(paragraphTexts(text.notes.first().paragraphs), QStringList { "A note about the words." });

    const QList<ImportedRun>& linkRuns = text.paragraphs.at(3).runs;
    ASSERT_GE(linkRuns.size(), 2);
    // The link is the second run because "Read the " comes before it.
    EXPECT_EQ(linkRuns.at(1).text, QStringLiteral("guide"));
    EXPECT_EQ(linkRuns.at(1).hyperlink, QStringLiteral("https://example.com/guide"));

    EXPECT_EQ(text.paragraphs.at(4).listType, 1);
    EXPECT_EQ(text.paragraphs.at(6).listType, 2);
    EXPECT_EQ(text.paragraphs.at(6).listStart, 1);
    // The first step starts its list at 1 and the second continues it.
    EXPECT_EQ(text.paragraphs.at(7).listStart, 0);

    ASSERT_EQ(text.tables.size(), 1);
    // The merged cell covers columns 0 and 1, so "Third" starts at column 2 in line with "Three"
    // below it.
    EXPECT_EQ(tableShape(text.tables.first()),
        QStringList({ "Merged heading@0+2x1 | Third@2+1x1", "One@0+1x1 | Two@1+1x1 | Three@2+1x1" }));
}

TEST(RtfStructure, FileWrittenByPandoc)
{
    const ImportedText text = readRtf(qv::test::fixtureBytes(QStringLiteral("pandoc-sample.rtf")));
    ASSERT_TRUE(text.ok);
    const QStringList paragraphs = paragraphTexts(text);
    ASSERT_GE(paragraphs.size(), 10);
    EXPECT_EQ(paragraphs.first(), QStringLiteral("Placed text"));
    // The heading is recognised here by its look, bold at 18 points, and not by a style name.
    EXPECT_EQ(text.paragraphs.first().runs.first().format.bold, true);
    EXPECT_EQ(text.paragraphs.first().runs.first().format.size, 18.0);
    EXPECT_EQ(paragraphs.at(1), QStringLiteral("Plain words, bold words and italic words in one paragraph."));
    EXPECT_EQ(paragraphs.last(), QString::fromUtf8("Съешь же ещё этих мягких французских булок."));
    ASSERT_EQ(text.notes.size(), 1);
    // pandoc writes a no-break space after the note mark; only blanks and tabs are dropped.
    EXPECT_EQ(paragraphTexts(text.notes.first().paragraphs), QStringList { QStringLiteral("\u00A0A note about the words.") });
    // In this file the bullet is ordinary text followed by a tab, and it stays in the paragraph as
    // written.
    EXPECT_TRUE(paragraphs.contains(QString::fromUtf8("\u2022\tFirst bullet")));
    ASSERT_EQ(text.tables.size(), 1);
    // The heading cell is not merged in this file: an empty cell stands at column 1 and the spans
    // are all 1.
    EXPECT_EQ(tableShape(text.tables.first()),
        QStringList(
            { "Merged heading@0+1x1 | @1+1x1 | Third@2+1x1", "One@0+1x1 | Two@1+1x1 | Three@2+1x1" }));
    // The link is searched for in all runs, so the check does not depend on how the paragraph is
    // split.
    bool linked = false;
    for (const ImportedParagraph& p : text.paragraphs) {
        for (const ImportedRun& run : p.runs)
            linked |= run.text.contains(QStringLiteral("guide"))
                && run.hyperlink == QStringLiteral("https://example.com/guide");
    }
    EXPECT_TRUE(linked);
}

// The name ends in .txt, but the content begins as RTF, and the content decides the reader. Read
// as plain text, the fragment would start with RTF markup.
TEST(RtfStructure, PlacingAnRtfFileReadsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("letter.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(qv::test::fixtureBytes(QStringLiteral("libreoffice-sample.rtf")));
    // Closing writes out what is still buffered, so placeText finds the whole file when it opens
    // it by path.
    file.close();
    QStringList warnings;
    QString error;
    const qv::model::StoryFragment fragment = placeText(path, TextImportOptions {}, &warnings, &error);
    EXPECT_EQ(error, QString());
    EXPECT_TRUE(fragment.text.startsWith(QStringLiteral("Placed text")));
    EXPECT_EQ(fragment.tables.size(), 1);
    EXPECT_EQ(fragment.footnotes.size(), 1);
}
