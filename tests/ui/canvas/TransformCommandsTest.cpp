// The transform commands on a real canvas: refusals that keep the stored repeat, mirroring and
// shearing limits, locked objects left out, copying series through Transform Again, turning a
// rotated frame about its own corner, and non-finite values.

#include "CommandTestSupport.h"

#include "model/geometry/ObjectGeometry.h"
#include "ui/canvas/commands/CommandState.h"
#include "ui/canvas/commands/SelectionQueries.h"
#include "ui/canvas/commands/TransformCommands.h"
#include "ui/canvas/objtools/ObjectTools.h"

#include <limits>
#include <numbers>

namespace qv::ui::test {
namespace {

using namespace qv::ui::commands;

// Runs the transform commands against two upright rectangles on the first page and judges them by
// page bounds, object matrices, the selection and the undo labels. Most tests select through the
// canvas, call a command with the view and read the result back from the document. Order matters
// within a test, because an accepted command leaves both a selection and a stored repeat for the
// next call. A refused command reports false, or an empty list where ids are returned, and adds no
// undo label.
class TransformCommandsTest : public CanvasCommandTest
{
protected:
    TransformCommandsTest()
    {
        // a covers x 20 to 80 and y 20 to 60; b starts at x 120, so the two never overlap at the
        // start.
        a = builder().addRect(QRectF(20, 20, 60, 40));
        b = builder().addRect(QRectF(120, 20, 40, 40));
        // Called after both rectangles are added, so that newSteps() lists what the test itself
        // does and not this setup.
        markSteps();
    }
    core::Id a = core::kNoId;
    core::Id b = core::kNoId;
};

TEST_F(TransformCommandsTest, RefusedTransformsKeepTheStoredRepeat)
{
    select({ a });
    const QRectF start = bounds(a);
    EXPECT_FALSE(canTransformAgain(view));
    ASSERT_TRUE(moveBy(view, QPointF(10, 5), false));
    EXPECT_EQ(newSteps(), QStringList { QStringLiteral("Move") });

    // The snapshot handle is kept, so the later comparison shows that no refused call gave the
    // document new data.
    const auto before = document->data();
    EXPECT_FALSE(moveBy(view, QPointF(0, 0), false));
    EXPECT_FALSE(rotateBy(view, 0, false));
    EXPECT_FALSE(scaleBy(view, 0, 1, false));
    // A factor need not be exactly zero to be refused: 1e-13 would flatten the object just as
    // well.
    EXPECT_FALSE(scaleBy(view, 1, 1e-13, false));
    EXPECT_FALSE(shearBy(view, 89, false));
    EXPECT_FALSE(shearBy(view, -89, false));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(rotateBy(view, nan, false));
    EXPECT_FALSE(moveBy(view, QPointF(nan, 0), false));
    EXPECT_FALSE(scaleBy(view, std::numeric_limits<double>::infinity(), 1, false));
    EXPECT_FALSE(shearBy(view, nan, false));
    EXPECT_FALSE(transformSelection(view, QTransform(nan, 0, 0, 1, 0, 0), false, QStringLiteral("Odd")));
    EXPECT_TRUE(duplicate(view, QPointF(nan, 0)).isEmpty());
    EXPECT_EQ(document->data(), before);
    EXPECT_EQ(newSteps().size(), 1);

    // The repeat is still the move.
    ASSERT_TRUE(transformAgain(view));
    // The move by (10, 5) has now run twice, which gives (20, 10) from the start. Had a refused
    // call replaced the repeat, this would differ.
    EXPECT_TRUE(nearRect(bounds(a), start.translated(20, 10)));
    EXPECT_EQ(newSteps(), (QStringList { QStringLiteral("Move"), QStringLiteral("Move") }));
}

TEST_F(TransformCommandsTest, MirroringKeepsThePlaceAndTheShearLimitIsExclusive)
{
    select({ a });
    const QRectF start = bounds(a);
    ASSERT_TRUE(scaleBy(view, -1, 1, false));
    // With no reference point set the scaling is about the centre, x = 50 here, so the edges at 20
    // and 80 change places and the bounds stay. The negative m11 below is what proves the
    // mirroring.
    EXPECT_TRUE(nearRect(bounds(a), start));
    EXPECT_LT(object(a).transform.m11(), 0);

    ASSERT_TRUE(shearBy(view, 88.9, false));
    // The shear is applied after the mirroring, x' = -x + tan(88.9°) * y, so m21 is the plain
    // positive tangent, about 52. In the opposite order its sign would be flipped.
    EXPECT_NEAR(object(a).transform.m21(), std::tan(88.9 * std::numbers::pi / 180), 1e-6);
    EXPECT_EQ(newSteps(), (QStringList { QStringLiteral("Scale"), QStringLiteral("Shear") }));
}

TEST_F(TransformCommandsTest, LockedObjectsAreLeftOut)
{
    setFlags({ b }, true);
    select({ a, b });
    const QRectF lockedBounds = bounds(b);
    ASSERT_TRUE(moveBy(view, QPointF(5, 0), false));
    // Exact equality, since a locked object's geometry must not be touched at all; a moves from x
    // 20 to 25.
    EXPECT_EQ(bounds(b), lockedBounds);
    EXPECT_TRUE(nearRect(bounds(a), QRectF(25, 20, 60, 40)));

    setFlags({ a }, true);
    // Read after the second locking, so that a label the locking may add does not count against
    // the refused commands.
    const QStringList labels = newSteps();
    EXPECT_FALSE(moveBy(view, QPointF(5, 0), false));
    EXPECT_FALSE(rotateBy(view, 90, false));
    // The earlier move was accepted, yet a selection of locked objects leaves nothing to repeat it
    // on.
    EXPECT_FALSE(canTransformAgain(view));
    EXPECT_TRUE(duplicate(view, kDuplicateOffset).isEmpty());
    EXPECT_EQ(newSteps(), labels);
}

TEST_F(TransformCommandsTest, ACopyingMoveSelectsTheCopiesAndTransformAgainContinuesTheSeries)
{
    select({ a });
    ASSERT_TRUE(moveBy(view, QPointF(0, 50), true));
    ASSERT_EQ(selected().size(), 1);
    const core::Id first = selected().first();
    EXPECT_NE(first, a);
    EXPECT_TRUE(nearRect(bounds(first), bounds(a).translated(0, 50)));

    ASSERT_TRUE(transformAgain(view));
    ASSERT_EQ(selected().size(), 1);
    const core::Id second = selected().first();
    EXPECT_NE(second, first);
    // The repeat acts on the current selection, which is the first copy: 50 + 50 = 100 below a. If
    // the original had stayed selected, the second copy would land on top of the first.
    EXPECT_TRUE(nearRect(bounds(second), bounds(a).translated(0, 100)));
    // The objects a and b plus the two copies.
    EXPECT_EQ(document->data()->objectsOnPage(builder().page()).size(), 4);
    EXPECT_EQ(newSteps(), (QStringList { QStringLiteral("Move"), QStringLiteral("Move") }));

    // One step each: undoing the second leaves the first copy.
    document->undo();
    EXPECT_EQ(document->data()->object(second), nullptr);
    EXPECT_NE(document->data()->object(first), nullptr);
}

TEST_F(TransformCommandsTest, AReferencePointOnARotatedFrameTurnsAboutItsOwnCorner)
{
    QTransform turned = object(a).transform;
    // QTransform products apply the left factor first, so the frame is rotated in its own
    // coordinates before its existing transform.
    turned = QTransform().rotate(30) * turned;
    ASSERT_TRUE(document->setTransform(a, turned));
    uiState->setProperty(objtools::kReferencePointProperty, 0);
    select({ a });
    // The corner comes from the object's local bounds mapped by its matrix. The top left of its
    // upright page bounds is another point, as the check below confirms.
    const QPointF corner = turned.map(model::objectBounds(object(a)).topLeft());
    EXPECT_TRUE(nearPoint(referencePosition(view), corner));
    EXPECT_FALSE(nearPoint(corner, bounds(a).topLeft()));
    ASSERT_TRUE(rotateBy(view, 45, false));
    const model::PageObject& after = object(a);
    // A rotation leaves its own centre fixed, so the corner staying in place shows that the turn
    // was about it.
    EXPECT_TRUE(nearPoint(after.transform.map(model::objectBounds(after).topLeft()), corner));

    // Two objects turn about their united bounds, the centre when the point is unset.
    uiState->setProperty(objtools::kReferencePointProperty, QVariant());
    select({ a, b });
    EXPECT_TRUE(nearPoint(referencePosition(view), selectionBounds(view).center()));
}

TEST_F(TransformCommandsTest, DuplicateAndStepAndRepeatSelectTheirCopies)
{
    select({ a });
    const QList<core::Id> copies = duplicate(view, kDuplicateOffset);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(selected(), copies);
    EXPECT_TRUE(nearRect(bounds(copies.first()), bounds(a).translated(kDuplicateOffset)));

    // A count of zero makes no copies and adds no label, as the list at the end shows.
    EXPECT_TRUE(stepAndRepeat(view, 0, QPointF(5, 0)).isEmpty());
    const QList<core::Id> series = stepAndRepeat(view, 3, QPointF(5, 0));
    ASSERT_EQ(series.size(), 3);
    EXPECT_EQ(selected(), series);
    // The duplicate is the selection now, so the series starts from it: offsets 5, 10 and 15. The
    // three copies share one undo step.
    EXPECT_TRUE(nearRect(bounds(series.last()), bounds(copies.first()).translated(15, 0)));
    EXPECT_EQ(newSteps(), (QStringList { QStringLiteral("Duplicate"), QStringLiteral("Step and Repeat") }));
}

TEST_F(TransformCommandsTest, TheCommandStateIsTheViewsOwnAndForgetsSwatchesOnBinding)
{
    CommandState* state = commandState(view);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->objectName(), QStringLiteral("canvasCommandState"));
    EXPECT_EQ(commandState(view), state);
    EXPECT_EQ(commandState(nullptr), nullptr);
    state->lastFill = 42;
    state->lastStroke = 43;
    newDocument(1, kToolPageSize);
    // The state object outlives the change of document; only its contents are reset, otherwise 42
    // and 43 would be read back here.
    EXPECT_EQ(state->lastFill, model::kBlackSwatch);
    EXPECT_EQ(state->lastStroke, model::kBlackSwatch);
    // A null view is refused like any other call that cannot be carried out.
    EXPECT_FALSE(moveBy(nullptr, QPointF(1, 1), false));
    EXPECT_TRUE(selectedObjects(nullptr).isEmpty());
}

} // namespace
} // namespace qv::ui::test
