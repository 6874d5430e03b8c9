// Zoom steps and limits, fits, the wheel, scrolling to pages and rectangles, and the switch
// between document spreads and a master's.

#include "CanvasViewFixture.h"

#include <QSignalSpy>
#include <QWheelEvent>

#include <cmath>

namespace qv::ui::test {
namespace {

/// View pixels per point at 100 %.
constexpr double kPx = 4.0 / 3.0;

// `pixels` stays null for an ordinary mouse wheel, which reports only an angle, 120 for one notch.
// A test imitating a trackpad passes both.
void sendWheel(CanvasView* view, QPointF pos, QPoint angle, Qt::KeyboardModifiers modifiers, QPoint pixels = {})
{
    QWheelEvent wheel(pos, view->mapToGlobal(pos), pixels, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
}

TEST(CanvasZoomStepsTest, StepsSkipWhatIsWithinAMillionth)
{
    struct Case
    {
        double zoom;
        bool in;
        double expected;
    };
    // 1.0000001 counts as being on the step 1.0, so zooming out gives 0.75; a plain comparison
    // would find 1.0 and seem to do nothing. Values outside the range go to its nearest end
    // whichever way they step: 100 gives 64 even when zooming in.
    const Case cases[] = { { 1.0, true, 1.25 }, { 1.1, true, 1.25 }, { 64, true, 64 }, { 100, true, 64 },
        { 0.05, false, 0.05 }, { 1.0000001, false, 0.75 }, { 0.01, false, 0.05 }, { 0.3, false, 0.25 } };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(canvasZoomSteps(c.zoom, c.in), c.expected) << c.zoom << (c.in ? " in" : " out");
}

TEST_F(CanvasViewTest, ZoomIsClampedAndIgnoresWhatIsNotANumber)
{
    newDocument();
    attach();
    show();
    QSignalSpy zooms(view, &CanvasView::zoomChanged);
    view->setZoom(100);
    EXPECT_DOUBLE_EQ(view->zoom(), 64);
    // The UI state holds the zoom in percent, so the limit of 64 appears there as 6400.
    EXPECT_DOUBLE_EQ(uiState->property("qv.zoom").toDouble(), 6400);
    view->setZoom(0);
    EXPECT_DOUBLE_EQ(view->zoom(), 0.05);
    view->setZoom(1.1);
    view->zoomIn();
    EXPECT_DOUBLE_EQ(view->zoom(), 1.25);
    // Taken after the valid changes, so that the signal count and scroll below are compared with a
    // settled state.
    const int before = int(zooms.count());
    const QPointF scroll = view->scroll();
    view->setZoom(qQNaN());
    view->setZoom(qInf());
    // The zoom of 2 is valid by itself, but an anchor with one NaN coordinate makes the whole call
    // do nothing.
    view->setZoomAbout(2, QPointF(qQNaN(), 0));
    view->setScroll(QPointF(qQNaN(), 5));
    view->setZoom(1.25);
    EXPECT_EQ(zooms.count(), before) << "NaN, infinity and the current zoom change nothing";
    EXPECT_DOUBLE_EQ(view->zoom(), 1.25);
    EXPECT_EQ(view->scroll(), scroll);
}

TEST_F(CanvasViewTest, FitSpreadFitsAndCentresTheSpread)
{
    newDocument(1, QSizeF(1224, 792));
    attach();
    show();
    view->fitSpread();
    // The 800 x 600 view less 24 pixels on each side leaves 752 x 552. The width decides, as 752 /
    // 1224 = 0.614 is less than 552 / 792 = 0.697; dividing by 4/3 pixels per point gives 0.4608.
    EXPECT_NEAR(view->zoom(), std::min(752.0 / 1224, 552.0 / 792) / kPx, 1e-12);
    EXPECT_NEAR(view->zoom(), 0.4608, 1e-4);
    const QRectF spread = view->spreadRectToView(0, view->pageEntry(0)->spread.bounds);
    EXPECT_NEAR(spread.center().x(), 400, 1e-6);
    EXPECT_NEAR(spread.center().y(), 300, 1e-6);
}

TEST_F(CanvasViewTest, TheWheelScrollsAndCtrlZoomsAboutThePointer)
{
    newDocument();
    attach();
    show();
    view->setZoom(1.0);
    const QPointF anchor(200, 150);
    // The page point under the pointer before zooming. Finding the same point there afterwards is
    // what zooming about the pointer means.
    const QPointF underPointer = view->mapPagePoint(0, anchor);
    sendWheel(view, anchor, QPoint(0, 120), Qt::ControlModifier);
    EXPECT_NEAR(view->zoom(), 1.2, 1e-12);
    EXPECT_NEAR(view->mapPagePoint(0, anchor).x(), underPointer.x(), 1e-9);
    EXPECT_NEAR(view->mapPagePoint(0, anchor).y(), underPointer.y(), 1e-9);

    view->setZoom(1.0);
    QPointF scroll = view->scroll();
    sendWheel(view, anchor, QPoint(0, -120), Qt::ShiftModifier);
    // Scroll is in points, so one notch of 48 pixels changes it by 36 at zoom 1.0.
    EXPECT_NEAR((view->scroll().x() - scroll.x()) * kPx, 48, 1e-9) << "Shift+wheel scrolls right 48 pixels";
    EXPECT_DOUBLE_EQ(view->scroll().y(), scroll.y());
    scroll = view->scroll();
    // The angle of 15 is an eighth of a notch and would give only 6 pixels; the expected 30 can
    // come only from the pixel delta.
    sendWheel(view, anchor, QPoint(0, 15), Qt::NoModifier, QPoint(0, 30));
    EXPECT_NEAR((view->scroll().y() - scroll.y()) * kPx, -30, 1e-9) << "a trackpad's pixels win";
}

TEST_F(CanvasViewTest, GoingToAPageScrollsItIntoViewAndEnsureVisibleScrollsOnlyWhenNeeded)
{
    services::OpenDocument* document = newDocument(3);
    attach();
    show();
    view->setZoom(2.0);
    view->goToPage(2);
    const core::Id third = document->document()->data()->pages.at(2).id;
    EXPECT_EQ(document->selection()->activePage(), third);
    const QRectF page = view->spreadRectToView(2, view->pageEntry(2)->spread.pageRects.first());
    EXPECT_NEAR(page.top(), 24, 1e-6) << "a page taller than the view: its top 24 pixels down";
    view->setZoom(0.25);
    view->goToPage(1);
    const QRectF small = view->spreadRectToView(1, view->pageEntry(1)->spread.pageRects.first());
    EXPECT_NEAR(small.center().y(), 300, 1e-6) << "a smaller page is centred";

    const QPointF scroll = view->scroll();
    view->ensureVisible(1, QRectF(10, 10, 20, 20));
    // The rectangle was already in view, so the scroll must stay exactly the same, not merely
    // close to it.
    EXPECT_EQ(view->scroll(), scroll);
    view->setZoom(4);
    // 400 points at zoom 4 are about 2133 pixels, more than the view's width. Both edges cannot be
    // shown, so the left one is placed at the margin.
    view->ensureVisible(1, QRectF(0, 100, 400, 10), 10);
    EXPECT_NEAR(view->spreadToView(1, QPointF(0, 100)).x(), 10, 1e-6) << "wider than the view: left edge with the margin";

    view->firstPage();
    // Stepping back from the first spread, like stepping on from the last one below, stays where
    // it is and does not wrap round.
    view->previousSpread();
    EXPECT_EQ(document->selection()->activePage(), document->document()->data()->pages.at(0).id);
    view->lastPage();
    view->nextSpread();
    EXPECT_EQ(document->selection()->activePage(), third);
    view->previousPage();
    EXPECT_EQ(view->currentSpread(), 1);
}

TEST_F(CanvasViewTest, ActivatingAMasterPageShowsThatMastersSpreadAndBack)
{
    services::OpenDocument* document = newDocument(2, QSizeF(400, 600), true);
    attach();
    show();
    const std::shared_ptr<const model::DocumentData> data = document->document()->data();
    const core::Id masterPage = data->masters.constFirst().pages.constFirst().id;
    // The selection's active page decides what the view lays out: a master's page brings up that
    // master's spread alone, a document page brings back all the spreads.
    document->selection()->setActivePage(masterPage);
    ASSERT_EQ(view->pageLayout().entries.size(), 1);
    EXPECT_TRUE(view->pageLayout().showsMaster());
    EXPECT_NEAR(view->spreadRectToView(0, view->pageEntry(0)->spread.bounds).center().x(), 400, 1e-6) << "fitted";
    document->selection()->setActivePage(data->pages.at(1).id);
    EXPECT_FALSE(view->pageLayout().showsMaster());
    // With facing pages, page 1 stands alone on the right and page 2 begins the next spread, hence
    // two entries and spread 1 for the second page.
    EXPECT_EQ(view->pageLayout().entries.size(), 2);
    EXPECT_EQ(view->currentSpread(), 1);
}

} // namespace
} // namespace qv::ui::test
