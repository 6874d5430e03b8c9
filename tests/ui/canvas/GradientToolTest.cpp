// The gradient tool dragged across selected objects: the vector in the objects' own coordinates,
// the first gradient swatch made when there is none, the stroke under the stroke focus, one undo
// step per drag, and nothing for a short drag, Escape or locked and other-spread objects.

#include "ToolTestSupport.h"

#include "model/snapshot/DocumentData.h"

#include <QTest>

namespace qv::ui::test {
namespace {

// Drags the gradient tool over a selected rectangle and reads the resulting paint back from the
// document. The fixture leaves the rectangle selected and the tool active, so a test can start
// with a drag or first change the object, the selection or the focus. The rectangle runs from (50,
// 50) to (250, 150), and the expected angles, lengths and centres follow from that. Undo labels
// and the swatch list show how many steps a drag made and whether it left a swatch behind.
class GradientToolTest : public CanvasToolTest
{
protected:
    GradientToolTest()
    {
        box = builder().addRect(QRectF(50, 50, 200, 100));
        view->selection()->setObjects({ box });
        useTool(QStringLiteral("gradient"));
    }

    model::ObjectAppearance appearance(core::Id id) const { return document->data()->appearanceOf(id); }

    core::Id box = core::kNoId;
};

TEST_F(GradientToolTest, ALeftToRightDragGivesAngleZeroAndAnUpwardOneNinety)
{
    drag(at(QPointF(100, 100)), at(QPointF(175, 100)));
    const model::Paint fill = appearance(box).fill;
    EXPECT_TRUE(document->data()->isGradientSwatch(fill.swatch));
    EXPECT_EQ(document->data()->swatch(fill.swatch)->name, QStringLiteral("New Gradient Swatch"));
    EXPECT_EQ(fill.tint, 100);
    EXPECT_NEAR(fill.gradientAngle, 0, 1e-9);
    // The drag runs from x = 100 to 175, hence 75 points. The tolerance leaves room for at()
    // giving whole view pixels.
    EXPECT_NEAR(fill.gradientLength, 75, 1.0);
    // The centre is a fraction of the object's box: the drag's midpoint is x = 137.5, so (137.5 -
    // 50) / 200 = 0.4375 across, and (100 - 50) / 100 = 0.5 down.
    EXPECT_NEAR(fill.gradientCenter.x(), (137.5 - 50) / 200, 0.01);
    EXPECT_NEAR(fill.gradientCenter.y(), 0.5, 0.01);
    EXPECT_EQ(document->undoText(), QStringLiteral("Gradient"));

    // Counted once the first drag has made its swatch: the second drag must keep this number, and
    // undoing both must lower it by one.
    const int swatches = int(document->data()->swatches.size());
    drag(at(QPointF(150, 140)), at(QPointF(150, 60)));
    EXPECT_NEAR(appearance(box).fill.gradientAngle, 90, 1e-9) << "y grows downwards";
    EXPECT_EQ(appearance(box).fill.swatch, fill.swatch) << "a gradient keeps its swatch";
    EXPECT_EQ(document->data()->swatches.size(), swatches);

    ASSERT_TRUE(document->undo());
    ASSERT_TRUE(document->undo());
    EXPECT_FALSE(document->data()->isGradientSwatch(appearance(box).fill.swatch));
    EXPECT_EQ(document->data()->swatches.size(), swatches - 1) << "undo takes the made swatch back too";
}

TEST_F(GradientToolTest, ARotatedObjectMeasuresInItsOwnAxesAndShiftKeepsFortyFiveDegrees)
{
    // QTransform applies the last call first: the centre (150, 100) goes to the origin, the box
    // turns there and then goes back. The box so turns in place and the vertical drag still passes
    // through its centre.
    ASSERT_TRUE(document->transformObjects({ box }, QTransform().translate(150, 100).rotate(90).translate(-150, -100)));
    drag(at(QPointF(150, 40)), at(QPointF(150, 160)));
    // Down the page is along the object's own +x after a quarter turn.
    EXPECT_NEAR(appearance(box).fill.gradientAngle, 0, 1e-6);

    ASSERT_TRUE(document->transformObjects({ box }, QTransform().translate(150, 100).rotate(-90).translate(-150, -100)));
    // 60 across and 12 up is a slope of about 11 degrees, nearer to 0 than to 45, so Shift brings
    // it to 0.
    drag(at(QPointF(100, 100)), at(QPointF(160, 88)), Qt::ShiftModifier);
    EXPECT_NEAR(appearance(box).fill.gradientAngle, 0, 1e-6) << "a shallow drag with Shift lies flat";
}

TEST_F(GradientToolTest, TheStrokeFocusChangesOnlyStrokes)
{
    // Set before the drag, as this property on the shared UI state decides whether fill or stroke
    // takes the gradient.
    uiState->setProperty("qv.strokeFocus", true);
    const model::Paint fill = appearance(box).fill;
    drag(at(QPointF(100, 100)), at(QPointF(200, 100)));
    EXPECT_TRUE(document->data()->isGradientSwatch(appearance(box).stroke.swatch));
    EXPECT_EQ(appearance(box).fill, fill);
}

TEST_F(GradientToolTest, AShortDragEscapeAndObjectsElsewhereChangeNothing)
{
    const int labels = int(document->undoLabels().size());
    // The 2 is added after at(), so it is view pixels and not page points, and the drag stays
    // short at any zoom.
    drag(at(QPointF(100, 100)), at(QPointF(100, 100)) + QPoint(2, 0));
    press(at(QPointF(100, 100)));
    moveTo(at(QPointF(200, 100)));
    // Escape comes with the button still down, so the release that follows must not apply the drag
    // after all.
    QTest::keyClick(view, Qt::Key_Escape);
    release(at(QPointF(200, 100)));
    model::ObjectFlags locked;
    locked.locked = true;
    // Locking is an undo step of its own, which accounts for the one label more expected below.
    // The box stays selected, so it is the lock that keeps the drag from changing it.
    ASSERT_TRUE(document->setObjectFlags({ box }, locked));
    drag(at(QPointF(100, 100)), at(QPointF(200, 100)));
    EXPECT_EQ(document->undoLabels().size(), labels + 1) << "only the locking";
    EXPECT_FALSE(document->data()->isGradientSwatch(appearance(box).fill.swatch));
    for (const model::Swatch& swatch : document->data()->swatches)
        EXPECT_NE(swatch.kind, model::SwatchKind::gradient) << "no target, no swatch";
}

TEST_F(GradientToolTest, AGroupsMembersEachGetTheGradient)
{
    // Lies from y = 160 to 180, below the drag at y = 100. It gets the gradient as a member of the
    // selected group, not because the pointer crosses it.
    const core::Id other = builder().addRect(QRectF(60, 160, 100, 20));
    const core::Id group = document->groupObjects({ box, other });
    ASSERT_NE(group, core::kNoId);
    view->selection()->setObjects({ group });
    drag(at(QPointF(60, 100)), at(QPointF(160, 100)));
    EXPECT_TRUE(document->data()->isGradientSwatch(appearance(box).fill.swatch));
    EXPECT_TRUE(document->data()->isGradientSwatch(appearance(other).fill.swatch));
    EXPECT_EQ(document->undoText(), QStringLiteral("Gradient"));
}

TEST_F(GradientToolTest, ACommandMidDragFindsTheDragFinishedAsOneStep)
{
    press(at(QPointF(100, 100)));
    moveTo(at(QPointF(200, 100)));
    // Called with the button still down: the drag must end here and close its macro, so that a
    // command run next isn't joined to it.
    view->commitPendingGesture();
    EXPECT_FALSE(document->isInMacro());
    EXPECT_EQ(document->undoText(), QStringLiteral("Gradient"));
    const int labels = int(document->undoLabels().size());
    moveTo(at(QPointF(220, 130)));
    release(at(QPointF(220, 130)));
    EXPECT_EQ(document->undoLabels().size(), labels) << "the rest of the drag does nothing";
    // Following the pointer on to (220, 130) would have tilted the vector by about 14 degrees;
    // angle 0 shows it still ends at (200, 100).
    EXPECT_NEAR(appearance(box).fill.gradientAngle, 0, 1e-9);
}

} // namespace
} // namespace qv::ui::test
