/*
 * Drives DocumentLayout through document snapshots and checks which stories it composes, in what
 * order, and what it publishes. The fixture puts a recorder in place of the story step: it notes
 * the job, runs the default composer and lets a test alter the outcome through `tweak`. A test
 * edits the document, updates the layout with or without the computed change, and compares the
 * recorded jobs with the returned result. The fixture's update helpers empty the job list first; a
 * test that calls `resume` directly has to clear it itself, or the jobs of earlier runs stay in
 * front.
 */
#include "text/layout/DocumentLayout.h"

#include "DocumentBuilder.h"
#include "model/document/Document_p.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/ChangeSet.h"
#include "text/compose/ShapedTextCache.h"
#include "text/compose/StoryComposer.h"
#include "text/hyphenation/Hyphenator.h"
#include "text/layout/DocumentLayout_p.h"
#include "text/query/StoryQueries.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace qv::text;
using qv::core::Id;
using qv::model::DocumentData;

namespace {

/// What the driver handed the story step for one key.
struct SeenJob
{
    StoryKey key;
    bool reuseAllowed = false;
    // Whether the job had a previous layout and a text change is kept as a flag, not as a pointer,
    // so a record can still be read once the job is gone.
    bool hasPrevious = false;
    bool hasTextChange = false;
    int minimumFrames = 0;
    QList<detail::StoryLink> links;
};

/// The story ids of the jobs, in the order they were composed.
QList<Id> storiesOf(const QList<SeenJob>& jobs)
{
    QList<Id> ids;
    for (const SeenJob& job : jobs)
        ids.append(job.key.story);
    return ids;
}

/// The ids sorted, for lists whose order is not fixed.
QList<Id> sorted(QList<Id> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

/// A three-page document (one page per spread) and a driver whose story step is the default one
/// wrapped in a recorder; `tweak` may alter what the step gives back.
class DriverFixture : public ::testing::Test
{
protected:
    /// A wrap around the object's bounding box.
    static qv::model::TextWrap boxWrap()
    {
        qv::model::TextWrap wrap;
        wrap.mode = qv::model::WrapMode::boundingBox;
        return wrap;
    }

    DriverFixture()
    {
        // The recorder captures `this`, which holds because the layout that keeps it is a member
        // of the same fixture. The job is noted before it is composed, so `jobs` shows the order
        // in which the driver asked.
        layout.setStoryStep([this](detail::ComposerContext& context, const detail::StoryJob& job) {
            jobs.append(SeenJob { job.key, job.reuseAllowed, job.previous != nullptr,
                job.textChange != nullptr, job.minimumFrames, job.changedLinks });
            detail::ComposedStory composed = detail::composeStory(context, job);
            // An empty `tweak` is skipped, and the driver then gets just what the default composer
            // made.
            if (tweak)
                tweak(composed, context, job);
            return composed;
        });
    }

    /// A text frame on the page at `pageIndex` threaded last into `story`, or showing a new story
    /// of `text` in `attr` (whose id `story` then receives).
    Id addFrame(int pageIndex, Id& story, const QString& text = QStringLiteral("Some text"),
        const qv::model::CharAttrPtr& attr = {})
    {
        // The frame is added in a step of its own, because its id is needed to thread it in the
        // next one.
        const Id frame
            = builder.addRect(QRectF(20, 20, 200, 100), qv::model::ObjectKind::textFrame, pageIndex);
        builder.build([&](qv::model::Draft& draft) {
            // An id of 0 stands for "no story yet". On later calls with the same variable the
            // frame joins the existing story, and `text` and `attr` are not used.
            qv::model::Story* shown
                = story ? draft.story(story) : draft.addStory(qv::model::StoryKind::main, 0);
            if (!story)
                shown->insert(0, qv::model::makeStoryText(text, attr));
            // The link is kept on both sides: the story lists the frame and the frame names its
            // story. `story` is assigned last, since the test for a new story above still reads
            // its old value.
            shown->frames.append(frame);
            draft.object(frame)->story = shown->id;
            story = shown->id;
        });
        return frame;
    }

    /// Runs `edit` as one step and updates the layout with the change it made.
    template<typename Edit> UpdateResult editAndUpdate(Edit&& edit, const UpdateOptions& options = {})
    {
        // Holds the snapshot from before the edit, so that the change can be computed between it
        // and the one the step leaves behind.
        const std::shared_ptr<const DocumentData> before = document->data();
        builder.build(std::forward<Edit>(edit));
        const qv::model::ChangeSet change = qv::model::computeChanges(*before, *document->data());
        jobs.clear();
        return layout.update(document->data(), &change, options);
    }

    /// Updates the layout with the current snapshot and no change information.
    UpdateResult updateNow(const UpdateOptions& options = {})
    {
        jobs.clear();
        // A null change does not force composition by itself. On the snapshot already laid out
        // nothing is composed; on a different one all stories are, with reuse allowed.
        return layout.update(document->data(), nullptr, options);
    }

    /// The id of the page at `index`.
    Id page(int index) const { return builder.page(index); }

    // Must stay declared before `builder`, whose initializer dereferences it; members are
    // initialized in the order of their declaration.
    std::unique_ptr<qv::model::Document> document = makePagedDocument(3, false);
    DocumentBuilder builder { *document };
    DocumentLayout layout;
    QList<SeenJob> jobs;
    // Runs after the default composer and may replace the layout or the frames in the composed
    // story. It is empty unless a test sets it.
    std::function<void(detail::ComposedStory&, const detail::ComposerContext&, const detail::StoryJob&)>
        tweak;
};

/// Three stories, one per page, laid out once: A on page 0, B (in paragraph style P) on page 1,
/// C with a 1 x 2 table on page 2.
class ThreeStories : public DriverFixture
{
protected:
    void SetUp() override
    {
        // `storyA` is still 0, so `addFrame` creates the story. Story B is made beforehand
        // instead, because it needs its paragraph style, and `addFrame` then just threads a frame
        // into it.
        frameA = addFrame(0, storyA);
        style = builder.addParagraphStyle(QStringLiteral("P"));
        storyB = builder.addStory(QStringLiteral("Styled"), qv::model::StoryKind::main, 0, style);
        frameB = addFrame(1, storyB);
        frameC = addFrame(2, storyC);
        table = builder.addTable(storyC, 0, 1, 2, { QStringLiteral("x"), QStringLiteral("y") });
        const UpdateResult first = updateNow();
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // complete first layout.
        ASSERT_TRUE(first.complete);
        // The stories in the table's cells get no jobs of their own; they are laid out with story
        // C.
        ASSERT_EQ(storiesOf(jobs), (QList<Id> { storyA, storyB, storyC }));
        for (const SeenJob& job : std::as_const(jobs)) {
            EXPECT_FALSE(job.reuseAllowed);
            EXPECT_FALSE(job.hasPrevious);
        }
    }

    Id storyA = 0, storyB = 0, storyC = 0;
    Id frameA = 0, frameB = 0, frameC = 0;
    Id style = 0, table = 0;
};

} // namespace

TEST_F(DriverFixture, MasterFrameGetsOneLayoutPerSpreadAndOneOnItsMaster)
{
    const qv::model::Master& master = document->data()->masters.constFirst();
    const Id masterPage = master.pages.constFirst().id;
    qv::model::PageObject object
        = qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(0, 0, 100, 40));
    // The object names its page itself, a master page, and is therefore added as it is and not by
    // a page index.
    object.page = masterPage;
    const Id masterFrame = builder.addObjectAsIs(object);
    Id masterStory = 0;
    builder.build([&](qv::model::Draft& draft) {
        qv::model::Story* story = draft.addStory(qv::model::StoryKind::main, 0);
        story->insert(0, qv::model::makeStoryText(QStringLiteral("Running head"), {}));
        story->frames.append(masterFrame);
        draft.object(masterFrame)->story = story->id;
        masterStory = story->id;
    });
    Id pageStory = 0;
    // An ordinary story on page 1 shows where page items fall among the instances of the master
    // story.
    addFrame(1, pageStory);

