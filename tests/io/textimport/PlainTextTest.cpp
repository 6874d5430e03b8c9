// The plain-text reader: lines, form feeds, the two paragraph modes and extra spaces.

#include "io/textimport/plain/PlainTextReader.h"
#include "io/textimport/decoding/TextDecoding.h"

#include "TextImportFixtures.h"

#include <gtest/gtest.h>

using namespace qv::io;
using qv::test::paragraphTexts;
using qv::test::textList;

namespace {

/// Each paragraph's text, with "^" before it when it starts a page.
QStringList readLines(const QByteArray& input, int mode, bool collapse = false)
{
    TextImportOptions options;
    options.paragraphs = mode;
    options.stripExtraSpaces = collapse;
    const ImportedText text = readPlainText(input, options);
    // A non-fatal check is needed here, since the fatal ASSERT forms of GoogleTest return without
    // a value and cannot be used in a function that returns one.
    EXPECT_TRUE(text.ok);
    EXPECT_EQ(text.formatName, QStringLiteral("Plain text"));
    QStringList out;
    for (const ImportedParagraph& paragraph : text.paragraphs) {
        QString line = paragraph.pageBreakBefore ? QStringLiteral("^") : QString();
        for (const ImportedRun& run : paragraph.runs)
            line += run.text;
        // Plain text has no formatting to split a line, so a paragraph has one run, or none when
        // it is empty.
        EXPECT_TRUE(paragraph.runs.size() <= 1);
        out.append(line);
    }
    return out;
}

} // namespace

TEST(PlainTextReader, EveryLineIsAParagraph)
{
    struct Case
    {
        QByteArray input;
        QStringList paragraphs;
    };
    // A line end closes a paragraph and does not open another, so "a\nb\n" gives two. "\r\n"
    // counts once, "\r\r" twice. A line end right after a form feed adds no empty paragraph, and a
    // form feed with nothing after it leaves no page. The control bytes 01 and 1B vanish, while 7F
    // and the tab stay.
    const QList<Case> cases {
        { "", {} },
        { "\n\n\n", textList({ "", "", "" }) },
        { "a\r\nb", textList({ "a", "b" }) },
        { "a\r\rb", textList({ "a", "", "b" }) },
        { "a\nb\n", textList({ "a", "b" }) },
        { "a\x0b"
          "b",
            textList({ "a", "b" }) },
        { "a\fb", textList({ "a", "^b" }) },
        { "a\n\f\r\nb", textList({ "a", "^b" }) },
        { "\fa\nb", textList({ "^a", "b" }) },
        { "a\n\f", textList({ "a" }) },
        { "a\x01\x1b"
          "b\x7f\tc",
            textList({ "ab\x7f\tc" }) },
        { "x\xc2\x85y\xe2\x80\xa8z\xe2\x80\xa9w", textList({ "x", "y", "z", "w" }) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(readLines(c.input, 0), c.paragraphs) << c.input.toStdString();
}

TEST(PlainTextReader, BlankLinesSeparateParagraphs)
{
    struct Case
    {
        QByteArray input;
        QStringList paragraphs;
        QStringList collapsed;
    };
    // Lines of one paragraph are joined by a single space, whatever spaces stood around the break:
    // "c\n d" gives "c d". Spaces at the paragraph's start remain unless collapsing is on.
    const QList<Case> cases {
        { "\n\n\n", {}, {} },
        { "  one\ntwo  \n\nthree", textList({ "  one two", "three" }), textList({ "one two", "three" }) },
        { "a\fb", textList({ "a", "^b" }), textList({ "a", "^b" }) },
        { "a\f\n\n\nb", textList({ "a", "^b" }), textList({ "a", "^b" }) },
        { "a\tb  c\n d", textList({ "a\tb  c d" }), textList({ "a b c d" }) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readLines(c.input, 1), c.paragraphs) << c.input.toStdString();
        EXPECT_EQ(readLines(c.input, 1, true), c.collapsed) << c.input.toStdString();
    }
}

TEST(PlainTextReader, ExtraSpacesInLineMode)
{
    // A line of nothing but a tab collapses to an empty paragraph; it is not removed.
    EXPECT_EQ(readLines(" \t a \t b  \n\t\n", 0, true), textList({ "a b", "" }));
    // No-break spaces are neither trimmed nor merged.
    EXPECT_EQ(collapseSpaces(QStringLiteral("\u00a0a  b\u00a0")), QStringLiteral("\u00a0a b\u00a0"));
}

TEST(PlainTextReader, DecodesWithTheChosenEncoding)
{
    TextImportOptions options;
    options.encoding = QStringLiteral("windows-1251");
    const ImportedText text
        = readPlainText(qv::test::fixtureBytes(QStringLiteral("russian.cp1251.txt")), options);
    // The encoding is reported under its code page name, not as it was requested.
    EXPECT_EQ(text.encoding, QStringLiteral("CP1251"));
    ASSERT_EQ(text.paragraphs.size(), 2);
    EXPECT_TRUE(paragraphTexts(text).at(0).startsWith(QStringLiteral("Съешь же ещё")));
    EXPECT_TRUE(text.warnings.isEmpty());

    // An unknown code page still gives a result, with one warning that carries the number taken
    // from the name.
    options.encoding = QStringLiteral("cp4242");
    EXPECT_EQ(readPlainText("a", options).warnings, QStringList { codePageFallbackWarning(4242) });
}
