// Markdown blocks: line ends and tabs, headings, fences, lists, quotes, tables, definitions,
// styles, the nesting limit, and a document written by pandoc read as pandoc reads it.

#include "io/textimport/markdown/MarkdownReader.h"

#include "TextImportFixtures.h"

#include <gtest/gtest.h>

using namespace qv::io;
using qv::test::renderRuns;
using qv::test::textList;

namespace {

/// One line per paragraph in the notation of the fixture script: a list prefix ("L<level><b|n>
/// <start>" for an item's label, "C<level>" for a continuation, "-" outside lists), the kind
/// ("H<n>", "P", "QP" in a quote, "C" for code, "T<index>" for a table) and the text.
QStringList structureOf(const ImportedText& text)
{
    QStringList lines;
    for (const ImportedParagraph& p : text.paragraphs) {
        QString prefix = QStringLiteral("-");
        if (p.listType != 0) {
            prefix = QStringLiteral("L%1%2").arg(p.listLevel).arg(QChar(p.listType == 1 ? u'b' : u'n'));
            // Only a positive start is printed: "1. a" gives "L0n1", the item after it "L0n". A
            // list starting at 0 therefore also reads "L0n".
            if (p.listStart > 0)
                prefix += QString::number(p.listStart);
        } else if (p.listContinuation) {
            prefix = QStringLiteral("C%1").arg(p.listLevel);
        }
        // The table index is tested before the style, so a table inside a quote reads "T0", not
        // "QP". Any style not named below falls back to "P".
        QString kind = QStringLiteral("P");
        if (p.tableIndex >= 0)
            kind = QStringLiteral("T%1").arg(p.tableIndex);
        else if (p.styleName.startsWith(QLatin1String("Heading ")))
            kind = QStringLiteral("H") + p.styleName.mid(8);
        else if (p.styleName == QLatin1String("Code"))
            kind = QStringLiteral("C");
        else if (p.styleName == QLatin1String("Quote"))
            kind = QStringLiteral("QP");
        // The space before the text stays even when there is none, so an empty heading is "- H1 "
        // and expectations need that trailing space.
        lines.append(prefix + u' ' + kind + u' ' + renderRuns(p.runs));
    }
    return lines;
}

QStringList structureOf(const QByteArray& markdown)
{
    return structureOf(readMarkdown(markdown, {}));
}

struct BlockCase
{
    QByteArray input;
    QStringList structure;
};

// Uses EXPECT, so one mismatch doesn't hide the later cases; the input is printed because all
// cases share this line.
void expectBlockCases(const QList<BlockCase>& cases)
{
    for (const BlockCase& c : cases)
        EXPECT_EQ(structureOf(c.input), c.structure) << c.input.toStdString();
}

} // namespace

TEST(MarkdownBlocks, LineEndsTabsHeadingsAndBreaks)
{
    // The first literal is split because a hex escape swallows following hex digits: "\xa8"
    // directly before "d" would be one escape. Its bytes are U+2028 and U+2029, which end lines as
    // CR and LF do. Tabs advance to columns of four, so "ab\tc" gets two spaces. Dashes under text
    // make a heading, while alone they are a rule and leave no paragraph.
    expectBlockCases({
        { "a\r\nb\rc\xe2\x80\xa8"
          "d\xe2\x80\xa9"
          "e\n",
            textList({ "- P a b c d e" }) },
        { "\tx", textList({ "- C x" }) },
        { "ab\tc", textList({ "- P ab  c" }) },
        { "Title\n---", textList({ "- H2 Title" }) },
        { "Title\n===\nnext", textList({ "- H1 Title", "- P next" }) },
        { "---", {} },
        { "* * *\n- - -\n___", {} },
        { "#5 bolts\n\n####### seven", textList({ "- P #5 bolts", "- P ####### seven" }) },
        { "## Title ##\n# Title#\n#\n### *x* ###",
            textList({ "- H2 Title", "- H1 Title#", "- H1 ", "- H3 {i:x}" }) },
    });
}