    const UpdateResult result = updateNow();
    ASSERT_TRUE(result.complete);
    // Spreads by index with their master items below the page items, then the master spread.
    QList<StoryKey> keys;
    for (const SeenJob& job : std::as_const(jobs))
        keys.append(job.key);
    // The second part of a key is the spread an instance is for, and -1 for a story on ordinary
    // pages or on the master itself. Spread 1 gives { masterStory, 1 } and then { pageStory, -1 }.
    EXPECT_EQ(keys,
        (QList<StoryKey> { { masterStory, 0 }, { masterStory, 1 }, { pageStory, -1 }, { masterStory, 2 },
            { masterStory, -1 } }));

    const LayoutData& data = *result.layout.data();
    // Three document spreads and the master's own spread make 3 + 1 = 4 instances.
    EXPECT_EQ(data.storyInstances.value(masterStory).size(), 4);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        // One frame object has several layouts here, told apart by the page in the key: the
        // document page it shows on, or the master page.
        const FrameKey key { masterFrame, page(s) };
        EXPECT_TRUE(result.layout.framesOnSpread(s).contains(key));
        const FrameLayout* frame = result.layout.frame(key);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->spread, s);
        EXPECT_EQ(frame->pageIndex, s);
    }
    EXPECT_EQ(result.layout.framesOnMaster(master.id), (QList<FrameKey> { { masterFrame, masterPage } }));
    ASSERT_NE(result.layout.frame({ masterFrame, masterPage }), nullptr);
    EXPECT_EQ(result.layout.frame({ masterFrame, masterPage })->master, master.id);
}

TEST_F(DriverFixture, PlanFollowsTheThreadNotTheDrawingOrder)
{
    Id story = 0;
    const Id first = addFrame(0, story);
    const Id second = addFrame(0, story);
    builder.build([&](qv::model::Draft& draft) {
        // Turns the thread [first, second] into [second, first]. The drawing order stays as it
        // was, so the two orders now differ and the plan cannot pass by mixing them up.
        draft.story(story)->frames.move(1, 0);
        draft.object(second)->props.textWrap = boxWrap();
    });

    // The plan is built directly from the snapshot, without composing anything.
    const detail::StoryPlan plan = detail::buildStoryPlan(*document->data());
    ASSERT_EQ(plan.records.size(), 1);
    const QList<detail::FramePlacement>& frames = plan.records.constFirst().frames;
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames.at(0).frame, second);
    EXPECT_EQ(frames.at(1).frame, first);
    // The frame drawn first has the other, which wraps, above it.
    const QList<qv::model::DrawItem> above = frames.at(1).itemsAbove.wrapping();
    ASSERT_EQ(above.size(), 1);
    EXPECT_EQ(above.constFirst().object, second);
    // The second frame is drawn last, so nothing lies above it, although it comes first in the
    // thread.
    EXPECT_TRUE(frames.at(0).itemsAbove.wrapping().isEmpty());
    // Unlike the frames of a record, the frames of a spread are listed in drawing order.
    EXPECT_EQ(plan.framesBySpread.value(0).toList(), (QList<FrameKey> { { first, page(0) }, { second, page(0) } }));
}

