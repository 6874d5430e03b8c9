// Imported text into story fragments: paragraph records, character and paragraph properties,
// swatches, lists, tables, notes, limits, plain mode, and the fragment in a document.

#include "io/textimport/convert/FragmentBuilder.h"
#include "io/textimport/convert/StoryFragmentConversion.h"

#include "DocumentBuilder.h"
#include "TextImportFixtures.h"

#include "core/SpecialCharacters.h"
#include "model/PropertyValues.h"
#include "model/snapshot/DocumentData.h"

#include <gtest/gtest.h>

using namespace qv::io;
using qv::model::StoryFragment;
using qv::test::run;

namespace {

// `formatting` 0 keeps styles and properties and 1 removes them. Warnings are collected when a
// list is passed.
StoryFragment convert(const ImportedText& text, QStringList* warnings = nullptr, int formatting = 0)
{
    TextImportOptions options;
    options.formatting = formatting;
    return toStoryFragment(text, options, warnings);
}

// Styles, tables and notes are added by the caller afterwards. Paragraphs and runs refer to tables
// and notes by their index in those lists, so the order in which they are added matters.
ImportedText textOf(const QList<ImportedParagraph>& paragraphs)
{
    ImportedText text;
    text.ok = true;
    text.paragraphs = paragraphs;
    return text;
}

ImportedParagraph paragraphOf(const QList<ImportedRun>& runs)
{
    ImportedParagraph paragraph;
    paragraph.runs = runs;
    return paragraph;
}

ImportedStyle paragraphStyle(const QString& name)
{
    ImportedStyle style;
    style.name = name;
    return style;
}

/// A table of `rows` rows declaring `columns` columns; row r holds "r" in its first cell.
ImportedTable tableOf(int rows, int columns)
{
    // Each row gets one cell however many columns are declared, so a table declared as 2000 x 501
    // costs 2000 cells here and not 1 002 000.
    ImportedTable table;
    table.columns = columns;
    for (int r = 0; r < rows; ++r) {
        ImportedCell cell;
        cell.paragraphs = { makeParagraph(QString::number(r), false) };
        table.rows.append(ImportedRow { { cell } });
    }
    return table;
}

// The anchor has no runs of its own; `index` is the position of the table in ImportedText::tables.
ImportedParagraph tableAnchor(int index)
{
    ImportedParagraph anchor;
    anchor.tableIndex = index;
    return anchor;
}

const QChar kSeparator(qv::core::kParagraphSeparator);

} // namespace

// Paragraph records are all or nothing: none while no paragraph is styled, otherwise one for each
// paragraph, so that a record's index is its paragraph's index.
TEST(FragmentConversion, ParagraphRecordsOnlyWhenSomethingIsStyled)
{
    const QList<ImportedParagraph> plain { makeParagraph(QStringLiteral("a"), false),
        makeParagraph(QStringLiteral("b"), false) };
    const StoryFragment unstyled = convert(textOf(plain));
    EXPECT_EQ(unstyled.text, QStringLiteral("a") + kSeparator + QStringLiteral("b"));
    EXPECT_TRUE(unstyled.paragraphs.isEmpty());
    EXPECT_TRUE(unstyled.styles.isEmpty());

    // Formatting "b" alone also gives "a" a record, with the basic style and no properties.
    QList<ImportedParagraph> oneStyled = plain;
    oneStyled[1].format.spaceAfter = 6;
    const StoryFragment styled = convert(textOf(oneStyled));
    ASSERT_EQ(styled.paragraphs.size(), 2);
    EXPECT_EQ(styled.paragraphs.at(0).style, QStringLiteral("[Basic Paragraph]"));
    EXPECT_TRUE(styled.paragraphs.at(0).props.isEmpty());
    EXPECT_EQ(styled.paragraphs.at(1).props.spaceAfter, 6.0);
    // The separator stands between paragraphs and not after the last, which would otherwise add an
    // empty paragraph.
    EXPECT_FALSE(styled.text.endsWith(kSeparator));

    // No paragraphs at all give a default fragment, with no separator or record.
    EXPECT_EQ(convert(textOf({})), StoryFragment {});
}

