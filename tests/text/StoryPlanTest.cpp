/*
 * Checks that work carried over from one document snapshot to the next ends up the same as
 * starting again. RandomPlanEdits owns a small document and makes one seeded random edit per call
 * to edit(). The first test computes the change set between the snapshots around an edit, patches
 * the story plan in place or rebuilds it, and compares its text form from describePlan with that
 * of a newly built plan. The second test feeds such edits to one long-lived DocumentLayout and
 * compares its answers with those of a DocumentLayout created for that step.
 */
#include "DocumentBuilder.h"
#include "model/snapshot/ChangeSet.h"
#include "text/layout/DocumentLayout.h"
#include "text/layout/DocumentLayout_p.h"
#include "text/layout/ObjectReach.h"
#include "text/query/StoryQueries.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <random>

using namespace qv::text;
using qv::core::Id;
using qv::model::DocumentData;
using qv::model::Draft;
using qv::model::ObjectKind;
using qv::model::PageObject;

namespace {

/// One line per item, so that two plans compare as text and a failure shows where they part.
QString describeItems(const QList<qv::model::DrawItem>& items)
{
    // Object 12 on page 7 reads "12@7", or "12@7m" when it comes from a master. Items stay in list
    // order, so the same items stacked differently give a different text.
    QStringList parts;
    for (const qv::model::DrawItem& item : items)
        parts.append(QStringLiteral("%1@%2%3").arg(item.object).arg(item.page).arg(item.fromMaster ? QStringLiteral("m") : QString()));
    return parts.join(QLatin1Char(' '));
}

/// Everything of `plan` the layout reads, the wrapping items above each frame included (the
/// spread's list itself may hold plain shapes of an older snapshot).
QStringList describePlan(const detail::StoryPlan& plan)
{
    QStringList lines;
    for (const detail::StoryRecord& record : plan.records) {
        lines.append(QStringLiteral("record %1/%2 path %3").arg(record.key.story).arg(record.key.instance).arg(int(record.pathText)));
        for (const detail::FramePlacement& frame : record.frames)
            lines.append(QStringLiteral("  frame %1 page %2 spread %3 master %4 offset %5,%6 above [%7]")
                             .arg(frame.frame)
                             .arg(frame.page)
                             .arg(frame.spread)
                             .arg(frame.master)
                             .arg(frame.offset.x())
                             .arg(frame.offset.y())
                             .arg(describeItems(frame.itemsAbove.wrapping())));
        // The key lookup has to follow when a patch adds, removes or moves records. A miss, or a
        // hit on a record with another key, adds a line to the description and so makes the
        // comparison fail.
        const qsizetype found = plan.indexOf(record.key);
        if (found < 0 || plan.records.at(found).key != record.key)
            lines.append(QStringLiteral("  not found by its key"));
    }
    // The keys of a spread are written in the order the plan holds them, unsorted, so a patched
    // plan must match a built one in the order of its frames too.
    for (qsizetype s = 0; s < plan.framesBySpread.size(); ++s) {
        QStringList keys;
        for (const FrameKey& key : plan.framesBySpread.at(s))
            keys.append(QStringLiteral("%1@%2").arg(key.frame).arg(key.page));
        lines.append(QStringLiteral("spread %1: %2").arg(s).arg(keys.join(QLatin1Char(' '))));
    }
    // The order in which keys() returns the ids is not part of the comparison, so they are sorted
    // before they are written.
    QList<Id> stories = plan.keysOfStory.keys();
    std::sort(stories.begin(), stories.end());
    for (const Id story : std::as_const(stories)) {
        QStringList keys;
        for (const StoryKey& key : plan.keysOfStory.value(story))
            keys.append(QString::number(key.instance));
        // This sorts text, which puts "10" before "2". That is enough, because both descriptions
        // are sorted the same way and only have to agree.
        keys.sort();
        lines.append(QStringLiteral("story %1 keys %2%3")
                         .arg(story)
                         .arg(keys.join(QLatin1Char(',')))
                         .arg(plan.masterStories.contains(story) ? QStringLiteral(" master") : QString()));
    }
    return lines;
}

/// A four-page facing document (spreads of one, two and one pages) with a master text frame, two
/// layers, and random edits of the kinds a plan follows: frames added, deleted, restacked, moved
/// to other pages and layers, threaded, unthreaded and reordered, path text, plain shapes, and
/// shapes that wrap text above frames.
class RandomPlanEdits
{
public:
    // The same seed repeats the same run of edits within one build, so the seed and step in a
    // failure's trace are enough to reach it again.
    explicit RandomPlanEdits(unsigned seed)
        : m_random(seed)
    {
        // The edit that changes a frame's layer picks index 0 or 1, so the document must have at
        // least two layers before the first edit.
        builder.build([&](Draft& draft) {
            qv::model::Layer upper;
            upper.id = draft.newId();
            upper.name = QStringLiteral("Upper");
            draft.data.layers.append(upper);
        });
        // This frame lies on a master page. The edits never pick it, because anyFrame passes over
        // frames that are not on a document page, so the plan has a master story throughout the
        // run.
        PageObject running = qv::model::makeRectObject(ObjectKind::textFrame, QRectF(0, 0, 100, 20));
        running.page = document->data()->masters.constFirst().pages.constFirst().id;
        const Id frame = builder.addObjectAsIs(running);
        builder.build([&](Draft& draft) {
            qv::model::Story* story = draft.addStory(qv::model::StoryKind::main, 0);
            story->insert(0, qv::model::makeStoryText(QStringLiteral("Running head"), {}));
            // A story lists its frames and a frame names its story. Both sides are set in the same
            // build, here and in the other helpers that link the two.
            story->frames.append(frame);
            draft.object(frame)->story = story->id;
        });
        // Six frames at the start give the first edits something to delete, move and thread.
        for (int i = 0; i < 6; ++i)
            builder.build([&](Draft& draft) { addFrame(draft); });
    }

