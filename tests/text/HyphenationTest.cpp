/*
 * Checks how words are hyphenated, from a single call down to the pattern parser and the answer
 * cache. Expected lists hold positions in UTF-16 units from the start of the word, so {2, 6} for
 * "hyphenation" means hy-phen-ation. An answer can come from the document's exception list, then
 * the exceptions of the language's file, then its patterns, and the limits trim what is left. The
 * parser tests feed small byte strings straight to PatternSet and read its tables. The cache tests
 * take hyphenateUncached as the reference and ask again across threads, limits and changed lists
 * to catch an answer filed under the wrong context.
 */
#include "text/hyphenation/Hyphenator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace qv::text;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Without explicit limits the defaults apply: a word needs five units ("abcd" is refused and
// "abcde" accepted further down) and capitalized words are hyphenated. The language is a tag, not
// one of the set names that load takes.
QList<int> breaks(Hyphenator& h, const QString& word, const QString& language = QStringLiteral("en-US"),
    const HyphenationLimits& limits = {})
{
    return h.hyphenate(word, language, limits);
}

// ---------------------------------------------------------------------------
// The carried pattern files

TEST(HyphenationPatterns, CarriedFilesHaveTheirPatternsAndExceptions)
{
    Hyphenator h;
    const auto us = h.load(QStringLiteral("en-us"));
    const auto gb = h.load(QStringLiteral("en-gb"));
    // These stop the test on a failed load, because the lines below dereference both sets.
    ASSERT_TRUE(us);
    ASSERT_TRUE(gb);
    // Exact counts: a change to a carried pattern file has to be matched here. Distinct patterns
    // are counted, since a repeated one replaces the earlier.
    EXPECT_EQ(us->patternCount, 4938);
    EXPECT_EQ(us->fileExceptions.size(), 14);
    EXPECT_EQ(gb->patternCount, 8527);
    EXPECT_EQ(gb->fileExceptions.size(), 8);
    EXPECT_EQ(h.load(QStringLiteral("en-us")), us) << "a set loads once and is then shared";
}

TEST(HyphenationPatterns, OnlyTheTwoEnglishSetNamesLoad)
{
    Hyphenator h;
    // load wants the exact set name, while hyphenate accepts tags such as "EN_us" or " en-CA ";
    // the tag is therefore turned into a set name before a set is loaded.
    EXPECT_FALSE(h.load(QStringLiteral("en-US"))) << "set names are case-sensitive";
    EXPECT_FALSE(h.load(QStringLiteral("de")));
    EXPECT_FALSE(h.load(QString()));
}

// Both strings are UTF-8 and are decoded in the test. An empty expected list stands for no break
// at all, be it an unmarked exception, a language without a set or a word left alone.
struct WordCase
{
    const char* word;
    const char* language;
    QList<int> expected;
};

// GoogleTest prints a failing parameter through this operator; without it the case would show as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const WordCase& c)
{
    return os << c.word << " (" << c.language << ")";
}

class HyphenateWord : public ::testing::TestWithParam<WordCase>
{
};

TEST_P(HyphenateWord, GivesTheExpectedBreaks)
{
    const WordCase& c = GetParam();
    // A new instance without document words, so the answers rest on the carried files.
    Hyphenator h;
    EXPECT_EQ(breaks(h, QString::fromUtf8(c.word), QString::fromUtf8(c.language)), c.expected);
}