// A font style is one name for weight and slant together, so a run that sets just one of them
// needs the other from its paragraph style: bold in an italic style has to be written "Bold
// Italic", since "Bold" alone would lose the slant.
TEST(FragmentConversion, FontStyleTakesWhatTheRunDoesNotSetFromItsStyles)
{
    ImportedStyle italicStyle = paragraphStyle(QStringLiteral("Aside"));
    italicStyle.charFormat.italic = true;
    ImportedRun bold = run(QStringLiteral("bold"));
    bold.format.bold = true;
    ImportedRun neither = run(QStringLiteral("plain"));
    neither.format.size = 9;
    ImportedParagraph paragraph = paragraphOf({ bold, neither });
    paragraph.styleName = italicStyle.name;
    ImportedText text = textOf({ paragraph });
    text.styles = { italicStyle };

    const StoryFragment fragment = convert(text);
    ASSERT_EQ(fragment.runs.size(), 2);
    EXPECT_EQ(fragment.runs.at(0).props.fontStyle, QStringLiteral("Bold Italic"));
    // A run that sets neither weight nor slant gets no font style and goes on inheriting "Italic"
    // from the paragraph style.
    EXPECT_FALSE(fragment.runs.at(1).props.fontStyle.has_value());
    EXPECT_EQ(fragment.runs.at(1).props.size, 9.0);
    ASSERT_EQ(fragment.styles.paragraphStyles.size(), 1);
    EXPECT_EQ(fragment.styles.paragraphStyles.at(0).chars.fontStyle, QStringLiteral("Italic"));
}

TEST(FragmentConversion, BlackIsTheDocumentsSwatchAndColoursAreSharedByName)
{
    QList<ImportedRun> runs;
    // The same colours with and without an opaque alpha byte must give the same swatch. Each run's
    // text is its colour in hexadecimal, so the lengths below show which runs were merged.
    for (const quint32 color : { 0x000000u, 0xFF000000u, 0xFF8000u, 0xFFFF8000u, 0x0000FFu }) {
        ImportedRun coloured = run(QString::number(color, 16));
        coloured.format.color = color;
        runs.append(coloured);
    }
    const StoryFragment fragment = convert(textOf({ paragraphOf(runs) }));
    // Runs of one swatch merge: black with opaque ARGB black, orange with opaque ARGB orange.
    ASSERT_EQ(fragment.runs.size(), 3);
    // "0" and "ff000000" make 1 + 8 = 9 characters, and "ff8000" and "ffff8000" further down make
    // 6 + 8 = 14.
    EXPECT_EQ(fragment.runs.at(0).length, 9);
    EXPECT_EQ(fragment.runs.at(0).props.fillSwatch, qv::model::kBlackSwatch);
    EXPECT_EQ(fragment.runs.at(0).props.fillTint, 100.0);
    EXPECT_EQ(fragment.runs.at(1).length, 14);
    // Orange and blue; black uses the document's own swatch and is not added to the fragment.
    ASSERT_EQ(fragment.styles.swatches.size(), 2);
    const qv::model::Swatch& orange = fragment.styles.swatches.at(0);
    EXPECT_EQ(orange.name, QStringLiteral("R=255 G=128 B=0"));
    EXPECT_EQ(orange.color.space, qv::core::ColorSpace::rgb);
    // The swatch holds the exact byte value 0x80 / 255, not a value taken back from its name.
    EXPECT_DOUBLE_EQ(orange.color.c[1], 128 / 255.0);
    EXPECT_EQ(fragment.styles.swatches.at(1).name, QStringLiteral("R=0 G=0 B=255"));
}

