/*
 * Checks the records a layout is stored in and the read-only view over them: keys, text blocks,
 * frame layouts and the snapshot that finds them. The snapshot tests fill a LayoutData by hand
 * (frames, their sequences, the lists per spread) and wrap it in a LayoutSnapshot, so nothing has
 * to be composed. Where the page of a key or the anchoring of a story must be resolved,
 * AnchoredFrames supplies a real document. The last test reads one snapshot's data from several
 * threads at once.
 */
#include "text/results/LayoutSnapshot.h"

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "text/layout/DocumentLayout.h"
#include "text/results/FrameLayout.h"
#include "text/results/LayoutData.h"
#include "ModelFixtures.h"

#include <gtest/gtest.h>

#include <QHash>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace qv::text;
using qv::core::Id;

namespace {

/// Two frames on the first page of a two-page document; the second is anchored in the first's story.
struct AnchoredFrames
{
    std::unique_ptr<qv::model::Document> document = makePagedDocument(2, false);
    std::pair<Id, Id> outer; ///< frame and story
    std::pair<Id, Id> inner; ///< frame and story, anchored in the outer story

    AnchoredFrames()
    {
        // Both frames and the anchor go into one edit, so the document never holds the inner frame
        // without its anchor. Nothing is visible through the document's data until the commit.
        qv::model::Document::Edit edit(*document->privateData());
        outer = addTextFrameInDraft(edit.draft(), QStringLiteral("Outer"), QRectF(0, 0, 100, 50));
        inner = addTextFrameInDraft(edit.draft(), QStringLiteral("Inner"), QRectF(0, 60, 100, 50));
        edit.draft().object(inner.first)->anchorStory = outer.second;
        edit.commit(QStringLiteral("Add Frames"));
    }
};

/// A frame layout of `key` showing `story`.
std::shared_ptr<const FrameLayout> frameLayout(FrameKey key, Id story)
{
    // Only the identifying members are set; the others keep their defaults. The page repeats the
    // one in the key, so a key with page 0 gives a layout with page 0.
    auto layout = std::make_shared<FrameLayout>();
    layout->key = key;
    layout->page = key.page;
    layout->story = story;
    return layout;
}

} // namespace

TEST(LayoutKeysTest, EqualityAndHashCoverEveryMember)
{
    const FrameKey frame { 7, 3 };
    EXPECT_EQ(frame, (FrameKey { 7, 3 }));
    EXPECT_NE(frame, (FrameKey { 7, 4 }));
    EXPECT_NE(frame, (FrameKey { 8, 3 }));
    // Both sides use seed 1, because hashes can only be compared under the same seed.
    EXPECT_EQ(qHash(frame, 1), qHash(FrameKey { 7, 3 }, 1));
    // Swapped members must not collide by construction.
    EXPECT_NE(qHash(frame, 1), qHash(FrameKey { 3, 7 }, 1));

    const StoryKey story { 5, -1 };
    EXPECT_EQ(story, (StoryKey { 5, -1 }));
    EXPECT_NE(story, (StoryKey { 5, 0 }));
    EXPECT_NE(story, (StoryKey { 6, -1 }));
    EXPECT_EQ(qHash(story, 1), qHash(StoryKey { 5, -1 }, 1));

    // The three keys share their first member. If equality ignored the second, each insert would
    // replace the one before and the size would be 1.
    QHash<StoryKey, int> stories;
    stories.insert({ 5, -1 }, 1);
    stories.insert({ 5, 0 }, 2);
    stories.insert({ 5, 1 }, 3);
    EXPECT_EQ(stories.size(), 3);
    EXPECT_EQ(stories.value({ 5, 0 }), 2);
}

