// The hand and zoom tools driven by real mouse events, and the middle button panning under every
// tool (window managers on Linux often take Alt+drag for themselves).

#include "ToolTestSupport.h"

#include <QTest>

namespace qv::ui::test {
namespace {

// Drives the zoom and hand tools with simulated mouse events and compares the view's zoom, scroll
// and page mapping before and after them. Scroll and page points are in page units, so the checks
// multiply by zoom * 4 / 3 to get the pixels the pointer travelled. Positions that a gesture will
// change are read before it starts.
class ViewToolsTest : public CanvasToolTest
{ };

TEST_F(ViewToolsTest, AZoomClickStepsAboutThePointerAndAltStepsOut)
{
    useTool(QStringLiteral("zoom"));
    // The steps go to the neighbouring level rather than by a fixed factor: 0.8 lies between two
    // levels, so a click goes up to 1.0 and Alt goes down to 0.75. At 64 and 0.05 the zoom stays
    // where it is.
    const struct
    {
        double from;
        Qt::KeyboardModifiers modifiers;
        double to;
    } cases[] = {
        { 0.8, {}, 1.0 },
        { 0.8, Qt::AltModifier, 0.75 },
        { 1.0, {}, 1.25 },
        { 1.0, Qt::AltModifier, 0.75 },
        { 64, {}, 64 },
        { 0.05, Qt::AltModifier, 0.05 },
    };
    const QPoint click(300, 250);
    for (const auto& c : cases) {
        view->setZoom(c.from);
        const int entry = view->spreadAtViewPoint(click);
        const QPointF under = view->mapPagePoint(entry, click);
        press(click, c.modifiers);
        release(click, c.modifiers);
        EXPECT_DOUBLE_EQ(view->zoom(), c.to) << c.from;
        // Scaling the page distance to pixels keeps the tolerance equal at every level: 1.5 pixels
        // are about 1.1 units at zoom 1 but only about 0.02 at 64.
        EXPECT_NEAR(QLineF(view->mapPagePoint(entry, click), under).length() * view->zoom() * 4 / 3, 0, 1.5)
            << "the clicked point stays under the pointer";
    }
}

TEST_F(ViewToolsTest, FourPixelsOfTravelStillZoomAStepFiveMakeAMarquee)
{
    useTool(QStringLiteral("zoom"));
    view->setZoom(1.0);
    drag(QPoint(300, 250), QPoint(304, 250));
    EXPECT_DOUBLE_EQ(view->zoom(), 1.25);

    view->setZoom(1.0);
    drag(QPoint(300, 250), QPoint(305, 250));
    EXPECT_DOUBLE_EQ(view->zoom(), 1.0) << "a marquee 5 wide and 0 high zooms nowhere";
    drag(QPoint(100, 100), QPoint(400, 104));
    EXPECT_DOUBLE_EQ(view->zoom(), 1.0) << "nor one 4 high";

    const int entry = view->spreadAtViewPoint(QPoint(200, 150));
    // Both corners are mapped before the drag, because the zoom it causes changes what these view
    // points stand for.
    const QRectF marquee(view->mapPagePoint(entry, QPoint(200, 150)), view->mapPagePoint(entry, QPoint(400, 250)));
    drag(QPoint(200, 150), QPoint(400, 250));
    EXPECT_GT(view->zoom(), 2.9);
    const QRectF shown = view->pageRectInView(entry);
    EXPECT_TRUE(shown.adjusted(-1, -1, 1, 1).contains(marquee)) << "the marquee fills the view";
}

TEST_F(ViewToolsTest, EscapeDropsAMarqueeAndItsRelease)
{
    useTool(QStringLiteral("zoom"));
    press(QPoint(200, 150));
    moveTo(QPoint(400, 300));
    QTest::keyClick(view, Qt::Key_Escape);
    // Without Escape this release would end a marquee of 200 by 150 pixels. It must not count as a
    // click either, which would step the zoom.
    release(QPoint(400, 300));
    EXPECT_DOUBLE_EQ(view->zoom(), 1.0);
}

TEST_F(ViewToolsTest, TheHandMovesThePageWithThePointer)
{
    useTool(QStringLiteral("hand"));
    EXPECT_EQ(view->cursor().shape(), Qt::OpenHandCursor);
    const QPointF scroll = view->scroll();
    press(QPoint(400, 300));
    EXPECT_EQ(view->cursor().shape(), Qt::ClosedHandCursor);
    moveTo(QPoint(460, 280));
    moveTo(QPoint(500, 300));
    release(QPoint(500, 300));
    // The page follows the pointer, so the scroll runs against it: 100 pixels to the right lower
    // the scroll by as much.
    EXPECT_NEAR((scroll - view->scroll()).x() * view->zoom() * 4 / 3, 100, 1e-9);
    EXPECT_NEAR((scroll - view->scroll()).y(), 0, 1e-9);
    moveTo(QPoint(600, 300), {}, Qt::NoButton);
    EXPECT_NEAR((scroll - view->scroll()).x() * view->zoom() * 4 / 3, 100, 1e-9) << "a move without a press";
}

TEST_F(ViewToolsTest, TheMiddleButtonPansUnderEveryToolAndEditsNothing)
{
    builder().addRect(QRectF(20, 20, 100, 60));
    view->selection()->setObjects({ document->data()->objectsOnPage(builder().page()).constFirst() });
    const int labels = int(document->undoLabels().size());
    for (const char* id : { "hand", "zoom", "page", "gradient" }) {
        useTool(QString::fromLatin1(id));
        const QPointF scroll = view->scroll();
        const double zoom = view->zoom();
        // The start point is mapped again for each tool, since the pan before it moved the page.
        // It lies inside the selected rectangle, so a tool that took the press would have an
        // object to edit.
        drag(at(QPointF(50, 50)), at(QPointF(50, 50)) + QPoint(-80, 40), {}, Qt::MiddleButton);
        EXPECT_NEAR((view->scroll() - scroll).x() * view->zoom() * 4 / 3, 80, 1e-9) << id;
        EXPECT_NEAR((view->scroll() - scroll).y() * view->zoom() * 4 / 3, -40, 1e-9) << id;
        EXPECT_DOUBLE_EQ(view->zoom(), zoom) << id;
        EXPECT_EQ(document->undoLabels().size(), labels) << id;
    }
}

} // namespace
} // namespace qv::ui::test
