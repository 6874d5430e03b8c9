/*
 * Checks a search that takes a text in windows against the regular expression engine run once over
 * the whole text. A pattern from buildFindPattern goes to a PatternSearch with a time limit, and
 * the caller asks for one match after another, passing the end of the last as the next start.
 * Further tests cover the limits that end a search early and the replacement of unpaired
 * surrogates.
 */
#include "services/find/FindSearch.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using qv::services::FindPattern;
using qv::services::PatternSearch;

/// Every non-empty match of one search over the whole text, as the engine finds them unhindered.
QList<std::pair<qsizetype, qsizetype>> unwindowedMatches(const FindPattern& pattern, const QString& text)
{
    QList<std::pair<qsizetype, qsizetype>> matches;
    // Compiled anew from the pattern's source with the options of the anchored expression, so that
    // globalMatch may find a match at any position.
    QRegularExpression plain(pattern.pattern, pattern.anchored.patternOptions());
    QRegularExpressionMatchIterator it = plain.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Over "xaab", a* also matches emptily beside the letters; only (1, 2) is kept.
        if (match.capturedLength(0) > 0)
            matches.append({ match.capturedStart(0), match.capturedLength(0) });
    }
    return matches;
}

QList<std::pair<qsizetype, qsizetype>> windowedMatches(const FindPattern& pattern, const QString& text)
{
    QList<std::pair<qsizetype, qsizetype>> matches;
    PatternSearch search(pattern, 60000);
    qsizetype from = 0;
    while (std::optional<QRegularExpressionMatch> match = search.next(text, from)) {
        matches.append({ match->capturedStart(0), match->capturedLength(0) });
        // An empty match would leave from where it was and the loop would not end. The whole text
        // is passed again, so a lookbehind can still see what lies before from.
        from = match->capturedEnd(0);
    }
    // A search that gave up also returns no match; this tells it from one that reached the end of
    // the text.
    EXPECT_FALSE(search.stopped());
    return matches;
}

TEST(PatternSearch, FindsWhatOneSearchOverTheWholeTextFinds)
{
    // Patterns whose matches and whose tests reach across the ends of the windows.
    const QStringList patterns {
        QStringLiteral("\\w+"),
        QStringLiteral("a+b"),
        QStringLiteral("\\bfoo\\b"),
        QStringLiteral("o$"),
        QStringLiteral("^\\w"),
        QStringLiteral("(?<=x)y+"),
        QStringLiteral("(?<![a-z]{3})z"),
        QStringLiteral("z(?=.{70})"),
        QStringLiteral("q(?!.*q)"),
        QStringLiteral("[^q]+"),
        QStringLiteral("x|xyz"),
        QStringLiteral("xyz|x"),
        QStringLiteral("\\d{2,}?"),
        QStringLiteral("a*"),
        QStringLiteral("\\x{1f600}+|\u00e9+"),
        QStringLiteral("(a|b)\\1"),
        QStringLiteral("f.{0,90}q"),
    };
    const QString alphabet = QStringLiteral("abxyzfoq  12\u00e9\u00c9\u2029\U0001f600");
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(20261229);
    for (int round = 0; round < 40; ++round) {
        QString text;
        const int length = 20 + int(random.bounded(400));
        while (text.size() < length) {
            const qsizetype at = random.bounded(alphabet.size());
            // Keep surrogate pairs whole; lone halves are the sanitiser's business.
            if (alphabet.at(at).isLowSurrogate())
                continue;
            text += alphabet.at(at);
            if (alphabet.at(at).isHighSurrogate())
                text += alphabet.at(at + 1);
        }
        for (const QString& body : patterns) {
            const FindPattern pattern = qv::services::buildFindPattern(body, true, false, false, {}, nullptr);
            ASSERT_TRUE(pattern.isValid()) << body.toStdString();
            ASSERT_EQ(windowedMatches(pattern, text), unwindowedMatches(pattern, text))
                << body.toStdString() << " in " << text.toStdString();
        }
    }
}

TEST(PatternSearch, SettlesPositionsThatNeedMoreWorkThanAWindowGets)
{
    // "(a|a)*c" backtracks 2^n steps at each position of a run of n letters: far more than a window
    // may take, well within the limit at one position.
    const QString text = QString(16, u'a') + QStringLiteral(" and c");
    const FindPattern pattern = qv::services::buildFindPattern(QStringLiteral("(a|a)*c"), true, true, false, {}, nullptr);
    PatternSearch search(pattern, 60000);
    const std::optional<QRegularExpressionMatch> match = search.next(text, 0);
    ASSERT_TRUE(match);
    // 16 letters and 6 more characters make 22, so the c is at 21, where the group matches zero
    // times.
    EXPECT_EQ(match->capturedStart(0), text.size() - 1);
    EXPECT_FALSE(search.stopped());
}

TEST(PatternSearch, StopsForGoodAtItsLimits)
{
    // The ! keeps $ from matching after the letters, which leaves the nested repeats exponentially
    // many ways to split the run.
    const QString text = QString(40, u'a') + u'!';
    qv::services::FindLimits tight;
    tight.matchLimit = 1000;
    const FindPattern hostile = qv::services::buildFindPattern(QStringLiteral("(a+)+$"), true, true, false, tight, nullptr);
    PatternSearch stepped(hostile, 60000);
    EXPECT_FALSE(stepped.next(text, 0));
    EXPECT_TRUE(stepped.stopped());
    EXPECT_FALSE(stepped.next(QStringLiteral("!"), 0)); // a stopped search finds nothing more

    const FindPattern simple = qv::services::buildFindPattern(QStringLiteral("a"), true, true, false, {}, nullptr);
    // With no time at all the search stops, although the text has a match at its very start.
    PatternSearch timed(simple, 0);
    EXPECT_FALSE(timed.next(text, 0));
    EXPECT_TRUE(timed.stopped());
}

TEST(PatternSearch, SearchableTextReplacesOnlyLoneSurrogates)
{
    const QString pair = QStringLiteral("\U0001f600");
    // A low half before a high one is no pair, so the last two are both lone. One replacement
    // character per half keeps the length at 6.
    const QString text = pair + QChar(0xD800) + u'x' + QChar(0xDC00) + pair.at(0);
    EXPECT_EQ(qv::services::searchableText(text), pair + QStringLiteral("\ufffdx\ufffd\ufffd"));
}

} // namespace
