// The imported-text model: warnings, style lookup, built-in style names, run merging, link
// addresses and the option transforms.

#include "io/textimport/model/ImportedText.h"
#include "io/textimport/markdown/MarkdownReader.h"
#include "io/textimport/rtf/RtfReader.h"

#include "TextImportFixtures.h"

#include <gtest/gtest.h>

using namespace qv::io;
using qv::test::paragraphText;
using qv::test::run;

// Builds small imported texts by hand, or has the Markdown and RTF readers make them, and checks
// what the model's lookups, clean-up steps and option transforms leave behind. The model links its
// parts by position: a paragraph's tableIndex points into the text's tables and a run's noteIndex
// into its notes, so the helpers here fill both sides together. The transforms change the text in
// place, which is why the tests build or copy a text before calling them. Results are compared
// field by field, or as whole values where nothing at all may differ.
TEST(ImportedTextModel, WarningsAreKeptOnceAndNeverEmpty)
{
    ImportedText text;
    text.addWarning(QStringLiteral("a"));
    text.addWarning(QStringLiteral("a"));
    // The repeated "a" and this null string are both dropped, while "A" counts as a different
    // text: four calls leave two warnings, in order of arrival.
    text.addWarning(QString());
    text.addWarning(QStringLiteral("A"));
    EXPECT_EQ(text.warnings, QStringList({ QStringLiteral("a"), QStringLiteral("A") }));
}

// Three styles share the name "Body", one of kind 0 and two of kind 1, so a lookup by name alone
// could not tell them apart. The basedOn values serve as tags that show which entry came back.
TEST(ImportedTextModel, StyleLookupTakesTheFirstOfItsKind)
{
    ImportedText text;
    ImportedStyle paragraphStyle;
    paragraphStyle.name = QStringLiteral("Body");
    // Copied before kind is set, so paragraphStyle keeps the default kind, which the lookup with 0
    // below relies on.
    ImportedStyle characterStyle = paragraphStyle;
    characterStyle.kind = 1;
    characterStyle.basedOn = QStringLiteral("first");
    ImportedStyle second = characterStyle;
    second.basedOn = QStringLiteral("second");
    text.styles = { paragraphStyle, characterStyle, second };

    ASSERT_NE(text.findStyle(QStringLiteral("Body"), 1), nullptr);
    EXPECT_EQ(text.findStyle(QStringLiteral("Body"), 1)->basedOn, QStringLiteral("first"));
    EXPECT_EQ(text.findStyle(QStringLiteral("Body"), 0)->kind, 0);
    // The name is matched with regard to case, and a null name finds nothing, even though the list
    // is not empty.
    EXPECT_EQ(text.findStyle(QStringLiteral("body"), 0), nullptr);
    EXPECT_EQ(text.findStyle(QString(), 0), nullptr);
}

