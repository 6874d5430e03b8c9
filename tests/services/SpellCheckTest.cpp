/*
 * Checks spelling from single words up to whole stories, then the word lists behind it. The
 * SpellingTest cases build a document, add stories with their languages, take the document's data
 * after the last edit and pass it to the service; where a case concerns one word or the paragraph
 * cache, it calls the service's shared data through checker(). The SpellWordLists cases need no
 * service: they look at the loaded lists, at the raw resources and at how the reader treats
 * damaged bytes. Expected positions are character offsets in the literal texts, so changing a text
 * means recounting them.
 */
#include "SpellingFixture.h"

#include "services/spelling/SpellingResources.h"
#include "services/spelling/WordList.h"

#include <QFile>
#include <QtEndian>

using qv::core::Id;
using qv::services::Misspelling;

namespace {

const QString kUs = QStringLiteral("en-US");
const QString kGb = QStringLiteral("en-GB");

/// The words of the misspellings, in order.
QStringList misspelledWords(const QList<Misspelling>& found)
{
    QStringList out;
    for (const Misspelling& m : found)
        out.append(m.word);
    return out;
}

/// A word-list resource's bytes for a payload, as qCompress writes them.
QByteArray wordListBytes(const QByteArray& payload)
{
    return qCompress(payload);
}

struct CorrectCase
{
    // UTF-16, so that a row can hold characters such as U+2019; the language is converted with
    // fromLatin1 and has to stay plain.
    const char16_t* word;
    const char* language;
    bool correct;
};

} // namespace

TEST_F(SpellingTest, AcceptsTheFormsOfKnownWords)
{
    // Words go straight to isCorrect, without being split out of a text first, so rows can hold
    // forms such as "abc123" that splitting would drop. Pairs of rows with one word and two
    // languages, such as "colour", show that the language selects the list.
    const CorrectCase cases[] = {
        { u"don\u2019t", "en-US", true }, // U+2019 looked up as U+0027
        { u"don\u02BCt", "en-US", true },
        { u"'color", "en-US", true }, // leading apostrophes dropped
        { u"teachers'", "en-US", true }, // a plural possessive
        { u"teachers''", "en-US", true },
        { u"dog's", "en-US", true },
        { u"NASA's", "en-US", true },
        { u"NASA'S", "en-US", true },
        { u"xyzzyq's", "en-US", false }, // the possessive of an unknown word
        { u"q's", "en-US", true }, // three characters: always
        { u"COLOUR", "en-GB", true }, // all capitals through the lower-case form
        { u"COLOUR", "en-US", false },
        { u"PARIS", "en-US", true }, // all capitals through the capitalised form
        { u"Colour", "en-GB", true }, // capitalised through the lower-case form
        { u"paris", "en-US", false }, // a proper noun needs its capital
        { u"cOlour", "en-GB", false }, // inner capitals must stand in the lists as they are
        { u"ColoUr", "en-GB", false },
        { u"iPhone", "en-US", true },
        { u"abc123", "en-US", true }, // digits: never reported
        { u"x", "en-US", true }, // one character: never reported
        { u"col\u00ADour", "en-GB", true }, // soft hyphen ignored
        { u"colour", "en-US", false },
        { u"colour", "en-GB", true },
        { u"realize", "en-GB", true }, // -ize forms are common to both
        { u"realise", "en-US", false },
        { u"teh", "en-US", false },
        { u"xyzzyq", "", true }, // no language: nothing is checked
    };
    for (const CorrectCase& c : cases) {
        const QString word = QString::fromUtf16(c.word);
        // A failed row does not stop the loop, so one run names every wrong word together with its
        // language.
        EXPECT_EQ(checker().isCorrect(word, QString::fromLatin1(c.language)), c.correct)
            << word.toStdString() << " in " << c.language;
    }
}