TEST(FragmentConversion, LineSpacingListsAndBreaks)
{
    ImportedParagraph exact = makeParagraph(QStringLiteral("exact"), false);
    // Rule 2 is a fixed distance in points and goes to the characters as leading; rule 0 is a
    // multiple of the line height and goes to the paragraph as a percentage.
    exact.format.lineSpacing = ImportedLineSpacing { 2, 14 };
    ImportedParagraph proportional = makeParagraph(QStringLiteral("loose"), true);
    proportional.format.lineSpacing = ImportedLineSpacing { 0, 1.5 };
    ImportedParagraph numbered = makeParagraph(QStringLiteral("item"), false);
    numbered.listType = 2;
    numbered.listLevel = 20; // past the model's deepest level
    numbered.listStart = 5;
    ImportedListFormat marker;
    marker.numberStyle = 4;
    marker.prefix = QStringLiteral("(^");
    marker.suffix = QStringLiteral(")");
    marker.textAfter = QStringLiteral("\t");
    marker.markerAlignment = 2;
    numbered.listFormat = marker;
    numbered.columnBreakBefore = true;
    ImportedParagraph bulleted = makeParagraph(QStringLiteral("bullet"), false);
    bulleted.listType = 1;
    // The numbered paragraph already holds its own copy, so changing marker here does not touch
    // it. The prefix, suffix and number style stay set and must have no effect on a bullet.
    marker.bulletChar = QStringLiteral("\u2013");
    marker.textAfter = QStringLiteral(" ");
    bulleted.listFormat = marker;

    const StoryFragment fragment = convert(textOf({ exact, proportional, numbered, bulleted }));
    ASSERT_EQ(fragment.paragraphs.size(), 4);
    EXPECT_EQ(fragment.runs.at(0).props.leading, 14.0);
    // Single spacing counts as 120 percent, so 1.5 * 120 = 180.
    EXPECT_EQ(fragment.paragraphs.at(1).props.autoLeadingPercent, 180.0);
    EXPECT_EQ(fragment.paragraphs.at(1).props.start, qv::core::ParagraphStart::nextPage);

    const qv::model::ParaProps& number = fragment.paragraphs.at(2).props;
    EXPECT_EQ(number.listType, qv::core::ListType::numbers);
    // Imported levels count from 0 and the model's from 1: level 20 is first cut to the highest
    // imported level, then raised by one. The bullet below, with no level set, becomes level 1.
    EXPECT_EQ(number.listLevel, qv::io::kMaxImportedListLevel + 1);
    EXPECT_EQ(number.numberStyle, qv::core::NumberStyle::lowerRoman);
    // Built from "(^^" + "^#" + ")" + "^t". A caret starts a code in this format, so the one in
    // the prefix is doubled, "^#" stands for the number and the tab is written as "^t".
    EXPECT_EQ(number.numberFormat, QStringLiteral("(^^^#)^t"));
    EXPECT_EQ(number.listMarkerAlignment, qv::core::Alignment::right);
    // A given start number also has to end the continuation of an earlier list; both properties
    // are set together.
    EXPECT_EQ(number.listContinue, false);
    EXPECT_EQ(number.listStartAt, 5);
    EXPECT_EQ(number.start, qv::core::ParagraphStart::nextColumn);

    const qv::model::ParaProps& bullet = fragment.paragraphs.at(3).props;
    EXPECT_EQ(bullet.listType, qv::core::ListType::bullets);
    EXPECT_EQ(bullet.listLevel, 1);
    EXPECT_EQ(bullet.bulletChar, QStringLiteral("\u2013"));
    EXPECT_EQ(bullet.bulletTextAfter, QStringLiteral(" "));
    EXPECT_FALSE(bullet.numberFormat.has_value());
}

