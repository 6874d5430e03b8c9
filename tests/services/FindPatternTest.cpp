/*
 * Checks the text handling behind find and change without a document or a search.
 * buildFindPattern() turns a find text into the source of a regular expression, and its cases
 * compare that source character by character, so a harmless change in escaping fails them too.
 * expandChangeText() does the opposite job after a match, filling a change text from the captured
 * groups within a length limit.
 */
#include "services/find/FindPattern.h"

#include <gtest/gtest.h>

namespace {

using qv::services::buildFindPattern;
using qv::services::expandChangeText;

TEST(FindPattern, BuildsLiteralTextAndPatternsWithTheirCodes)
{
    struct Case
    {
        QString findText;
        bool grep;
        bool wholeWord;
        QString pattern; // without "(*ANY)"
    };
    const QString ws = QStringLiteral("[\\t \\x{00a0}\\x{2002}-\\x{200a}\\x{202f}\\x{3000}]");
    // Plain find texts are escaped and use caret codes; patterns pass through except for tilde
    // codes and "\r" and "\n". The two sets differ: "^m" gives U+2014 but "~m" gives U+2003. Codes
    // are read in pairs from the left, so "~~~#~a~" is "~~", "~#", "~a" and a lone tilde. The null
    // character is written in braces because a digit after a bare "\0" would be read as part of
    // it. An empty text gets no whole-word frame, so it stays empty.
    const QList<Case> cases {
        { QStringLiteral("^^"), false, false, QStringLiteral("\\^") },
        { QStringLiteral("^p^t^n"), false, false, QStringLiteral("\\x{2029}\\t\\x{2028}") },
        { QStringLiteral("^w^9^$^?"), false, false, ws + QStringLiteral("\\d\\p{L}[^\\x{2029}\\x{2028}\\x{fffc}]") },
        { QStringLiteral("^_^m^=^>^s^-^~^#^x^a"), false, false,
            QStringLiteral("\\x{2014}\\x{2014}\\x{2013}\\x{2002}\\x{00a0}\\x{00ad}\\x{2011}\\x{e010}\\x{e013}\\x{fffc}") },
        { QStringLiteral("^q^"), false, false, QStringLiteral("\\^q\\^") }, // no code: the caret and the letter
        { QStringLiteral("a.b (c)"), false, false, QStringLiteral("a\\.b\\ \\(c\\)") },
        { QString(QChar(u'\0')) + u'1', false, false, QStringLiteral("\\x{0000}1") },
        { QStringLiteral("\\r\\n\\d~q"), true, false, QStringLiteral("\\x{2029}\\x{2028}\\d~q") },
        { QStringLiteral("~_~=~m~>~S~-~~~#~a~"), true, false,
            QStringLiteral("\\x{2014}\\x{2013}\\x{2003}\\x{2002}\\x{00a0}\\x{00ad}\\x{2011}\\x{e010}\\x{fffc}~") },
        { QStringLiteral("\\\\r"), true, false, QStringLiteral("\\\\r") }, // an escaped backslash, then "r"
        { QStringLiteral("cat"), false, true, QStringLiteral("(?<![\\p{L}\\p{N}_])(?:cat)(?![\\p{L}\\p{N}_])") },
        { QString(), false, true, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.findText.toStdString());
        QString error;
        const qv::services::FindPattern built = buildFindPattern(c.findText, c.grep, false, c.wholeWord, {}, &error);
        // The "(*ANY)" in front makes the engine treat Unicode line ends, U+2029 among them, as
        // newlines.
        EXPECT_EQ(built.pattern, QStringLiteral("(*ANY)") + c.pattern);
        EXPECT_TRUE(built.isValid()) << error.toStdString();
    }
}

TEST(FindPattern, ReportsErrorsAtTheirPlaceInTheBuiltPattern)
{
    const auto errorOf = [](const QString& findText, bool wholeWord) {
        QString error;
        EXPECT_FALSE(buildFindPattern(findText, true, false, wholeWord, {}, &error).isValid());
        return error;
    };
    // Positions are counted without the leading "(*ANY)": the parenthesis is reported at 1,
    // although it is the eighth character handed to the engine.
    EXPECT_EQ(errorOf(QStringLiteral("a)b"), false),
        QStringLiteral("The search pattern is not valid: unmatched closing parenthesis (at position 1)."));
    // Framed as a whole word, the pattern's parenthesis closes the frame's group, and the engine
    // trips over the frame's own closing one, 24 characters into the built pattern.
    EXPECT_EQ(errorOf(QStringLiteral("a)b"), true),
        QStringLiteral("The search pattern is not valid: unmatched closing parenthesis (at position 24)."));
    EXPECT_TRUE(errorOf(QStringLiteral("ab\\"), false).startsWith(QStringLiteral("The search pattern is not valid: ")));
}

TEST(FindPattern, ExpandsChangeTexts)
{
    struct Case
    {
        QString changeText;
        bool grep;
        QString expanded;
    };
    const QList<Case> cases {
        { QStringLiteral("$2-$1"), true, QStringLiteral("beta-alpha") },
        { QStringLiteral("[$0]$5"), true, QStringLiteral("[alpha beta]") },
        { QStringLiteral("\\$1 $$ \\\\"), true, QStringLiteral("$1 $ \\") },
        { QStringLiteral("\\n\\r\\t\\q"), true, QStringLiteral("\u2028\u2029\t\\q") },
        { QStringLiteral("$\u0662"), true, QStringLiteral("beta") }, // any decimal digit names a group
        { QStringLiteral("$x$"), true, QStringLiteral("$x$") },
        { QStringLiteral("^p^t^^^?^"), true, QStringLiteral("\u2029\t^^?^") },
        { QStringLiteral("^m^_^=^>^s^-^~^#^x^n"), false, QStringLiteral("\u2014\u2014\u2013\u2002\u00a0\u00ad\u2011\ue010\ue013\u2028") },
        { QStringLiteral("$1\\t"), false, QStringLiteral("$1\\t") },
    };
    const QStringList captures { QStringLiteral("alpha beta"), QStringLiteral("alpha"), QStringLiteral("beta") };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changeText.toStdString());
        QString out;
        EXPECT_TRUE(expandChangeText(c.changeText, c.grep, captures, 1000, &out));
        EXPECT_EQ(out, c.expanded);
    }
    QString out;
    // The whole match has 10 characters, so the first "$0" fits within 15 and the second would
    // bring the text to 20. The call must fail and not return a shortened text as a success.
    EXPECT_FALSE(expandChangeText(QStringLiteral("$0$0"), true, captures, 15, &out));
}

} // namespace