// "hyphenation" tells the sets apart: {2, 6} is the US set, {2, 6, 7} the British one and {} no
// set, so the language cases show where each tag leads. Case, outer spaces and "_" for "-" make no
// difference. The U+0130 word gets no breaks because positions found in its longer lower-case form
// would not fit the word as passed.
INSTANTIATE_TEST_SUITE_P(Words, HyphenateWord, ::testing::Values(
    // Patterns.
    WordCase{"hyphenation", "en-US", {2, 6}},
    WordCase{"hyphenation", "en-GB", {2, 6, 7}},
    WordCase{"Hyphenation", "en-US", {2, 6}},
    WordCase{"HYPHENATION", "en-US", {2, 6}},
    // Exceptions of the US file, marked and unmarked.
    WordCase{"associate", "en-US", {2, 4}},
    WordCase{"table", "en-US", {2}},
    WordCase{"present", "en-US", {}},
    WordCase{"project", "en-US", {}},
    WordCase{"Projects", "en-US", {}},
    // Exceptions of the British file.
    WordCase{"university", "en-GB", {3, 6}},
    WordCase{"something", "en-GB", {4}},
    // Languages: US set, British set, no set.
    WordCase{"hyphenation", "en", {2, 6}},
    WordCase{"hyphenation", "EN_us", {2, 6}},
    WordCase{"hyphenation", " en-CA ", {2, 6}},
    WordCase{"hyphenation", "en-PH", {2, 6}},
    WordCase{"hyphenation", "en-AU", {2, 6, 7}},
    WordCase{"hyphenation", "en_gb", {2, 6, 7}},
    WordCase{"hyphenation", "de-DE", {}},
    WordCase{"hyphenation", "", {}},
    // A word whose lower-case form is longer (U+0130) is left alone.
    WordCase{"\xC4\xB0stanbulite", "en-US", {}}));

// ---------------------------------------------------------------------------
// Limits

TEST(HyphenationLimits, WordLengthBounds)
{
    Hyphenator h;
    // Both words are marked at 2, so whether they break below depends on the limits and not on the
    // patterns.
    h.setExceptions(QStringLiteral("en-US"), { QStringLiteral("ab-cd"), QStringLiteral("ab-cde") });
    EXPECT_THAT(breaks(h, QStringLiteral("abcd")), IsEmpty()) << "shorter than the minimum word length";
    EXPECT_THAT(breaks(h, QStringLiteral("abcde")), ElementsAre(2));
    // The limits are, in order, minimum word length, minimum units before a break, minimum units
    // after it, and whether capitalized words are hyphenated.
    EXPECT_THAT(breaks(h, QStringLiteral("abcd"), QStringLiteral("en-US"), { 4, 2, 2, true }), ElementsAre(2));
    // Four units pass the minimum length of 1, but 2 + 3 = 5 units are needed around a break: the
    // mark at 2 leaves two where three are asked for.
    EXPECT_THAT(breaks(h, QStringLiteral("abcd"), QStringLiteral("en-US"), { 1, 2, 3, true }), IsEmpty())
        << "needs at least before + after units";

    const QString longest = QString(255, u'a');
    const QString tooLong = QString(256, u'a');
    // Replaces the list above. Both words are marked at 100, so the empty answer for 256 units
    // comes from the length and not from a missing mark.
    h.setExceptions(QStringLiteral("en-US"), { longest.left(100) + u'-' + longest.mid(100),
                                              tooLong.left(100) + u'-' + tooLong.mid(100) });
    EXPECT_THAT(breaks(h, longest), ElementsAre(100));
    EXPECT_THAT(breaks(h, tooLong), IsEmpty());
    // Asks the set itself, with no Hyphenator in between: an overlong word yields nothing there
    // either.
    EXPECT_THAT(h.load(QStringLiteral("en-us"))->patternBreaks(tooLong, 2, 2), IsEmpty());
}

