// Markdown inline text: breaks, escapes, entities, emphasis, code spans, autolinks, links and
// references, images, and the limits that keep the scans bounded.

#include "io/textimport/markdown/MarkdownInline_p.h"

#include "TextImportFixtures.h"

#include <gtest/gtest.h>

using namespace qv::io;
using qv::test::renderRuns;

namespace {

struct InlineCase
{
    const char* input;
    const char* rendered;
};

/// The rendered runs of one block's text, with "[x]: /u" defined.
QString inlineText(const QString& text, ImportedText* result = nullptr)
{
    const QHash<QString, QString> definitions { { QStringLiteral("x"), QStringLiteral("/u") } };
    ImportedText scratch;
    MarkdownInlineParser parser(&definitions, result ? result : &scratch);
    return renderRuns(parser.runs(text));
}

void expectInlineCases(const QList<InlineCase>& cases)
{
    for (const InlineCase& c : cases)
        EXPECT_EQ(inlineText(QString::fromUtf8(c.input)), QString::fromUtf8(c.rendered)) << c.input;
}

} // namespace

TEST(MarkdownInline, BreaksEscapesAndEntities)
{
    expectInlineCases({
        { "a  \nb", "a\\nb" },
        { "a \nb", "a b" },
        { "a\n   b", "a b" },
        { "a\\\nb", "a\\nb" },
        { "a<br>b", "a\\nb" },
        { "a  <BR/>b", "a\\nb" },
        { "a<br />b", "a\\nb" },
        { "\\*x\\*", "*x*" },
        { "\\q", "\\q" },
        { "a\\", "a\\" },
        { "&amp; &#65; &#x41; &copy;", "& A A ©" },
        { "&#0; &#xD800; &AMP; &unknown; & x; &#x110000;", "&#0; &#xD800; &AMP; &unknown; & x; &#x110000;" },
        { "&#128512;", "😀" },
        { "  a  ", "a" },
    });
}

TEST(MarkdownInline, Emphasis)
{
    expectInlineCases({
        { "*a*", "{i:a}" },
        { "_a_", "{i:a}" },
        { "**a**", "{b:a}" },
        { "***a***", "{b,i:a}" },
        { "~~a~~", "{s:a}" },
        { "~a~", "~a~" },
        { "~~~a~~~", "~~~a~~~" },
        { "snake_case_name", "snake_case_name" },
        { "*a**b*", "{i:a**b}" },
        { "**a", "**a" },
        { "a * b", "a * b" },
        { "*a **b** c*", "{i:a }{b,i:b}{i: c}" },
        { "**a*", "*{i:a}" },
        { "foo*bar*", "foo{i:bar}" },
        { "foo_bar_", "foo_bar_" },
        { "*(a)*", "{i:(a)}" },
    });
    // A run longer than the limit is text, however it could pair.
    const QString stars(kMaxDelimiterRun + 1, u'*');
    EXPECT_EQ(inlineText(stars + QStringLiteral("a") + stars), stars + QStringLiteral("a") + stars);
}

TEST(MarkdownInline, CodeSpans)
{
    expectInlineCases({
        { "`a`", "{c:a}" },
        { "`` a ` b ``", "{c:a ` b}" },
        { "` `", "{c: }" },
        { "`  x`", "{c:  x}" },
        { "```a", "```a" },
        { "`a\nb`", "{c:a b}" },
        { "`*a*` *b*", "{c:*a*} {i:b}" },
        { "`&amp;`", "{c:&amp;}" },
        { "``a`", "``a`" },
        // A closer is a whole run: neither part of a longer one nor the rest of an escaped one.
        { "`a``b`", "{c:a``b}" },
        { "\\``a``", "``a``" },
        { "` `` ``` `", "{c:`` ```}" },
    });
}

TEST(MarkdownInline, Autolinks)
{
    expectInlineCases({
        { "<https://example.com/a>", "{link:https://example.com/a:https://example.com/a}" },
        { "<me@example.com>", "{link:mailto:me@example.com:me@example.com}" },
        { "<a b>", "<a b>" },
        { "<>", "<>" },
        { "<x:y>", "<x:y>" },
        { "<me@host>", "<me@host>" },
    });
}

TEST(MarkdownInline, LinksAndReferences)
{
    expectInlineCases({
        { "[a](b)", "{link:b:a}" },
        { "[a](<b c>)", "{link:b c:a}" },
        { "[a](b \"title\")", "{link:b:a}" },
        { "[a](b 'title')", "{link:b:a}" },
        { "[a](b (title))", "{link:b:a}" },
        { "[a](b", "[a](b" },
        { "[a]()", "a" },
        { "[a](x\\)y)", "{link:x)y:a}" },
        { "[a](p(q)r)", "{link:p(q)r:a}" },
        { "[x]", "{link:/u:x}" },
        { "[x][]", "{link:/u:x}" },
        { "[y][x]", "{link:/u:y}" },
        { "[X]", "{link:/u:X}" },
        { "[y][z]", "[y][z]" },
        { "[x](", "{link:/u:x}(" },
        { "[a *b* c](u)", "{link:u:a }{i,link:u:b}{link:u: c}" },
        { "*[a*](u)", "*{link:u:a*}" },
        { "[a [b](c)](d)", "{link:d:a b}" },
        { "\\[a](b)", "[a](b)" },
    });
}