    /// Makes one random edit.
    void edit()
    {
        // Two of the ten numbers add a frame and one deletes a frame, so the document tends to
        // grow over a run. An edit may also change nothing, for example when there is no frame to
        // pick or no threaded story to reorder.
        builder.build([&](Draft& draft) {
            switch (pick(10)) {
            case 0:
            case 1:
                addFrame(draft);
                break;
            case 2:
                if (const Id frame = anyFrame(draft))
                    draft.deleteObjects({ frame });
                break;
            case 3:
                if (const Id frame = anyFrame(draft))
                    draft.object(frame)->z = pick(40) - 20;
                break;
            case 4:
                if (const Id frame = anyFrame(draft))
                    draft.setPage(frame, builder.page(pick(4)));
                break;
            case 5:
                if (const Id frame = anyFrame(draft))
                    draft.setLayer(frame, draft.data.layers.at(pick(2)).id);
                break;
            case 6:
                thread(draft);
                break;
            case 7:
                addShape(draft);
                break;
            case 8:
                addPathText(draft);
                break;
            default:
                reorderThread(draft);
                break;
            }
        });
    }

    /// A number from 0 to `count` - 1.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    // Members are initialized in the order they are declared, and the builder is constructed from
    // the document, so the document must stay above it. The random engine comes last, which works
    // because neither initializer draws a number.
    std::unique_ptr<qv::model::Document> document = makePagedDocument(4);
    DocumentBuilder builder { *document };

private:
    /// A text frame with a story of its own on a random page, at a random z.
    void addFrame(Draft& draft)
    {
        // C++ leaves the order in which function arguments are evaluated open, so the numbers
        // drawn here may be handed out differently by another compiler, and the same seed may then
        // build another document.
        const Id frame = builder.addObjectTo(
            draft, qv::model::makeRectObject(ObjectKind::textFrame, QRectF(10 + pick(100), 10 + pick(300), 200, 100)), pick(4));
        draft.object(frame)->z = pick(40) - 20;
        qv::model::Story* story = draft.addStory(qv::model::StoryKind::main, 0);
        story->insert(0, qv::model::makeStoryText(QStringLiteral("Frame text"), {}));
        story->frames.append(frame);
        draft.object(frame)->story = story->id;
    }

