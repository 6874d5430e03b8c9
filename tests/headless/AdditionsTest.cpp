// The core functions only the command-line tools use: snapshot queries and checks run on the
// calling thread, and the table of contents deleted beside its check.

#include "HeadlessSessionFixture.h"

#include "DocumentBuilder.h"
#include "ModelFixtures.h"
#include "RefusalCheck.h"
#include "headless/additions/ServiceChecks.h"
#include "headless/additions/SnapshotQueries.h"
#include "model/geometry/ObjectFactory.h"
#include "model/story/Story.h"
#include "services/preflight/PreflightService.h"
#include "services/toc/TocService.h"

using namespace qv::headless;
using qv::core::Id;

// Builds small documents in memory and compares what the query and check functions return with
// values worked out by hand. The snapshot queries take the state from document->data(), so a test
// edits first and takes its snapshot afterwards. The service checks need an open document from the
// headless fixture, because they compare its present text or layout with what a service produced
// earlier. Deleting a table of contents is followed through its undo step and its refusal.
TEST(HeadlessAdditions, StoryRunsAndObjectStylesByName)
{
    auto document = makePagedDocument(1);
    DocumentBuilder builder(*document);
    const Id frame = builder.addTextFrame("plain bold plain");
    const Id story = document->data()->object(frame)->story;
    ASSERT_TRUE(document->applyCharProps(story, 6, 4, sized(20)));
    // The 16 characters split at 6 and 10, where the size override begins and ends, which gives
    // three runs. A last argument of -1 reaches to the end of the story.
    const QList<qv::model::StoryRun> runs = storyRuns(*document->data()->story(story), 0, -1);
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs.at(1).start, 6);
    EXPECT_EQ(runs.at(1).length, 4);
    // A run may carry no attributes at all, so the pointer is tested before the size is looked up.
    EXPECT_FALSE(runs.at(0).attr && runs.at(0).attr->props.size);
    // Starting at 7, inside "bold", the range touches the rest of that run and the plain one after
    // it.
    EXPECT_EQ(storyRuns(*document->data()->story(story), 7, 12).size(), 2);

    qv::model::ObjectStyle style;
    style.name = "Caption Box";
    const Id added = document->addObjectStyle(style);
    EXPECT_EQ(findObjectStyleByName(*document->data(), "Caption Box")->id, added);
    EXPECT_EQ(findObjectStyleByName(*document->data(), "caption box"), nullptr);
}

TEST(HeadlessAdditions, PagesUsingAMasterDirectlyOrThroughItsDescendants)
{
    auto document = makePagedDocument(3);
    const Id b = document->createMaster("B", "Base", 0);
    const Id c = document->createMaster("C", "Child", b);
    ASSERT_TRUE(document->applyMaster({ pageAt(*document, 1) }, c));
    const auto snapshot = document->data();
    QList<Id> spreadOfC;
    for (const qv::model::Page& page : snapshot->master(c)->pages)
        spreadOfC.append(page.id);
    // C is based on B, so the direct users of B are the pages of C's own spread, not the document
    // page that uses C.
    EXPECT_EQ(pagesUsingMaster(*snapshot, b, false), spreadOfC);
    // With descendants included, the document page that reaches B through C is added. The list
    // comparison is ordered, so document pages must come before master pages.
    EXPECT_EQ(pagesUsingMaster(*snapshot, b, true), QList<Id> { pageAt(*document, 1) } + spreadOfC);
    EXPECT_EQ(pagesUsingMaster(*snapshot, c, false), QList<Id> { pageAt(*document, 1) });
}