TEST(MarkdownInline, ImagesKeepTheirDescriptionWithOneWarning)
{
    ImportedText result;
    EXPECT_EQ(inlineText(QStringLiteral("![cat](c.png) and ![*dog*](d.png)"), &result),
        QStringLiteral("cat and {i:dog}"));
    EXPECT_EQ(inlineText(QStringLiteral("![x]"), &result), QStringLiteral("x"));
    EXPECT_EQ(result.warnings.size(), 1);
    EXPECT_EQ(inlineText(QStringLiteral("a ! b"), &result), QStringLiteral("a ! b"));
}

TEST(MarkdownInline, NestingAndScanLimits)
{
    // Seven bracket pairs, each followed by a destination: six links; the innermost stays text.
    QString nested = QStringLiteral("x");
    for (int i = 7; i >= 1; --i)
        nested = QStringLiteral("[%1](d%2)").arg(nested).arg(i);
    EXPECT_EQ(inlineText(nested), QStringLiteral("{link:d1:[x](d7)}"));

    // An unclosed '[' whose scan reaches the end stops every later bracket in the block.
    QString unclosed = QStringLiteral("[");
    for (int i = 0; i < 100; ++i)
        unclosed += QStringLiteral("[a](b)");
    EXPECT_EQ(inlineText(unclosed), unclosed);

    // A scan that stops at its limit before the end only makes its own bracket literal.
    const QString far = QStringLiteral("[") + QString(kMaxBracketScan + 10, u'a') + QStringLiteral(" [b](c)");
    EXPECT_TRUE(inlineText(far).endsWith(QStringLiteral(" {link:c:b}")));

    // A long entity name or a far '>' is not searched for.
    EXPECT_EQ(inlineText(QStringLiteral("&abcdefghijkl;")), QStringLiteral("&abcdefghijkl;"));
    const QString angle = QStringLiteral("<http://") + QString(kMaxLabelScan, u'a') + u'>';
    EXPECT_EQ(inlineText(angle), angle);
}

// The bounded scans of a block look at a few times its length together, however many constructs
// open in it and never close: brackets, destinations, titles, '<'. A block of 1000 links keeps
// every one of them.
TEST(MarkdownInline, LookAheadIsBoundedPerBlock)
{
    const auto repeated = [](const char* unit, qsizetype size) {
        QString text;
        while (text.size() < size)
            text += QString::fromLatin1(unit);
        return text;
    };
    constexpr qsizetype kSize = 100000;
    const QList<QString> hostile = {
        repeated("[", kSize),
        repeated("[a](<", kSize),
        repeated("[a](b '", kSize),
        repeated("<", kSize),
        repeated("![", kSize),
    };
    const QHash<QString, QString> definitions;
    for (const QString& text : hostile) {
        SCOPED_TRACE(text.left(8).toStdString());
        ImportedText scratch;
        MarkdownInlineParser parser(&definitions, &scratch);
        const QList<ImportedRun> runs = parser.runs(text);
        EXPECT_LE(parser.lookedAhead(), kLookAheadPerCharacter * text.size() + kMaxBracketScan);
        QString kept;
        for (const ImportedRun& r : runs)
            kept += r.text;
        EXPECT_EQ(kept, text.trimmed());
    }

    const QString links = repeated("[a](https://x.org/page) ", 1000 * 24);
    ImportedText scratch;
    MarkdownInlineParser parser(&definitions, &scratch);
    const QList<ImportedRun> runs = parser.runs(links);
    qsizetype linked = 0;
    for (const ImportedRun& r : runs)
        linked += r.hyperlink.isEmpty() ? 0 : r.text.size();
    EXPECT_EQ(linked, 1000);
}

TEST(MarkdownInline, Punctuation)
{
    for (const QChar c : QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"))
        EXPECT_TRUE(isMarkdownPunctuation(c)) << int(c.unicode());
    for (const QChar c : { QChar(0x00A7), QChar(0x2014), QChar(0x20AC), QChar(0x00BF) })
        EXPECT_TRUE(isMarkdownPunctuation(c)) << int(c.unicode());
    for (const QChar c : { QChar(u'a'), QChar(u'7'), QChar(u' '), QChar(0x00E9) })
        EXPECT_FALSE(isMarkdownPunctuation(c)) << int(c.unicode());
}
