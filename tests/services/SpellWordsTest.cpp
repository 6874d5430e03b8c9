#include "services/spelling/SpellWords.h"

#include <gtest/gtest.h>

using qv::services::splitWords;
using qv::services::WordToken;

namespace {

/// The normalised words of a text, in order.
QStringList wordsOf(const QString& text)
{
    QStringList out;
    for (const WordToken& token : splitWords(text))
        out.append(token.text);
    return out;
}

struct SplitCase
{
    const char16_t* text;
    QStringList words;
};

} // namespace

TEST(SpellWords, SplitsTextIntoTheWordsWorthChecking)
{
    const SplitCase cases[] = {
        { u"Teh colour, of the  centre.", { "Teh", "colour", "of", "the", "centre" } },
        // Apostrophe variants join letters and are read as U+0027; one at a word's edge ends it.
        { u"don\u2019t won\u02BCt 'quoted' dogs'", { "don't", "won't", "quoted", "dogs" } },
        // A soft hyphen inside a word is dropped from its text.
        { u"hy\u00ADphen \u00ADlead", { "hyphen", "lead" } },
        // Hyphenated compounds are their parts; one-letter parts and words with digits drop out.
        { u"well-known x-ray A4 3rd mp3 a", { "well", "known", "ray" } },
        // No-break, figure and narrow spaces, line separators and markers separate words.
        { u"one\u00A0two\u2007three\u202Ffour\u2028five\uE001six\uFFFCseven",
            { "one", "two", "three", "four", "five", "six", "seven" } },
        // Letters with combining marks stay one word.
        { u"cafe\u0301 na\u00EFve",
            { QString::fromUtf16(u"cafe\u0301"), QString::fromUtf16(u"na\u00EFve") } },
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(wordsOf(QString::fromUtf16(c.text)), c.words) << QString::fromUtf16(c.text).toStdString();
}

TEST(SpellWords, TokensSpanTheCharactersOfTheTextGiven)
{
    const QList<WordToken> tokens = splitWords(u"  co\u00ADlour don\u2019t");
    ASSERT_EQ(tokens.size(), 2);
    EXPECT_EQ(tokens.at(0), (WordToken { 2, 7, QStringLiteral("colour") }))
        << "the span counts the soft hyphen";
    EXPECT_EQ(tokens.at(1), (WordToken { 10, 5, QStringLiteral("don't") }));
}

TEST(SpellWords, SkipsWebAndMailAddressesWhole)
{
    const SplitCase cases[] = {
        { u"see http://exampel.org/paeg now", { "see", "now" } },
        { u"WWW.Exampel.Cmo here", { "here" } },
        { u"mail jhon.doe@exampel.com today", { "mail", "today" } },
        { u"host exampel.co.uk/pth/x?y=z, done", { "host", "done" } },
        // A missing space after a full stop looks like a host name, and is left alone.
        { u"ends heer.Next starts", { "ends", "starts" } },
        // An at sign first, or without a full stop after it, is not an address.
        { u"@handel name@host", { "handel", "name", "host" } },
        { u"e.g. colour.", { "colour" } },
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(wordsOf(QString::fromUtf16(c.text)), c.words) << QString::fromUtf16(c.text).toStdString();
}

TEST(SpellWords, LongChunksOfDotsAndLettersAreJudgedQuickly)
{
    // A host-name look-alike of many labels must not make the address expression backtrack
    // for long: a story may hold one megabyte without a space.
    QString chunk;
    for (int i = 0; i < 100000; ++i)
        chunk += QStringLiteral("ab.");
    chunk += u'#';
    EXPECT_FALSE(qv::services::isWebAddress(chunk));
    EXPECT_EQ(splitWords(chunk).size(), 100000);
}