TEST_F(SpellingTest, MapsLanguageTagsToTheTwoDictionaries)
{
    using qv::services::normalizeLanguage;
    // The rows vary separator, case and surrounding blanks, then the region: en-AU and en-IN go to
    // British, plain en and en-CA to American. "eng" maps to nothing, so matching the first two
    // letters is not enough.
    const std::pair<const char*, const char*> cases[] = {
        { "en_AU", "en-GB" }, { "EN-au", "en-GB" }, { " en-gb ", "en-GB" }, { "en-IN", "en-GB" },
        { "en", "en-US" }, { "en-CA", "en-US" }, { "en-us", "en-US" }, { "de-DE", "" }, { "", "" },
        { "eng", "" },
    };
    for (const auto& [tag, language] : cases)
        EXPECT_EQ(normalizeLanguage(QString::fromLatin1(tag)), QString::fromLatin1(language)) << tag;
    // Display names go through the same mapping: en_NZ counts as British, and a tag with no
    // dictionary gets the "[No Language]" text.
    EXPECT_EQ(qv::services::languageDisplayName(QStringLiteral("en_NZ")), QStringLiteral("English: UK"));
    EXPECT_EQ(qv::services::languageDisplayName(QStringLiteral("en-CA")), QStringLiteral("English: USA"));
    EXPECT_EQ(qv::services::languageDisplayName(QStringLiteral("de")), QStringLiteral("[No Language]"));
    // The order matters here: American comes first.
    EXPECT_EQ(qv::services::SpellService::languages(), (QStringList { kUs, kGb }));
}

TEST_F(SpellingTest, ChecksAStoryInItsLanguage)
{
    auto document = makeSpellingDocument();
    // No language is passed, and the results below carry en-US, so that is what new text has by
    // default.
    const Id us = addSpellingStory(*document, QStringLiteral("Teh colour of the centre"));
    // U+2029 separates two paragraphs. The first takes offsets 0 to 23 and the separator 24, so
    // "realise" starts at 25 and "color" at 33.
    const Id gb
        = addSpellingStory(*document, QStringLiteral("Teh colour of the centre\u2029realise color"), kGb);
    const auto data = document->data();

    const QList<Misspelling> inUs = spell->checkStory(*data, us);
    EXPECT_EQ(misspelledWords(inUs), (QStringList { "Teh", "colour", "centre" }));
    ASSERT_EQ(inUs.size(), 3);
    // The fields are story, start, length, word and language: "colour" follows "Teh " and so
    // starts at 4 with 6 characters.
    EXPECT_EQ(inUs.at(1), (Misspelling { us, 4, 6, QStringLiteral("colour"), kUs }));
    EXPECT_EQ(inUs.at(2).start, 18);

    const QList<Misspelling> inGb = spell->checkStory(*data, gb);
    EXPECT_EQ(misspelledWords(inGb), (QStringList { "Teh", "color" }));
    EXPECT_EQ(inGb.constLast().start, 33) << "positions count from the story's start, separators included";
    EXPECT_EQ(inGb.constLast().language, kGb);

    // An id that belongs to no story gives an empty list.
    EXPECT_TRUE(spell->checkStory(*data, 999999).isEmpty());
}

TEST_F(SpellingTest, ReportsOnlyWordsThatBeginInEnglishText)
{
    auto document = makeSpellingDocument();
    // "Teh colour " British, "couleur tres bein" French.
    const QString text = QStringLiteral("Teh colour couleur tres bein");
    const Id story = addSpellingStory(*document, text, QStringLiteral("fr-FR"));
    // 11 characters cover "Teh colour " with its trailing space, so "couleur" is the first word
    // that begins in French. The call comes after the story was set in French as a whole and
    // overrides just this range.
    setStoryLanguage(*document, story, 0, 11, kGb);
    const Id french = addSpellingStory(*document, QStringLiteral("bonjour tres bein"), QStringLiteral("fr"));
    const auto data = document->data();

    const QList<Misspelling> found = spell->checkStory(*data, story);
    // "colour" is right in British English, and "bein" is not reported because no dictionary
    // covers its language.
    EXPECT_EQ(misspelledWords(found), QStringList { "Teh" });
    EXPECT_TRUE(spell->checkStory(*data, french).isEmpty());
}