TEST(HeadlessAdditions, PathsThroughATransform)
{
    qv::model::Subpath path;
    path.closed = true;
    path.points.append({ QPointF(1, 2), QPointF(0, 2), QPointF(2, 2), true });
    // QTransform applies the scale to the point first and the translation after it: (1, 2) becomes
    // (2, 4), then (12, 24). The two handles take the same way.
    const QList<qv::model::Subpath> moved = transformPathData({ path }, QTransform::fromTranslate(10, 20).scale(2, 2));
    EXPECT_EQ(moved.at(0).points.at(0).pos, QPointF(12, 24));
    EXPECT_EQ(moved.at(0).points.at(0).in, QPointF(10, 24));
    EXPECT_EQ(moved.at(0).points.at(0).out, QPointF(14, 24));
    EXPECT_TRUE(moved.at(0).closed);
    EXPECT_TRUE(moved.at(0).points.at(0).smooth);
}

TEST_F(HeadlessTest, TablesOfContentsAreDeletedAndCheckedAgainstTheirText)
{
    qv::services::OpenDocument& open = *openNew();
    DocumentBuilder builder(doc());
    const Id heading = builder.addParagraphStyle("Heading");
    const Id source = builder.addTextFrame("", QRectF(0, 0, 200, 100));
    const Id sourceStory = doc().data()->object(source)->story;
    ASSERT_TRUE(doc().insertText(sourceStory, 0, "Chapter One", false, std::nullopt));
    ASSERT_TRUE(doc().applyParagraphStyle(sourceStory, 0, 1, heading, qv::model::ClearOverrides::none));
    const Id target = builder.addTextFrame("", QRectF(0, 200, 300, 200));
    const Id targetStory = doc().data()->object(target)->story;
    qv::model::TocSpec spec;
    spec.name = "Contents";
    spec.levels.append(qv::model::TocLevel { heading, 1, qv::core::kNoId, false, "\t", qv::core::kNoId });
    Id toc = qv::core::kNoId;
    ASSERT_TRUE(open.tocService()->insert(spec, targetStory, &toc).ok);

    EXPECT_FALSE(isTableOfContentsOutOfDate(open, toc));
    // kUnknown gets false as well, so a false answer alone does not prove that the table exists.
    EXPECT_FALSE(isTableOfContentsOutOfDate(open, kUnknown));
    // The heading now reads "New Chapter One" while the generated text still holds the old words.
    ASSERT_TRUE(doc().insertText(sourceStory, 0, "New ", false, std::nullopt));
    EXPECT_TRUE(isTableOfContentsOutOfDate(open, toc));

    // Kept from before the deletion, to show that only the record in the settings goes and the
    // generated text stays in its story.
    const QString generated = doc().data()->story(targetStory)->plainText();
    ASSERT_TRUE(doc().deleteTableOfContents(toc));
    EXPECT_TRUE(doc().data()->settings.tocs.isEmpty());
    EXPECT_EQ(doc().data()->story(targetStory)->plainText(), generated);
    EXPECT_EQ(doc().undoText(), "Delete Table of Contents");
    EXPECT_FALSE(doc().deleteTableOfContents(toc));
    EXPECT_EQ(doc().lastError(), "No such table of contents.");
    // The refused second deletion left no undo step, so this undo takes back the successful one.
    ASSERT_TRUE(doc().undo());
    EXPECT_EQ(doc().data()->settings.tocs.size(), 1);
}

TEST_F(HeadlessTest, APreflightRunNowLeavesTheServiceAlone)
{
    qv::services::OpenDocument& open = *openNew();
    DocumentBuilder(doc()).addTextFrame("Too much text for a tiny frame, far too much", QRectF(0, 0, 10, 10));
    // Whether text is overset is known only after layout, so the check has to wait for it.
    ASSERT_TRUE(session->waitForLayout());
    qv::services::PreflightProfile profile;
    ASSERT_TRUE(qv::services::PreflightService::findProfile("[Basic]", &profile));
    // Read before the run: the result is returned to the caller, and the count the service
    // publishes must not move.
    const int published = open.preflightService()->errorCount();
    const qv::services::PreflightResult result = runPreflightNow(open, profile);
    EXPECT_EQ(result.profile, "[Basic]");
    EXPECT_GE(result.errors, 1); // the overset frame
    EXPECT_EQ(open.preflightService()->errorCount(), published);
}