TEST_F(DriverFixture, DefaultStoryStepComposesWithTheOversetInTheLastFrame)
{
    // A null step puts the driver back on its default step, so the recorder sees nothing in this
    // test and `jobs` stays empty.
    layout.setStoryStep(nullptr);
    Id story = 0;
    // Far more text than two frames of 200 x 100 hold.
    const Id first = addFrame(0, story, QStringLiteral("Twelve chars ").repeated(200));
    // `story` was set by the first call, so this frame continues the same story. The text in it is
    // 13 x 200 = 2600 characters.
    const Id second = addFrame(1, story);
    const UpdateResult result = layout.update(document->data(), nullptr, {});
    ASSERT_TRUE(result.complete);
    const FrameLayout* one = result.layout.frame({ first, page(0) });
    const FrameLayout* two = result.layout.frame({ second, page(1) });
    ASSERT_TRUE(one && two);
    // Overset is reported on the last frame alone. The first frame is full as well, but its text
    // goes on in the next one.
    EXPECT_FALSE(one->lastFrame);
    EXPECT_FALSE(one->overset);
    EXPECT_TRUE(two->lastFrame);
    EXPECT_TRUE(two->overset);
    EXPECT_GT(two->oversetCharacters, 0);
    EXPECT_EQ(two->oversetCharacters, oversetCount(result.layout, story));
    EXPECT_EQ(result.changedFrames.size(), 2);
}

TEST_F(ThreeStories, SameSnapshotComposesNothing)
{
    const UpdateResult result = updateNow();
    EXPECT_TRUE(jobs.isEmpty());
    EXPECT_TRUE(result.changedStories.isEmpty());
    EXPECT_TRUE(result.changedFrames.isEmpty());
    EXPECT_TRUE(result.complete);
    // Frames that needed no composing are still in the new result, carried over from the layout
    // before.
    EXPECT_NE(result.layout.frame({ frameA, page(0) }), nullptr);
}

TEST_F(ThreeStories, TextEditComposesThatStoryWithReuseAndItsChange)
{
    const UpdateResult result = editAndUpdate([&](qv::model::Draft& draft) {
        draft.story(storyB)->insert(0, qv::model::makeStoryText(QStringLiteral("New "), {}));
    });
    ASSERT_EQ(storiesOf(jobs), QList<Id> { storyB });
    EXPECT_TRUE(jobs.at(0).reuseAllowed);
    EXPECT_TRUE(jobs.at(0).hasPrevious);
    // The job carries the text change along with the previous layout, so the composer can tell
    // which part of the story was edited.
    EXPECT_TRUE(jobs.at(0).hasTextChange);
    EXPECT_EQ(result.changedStories, QList<Id> { storyB });
}

TEST_F(ThreeStories, CellEditComposesTheStoryHoldingTheTableWithItsLink)
{
    // The text of a cell is a story of its own. Editing it leaves story C's own text alone, so the
    // driver has to find the story that holds the table and hand it the table as a changed link.
    const Id cellStory = document->data()->table(table)->cells.constFirst().story;
    editAndUpdate([&](qv::model::Draft& draft) {
        draft.story(cellStory)->insert(0, qv::model::makeStoryText(QStringLiteral("z"), {}));
    });
    ASSERT_EQ(storiesOf(jobs), QList<Id> { storyC });
    EXPECT_TRUE(jobs.at(0).reuseAllowed);
    ASSERT_FALSE(jobs.at(0).links.isEmpty());
    EXPECT_EQ(jobs.at(0).links.constFirst().kind, detail::StoryLinkKind::table);
    EXPECT_EQ(jobs.at(0).links.constFirst().id, table);
}