TEST(HyphenationLimits, BeforeAndAfterBelowOneCountAsOne)
{
    Hyphenator h;
    // Marks at 1 and 5 of six units, as near to the ends as a break can lie, so that a minimum of
    // one keeps both and a minimum of two drops both.
    h.setExceptions(QStringLiteral("en-US"), { QStringLiteral("a-bcde-f") });
    const QString word = QStringLiteral("abcdef");
    EXPECT_THAT(breaks(h, word, QStringLiteral("en-US"), { 5, 0, 0, true }), ElementsAre(1, 5));
    EXPECT_THAT(breaks(h, word, QStringLiteral("en-US"), { 5, -3, 1, true }), ElementsAre(1, 5));
    EXPECT_THAT(breaks(h, word, QStringLiteral("en-US"), { 5, 2, 2, true }), IsEmpty());

    // The same bounds apply to pattern breaks: "hyphenation" keeps [2, 6] unless they cut in.
    EXPECT_THAT(breaks(h, QStringLiteral("hyphenation"), QStringLiteral("en-US"), { 5, 3, 2, true }),
        ElementsAre(6));
    // The break at 6 leaves 11 - 6 = 5 units, one short of the six asked for; the one at 2 leaves
    // nine.
    EXPECT_THAT(breaks(h, QStringLiteral("hyphenation"), QStringLiteral("en-US"), { 5, 2, 6, true }),
        ElementsAre(2));
}

TEST(HyphenationLimits, CapitalizedWordsCanBeExcluded)
{
    Hyphenator h;
    const HyphenationLimits noCapitals { 5, 2, 2, false };
    EXPECT_THAT(breaks(h, QStringLiteral("Hyphenation"), QStringLiteral("en-US"), noCapitals), IsEmpty());
    EXPECT_THAT(breaks(h, QStringLiteral("hyphenation"), QStringLiteral("en-US"), noCapitals), ElementsAre(2, 6));
}

// ---------------------------------------------------------------------------
// Document exceptions

TEST(HyphenationExceptions, DocumentWordsBreakOnlyWhereMarked)
{
    Hyphenator h;
    // One word of each kind: a marked word, a word whose patterns would break it, and a word the
    // US file already lists as ta-ble.
    h.setExceptions(QStringLiteral("en-US"),
        { QStringLiteral("data-base"), QStringLiteral("hyphenation"), QStringLiteral("tab-le") });
    EXPECT_THAT(breaks(h, QStringLiteral("database")), ElementsAre(4));
    EXPECT_THAT(breaks(h, QStringLiteral("Database")), ElementsAre(4));
    EXPECT_THAT(breaks(h, QStringLiteral("hyphenation")), IsEmpty()) << "a listed word without marks";
    EXPECT_THAT(breaks(h, QStringLiteral("table")), ElementsAre(3)) << "the document list wins over the file";

    // Each set has its own list.
    EXPECT_THAT(breaks(h, QStringLiteral("hyphenation"), QStringLiteral("en-GB")), ElementsAre(2, 6, 7));

    // A new list replaces the old one whole.
    h.setExceptions(QStringLiteral("en-US"), { QStringLiteral("datab-ase") });
    // Words no longer listed fall back to the next source: "hyphenation" to the patterns, "table"
    // to the file's break at 2.
    EXPECT_THAT(breaks(h, QStringLiteral("database")), ElementsAre(5));
    EXPECT_THAT(breaks(h, QStringLiteral("hyphenation")), ElementsAre(2, 6));
    EXPECT_THAT(breaks(h, QStringLiteral("table")), ElementsAre(2));

    h.setExceptions(QStringLiteral("en-US"), {});
    EXPECT_THAT(breaks(h, QStringLiteral("table")), ElementsAre(2));
}

TEST(HyphenationExceptions, EmptyListBeforeTheSetLoadsLeavesItsPatternsAndLaterWords)
{
    Hyphenator h;
    // The list is given before anything has asked this instance for the British set. It must not
    // pass for the set itself, or the next call would find no patterns.
    h.setExceptions(QStringLiteral("en-GB"), {});
    EXPECT_THAT(breaks(h, QStringLiteral("hyphenation"), QStringLiteral("en-GB")), ElementsAre(2, 6, 7));
    h.setExceptions(QStringLiteral("en-GB"), { QStringLiteral("hyph-enation") });
    EXPECT_THAT(breaks(h, QStringLiteral("hyphenation"), QStringLiteral("en-GB")), ElementsAre(4));
    h.setExceptions(QStringLiteral("en-GB"), {});
    EXPECT_THAT(breaks(h, QStringLiteral("hyphenation"), QStringLiteral("en-GB")), ElementsAre(2, 6, 7));
}

