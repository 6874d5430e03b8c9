// The page tool with real mouse events: a handle drag resizes the active page as one undo step
// "Resize Page" (Escape brings the size back), a page dropped on another takes its place in the
// page order, and the drag's undo macro is its own: never opened inside another, never dropping
// another's levels, finished by a command or a replacement of the tool mid-drag.

#include "ToolTestSupport.h"

#include "model/snapshot/DocumentData.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "ui/canvas/tools/PageTool.h"

#include <QFocusEvent>
#include <QTest>

namespace qv::ui::test {
namespace {

// Selects the page tool for each test and reads sizes back from the document, so the checks see
// what was stored and not what the tool shows.
class PageToolTest : public CanvasToolTest
{
protected:
    PageToolTest() { useTool(QStringLiteral("page")); }

    QSizeF pageSize(int index = 0) const { return document->data()->pageRect(builder().page(index)).size(); }
    /// The view pixel of the right handle of the first page.
    QPoint rightHandle() const { return at(QPointF(kToolPageSize.width(), kToolPageSize.height() / 2)); }
};

TEST_F(PageToolTest, DraggingTheRightHandleAHundredPixelsAtFullSizeAddsSeventyFivePoints)
{
    // The number of undo labels is taken before the press, so the drag's own steps can be told
    // apart from any made during setup.
    const int labels = int(document->undoLabels().size());
    press(rightHandle());
    for (int x = 10; x <= 100; x += 10)
        moveTo(rightHandle() + QPoint(x, 0));
    release(rightHandle() + QPoint(100, 0));
    // The 100 pixels are 75 points at this zoom, and 300 + 75 gives 375. The height stays at 200
    // because the right handle changes the width alone.
    EXPECT_NEAR(pageSize().width(), 375, 1e-9);
    EXPECT_NEAR(pageSize().height(), 200, 1e-9);
    EXPECT_EQ(document->undoLabels().size(), labels + 1) << "ten moves, one step";
    EXPECT_EQ(document->undoText(), QStringLiteral("Resize Page"));
    EXPECT_FALSE(document->isInMacro());
}

TEST_F(PageToolTest, AShortDragLeavesNoStepAndEscapeBringsTheSizeBack)
{
    const int labels = int(document->undoLabels().size());
    // Two pixels are too short a move to count as a drag, so no undo step is left behind.
    drag(rightHandle(), rightHandle() + QPoint(2, 0));
    EXPECT_EQ(document->undoLabels().size(), labels);

    press(rightHandle());
    moveTo(rightHandle() + QPoint(60, 0));
    // 60 pixels are 45 points, which makes 300 + 45 = 345 while the button is still down.
    EXPECT_NEAR(pageSize().width(), 345, 1e-9) << "the page follows the drag";
    QTest::keyClick(view, Qt::Key_Escape);
    // The release arrives after Escape has already ended the drag, and must not apply the 60
    // pixels again.
    release(rightHandle() + QPoint(60, 0));
    EXPECT_EQ(pageSize(), kToolPageSize);
    EXPECT_EQ(document->undoLabels().size(), labels);
    EXPECT_FALSE(document->isInMacro());
}

TEST_F(PageToolTest, SizesStayBetweenTwelvePointsAndTheLargestPage)
{
    const double largest = services::NewDocumentSpec::kMaxPageSide;
    const QSizeF start(300, 200);
    // Handle 4 grows the page with a positive x, 8 shrinks it, and 2 grows it with a negative y.
    // Without shift each side is clamped alone: 300 - 1000 becomes 12. With shift one ratio drives
    // both sides: for handle 3 the ratios are 330/300 = 1.1 and 300/200 = 1.5, and 1.5 gives 450
    // by 300.
    const struct
    {
        int handle;
        QPointF delta;
        bool shift;
        QSizeF size;
    } cases[] = {
        { 4, { 100, 0 }, false, { 400, 200 } },
        { 8, { 100, 0 }, false, { 200, 200 } },
        { 4, { -1000, 0 }, false, { 12, 200 } },
        { 2, { 0, -50 }, false, { 300, 250 } },
        { 5, { 1e6, 1e6 }, false, { largest, largest } },
        { 3, { 30, -100 }, true, { 450, 300 } }, // the larger ratio
        { 2, { 0, -100 }, true, { 450, 300 } }, // the width follows the height
        { 4, { 1e6, 0 }, true, { largest, largest * 2 / 3 } }, // proportions kept at the cap
    };
    for (const auto& c : cases) {
        // The size is worked out by a static function, so huge drags can be checked without a view
        // or mouse events.
        const QSizeF size = PageTool::resizedSize(start, c.handle, c.delta, c.shift);
        EXPECT_NEAR(size.width(), c.size.width(), 1e-9) << c.handle;
        EXPECT_NEAR(size.height(), c.size.height(), 1e-9) << c.handle;
    }
}

TEST_F(PageToolTest, LosingTheFocusMidDragFinishesTheResizeAsOneStep)
{
    press(rightHandle());
    moveTo(rightHandle() + QPoint(40, 0));
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(view, &focusOut);
    EXPECT_FALSE(document->isInMacro());
    EXPECT_EQ(document->undoText(), QStringLiteral("Resize Page"));
    // Counted after the focus loss has closed the step, so a second step from the late moves would
    // show.
    const int labels = int(document->undoLabels().size());
    moveTo(rightHandle() + QPoint(80, 0));
    release(rightHandle() + QPoint(80, 0));
    // The page keeps the 40 pixels, or 30 points, dragged before the focus went. Had the later
    // move to 80 pixels counted, the width would be 360.
    EXPECT_NEAR(pageSize().width(), 330, 1e-9);
    EXPECT_EQ(document->undoLabels().size(), labels);
}

TEST_F(PageToolTest, ReplacingTheToolMidDragEndsItsMacro)
{
    press(rightHandle());
    moveTo(rightHandle() + QPoint(40, 0));
    ASSERT_TRUE(document->isInMacro());
    // The new tool takes the place of the one being dragged, which has to close its macro on the
    // way out. Unlike a lost focus, this drops the resize and restores the page size.
    view->registerTool(new PageTool(view));
    EXPECT_FALSE(document->isInMacro());
    EXPECT_EQ(pageSize(), kToolPageSize);
}

TEST_F(PageToolTest, ADragInsideAnotherMacroJoinsItAndEscapeLeavesItOpen)
{
    // This macro belongs to the test, so the drag has to work within it and must not close it.
    document->beginMacro(QStringLiteral("Outer"), 0);
    press(rightHandle());
    moveTo(rightHandle() + QPoint(40, 0));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(document->isInMacro()) << "the owner's levels stay";
    release(rightHandle() + QPoint(40, 0));
    EXPECT_TRUE(document->isInMacro());
    // Closing the outer macro is left to whoever opened it, and the resulting step carries its
    // name, not the drag's.
    EXPECT_TRUE(document->endMacro());
    EXPECT_EQ(document->undoText(), QStringLiteral("Outer"));
}

class PageMoveTest : public CanvasToolTest
{
protected:
    PageMoveTest()
        : CanvasToolTest(6)
    {
        useTool(QStringLiteral("page"));
        // Six pages at full size would not fit the view, so the zoom is lowered before scrolling
        // to the first one. The drop target has to be visible for the mouse events to reach it.
        view->setZoom(0.25);
        view->goToPage(0);
    }

    /// The centre of page `index` in view pixels.
    QPoint centreOf(int index) const
    {
        return at(document->data()->pageRect(builder().page(index)).center(), index);
    }

    QList<core::Id> order() const
    {
        QList<core::Id> ids;
        for (const model::Page& page : document->data()->pages)
            ids.append(page.id);
        return ids;
    }
};

TEST_F(PageMoveTest, APageDroppedOnAnotherTakesItsPlace)
{
    const QList<core::Id> before = order();
    // Guards the drag below: a drop point under the lower edge of the view would not test a drop
    // on page 4.
    ASSERT_LT(centreOf(3).y(), view->height());
    drag(centreOf(0), centreOf(3));
    EXPECT_EQ(order().indexOf(before.at(0)), 3) << "page 1 of 6 dropped on page 4 becomes the fourth";
    EXPECT_EQ(document->undoText(), QStringLiteral("Move Page"));

    const QList<core::Id> now = order();
    // The pixel is worked out after the first move, from the pages as they are now ordered.
    const QPoint from = centreOf(2);
    drag(from, from + QPoint(0, 5));
    EXPECT_EQ(order(), now) << "less than 6 pixels moves nothing";
}

} // namespace
} // namespace qv::ui::test