TEST_F(ThreeStories, EachKindOfChangeMarksItsStories)
{
    struct Case
    {
        const char* name;
        // The edits run one after another on the same document and add up; a case starts from what
        // the cases before it left.
        std::function<void(qv::model::Draft&)> edit;
        bool withChange;
        QList<Id> composed;
        // Compared for the jobs that were composed, so the value has no effect in a case that
        // expects none.
        bool reuseAllowed;
    };
    const QList<Case> cases {
        { "paragraph style",
            [&](qv::model::Draft& draft) {
                draft.data.paragraphStyles.last().para.spaceBefore = 6;
                // The style was changed in place in the draft's data, so whatever was resolved
                // from the old style has to be dropped here.
                draft.data.invalidateStyleCache();
            },
            true, { storyB }, false },
        // An object change composes only the stories whose layout it can change.
        { "frame moved", [&](qv::model::Draft& draft) { draft.translate(frameA, QPointF(5, 0)); }, true,
            { storyA }, true },
        { "frame renamed", [&](qv::model::Draft& draft) { draft.object(frameB)->name = QStringLiteral("B"); },
            true, {}, true },
        { "frame locked, filled and left out of print",
            [&](qv::model::Draft& draft) {
                // Locking, the print flag and the fill change how the frame is handled or painted,
                // not where its text goes, so no story is composed.
                qv::model::PageObject& frame = *draft.object(frameC);
                frame.locked = true;
                frame.nonPrinting = true;
                qv::model::Paint fill;
                fill.tint = 50;
                frame.props.fill = fill;
            },
            true, {}, true },
        { "frame wrapping text",
            [&](qv::model::Draft& draft) { draft.object(frameB)->props.textWrap = boxWrap(); },
            true, { storyB }, true },
        { "document settings",
            [&](qv::model::Draft& draft) {
                // Hyphenation exceptions can move a line break in any story, so all three are
                // composed, and without reuse: their text is unchanged, yet their old lines may no
                // longer be right.
                draft.data.settings.hyphenationExceptions = QStringList { QStringLiteral("ta~ble") };
            },
            true, { storyA, storyB, storyC }, false },
        // A table of contents lives in a story; its stored definition lays nothing out.
        { "table of contents definition",
            [&](qv::model::Draft& draft) { draft.data.settings.tocs.append(qv::model::TocSpec()); }, true, {},
            false },
        // Neither do the title, the units or how guides show.
        { "title, units and guides",
            [&](qv::model::Draft& draft) {
                // These settings sit in the same structure as the hyphenation exceptions, so the
                // driver has to look at which setting changed and not just that the settings did.
                qv::model::DocumentSettings& settings = draft.data.settings;
                settings.title = QStringLiteral("Annual Report");
                settings.horizontalUnit = qv::core::Unit::pt;
                settings.guidesLocked = true;
                settings.guideColor = Qt::red;
            },
            true, {}, false },
        { "no change information",
            [&](qv::model::Draft& draft) {
                // Only story A is edited, but without a change the driver cannot tell which story
                // it was and goes through all three. Reuse is still allowed.
                draft.story(storyA)->insert(0, qv::model::makeStoryText(QStringLiteral("x"), {}));
            },
            false, { storyA, storyB, storyC }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withChange) {
            editAndUpdate(c.edit);
        } else {
            // Built without computing a change, so that the update below gets a new snapshot and a
            // null change.
            builder.build(c.edit);
            updateNow();
        }
        EXPECT_EQ(storiesOf(jobs), c.composed);
        for (const SeenJob& job : std::as_const(jobs))
            EXPECT_EQ(job.reuseAllowed, c.reuseAllowed);
    }
}

TEST_F(ThreeStories, MovedObjectsWrapAsTheirOwnWrapOrElseTheirStyleSays)
{
    // Two shapes of one wrapping style, moved in one change: the first (on story A's page) turns
    // its wrap off itself, the second (on story B's) wraps as the style says. Only the second's
    // spread is composed again, whichever of the two is looked at first.
    Id wrapStyle = 0;
    builder.build([&](qv::model::Draft& draft) {
        qv::model::ObjectStyle objectStyle;
        objectStyle.id = draft.newId();
        objectStyle.name = QStringLiteral("Wraps");
        // The wrap is set in the style alone; a shape using it wraps text unless it has a wrap of
        // its own.
        objectStyle.props.textWrap = boxWrap();
        draft.data.objectStyles.append(objectStyle);
        wrapStyle = objectStyle.id;
    });
    qv::model::PageObject shape = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(40, 40, 60, 30));
    shape.style = wrapStyle;
    qv::model::PageObject unwrapped = shape;
    // A default-made wrap set on the object overrides the style. Leaving the property unset would
    // let the style's bounding box wrap apply, as it does for the other shape.
    unwrapped.props.textWrap = qv::model::TextWrap {};
    const Id onA = builder.addObject(unwrapped, 0);
    const Id onB = builder.addObject(shape, 1);
    // Pins the order of the ids: the shape that does not wrap has the lower one. An answer found
    // for it and then reused for the whole style would wrongly leave out the second shape.
    ASSERT_LT(onA, onB);
    // Lays out the added shapes first, so that the next change holds nothing but the two moves.
    updateNow();
    editAndUpdate([&](qv::model::Draft& draft) {
        draft.translate(onA, QPointF(5, 0));
        draft.translate(onB, QPointF(5, 0));
    });
    EXPECT_EQ(storiesOf(jobs), QList<Id> { storyB });
}

TEST_F(ThreeStories, ATurnedObjectLaysOutOnlyTheTextItHoldsOrWraps)
{
    // On B's page a shape that wraps nothing; on C's one that wraps text.
    const Id plain = builder.addRect(QRectF(30, 150, 40, 30), qv::model::ObjectKind::shape, 1);
    qv::model::PageObject wrapping = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(30, 40, 40, 30));
    wrapping.props.textWrap = boxWrap();
    const Id wrapper = builder.addObject(wrapping, 2);
    updateNow();

    struct Case
    {
        const char* name;
        Id object;
        QList<Id> composed;
    };
    const QList<Case> cases {
        { "shape wrapping nothing", plain, {} },
        { "wrapping shape", wrapper, { storyC } },
        { "text frame", frameA, { storyA } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UpdateResult result = editAndUpdate([&](qv::model::Draft& draft) {
            // Turns the object by 30 degrees about the point (50, 50): points are moved by (-50,
            // -50), rotated and moved back, so (50, 50) itself stays in place.
            draft.transform(c.object, QTransform().translate(50, 50).rotate(30).translate(-50, -50));
        });
        EXPECT_EQ(storiesOf(jobs), c.composed);
        // Frames may be reported as changed exactly in the cases in which a story is composed.
        EXPECT_EQ(result.changedFrames.isEmpty(), c.composed.isEmpty());
    }
}