TEST(HyphenationExceptions, LaterDuplicateWinsAndOtherLanguagesAreIgnored)
{
    Hyphenator h;
    // Both entries reduce to the key "database", with marks at 2 and 4. The list is then read
    // through en-AU, which works because lists belong to a set and not to a tag.
    h.setExceptions(QStringLiteral("en-GB"), { QStringLiteral("da-tabase"), QStringLiteral("data-base") });
    EXPECT_THAT(breaks(h, QStringLiteral("database"), QStringLiteral("en-AU")), ElementsAre(4));
    // No set serves this tag, so the list goes nowhere and the British one keeps its break at 4.
    h.setExceptions(QStringLiteral("de-DE"), { QStringLiteral("da-tabase") });
    EXPECT_THAT(breaks(h, QStringLiteral("database"), QStringLiteral("en-GB")), ElementsAre(4));
}

TEST(HyphenationExceptions, SharedInstanceHasNoDocumentWords)
{
    EXPECT_EQ(&Hyphenator::shared(), &Hyphenator::shared());
    Hyphenator document;
    // Listed without a mark, "table" would lose its break; the shared instance still answers from
    // the file.
    document.setExceptions(QStringLiteral("en-US"), { QStringLiteral("table") });
    EXPECT_THAT(breaks(Hyphenator::shared(), QStringLiteral("table")), ElementsAre(2));
}

struct ExceptionWordCase
{
    const char* word;
    bool accepted;
    // The form words are looked up by: trimmed, in lower case and without marks.
    const char* key;
    // Counted in the key and not in the marked word: in "as-so-ciate" the hyphens stand at 2 and
    // 5, but the breaks are 2 and 4.
    QList<int> positions;
};

std::ostream& operator<<(std::ostream& os, const ExceptionWordCase& c)
{
    return os << "'" << c.word << "'";
}

class ExceptionWord : public ::testing::TestWithParam<ExceptionWordCase>
{
};

TEST_P(ExceptionWord, Parses)
{
    const ExceptionWordCase& c = GetParam();
    QString key;
    QList<int> positions;
    ASSERT_EQ(PatternSet::parseExceptionWord(QString::fromUtf8(c.word), &key, &positions), c.accepted);
    // What a refused word leaves in the two outputs is not checked, so callers can't count on it.
    if (c.accepted) {
        EXPECT_EQ(key, QString::fromUtf8(c.key));
        EXPECT_EQ(positions, c.positions);
    }
}

// A run of marks counts once, and marks at either end are dropped. A tilde is taken out without
// giving a break, which leaves the word unbreakable. Apostrophes, digits, inner spaces and words
// without letters are refused. Some literals are split in two because a hex escape takes in every
// hex digit after it: "\xAD" followed directly by "ba" would be read as one number.
INSTANTIATE_TEST_SUITE_P(Words, ExceptionWord, ::testing::Values(
    ExceptionWordCase{"as-so-ciate", true, "associate", {2, 4}},
    ExceptionWordCase{"  Data-Base ", true, "database", {4}},
    ExceptionWordCase{"data\xC2\xAD" "base", true, "database", {4}}, // soft hyphen
    ExceptionWordCase{"data--base", true, "database", {4}},
    ExceptionWordCase{"-data-base-", true, "database", {4}},
    ExceptionWordCase{"data~base", true, "database", {}},
    ExceptionWordCase{"caf\xC3\xA9-au-lait", true, "caf\xC3\xA9" "aulait", {4, 6}},
    ExceptionWordCase{"e\xCC\x81-lan", true, "e\xCC\x81lan", {2}}, // a combining mark counts as a unit
    ExceptionWordCase{"don't", false, "", {}},
    ExceptionWordCase{"mp3-player", false, "", {}},
    ExceptionWordCase{"data base", false, "", {}},
    ExceptionWordCase{"---", false, "", {}},
    ExceptionWordCase{"", false, "", {}}));