// Imported styles carry their complete formats, with the parent's values already in them, while
// the model stores what differs from the parent. The conversion therefore compares each style with
// its parent, and a style that is used by no paragraph is converted as well.
TEST(FragmentConversion, StylesWithParentsListsAndNextStyles)
{
    ImportedStyle body = paragraphStyle(QStringLiteral("Body"));
    body.charFormat.size = 10;
    body.paraFormat.lineSpacing = ImportedLineSpacing { 2, 12 };
    body.nextStyle = QStringLiteral("Body");
    // A style based on itself would make a loop for whatever follows the parents, so the link is
    // dropped.
    body.basedOn = QStringLiteral("Body");
    ImportedStyle list = paragraphStyle(QStringLiteral("List"));
    list.basedOn = body.name;
    list.nextStyle = body.name;
    // Copies the parent's size 10 into the child, as a reader does; since it is equal it must not
    // show up again in the result.
    list.charFormat = body.charFormat;
    list.charFormat.italic = true;
    list.paraFormat = body.paraFormat;
    list.paraFormat.lineSpacing = ImportedLineSpacing { 0, 1 };
    list.listType = 1;
    ImportedStyle plain = paragraphStyle(QStringLiteral("Plain"));
    plain.basedOn = list.name;
    plain.listType = list.listType;
    plain.charFormat = list.charFormat;
    plain.paraFormat = list.paraFormat;
    ImportedText text = textOf({ makeParagraph(QStringLiteral("x"), false) });
    text.styles = { body, list, plain };

    const qv::model::StyleSheet sheet = convert(text).styles;
    ASSERT_EQ(sheet.paragraphStyles.size(), 3);
    const qv::model::ParagraphStyle& bodyOut = sheet.paragraphStyles.at(0);
    const qv::model::ParagraphStyle& listOut = sheet.paragraphStyles.at(1);
    const qv::model::ParagraphStyle& plainOut = sheet.paragraphStyles.at(2);
    EXPECT_EQ(bodyOut.basedOn, qv::core::kNoId) << "a style based on itself has no parent";
    // Naming itself as the next style is likewise left unset.
    EXPECT_EQ(bodyOut.nextStyle, qv::core::kNoId);
    EXPECT_EQ(bodyOut.chars.leading, 12.0);
    EXPECT_EQ(listOut.basedOn, bodyOut.id);
    EXPECT_EQ(listOut.nextStyle, bodyOut.id);
    EXPECT_FALSE(listOut.chars.size.has_value()) << "only what differs from the parent";
    EXPECT_EQ(listOut.chars.fontStyle, QStringLiteral("Italic"));
    // Body's fixed 12 would win over the percentage if nothing were written here, so the child
    // states automatic leading, -1, in its characters and 120 percent in its paragraph.
    EXPECT_EQ(listOut.chars.leading, -1.0) << "the parent's fixed leading is not inherited";
    EXPECT_EQ(listOut.para.autoLeadingPercent, 120.0);
    EXPECT_EQ(listOut.para.listType, qv::core::ListType::bullets);
    EXPECT_EQ(plainOut.basedOn, listOut.id);
    EXPECT_FALSE(plainOut.para.listType.has_value()) << "the parent's list is the same";
    ImportedText unlisted = text;
    // Now the parent has a bullet list and the child none. That difference has to be written out
    // as `none`, because an unset list type would inherit the bullets. The change is made in a
    // copy, so the sheet checked above is unaffected.
    unlisted.styles[2].listType = 0;
    EXPECT_EQ(convert(unlisted).styles.paragraphStyles.at(2).para.listType, qv::core::ListType::none);
}

TEST(FragmentConversion, TablesWithSpansAndCoveredCells)
{
    ImportedTable table;
    table.columns = 3;
    // More header rows than the table has rows; see the count expected below.
    table.headerRows = 5;
    table.columnWidths = { 100, 50, 25 };
    for (int r = 0; r < 3; ++r) {
        ImportedRow row;
        for (int c = 0; c < 3; ++c) {
            ImportedCell cell;
            cell.column = c;
            cell.paragraphs = { makeParagraph(QStringLiteral("%1%2").arg(r).arg(c), false) };
            // The first cell covers (0,1), (1,0) and (1,1), yet these cells are listed too, with
            // text of their own, as a source may do.
            if (r == 0 && c == 0)
                cell.rowSpan = cell.colSpan = 2;
            row.cells.append(cell);
        }
        table.rows.append(row);
    }
    ImportedText text = textOf({ makeParagraph(QStringLiteral("x"), false), tableAnchor(0) });
    text.tables = { table };

    const StoryFragment fragment = convert(text);
    EXPECT_EQ(fragment.text, QStringLiteral("x") + kSeparator + QChar(qv::core::kObjectReplacement));
    ASSERT_EQ(fragment.tables.size(), 1);
    ASSERT_EQ(fragment.anchors.size(), 1);
    // "x" is at 0, the separator at 1 and the anchor of the table at 2.
    EXPECT_EQ(fragment.anchors.at(0).pos, 2);
    const qv::model::TableFragment& out = fragment.tables.at(0);
    EXPECT_EQ(out.table.columnWidths, QList<double>({ 100, 50, 25 }));
    // Five header rows are cut to 3 - 1 = 2, which leaves one body row.
    EXPECT_EQ(out.table.headerRows, 2);
    // Cells are stored row by row, three to a row: index 4 is row 1, column 1, and index 5 is row
    // 1, column 2.
    const auto cell = [&](int r, int c) { return out.table.cells.at(r * 3 + c); };
    EXPECT_EQ(cell(0, 0).rowSpan, 2);
    EXPECT_EQ(cell(0, 0).colSpan, 2);
    for (const auto& [r, c] : { std::pair(0, 1), std::pair(1, 0), std::pair(1, 1) }) {
        EXPECT_EQ(cell(r, c).coveredByRow, 0);
        EXPECT_EQ(cell(r, c).coveredByColumn, 0);
    }
    // -1 means that no span covers the cell; a covered one names the row and column of the cell
    // that spans it.
    EXPECT_EQ(cell(1, 2).coveredByRow, -1);
    EXPECT_EQ(out.cells.at(0).text, QStringLiteral("00"));
    EXPECT_EQ(out.cells.at(4).text, QString()) << "the cell listed under the span is dropped";
    EXPECT_EQ(out.cells.at(5).text, QStringLiteral("12"));
}