TEST_F(ThreeStories, DeletedStoryLeavesWithItsFramesUnreported)
{
    const UpdateResult result = editAndUpdate([&](qv::model::Draft& draft) {
        draft.deleteObjects({ frameA });
        // Deletes the story only if it is still there after its frame has gone, so the test holds
        // whether or not deleting the frame takes the story with it.
        if (draft.story(storyA))
            draft.deleteStory(storyA);
    });
    EXPECT_FALSE(storiesOf(jobs).contains(storyA));
    EXPECT_FALSE(result.changedStories.contains(storyA));
    EXPECT_FALSE(result.changedFrames.contains((FrameKey { frameA, page(0) })));
    EXPECT_EQ(result.layout.frame({ frameA, page(0) }), nullptr);
    EXPECT_FALSE(result.layout.data()->storyInstances.contains(storyA));
    // A frame the layout does not hold has the sequence number 0.
    EXPECT_EQ(result.layout.frameSequence({ frameA, page(0) }), 0);
}

TEST_F(ThreeStories, NoBudgetCompletesInOneUpdate)
{
    // Drops the layout made in SetUp. Without this the snapshot would count as already laid out
    // and no story would be composed.
    layout.reset();
    const UpdateResult result = updateNow();
    EXPECT_TRUE(result.complete);
    EXPECT_TRUE(result.pendingStories.isEmpty());
    EXPECT_EQ(storiesOf(jobs), (QList<Id> { storyA, storyB, storyC }));
    // After a reset the first run starts again from scratch.
    for (const SeenJob& job : std::as_const(jobs))
        EXPECT_FALSE(job.hasPrevious);
}

TEST_F(ThreeStories, ZeroBudgetComposesOneStoryPerRunInPlanOrder)
{
    layout.reset();
    UpdateOptions options;
    // A budget of 0 still lets a run compose one story, so repeated runs come to an end: A in the
    // update, then B, then C.
    options.budgetMs = 0;
    UpdateResult result = updateNow(options);
    EXPECT_EQ(storiesOf(jobs), QList<Id> { storyA });
    EXPECT_FALSE(result.complete);
    // Both sides are sorted, since the order of the pending stories is not part of what is tested.
    EXPECT_EQ(sorted(result.pendingStories), sorted({ storyB, storyC }));
    EXPECT_EQ(result.layout.data()->pendingStories.size(), 2);
    // A pending story's frames are planned but not laid out, so none reports overset text.
    EXPECT_TRUE(result.layout.framesOnSpread(1).contains((FrameKey { frameB, page(1) })));
    EXPECT_EQ(result.layout.frame({ frameB, page(1) }), nullptr);

    const QList<Id> expected[] = { { storyB }, { storyC } };
    for (const QList<Id>& next : expected) {
        SCOPED_TRACE(next.constFirst());
        jobs.clear();
        result = layout.resume(0);
        EXPECT_EQ(storiesOf(jobs), next);
    }
    EXPECT_TRUE(result.complete);
    EXPECT_TRUE(result.pendingStories.isEmpty());
    jobs.clear();
    // With nothing left to do, a further resume reports a complete layout and composes nothing.
    EXPECT_TRUE(layout.resume(0).complete);
    EXPECT_TRUE(jobs.isEmpty());
}

TEST_F(ThreeStories, ARunAskedToYieldStopsAsWhenItsTimeIsUpAndALaterOneGoesOn)
{
    // With no budget asked, a run told another thread wants the layout composes its first story
    // alone; a run after the flag is down goes on with the rest.
    layout.reset();
    UpdateOptions options;
    // Stops after story A, which leaves B and C for the two resumed runs.
    options.budgetMs = 0;
    updateNow(options);
    jobs.clear();
    std::atomic<bool> wanted = true;
    // A budget of -1 means no time limit, so the raised flag alone is what ends this run after one
    // story.
    UpdateResult result = layout.resume(-1, &wanted);
    EXPECT_EQ(storiesOf(jobs), QList<Id> { storyB });
    EXPECT_FALSE(result.complete);
    wanted = false;
    jobs.clear();
    result = layout.resume(-1, &wanted);
    EXPECT_EQ(storiesOf(jobs), QList<Id> { storyC });
    EXPECT_TRUE(result.complete);
}

TEST_F(ThreeStories, ACancelledLayoutSpendsNoBudgetOnWhatWaits)
{
    // Cancelled while its document closes: with no budget asked, only the first story is
    // composed, and a resume composes nothing more.
    layout.reset();
    // Cancelled after the reset and before the update, so the run below begins with the
    // cancellation already in force.
    layout.cancel();
    UpdateResult result = updateNow();
    EXPECT_EQ(storiesOf(jobs), QList<Id> { storyA });
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(sorted(result.pendingStories), sorted({ storyB, storyC }));
    jobs.clear();
    // The resumed run again composes one story, story B, even without a time limit, and leaves
    // story C waiting.
    result = layout.resume(-1);
    EXPECT_EQ(storiesOf(jobs), QList<Id> { storyB });
    EXPECT_FALSE(result.complete);
}