TEST(TextBlockTest, ComparesByThePositionsItsLinesStandFor)
{
    // A block moved along its story by shifts equals the block built at the new place.
    const auto paragraph = std::make_shared<const ComposedParagraph>();
    TextBlock built;
    // Both lines stand for paragraph 4, which starts at 120. The block's shifts are still 0, so
    // the stored values are the real ones.
    built.appendLine(paragraph, 0, 4, 120);
    built.appendLine(paragraph, 1, 4, 120);
    TextBlock moved = built;
    for (BlockLine& line : moved.lines) {
        // The stored values become 4 - 1 = 3 and 120 - 7 = 113. The shifts of 1 and 7 set below
        // bring them back to 4 and 120.
        line.storedIndex -= 1;
        line.storedStart -= 7;
    }
    moved.paragraphShift = 1;
    moved.positionShift = 7;
    EXPECT_EQ(moved.paragraphStart(moved.lines.at(1)), 120);
    EXPECT_EQ(moved.paragraphIndex(moved.lines.at(1)), 4);
    EXPECT_EQ(moved, built);
    // Now the lines stand for 113 + 8 = 121 instead of 120. Each mismatch is undone before the
    // next is made, so each check fails for one member alone.
    moved.positionShift = 8;
    EXPECT_NE(moved, built);
    moved.positionShift = 7;
    moved.paragraphShift = 0;
    EXPECT_NE(moved, built);
    moved.paragraphShift = 1;
    moved.textEnd = 1;
    EXPECT_NE(moved, built) << "the members besides the lines count too";
}

TEST(LayoutSnapshotTest, NullSnapshotAnswersEmpty)
{
    const LayoutSnapshot null;
    // This one has data, but with no document and no frames. Only isNull() tells it from the null
    // snapshot; the lookups below must answer alike for both.
    const LayoutSnapshot empty(std::make_shared<const LayoutData>());
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(empty.isNull());
    for (const LayoutSnapshot* snapshot : { &null, &empty }) {
        SCOPED_TRACE(snapshot == &null ? "null" : "empty");
        EXPECT_EQ(snapshot->document(), nullptr);
        // Page 0 asks for the frame's own page, which needs a document, and here there is none.
        // The next key names its page and so takes the plain lookup.
        EXPECT_EQ(snapshot->frame({ 1, 0 }), nullptr);
        EXPECT_EQ(snapshot->frame({ 1, 2 }), nullptr);
        EXPECT_TRUE(snapshot->framesOnSpread(0).isEmpty());
        EXPECT_TRUE(snapshot->framesOnSpread(-1).isEmpty());
        EXPECT_TRUE(snapshot->framesOnMaster(1).isEmpty());
        EXPECT_EQ(snapshot->frameSequence({ 1, 0 }), 0);
    }
}

TEST(LayoutSnapshotTest, RecordsStartWithTheirDocumentedDefaults)
{
    const FrameLayout frame;
    // Spreads are counted from 0, so -1 cannot be mistaken for the first one.
    EXPECT_EQ(frame.spread, -1);
    EXPECT_EQ(frame.pageIndex, -1);
    EXPECT_TRUE(frame.toPage.isIdentity());
    EXPECT_TRUE(frame.autoSizeRect.isNull());
    EXPECT_TRUE(frame.contentBounds.isNull());
    const TextBlock block;
    EXPECT_EQ(block.kind, TextBlockKind::frameText);
    EXPECT_EQ(block.row, -1);
    EXPECT_EQ(block.cellColumn, -1);
    EXPECT_TRUE(block.clip.isNull());
    EXPECT_TRUE(block.transform.isIdentity());
    const UpdateResult result;
    EXPECT_TRUE(result.layout.isNull());
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(UpdateOptions().budgetMs, -1);
}