TEST(HyphenationExceptions, RejectedWordsAreSkipped)
{
    Hyphenator h;
    // Refused entries must not stop the good one after them. Were "ta2ble" taken with its digit
    // dropped, "table" would be an unmarked exception and lose its break at 2.
    h.setExceptions(QStringLiteral("en-US"),
        { QStringLiteral("ta2ble"), QStringLiteral("ta'ble"), QString(), QStringLiteral("data-base") });
    EXPECT_THAT(breaks(h, QStringLiteral("table")), ElementsAre(2));
    EXPECT_THAT(breaks(h, QStringLiteral("database")), ElementsAre(4));
}

// ---------------------------------------------------------------------------
// Parsing pattern files

TEST(HyphenationParse, ReadsGroupsAndSkipsComments)
{
    // The first opener stands in a comment and must not open a group. Spaces, tabs and both line
    // endings part the tokens, and comments run to the end of their line inside groups too.
    const QByteArray file = "% header \\patterns{ zz9 }\n"
                            "\\patterns{ % comment .ab1c\n"
                            "a1b  B2C\t1c1 9 a1b \r\n"
                            "}\n"
                            "\\hyphenation{ ab-c % x-y\n ab-cab don't }\n";
    const auto set = PatternSet::parse(file);
    EXPECT_EQ(set->patternCount, 3) << "a1b twice counts once; a letterless token is no pattern";
    ASSERT_EQ(set->patterns.size(), 3u);
    // A pattern holds one value for each gap, the outer ones included, so n letters give n + 1
    // bytes: a1b is 0, 1, 0. The length is passed because the bytes begin with a zero, where a
    // plain C string would end.
    EXPECT_EQ(set->patterns[0], QByteArray("\0\1\0", 3));
    EXPECT_EQ(set->patterns[1], QByteArray("\0\2\0", 3)) << "B2C is stored as b2c";
    EXPECT_EQ(set->patterns[2], QByteArray("\1\1", 2));
    EXPECT_EQ(set->fileExceptions.size(), 2);
    EXPECT_EQ(set->fileExceptions.value(QStringLiteral("abc")), QList<int>({ 2 }));
    EXPECT_EQ(set->fileExceptions.value(QStringLiteral("abcab")), QList<int>({ 2 }));
    EXPECT_FALSE(set->fileExceptions.contains(QStringLiteral("xy")));
}

TEST(HyphenationParse, RepeatedPatternReplacesItsValuesAndPrefixesShareNodes)
{
    // Patterns are keyed by their letters alone: ab1c and a1bc are both "abc", ab and ab3 both
    // "ab". Four tokens thus leave two patterns, each with the values given last, in the place
    // where its letters first came up.
    const auto set = PatternSet::parse("\\patterns{ ab1c a1bc ab ab3 }");
    EXPECT_EQ(set->patternCount, 2);
    EXPECT_EQ(set->patterns[0], QByteArray("\0\1\0\0", 4)) << "a1bc replaced ab1c";
    EXPECT_EQ(set->patterns[1], QByteArray("\0\0\3", 3));
    // One entry for each node of the letter tree; "ab" lies on the way to "abc" and adds none.
    EXPECT_EQ(set->nodePattern.size(), 4u) << "root, a, ab, abc";
}

TEST(HyphenationParse, PatternsDriveTheBreaks)
{
    // 1: a break inside; even values from longer patterns suppress odd ones.
    const auto set = PatternSet::parse("\\patterns{ 1ba .ab4ba 3ca }");
    // The highest value at a position decides, and an odd one allows a break. In "abbaca", 1ba
    // gives 1 at position 2, but .ab4ba, tied to the word's start by its dot, gives 4 there: even,
    // no break. 3ca gives 3 at position 4: a break.
    EXPECT_THAT(set->patternBreaks(u"abbaca", 1, 1), ElementsAre(4)) << ".ab4ba vetoes the 1ba at 2";
    EXPECT_THAT(set->patternBreaks(u"xbaxba", 1, 1), ElementsAre(1, 4));
    EXPECT_THAT(set->patternBreaks(u"xbaxba", 2, 1), ElementsAre(4));
    EXPECT_THAT(set->patternBreaks(u"", 1, 1), IsEmpty());
}