TEST_F(ThreeStories, PriorityAndVisibleStoriesComeFirstWhateverTheBudget)
{
    layout.reset();
    UpdateOptions options;
    options.budgetMs = 0;
    // Story C is asked for by name and story B through its frame on spread 1. Both are composed in
    // spite of the zero budget, and story A, though first in the plan, is left waiting.
    options.priorityStories = { storyC };
    options.visibleSpreads = { 1 };
    const UpdateResult result = updateNow(options);
    ASSERT_EQ(storiesOf(jobs), (QList<Id> { storyB, storyC }));
    // Story B has to reach its one frame on the visible spread, so its job asks for at least one
    // frame. Being a priority story sets no such minimum.
    EXPECT_EQ(jobs.at(0).minimumFrames, 1);
    EXPECT_EQ(jobs.at(1).minimumFrames, 0);
    EXPECT_EQ(result.pendingStories, QList<Id> { storyA });
    EXPECT_FALSE(result.complete);
}

TEST_F(ThreeStories, StoryStoppedInsideTheComposerStaysPending)
{
    tweak = [this](detail::ComposedStory& composed, const detail::ComposerContext&,
                const detail::StoryJob& job) {
        // Stops story B only when there is no previous layout. The resumed run passes the stopped
        // layout as the previous one, so this condition fails then and the story can finish.
        if (job.key.story == storyB && !job.previous) {
            // The mark is set on a copy that replaces the composed layout, which itself is left
            // unchanged.
            auto stopped = std::make_shared<detail::StoryLayout>(*composed.layout);
            stopped->aborted = true;
            composed.layout = stopped;
        }
    };
    layout.reset();
    UpdateResult result = updateNow();
    EXPECT_EQ(result.pendingStories, QList<Id> { storyB });
    EXPECT_FALSE(result.complete);
    jobs.clear();
    result = layout.resume(-1);
    ASSERT_EQ(storiesOf(jobs), QList<Id> { storyB });
    EXPECT_TRUE(jobs.at(0).reuseAllowed);
    EXPECT_TRUE(result.complete);
}

TEST(DocumentLayoutTest, ResumeWithoutLayoutGivesTheEmptyCompleteResult)
{
    DocumentLayout layout;
    UpdateResult result = layout.resume(15);
    EXPECT_TRUE(result.layout.isNull());
    EXPECT_TRUE(result.complete);

    auto document = makePagedDocument(1);
    // A document without stories still gives a layout that is not null, unlike a layout that was
    // never updated or has been reset.
    EXPECT_FALSE(layout.update(document->data(), nullptr, {}).layout.isNull());
    layout.reset();
    result = layout.resume(15);
    EXPECT_TRUE(result.layout.isNull());
    EXPECT_TRUE(result.complete);
    // No snapshot: nothing is laid out and nothing stored is lost.
    EXPECT_TRUE(layout.update(nullptr, nullptr, {}).layout.isNull());
}

TEST_F(DriverFixture, UnchangedFramesOfARecomposedStoryKeepTheirLayouts)
{
    Id story = 0;
    // The calls in a braced list run from left to right, so the first one creates the story and
    // the frames are threaded in page order.
    const QList<Id> frames { addFrame(0, story), addFrame(1, story), addFrame(2, story) };
    const UpdateResult before = updateNow();
    // The composer found only the last frame changed: it hands no new layout for the others.
    tweak = [](detail::ComposedStory& composed, const detail::ComposerContext&, const detail::StoryJob& job) {
        // The first layout passes through untouched; it supplies the frames that the second run is
        // expected to keep.
        if (!job.previous)
            return;
        // With three frames this clears entries 0 and 1. A null frame marked as unchanged tells
        // the driver to keep the layout it already has for that frame.
        for (qsizetype j = 0; j + 1 < composed.frames.size(); ++j) {
            composed.frames[j] = nullptr;
            composed.changed[j] = false;
        }
        // The composer may have found the last frame unchanged and given none, in which case an
        // empty one stands in for a new layout.
        if (!composed.frames.last())
            composed.frames.last() = std::make_shared<const FrameLayout>();
        composed.changed.last() = true;
    };
    const UpdateResult after = editAndUpdate([&](qv::model::Draft& draft) {
        qv::model::Story* edited = draft.story(story);
        edited->insert(edited->length(), qv::model::makeStoryText(QStringLiteral(" more"), {}));
    });
    const FrameKey last { frames.at(2), page(2) };
    EXPECT_EQ(after.changedFrames, QList<FrameKey> { last });
    EXPECT_EQ(after.changedStories, QList<Id> { story });
    for (int j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        const FrameKey key { frames.at(j), page(j) };
        // Compares pointers: the same frame object has to be kept, not an equal copy, and its
        // sequence number must not move.
        EXPECT_EQ(after.layout.frame(key), before.layout.frame(key));
        EXPECT_EQ(after.layout.frameSequence(key), before.layout.frameSequence(key));
    }
    EXPECT_GT(after.layout.frameSequence(last), before.layout.frameSequence(last));
    EXPECT_NE(after.layout.frame(last), before.layout.frame(last));
}

