// RTF reading: the signature, tokens, Unicode fallbacks, binary data, groups and their limits,
// destinations, code pages and the character and paragraph formatting of runs and paragraphs.

#include "io/textimport/rtf/RtfReader.h"

#include "TextImportFixtures.h"

#include <gtest/gtest.h>

using namespace qv::io;
using qv::test::paragraphTexts;
using qv::test::readRtfBody;

namespace {

/// The text of the whole story, paragraphs joined by "|".
QString storyText(const QByteArray& body)
{
    return paragraphTexts(readRtfBody(body)).join(u'|');
}

const ImportedRun& firstRun(const ImportedText& text)
{
    static const ImportedRun none;
    return text.paragraphs.isEmpty() || text.paragraphs.first().runs.isEmpty()
        ? none
        : text.paragraphs.first().runs.first();
}

} // namespace

TEST(RtfReader, SignatureMayFollowOnlyWhiteSpaceAndByteOrderMarks)
{
    struct Case
    {
        QByteArray data;
        bool ok;
    };
    const QByteArray at60 = QByteArray(60, ' ') + "{\\rtf1 x}";
    const QByteArray at59 = QByteArray(59, ' ') + "{\\rtf1 x}";
    const QList<Case> cases {
        { "{\\rtf1 x}", true },
        { "\xEF\xBB\xBF{\\rtf1 x}", true },
        { " \r\n\t{\\rtf1 x}", true },
        { "\xEF\xBB\xBF\xEF\xBB\xBF \n{\\rtf1 x}", true },
        { "x{\\rtf1 x}", false },
        { "plain text", false },
        { at59, true },
        { at60, false },
    };
    for (const Case& c : cases) {
        const ImportedText text = readRtf(c.data);
        EXPECT_EQ(text.ok, c.ok) << c.data.toStdString();
        EXPECT_EQ(text.formatName, QStringLiteral("RTF"));
        if (!c.ok)
            EXPECT_EQ(text.error, QStringLiteral("Not an RTF file"));
        else
            EXPECT_EQ(paragraphTexts(text), QStringList { QStringLiteral("x") }) << c.data.toStdString();
    }
}