TEST(FragmentConversion, TablesPastTheLimitsBecomeText)
{
    struct Case
    {
        const char* label;
        int rows;
        int columns;
        bool asText;
    };
    // Past the document's own limits (500 columns, 10 000 rows) the placement would be refused.
    const QList<Case> cases {
        { "2000 x 501", 2000, 501, true },
        { "1000 x 1000", 1000, 1000, true },
        { "1 x 501", 1, 501, true },
        { "2 x 500", 2, 500, false },
        { "10001 x 1", 10001, 1, true },
        { "10000 x 1", 10000, 1, false },
    };
    for (const Case& c : cases) {
        ImportedText text = textOf({ tableAnchor(0) });
        text.tables = { tableOf(c.rows, c.columns) };
        QStringList warnings;
        const StoryFragment fragment = convert(text, &warnings);
        EXPECT_EQ(fragment.tables.isEmpty(), c.asText) << c.label;
        // The warning appears exactly when the table was turned into text.
        EXPECT_EQ(warnings.contains(tableAsTextWarning()), c.asText) << c.label;
        if (c.asText) {
            // Row 0 holds "0" and ends with a line separator, so the rows become lines of one
            // paragraph. With no runs, the text carries no formatting either.
            EXPECT_TRUE(fragment.text.startsWith(QStringLiteral("0\u2028"))) << c.label;
            EXPECT_TRUE(fragment.runs.isEmpty()) << c.label;
        }
        // Checked for both outcomes: whatever the conversion returns has to pass the model's own
        // limit check, or the placement would fail later.
        EXPECT_TRUE(qv::model::tableLimitRefusal(fragment).isEmpty()) << c.label;
    }
}

