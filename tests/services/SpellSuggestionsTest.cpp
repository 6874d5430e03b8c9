/*
 * Checks what the service offers for a misspelled word and the measures behind the ranking. The
 * SpellingTest cases ask for suggestions with a language and a maximum count and look at order,
 * uniqueness, the user's own words and the length limit. The last case calls the distance,
 * phonetic key, consonant and letter-mask functions directly, without a service. Expected first
 * places depend on both the word lists and the ranking, so a change to either can move them.
 */
#include "SpellingFixture.h"

#include "services/spelling/SpellSuggestions_p.h"

namespace {

const QString kUsSuggest = QStringLiteral("en-US");
const QString kGbSuggest = QStringLiteral("en-GB");
/// As many suggestions as the Check Spelling dialog asks for.
constexpr int kDialogCount = 8;

} // namespace

TEST_F(SpellingTest, SuggestsTheCloseWordFirst)
{
    const QStringList lower = spell->suggestions(QStringLiteral("teh"), kUsSuggest, kDialogCount);
    ASSERT_FALSE(lower.isEmpty());
    EXPECT_EQ(lower.constFirst(), QStringLiteral("the"));
    // "Th" ties with "the" at 0 once no capital penalty applies, and sorts first without case.
    const QStringList capitalised = spell->suggestions(QStringLiteral("Teh"), kUsSuggest, kDialogCount);
    ASSERT_GE(capitalised.size(), 2);
    EXPECT_EQ(capitalised.mid(0, 2), (QStringList { "Th", "The" }));
    const QStringList capitals = spell->suggestions(QStringLiteral("TEH"), kUsSuggest, kDialogCount);
    ASSERT_FALSE(capitals.isEmpty());
    // Every suggestion for a word in capitals is in capitals too. "TH" leads for the same reason
    // as "Th" above.
    for (const QString& s : capitals)
        EXPECT_EQ(s, s.toUpper());
    EXPECT_EQ(capitals.constFirst(), QStringLiteral("TH"));

    // A count of 1 returns just the best match. The last two lines show the language turning the
    // same pair of spellings round.
    EXPECT_EQ(spell->suggestions(QStringLiteral("recieve"), kUsSuggest, 1), QStringList { "receive" });
    EXPECT_EQ(spell->suggestions(QStringLiteral("colour"), kUsSuggest, 1), QStringList { "color" });
    EXPECT_EQ(spell->suggestions(QStringLiteral("color"), kGbSuggest, 1), QStringList { "colour" });
}

TEST_F(SpellingTest, SuggestsWordsTypedTogetherApart)
{
    // The checks ask only whether the split is offered, not where it ranks, so the count is large
    // enough to reach lower places. "iwant" also shows the lone "i" being offered as a capital.
    constexpr int kMany = 50;
    EXPECT_TRUE(spell->suggestions(QStringLiteral("thecat"), kUsSuggest, kMany).contains("the cat"));
    EXPECT_TRUE(spell->suggestions(QStringLiteral("iwant"), kUsSuggest, kMany).contains("I want"));
}

TEST_F(SpellingTest, SuggestsNothingForWordsThatNeedNone)
{
    // Four separate reasons for an empty list: a correct word, a single letter, a language without
    // a dictionary and a count of zero.
    EXPECT_TRUE(spell->suggestions(QStringLiteral("the"), kUsSuggest, kDialogCount).isEmpty());
    EXPECT_TRUE(spell->suggestions(QStringLiteral("q"), kUsSuggest, kDialogCount).isEmpty());
    EXPECT_TRUE(spell->suggestions(QStringLiteral("teh"), QStringLiteral("fr"), kDialogCount).isEmpty());
    EXPECT_TRUE(spell->suggestions(QStringLiteral("teh"), kUsSuggest, 0).isEmpty());
}

TEST_F(SpellingTest, SuggestionsAreDistinctAndNeverTheWordItself)
{
    for (const char* typed : { "Teh", "recieve", "helo", "BELEIVE", "thier", "wierd" }) {
        const QString word = QString::fromLatin1(typed);
        const QStringList found = spell->suggestions(word, kUsSuggest, 20);
        EXPECT_FALSE(found.isEmpty()) << typed;
        EXPECT_FALSE(found.contains(word)) << typed;
        // A set drops duplicates, so equal sizes mean that no suggestion is repeated.
        EXPECT_EQ(QSet<QString>(found.cbegin(), found.cend()).size(), found.size()) << typed;
    }
}