TEST(LayoutSnapshotTest, ZeroPageKeyFindsTheFramesOwnPage)
{
    AnchoredFrames fixture;
    const auto document = fixture.document->data();
    const Id frameId = fixture.outer.first;
    const Id ownPage = pageAt(*fixture.document, 0);
    const Id otherPage = pageAt(*fixture.document, 1);
    constexpr Id kUnknownFrame = 999999;

    auto data = std::make_shared<LayoutData>();
    data->document = document;
    const auto own = frameLayout({ frameId, ownPage }, fixture.outer.second);
    const auto other = frameLayout({ frameId, otherPage }, fixture.outer.second);
    const auto stray = frameLayout({ kUnknownFrame, 0 }, 0);
    // The sequences all differ, so a lookup that lands on the wrong entry shows in the number as
    // well as in the pointer.
    const std::pair<std::shared_ptr<const FrameLayout>, qint64> frames[] = { { own, 4 }, { other, 6 }, { stray, 9 } };
    for (const auto& [layout, sequence] : frames) {
        data->frames.insert(layout->key, layout);
        data->frames.setSequence(layout->key, sequence);
    }
    const Id pending = fixture.inner.first;
    // The pending frame is listed on spread 0 but never inserted into the frames. Two spreads are
    // filled, so index 2 below is the first past the end.
    data->framesBySpread = { { own->key, FrameKey { pending, ownPage } }, { other->key } };
    const LayoutSnapshot snapshot(data);

    EXPECT_EQ(snapshot.document(), document.get());
    // The 0 is replaced by the page the document gives for the frame, so the key becomes {
    // frameId, ownPage } and finds sequence 4. A key that names a page, as the otherPage one does,
    // is left alone.
    EXPECT_EQ(snapshot.frame({ frameId, 0 }), own.get());
    EXPECT_EQ(snapshot.frameSequence({ frameId, 0 }), 4);
    EXPECT_EQ(snapshot.frame({ frameId, otherPage }), other.get());
    EXPECT_EQ(snapshot.frameSequence({ frameId, otherPage }), 6);
    // An id the document does not know keeps its 0 page.
    EXPECT_EQ(snapshot.frame({ kUnknownFrame, 0 }), stray.get());
    EXPECT_EQ(snapshot.frameSequence({ kUnknownFrame, 0 }), 9);

    // A frame still waiting for composition is listed but has no layout.
    EXPECT_EQ(snapshot.framesOnSpread(0).size(), 2);
    EXPECT_EQ(snapshot.frame({ pending, 0 }), nullptr);
    EXPECT_EQ(snapshot.frameSequence({ pending, 0 }), 0);
    EXPECT_TRUE(snapshot.framesOnSpread(2).isEmpty());
    EXPECT_TRUE(snapshot.framesOnSpread(-1).isEmpty());

    // Without a document the key is used as it is.
    auto detached = std::make_shared<LayoutData>(*data);
    detached->document.reset();
    // The frame is stored under ownPage and otherPage only, so the literal key with page 0 matches
    // nothing.
    EXPECT_EQ(LayoutSnapshot(detached).frame({ frameId, 0 }), nullptr);
}

TEST(LayoutSnapshotTest, OutermostStoryFollowsAnchoredFrames)
{
    AnchoredFrames fixture;
    const auto document = fixture.document->data();
    // The inner story's frame is anchored in the outer story, and the outer frame is anchored
    // nowhere, so the walk takes one step and stops. Started at the outer story, it returns that
    // story itself.
    EXPECT_EQ(outermostStory(*document, fixture.inner.second), fixture.outer.second);
    EXPECT_EQ(outermostStory(*document, fixture.outer.second), fixture.outer.second);

    // Data handed to a document may anchor two frames in each other's story (edits refuse to, and
    // the reader breaks such loops): the walk must still end.
    qv::model::Draft cycle(*fixture.document->privateData());
    cycle.object(fixture.outer.first)->anchorStory = fixture.inner.second;
    fixture.document->reset(cycle.data);
    // A loop has no outermost story, so either one is accepted. What counts is that the call
    // returns at all.
    const Id root = outermostStory(*fixture.document->data(), fixture.inner.second);
    EXPECT_TRUE(root == fixture.inner.second || root == fixture.outer.second);
}

TEST(LayoutSnapshotTest, PublishedSnapshotIsReadableFromSeveralThreads)
{
    constexpr int kReaders = 4; // enough to overlap reference counting
    constexpr int kRounds = 2000;
    const FrameKey key { 11, 12 };
    auto data = std::make_shared<LayoutData>();
    const auto layout = frameLayout(key, 13);
    data->frames.insert(key, layout);
    data->frames.setSequence(key, 3);
    data->framesBySpread = { { key } };
    LayoutSnapshot published(data);
    // From here on the snapshots alone own the LayoutData, so its lifetime rests on their
    // reference counts.
    data.reset();

    std::atomic<int> failures = 0;
    std::vector<std::thread> readers;
    for (int i = 0; i < kReaders; ++i) {
        // Each reader captures its own snapshot and never touches `published`, which the main
        // thread overwrites while the readers may still be running.
        readers.emplace_back([copy = published, &failures, key, expected = layout.get()] {
            for (int round = 0; round < kRounds; ++round) {
                // Copying and dropping a snapshot in every round makes the threads change the
                // shared reference count at the same time.
                const LayoutSnapshot local = copy;
                if (local.frame(key) != expected || local.frameSequence(key) != 3
                    || local.framesOnSpread(0).size() != 1)
                    ++failures;
            }
        });
    }
    published = LayoutSnapshot(); // the readers' copies keep the data alive
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(failures.load(), 0);
}