TEST_F(SpellingTest, NextMisspellingWrapsThroughTheOtherStories)
{
    auto document = makeSpellingDocument();
    const Id first = addSpellingStory(*document, QStringLiteral("all good words"));
    const Id middle = addSpellingStory(*document, QStringLiteral("Teh word and teh other"));
    addSpellingStory(*document, QStringLiteral("fine text here"));
    const auto data = document->data();

    // Starts as true so that the check below proves the call writes false. Moving on from the
    // first story to the next does not count as wrapping.
    bool wrapped = true;
    std::optional<Misspelling> next = spell->nextMisspelling(*data, first, 0, true, &wrapped);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->story, middle);
    EXPECT_EQ(next->start, 0);
    EXPECT_FALSE(wrapped);

    // Offset 1 is past the start of "Teh" at 0, so the next hit is "teh" at 13, although the
    // search starts inside the first word.
    next = spell->nextMisspelling(*data, middle, 1, false, &wrapped);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->start, 13) << "at or after the position";

    // 14 is one past the start of the last misspelling, so nothing is left ahead. The search goes
    // round the other stories and comes back to offset 0 of this one, which sets the flag.
    next = spell->nextMisspelling(*data, middle, 14, true, &wrapped);
    ASSERT_TRUE(next) << "back in the starting story, before the position";
    EXPECT_EQ(next->story, middle);
    EXPECT_EQ(next->start, 0);
    EXPECT_TRUE(wrapped);

    // The same start without leave to wrap finds nothing, and the flag is reset to false.
    EXPECT_FALSE(spell->nextMisspelling(*data, middle, 14, false, &wrapped));
    EXPECT_FALSE(wrapped);

    auto clean = makeSpellingDocument();
    const Id only = addSpellingStory(*clean, QStringLiteral("nothing wrong here"));
    addSpellingStory(*clean, QStringLiteral("nor here"));
    // With no misspelling anywhere, a wrapping search has to end after one round and return
    // nothing.
    EXPECT_FALSE(spell->nextMisspelling(*clean->data(), only, 5, true, &wrapped));
    EXPECT_FALSE(spell->nextMisspelling(*clean->data(), 999999, 0, true, &wrapped))
        << "an unknown story still wraps";
}

TEST_F(SpellingTest, ParagraphCacheIsBoundedByCharactersToo)
{
    // Paragraphs of white space check fast; each is a distinct million characters.
    constexpr int kParagraphs = 12;
    // Twelve of these come to about 12.6 million characters. The cache limit must stay below that
    // total, or nothing would be evicted and the size check after the loop would fail.
    constexpr qsizetype kLength = 1024 * 1024;
    for (int i = 0; i < kParagraphs; ++i) {
        const QString text = QString(kLength, u' ') + QString::number(i);
        checker().cachedCheckText(text, kUs);
        // Checked after each insertion, since the limit has to hold at every step and not just at
        // the end.
        EXPECT_LE(checker().cacheCharacters, qv::services::kMaxCachedCharacters);
    }
    EXPECT_LT(checker().paragraphCache.size(), kParagraphs);

    const QString huge(qv::services::kMaxCachedCharacters + 1, u' ');
    checker().cachedCheckText(huge, kUs);
    EXPECT_LE(checker().cacheCharacters, qv::services::kMaxCachedCharacters)
        << "a text over the bound is not kept";

    // A change of the user's words drops the cache at its next use.
    const qsizetype before = checker().paragraphCache.size();
    // At least one old entry must remain, or the size of 1 expected below would not show that the
    // cache was dropped.
    ASSERT_GT(before, 0);
    spell->ignoreWord(QStringLiteral("xyzzyq"));
    checker().cachedCheckText(QStringLiteral("xyzzyq teh"), kUs);
    EXPECT_EQ(checker().paragraphCache.size(), 1);
    // "xyzzyq" is now ignored, which leaves "teh" at offset 7 with 3 characters.
    EXPECT_EQ(*checker().cachedCheckText(QStringLiteral("xyzzyq teh"), kUs),
        (qv::services::MisspelledRanges { { 7, 3 } }));
}