// Cells and notes are fragments within fragments, and each level adds one to the same depth count.
// The limit is what ends the conversion of a note that refers to itself.
TEST(FragmentConversion, DepthCountsCellsAndNotesTogether)
{
    // Tables nested in the first cell of each other, eight deep; the innermost has a note.
    ImportedText text;
    ImportedNote note;
    // Endnotes are converted to footnotes, hence the warning about them and the search in
    // `footnotes` below.
    note.endnote = true;
    ImportedRun reference;
    reference.noteIndex = 0;
    note.paragraphs = { paragraphOf({ run(QStringLiteral("n")), reference }) };
    text.notes = { note };
    // Table i holds an anchor to table i + 1, so nine tables form a chain; the last one, index 8,
    // has text and the note reference instead.
    for (int i = 0; i < 9; ++i) {
        ImportedTable table = tableOf(1, 1);
        if (i + 1 < 9)
            table.rows[0].cells[0].paragraphs = { tableAnchor(i + 1) };
        else
            table.rows[0].cells[0].paragraphs = { paragraphOf({ run(QStringLiteral("deep")), reference }) };
        text.tables.append(table);
    }
    text.paragraphs = { paragraphOf({ run(QStringLiteral("body")), reference }), tableAnchor(0) };

    QStringList warnings;
    const StoryFragment fragment = convert(text, &warnings);
    EXPECT_TRUE(warnings.contains(endnotesWarning()));
    EXPECT_TRUE(warnings.contains(tableAsTextWarning()));
    // The note refers to itself: it nests until depth 8, where its reference is dropped.
    int notes = 0;
    // Follows the first footnote from fragment to fragment and stops at the one that has none; the
    // body counts as depth 0, so the count equals the depth of the last note.
    for (const StoryFragment* at = &fragment; !at->footnotes.isEmpty(); at = &at->footnotes.constFirst())
        ++notes;
    EXPECT_EQ(notes, 8);
    // Eight tables nest; the ninth, converted at depth 8, is text.
    const StoryFragment* cell = &fragment;
    int tables = 0;
    while (!cell->tables.isEmpty()) {
        cell = &cell->tables.constFirst().cells.constFirst();
        ++tables;
    }
    EXPECT_EQ(tables, 8);
    // The reference next to "deep" is gone without leaving an anchor character, because its note
    // would lie past the limit. The line separator is the end of the one row of the table made
    // into text.
    EXPECT_EQ(cell->text, QStringLiteral("deep\u2028"));
}

// With formatting removed there are no paragraph records to hold a page or column break, so each
// break becomes a character in front of its paragraph. Notes and tables are content and stay,
// while the link address goes with the runs.
TEST(FragmentConversion, RemovedFormattingKeepsBreaksTablesAndNotes)
{
    ImportedRun linked = run(QStringLiteral("link"));
    linked.hyperlink = QStringLiteral("https://example.com");
    linked.format.bold = true;
    ImportedRun reference;
    reference.noteIndex = 0;
    ImportedParagraph first = paragraphOf({ linked, reference });
    first.styleName = QStringLiteral("Body");
    ImportedParagraph second = makeParagraph(QStringLiteral("page"), true);
    ImportedParagraph third = makeParagraph(QStringLiteral("column"), false);
    third.columnBreakBefore = true;
    ImportedText text = textOf({ first, second, third, tableAnchor(0) });
    text.styles = { paragraphStyle(QStringLiteral("Body")) };
    text.tables = { tableOf(1, 1) };
    ImportedNote note;
    note.paragraphs = { makeParagraph(QStringLiteral("note"), false) };
    text.notes = { note };

    const StoryFragment fragment = convert(text, nullptr, 1);
    // The note and the table use the same anchor character; which of them is meant follows from
    // the fragment's records and not from the text.
    const QChar anchor(qv::core::kObjectReplacement);
    EXPECT_EQ(fragment.text,
        QStringLiteral("link") + anchor + kSeparator + QChar(qv::core::kPageBreak) + QStringLiteral("page")
            + kSeparator + QChar(qv::core::kColumnBreak) + QStringLiteral("column") + kSeparator + anchor);
    EXPECT_TRUE(fragment.runs.isEmpty());
    EXPECT_TRUE(fragment.paragraphs.isEmpty());
    EXPECT_TRUE(fragment.styles.isEmpty());
    EXPECT_EQ(fragment.footnotes.size(), 1);
    EXPECT_EQ(fragment.tables.size(), 1);
}

TEST(FragmentConversion, LinksWithOtherAddressesAreDroppedWithOneWarning)
{
    // Allowed and refused addresses alternate. Neighbouring runs of equal format are merged, so
    // the two that lose their link stay apart only because a linked run lies between them, and
    // four runs can be counted.
    QList<ImportedRun> runs;
    for (const char* address :
        { "javascript:alert(1)", "https://example.com", "file:///etc/passwd", "#top" }) {
        ImportedRun linked = run(QLatin1String(address));
        linked.hyperlink = QLatin1String(address);
        runs.append(linked);
    }
    ImportedText text = textOf({ paragraphOf(runs) });
    text.warnings = { QStringLiteral("from the reader") };
    QStringList warnings;
    const StoryFragment fragment = convert(text, &warnings);
    ASSERT_EQ(fragment.runs.size(), 4);
    // Only the address is dropped; the run and its text remain.
    EXPECT_FALSE(fragment.runs.at(0).props.hyperlink.has_value());
    EXPECT_EQ(fragment.runs.at(1).props.hyperlink, QStringLiteral("https://example.com"));
    EXPECT_FALSE(fragment.runs.at(2).props.hyperlink.has_value());
    EXPECT_EQ(fragment.runs.at(3).props.hyperlink, QStringLiteral("#top"));
    // The reader's own warnings come first, followed by a single one for both dropped links.
    EXPECT_EQ(warnings, QStringList({ QStringLiteral("from the reader"), unsupportedLinkWarning() }));
}