    /// A plain shape, or one that wraps text, on a random page.
    void addShape(Draft& draft)
    {
        const Id shape = builder.addObjectTo(
            draft, qv::model::makeRectObject(ObjectKind::shape, QRectF(pick(200), pick(400), 80, 80)), pick(4));
        draft.object(shape)->z = pick(40) - 20;
        // About half of the shapes wrap text. The others stay plain, so the plan meets both kinds
        // above its frames.
        if (pick(2) == 0) {
            qv::model::TextWrap wrap;
            wrap.mode = qv::model::WrapMode::boundingBox;
            draft.object(shape)->props.textWrap = wrap;
        }
    }

    /// A shape with text on its path.
    void addPathText(Draft& draft)
    {
        const Id shape = builder.addObjectTo(
            draft, qv::model::makeRectObject(ObjectKind::shape, QRectF(pick(200), pick(400), 120, 60)), pick(4));
        // A path text story is tied to its shape by the id given here and by textPath.story below.
        // It has no entry in its frames list, unlike the stories of text frames.
        qv::model::Story* story = draft.addStory(qv::model::StoryKind::pathText, shape);
        story->insert(0, qv::model::makeStoryText(QStringLiteral("On the path"), {}));
        draft.object(shape)->textPath.story = story->id;
    }

    /// A frame moved to the end of another story's thread, or out to a story of its own.
    void thread(Draft& draft)
    {
        const Id frame = anyFrame(draft);
        const Id target = anyFrame(draft);
        if (!frame || !target)
            return;
        const Id from = draft.data.object(frame)->story;
        // The frame leaves its old story before it joins the new one. When both are the same story
        // it moves to the end of the thread and is not listed twice. If it was the only frame, the
        // old story is left without frames.
        if (qv::model::Story* old = draft.story(from))
            old->frames.removeAll(frame);
        // A frame picked as its own target always gets a new story, and so does one in three of
        // the others. Otherwise threads would only grow longer and stories would rarely split.
        qv::model::Story* to = frame == target || pick(3) == 0 ? draft.addStory(qv::model::StoryKind::main, 0)
                                                                : draft.story(draft.data.object(target)->story);
        if (!to)
            return;
        to->frames.append(frame);
        draft.object(frame)->story = to->id;
    }

    /// The first two frames of a threaded story swapped.
    void reorderThread(Draft& draft)
    {
        // Each threaded story in turn has an even chance, and the first one chosen ends the loop.
        // With a single threaded story, about half of these edits change nothing.
        for (const Id id : draft.data.storyIds()) {
            const qv::model::Story* story = draft.data.story(id);
            if (story && story->frames.size() > 1 && pick(2) == 0) {
                draft.story(id)->frames.swapItemsAt(0, 1);
                return;
            }
        }
    }

    /// A random text frame on a document page; 0 when there is none.
    Id anyFrame(const Draft& draft)
    {
        QList<Id> frames;
        for (const Id id : draft.data.objectIds()) {
            const PageObject* object = draft.data.object(id);
            if (object && object->kind == ObjectKind::textFrame && draft.data.pageIndex(object->page) >= 0)
                frames.append(id);
        }
        // No number is drawn when there are no frames, since pick needs a count of at least 1.
        return frames.isEmpty() ? 0 : frames.at(pick(int(frames.size())));
    }

    std::mt19937 m_random;
};

/// Whether the layout run would patch its plan for `change`, as it decides: no page, master,
/// layer, setting or object style moved, and no changed object reaches everything.
bool patchable(const DocumentData& before, const DocumentData& after, const qv::model::ChangeSet& change)
{
    if (change.pages || change.masters || change.layers || change.settings || !change.objectStyles.isEmpty())
        return false;
    // A change set without objects is accepted at once, and objectReach is asked only when some
    // object changed.
    return change.objects.isEmpty() || !detail::objectReach(before, after, change).everything;
}

} // namespace