TEST(SpellWordLists, BuiltInListsHoldTheirVariants)
{
    const qv::services::BuiltInWordLists& lists = qv::services::builtInWordLists();
    // The lists made by tools/make-spelling-lists.py from scowl.
    EXPECT_EQ(lists.common.size(), 88002);
    EXPECT_EQ(lists.us.size(), 1197);
    EXPECT_EQ(lists.british.size(), 2583);
    for (const char* word : { "the", "realize", "don't", "O'Brien", "NASA", "A", "z" })
        EXPECT_TRUE(lists.common.contains(QString::fromUtf8(word))) << word;
    EXPECT_TRUE(lists.us.contains(QStringLiteral("color")));
    EXPECT_TRUE(lists.british.contains(QStringLiteral("colour")));
    EXPECT_TRUE(lists.british.contains(QStringLiteral("realise")));
    // The checker still accepts "dog's", by way of its rule for possessives of known words.
    EXPECT_FALSE(lists.common.contains(QStringLiteral("dog's"))) << "possessives are not listed";
}

TEST(SpellWordLists, ResourcesAreSortedWordsOneALine)
{
    // Needed before the files are opened, because this test reads the resources itself instead of
    // going through builtInWordLists.
    qv::services::initSpellingResources();
    for (const char* name : { "en-common", "en-US", "en-GB" }) {
        QFile file(qv::services::wordListResourcePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray payload = qUncompress(file.readAll());
        ASSERT_FALSE(payload.isEmpty()) << name;
        EXPECT_FALSE(payload.contains('\r'));
        // A final line break would make split return an empty last word, which the check below
        // rejects.
        EXPECT_FALSE(payload.endsWith('\n'));
        const QStringList words = QString::fromUtf8(payload).split(u'\n');
        EXPECT_FALSE(words.contains(QString())) << name;
        // Strictly less, so a duplicate fails as well as a wrong order. The fatal check stops at
        // the first bad pair instead of reporting thousands.
        for (qsizetype i = 1; i < words.size(); ++i)
            ASSERT_LT(words.at(i - 1), words.at(i)) << name << " in code-point order";
    }
}

TEST(SpellWordLists, DamagedListsReadAsEmpty)
{
    using qv::services::readWordList;
    // Neither sorting nor the absence of blank lines is required for reading: the words come back
    // as a set and the empty line is skipped.
    EXPECT_EQ(readWordList(wordListBytes("beta\nalpha\n\ngamma")),
        (QSet<QString> { "alpha", "beta", "gamma" }));
    // qCompress puts the uncompressed length, here 10, in front of the stream as four big-endian
    // bytes. Three bytes are therefore too few even for that, and the cases below overwrite the
    // number in place.
    const QByteArray good = wordListBytes("alpha\nbeta");
    EXPECT_TRUE(readWordList(good.left(3)).isEmpty()) << "no room for the header";
    EXPECT_TRUE(readWordList(good.chopped(2)).isEmpty()) << "a cut stream";
    QByteArray wrongLength = good;
    qToBigEndian<quint32>(5, wrongLength.data());
    EXPECT_TRUE(readWordList(wrongLength).isEmpty()) << "more text than the header says";
    // This header claims almost 4 GiB, so the reader has to judge the number before reserving
    // memory for it.
    qToBigEndian<quint32>(0xFFFFFFF0u, wrongLength.data());
    EXPECT_TRUE(readWordList(wrongLength).isEmpty()) << "a header over the limit allocates nothing";
}