TEST(FragmentConversion, TextHoldsNoNulOrLoneSurrogate)
{
    // Step by step: NUL is removed, the lone 0xD800 becomes U+FFFD, "\r\n" becomes one line
    // separator, the object character is removed, and the lone 0xDC00 becomes U+FFFD. The emoji is
    // a complete pair and stays; the paragraph separator is removed, and 0xD83D at the end has no
    // partner and becomes U+FFFD.
    const QString dirty = QStringLiteral("a") + QChar(0) + QChar(0xD800) + QStringLiteral("b\r\nc")
        + QChar(qv::core::kObjectReplacement) + QChar(0xDC00) + QStringLiteral("\U0001F600")
        + QChar(qv::core::kParagraphSeparator) + QChar(0xD83D);
    const QString clean = QStringLiteral("a\uFFFDb\u2028c\uFFFD\U0001F600\uFFFD");
    EXPECT_EQ(cleanRunText(dirty), clean);

    ImportedTable table = tableOf(1, 1);
    table.rows[0].cells[0].paragraphs = { makeParagraph(dirty, false) };
    ImportedText text = textOf({ makeParagraph(dirty, false), tableAnchor(0) });
    text.tables = { table };
    // The same cleaning has to happen with and without formatting, in the body and in cells. A
    // stray separator or object character would otherwise look like one more paragraph or an
    // anchor that has no table.
    for (const int formatting : { 0, 1 }) {
        const StoryFragment fragment = convert(text, nullptr, formatting);
        EXPECT_EQ(fragment.text, clean + kSeparator + QChar(qv::core::kObjectReplacement));
        EXPECT_EQ(fragment.tables.at(0).cells.at(0).text, clean);
    }
}

