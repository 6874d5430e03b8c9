// The selection and arrange commands on a real canvas: Select All's selectable items, Deselect
// All, container and content steps, the wrapping Next Object walk, restacking without a change,
// grouping and its refusal, locking, hiding and their spread-wide undoing.

#include "CommandTestSupport.h"

#include "DocumentBuilder.h"

#include "ui/canvas/commands/ArrangeCommands.h"
#include "ui/canvas/commands/SelectionCommands.h"
#include "ui/canvas/objtools/ContentState.h"

namespace qv::ui::test {
namespace {

using namespace qv::ui::commands;

// Each test starts from three unlocked 40-unit squares on the first of two pages, added from back
// to front in the order a, b, c. The lists and steps expected below rely on that order.
class SelectionCommandsTest : public CanvasCommandTest
{
protected:
    SelectionCommandsTest()
        : CanvasCommandTest(2)
    {
        a = builder().addRect(QRectF(20, 20, 40, 40));
        b = builder().addRect(QRectF(80, 20, 40, 40));
        c = builder().addRect(QRectF(140, 20, 40, 40));
        markSteps();
    }

    core::Id a = core::kNoId;
    core::Id b = core::kNoId;
    core::Id c = core::kNoId;
};

TEST_F(SelectionCommandsTest, SelectAllSkipsMasterHiddenAndLockedItems)
{
    const core::Id master = addMasterItem(QRectF(200, 100, 30, 30));
    const core::Id hidden = builder().addRect(QRectF(20, 100, 20, 20));
    const core::Id locked = builder().addRect(QRectF(60, 100, 20, 20));
    const core::Id onHiddenLayer = builder().addRect(QRectF(100, 100, 20, 20));
    // The rectangle starts at the same page coordinates as a's, so only its page can keep it out
    // of the selection.
    const core::Id otherPage = builder().addRect(QRectF(20, 20, 20, 20), model::ObjectKind::shape, 1);
    // The second argument is the lock and the third the hiding; std::nullopt gives no value for
    // the lock, so this item is left out for being hidden alone.
    setFlags({ hidden }, std::nullopt, true);
    setFlags({ locked }, true);
    model::Layer layer = document->data()->layers.constFirst();
    const core::Id second = document->addLayer(QStringLiteral("Second"), 1);
    ASSERT_TRUE(document->moveToLayer({ onHiddenLayer }, second));
    // The layer is edited as a copy and handed back through setLayerOptions, because the snapshot
    // itself is read-only.
    model::Layer hiddenLayer = *document->data()->layer(second);
    hiddenLayer.visible = false;
    ASSERT_TRUE(document->setLayerOptions(hiddenLayer));

    ASSERT_TRUE(canSelectAll(view));
    // Taken after the setup, whose edits are not what is measured: selecting must leave the list
    // of steps as it is here.
    const QStringList labels = newSteps();
    ASSERT_TRUE(selectAll(view));
    // Compares the order too, back to front. The loop after it adds the id of a wrongly selected
    // item to the failure.
    EXPECT_EQ(selected(), (QList<core::Id> { a, b, c }));
    for (const core::Id id : { master, hidden, locked, onHiddenLayer, otherPage })
        EXPECT_FALSE(selected().contains(id)) << id;
    EXPECT_EQ(newSteps(), labels);
}

TEST_F(SelectionCommandsTest, DeselectAllClearsObjectsAndGuides)
{
    EXPECT_FALSE(canDeselectAll(view));
    // A selected guide with no object is enough to enable the command.
    view->setSelectedGuides({ addGuide(model::Orientation::horizontal, 50) });
    ASSERT_TRUE(canDeselectAll(view));
    select({ a });
    ASSERT_TRUE(deselectAll(view));
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_TRUE(view->selectedGuides().isEmpty());
    EXPECT_FALSE(canDeselectAll(view));
}

TEST_F(SelectionCommandsTest, ContainerAndContentStepOneGroupLevelAtATime)
{
    // The nesting is outer { inner { a, b }, c }, so a steps up to inner, then to outer, where no
    // container is left.
    const core::Id inner = document->groupObjects({ a, b });
    const core::Id outer = document->groupObjects({ inner, c });
    select({ a });
    ASSERT_TRUE(selectContainer(view));
    EXPECT_EQ(selected(), QList<core::Id> { inner });
    ASSERT_TRUE(selectContainer(view));
    EXPECT_EQ(selected(), QList<core::Id> { outer });
    EXPECT_FALSE(canSelectContainer(view));

    ASSERT_TRUE(selectContent(view));
    // One level down gives the direct children: inner stays whole and is not opened into a and b.
    EXPECT_EQ(selected(), (QList<core::Id> { inner, c }));
}

TEST_F(SelectionCommandsTest, ContentEditingStartsOnAnImageFrameAndEndsOnTheContainerStep)
{
    const core::Id frame = addImageFrame(QRectF(20, 100, 80, 60));
    select({ frame });
    ASSERT_TRUE(canSelectContent(view));
    // For an image frame the step down enters content editing, so the state to check is
    // contentEditFrame. The container step then only leaves that state and keeps the frame
    // selected.
    ASSERT_TRUE(selectContent(view));
    EXPECT_EQ(objtools::contentEditFrame(view), frame);
    EXPECT_FALSE(canSelectContent(view));
    ASSERT_TRUE(selectContainer(view));
    EXPECT_EQ(objtools::contentEditFrame(view), core::kNoId);
    EXPECT_EQ(selected(), QList<core::Id> { frame });
}

TEST_F(SelectionCommandsTest, NextObjectWrapsAroundAndStartsFromTheTopForAnUnselectableOne)
{
    // With true the walk wraps from c, the front object, to a at the back; with false it goes from
    // a round to c, then to b.
    select({ c });
    ASSERT_TRUE(selectNextObject(view, true));
    EXPECT_EQ(selected(), QList<core::Id> { a });
    ASSERT_TRUE(selectNextObject(view, false));
    EXPECT_EQ(selected(), QList<core::Id> { c });
    ASSERT_TRUE(selectNextObject(view, false));
    EXPECT_EQ(selected(), QList<core::Id> { b });

    const core::Id master = addMasterItem(QRectF(200, 100, 30, 30));
    select({ master });
    ASSERT_TRUE(selectNextObject(view, true));
    EXPECT_EQ(selected(), QList<core::Id> { c });

    // With a and b gone, c is the only selectable object, since the master item does not count,
    // and the walk has nowhere to go.
    ASSERT_TRUE(document->deleteObjects({ a, b }));
    select({ c });
    EXPECT_FALSE(canSelectNextObject(view));
}

TEST_F(SelectionCommandsTest, BringingTheFrontObjectToTheFrontRecordsNoStep)
{
    select({ c });
    const QStringList labels = newSteps();
    // c was added last and is already in front, so the command reports false and records nothing.
    // Index 3 then sends it to the back, first in objectsOnPage.
    EXPECT_FALSE(arrange(view, 0));
    EXPECT_EQ(newSteps(), labels);
    ASSERT_TRUE(arrange(view, 3));
    EXPECT_EQ(document->data()->objectsOnPage(builder().page()).first(), c);
    EXPECT_FALSE(arrange(view, 7));
}

TEST_F(SelectionCommandsTest, GroupingNeedsTwoUnlockedTargetsAndShowsARefusal)
{
    // The lock leaves a as the only target, one short of a group.
    setFlags({ b }, true);
    select({ a, b });
    EXPECT_FALSE(canGroup(view));
    EXPECT_FALSE(group(view));

    const core::Id elsewhere = builder().addRect(QRectF(20, 20, 20, 20), model::ObjectKind::shape, 1);
    select({ a, elsewhere });
    // canGroup accepts two unlocked objects on different pages; the refusal comes only when group
    // runs, with a hint. Exactly one hint also means that the refused call above showed none.
    ASSERT_TRUE(canGroup(view));
    EXPECT_FALSE(group(view));
    ASSERT_EQ(hints.size(), 1);
    EXPECT_FALSE(hints.first().isEmpty());

    select({ a, c });
    ASSERT_TRUE(group(view));
    const core::Id made = selected().first();
    EXPECT_EQ(object(made).kind, model::ObjectKind::group);
    select({ made, b });
    setFlags({ b }, false);
    select({ made, b });
    ASSERT_TRUE(ungroup(view));
    // b, which is no group, stays selected beside the freed a and c, and is listed first although
    // it was selected after the group.
    EXPECT_EQ(selected(), (QList<core::Id> { b, a, c }));
}

TEST_F(SelectionCommandsTest, LockAndHideClearTheSelectionAndTheSpreadCommandsSelectTopLevels)
{
    const core::Id pair = document->groupObjects({ a, b });
    const core::Id otherPage = builder().addRect(QRectF(20, 20, 20, 20), model::ObjectKind::shape, 1);
    setFlags({ otherPage }, true);
    // Locks a inside the group, not the group itself, so the flag has to be found below the top
    // level.
    setFlags({ a }, true);
    select({ c });
    ASSERT_TRUE(lockSelection(view));
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_TRUE(object(c).locked);

    ASSERT_TRUE(hasLockedOnSpread(view));
    // The search names the flagged objects themselves, here the nested a; after unlocking, the
    // selection holds its top-level group, pair, instead. The locked object on the other page
    // appears in neither and keeps its lock.
    EXPECT_EQ(spreadObjectsWithFlag(view, ObjectFlag::locked), (QList<core::Id> { a, c }));
    ASSERT_TRUE(unlockAllOnSpread(view));
    EXPECT_EQ(selected(), (QList<core::Id> { pair, c }));
    EXPECT_TRUE(object(otherPage).locked);
    EXPECT_FALSE(hasLockedOnSpread(view));

    setFlags({ b }, std::nullopt, true);
    // Unlocking left pair and c selected; without this narrowing, hideSelection would act on the
    // pair as well.
    select({ c });
    ASSERT_TRUE(hideSelection(view));
    ASSERT_TRUE(showAllOnSpread(view));
    EXPECT_EQ(selected(), (QList<core::Id> { pair, c }));
    EXPECT_FALSE(object(b).hidden);
}

} // namespace
} // namespace qv::ui::test
