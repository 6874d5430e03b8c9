// The word cache files short words in a flat table and the rest in a map: every kind of
// word must come back with the uncached answer, through both forms of `hyphenate`, also
// after the table has passed its words on to a new generation.

#include "text/hyphenation/Hyphenator.h"

#include <gtest/gtest.h>

#include <string>

using namespace qv::text;

namespace {

QList<int> listOf(const HyphenPositions& positions)
{
    return QList<int>(positions.begin(), positions.end());
}

TEST(HyphenationWordTable, EveryKindOfWordGetsTheUncachedAnswer)
{
    const QString us = QStringLiteral("en-US");
    Hyphenator h;
    // A short word with more points than the table holds inline, from the document's words.
    const QString manyPoints = QStringLiteral("abcdefghijklmnop");
    QString marked;
    for (const QChar c : manyPoints)
        marked += QString(c) + u'-';
    marked.chop(1);
    h.setExceptions(us, {marked});
    const HyphenationLimits loose{2, 1, 1, true};

    const QString words[] = {QStringLiteral("hyphenation"), QStringLiteral("incomprehensibilities"),
                             QStringLiteral("uncharacteristically"), // 20 units, inline
                             QStringLiteral("counterrevolutionaries"), // 22 units, the longest filed inline
                             QStringLiteral("internationalizational"), QStringLiteral("antiestablishmentarianism"),
                             QStringLiteral("supercalifragilisticexpialidocious"), manyPoints, QStringLiteral("cat")};
    HyphenPositions out{99}; // replaced, not appended to
    for (int round = 0; round < 2; ++round) {
        for (const HyphenationLimits& limits : {HyphenationLimits{}, loose}) {
            for (const QString& word : words) {
                SCOPED_TRACE(QStringLiteral("%1 round %2 before %3").arg(word).arg(round).arg(limits.minBefore).toStdString());
                const QList<int> expected = h.hyphenateUncached(word, us, limits);
                EXPECT_EQ(h.hyphenate(word, us, limits), expected);
                h.hyphenate(word, us, limits, out);
                EXPECT_EQ(listOf(out), expected);
            }
        }
    }
    EXPECT_EQ(h.hyphenate(manyPoints, us, loose).size(), manyPoints.size() - 1) << "every marked point";
}

/// A distinct made-up word for each number.
QString wordAt(int i)
{
    std::string word = "present";
    for (int k = i; k > 0; k /= 26)
        word += char('a' + k % 26);
    return QString::fromStdString(word + "ation");
}

TEST(HyphenationWordTable, WordsSurviveTheGenerationsThatTheyAreUsedIn)
{
    // Far more distinct words than a generation holds: the first ones, asked again, are
    // either moved back or worked out afresh, never mixed up with the slots of others.
    const QString us = QStringLiteral("en-US");
    Hyphenator h;
    constexpr int kWords = 40000;
    const HyphenationLimits limits;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kWords; i += round == 0 ? 1 : 97) {
            const QString word = wordAt(i);
            const QList<int> cached = h.hyphenate(word, us, limits);
            if (i % 97 == 0) {
                SCOPED_TRACE(QStringLiteral("%1 round %2").arg(word).arg(round).toStdString());
                EXPECT_EQ(cached, h.hyphenateUncached(word, us, limits));
            }
        }
    }
}

} // namespace