TEST(ImportedTextModel, BuiltinStyleDisplayNames)
{
    // Spaces are trimmed and collapsed before the name is recognised, so "  heading   3 " gives
    // "Heading 3" and a blank name gives an empty one. "indexes" merely begins like a built-in
    // name and comes back unchanged, as does the unknown "my style". "toc" turns into capitals,
    // whereas "toa heading" just gets capital initials.
    const QList<std::pair<QString, QString>> cases {
        { QStringLiteral("  heading   3 "), QStringLiteral("Heading 3") },
        { QStringLiteral("Heading 3"), QStringLiteral("Heading 3") },
        { QStringLiteral("toc 2"), QStringLiteral("TOC 2") },
        { QStringLiteral("index 1"), QStringLiteral("Index 1") },
        { QStringLiteral("indexes"), QStringLiteral("indexes") },
        { QStringLiteral("header"), QStringLiteral("Header") },
        { QStringLiteral("table of figures"), QStringLiteral("Table Of Figures") },
        { QStringLiteral("toa heading"), QStringLiteral("Toa Heading") },
        { QStringLiteral("my style"), QStringLiteral("my style") },
        { QStringLiteral("   "), QString() },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(builtinStyleDisplayName(name), expected) << name.toStdString();
}

TEST(ImportedTextModel, MergeRunsKeepsNoteReferencesApartAndMergesEmptyRuns)
{
    ImportedParagraph paragraph;
    // A note reference has no text of its own, exactly like the empty run beside it; noteIndex is
    // all that sets it apart. Merging by format alone would swallow it and lose the note's place.
    ImportedRun note = run(QString());
    // Index 0 is a real reference to the first note, so it must not be taken for "no note".
    note.noteIndex = 0;
    ImportedRun bold = run(QStringLiteral("d"));
    bold.format.bold = true;
    // Six runs become four: "a" absorbs the empty run, the note stands alone, "b" and "c" join,
    // and "d" stays separate because it is bold.
    paragraph.runs = { run(QStringLiteral("a")), run(QString()), note, run(QStringLiteral("b")),
        run(QStringLiteral("c")), bold };
    paragraph.mergeRuns();
    ASSERT_EQ(paragraph.runs.size(), 4);
    EXPECT_EQ(paragraph.runs.at(0).text, QStringLiteral("a"));
    EXPECT_EQ(paragraph.runs.at(1).noteIndex, 0);
    EXPECT_EQ(paragraph.runs.at(2).text, QStringLiteral("bc"));
    EXPECT_EQ(paragraph.runs.at(3).text, QStringLiteral("d"));
}

TEST(ImportedTextModel, LinkAddresses)
{
    // The scheme is compared without regard to case, and a bare "#" fragment is accepted although
    // it has none. Addresses are not trimmed first, so one leading space is enough to refuse an
    // otherwise good link. Relative paths are refused as well, since they name no scheme.
    const QList<std::pair<QString, bool>> cases {
        { QStringLiteral("http://example.com"), true },
        { QStringLiteral("HTTPS://example.com/a?b"), true },
        { QStringLiteral("mailto:someone@example.com"), true },
        { QStringLiteral("#chapter-2"), true },
        { QStringLiteral("javascript:alert(1)"), false },
        { QStringLiteral("file:///etc/passwd"), false },
        { QStringLiteral("smb://server/share"), false },
        { QStringLiteral("/relative/path"), false },
        { QStringLiteral("page.html"), false },
        { QStringLiteral(" http://leading.space"), false },
        { QString(), false },
    };
    for (const auto& [address, supported] : cases)
        EXPECT_EQ(isSupportedLinkAddress(address), supported) << address.toStdString();
}

namespace {

/// Every link target of the text, body, table cells and notes, in that order.
QStringList linkTargets(const ImportedText& text)
{
    QStringList targets;
    const auto collect = [&](const QList<ImportedParagraph>& paragraphs) {
        for (const ImportedParagraph& paragraph : paragraphs) {
            for (const ImportedRun& r : paragraph.runs) {
                if (!r.hyperlink.isEmpty())
                    targets.append(r.hyperlink);
            }
        }
    };
    collect(text.paragraphs);
    // Nested tables stand in this same flat list and are reached by index from a cell's paragraph,
    // so one pass covers them at any depth without recursion.
    for (const ImportedTable& table : text.tables) {
        for (const ImportedRow& row : table.rows) {
            for (const ImportedCell& cell : row.cells)
                collect(cell.paragraphs);
        }
    }
    for (const ImportedNote& note : text.notes)
        collect(note.paragraphs);
    return targets;
}

} // namespace

// What a reader hands on holds no link that could run code or open a local file, wherever the
// link stood; its text stays.
TEST(ImportedTextModel, EveryReaderKeepsOnlySupportedLinks)
{
    // Each input places one https link among refused ones, and each has a refused link outside the
    // body: in a table cell for Markdown, in a footnote for RTF. Both readers run while this array
    // is being initialised.
    const struct
    {
        const char* reader;
        ImportedText text;
    } cases[] = {
        { "Markdown",
            readMarkdown("[a](javascript:alert(1)) [b](https://x.org) <file:///etc/passwd>\n\n"
                         "| h |\n|---|\n| [c](FILE:///x) |\n",
                {}) },
        { "RTF",
            readRtf("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"javascript:alert(1)\"}{\\fldrslt a}} "
                    "{\\field{\\*\\fldinst HYPERLINK \"https://x.org\"}{\\fldrslt b}}"
                    "{\\footnote {\\field{\\*\\fldinst HYPERLINK \"file:///etc/passwd\"}{\\fldrslt c}}}\\par}") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader);
        // Ends the test on a failed read, before constFirst below is called on a paragraph list
        // that might be empty.
        ASSERT_TRUE(c.text.ok) << c.text.error.toStdString();
        // Comparing the full list proves two things at once: the https link survived, and no
        // refused one is left in body, cells or notes.
        EXPECT_EQ(linkTargets(c.text), QStringList { QStringLiteral("https://x.org") });
        EXPECT_TRUE(c.text.warnings.contains(unsupportedLinkWarning())) << c.text.warnings.join(u'\n').toStdString();
        EXPECT_TRUE(paragraphText(c.text.paragraphs.constFirst()).startsWith(QStringLiteral("a")));
    }
}

namespace {

/// A one-row table whose first cell holds "a" and "b" and whose second cell holds "c".
ImportedText textWithTable()
{
    ImportedText text;
    ImportedTable table;
    ImportedRow row;
    ImportedCell first;
    first.paragraphs
        = { makeParagraph(QStringLiteral("a"), false), makeParagraph(QStringLiteral("b"), false) };
    ImportedCell second;
    // Cells carry their own column number, so the second must be given 1; the first keeps the
    // default.
    second.column = 1;
    second.paragraphs = { makeParagraph(QStringLiteral("c"), false) };
    row.cells = { first, second };
    table.rows = { row };
    table.columns = 2;
    text.tables = { table };
    ImportedParagraph anchor;
    // This paragraph has no text; it marks where table 0 stands in the body. Its page break lets a
    // test see whether the break survives when the table is replaced by text.
    anchor.tableIndex = 0;
    anchor.pageBreakBefore = true;
    text.paragraphs = { makeParagraph(QStringLiteral("before"), false), anchor };
    return text;
}

/// A chain of tables, each the only cell content of the one before it; the last holds "x".
ImportedText nestedTables(int count)
{
    // The count must be at least 1, because the anchor at the end points to table 0 in any case.
    // With 3, the anchor leads to table 0, its cell to table 1, that cell to table 2, and table 2
    // holds "x".
    ImportedText text;
    for (int i = 0; i < count; ++i) {
        ImportedCell cell;
        if (i + 1 < count) {
            ImportedParagraph nested;
            // Points to a table that is appended in the next round; the index is valid once the
            // loop has ended.
            nested.tableIndex = i + 1;
            cell.paragraphs = { nested };
        } else {
            cell.paragraphs = { makeParagraph(QStringLiteral("x"), false) };
        }
        ImportedTable table;
        table.rows = { ImportedRow { { cell } } };
        text.tables.append(table);
    }
    ImportedParagraph anchor;
    anchor.tableIndex = 0;
    text.paragraphs = { anchor };
    return text;
}

} // namespace

TEST(ImportedTextOptions, TablesBecomeTabbedRows)
{
    ImportedText text = textWithTable();
    text.tablesToText();
    EXPECT_TRUE(text.tables.isEmpty());
    ASSERT_EQ(text.paragraphs.size(), 2);
    // Paragraphs within a cell are joined by a space and cells by a tab. The table has one row, so
    // one paragraph takes the anchor's place and the count stays at two.
    EXPECT_EQ(paragraphText(text.paragraphs.at(1)), QStringLiteral("a b\tc"));
    EXPECT_EQ(text.paragraphs.at(1).runs.size(), 1) << "equal runs are merged";
    EXPECT_TRUE(text.paragraphs.at(1).pageBreakBefore);
}

TEST(ImportedTextOptions, NestedTablesExpandSixteenDeep)
{
    // The outermost table has depth 0; one nested below depth 16 is still expanded.
    ImportedText expanded = nestedTables(17);
    expanded.tablesToText();
    ASSERT_EQ(expanded.paragraphs.size(), 1);
    EXPECT_EQ(paragraphText(expanded.paragraphs.at(0)), QStringLiteral("x"));

    // One table more moves "x" to depth 17, past the limit. Its text is dropped, but the outer row
    // still yields its paragraph, now empty.
    ImportedText cut = nestedTables(18);
    cut.tablesToText();
    ASSERT_EQ(cut.paragraphs.size(), 1);
    EXPECT_EQ(paragraphText(cut.paragraphs.at(0)), QString());
}

TEST(ImportedTextOptions, TypographersQuotes)
{
    // The character before a quote decides its direction: at the start or after a bracket, space
    // or hyphen it opens, after a letter it closes. The apostrophe in "don't" follows "n" and so
    // gets the closing form U+2019.
    const QList<std::pair<QString, QString>> cases {
        { QStringLiteral("(\"a\")"), QStringLiteral("(\u201Ca\u201D)") },
        { QStringLiteral("don't"), QStringLiteral("don\u2019t") },
        { QStringLiteral("'a' \"b\""), QStringLiteral("\u2018a\u2019 \u201Cb\u201D") },
        { QStringLiteral("x-\"y\""), QStringLiteral("x-\u201Cy\u201D") },
    };
    for (const auto& [input, expected] : cases) {
        ImportedText text;
        text.paragraphs = { makeParagraph(input, false) };
        text.applyTypographersQuotes();
        EXPECT_EQ(paragraphText(text.paragraphs.at(0)), expected) << input.toStdString();
    }

    // Code is left alone, and its last character is what a following quote comes after.
    ImportedText text;
    ImportedRun code = run(QStringLiteral("a\"b"));
    code.characterStyle = QStringLiteral("Code");
    ImportedParagraph mixed;
    // This quote begins a run but not the paragraph. It follows the "b" of the code run and
    // therefore closes; if the context were reset at each run, it would open.
    mixed.runs = { code, run(QStringLiteral("\"")) };
    ImportedParagraph codeParagraph = makeParagraph(QStringLiteral("\"q\""), false);
    // Code can be marked on a run through characterStyle or on a whole paragraph through
    // styleName, and both must be left alone.
    codeParagraph.styleName = QStringLiteral("Code");
    text.paragraphs = { mixed, codeParagraph };
    text.applyTypographersQuotes();
    EXPECT_EQ(text.paragraphs.at(0).runs.at(0).text, QStringLiteral("a\"b"));
    EXPECT_EQ(text.paragraphs.at(0).runs.at(1).text, QStringLiteral("\u201D"));
    EXPECT_EQ(paragraphText(text.paragraphs.at(1)), QStringLiteral("\"q\""));
}

TEST(ImportedTextOptions, StrippingKeepsListsBreaksLinksAndNotes)
{
    ImportedText text;
    ImportedParagraph paragraph;
    paragraph.styleName = QStringLiteral("Body");
    paragraph.format.leftIndent = 5;
    paragraph.listType = 2;
    paragraph.listLevel = 1;
    // Gives the optional a value, so that finding it empty afterwards shows it was removed.
    paragraph.listFormat = ImportedListFormat {};
    paragraph.pageBreakBefore = true;
    ImportedRun bold = run(QStringLiteral("a"));
    // Bold and the character style both keep "a" apart from "c". They can merge to "ac" only when
    // both are gone, whereas the link keeps "b" in a run of its own.
    bold.format.bold = true;
    bold.characterStyle = QStringLiteral("Strong");
    ImportedRun linked = run(QStringLiteral("b"));
    linked.hyperlink = QStringLiteral("http://x.org");
    paragraph.runs = { bold, run(QStringLiteral("c")), linked };
    text.paragraphs = { paragraph };
    text.styles = { ImportedStyle {} };

    TextImportOptions options;
    options.formatting = 1;
    text.applyOptions(options);
    // Bound after applyOptions, because a reference taken earlier could dangle if the transform
    // replaced the list.
    const ImportedParagraph& stripped = text.paragraphs.at(0);
    EXPECT_TRUE(stripped.styleName.isEmpty());
    EXPECT_EQ(stripped.format, ImportedParaFormat {});
    EXPECT_FALSE(stripped.listFormat.has_value());
    EXPECT_EQ(stripped.listType, 2);
    EXPECT_EQ(stripped.listLevel, 1);
    EXPECT_TRUE(stripped.pageBreakBefore);
    ASSERT_EQ(stripped.runs.size(), 2);
    EXPECT_EQ(stripped.runs.at(0).text, QStringLiteral("ac"));
    EXPECT_EQ(stripped.runs.at(1).hyperlink, QStringLiteral("http://x.org"));
    EXPECT_TRUE(text.styles.isEmpty());
}

TEST(ImportedTextOptions, DroppingNotesRemovesTheirReferences)
{
    ImportedText text = textWithTable();
    ImportedRun reference;
    reference.noteIndex = 0;
    text.paragraphs[0].runs.append(reference);
    // A second reference inside a table cell makes sure that dropping notes reaches the tables and
    // not just the body.
    text.tables[0].rows[0].cells[0].paragraphs[0].runs.append(reference);

    // The references point to no note at this stage, yet dropNotes leaves even these in place when
    // the list of notes is empty.
    ImportedText withoutNotes = text;
    withoutNotes.dropNotes();
    EXPECT_EQ(withoutNotes, text) << "without notes there is nothing to drop";

    text.notes = { ImportedNote {} };
    text.dropNotes();
    EXPECT_TRUE(text.notes.isEmpty());
    EXPECT_EQ(text.paragraphs.at(0).runs.size(), 1);
    EXPECT_EQ(text.tables.at(0).rows.at(0).cells.at(0).paragraphs.at(0).runs.size(), 1);
}

TEST(ImportedTextOptions, ApplyingTwiceChangesNothingMore)
{
    ImportedText text = textWithTable();
    ImportedNote note;
    note.paragraphs = { makeParagraph(QStringLiteral("'n'"), false) };
    text.notes = { note };
    ImportedRun reference;
    reference.noteIndex = 0;
    // Stands between "before" and the quoted text. With footnotes kept it holds the two runs
    // apart; with footnotes dropped they become neighbours, so the two rounds below test different
    // merges.
    text.paragraphs[0].runs.append(reference);
    text.paragraphs[0].runs.append(run(QStringLiteral(" \"quoted\"")));
    text.paragraphs[0].runs[0].format.italic = true;
    text.paragraphs[0].styleName = QStringLiteral("Code");

    for (const bool footnotes : { false, true }) {
        TextImportOptions options;
        options.footnotes = footnotes;
        options.tablesAsText = true;
        options.formatting = 1;
        options.smartQuotes = true;
        // Both rounds start from a copy of the untouched text; otherwise the second would get a
        // text whose notes had already been dropped.
        ImportedText once = text;
        once.applyOptions(options);
        ImportedText twice = once;
        twice.applyOptions(options);
        EXPECT_EQ(once, twice);
        // Formatting goes before the quotes: the former code paragraph gets them too.
        EXPECT_TRUE(paragraphText(once.paragraphs.at(0)).endsWith(QStringLiteral("\u201Cquoted\u201D")));
        EXPECT_EQ(once.notes.size(), footnotes ? 1 : 0);
    }
}