namespace {

/// One shaped and composed first paragraph for the story of `job`: one format taken from the
/// paragraph's first run (from no run when `generated`), and one underline in that format.
void addParagraph(detail::ComposedStory& composed, const detail::ComposerContext& context,
    const detail::StoryJob& job, bool generated)
{
    // The story is read from the snapshot in the composer's context, the one this job is composed
    // from.
    const qv::model::Story& story = *context.document->story(job.key.story);
    auto entry = std::make_shared<detail::ShapedEntry>();
    entry->paraAttr = story.paraAttr(0);
    entry->runAttrs = { story.paragraphCharAttr(0) };
    entry->shaped.formats = { context.document->charFormat(entry->paraAttr, entry->runAttrs.constFirst()) };
    // Gives, for the format in the same place, the run it was taken from: 0 for the first run, -1
    // for none. Without a run the driver cannot work out the format again after a swatch change
    // and has to compose the story.
    entry->formatRuns = { generated ? -1 : 0 };
    auto paragraph = std::make_shared<ComposedParagraph>();
    paragraph->formats = entry->shaped.formats;
    ComposedLine line;
    TextDecoration underline;
    // The decoration holds its own copy of the colour, so recolouring has to update it as well as
    // the format.
    underline.color = paragraph->formats.constFirst().underlineColor;
    line.decorations = { underline };
    paragraph->lines = { line };
    detail::ParaRecord record;
    record.shaped = entry;
    record.composed = paragraph;
    // Copies the layout and swaps the single record made here into the copy, so the remaining
    // members keep what the composer set.
    auto layout = std::make_shared<detail::StoryLayout>(*composed.layout);
    layout->paragraphs.clear();
    layout->paragraphs.append(record, 0);
    composed.layout = layout;
}

} // namespace

TEST_F(DriverFixture, SwatchChangeRecoloursWhatItCanAndComposesTheRest)
{
    qv::core::ColorValue red;
    red.space = qv::core::ColorSpace::rgb;
    red.c[0] = 1;
    qv::core::ColorValue blue = red;
    // The copy keeps the colour space and clears the red channel, so red (1, 0, 0) becomes blue
    // (0, 0, 1).
    blue.c[0] = 0;
    blue.c[2] = 1;
    Id swatch = 0;
    builder.build([&](qv::model::Draft& draft) {
        qv::model::Swatch ink = qv::model::makeProcessSwatch(QStringLiteral("Ink"), red);
        ink.id = swatch = draft.newId();
        draft.data.swatches.append(ink);
    });
    qv::model::CharAttr inked;
    inked.props.fillSwatch = swatch;
    inked.props.underline = true;
    inked.props.underlineSwatch = swatch;
    // Both stories share these attributes, so the swatch touches them alike and only the origin of
    // their formats sets them apart.
    const qv::model::CharAttrPtr attr = qv::model::makeCharAttr(inked);
    Id plain = 0;
    Id labelled = 0;
    const Id plainFrame = addFrame(0, plain, QStringLiteral("Plain"), attr);
    addFrame(1, labelled, QStringLiteral("Labelled"), attr);
    tweak = [&](detail::ComposedStory& composed, const detail::ComposerContext& context,
                const detail::StoryJob& job) {
        // The labelled story gets a format that comes from no run; the plain one gets a format
        // from its first run.
        addParagraph(composed, context, job, job.key.story == labelled);
    };
    const UpdateResult before = updateNow();
    const FrameKey plainKey { plainFrame, page(0) };
    // Returns the first paragraph of the plain story as a shared pointer, which lets the test
    // compare the paragraphs of the earlier and the later layout.
    const auto formatOf = [&](const UpdateResult& result) {
        return result.layout.data()->stories.value({ plain, -1 })->paragraphs.constFirst().composed;
    };
    ASSERT_EQ(formatOf(before)->formats.constFirst().fillColor, red);

    const UpdateResult after
        = editAndUpdate([&](qv::model::Draft& draft) { draft.data.swatches.last().color = blue; });
    // The story with a generated format is composed; the other only recoloured.
    EXPECT_EQ(storiesOf(jobs), QList<Id> { labelled });
    // The plain story counts as changed although it had no job, since its frame has to be painted
    // again.
    EXPECT_EQ(sorted(after.changedStories), sorted({ plain, labelled }));
    EXPECT_TRUE(after.changedFrames.contains(plainKey));
    EXPECT_GT(after.layout.frameSequence(plainKey), before.layout.frameSequence(plainKey));
    const std::shared_ptr<const ComposedParagraph> recoloured = formatOf(after);
    EXPECT_EQ(recoloured->formats.constFirst().fillColor, blue);
    EXPECT_EQ(recoloured->formats.constFirst().underlineColor, blue);
    // The underline carries its colour itself and follows its format.
    EXPECT_EQ(recoloured->lines.constFirst().decorations.constFirst().color, blue);
    // The layout published before keeps its colours.
    EXPECT_EQ(formatOf(before)->formats.constFirst().fillColor, red);
}

TEST_F(DriverFixture, HyphenationExceptionsFollowTheDocument)
{
    Id story = 0;
    addFrame(0, story);
    const qv::text::HyphenationLimits limits;
    const QString word = QStringLiteral("quorvane");
    // A tilde marks a break, given as the number of letters before it: "qu~orv~ane" breaks after 2
    // and 5, "quor~vane" after 4.
    const QList<QList<int>> expected { { 2, 5 }, { 4 } };
    const QStringList stored[] = { { QStringLiteral("qu~orv~ane") }, { QStringLiteral("quor~vane") } };
    // The second round replaces the exceptions of the first. If they were added instead, the
    // breaks at 2 and 5 would remain beside the one at 4.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        editAndUpdate(
            [&](qv::model::Draft& draft) { draft.data.settings.hyphenationExceptions = stored[i]; });
        EXPECT_EQ(
            layout.hyphenator().hyphenate(word, QStringLiteral("en-US"), limits), expected.at(i));
        EXPECT_EQ(
            layout.hyphenator().hyphenate(word, QStringLiteral("en-GB"), limits), expected.at(i));
    }
}