// Feeds one sequence of calls to a fragment and to the builder in step. A new kind of append in
// the builder belongs in this sequence too, placed next to others, since it is the transitions
// between them that can differ.
TEST(FragmentConversion, BuilderMakesWhatTheFragmentsOwnAppendsMake)
{
    qv::model::CharProps bold;
    bold.fontStyle = QStringLiteral("Bold");
    qv::model::ParaProps indented;
    indented.leftIndent = 12;
    StoryFragment note;
    note.text = QStringLiteral("note");

    StoryFragment expected;
    FragmentBuilder builder;
    // Each pair must describe the same operation in its two forms; the lambdas work on `expected`
    // and `builder` by reference, so the order of the calls is the order of the text.
    const auto both = [&](const auto& viaFragment, const auto& viaBuilder) {
        viaFragment(expected);
        viaBuilder(builder);
    };
    both([](StoryFragment& f) { f.text += QStringLiteral("\uE002"); },
        [](FragmentBuilder& b) { b.appendBare(QStringLiteral("\uE002")); });
    both([&](StoryFragment& f) { f.appendText(QStringLiteral("a"), QString(), bold); },
        [&](FragmentBuilder& b) { b.appendText(QStringLiteral("a"), QString(), bold); });
    // Same format as "a" before it, which gives the builder a run it can extend.
    both([&](StoryFragment& f) { f.appendText(QStringLiteral("b"), QString(), bold); },
        [&](FragmentBuilder& b) { b.appendText(QStringLiteral("b"), QString(), bold); });
    both([&](StoryFragment& f) { f.setParagraphFormat(QStringLiteral("P"), indented); },
        [&](FragmentBuilder& b) { b.endParagraph(QStringLiteral("P"), indented); });
    both([&](StoryFragment& f) { f.appendFootnote(note); },
        [&](FragmentBuilder& b) { b.appendFootnote(note); });
    both([&](StoryFragment& f) { f.setParagraphFormat(QString(), {}); },
        [&](FragmentBuilder& b) { b.endParagraph(QString(), {}); });
    both([&](StoryFragment& f) { f.text += kSeparator; },
        [&](FragmentBuilder& b) { b.appendBare(QString(kSeparator)); });
    both([&](StoryFragment& f) { f.appendText(QStringLiteral("c"), QStringLiteral("Code"), {}); },
        [&](FragmentBuilder& b) { b.appendText(QStringLiteral("c"), QStringLiteral("Code"), {}); });
    both([&](StoryFragment& f) { f.appendText(QStringLiteral("d"), QString(), {}); },
        [&](FragmentBuilder& b) { b.appendText(QStringLiteral("d"), QString(), {}); });
    both([&](StoryFragment& f) { f.appendFootnote(note); },
        [&](FragmentBuilder& b) { b.appendFootnote(note); });
    both([&](StoryFragment& f) { f.appendText(QStringLiteral("e"), QString(), {}); },
        [&](FragmentBuilder& b) { b.appendText(QStringLiteral("e"), QString(), {}); });
    both([&](StoryFragment& f) { f.appendTable(qv::model::makeTable(1, 1, 10)); },
        [&](FragmentBuilder& b) { b.appendTable(qv::model::makeTable(1, 1, 10)); });
    both([&](StoryFragment& f) { f.setLastParagraphFormat(QStringLiteral("Last"), indented); },
        [&](FragmentBuilder& b) { b.formatLastParagraph(QStringLiteral("Last"), indented); });
    // The same text, records and anchors, and the same format for every character.
    StoryFragment built = builder.take();
    // The two sides may divide the text into runs differently, so each run is split into runs of
    // one character: a run of length 2 becomes two of length 1 with the same style and properties.
    const auto formatOfEachCharacter = [](const StoryFragment& f) {
        QList<StoryFragment::Run> each;
        for (const StoryFragment::Run& r : f.runs)
            each.append(QList<StoryFragment::Run>(r.length, { 1, r.style, r.props }));
        return each;
    };
    EXPECT_EQ(formatOfEachCharacter(built), formatOfEachCharacter(expected));
    // The builder has to merge neighbours that the fragment's own appends keep apart.
    EXPECT_LT(built.runs.size(), expected.runs.size());
    // The runs were compared above and differ in number, so they are made equal here to let the
    // last check compare everything else.
    built.runs = expected.runs;
    EXPECT_EQ(built, expected);
}

// A fragment brings its swatches along, and pasting matches them with the document's by name.
TEST(FragmentConversion, PastedIntoADocumentBlackAndSwatchesMergeByName)
{
    auto document = makePagedDocument(1);
    DocumentBuilder build(*document);
    const qv::core::Id story = build.addStory(QString());

    ImportedRun black = run(QStringLiteral("black "));
    black.format.color = 0xFF000000;
    ImportedRun orange = run(QStringLiteral("orange"));
    orange.format.color = 0xFF8000;
    const StoryFragment fragment = convert(textOf({ paragraphOf({ black, orange }) }));
    const qsizetype swatchesBefore = document->data()->swatches.size();
    // The second paste finds the orange of the first one. Both go in at position 0, so the story
    // begins with the black run of the later paste.
    ASSERT_GT(document->pasteText(story, 0, fragment), 0);
    ASSERT_GT(document->pasteText(story, 0, fragment), 0);

    const auto data = document->data();
    EXPECT_EQ(data->swatches.size(), swatchesBefore + 1) << "one orange swatch, no new black";
    EXPECT_NE(data->swatchByName(QStringLiteral("R=255 G=128 B=0")), nullptr);
    // Black must not arrive as an rgb swatch named by its components; it refers to the document's
    // black directly.
    EXPECT_EQ(data->swatchByName(QStringLiteral("R=0 G=0 B=0")), nullptr);
    const qv::model::Story* text = data->story(story);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->charAttrAt(0));
    EXPECT_EQ(text->charAttrAt(0)->props.fillSwatch, qv::model::kBlackSwatch);
}
