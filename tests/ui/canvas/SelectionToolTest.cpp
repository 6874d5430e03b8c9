// The selection tool through real mouse and key events on a shown canvas: clicks, Shift and Ctrl,
// the marquee, moves with snapping and Alt duplication, ruler guides, arrow nudges, and the handle
// gestures (resize, rotate, the placed image), each one undo step that Escape takes back.

#include "ToolTestSupport.h"

#include "model/geometry/ImageFitting.h"
#include "model/snapshot/DocumentData.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/objtools/ContentState.h"
#include "ui/canvas/tools/SelectionTool.h"

#include <QTest>

#include <array>
#include <cmath>
#include <numbers>

namespace qv::ui::test {
namespace {

using core::Id;

// Coordinates in these tests are document points that at() turns into mouse positions. At the zoom
// set in the constructor one point is one pixel, so a drag of 47 points is also a drag of 47
// pixels, and tolerances in pixels can be read straight off the numbers.
class SelectionToolTest : public CanvasToolTest
{
protected:
    explicit SelectionToolTest(int pages = 1)
        : CanvasToolTest(pages)
    {
        showPage(0, kOnePixelZoom);
        useTool(QStringLiteral("selection"));
    }

    /// A rectangle filled black, so that it is hit inside and not only on its outline.
    Id addBox(const QRectF& rect, int pageIndex = 0)
    {
        model::PageObject box = model::makeRectObject(model::ObjectKind::shape, rect);
        // The fill must hold a Paint before the next line can write a swatch through it.
        box.props.fill = model::Paint();
        box.props.fill->swatch = model::kBlackSwatch;
        return builder().addObject(box, pageIndex);
    }
    QRectF bounds(Id id) const { return document->data()->sceneBounds(id); }
    QList<Id> selected() const { return view->selection()->objects(); }
    int objectCount() const { return int(document->data()->objects.size()); }
    /// A single click: a hover move away first, so that it never counts as a double click.
    void click(QPointF point, Qt::KeyboardModifiers modifiers = {})
    {
        moveTo(QPoint(1, 1), {}, Qt::NoButton);
        press(at(point), modifiers);
        release(at(point), modifiers);
    }
    /// Two presses at one place with no time between them: a double click.
    void doubleClick(QPointF point)
    {
        // The first click hovers away beforehand, so it cannot pair with an earlier click at the
        // same place. The second press follows with no move in between, which is what makes it
        // count as a double click.
        click(point);
        press(at(point));
        release(at(point));
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(view, Qt::Key(key), modifiers); }
    /// The turn of an object's scene transform, degrees.
    double rotationOf(Id id) const
    {
        // In a Qt rotation m11 is the cosine and m12 the sine, so the angle comes out between -180
        // and 180 and is positive for a clockwise turn on screen. It is read from the matrix and
        // not from stored state, so it also covers turns made through transformObjects().
        const QTransform t = document->data()->sceneTransform(id);
        return std::atan2(t.m12(), t.m11()) * 180 / std::numbers::pi;
    }
};

TEST_F(SelectionToolTest, AClickOnOneOfSeveralSelectedMakesItTheKeyObjectAndASecondClickNone)
{
    const Id a = addBox(QRectF(50, 50, 40, 40));
    const Id b = addBox(QRectF(150, 50, 40, 40));
    view->selection()->setObjects({ a, b });
    const int labels = int(document->undoLabels().size());
    // The point lies inside b, which covers 150 to 190 by 50 to 90. As b is already selected, the
    // click must leave both objects selected and only mark b.
    click(QPointF(170, 70));
    EXPECT_EQ(view->selection()->keyObject(), b);
    EXPECT_EQ(selected(), (QList<Id> { a, b }));
    // This is a second single click and not a double click, because click() moves the pointer away
    // first.
    click(QPointF(170, 70));
    EXPECT_EQ(view->selection()->keyObject(), core::kNoId);
    EXPECT_EQ(document->undoLabels().size(), labels) << "clicks change no geometry";

    view->selection()->setObjects({ a });
    click(QPointF(70, 70));
    EXPECT_EQ(view->selection()->keyObject(), core::kNoId) << "the only selected object becomes no key";
}

TEST_F(SelectionToolTest, ShiftClickDeselectsOnReleaseWhileAShiftDragMovesTheWholeSelection)
{
    const Id a = addBox(QRectF(50, 50, 40, 40));
    const Id b = addBox(QRectF(150, 50, 40, 40));
    view->selection()->setObjects({ a, b });
    // A Shift press on a selected object may start either a deselection or a drag, so nothing may
    // change until the release or a move tells which.
    press(at(QPointF(70, 70)), Qt::ShiftModifier);
    EXPECT_TRUE(view->selection()->contains(a)) << "only the release deselects";
    release(at(QPointF(70, 70)), Qt::ShiftModifier);
    EXPECT_EQ(selected(), QList<Id> { b });

    view->selection()->setObjects({ a, b });
    // The pointer goes straight down by 47, so both tops go from 50 to 97. The press lands on the
    // already selected a and must not drop it from the move.
    drag(at(QPointF(70, 70)), at(QPointF(70, 117)), Qt::ShiftModifier);
    EXPECT_EQ(selected(), (QList<Id> { a, b }));
    EXPECT_EQ(bounds(a), QRectF(50, 97, 40, 40));
    EXPECT_EQ(bounds(b), QRectF(150, 97, 40, 40));
    EXPECT_EQ(steps().last(), QStringLiteral("Move"));

    const QRectF before = bounds(a);
    // The pointer moves by 51 across and 13 down. The larger part wins, so a goes from left 50 to
    // 101 and its top stays at 97.
    drag(at(QPointF(70, 117)), at(QPointF(121, 130)), Qt::ShiftModifier);
    EXPECT_NEAR(bounds(a).top(), before.top(), 1e-9) << "Shift keeps a shallow drag level";
    EXPECT_NEAR(bounds(a).left(), before.left() + 51, 1e-9);
}

TEST_F(SelectionToolTest, CtrlClickStepsDownThePileAndWrapsToTheTop)
{
    const Id bottom = addBox(QRectF(50, 50, 80, 80));
    const Id middle = addBox(QRectF(60, 60, 80, 80));
    const Id top = addBox(QRectF(70, 70, 80, 80));
    // The point is inside all three boxes, which cover 50 to 130, 60 to 140 and 70 to 150 in both
    // directions.
    const QPointF pile(100, 100);
    click(pile);
    EXPECT_EQ(selected(), QList<Id> { top });
    // Each Ctrl click steps down from the object that the pass before selected, so the order of
    // the list matters: middle, bottom, then round to the top again.
    for (const Id expected : { middle, bottom, top }) {
        click(pile, Qt::ControlModifier);
        EXPECT_EQ(selected(), QList<Id> { expected });
    }
}

TEST_F(SelectionToolTest, AMarqueeSelectsWhatItTouchesAddsWithShiftAndNothingBelowThreePixels)
{
    const Id a = addBox(QRectF(50, 50, 40, 40));
    const Id b = addBox(QRectF(150, 50, 40, 40));
    const Id c = addBox(QRectF(150, 130, 40, 30));
    view->selection()->setObjects({ a });
    drag(at(QPointF(120, 20)), at(QPointF(122, 20)));
    EXPECT_TRUE(selected().isEmpty()) << "a 2 px marquee selects nothing; the press cleared the selection";

    // Neither box is enclosed. The marquee ends at y 60, so it covers only the upper 10 points of
    // a and a 10 by 10 corner of b, which shows that touching is enough.
    drag(at(QPointF(40, 40)), at(QPointF(160, 60)));
    EXPECT_EQ(selected(), (QList<Id> { a, b }));
    // This marquee is drawn from right to left. It overlaps c only between x 185 and 190 and y 130
    // and 140, and misses b, which ends at y 90.
    drag(at(QPointF(210, 120)), at(QPointF(185, 140)), Qt::ShiftModifier);
    EXPECT_EQ(selected(), (QList<Id> { a, b, c })) << "Shift adds; nothing is removed";
    // Three of the entries come from adding the boxes, and the list already holds one before them.
    EXPECT_EQ(document->undoLabels().size(), 1 + 3) << "selecting is no undo step";
}

TEST_F(SelectionToolTest, AMarqueeAfterAnEditTakesTheObjectsAsTheyAreNow)
{
    const Id a = addBox(QRectF(50, 50, 40, 40));
    drag(at(QPointF(40, 40)), at(QPointF(100, 100)));
    ASSERT_EQ(selected(), QList<Id> { a });
    // The same marquee again, once the box moved away and another took its place.
    ASSERT_TRUE(document->transformObjects({ a }, QTransform::fromTranslate(150, 0)));
    // The new box lies inside the repeated marquee, while a now covers x 200 to 240. Selecting a
    // here would mean that the tool still worked from the positions of the first drag.
    const Id b = addBox(QRectF(55, 55, 30, 30));
    drag(at(QPointF(40, 40)), at(QPointF(100, 100)));
    EXPECT_EQ(selected(), QList<Id> { b });
    drag(at(QPointF(180, 40)), at(QPointF(250, 100)));
    EXPECT_EQ(selected(), QList<Id> { a });
}

TEST_F(SelectionToolTest, AGuideReleasedOffTheCanvasIsDeletedInOneMoveGuideStepUnlessGuidesAreLocked)
{
    const Id guide = addGuide(model::Orientation::vertical, 250);
    const int labels = int(document->undoLabels().size());
    // The press is one pixel beside the guide, which still grabs it and selects it at once, before
    // any move.
    press(at(QPointF(251, 100)));
    EXPECT_EQ(view->selectedGuides(), QList<Id> { guide });
    moveTo(at(QPointF(270, 100)));
    // The guide keeps its distance from the pointer instead of jumping to it: the pointer goes
    // from 251 to 270, which is 19, so the guide goes from 250 to 269.
    EXPECT_NEAR(document->data()->guide(guide)->position, 269, 1e-9);
    // A point 20 pixels past the right edge of the widget, given in widget coordinates and so not
    // passed through at().
    const QPoint outside(view->width() + 20, 100);
    moveTo(outside);
    release(outside);
    EXPECT_EQ(document->data()->guide(guide), nullptr);
    EXPECT_TRUE(view->selectedGuides().isEmpty());
    // The moves on the canvas and the deletion at the end share one step. The undo below must
    // therefore bring the guide back at 250, where the drag began, and not at 269, where it was
    // last seen.
    EXPECT_EQ(document->undoLabels().size(), labels + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Move Guide"));
    ASSERT_TRUE(document->undo());
    // This has to stop the test on failure, since the next line reads through the pointer.
    ASSERT_NE(document->data()->guide(guide), nullptr);
    EXPECT_NEAR(document->data()->guide(guide)->position, 250, 1e-9);

    model::DocumentSettings lockedGuides = document->data()->settings;
    lockedGuides.guidesLocked = true;
    ASSERT_TRUE(document->setDocumentSettings(lockedGuides));
    // Counted after the settings change, so that a step made by locking the guides is not blamed
    // on the gesture.
    const int locked = int(document->undoLabels().size());
    press(at(QPointF(250, 100)));
    moveTo(outside);
    release(outside);
    ASSERT_NE(document->data()->guide(guide), nullptr) << "locked guides are neither dragged nor dragged off";
    EXPECT_NEAR(document->data()->guide(guide)->position, 250, 1e-9);
    // The arrow key must not get round the lock either.
    key(Qt::Key_Right);
    EXPECT_NEAR(document->data()->guide(guide)->position, 250, 1e-9);
    EXPECT_EQ(document->undoLabels().size(), locked);
}

TEST_F(SelectionToolTest, ArrowKeysNudgeByTheStepTenTimesWithShiftATenthWithCtrlShiftWithinItsRange)
{
    const Id a = addBox(QRectF(50, 50, 40, 40));
    view->selection()->setObjects({ a });
    view->setFocus();
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        int key;
        QPointF moved;
    };
    // The fields are the modifiers, the key and the expected shift at the step of 1 in force here.
    // An empty point means that the key must do nothing at all: no move and no undo step.
    const Case cases[] = {
        { {}, Qt::Key_Right, QPointF(1, 0) },
        { Qt::ShiftModifier, Qt::Key_Down, QPointF(0, 10) },
        { Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Left, QPointF(-0.1, 0) },
        { Qt::ControlModifier, Qt::Key_Right, QPointF() },
        { Qt::AltModifier, Qt::Key_Up, QPointF() },
    };
    for (const Case& c : cases) {
        // The same box is nudged again and again, so each case is measured from where the last one
        // left it.
        const QPointF before = bounds(a).topLeft();
        const int labels = int(document->undoLabels().size());
        key(c.key, c.modifiers);
        EXPECT_NEAR(bounds(a).left() - before.x(), c.moved.x(), 1e-9) << c.key;
        EXPECT_NEAR(bounds(a).top() - before.y(), c.moved.y(), 1e-9) << c.key;
        EXPECT_EQ(document->undoLabels().size(), labels + (c.moved.isNull() ? 0 : 1)) << c.key;
    }
    EXPECT_EQ(document->undoText(), QStringLiteral("Move"));

    struct StepCase
    {
        double stored;
        double used;
    };
    // A stored step is limited to the range 0.001 to 720 when it is used: 1e9 moves by 720, and 0
    // and -5 both move by 0.001, so a negative step does not turn the direction round. Infinity is
    // not cut to 720 but falls back to the step of 1.
    for (const StepCase& c : { StepCase { 1e9, 720 }, StepCase { 0, 0.001 }, StepCase { -5, 0.001 },
             StepCase { std::numeric_limits<double>::infinity(), 1 } }) {
        session->preferences()->setCursorKeyIncrement(c.stored);
        const double before = bounds(a).left();
        key(Qt::Key_Right);
        EXPECT_NEAR(bounds(a).left() - before, c.used, 1e-9) << c.stored;
    }
}

TEST_F(SelectionToolTest, ADragMovesWithSnappingInOneStepAndEscapeBringsTheObjectsBack)
{
    const Id a = addBox(QRectF(50, 50, 40, 40));
    addGuide(model::Orientation::vertical, 152);
    const int labels = int(document->undoLabels().size());
    press(at(QPointF(70, 70)));
    // Ten separate moves, from x 80 to 170, so that the single undo step checked below really
    // stands for many pointer events.
    for (int x = 80; x <= 170; x += 10)
        moveTo(at(QPointF(x, 70)));
    release(at(QPointF(170, 70)));
    // The pointer moved by 100, which would put the left edge at 150. The guide at 152 pulls it
    // the last two points.
    EXPECT_EQ(bounds(a), QRectF(152, 50, 40, 40)) << "the left edge snaps to the guide two points away";
    EXPECT_EQ(document->undoLabels().size(), labels + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Move"));

    press(at(QPointF(170, 70)));
    moveTo(at(QPointF(200, 120)));
    EXPECT_NE(bounds(a).topLeft(), QPointF(152, 50));
    // Escape comes while the button is still down. The release after it must find no gesture to
    // finish, or the move would be recorded after all.
    key(Qt::Key_Escape);
    release(at(QPointF(200, 120)));
    EXPECT_EQ(bounds(a), QRectF(152, 50, 40, 40));
    EXPECT_EQ(document->undoLabels().size(), labels + 1);
    // A drag that is broken off must also close the undo macro it opened, or later edits would be
    // gathered into it.
    EXPECT_FALSE(document->isInMacro());
}

TEST_F(SelectionToolTest, AnAltDragMovesACopyInOneDuplicateStep)
{
    const Id a = addBox(QRectF(50, 50, 40, 40));
    const int count = objectCount();
    // The pointer moves by 57 across and 13 down, so the copy lands at 50 + 57 = 107 and 50 + 13 =
    // 63.
    drag(at(QPointF(70, 70)), at(QPointF(127, 83)), Qt::AltModifier);
    EXPECT_EQ(objectCount(), count + 1);
    EXPECT_EQ(bounds(a), QRectF(50, 50, 40, 40)) << "the original stays";
    ASSERT_EQ(selected().size(), 1);
    EXPECT_NE(selected().first(), a);
    EXPECT_EQ(bounds(selected().first()), QRectF(107, 63, 40, 40));
    EXPECT_EQ(document->undoText(), QStringLiteral("Duplicate"));
    // One undo has to take back both the copying and the move, which leaves no copy lying at the
    // old place.
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(objectCount(), count);
}

TEST_F(SelectionToolTest, ARefusedDuplicationEndsTheDragWithTheDocumentUnchanged)
{
    const Id a = addBox(QRectF(50, 50, 40, 40));
    // The content of an inline frame that no page shows cannot be copied: the whole duplication is refused.
    const Id text = builder().addTextFrame(QStringLiteral("x"), QRectF(150, 50, 100, 60));
    model::PageObject holder = model::makeRectObject(model::ObjectKind::graphicFrame, QRectF(0, 0, 20, 20));
    holder.anchorStory = document->data()->object(text)->story;
    Id content = core::kNoId;
    // Frame and content refer to each other. The inner object needs the frame's id before it is
    // added, and the frame can name its content only afterwards, so both are built within one
    // draft.
    builder().build([&](model::Draft& draft) {
        const Id frame = builder().addObjectTo(draft, holder, 0);
        model::PageObject inner = model::makeRectObject(model::ObjectKind::shape, QRectF(0, 0, 10, 10));
        inner.container = frame;
        content = builder().addObjectTo(draft, inner, 0);
        draft.object(frame)->content = content;
    });
    // The callback answers with an empty optional for every object, which says that no page shows
    // the inline frame.
    document->setAnchoredShowing([](Id) { return std::optional<model::AnchoredShowing>(); });
    view->selection()->setObjects({ a, content });
    // If the selection had not taken the inner object, the drag would duplicate only a, which
    // works, and the refusal would never be reached.
    ASSERT_EQ(selected().size(), 2);
    const int labels = int(document->undoLabels().size());
    const int count = objectCount();
    // The same Alt drag as in the test before, where it succeeds for a alone. One object that
    // cannot be copied must stop the whole gesture, including the move of a.
    drag(at(QPointF(70, 70)), at(QPointF(127, 83)), Qt::AltModifier);
    EXPECT_EQ(objectCount(), count);
    EXPECT_EQ(bounds(a), QRectF(50, 50, 40, 40)) << "the originals do not move under \"Duplicate\"";
    EXPECT_EQ(document->undoLabels().size(), labels);
    EXPECT_FALSE(document->isInMacro());
}

TEST_F(SelectionToolTest, DoubleClicksGoIntoLinesAndTextFrames)
{
    const Id line = builder().addObject(model::makeLineObject(QPointF(40, 150), QPointF(120, 150)));
    doubleClick(QPointF(80, 150));
    EXPECT_EQ(selected(), QList<Id> { line });
    EXPECT_EQ(uiState->toolId(), QStringLiteral("direct-selection"));

    // The double click on the line switched to another tool, so the selection tool has to be
    // chosen again before the frame is tried.
    useTool(QStringLiteral("selection"));
    const Id frame = builder().addTextFrame(QStringLiteral("Hello"), QRectF(160, 40, 100, 60));
    doubleClick(QPointF(200, 60));
    // Being in the text is checked by comparing the story of the text selection with that of the
    // frame, since a caret selects no object.
    EXPECT_EQ(view->selection()->text().story, document->data()->object(frame)->story) << "the caret is in its story";
    EXPECT_EQ(uiState->toolId(), QStringLiteral("type"));
}

// ---- Handle gestures ----

TEST(SelectionToolResizeRect, KeepsOnePointNeverTurnsOverAndKeepsProportionsByTheRule)
{
    const QRectF start(100, 100, 100, 50);
    struct Case
    {
        // Handles are counted clockwise from 1 at the top left: 2 is the top side, 4 the right
        // side, 5 the bottom right corner and 8 the left side.
        quint8 handle;
        QPointF point;
        bool proportions;
        bool centre;
        QRectF expected;
    };
    // The start box spans 100 to 200 by 100 to 150, with its centre at (150, 125). Dragging handle
    // 1 past the fixed corner (200, 150) leaves 1 by 1 at (199, 149). In the fifth case the
    // factors are 150 / 100 = 1.5 and 100 / 50 = 2, so 2 applies to both sides. In the seventh, y
    // 200 is 75 below the centre, so the height is 150, the factor 3 and the width 300, spread
    // evenly about x 150.
    const Case cases[] = {
        { 5, QPointF(0, 0), false, false, QRectF(100, 100, 1, 1) },
        { 1, QPointF(400, 400), false, false, QRectF(199, 149, 1, 1) },
        { 5, QPointF(0, 0), false, true, QRectF(149.5, 124.5, 1, 1) },
        { 5, QPointF(250, 200), false, false, QRectF(100, 100, 150, 100) },
        { 5, QPointF(250, 200), true, false, QRectF(100, 100, 200, 100) }, // the larger factor, 2
        { 4, QPointF(300, 130), true, false, QRectF(100, 75, 200, 100) }, // the height centred
        { 6, QPointF(130, 200), true, true, QRectF(0, 50, 300, 150) },
        { 8, QPointF(50, 0), false, true, QRectF(50, 100, 200, 50) },
    };
    for (const Case& c : cases) {
        const QRectF got = SelectionTool::resizeRect(start, c.handle, c.point, c.proportions, c.centre);
        EXPECT_NEAR(got.left(), c.expected.left(), 1e-9) << int(c.handle);
        EXPECT_NEAR(got.top(), c.expected.top(), 1e-9) << int(c.handle);
        EXPECT_NEAR(got.width(), c.expected.width(), 1e-9) << int(c.handle);
        EXPECT_NEAR(got.height(), c.expected.height(), 1e-9) << int(c.handle);
    }
}

TEST(SelectionToolResizeCursor, FollowsTheTurnOfTheBox)
{
    // The right handle pulls sideways on an upright box. A quarter turn makes it pull up and down,
    // and 45 degrees clockwise brings it to the lower right, so it takes the falling diagonal. A
    // full turn backwards must give the same shape as no turn.
    EXPECT_EQ(SelectionTool::resizeCursorShape(4, 0), Qt::SizeHorCursor);
    EXPECT_EQ(SelectionTool::resizeCursorShape(4, 90), Qt::SizeVerCursor);
    EXPECT_EQ(SelectionTool::resizeCursorShape(4, 45), Qt::SizeFDiagCursor);
    EXPECT_EQ(SelectionTool::resizeCursorShape(1, 0), Qt::SizeFDiagCursor);
    EXPECT_EQ(SelectionTool::resizeCursorShape(3, -360), Qt::SizeBDiagCursor);
}

TEST_F(SelectionToolTest, ACornerDraggedAcrossStopsAtOnePointInOneResizeStepAndEscapeUndoesIt)
{
    const Id a = addBox(QRectF(50, 50, 100, 60));
    view->selection()->setObjects({ a });
    const int labels = int(document->undoLabels().size());
    press(at(QPointF(150, 110)));
    moveTo(at(QPointF(120, 90)));
    // The pointer passes the fixed corner at (50, 50) on both axes. The box must not flip over to
    // the other side, but stay at the smallest size of 1 by 1 with that corner in place.
    moveTo(at(QPointF(10, 10)));
    release(at(QPointF(10, 10)));
    EXPECT_EQ(bounds(a), QRectF(50, 50, 1, 1));
    EXPECT_EQ(document->undoLabels().size(), labels + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Resize"));

    ASSERT_TRUE(document->undo());
    // Counted anew after the undo, as the cancelled gesture below is compared with the list as it
    // stands now.
    const int undone = int(document->undoLabels().size());
    press(at(QPointF(150, 110)));
    moveTo(at(QPointF(200, 170)));
    EXPECT_EQ(bounds(a), QRectF(50, 50, 150, 120));
    key(Qt::Key_Escape);
    EXPECT_EQ(bounds(a), QRectF(50, 50, 100, 60));
    // The resize was already taken back, so this late release must neither resize again nor add a
    // step.
    release(at(QPointF(200, 170)));
    EXPECT_EQ(document->undoLabels().size(), undone);
}

/// Two single pages, each a spread of its own.
class SelectionToolOverTwoSpreadsTest : public SelectionToolTest
{
protected:
    SelectionToolOverTwoSpreadsTest()
        : SelectionToolTest(2)
    {
    }
};

TEST_F(SelectionToolOverTwoSpreadsTest, TheHandlesOfASelectionOverTwoSpreadsActOnTheBoxDrawnOnTheFirstWhileItsBodyMovesAll)
{
    const Id a = addBox(QRectF(50, 50, 100, 60));
    const Id b = addBox(QRectF(170, 130, 30, 30));
    const Id other = addBox(QRectF(250, 200, 40, 40), 1);
    // The whole test depends on this: with both pages on one spread, a single box would be drawn
    // around all three objects.
    ASSERT_NE(view->spreadOfPage(builder().page(0)), view->spreadOfPage(builder().page(1)));
    view->selection()->setObjects({ a, b, other });
    const QRectF otherBefore = bounds(other);
    const int labels = int(document->undoLabels().size());

    // Where the corner of a box of all three would lie on the first spread: nothing is drawn there.
    press(at(QPointF(290, 240)));
    // With no handle under the press, the move must not resize anything, although the spot is the
    // corner of the three objects' page coordinates taken together.
    moveTo(at(QPointF(320, 260)));
    release(at(QPointF(320, 260)));
    EXPECT_EQ(bounds(a), QRectF(50, 50, 100, 60));
    EXPECT_EQ(bounds(other), otherBefore);
    EXPECT_EQ(document->undoLabels().size(), labels);

    // The corner of the box drawn around a and b resizes them about that box, its edges following
    // the pointer; the other spread's object stays exactly as it was.
    const auto geometry = [this](Id id) {
        // The transform and the rectangle are compared number by number and exactly, because a
        // scale moved from one into the other could leave the bounds the same.
        const QTransform t = document->data()->sceneTransform(id);
        const QRectF r = document->data()->object(id)->rect;
        return std::array { t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy(), r.x(), r.y(), r.width(),
            r.height() };
    };
    const auto otherGeometry = geometry(other);
    // The press on empty canvas above cleared the selection, so it is made again.
    view->selection()->setObjects({ a, b, other });
    // The box around a and b spans 50 to 200 by 50 to 160. Its corner goes to (230, 190), so the
    // widths grow by 180 / 150 = 1.2 and the heights by 140 / 110, both measured from the top left
    // corner at (50, 50).
    drag(at(QPointF(200, 160)), at(QPointF(230, 190)));
    EXPECT_EQ(document->undoLabels().size(), labels + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Resize"));
    EXPECT_NEAR(bounds(b).right(), 230, 1e-9);
    EXPECT_NEAR(bounds(b).bottom(), 190, 1e-9);
    EXPECT_NEAR(bounds(a).left(), 50, 1e-9);
    EXPECT_NEAR(bounds(a).top(), 50, 1e-9);
    EXPECT_EQ(geometry(other), otherGeometry);
    // The turn below counts on the first positions of a and b, so the resize is taken back.
    document->undo();

    // A turn from beyond the drawn corner turns a and b about that box's centre, and only them.
    const QPointF pivot(125, 105);
    // Eight points beyond the drawn corner at (200, 160) in both directions, where a press rotates
    // and no longer resizes.
    const QPointF ring(208, 168);
    const double radius = std::hypot(ring.x() - pivot.x(), ring.y() - pivot.y());
    // The pointer is led 52 degrees round the pivot. Shift brings that to the nearest multiple of
    // 45, so the objects turn by exactly 45.
    const double turned = std::atan2(ring.y() - pivot.y(), ring.x() - pivot.x()) + 52 * std::numbers::pi / 180;
    const QPointF end = pivot + QPointF(std::cos(turned), std::sin(turned)) * radius;
    drag(at(ring), at(end), Qt::ShiftModifier);
    EXPECT_EQ(document->undoText(), QStringLiteral("Rotate"));
    EXPECT_NEAR(rotationOf(a), 45, 1e-9);
    EXPECT_NEAR(rotationOf(b), 45, 1e-9);
    // Qt applies the last call first: the pivot goes to the origin, the turn follows, then the way
    // back. The centre of b, 60 right of and 40 below the pivot, comes to about (139.14, 175.71),
    // so b is carried round the common centre and not only turned in place.
    const QPointF bCentre
        = QTransform().translate(pivot.x(), pivot.y()).rotate(45).translate(-pivot.x(), -pivot.y()).map(QPointF(185, 145));
    EXPECT_NEAR(bounds(b).center().x(), bCentre.x(), 1e-9);
    EXPECT_NEAR(bounds(b).center().y(), bCentre.y(), 1e-9);
    EXPECT_EQ(geometry(other), otherGeometry);
    document->undo();

    // The body moves every selected object, the drawn box snapping to the first spread's guide.
    addGuide(model::Orientation::vertical, 212);
    // Counted only now, so that adding the guide is not taken for part of the move.
    const int beforeMove = int(document->undoLabels().size());
    // The pointer moves by 10, which would put the right edge of the drawn box at 210. The guide
    // at 212 adds 2, and the resulting 12 must also reach the object on the other spread.
    drag(at(QPointF(100, 80)), at(QPointF(110, 80)));
    EXPECT_EQ(document->undoLabels().size(), beforeMove + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Move"));
    EXPECT_EQ(bounds(b).right(), 212) << "the box's right edge snaps to the guide two points away";
    const QPointF moved = bounds(a).topLeft() - QPointF(50, 50);
    EXPECT_EQ(moved.x(), 12);
    EXPECT_EQ(bounds(other), otherBefore.translated(moved));
}

TEST_F(SelectionToolTest, ShiftOnACornerTakesTheLargerFactor)
{
    const Id a = addBox(QRectF(50, 50, 100, 60));
    view->selection()->setObjects({ a });
    // The width would grow by 123 / 100 = 1.23 and the height by 120 / 60 = 2. The larger factor
    // is used for both, so the box goes past the pointer's x.
    drag(at(QPointF(150, 110)), at(QPointF(173, 170)), Qt::ShiftModifier);
    EXPECT_EQ(bounds(a), QRectF(50, 50, 200, 120)) << "the height doubles, so does the width";
}

TEST_F(SelectionToolTest, AnUprightTopHandleSnapsItsEdgeWhileATurnedFrameDoesNotSnap)
{
    addGuide(model::Orientation::horizontal, 40);
    const Id a = addBox(QRectF(50, 60, 100, 60));
    view->selection()->setObjects({ a });
    // The bottom stays at 120. With the top pulled from 42 to the guide at 40, the height becomes
    // 80.
    drag(at(QPointF(100, 60)), at(QPointF(103, 42)));
    EXPECT_EQ(bounds(a), QRectF(50, 40, 100, 80)) << "the top snaps to the guide; the x of the pointer plays no part";

    const Id turned = addBox(QRectF(170, 60, 60, 60));
    ASSERT_TRUE(document->transformObjects(
        { turned }, QTransform().translate(200, 90).rotate(30).translate(-200, -90)));
    view->selection()->setObjects({ turned });
    // A copy, not a reference: the drag changes the object, and the expected rectangle is worked
    // out from the state before it.
    const model::PageObject start = *document->data()->object(turned);
    const render::SelectionHandles handles = render::selectionHandles(*document->data(), { turned });
    // The array counts from 0, so index 1 is the top handle, which resizeRect() below knows as 2.
    const QPointF handle = handles.handles[1];
    // The target is again two points from the guide, the distance that made the upright box snap.
    // The x is rounded because mouse positions are whole pixels.
    const QPointF target(std::round(handle.x()), 42);
    drag(at(handle), at(target));
    // resizeRect() works in the upright coordinates of the box, so the scene point is first mapped
    // back through the inverse of the turn.
    const QRectF expected = SelectionTool::resizeRect(start.rect, 2, handles.transform.inverted().map(target), false, false);
    const QRectF got = document->data()->object(turned)->rect;
    EXPECT_NEAR(got.top(), expected.top(), 0.01) << "the pointer, not the guide";
    EXPECT_NEAR(got.height(), expected.height(), 0.01);
}

TEST_F(SelectionToolTest, CtrlResizingAGraphicFrameScalesItsImageAndOffset)
{
    model::PageObject frame = model::makeRectObject(model::ObjectKind::graphicFrame, QRectF(50, 50, 100, 60));
    frame.image.link.absolutePath = QStringLiteral("/nowhere/picture.png");
    // The size is given by hand, so the test needs no picture file at that path.
    frame.image.naturalSize = QSizeF(80, 40);
    frame.image.offset = frame.rect.topLeft() + QPointF(10, 5);
    const Id id = builder().addObject(frame);
    const model::PageObject start = *document->data()->object(id);
    view->selection()->setObjects({ id });
    // The right handle sits at half height, y 80. Widening from 100 to 200 doubles scaleX and
    // leaves scaleY alone, and the image's distance from the frame's left edge goes from 10 to 20.
    drag(at(QPointF(150, 80)), at(QPointF(250, 80)), Qt::ControlModifier);
    const model::PageObject* now = document->data()->object(id);
    EXPECT_NEAR(now->image.scaleX, 2, 1e-9);
    EXPECT_NEAR(now->image.scaleY, 1, 1e-9);
    EXPECT_NEAR(now->image.offset.x() - now->rect.left(), 2 * (start.image.offset.x() - start.rect.left()), 1e-9);
    EXPECT_EQ(document->undoText(), QStringLiteral("Resize"));

    drag(at(QPointF(250, 80)), at(QPointF(200, 80)));
    // The frame narrows from 200 to 150 here, which with Ctrl would have changed the scale.
    EXPECT_NEAR(document->data()->object(id)->image.scaleX, 2, 1e-9) << "without Ctrl the image keeps its size";
}

TEST_F(SelectionToolTest, ADoubleClickEditsThePlacedImageWhichADragMovesInOneStep)
{
    model::PageObject frame = model::makeRectObject(model::ObjectKind::graphicFrame, QRectF(50, 50, 100, 60));
    frame.image.link.absolutePath = QStringLiteral("/nowhere/picture.png");
    frame.image.naturalSize = QSizeF(80, 40);
    const Id id = builder().addObject(frame);
    const QPointF offset = document->data()->object(id)->image.offset;
    doubleClick(QPointF(70, 60));
    EXPECT_EQ(objtools::contentEditFrame(view), id);
    drag(at(QPointF(100, 95)), at(QPointF(113, 102)));
    // The image follows the pointer by 13 and 7, while the bounds of the frame show that the same
    // drag did not move the frame.
    EXPECT_EQ(document->data()->object(id)->image.offset, offset + QPointF(13, 7));
    EXPECT_EQ(bounds(id), QRectF(50, 50, 100, 60)) << "the frame stays";
    EXPECT_EQ(document->undoText(), QStringLiteral("Move Content"));
    key(Qt::Key_Escape);
    EXPECT_EQ(objtools::contentEditFrame(view), core::kNoId) << "Escape ends content editing";
}

TEST_F(SelectionToolTest, ShiftRotatesInFortyFiveDegreeStepsAboutTheCentre)
{
    const Id a = addBox(QRectF(100, 60, 60, 60));
    view->selection()->setObjects({ a });
    const QPointF centre(130, 90);
    const QPointF ring(168, 52); // beyond the top-right corner, inside the rotation ring
    press(at(ring), Qt::ShiftModifier);
    // The press alone settles that this is a rotation. The cast holds because the fixture made the
    // selection tool the current one.
    EXPECT_EQ(static_cast<SelectionTool*>(view->currentTool())->gesture(), SelectionTool::Gesture::rotating);
    const double radius = std::hypot(ring.x() - centre.x(), ring.y() - centre.y());
    const double start = std::atan2(ring.y() - centre.y(), ring.x() - centre.x());
    // 52 degrees is no multiple of 45, so a result of 45 can come only from the rounding that
    // Shift brings.
    const double turned = start + 52 * std::numbers::pi / 180;
    const QPointF end = centre + QPointF(std::cos(turned), std::sin(turned)) * radius;
    moveTo(at((ring + end) / 2), Qt::ShiftModifier);
    moveTo(at(end), Qt::ShiftModifier);
    release(at(end), Qt::ShiftModifier);
    EXPECT_NEAR(rotationOf(a), 45, 1e-9);
    EXPECT_NEAR(bounds(a).center().x(), centre.x(), 1e-9);
    EXPECT_NEAR(bounds(a).center().y(), centre.y(), 1e-9);
    EXPECT_EQ(document->undoText(), QStringLiteral("Rotate"));
}

TEST_F(SelectionToolTest, ReferencePointZeroTurnsATurnedObjectAboutItsOwnTopLeftCorner)
{
    const Id a = addBox(QRectF(100, 60, 60, 60));
    ASSERT_TRUE(document->transformObjects({ a }, QTransform().translate(130, 90).rotate(20).translate(-130, -90)));
    uiState->setProperty("qv.referencePoint", 0);
    view->selection()->setObjects({ a });
    const model::PageObject* object = document->data()->object(a);
    // This is the object's own corner carried into the scene. For a box turned by 20 degrees it
    // differs from the top left of its bounds, which would be the wrong point to hold fixed.
    const QPointF corner = document->data()->sceneTransform(a).map(object->rect.topLeft());
    const render::SelectionHandles handles = render::selectionHandles(*document->data(), { a });
    // Index 4 is the bottom right handle. Going on by 15 percent of its distance from the centre
    // leaves the handle and reaches the ring where a press rotates.
    const QPointF outward = handles.handles[4] + (handles.handles[4] - handles.center) * 0.15;
    drag(at(outward), at(outward + QPointF(-20, 30)));
    // The object is looked up again, so that the corner is read from the document as the drag left
    // it.
    object = document->data()->object(a);
    const QPointF after = document->data()->sceneTransform(a).map(object->rect.topLeft());
    // Without this check the test would also pass if the drag had turned nothing, as the corner
    // would then not have moved either.
    EXPECT_NE(rotationOf(a), 20);
    EXPECT_NEAR(after.x(), corner.x(), 1e-6);
    EXPECT_NEAR(after.y(), corner.y(), 1e-6);
}

TEST_F(SelectionToolTest, ResizingTwoLevelLinesScalesTheirWidthAndKeepsThemLevel)
{
    const Id first = builder().addObject(model::makeLineObject(QPointF(20, 100), QPointF(80, 100)));
    const Id second = builder().addObject(model::makeLineObject(QPointF(100, 100), QPointF(160, 100)));
    view->selection()->setObjects({ first, second });
    const int labels = int(document->undoLabels().size());
    // The two lines share a box from x 20 to 160 with no height at all, so there is nothing to
    // work out a vertical factor from. Across, the factor is 210 / 140 = 1.5: the first line grows
    // from 60 to 90 and ends at 110, and both must stay level at y 100.
    drag(at(QPointF(160, 100)), at(QPointF(230, 100)));
    EXPECT_EQ(document->undoLabels().size(), labels + 1);
    EXPECT_NEAR(bounds(second).right(), 230, 1e-6);
    EXPECT_NEAR(bounds(first).left(), 20, 1e-6);
    EXPECT_NEAR(bounds(first).right(), 20 + 60 * 210.0 / 140, 1e-6);
    EXPECT_NEAR(bounds(first).top(), 100, 1e-6);
    EXPECT_NEAR(bounds(second).height(), 0, 1e-6);
}

TEST_F(SelectionToolTest, CtrlShiftClickOverridesTheMasterItemUnderThePointerAndNothingElse)
{
    model::PageObject item = model::makeRectObject(model::ObjectKind::shape, QRectF(200, 100, 40, 40));
    item.props.fill = model::Paint();
    item.props.fill->swatch = model::kBlackSwatch;
    // Giving the object a page of the first master is what makes it a master item and not a page
    // object.
    item.page = document->data()->masters.constFirst().pages.constFirst().id;
    const Id masterItem = builder().addObjectAsIs(item);
    // A page object over part of the master item is hit first, and passed over.
    const Id box = addBox(QRectF(190, 90, 25, 25));
    const int objects = objectCount();
    const int labels = int(document->undoLabels().size());

    view->selection()->setObjects({ box });
    // Nothing lies at this point, so the override has no target and the click must be ignored as a
    // whole. A plain click here would have cleared the selection.
    click(QPointF(60, 60), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(selected(), QList<Id> { box }) << "no master item there: not even the selection changes";
    EXPECT_EQ(objectCount(), objects);

    // This point is inside the master item but outside the box, which ends at 215 by 115, so only
    // the master item could have been hit.
    click(QPointF(230, 130));
    EXPECT_TRUE(selected().isEmpty()) << "a plain click does not reach master items on a document page";

    document->setReadOnly(true);
    // Here the box lies over the master item, so the click has to look past the box. It is first
    // tried on a read-only document and then repeated unchanged, which leaves the read-only state
    // as the only difference between the two.
    click(QPointF(205, 105), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(objectCount(), objects) << "a read-only document overrides nothing";
    document->setReadOnly(false);

    click(QPointF(205, 105), Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(selected().size(), 1);
    const Id copy = selected().constFirst();
    EXPECT_NE(copy, masterItem);
    EXPECT_NE(copy, box);
    EXPECT_EQ(document->data()->object(copy)->page, builder().page());
    // The copy belongs to the document page but keeps a link to the master item it stands for.
    EXPECT_EQ(document->data()->object(copy)->masterItem, masterItem);
    EXPECT_EQ(bounds(copy), bounds(masterItem)) << "the page copy stands where the master shows it";
    EXPECT_EQ(bounds(box), QRectF(190, 90, 25, 25)) << "the press moved nothing";
    // Counted from before all the clicks, so this also shows that the ignored and the refused ones
    // left no step behind.
    EXPECT_EQ(document->undoLabels().size(), labels + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Override Master Item"));
}

} // namespace
} // namespace qv::ui::test