TEST(RtfReader, UnicodeWordsAndTheirFallbackText)
{
    struct Case
    {
        QByteArray body;
        QString text;
    };
    const QList<Case> cases {
        { "\\u8364?", QStringLiteral("€") },
        { "\\uc0\\u8364?", QStringLiteral("€?") },
        // Each text byte, escape, symbol and word counts as one fallback unit.
        { "\\uc2\\u8364\\'80xy", QStringLiteral("€y") },
        { "\\uc2\\u8364\\~\\tab y", QStringLiteral("€y") },
        // A brace ends the fallback.
        { "\\u8364{x}", QStringLiteral("€x") },
        // A "u" word while skipping starts a new count.
        { "\\uc2\\u8364\\u8211 ??z", QStringLiteral("€–z") },
        { "\\u-3913?", QString(QChar(0xF0B7)) },
        { "\\u70000?", QString(QChar(0x1170)) },
        // A surrogate pair written as two words.
        { "\\u-10179?\\u-8704?", QString::fromUcs4(U"\U0001F600") },
        { "\\'e9t\\'e9", QStringLiteral("été") },
        { "a\\'4", QStringLiteral("a") },
        { "a\\'zz", QStringLiteral("azz") },
        { "a\\'4z", QStringLiteral("az") },
        { "a\\~b\\-c\\_d\\{\\}\\\\", QStringLiteral("a\u00A0b\u00ADc\u2011d{}\\") },
        { "\\abcdefghijklmnopqrstuvwxyzabcdefghijklmn", QStringLiteral("ghijklmn") },
        { "\\par -1", QStringLiteral("|-1") },
        { "\\fs-x", QStringLiteral("-x") },
        { "x\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\zwj\\chftn y",
            QStringLiteral("x—–•‘’“”y") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(storyText(c.body), c.text) << c.body.toStdString();
}

TEST(RtfReader, BinarySkipsRawBytesCountedIn64Bits)
{
    EXPECT_EQ(storyText("a\\bin5 {}\\\\xb"), QStringLiteral("ab"));
    EXPECT_EQ(storyText("a\\bin b"), QStringLiteral("ab"));
    // Longer than the rest, or near the parameter limit: the data ends there, nothing wraps.
    EXPECT_EQ(storyText("a\\bin99 bc"), QStringLiteral("a"));
    EXPECT_EQ(storyText("a\\bin1999999999 bc"), QStringLiteral("a"));
    EXPECT_EQ(storyText("a\\bin99999999999999 bc"), QStringLiteral("a"));
}

TEST(RtfReader, ParametersKeepTenDigitsAndAreClamped)
{
    // 11 digits: the first 10 count; the value clamps to 2e9, far beyond the size limit.
    EXPECT_EQ(firstRun(readRtfBody("\\fs12345678901 x")).format.size, std::nullopt);
    EXPECT_EQ(firstRun(readRtfBody("\\fs00000000010 x")).format.size, 0.5);
    EXPECT_EQ(firstRun(readRtfBody("\\fs1 x")).format.size, 0.5);
    EXPECT_EQ(firstRun(readRtfBody("\\fs20000 x")).format.size, std::nullopt);
}

TEST(RtfReader, GroupsDestinationsAndStars)
{
    struct Case
    {
        QByteArray body;
        QString text;
    };
    const QList<Case> cases {
        { "{\\*\\unknownword hidden}shown", QStringLiteral("shown") },
        { "{\\unknownword shown}", QStringLiteral("shown") },
        { "{\\*\\generator x}{\\info{\\title t}}{\\header h}body", QStringLiteral("body") },
        { "a}}b", QStringLiteral("ab") },
        { "{\\upr{ansi}{\\*\\ud{unicode}}}", QStringLiteral("unicode") },
        { "{\\*\\bkmkstart mark}text", QStringLiteral("text") },
        { "a\\\nb", QStringLiteral("a|b") },
        { "{\\v hidden}shown{\\deleted gone}", QStringLiteral("shown") },
        { "{\\v hidden\\v0 shown}", QStringLiteral("shown") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(storyText(c.body), c.text) << c.body.toStdString();
    // Text after the document's last brace is body text.
    EXPECT_EQ(paragraphTexts(readRtf("{\\rtf1 a}b")), QStringList { QStringLiteral("ab") });
}

TEST(RtfReader, PicturesDrawingsAndEquationsWarnOnce)
{
    const ImportedText text = readRtfBody(
        "{\\pict\\pngblip 89504e47}{\\pict 00}{\\shp{\\shptxt box}}{\\mmath{x}}{\\*\\shppict{\\pict 1}}t");
    EXPECT_EQ(paragraphTexts(text), QStringList { QStringLiteral("t") });
    EXPECT_EQ(text.warnings,
        QStringList({ QStringLiteral("Pictures and embedded objects were not imported."),
            QStringLiteral("Drawings and text boxes were not imported."),
            QStringLiteral("Equations were not imported.") }));
}

TEST(RtfReader, NestingBeyondTheLimitIsCountedAndMatched)
{
    // 2047 groups open; the 2048th and its brace change nothing but the overflow count.
    // The document's own group and 2046 more fill the stack.
    const QByteArray open(2046, '{');
    const QByteArray close(2046, '}');
    const ImportedText text = readRtfBody(open + "\\b a{b}c" + close + "d");
    ASSERT_EQ(text.paragraphs.size(), 1);
    const QList<ImportedRun>& runs = text.paragraphs.first().runs;
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs.at(0).text, QStringLiteral("abc"));
    EXPECT_EQ(runs.at(0).format.bold, true);
    EXPECT_EQ(runs.at(0).format.italic, std::nullopt);
    EXPECT_EQ(runs.at(1).text, QStringLiteral("d"));

    // A hostile file far deeper than the limit: read iteratively, without a crash.
    const QByteArray deep = QByteArray(1000000, '{') + "x" + QByteArray(1000000, '}');
    EXPECT_EQ(paragraphTexts(readRtfBody(deep)), QStringList { QStringLiteral("x") });
}

TEST(RtfReader, CodePagesFollowTheFontOfEachByte)
{
    // "Привет" in Windows-1251, in a font of character set 204, whose name is in 1251 too.
    const QByteArray table
        = "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fcharset204 \\'cf\\'f0\\'e8\\'ec\\'e5\\'f0;}}";
    const ImportedText text = readRtfBody(table + "{\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2} \\'e9");
    ASSERT_EQ(text.paragraphs.size(), 1);
    const QList<ImportedRun>& runs = text.paragraphs.first().runs;
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs.at(0).text, QStringLiteral("Привет"));
    EXPECT_EQ(runs.at(0).format.fontFamily, QStringLiteral("Пример"));
    EXPECT_EQ(runs.at(1).text, QStringLiteral(" é"));

    // "deff" gives its font to the groups already open: its character set decodes their text.
    const ImportedText byDefault = readRtf("{\\rtf1{\\deff0{\\fonttbl{\\f0\\fcharset204 Arial;}}\\'cf}}");
    EXPECT_EQ(paragraphTexts(byDefault), QStringList { QStringLiteral("П") });
    EXPECT_EQ(firstRun(byDefault).format.fontFamily, std::nullopt);
    EXPECT_EQ(storyText("\\ansicpg1251 \\'cf"), QStringLiteral("П"));
    EXPECT_EQ(storyText("\\ansicpg0 \\'e9"), QStringLiteral("é"));
    EXPECT_EQ(storyText("\\mac \\'8e"), QStringLiteral("é"));
    // Two escapes of a double-byte character decode together; a word between them splits them.
    EXPECT_EQ(storyText("\\ansicpg932 \\'82\\'a0"), QStringLiteral("あ"));
    EXPECT_NE(storyText("\\ansicpg932 \\'82\\b0\\'a0"), QStringLiteral("あ"));
}

TEST(RtfReader, CharacterFormattingOfRuns)
{
    struct Case
    {
        QByteArray body;
        ImportedCharFormat format;
    };
    ImportedCharFormat bold;
    bold.bold = true;
    ImportedCharFormat noBold;
    ImportedCharFormat underline;
    underline.underline = true;
    ImportedCharFormat smallCaps;
    smallCaps.caps = 2;
    ImportedCharFormat superscript;
    superscript.position = 1;
    ImportedCharFormat emptyLanguage;
    emptyLanguage.language = QString();
    ImportedCharFormat german;
    german.language = QStringLiteral("de-DE");
    ImportedCharFormat strike;
    strike.strikethrough = true;
    const QList<Case> cases {
        { "\\b x", bold },
        { "\\b\\b0 x", noBold },
        { "\\ul\\ul0 x", noBold },
        { "\\uldb x", underline },
        { "\\ulwave x", underline },
        { "\\ulc5 x", noBold },
        { "\\ul\\ulnone1 x", noBold },
        { "\\caps\\scaps\\caps0 x", smallCaps },
        { "\\scaps\\caps0 x", smallCaps },
        { "\\super x", superscript },
        { "\\super\\nosupersub x", noBold },
        { "\\lang1024 x", emptyLanguage },
        { "\\lang9999 x", noBold },
        { "\\lang1031 x", german },
        { "\\striked1 x", strike },
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstRun(readRtfBody(c.body)).format, c.format) << c.body.toStdString();

    // A group's formatting ends with it; neighbouring groups of equal format make one run.
    const ImportedText text = readRtfBody("{\\b a}{\\b b}c");
    ASSERT_EQ(text.paragraphs.first().runs.size(), 2);
    EXPECT_EQ(text.paragraphs.first().runs.at(0).text, QStringLiteral("ab"));
    EXPECT_EQ(text.paragraphs.first().runs.at(1).format, ImportedCharFormat {});
}

TEST(RtfReader, ColoursAreDeltasFromTheStyle)
{
    const QByteArray head = "{\\colortbl;\\red255\\green0\\blue0;\\blue255;}"
                            "{\\stylesheet{\\s1\\cf1 Red;}}";
    const ImportedText text = readRtfBody(head + "\\pard\\s1 {\\cf0 black}{\\cf1 red}{\\cf2 blue}\\par");
    ASSERT_EQ(text.paragraphs.size(), 1);
    const ImportedParagraph& p = text.paragraphs.first();
    EXPECT_EQ(p.styleName, QStringLiteral("Red"));
    ASSERT_EQ(p.runs.size(), 3);
    EXPECT_EQ(p.runs.at(0).format.color, 0xFF000000u);
    EXPECT_EQ(p.runs.at(1).format.color, std::nullopt);
    EXPECT_EQ(p.runs.at(2).format.color, 0xFF0000FFu);
    ASSERT_EQ(text.styles.size(), 1);
    EXPECT_EQ(text.styles.first().charFormat.color, 0xFFFF0000u);
}

TEST(RtfReader, ParagraphFormattingAndBreaks)
{
    const ImportedText text = readRtfBody("\\pard\\qc\\li720\\ri360\\fi-180\\sb240\\sa120\\sl-240 a\\par"
                                       "\\pard\\sl360\\slmult1 b\\page c\\par"
                                       "\\pard\\qj\\sl0 d\\column e\\par\\pard\\pagebb f\\par\\page");
    ASSERT_EQ(paragraphTexts(text), QStringList({ "a", "b", "c", "d", "e", "f" }));
    const ImportedParaFormat& a = text.paragraphs.at(0).format;
    EXPECT_EQ(a.alignment, 1);
    EXPECT_EQ(a.leftIndent, 36.0);
    EXPECT_EQ(a.rightIndent, 18.0);
    EXPECT_EQ(a.firstLineIndent, -9.0);
    EXPECT_EQ(a.spaceBefore, 12.0);
    EXPECT_EQ(a.spaceAfter, 6.0);
    EXPECT_EQ(a.lineSpacing, (ImportedLineSpacing { 2, 12.0 }));
    EXPECT_EQ(text.paragraphs.at(1).format.lineSpacing, (ImportedLineSpacing { 0, 1.5 }));
    EXPECT_FALSE(text.paragraphs.at(1).pageBreakBefore);
    EXPECT_TRUE(text.paragraphs.at(2).pageBreakBefore);
    EXPECT_EQ(text.paragraphs.at(3).format.alignment, 3);
    EXPECT_TRUE(text.paragraphs.at(4).columnBreakBefore);
    EXPECT_TRUE(text.paragraphs.at(5).pageBreakBefore);
    // Empty paragraphs between "par" words stay; a last page break without text leaves nothing.
    EXPECT_EQ(storyText("a\\par\\par b"), QStringLiteral("a||b"));
}

TEST(RtfReader, TabStopsAndTheirLimit)
{
    QByteArray body = "\\tqr\\tldot\\tx2000";
    for (int i = 1; i < 201; ++i)
        body += "\\tx" + QByteArray::number(4000 - i * 10);
    const ImportedText text = readRtfBody(body + " x\\par");
    const QList<ImportedTab> tabs = text.paragraphs.first().format.tabs.value_or(QList<ImportedTab> {});
    ASSERT_EQ(tabs.size(), 200);
    // Sorted by position; the right tab with leader is the first one given, now in the middle.
    const auto right
        = std::find_if(tabs.begin(), tabs.end(), [](const ImportedTab& t) { return t.alignment == 2; });
    ASSERT_NE(right, tabs.end());
    EXPECT_EQ(right->position, 100.0);
    EXPECT_EQ(right->leader, QStringLiteral("."));
    EXPECT_EQ(
        std::count_if(tabs.begin(), tabs.end(), [](const ImportedTab& t) { return !t.leader.isEmpty(); }), 1);
    EXPECT_TRUE(std::is_sorted(tabs.begin(), tabs.end(),
        [](const ImportedTab& a, const ImportedTab& b) { return a.position < b.position; }));
}

TEST(RtfReader, LevelsAndDepthsAreClampedAndBordersWarnOnce)
{
    const QByteArray lists = "{\\*\\listtable{\\list\\listid7"
                             "{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
                             "{\\listlevel\\levelnfc0{\\leveltext\\'02\\'01.;}}}}"
                             "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}";
    const ImportedText text = readRtfBody(lists + "\\pard\\ls1\\ilvl12\\brdrt\\brdrb\\box a\\par");
    ASSERT_EQ(text.paragraphs.size(), 1);
    // Level 8 does not exist in a list of two levels: the paragraph is not a list item.
    EXPECT_EQ(text.paragraphs.first().listType, 0);
    EXPECT_EQ(text.warnings, QStringList { QStringLiteral("Paragraph borders were not imported.") });
}