TEST(MarkdownBlocks, CodeFencesAndIndentedCode)
{
    // A closing fence may be longer than its opener but must use the same character; an unclosed
    // one runs to the end. The opener's indent is removed from each line as far as present: after
    // "  ```", both "  a" and " b" lose all their spaces. Indented code loses four columns, keeps
    // inner blank lines and drops trailing ones.
    expectBlockCases({
        { "~~~\ncode\n~~~~\nafter", textList({ "- C code", "- P after" }) },
        { "~~~\na\n```\nb", textList({ "- C a", "- C ```", "- C b" }) },
        { "```a`b\nx", textList({ "- P ```a`b x" }) },
        { "  ```\n  a\n b\nc\n```", textList({ "- C a", "- C b", "- C c" }) },
        { "```\n[x]: y\n```\n[x]", textList({ "- C [x]: y", "- P [x]" }) },
        { "[x]: https://y.org\n[x]", textList({ "- P {link:https://y.org:x}" }) },
        { "    a\n\n     b\n\n\n", textList({ "- C a", "- C ", "- C  b" }) },
        { "text\n    more", textList({ "- P text more" }) },
    });
}

TEST(MarkdownBlocks, ListItems)
{
    // Inside a paragraph only a non-empty item numbered 1 starts a list, so "2. next" stays text.
    // In "- - a" one paragraph carries just the innermost label, level 1. In "-      code" six
    // spaces follow the marker: one belongs to it, four make the code indent, and one remains in
    // the text.
    expectBlockCases({
        { "para\n2. next", textList({ "- P para 2. next" }) },
        { "para\n1.", textList({ "- P para 1." }) },
        { "para\n1. next", textList({ "- P para", "L0n1 P next" }) },
        { "para\n-", textList({ "- H2 para" }) },
        { "1. a\n\n2. b", textList({ "L0n1 P a", "L0n P b" }) },
        { "p\n\n3. a", textList({ "- P p", "L0n3 P a" }) },
        { "0. a", textList({ "L0n P a" }) },
        { "1234567890. a", textList({ "- P 1234567890. a" }) },
        { "1) a", textList({ "L0n1 P a" }) },
        { "-", textList({ "L0b P " }) },
        { "- - a", textList({ "L1b P a" }) },
        { "- a\n\n  b", textList({ "L0b P a", "C0 P b" }) },
        { "- a\nlazy", textList({ "L0b P a lazy" }) },
        { "- a\n  - b\n- c", textList({ "L0b P a", "L1b P b", "L0b P c" }) },
        { "-      code", textList({ "L0b C  code" }) },
        { "- a\n\n\nb", textList({ "L0b P a", "- P b" }) },
        { "* a\n+ b", textList({ "L0b P a", "L0b P b" }) },
    });
}

TEST(MarkdownBlocks, ListIndentsAndLevels)
{
    // Each level adds 18 to the left indent. A labelled paragraph pulls its first line back by 18
    // to make room for the label; a continuation leaves that value unset.
    const ImportedText text = readMarkdown("- a\n\n  b\n  - c", {});
    ASSERT_EQ(text.paragraphs.size(), 3);
    EXPECT_EQ(text.paragraphs.at(0).format.leftIndent, 18.0);
    EXPECT_EQ(text.paragraphs.at(0).format.firstLineIndent, -18.0);
    EXPECT_EQ(text.paragraphs.at(1).format.leftIndent, 18.0);
    EXPECT_FALSE(text.paragraphs.at(1).format.firstLineIndent.has_value());
    EXPECT_EQ(text.paragraphs.at(2).format.leftIndent, 36.0);
    EXPECT_EQ(text.paragraphs.at(2).listLevel, 1);

    // Deeper than the model's levels: the level stays at the deepest one, the indent grows on.
    QByteArray deep;
    // "- " is two characters wide, so two more spaces per line put each marker at its parent's
    // content column and open one more level.
    for (int level = 0; level < 12; ++level)
        deep += QByteArray(2 * level, ' ') + "- item\n";
    const ImportedText nested = readMarkdown(deep, {});
    ASSERT_EQ(nested.paragraphs.size(), 12);
    EXPECT_EQ(nested.paragraphs.at(11).listLevel, kMaxImportedListLevel);
    EXPECT_EQ(nested.paragraphs.at(11).format.leftIndent, 12 * 18.0);
}

