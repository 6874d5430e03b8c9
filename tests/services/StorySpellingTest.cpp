/*
 * Exercises a StorySpelling on a document of two short stories and checks when its cached answers
 * are current, out of date or gone. A question returns at once with what the cache holds and, if
 * that is not current, starts a background check whose result arrives during settleSpellChecks. So
 * the tests ask, settle and ask again, and count storyChecked signals along the way. The spelling
 * service comes from the base fixture; the document and the StorySpelling on top of it are built
 * here and taken down in a fixed order.
 */
#include "SpellingFixture.h"

#include "services/spelling/StorySpelling.h"

#include <QSignalSpy>

using qv::core::Id;
using qv::services::Misspelling;
using qv::services::StorySpelling;

namespace {

/// A document of two stories checked through a StorySpelling bound to the test's service.
class StorySpellingTest : public SpellingTest
{
protected:
    void SetUp() override
    {
        SpellingTest::SetUp();
        document = makeSpellingDocument();
        typo = addSpellingStory(*document, QStringLiteral("Teh colour"));
        clean = addSpellingStory(*document, QStringLiteral("all is well"));
        stories = std::make_unique<StorySpelling>(spell.get(), document.get());
    }

    void TearDown() override
    {
        // StorySpelling was given raw pointers to the document and the service, so it goes before
        // the base fixture is torn down.
        stories.reset();
        SpellingTest::TearDown();
    }

    /// The words of a story's misspellings as the cache holds them now.
    QStringList cachedWords(Id story, bool* upToDate = nullptr)
    {
        QStringList out;
        // Reading is also asking: for an answer that is out of date this call starts a check as
        // well.
        for (const Misspelling& m : stories->misspellingsOf(story, upToDate))
            out.append(m.word);
        return out;
    }

    /// Asks about both stories and lets their checks come back.
    void checkBothStories()
    {
        cachedWords(typo);
        cachedWords(clean);
        settleSpellChecks();
    }

    /// The story's answer is out of date, and after its new check holds `words`.
    void expectCheckedAgain(Id story, const QStringList& words)
    {
        // Starts as true so that a call which left the flag alone would fail the next check. The
        // same call starts the check that settleSpellChecks then waits for.
        bool upToDate = true;
        cachedWords(story, &upToDate);
        EXPECT_FALSE(upToDate);
        settleSpellChecks();
        EXPECT_EQ(cachedWords(story, &upToDate), words);
        EXPECT_TRUE(upToDate);
    }

    std::unique_ptr<qv::model::Document> document;
    // Declared after the document it points to, so it is destroyed first even without the reset in
    // TearDown.
    std::unique_ptr<StorySpelling> stories;
    Id typo = 0;
    Id clean = 0;
};

} // namespace

TEST_F(StorySpellingTest, AnswersFromTheCacheAfterOneBackgroundCheck)
{
    QSignalSpy checked(stories.get(), &StorySpelling::storyChecked);
    bool upToDate = true;
    EXPECT_TRUE(cachedWords(typo, &upToDate).isEmpty());
    EXPECT_FALSE(upToDate);
    cachedWords(typo);
    cachedWords(typo);
    settleSpellChecks();
    ASSERT_EQ(checked.count(), 1) << "three questions before the answer start one check";
    EXPECT_EQ(checked.at(0).at(0).value<Id>(), typo);

    EXPECT_EQ(cachedWords(typo, &upToDate), (QStringList { "Teh", "colour" }));
    EXPECT_TRUE(upToDate);
    settleSpellChecks();
    EXPECT_EQ(checked.count(), 1) << "a current answer starts nothing";

    EXPECT_TRUE(stories->misspellingsOf(999999, &upToDate).isEmpty());
    EXPECT_FALSE(upToDate);
}

TEST_F(StorySpellingTest, AnEditLeavesTheOldAnswerUntilTheNewOneArrives)
{
    checkBothStories();
    ASSERT_TRUE(document->insertText(typo, 0, QStringLiteral("Wrods "), false, std::nullopt));

    bool upToDate = true;
    EXPECT_EQ(cachedWords(typo, &upToDate), (QStringList { "Teh", "colour" })) << "the old list, out of date";
    EXPECT_FALSE(upToDate);
    cachedWords(clean, &upToDate);
    EXPECT_TRUE(upToDate) << "a story that was not edited stays current";
    settleSpellChecks();
    EXPECT_EQ(cachedWords(typo, &upToDate), (QStringList { "Wrods", "Teh", "colour" }));
    EXPECT_TRUE(upToDate);
}

TEST_F(StorySpellingTest, AStyleChangeOutdatesEveryStory)
{
    checkBothStories();
    // The language of the basic paragraph style, which every paragraph here uses.
    qv::model::ParagraphStyle basic = document->data()->paragraphStyles.constFirst();
    // British English accepts "colour", so the typo story keeps just "Teh". The other story has no
    // misspellings before or after, yet its answer must still be reported as out of date.
    basic.chars.language = QStringLiteral("en-GB");
    ASSERT_TRUE(document->setParagraphStyleOptions(basic));

    expectCheckedAgain(clean, {});
    expectCheckedAgain(typo, QStringList { "Teh" });
}

TEST_F(StorySpellingTest, AnAddedWordAnnouncesEveryStoryAskedAbout)
{
    checkBothStories();
    QSignalSpy checked(stories.get(), &StorySpelling::storyChecked);
    EXPECT_TRUE(spell->addWord(QStringLiteral("Teh"), QStringLiteral("en-US")));
    // One signal for each of the two stories, sent by addWord itself before any new check has
    // settled. The spy is created after checkBothStories, so the signals of the first checks are
    // not in this count.
    EXPECT_EQ(checked.count(), 2);
    expectCheckedAgain(typo, QStringList { "colour" });
}

TEST_F(StorySpellingTest, RemovedStoriesAndResetsDropTheirAnswers)
{
    QSignalSpy checked(stories.get(), &StorySpelling::storyChecked);
    cachedWords(typo);
    // The story goes while its check runs: the late answer is dropped without a signal.
    const Id frame = document->data()->story(typo)->frames.constFirst();
    ASSERT_TRUE(document->deleteObjects({ frame }));
    settleSpellChecks();
    EXPECT_EQ(checked.count(), 0);

    cachedWords(clean);
    settleSpellChecks();
    ASSERT_EQ(checked.count(), 1);
    // The document is reset to its own content: the text is the same, but the cached answers must
    // go all the same.
    document->reset(*document->data());
    bool upToDate = true;
    EXPECT_TRUE(cachedWords(clean, &upToDate).isEmpty()) << "a reset drops every answer";
    EXPECT_FALSE(upToDate);
    settleSpellChecks();
    EXPECT_EQ(checked.count(), 2) << "and the next question checks afresh";
}

TEST_F(StorySpellingTest, ClosingWhileChecksRunDiscardsTheirResults)
{
    // With the two stories of SetUp this starts 22 checks, so that some may still be under way
    // when their owner goes.
    for (int i = 0; i < 20; ++i)
        addSpellingStory(*document, QStringLiteral("Teh story number %1 with a tpyo").arg(i));
    for (const Id story : document->data()->storyIds())
        stories->misspellingsOf(story);
    // The StorySpelling goes before the service it uses; settling afterwards gives late results
    // the chance to arrive when nobody is left to take them.
    stories.reset();
    spell.reset();
    settleSpellChecks();

    StorySpelling orphan(nullptr, document.get());
    bool upToDate = true;
    EXPECT_TRUE(orphan.misspellingsOf(typo, &upToDate).isEmpty()) << "without a service nothing is checked";
    EXPECT_FALSE(upToDate);
}