TEST(HyphenationParse, MissingGroupsAndUnclosedGroup)
{
    // A file without patterns still gives a set: each result here is dereferenced unchecked.
    EXPECT_EQ(PatternSet::parse("no groups at all")->patternCount, 0);
    EXPECT_EQ(PatternSet::parse("\\Patterns{ a1b }")->patternCount, 0) << "the opener is case-sensitive";
    EXPECT_EQ(PatternSet::parse("\\patterns{ a1b c1d")->patternCount, 2) << "an unclosed group runs to the end";
    EXPECT_EQ(PatternSet::parse(QByteArray())->patternCount, 0);
}

// ---------------------------------------------------------------------------
// Concurrency

TEST(HyphenationConcurrency, ReadersRunWhileExceptionsChange)
{
    Hyphenator h;
    const QString us = QStringLiteral("en-US");
    const QString gb = QStringLiteral("en-GB");
    // Without document words; each reader must see these or one of the two lists below.
    const QList<int> plain[2] = { h.hyphenate(u"database", us, {}), h.hyphenate(u"database", gb, {}) };
    constexpr int kReaders = 4;
    constexpr int kRounds = 2000;
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> readers;
    for (int t = 0; t < kReaders; ++t) {
        // The index is captured by value, since the loop changes it while the thread runs. The
        // rest is captured by reference and outlives the threads, which are joined below.
        readers.emplace_back([&, t] {
            const QString& language = t % 2 ? gb : us;
            for (int i = 0; i < kRounds; ++i) {
                const QList<int> db = h.hyphenate(u"database", language, {});
                // A call may fall before, between or after the changes, so three answers are
                // right: 4, 5 or the one without document words. Anything else would be a mix of
                // two states.
                if (db != QList<int> { 4 } && db != QList<int> { 5 } && db != plain[t % 2])
                    ++wrong;
                // Neither list names this word, so its answer from the US file must hold still
                // while the lists change.
                if (h.hyphenate(u"associate", us, {}) != QList<int> { 2, 4 })
                    ++wrong;
            }
        });
    }
    // Odd rounds change the US list and even ones the British, and every third round moves the
    // mark from 4 to 5, so both readers' languages see both lists.
    for (int i = 0; i < kRounds / 10; ++i) {
        h.setExceptions(i % 2 ? us : gb, { i % 3 ? QStringLiteral("data-base") : QStringLiteral("datab-ase") });
    }
    // The joins come before the count is read and before anything the threads refer to goes away.
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

// ---------------------------------------------------------------------------
// The per-thread answer cache

TEST(HyphenationCache, RepeatedWordsGetTheUncachedAnswer)
{
    Hyphenator h;
    // "de" has no set: its empty answers must come back as empty too, and not as those of another
    // language.
    const QString languages[] = { QStringLiteral("en-US"), QStringLiteral("en-GB"), QStringLiteral("de") };
    // The entries differ in word length, edge units and capitals, so a cache key without one of
    // these would give a wrong answer for some word.
    const HyphenationLimits limits[] = { {}, { 5, 3, 3, true }, { 5, 2, 2, false }, { 9, 1, 1, true },
        { 2, 1, 1, true } };
    // Short words are filed in a flat table, up to 22 units and a dozen points; the rest in a map.
    // A short word with more points than that comes from the document's exceptions.
    const QString manyPoints = QStringLiteral("abcdefghijklmnop");
    // Becomes "a-b-c-...-p", sixteen letters with a mark in each of the fifteen gaps.
    QString marked;
    for (const QChar c : manyPoints)
        marked += QString(c) + u'-';
    marked.chop(1);
    h.setExceptions(QStringLiteral("en-US"), { marked });
    const QString words[] = { QStringLiteral("hyphenation"), QStringLiteral("database"), QStringLiteral("Information"),
        QStringLiteral("INFORMATION"), QStringLiteral("programmable"), QStringLiteral("present"),
        QStringLiteral("presentation"), QStringLiteral("cat"), QStringLiteral("incomprehensibilities"),
        QStringLiteral("uncharacteristically"), // 20 units
        QStringLiteral("counterrevolutionaries"), // 22 units, the longest filed in the table
        QStringLiteral("internationalizational"), QStringLiteral("antiestablishmentarianism"),
        QStringLiteral("supercalifragilisticexpialidocious"), manyPoints };
    HyphenPositions out { 99 }; // replaced, not appended to
    // Each word is asked for twice under every language and limits, so that a key that
    // leaves out any of them hands one caller another's answer; both forms of the call.
    for (int round = 0; round < 2; ++round) {
        // The first round can fill the cache and the second meets what it left.
        for (const QString& language : languages) {
            for (const HyphenationLimits& l : limits) {
                for (const QString& word : words) {
                    SCOPED_TRACE(QStringLiteral("%1 %2 %3/%4/%5/%6 round %7")
                                     .arg(word, language)
                                     .arg(l.minWordLength)
                                     .arg(l.minBefore)
                                     .arg(l.minAfter)
                                     .arg(l.capitalized)
                                     .arg(round)
                                     .toStdString());
                    const QList<int> expected = h.hyphenateUncached(word, language, l);
                    EXPECT_EQ(h.hyphenate(word, language, l), expected);
                    h.hyphenate(word, language, l, out);
                    EXPECT_EQ(QList<int>(out.begin(), out.end()), expected);
                }
            }
        }
    }
    // limits[4] asks for one unit at each end, so the outermost marks count too: 16 letters, 15
    // points.
    EXPECT_EQ(h.hyphenate(manyPoints, QStringLiteral("en-US"), limits[4]).size(), manyPoints.size() - 1)
        << "every marked point";
}

/// A distinct made-up word for each number.
QString wordAt(int i)
{
    // Writes the number in base 26, lowest digit first: 0 gives "presentation" and 27 gives
    // "presentbbation". The last digit written is never zero, so no two numbers give the same
    // letters.
    std::string word = "present";
    for (int k = i; k > 0; k /= 26)
        word += char('a' + k % 26);
    return QString::fromStdString(word + "ation");
}

TEST(HyphenationCache, WordsSurviveTheGenerationsThatTheyAreUsedIn)
{
    // Far more distinct words than a generation holds: the first ones, asked again, are
    // either moved back or worked out afresh, never mixed up with the slots of others. A thread
    // may keep smaller generations (rounded down to a power of two).
    const QString us = QStringLiteral("en-US");
    const struct
    {
        std::size_t limit; ///< 0: the usual generations
        int words;
    } cases[] = { { 0, 40000 }, { 100, 3000 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        // The cache belongs to a thread, so a new thread gives each case an empty one, and the
        // smaller limit ends with the thread instead of reaching other tests.
        std::thread thread([&] {
            if (c.limit > 0)
                Hyphenator::limitThreadCache(c.limit);
            Hyphenator h;
            const HyphenationLimits limits;
            for (int round = 0; round < 2; ++round) {
                // The first round asks for every word to push old generations out; the second
                // returns to each 97th, the ones compared with the uncached answer.
                for (int i = 0; i < c.words; i += round == 0 ? 1 : 97) {
                    const QString word = wordAt(i);
                    const QList<int> cached = h.hyphenate(word, us, limits);
                    if (i % 97 == 0) {
                        SCOPED_TRACE(QStringLiteral("%1 round %2").arg(word).arg(round).toStdString());
                        EXPECT_EQ(cached, h.hyphenateUncached(word, us, limits));
                    }
                }
            }
        });
        thread.join();
    }
}

TEST(HyphenationCache, ManyChangesStartTheCacheAfreshWithoutMixingAnswers)
{
    // Every change of exceptions is a new context for the cache; more of them than it numbers
    // make it start afresh, and numbers handed out again must not find earlier answers.
    Hyphenator h;
    const QString us = QStringLiteral("en-US");
    const QString word = QStringLiteral("database");
    constexpr int kChanges = 200;
    for (int i = 0; i < kChanges; ++i) {
        SCOPED_TRACE(i);
        // Runs through 2 to 6, so two changes in a row never put the mark in the same place and an
        // answer kept from the list before would show.
        const int at = 2 + i % 5;
        h.setExceptions(us, { word.left(at) + u'-' + word.mid(at) });
        EXPECT_THAT(h.hyphenate(word, us, {}), ElementsAre(at));
    }
}

TEST(HyphenationCache, AnswersSharedBetweenThreadsHoldOnlyInTheirContext)
{
    // Each thread below starts with an empty cache of its own and meets the answers the others
    // worked out: never one worked out before a change of exceptions, nor under other limits.
    const QString us = QStringLiteral("en-US");
    // Taken from another instance and uncached, so the reference can't itself come from a stored
    // answer.
    const QList<int> plain = Hyphenator().hyphenateUncached(u"database", us, {});
    Hyphenator h;
    // The thread is joined before the answer is returned, so calls follow one another and a later
    // one can meet what an earlier one shared.
    const auto onNewThread = [&h, &us](const HyphenationLimits& limits) {
        QList<int> answer;
        std::thread thread([&] { answer = h.hyphenate(u"database", us, limits); });
        thread.join();
        return answer;
    };
    EXPECT_EQ(onNewThread({}), plain);
    EXPECT_EQ(onNewThread({}), plain);
    h.setExceptions(us, { QStringLiteral("datab-ase") });
    EXPECT_THAT(onNewThread({}), ElementsAre(5));
    HyphenationLimits longStart;
    // The listed break at 5 has five units before it, one too few. The answer {5} shared under the
    // default limits must not be handed out here.
    longStart.minBefore = 6;
    EXPECT_THAT(onNewThread(longStart), IsEmpty());
    // Dropping the shared answers leaves the exceptions in place: the next thread works out 5
    // again.
    h.releaseSharedAnswers();
    EXPECT_THAT(onNewThread({}), ElementsAre(5));
    h.setExceptions(us, {});
    EXPECT_EQ(onNewThread({}), plain);
}

TEST(HyphenationCache, ChangedExceptionsAreSeenAtOnce)
{
    const QString us = QStringLiteral("en-US");
    const QList<int> plain = Hyphenator().hyphenateUncached(u"database", us, {});
    Hyphenator h;
    EXPECT_EQ(h.hyphenate(u"database", us, {}), plain);
    h.setExceptions(us, { QStringLiteral("datab-ase") });
    EXPECT_THAT(h.hyphenate(u"database", us, {}), ElementsAre(5));
    EXPECT_THAT(h.hyphenate(u"database", QStringLiteral("en"), {}), ElementsAre(5)) << "another tag of the same set";
    h.setExceptions(us, {});
    EXPECT_EQ(h.hyphenate(u"database", us, {}), plain);

    // Another hyphenator, or one made where a destroyed one lived, has its own answers.
    auto other = std::make_unique<Hyphenator>();
    other->setExceptions(us, { QStringLiteral("da-tabase") });
    EXPECT_THAT(other->hyphenate(u"database", us, {}), ElementsAre(2));
    EXPECT_EQ(h.hyphenate(u"database", us, {}), plain);
    // The new instance may be given the address of the one just destroyed. Answers told apart by
    // address alone would then bring back the old break at 2.
    other.reset();
    other = std::make_unique<Hyphenator>();
    EXPECT_EQ(other->hyphenate(u"database", us, {}), plain);
}

} // namespace