TEST(StoryPlanTest, PatchedPlanEqualsTheBuiltOneAfterRandomEdits)
{
    for (const unsigned seed : { 1u, 2u, 3u, 4u }) {
        SCOPED_TRACE(seed);
        RandomPlanEdits edits(seed);
        // The plan is carried through all steps of a seed. A patch therefore often starts from a
        // patched plan, and a small error left by one step can still show in a later one.
        detail::StoryPlan plan = detail::buildStoryPlan(*edits.document->data());
        int patched = 0;
        // A third of 150 is 50, so at least 51 steps of each seed must end in a successful patch.
        // Without that check the test could pass by rebuilding at every step.
        constexpr int kSteps = 150;
        for (int step = 0; step < kSteps; ++step) {
            SCOPED_TRACE(step);
            // Holding the pointer keeps the old snapshot alive across the edit, as both the change
            // set and the patch read it.
            const std::shared_ptr<const DocumentData> before = edits.document->data();
            edits.edit();
            const std::shared_ptr<const DocumentData> after = edits.document->data();
            const qv::model::ChangeSet change = qv::model::computeChanges(*before, *after);
            detail::PlanPatch patch;
            // patchStoryPlan works on the plan itself and can still decline a change that
            // patchable let through. The plan is then replaced as a whole, so nothing of the
            // attempt remains.
            if (patchable(*before, *after, change) && detail::patchStoryPlan(plan, *before, *after, change, patch))
                ++patched;
            else
                plan = detail::buildStoryPlan(*after);
            // The assertion ends the test at the first difference, because the steps after it
            // would start from a plan already known to be wrong.
            ASSERT_EQ(describePlan(plan), describePlan(detail::buildStoryPlan(*after)));
        }
        // Most edits are followed by a patch: the comparison above is of patched plans.
        EXPECT_GT(patched, kSteps / 3);
    }
}

TEST(StoryPlanTest, IncrementalLayoutAfterRandomEditsAnswersLikeAFreshOne)
{
    RandomPlanEdits edits(7);
    DocumentLayout layout;
    // The first update has no change set and lays out the whole document. The loop then passes the
    // same object the change set of each edit, so its state builds up over 60 steps.
    ASSERT_TRUE(layout.update(edits.document->data(), nullptr, {}).complete);
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        const std::shared_ptr<const DocumentData> before = edits.document->data();
        edits.edit();
        const std::shared_ptr<const DocumentData> after = edits.document->data();
        const qv::model::ChangeSet change = qv::model::computeChanges(*before, *after);
        const UpdateResult edited = layout.update(after, &change, {});
        ASSERT_TRUE(edited.complete);
        // A new object has nothing to reuse, so its answer is the reference for this step.
        DocumentLayout freshLayout;
        const UpdateResult fresh = freshLayout.update(after, nullptr, {});
        for (int spread = 0; spread < after->spreadCount(); ++spread) {
            const QList<FrameKey> keys = fresh.layout.framesOnSpread(spread);
            ASSERT_EQ(edited.layout.framesOnSpread(spread), keys) << "spread " << spread;
            for (const FrameKey& key : keys) {
                const FrameLayout* a = edited.layout.frame(key);
                const FrameLayout* b = fresh.layout.frame(key);
                // Both sides must agree on whether a layout exists for the key. The fields are
                // read only after that, so testing one pointer is enough.
                ASSERT_EQ(a != nullptr, b != nullptr) << "frame " << key.frame;
                if (a) {
                    EXPECT_EQ(a->story, b->story) << "frame " << key.frame;
                    EXPECT_EQ(a->textStart, b->textStart) << "frame " << key.frame;
                    EXPECT_EQ(a->textEnd, b->textEnd) << "frame " << key.frame;
                }
            }
        }
        const LayoutData& a = *edited.layout.data();
        const LayoutData& b = *fresh.layout.data();
        QList<StoryKey> editedKeys = a.stories.keys();
        QList<StoryKey> freshKeys = b.stories.keys();
        // The order of keys() is not compared, so both lists are sorted by story and then by
        // instance. The instance lists of a story below are compared as they stand.
        const auto byKey = [](const StoryKey& x, const StoryKey& y) {
            return std::tie(x.story, x.instance) < std::tie(y.story, y.instance);
        };
        std::sort(editedKeys.begin(), editedKeys.end(), byKey);
        std::sort(freshKeys.begin(), freshKeys.end(), byKey);
        ASSERT_EQ(editedKeys, freshKeys);
        for (const StoryKey& key : freshKeys)
            EXPECT_EQ(a.storyInstances.value(key.story), b.storyInstances.value(key.story)) << "story " << key.story;
        EXPECT_EQ(oversetStories(edited.layout), oversetStories(fresh.layout));
        EXPECT_TRUE(autoSizeChanges(edited.layout) == autoSizeChanges(fresh.layout));
    }
}
