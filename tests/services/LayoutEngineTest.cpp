/*
 * Tests two layout engines through one interface. update() composes a document's data and returns
 * a view of its revision, and resume() carries an unfinished run on in further slices until the
 * result is complete. The null engine lays nothing out and calls stories composed, which suits
 * callers that need a view but no text. The text engine is tested for its time budget, for the
 * order in which pages are composed, and for what its view reports about overset text, frame sizes
 * and fonts.
 */
#include "../text/ComposeFixture.h"

#include "services/layout/LayoutEngine.h"

#include "text/results/LayoutSnapshot.h"

#include <gtest/gtest.h>

namespace {

using namespace qv::services;
using qv::core::Id;

TEST(LayoutEngine, TheNullEngineKnowsEveryStoryAsComposedAndFitting)
{
    const std::unique_ptr<LayoutEngine> engine = makeNullEngine();
    // Resuming before any update still returns a view, one of revision 0, so a caller need not
    // handle a missing view.
    const LayoutEngine::Result fresh = engine->resume(15);
    ASSERT_TRUE(fresh.view);
    EXPECT_EQ(fresh.view->revision(), 0u);
    EXPECT_TRUE(fresh.complete);

    qv::test::ComposeFixture fixture(1);
    const Id story = fixture.addStory(QStringLiteral("Text"));
    fixture.addFrame(story, QRectF(0, 0, 10, 10));
    const LayoutEngine::Result result = engine->update(fixture.data(), nullptr, {});
    const LayoutView& view = *result.view;
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(view.revision(), fixture.data()->revision);
    // If the fixture stood at revision 0, the comparison above would also pass for a view that was
    // never updated.
    EXPECT_NE(view.revision(), 0u);
    EXPECT_TRUE(view.isStoryComposed(story));
    EXPECT_EQ(view.oversetCharacters(story), 0);
    EXPECT_TRUE(view.oversetStories().isEmpty());
    EXPECT_TRUE(view.pendingStories().isEmpty());
    // Composed does not mean located here: no lines exist, so no position is found and there is no
    // snapshot either.
    EXPECT_FALSE(view.locate(story, 0, 0).found);
    EXPECT_TRUE(view.usedFonts().isEmpty());
    EXPECT_EQ(view.snapshot(), nullptr);
    // reset() makes the engine forget the document, and the view is back at revision 0 without
    // another update.
    engine->reset();
    EXPECT_EQ(engine->resume(0).view->revision(), 0u);
}

TEST(LayoutEngine, AStarvedRunLeavesStoriesPendingUntilResumedAllOfOneRevision)
{
    qv::test::ComposeFixture fixture(3, false);
    QList<Id> stories;
    for (int page = 0; page < 3; ++page) {
        stories.append(fixture.addBodyStory(QStringLiteral("Story %1").arg(page), 12));
        fixture.addFrame(stories.last(), QRectF(20, 20, 300, 300), page);
    }
    const std::unique_ptr<LayoutEngine> engine = makeTextEngine();
    LayoutEngine::Options options;
    // With no time at all a run stops after a minimum of work, so the three stories cannot be
    // finished in one go.
    options.budgetMs = 0;
    LayoutEngine::Result result = engine->update(fixture.data(), nullptr, options);
    EXPECT_FALSE(result.complete);
    EXPECT_FALSE(result.view->pendingStories().isEmpty());
    const quint64 revision = result.view->revision();
    EXPECT_EQ(revision, fixture.data()->revision);
    // The loop is bounded so that an engine which never finishes fails the check after it instead
    // of hanging the test.
    for (int slice = 0; slice < 10 && !result.complete; ++slice) {
        result = engine->resume(0);
        // Slices go on with the data given to update(), so they cannot move to another revision by
        // themselves.
        EXPECT_EQ(result.view->revision(), revision);
    }
    ASSERT_TRUE(result.complete);
    for (const Id story : std::as_const(stories))
        EXPECT_TRUE(result.view->isStoryComposed(story));
    EXPECT_TRUE(result.view->pendingStories().isEmpty());
    ASSERT_NE(result.view->snapshot(), nullptr);
    EXPECT_FALSE(result.view->snapshot()->isNull());
}

TEST(LayoutEngine, VisiblePagesAreComposedFirstThroughTheirSpreads)
{
    // Facing pages: page 1 alone, then 2-3 and 4-5 side by side; page index 4 is on spread 2.
    qv::test::ComposeFixture fixture(5, true);
    const Id first = fixture.addBodyStory(QStringLiteral("On the first page"), 12);
    fixture.addFrame(first, QRectF(20, 20, 300, 300), 0);
    const Id shown = fixture.addBodyStory(QStringLiteral("On page five"), 12);
    fixture.addFrame(shown, QRectF(20, 20, 300, 300), 4);
    ASSERT_EQ(fixture.data()->spreadIndexOf(fixture.builder.page(4)), 2);
    LayoutEngine::Options options;
    // A starved run does little more than its first piece of work, so what is composed afterwards
    // shows what was taken first.
    options.budgetMs = 0;
    options.visiblePages = { 4 };
    const LayoutEngine::Result result = makeTextEngine()->update(fixture.data(), nullptr, options);
    EXPECT_TRUE(result.view->isStoryComposed(shown));
    // This story was added first and stands on the first page, so plain document order would have
    // composed it instead.
    EXPECT_FALSE(result.view->isStoryComposed(first));
}

// With time to spare, a run asked for the visible spreads first ends once they are composed and
// leaves the rest of a story threaded through the book to the next run; without, it goes to the end.
TEST(LayoutEngine, ARunForTheVisibleSpreadsFirstLeavesTheRestOfTheBookToTheNext)
{
    constexpr int kPages = 8;
    qv::test::ComposeFixture fixture(kPages, false);
    const QString paragraph = QStringLiteral("Words enough to fill a small frame with a few lines of text. ").repeated(6);
    QStringList paragraphs;
    // Makes 48 paragraphs of six sentences each for eight frames, so the text runs well past the
    // first page.
    for (int i = 0; i < 6 * kPages; ++i)
        paragraphs.append(paragraph);
    // U+2029 is the paragraph separator, so the joined string becomes a single story of many
    // paragraphs.
    const Id story = fixture.addBodyStory(paragraphs.join(QChar(0x2029)), 12);
    for (int page = 0; page < kPages; ++page)
        fixture.addFrame(story, QRectF(20, 20, 300, 300), page);
    for (const bool visibleFirst : { false, true }) {
        LayoutEngine::Options options;
        // A minute is far more than this book needs, so a run that ends early does so by choice
        // and not for lack of time.
        options.budgetMs = 60000;
        options.visiblePages = { 0 };
        options.visibleFirst = visibleFirst;
        const std::unique_ptr<LayoutEngine> engine = makeTextEngine();
        LayoutEngine::Result result = engine->update(fixture.data(), nullptr, options);
        // Complete after one run just when visibleFirst is off; the start of the story on page 0
        // is found in both cases.
        EXPECT_EQ(result.complete, !visibleFirst) << visibleFirst;
        EXPECT_TRUE(result.view->locate(story, 0, 0).found) << visibleFirst;
        // How many runs the rest takes is left open, up to a hundred.
        for (int slice = 0; slice < 100 && !result.complete; ++slice)
            result = engine->resume(60000);
        ASSERT_TRUE(result.complete);
        EXPECT_TRUE(result.view->isStoryComposed(story));
    }
}

TEST(LayoutEngine, TheTextViewReportsOversetLocationsAutoSizeFontsAndUnjustifiedFrames)
{
    qv::test::ComposeFixture fixture(1);
    const QString longText = QStringLiteral("Words that cannot all fit in a frame this small. ").repeated(8);
    const Id overset = fixture.addBodyStory(longText, 12);
    const Id small = fixture.addFrame(overset, QRectF(10, 10, 120, 30));

    // The same long text as in the overset story, but in a frame that may grow: it asks for more
    // height and is not listed as overset.
    qv::model::TextFrameOptions growing;
    growing.autoSize = qv::model::AutoSize::height;
    const Id sized = fixture.addBodyStory(longText, 12);
    const Id sizing = fixture.addFrame(sized, QRectF(150, 10, 200, 20), 0, growing);

    // Two frames are centred, one beside a wrap object and one alone. Just the first may be
    // reported as unjustified, so centring by itself must not be enough.
    qv::model::TextFrameOptions centred;
    centred.verticalJustify = qv::model::VerticalJustification::center;
    const Id wrapped = fixture.addBodyStory(QStringLiteral("Beside a wrap"), 12);
    const Id unjustified = fixture.addFrame(wrapped, QRectF(10, 300, 200, 200), 0, centred);
    qv::model::TextWrap wrap;
    wrap.mode = qv::model::WrapMode::boundingBox;
    // Covers the top left corner of the frame at (10, 300) and stays clear of the other centred
    // frame, which begins at x 250.
    fixture.addWrapObject(QRectF(10, 300, 50, 50), wrap);
    const Id plain = fixture.addBodyStory(QStringLiteral("Centred alone"), 12);
    fixture.addFrame(plain, QRectF(250, 300, 100, 100), 0, centred);

    qv::model::CharProps missing;
    missing.fontFamily = QStringLiteral("No Such Family");
    const Id substituted = fixture.addStory(QStringLiteral("Substituted"));
    // The range from 0 to 11 covers the whole word "Substituted".
    fixture.styleRange(substituted, 0, 11, missing);
    fixture.addFrame(substituted, QRectF(250, 450, 140, 40));

    // All the cases share one page and one run, so each list below must name its own story or
    // frame and leave the others out.
    const LayoutEngine::Result result = makeTextEngine()->update(fixture.data(), nullptr, {});
    ASSERT_TRUE(result.complete);
    const LayoutView& view = *result.view;

    EXPECT_EQ(view.oversetStories(), QList<Id>({ overset }));
    EXPECT_GT(view.oversetCharacters(overset), 0);
    EXPECT_EQ(view.oversetCharacters(plain), 0);
    const TextLocation start = view.locate(overset, 0, 0);
    EXPECT_TRUE(start.found);
    EXPECT_FALSE(start.overset);
    EXPECT_EQ(start.frame.frame, small);
    EXPECT_FALSE(start.caretRect.isNull());
    // The last character lies beyond the end of the frame: it has no position, and the overset
    // flag says why.
    const TextLocation end = view.locate(overset, int(longText.size()) - 1, 0);
    EXPECT_FALSE(end.found);
    EXPECT_TRUE(end.overset);

    const QList<AutoSizeRequest> requests = view.autoSizeRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().key.frame, sizing);
    // Automatic height changes the height alone: more than the present 20, with the width still
    // 200.
    EXPECT_GT(requests.first().rect.height(), 20);
    EXPECT_EQ(requests.first().rect.width(), 200);

    // The key is expected to carry the id of the page on which the frame lies.
    EXPECT_EQ(view.unjustifiedFrames(*fixture.data()),
        QList<FrameKey>({ FrameKey { unjustified, fixture.builder.page(0) } }));

    // fontsUsed() gives one entry, the request that could not be met, although other stories use
    // DejaVu Serif. usedFonts() gives the faces really used, so the missing family belongs in the
    // first list and not in the second.
    const QList<qv::text::FontUse> substitutions = view.fontsUsed();
    ASSERT_EQ(substitutions.size(), 1);
    EXPECT_EQ(substitutions.first().requestedFamily, QStringLiteral("No Such Family"));
    EXPECT_TRUE(substitutions.first().familyMissing);
    const auto used = view.usedFonts();
    EXPECT_TRUE(std::any_of(
        used.begin(), used.end(), [](const auto& face) { return face.first == u"DejaVu Serif"; }));
    EXPECT_FALSE(std::any_of(
        used.begin(), used.end(), [](const auto& face) { return face.first == u"No Such Family"; }));
}

} // namespace