TEST(MarkdownBlocks, BlockQuotes)
{
    // Heading and code styles win over the quote style. An unmarked line continues a quoted
    // paragraph, but a list marker ends the quote. Of 30 markers 24 open quotes, and the remaining
    // six stay as text.
    expectBlockCases({
        { "> a\nb", textList({ "- QP a b" }) },
        { "> a\n\nb", textList({ "- QP a", "- P b" }) },
        { ">a\n>\n> b", textList({ "- QP a", "- QP b" }) },
        { "> # h\n> ```\n> c", textList({ "- H1 h", "- C c" }) },
        { "- > q", textList({ "L0b QP q" }) },
        { "> - a\n> - b", textList({ "L0b QP a", "L0b QP b" }) },
        { "> a\n- b", textList({ "- QP a", "L0b P b" }) },
        { QByteArray(30, '>') + " x", textList({ "- QP >>>>>> x" }) },
    });
}

TEST(MarkdownBlocks, PipeTables)
{
    // A table stands among the paragraphs as one entry without text; its cells are in tables. The
    // delimiter row needs as many cells as the header, otherwise both lines are plain text. A
    // table opening a list item is shown as a continuation, without a label.
    expectBlockCases({
        { "| a | b |\n|---|", textList({ "- P | a | b | |---|" }) },
        { "| a | b |\n|:--|--:|\n| 1 |\n| 1 | 2 | 3 |\n\nafter", textList({ "- T0 ", "- P after" }) },
        { "- a | b\n  --|--", textList({ "C0 T0 " }) },
        { "> a | b\n> --|--", textList({ "- T0 " }) },
        { "a | b\n--|--\n# h", textList({ "- T0 ", "- H1 h" }) },
    });

    // Rows are fitted to the header's two columns: "| 1 |" gains an empty cell and the third cell
    // "3" is dropped. Neither an escaped pipe nor one in a code span splits a cell.
    const ImportedText text = readMarkdown("| a | *b* |\n|:--|--:|\n| 1 |\n| x \\| y | `p|q` | 3 |", {});
    ASSERT_EQ(text.tables.size(), 1);
    const ImportedTable& table = text.tables.at(0);
    EXPECT_EQ(table.columns, 2);
    EXPECT_EQ(table.headerRows, 1);
    ASSERT_EQ(table.rows.size(), 3);
    QStringList cells;
    for (const ImportedRow& row : table.rows) {
        ASSERT_EQ(row.cells.size(), 2);
        for (const ImportedCell& cell : row.cells) {
            ASSERT_EQ(cell.paragraphs.size(), 1);
            cells.append(renderRuns(cell.paragraphs.at(0).runs));
        }
    }
    EXPECT_EQ(cells, textList({ "a", "{i:b}", "1", "", "x | y", "{c:p|q}" }));
    EXPECT_EQ(table.rows.at(0).cells.at(0).paragraphs.at(0).format.alignment, 0);
    EXPECT_EQ(table.rows.at(0).cells.at(1).paragraphs.at(0).format.alignment, 2);
    EXPECT_EQ(table.rows.at(0).cells.at(1).column, 1);

    // A delimiter without colons leaves the alignment unset, which differs from the explicit 0 of
    // ":--".
    const ImportedText centred = readMarkdown("a|b\n:-:|-", {});
    ASSERT_EQ(centred.tables.size(), 1);
    EXPECT_EQ(centred.tables.at(0).rows.at(0).cells.at(0).paragraphs.at(0).format.alignment, 1);
    EXPECT_FALSE(centred.tables.at(0).rows.at(0).cells.at(1).paragraphs.at(0).format.alignment.has_value());
}

