// Plain ASCII text skips the boundary finder when its break opportunities are collected:
// these tests hold the two to the same answers.

#include "ProseCorpus.h"

#include "text/linebreak/LineBreaker_p.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <vector>

using namespace qv::text;

namespace {

/// The boundary finder's opportunities inside `text`, as collectBreaks takes them.
std::vector<int> finderBreaks(const QString& text)
{
    std::vector<int> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (int b = int(finder.toNextBoundary()); b > 0 && b < text.size(); b = int(finder.toNextBoundary())) {
        const auto reasons = finder.boundaryReasons();
        if ((reasons & QTextBoundaryFinder::BreakOpportunity) && !(reasons & QTextBoundaryFinder::SoftHyphen))
            out.push_back(b);
    }
    return out;
}

/// Compares every text of up to `maxLength` characters drawn from `alphabet` that does not
/// start with a space; stops at the first few differences.
void compareAllTexts(const QString& alphabet, int maxLength)
{
    int differences = 0;
    std::vector<int> plain;
    QString text;
    std::vector<int> digits;
    for (int length = 1; length <= maxLength && differences < 5; ++length) {
        digits.assign(size_t(length), 0);
        while (differences < 5) {
            text.resize(length);
            for (int i = 0; i < length; ++i)
                text[i] = alphabet[digits[size_t(i)]];
            if (text[0] != u' ') {
                ASSERT_TRUE(plainTextBreaks(text, plain)) << text.toStdString();
                if (plain != finderBreaks(text)) {
                    ADD_FAILURE() << "differs on \"" << text.toStdString() << '"';
                    ++differences;
                }
            }
            int i = 0;
            while (i < length && ++digits[size_t(i)] == alphabet.size())
                digits[size_t(i++)] = 0;
            if (i == length)
                break;
        }
    }
}

TEST(PlainTextBreaks, AgreeWithTheBoundaryFinderOnEveryShortText)
{
    // Every plain character up to four long, then one of each class up to five and six: the
    // rules look back over spaces and numbers, which the longer texts reach.
    {
        SCOPED_TRACE("every character");
        compareAllTexts(QStringLiteral("aZ*_`-,.:;!?()[]\"'/09 "), 4);
    }
    {
        SCOPED_TRACE("one of each class");
        compareAllTexts(QStringLiteral("a1-.!()\"/ "), 5);
    }
    {
        // Numbers keep their parts together across spaces, hyphens and closing parentheses.
        SCOPED_TRACE("around numbers");
        compareAllTexts(QStringLiteral("a1-./()\" "), 6);
    }
}

TEST(PlainTextBreaks, AgreeWithTheBoundaryFinderOnTheProse)
{
    const QStringList paragraphs = qv::test::allLicenceProse(1, 100000);
    ASSERT_FALSE(paragraphs.isEmpty());
    bool anyPlain = false;
    std::vector<int> plain;
    for (const QString& paragraph : paragraphs) {
        SCOPED_TRACE(paragraph.left(60).toStdString());
        if (!plainTextBreaks(paragraph, plain))
            continue;
        anyPlain = true;
        EXPECT_EQ(plain, finderBreaks(paragraph));
    }
    EXPECT_TRUE(anyPlain) << "the prose must have plain paragraphs for this comparison to mean anything";
}

TEST(PlainTextBreaks, OtherTextIsLeftToTheBoundaryFinder)
{
    // Tabs, line separators, other symbols and anything beyond ASCII follow rules of their own.
    const QString cases[] = {QStringLiteral("a\tb"), QStringLiteral(" leading"),
                             QStringLiteral("a\u2028b"), QStringLiteral("caf\u00e9 au lait"),
                             QStringLiteral("soft\u00adhyphen"), QStringLiteral("a & b"), QStringLiteral("x {y}"),
                             QStringLiteral("1/<a>")};
    std::vector<int> plain;
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(plainTextBreaks(text, plain));
    }
}

} // namespace
