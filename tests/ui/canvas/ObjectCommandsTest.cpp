// The fitting, shape, thread, master-item and paint commands on a real canvas: pasted-in content
// fitted about the frame's centre, the Auto-Fit switch over locked frames, outlines converted,
// frames threaded in selection order, master items detached, and fills and strokes applied,
// restored and swapped object by object.

#include "CommandTestSupport.h"

#include "ui/canvas/commands/ClipboardCommands.h"
#include "ui/canvas/commands/CommandState.h"
#include "ui/canvas/commands/FittingCommands.h"
#include "ui/canvas/commands/PaintCommands.h"
#include "ui/canvas/commands/ShapeCommands.h"
#include "ui/canvas/objtools/ObjectTools.h"

#include "model/Swatch.h"
#include "model/geometry/ObjectGeometry.h"

namespace qv::ui::test {
namespace {

using namespace qv::ui::commands;

// Runs the canvas commands for objects on a live view and checks what they return, what they leave
// in the document and which undo label they record. The commands take their targets from the
// view's selection, so a test selects first, may ask the matching query whether the command
// applies, and then runs it. Results are read from the document's current data after the command.
// Where a command must do nothing, the labels are compared before and after it. Polygon settings
// and default paints travel through properties of the UI state instead.
class ObjectCommandsTest : public CanvasCommandTest
{
protected:
    /// A graphic frame 200 x 200 holding a pasted-in rectangle of 100 x 50.
    core::Id frameWithContent()
    {
        // The rectangle goes through the clipboard and its original is deleted, so only the pasted
        // object remains. That object is not the one created here, which is why callers ask the
        // document for contentOf(frame). The checks are EXPECT, because googletest's ASSERT macros
        // cannot be used in a function that returns a value.
        const core::Id content = builder().addRect(QRectF(10, 10, 100, 50));
        select({ content });
        EXPECT_TRUE(copy(view));
        EXPECT_TRUE(document->deleteObjects({ content }));
        const core::Id frame = builder().addRect(QRectF(50, 0, 200, 200), model::ObjectKind::graphicFrame);
        select({ frame });
        EXPECT_TRUE(pasteInto(view));
        return frame;
    }
    // Returns the new swatch's id, which the tests put into paints and later compare with what the
    // objects carry.
    core::Id addSwatch(const QString& name, double c, double m, double y, double k)
    {
        model::Swatch swatch;
        swatch.name = name;
        swatch.color.space = core::ColorSpace::cmyk;
        swatch.color.c = { c, m, y, k };
        return document->addSwatch(swatch);
    }
    // Looks the paint up again at each call, so the same expression can be used before and after a
    // command or an undo.
    model::ObjectAppearance paint(core::Id id) const { return document->data()->appearanceOf(id); }
};

TEST_F(ObjectCommandsTest, PastedInContentIsFittedAboutTheFramesCentre)
{
    const core::Id frame = frameWithContent();
    const core::Id content = document->data()->contentOf(frame);
    ASSERT_NE(content, core::kNoId);
    const QPointF centre = model::objectBounds(object(frame)).center();
    ASSERT_TRUE(hasFittingTargets(view));
    struct Case
    {
        model::FittingMode mode;
        QSizeF size;
    };
    // The content is 100 x 50 in a frame of 200 x 200. Filling takes the larger factor, 200 / 50 =
    // 4, and gives 400 x 200, wider than the frame. Proportional takes the smaller, 200 / 100 = 2,
    // and gives 200 x 100. Content to frame stretches each side by its own factor, 2 and 4.
    const QList<Case> cases {
        { model::FittingMode::fillProportional, QSizeF(400, 200) },
        { model::FittingMode::proportional, QSizeF(200, 100) },
        { model::FittingMode::contentToFrame, QSizeF(200, 200) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        select({ frame });
        const QRectF before = bounds(content);
        ASSERT_TRUE(fitContent(view, c.mode));
        // The expected rectangle has the wanted size and lies half of it left of and above the
        // frame's centre; 400 x 200 begins 200 to the left and 100 above.
        EXPECT_TRUE(nearRect(bounds(content), QRectF(QPointF(), c.size).translated(centre - QPointF(c.size.width(), c.size.height()) / 2)));
        EXPECT_EQ(newSteps().last(), QStringLiteral("Fitting"));
        // Undone so that the next mode starts from 100 x 50 again and not from the result of this
        // one.
        document->undo();
        EXPECT_TRUE(nearRect(bounds(content), before));
    }

    // Selected from the content's side, the frame fits itself around the content.
    select({ content });
    // Measured before the command, because here the content keeps its place and the frame takes on
    // its rectangle.
    const QRectF contentBounds = bounds(content);
    ASSERT_TRUE(fitContent(view, model::FittingMode::frameToContent));
    EXPECT_TRUE(nearRect(model::objectBounds(object(frame)), contentBounds));

    // Locked frames are never refitted.
    setFlags({ frame }, true);
    // Both the query and the command must pass over the locked frame, even though it is selected
    // and still holds content.
    select({ frame });
    EXPECT_FALSE(hasFittingTargets(view));
    EXPECT_FALSE(fitContent(view, model::FittingMode::center));
}

TEST_F(ObjectCommandsTest, ContentComesOutOfItsFrameAndIsSelected)
{
    const core::Id frame = frameWithContent();
    const core::Id content = document->data()->contentOf(frame);
    select({ frame });
    ASSERT_TRUE(canExtractContent(view));
    ASSERT_TRUE(extractContent(view));
    // The frame itself stays in the document, now empty, and the selection moves on to a single
    // object.
    EXPECT_EQ(document->data()->contentOf(frame), core::kNoId);
    ASSERT_EQ(selected().size(), 1);
    EXPECT_EQ(newSteps().last(), QStringLiteral("Extract Content"));
    Q_UNUSED(content);
}

TEST_F(ObjectCommandsTest, TheAutoFitCheckReadsTheFramesItsSwitchChanges)
{
    const core::Id on = addImageFrame(QRectF(10, 10, 60, 60), true);
    const core::Id lockedOff = addImageFrame(QRectF(100, 10, 60, 60), false);
    setFlags({ lockedOff }, true);
    select({ on, lockedOff });
    ASSERT_TRUE(hasContentFrames(view));
    // The two selected frames differ, but the locked one cannot be switched and so is not counted.
    // Were it counted, the check would show a state that the switch could not change.
    EXPECT_TRUE(isAutoFitOn(view));
    // Passing the opposite of the current reading is how a toggle uses this pair. It turns the
    // unlocked frame off and leaves the locked one as it was.
    ASSERT_TRUE(setAutoFit(view, !isAutoFitOn(view)));
    EXPECT_FALSE(object(on).image.fitting.autoFit);
    EXPECT_FALSE(object(lockedOff).image.fitting.autoFit);
    EXPECT_EQ(newSteps().last(), QStringLiteral("Auto-Fit"));

    // Switching on a frame without a fitting mode makes it proportional; off keeps the mode.
    ASSERT_TRUE(setAutoFit(view, true));
    EXPECT_EQ(object(on).image.fitting.mode, model::FittingMode::proportional);
    ASSERT_TRUE(setAutoFit(view, false));
    // The mode chosen when Auto-Fit was switched on is still there after switching off.
    EXPECT_EQ(object(on).image.fitting.mode, model::FittingMode::proportional);

    // Passes if the frames differ or if they share useView; it fails only when both already share
    // some other display setting.
    EXPECT_FALSE(objectDisplayOf(view).uniform && objectDisplayOf(view).value != model::ImageDisplay::useView);
    ASSERT_TRUE(setObjectDisplay(view, model::ImageDisplay::high));
    // Unlike the Auto-Fit reading, this one includes the locked frame. That frame did not take the
    // new setting, so the selection is now mixed.
    EXPECT_FALSE(objectDisplayOf(view).uniform);
    // The unlocked frame already has this setting and the locked one may not take it, so there is
    // nothing left to change.
    EXPECT_FALSE(setObjectDisplay(view, model::ImageDisplay::high));
}

TEST_F(ObjectCommandsTest, ShapesConvertWithThePolygonRulesOfTheShapeTools)
{
    const core::Id rect = builder().addRect(QRectF(10, 10, 60, 40));
    const core::Id line = builder().addObject(model::makeLineObject(QPointF(10, 100), QPointF(100, 100)));
    select({ line });
    EXPECT_FALSE(canConvertShape(view));
    select({ line, rect });
    // A line in the selection does not block the command. It is left out of the targets, and below
    // it is still a line after the conversion.
    EXPECT_EQ(convertibleObjects(view), QList<core::Id> { rect });
    ASSERT_TRUE(convertShape(view, model::ShapeKind::ellipse));
    EXPECT_EQ(object(rect).shape, model::ShapeKind::ellipse);
    EXPECT_EQ(object(line).kind, model::ObjectKind::line);
    EXPECT_EQ(newSteps().last(), QStringLiteral("Convert Shape"));

    struct Case
    {
        // Held as QVariant so that a case can also stand for a setting that is missing: giving
        // setProperty an invalid QVariant removes a dynamic property.
        QVariant sides;
        QVariant inset;
        int wantSides;
        double wantInset;
    };
    // Sides are kept within 3 to 100 and the inset within 0 to 99, so 2 becomes 3, 150 becomes 99,
    // 500 becomes 100 and -4 becomes 0. Missing settings give 6 sides and no inset.
    const QList<Case> cases {
        { 2, 150.0, 3, 99 },
        { 500, -4.0, 100, 0 },
        { QVariant(), QVariant(), 6, 0 },
    };
    for (const Case& c : cases) {
        uiState->setProperty(objtools::kPolygonSidesProperty, c.sides);
        uiState->setProperty(objtools::kPolygonInsetProperty, c.inset);
        ASSERT_TRUE(convertShape(view, model::ShapeKind::polygon));
        EXPECT_EQ(object(rect).polygonSides, c.wantSides);
        EXPECT_EQ(object(rect).polygonInset, c.wantInset);
        // Back to a rectangle, so that the next turn is again a real conversion and has to read
        // the settings anew.
        ASSERT_TRUE(convertShape(view, model::ShapeKind::rectangle));
    }
}

TEST_F(ObjectCommandsTest, FramesThreadInSelectionOrderAndThreadCommandsNeedAThread)
{
    const core::Id a = builder().addTextFrame(QStringLiteral("A"), QRectF(10, 10, 60, 40));
    const core::Id b = builder().addTextFrame(QStringLiteral("B"), QRectF(80, 10, 60, 40));
    const core::Id c = builder().addTextFrame(QStringLiteral("C"), QRectF(150, 10, 60, 40));
    const core::Id shape = builder().addRect(QRectF(10, 100, 30, 30));
    // One object that is not a text frame is enough to rule out threading for the whole selection.
    select({ c, a, shape });
    EXPECT_FALSE(canThreadFrames(view));
    select({ c, a, b });
    ASSERT_TRUE(threadSelectedFrames(view));
    // Fetched after the command, since data taken earlier would not show the new links. The order
    // is c, a, b as selected, although a lies leftmost on the page.
    const auto doc = document->data();
    EXPECT_EQ(doc->nextFrame(c), a);
    EXPECT_EQ(doc->nextFrame(a), b);
    EXPECT_EQ(newSteps().last(), QStringLiteral("Thread Text Frames"));

    // A link the document refuses undoes the whole command and says why.
    const core::Id d = builder().addTextFrame(QStringLiteral("D"), QRectF(220, 10, 60, 40));
    // The request is d to b and b to c. But b already follows a, and c heads the thread that ends
    // in b, so the second link would close a loop.
    select({ d, b, c });
    const QStringList labels = newSteps();
    EXPECT_FALSE(threadSelectedFrames(view));
    EXPECT_EQ(newSteps(), labels);
    // No part of the request may remain: d has no next frame, the labels are unchanged, and
    // exactly one hint has been shown.
    EXPECT_EQ(document->data()->nextFrame(d), core::kNoId);
    ASSERT_EQ(hints.size(), 1);

    select({ b });
    // b ends its thread, so no link follows it that could be broken, but it can still be taken out
    // of the thread.
    EXPECT_FALSE(canBreakThread(view));
    EXPECT_TRUE(canRemoveFromThread(view));
    select({ a });
    ASSERT_TRUE(breakThreadAfterFrame(view));
    EXPECT_EQ(document->data()->nextFrame(a), core::kNoId);
    const core::Id alone = builder().addTextFrame(QStringLiteral("alone"), QRectF(10, 150, 60, 40));
    select({ alone });
    // A frame with neither a previous nor a next one has no thread to leave.
    EXPECT_FALSE(canRemoveFromThread(view));
}

TEST_F(ObjectCommandsTest, OverriddenMasterItemsAreDetached)
{
    const core::Id masterItem = addMasterItem(QRectF(20, 20, 30, 30));
    const core::Id plain = builder().addRect(QRectF(100, 100, 30, 30));
    select({ plain });
    EXPECT_FALSE(hasMasterOverrides(view));
    // The override is an object of the page with its own id, and its masterItem field ties it to
    // the item on the master.
    const core::Id overridden = document->overrideMasterItem(builder().page(), masterItem);
    ASSERT_NE(overridden, core::kNoId);
    select({ overridden, plain });
    // The plain rectangle is selected too but has no master item, so it is not listed.
    EXPECT_EQ(overriddenMasterItems(view), QList<core::Id> { overridden });
    ASSERT_TRUE(detachFromMaster(view));
    // Detaching clears only the tie; the object can still be looked up under the same id.
    EXPECT_EQ(object(overridden).masterItem, core::kNoId);
    EXPECT_FALSE(hasMasterOverrides(view));
}

TEST_F(ObjectCommandsTest, ApplyNoneThenApplyColorRestoresTheStroke)
{
    const core::Id rect = builder().addRect(QRectF(10, 10, 60, 40));
    const core::Id blue = addSwatch(QStringLiteral("Blue"), 100, 50, 0, 0);
    select({ rect });
    // The true picks the stroke, where false would mean the fill.
    EXPECT_TRUE(applySwatch(view, true, blue));
    EXPECT_EQ(paint(rect).stroke.swatch, blue);
    // applyNone and applyColor take no such argument: the stroke focus decides which paint they
    // change, so it has to be set before them.
    setStrokeFocus(view, true);
    ASSERT_TRUE(applyNone(view));
    EXPECT_EQ(paint(rect).stroke.swatch, model::kNoneSwatch);
    // Applying none stores the stroke it replaces in the view's command state, and applyColor
    // takes it back from there.
    EXPECT_EQ(commandState(view)->lastStroke, blue);
    ASSERT_TRUE(applyColor(view));
    EXPECT_EQ(paint(rect).stroke.swatch, blue);
    EXPECT_TRUE(uiState->strokeColor().isValid());

    // A deleted swatch falls back to [Black]; with nothing selected only the UI state changes.
    ASSERT_TRUE(document->deleteSwatch(blue, model::kBlackSwatch));
    ASSERT_TRUE(applyColor(view));
    EXPECT_EQ(paint(rect).stroke.swatch, model::kBlackSwatch);
    view->selection()->clear();
    const QStringList labels = newSteps();
    ASSERT_TRUE(defaultFillAndStroke(view));
    // The defaults are no fill and a black stroke. They are kept as swatch ids in the UI state,
    // and without a selection no undo step appears.
    EXPECT_EQ(uiState->property(objtools::kFillSwatchProperty).toULongLong(), model::kNoneSwatch);
    EXPECT_EQ(uiState->property(objtools::kStrokeSwatchProperty).toULongLong(), model::kBlackSwatch);
    EXPECT_EQ(newSteps(), labels);
}

TEST_F(ObjectCommandsTest, SwappingGivesEachObjectItsOwnPaintsTheOtherWayRound)
{
    const core::Id red = addSwatch(QStringLiteral("Red"), 0, 100, 100, 0);
    const core::Id green = addSwatch(QStringLiteral("Green"), 100, 0, 100, 0);
    const core::Id first = builder().addRect(QRectF(10, 10, 60, 40));
    const core::Id second = builder().addRect(QRectF(100, 10, 60, 40));
    // Fill and stroke are both given for each object, so no inherited paint takes part in the
    // swap. The number after the swatch is the tint, and the 40 lets the test follow one paint
    // from stroke to fill.
    model::ObjectProps redFill;
    redFill.fill = model::Paint { red, 100, 0, 0, { 0.5, 0.5 } };
    redFill.stroke = model::Paint { model::kNoneSwatch, 100, 0, 0, { 0.5, 0.5 } };
    ASSERT_TRUE(document->applyObjectProps({ first }, redFill));
    model::ObjectProps greenStroke;
    greenStroke.fill = model::Paint { model::kNoneSwatch, 100, 0, 0, { 0.5, 0.5 } };
    greenStroke.stroke = model::Paint { green, 40, 0, 0, { 0.5, 0.5 } };
    ASSERT_TRUE(document->applyObjectProps({ second }, greenStroke));

    select({ first, second });
    // Each object exchanges its own two paints. If the first object's paints were applied to the
    // whole selection, the second would end up with a red stroke instead of a green fill.
    ASSERT_TRUE(swapFillAndStroke(view));
    EXPECT_EQ(paint(first).fill.swatch, model::kNoneSwatch);
    EXPECT_EQ(paint(first).stroke.swatch, red);
    EXPECT_EQ(paint(second).fill.swatch, green);
    EXPECT_EQ(paint(second).fill.tint, 40);
    EXPECT_EQ(paint(second).stroke.swatch, model::kNoneSwatch);
    EXPECT_EQ(newSteps().last(), QStringLiteral("Swap Fill and Stroke"));
    // One undo takes the swap back, since it was recorded as a single step.
    document->undo();
    EXPECT_EQ(paint(first).fill.swatch, red);

    // Locked objects keep their paint.
    setFlags({ first }, true);
    select({ first });
    // Returns true although the locked object is unchanged, so the result does not tell whether an
    // object was repainted.
    ASSERT_TRUE(swapFillAndStroke(view));
    EXPECT_EQ(paint(first).fill.swatch, red);
}

} // namespace
} // namespace qv::ui::test