TEST_F(DriverFixture, DocumentNameReachesTheLayoutAndSurvivesResume)
{
    Id story = 0;
    addFrame(0, story);
    UpdateOptions options;
    options.documentName = QStringLiteral("Report.qvlay");
    EXPECT_EQ(updateNow(options).layout.data()->documentName, options.documentName);
    // `resume` takes no document name, so the layout has to remember the one from the last update.
    EXPECT_EQ(layout.resume(15).layout.data()->documentName, options.documentName);
}

TEST_F(DriverFixture, NewDocumentNameRecomposesTheStoriesThatShowIt)
{
    Id named = 0;
    Id plain = 0;
    addFrame(0, named, QStringLiteral("File: ") + QChar(0xE015));
    addFrame(1, plain);
    UpdateOptions options;
    options.documentName = QStringLiteral("Draft.qvlay");
    updateNow(options);
    options.documentName = QStringLiteral("Final.qvlay");
    // The snapshot is the same as in the update before, so the new name is the only reason to
    // compose anything.
    const UpdateResult result = updateNow(options);
    ASSERT_EQ(storiesOf(jobs), QList<Id> { named });
    // The text has not changed, so reusing the previous lines would bring back the old name.
    EXPECT_FALSE(jobs.at(0).reuseAllowed);
    EXPECT_EQ(result.changedStories, QList<Id> { named });
    // The same name again composes nothing.
    updateNow(options);
    EXPECT_TRUE(jobs.isEmpty());
}

TEST_F(DriverFixture, PublishedLayoutsStayIntactWhileReadersReadThemOnOtherThreads)
{
    Id story = 0;
    for (int p = 0; p < 3; ++p)
        addFrame(p, story);
    const UpdateResult first = updateNow();
    // Keeps the first layout alive through all the edits. The plain frame pointers gathered next
    // stay valid because this handle still holds their frames.
    const LayoutSnapshot kept = first.layout;
    QHash<FrameKey, const FrameLayout*> keptFrames;
    kept.data()->frames.forEach([&](const FrameKey& key, const std::shared_ptr<const FrameLayout>& frame) {
        keptFrames.insert(key, frame.get());
    });
    const qint64 keptSequence = kept.data()->sequence;

    // Published the way the layout service hands layouts out: a handle swapped under a lock.
    std::mutex published;
    LayoutSnapshot latest = first.layout;
    std::atomic<bool> done { false };
    std::atomic<int> faults { 0 };
    std::atomic<int> reads { 0 };
    const auto reader = [&] {
        while (!done.load()) {
            LayoutSnapshot snapshot;
            {
                // The lock covers copying the handle and nothing more. All reading below happens
                // without it, which works only if a layout is never written again after it was
                // published.
                const std::lock_guard<std::mutex> lock(published);
                snapshot = latest;
            }
            const LayoutData& data = *snapshot.data();
            const qint64 sequence = data.sequence;
            const qsizetype count = data.frames.size();
            data.frames.forEach([&](const FrameKey& key, const std::shared_ptr<const FrameLayout>& frame) {
                // A frame must be stored under its own key, and it cannot be newer than the layout
                // that holds it.
                if (!(frame->key == key) || data.frames.sequence(key) > sequence)
                    ++faults;
            });
            // Reads the same values a second time; a difference would mean that an update wrote
            // into a published layout meanwhile.
            if (data.sequence != sequence || data.frames.size() != count
                || kept.data()->sequence != keptSequence)
                ++faults;
            ++reads;
        }
    };
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back(reader);
    // Waits until three reads have been made in total, so that reading is under way before the
    // first edit.
    while (reads.load() < 3)
        std::this_thread::yield();
    constexpr int kEdits = 40; // enough runs to overlap the readers many times
    for (int i = 0; i < kEdits; ++i) {
        const UpdateResult result = editAndUpdate([&](qv::model::Draft& draft) {
            draft.story(story)->insert(0, qv::model::makeStoryText(QStringLiteral("x"), {}));
        });
        // The update has already run outside the lock; readers are held up just while the handle
        // is swapped.
        const std::lock_guard<std::mutex> lock(published);
        latest = result.layout;
    }
    // Set after the last edit. The threads are joined before the counters are judged, so no reader
    // can still add a fault.
    done = true;
    for (std::thread& thread : readers)
        thread.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(kept.data()->sequence, keptSequence);
    EXPECT_EQ(kept.data()->frames.size(), keptFrames.size());
    // The kept layout must still hold the very same frame objects, compared by pointer, after 40
    // later updates.
    for (auto it = keptFrames.cbegin(); it != keptFrames.cend(); ++it)
        EXPECT_EQ(kept.data()->frames.value(it.key()).get(), it.value());
}

TEST(DocumentLayoutTest, ListLabelsAnswerEmptyForAMissingStory)
{
    auto document = makePagedDocument(1);
    DocumentBuilder builder(*document);
    // U+2029 separates paragraphs, so this story has two. Neither is a list item, which gives two
    // empty labels, whereas a missing story gives no labels at all.
    const Id story = builder.addStory(QStringLiteral("One\u2029Two"));
    EXPECT_EQ(listLabels(*document->data(), story), (QStringList { QString(), QString() }));
    EXPECT_TRUE(listLabels(*document->data(), 999999).isEmpty());
}