TEST(MarkdownBlocks, LinkDefinitionsAnywhereFirstWins)
{
    // Labels match regardless of case, and a use may precede its definition. Definitions count at
    // the top level and in list items; in quotes and indented code they stay visible text and
    // resolve nothing. A title without quotes also turns the line back into text.
    expectBlockCases({
        { "[a]\n\n[A]: #first\n[a]: #second", textList({ "- P {link:#first:a}" }) },
        { "- [x]\n  [x]: <https://u v> \"t\"", textList({ "L0b P {link:https://u v:x}" }) },
        { "> [q]: /q\n\n[q]", textList({ "- QP [q]: /q", "- P [q]" }) },
        { "[t]: /u bad title\n[t]", textList({ "- P [t]: /u bad title [t]" }) },
        { "    [i]: /i\n\n[i]", textList({ "- C [i]: /i", "- P [i]" }) },
    });
}

TEST(MarkdownBlocks, StylesOfWhatIsUsed)
{
    // Styles are listed in order of first use, once per name and kind. "Code" appears twice, with
    // kind 1 for the span and 0 for the fenced block; the span in the table adds no further entry.
    const ImportedText text
        = readMarkdown("# H\n\n`c`\n\n> q\n\n```\nx\n```\n\n## H2\n\n| `t` |\n|-|\n\n![i](p)", {});
    EXPECT_EQ(text.formatName, QStringLiteral("Markdown"));
    EXPECT_TRUE(text.ok);
    QStringList names;
    for (const ImportedStyle& style : text.styles)
        names.append(style.name + u'/' + QString::number(style.kind));
    EXPECT_EQ(names, textList({ "Heading 1/0", "Code/1", "Quote/0", "Code/0", "Heading 2/0" }));
    EXPECT_EQ(text.styles.at(0).charFormat.size, 24.0);
    EXPECT_EQ(text.styles.at(0).charFormat.bold, true);
    EXPECT_EQ(text.styles.at(1).charFormat.fontFamily, QStringLiteral("Courier New"));
    EXPECT_EQ(text.styles.at(2).charFormat.italic, true);
    EXPECT_EQ(text.styles.at(2).paraFormat.leftIndent, 18.0);
    EXPECT_EQ(text.styles.at(4).charFormat.size, 18.0);
    EXPECT_EQ(text.warnings.size(), 1) << "the picture";
}

TEST(MarkdownBlocks, EncodingOfTheOptions)
{
    TextImportOptions options;
    options.encoding = QStringLiteral("windows-1251");
    // The bytes C0 E1 are "Аб" in this encoding and not valid UTF-8, so the heading comes out
    // right only if the option is honoured. The result reports the codec's name, not the requested
    // spelling.
    const ImportedText text = readMarkdown("# \xc0\xe1", options);
    EXPECT_EQ(text.encoding, QStringLiteral("CP1251"));
    EXPECT_EQ(structureOf(text), textList({ "- H1 Аб" }));
    EXPECT_EQ(readMarkdown("", {}).paragraphs.size(), 0);
}

TEST(MarkdownBlocks, ADocumentWrittenByPandocReadsAsPandocReadsIt)
{
    const QByteArray markdown = qv::test::fixtureBytes(QStringLiteral("pandoc-sample.md"));
    // Without this check, two unreadable fixtures would give two empty lists and the comparison
    // would pass.
    ASSERT_FALSE(markdown.isEmpty());
    // Skipping empty parts drops the piece after the final line end; no real entry is lost, since
    // every structure line has at least a prefix and a kind.
    const QStringList expected
        = QString::fromUtf8(qv::test::fixtureBytes(QStringLiteral("pandoc-sample.structure")))
              .split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(structureOf(markdown), expected);
}