TEST_F(SpellingTest, SuggestsTheUsersWords)
{
    EXPECT_TRUE(spell->addWord(QStringLiteral("Sellevon"), kUsSuggest));
    EXPECT_EQ(spell->suggestions(QStringLiteral("Selevon"), kUsSuggest, 1), QStringList { "Sellevon" });
    // A capitalised word offered for a lower-case one ranks behind lower-case words.
    EXPECT_TRUE(spell->addWord(QStringLiteral("zorbel"), kUsSuggest));
    EXPECT_TRUE(spell->addWord(QStringLiteral("Zorbek"), kUsSuggest));
    // Apart from case, "zorbej" is one letter away from both added words, so the capital is what
    // separates them.
    const QStringList found = spell->suggestions(QStringLiteral("zorbej"), kUsSuggest, kDialogCount);
    ASSERT_GE(found.size(), 2);
    EXPECT_LT(found.indexOf("zorbel"), found.indexOf("Zorbek"));
}

TEST_F(SpellingTest, VeryLongWordsGetNoCloseWords)
{
    // From 64 characters on no distance is measured: only replacements and splits are offered.
    const QString shortWord = QStringLiteral("zorb").repeated(3);
    // 16 times 4 letters is exactly the 64 of the limit, while the short word has 12.
    const QString longWord = QStringLiteral("zorb").repeated(16);
    ASSERT_EQ(longWord.size(), qv::services::kMaxEditDistanceLength);
    EXPECT_TRUE(spell->addWord(shortWord, kUsSuggest));
    EXPECT_TRUE(spell->addWord(longWord, kUsSuggest));
    EXPECT_EQ(spell->suggestions(shortWord.chopped(1) + u'v', kUsSuggest, 1), QStringList { shortWord });
    // The long word is in the user's list and differs by one last letter, just like the short pair
    // above, so length alone explains the empty result.
    EXPECT_TRUE(spell->suggestions(longWord.chopped(1) + u'v', kUsSuggest, kDialogCount).isEmpty());
}

TEST(SpellSuggestionMeasures, DistancesAndKeys)
{
    using qv::services::boundedEditDistance;
    // Each row is two words, the limit and the expected distance. For "ca" and "abc", full Damerau
    // would give 2 by swapping to "ac" and inserting "b" between; optimal string alignment may not
    // edit a swapped pair again, hence 3.
    const std::tuple<const char*, const char*, int, int> distances[] = {
        { "teh", "the", 2, 1 }, // a swap of neighbours costs one
        { "kitten", "sitting", 3, 3 },
        { "abc", "abc", 1, 0 },
        { "", "ab", 2, 2 },
        { "abcdef", "a", 2, 3 }, // lengths too far apart: limit + 1
        { "abcdef", "uvwxyz", 2, 3 }, // a row past the limit stops early
        { "ca", "abc", 3, 3 }, // optimal string alignment, not full Damerau
    };
    for (const auto& [a, b, limit, expected] : distances) {
        EXPECT_EQ(boundedEditDistance(QString::fromLatin1(a), QString::fromLatin1(b), limit), expected)
            << a << " / " << b;
    }
    const QString sixtyFour(qv::services::kMaxEditDistanceLength, u'a');
    // Even identical words give limit + 1 at this length, so the length test comes before any
    // comparison.
    EXPECT_EQ(boundedEditDistance(sixtyFour, sixtyFour, 2), 3);

    using qv::services::phoneticKey;
    // "phone" and "fone" share a key, which lets a misspelling by sound be matched although its
    // letters differ.
    EXPECT_EQ(phoneticKey(QStringLiteral("phone")), QStringLiteral("fn"));
    EXPECT_EQ(phoneticKey(QStringLiteral("fone")), QStringLiteral("fn"));
    EXPECT_EQ(phoneticKey(QStringLiteral("night")), QStringLiteral("njt"));
    EXPECT_EQ(phoneticKey(QStringLiteral("apple")), QStringLiteral("apl"));
    EXPECT_EQ(phoneticKey(QStringLiteral("back")), QStringLiteral("pk"));
    EXPECT_EQ(qv::services::consonantSkeleton(QStringLiteral("yearly")), QStringLiteral("yrly"));
    // Bit 0 is a and bit 1 is b; é, outside a to z, sets bit 26.
    EXPECT_EQ(qv::services::letterMask(u"ab\u00E9"), (1u << 0) | (1u << 1) | (1u << 26));
    EXPECT_EQ(qv::services::letterMask(u""), 0u);
}
