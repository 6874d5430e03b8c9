// Following the Session's active document: view states kept per document, first showings fitted,
// the layout service told the pages on screen, and the tiles kept in step with edits.

#include "CanvasViewFixture.h"

#include "DocumentBuilder.h"

#include "model/geometry/ObjectFactory.h"
#include "services/layout/LayoutService.h"

#include <QSignalSpy>

namespace qv::ui::test {
namespace {

// Opening a document also makes it the bound one, so B takes over from A with no further call
// here, and activating A again has to bring back its own zoom and scroll. Both are compared
// exactly, because they are kept values put back and not a new fit.
TEST_F(CanvasViewTest, EachDocumentKeepsItsZoomAndScrollAndIsFittedWhenFirstShown)
{
    attach();
    show();
    services::OpenDocument* a = newDocument(3);
    view->setZoom(3.0);
    view->scrollByPixels(QPointF(37, 211));
    const double zoomA = view->zoom();
    const QPointF scrollA = view->scroll();

    services::OpenDocument* b = newDocument(1, QSizeF(1224, 792));
    EXPECT_EQ(view->openDocument(), b);
    // At 100 % a point is 4/3 pixels, so at 0.4608 the spread is about 752 pixels wide and 487
    // tall: its width is what limits the fit.
    EXPECT_NEAR(view->zoom(), 0.4608, 1e-4) << "B's first showing fits its spread";

    QSignalSpy bound(view, &CanvasView::documentBound);
    session->setActiveDocument(a);
    EXPECT_EQ(view->zoom(), zoomA);
    EXPECT_EQ(view->scroll(), scrollA);
    view->bindDocument(a);
    EXPECT_EQ(bound.count(), 1) << "binding the bound document again changes nothing";
}

TEST_F(CanvasViewTest, AHiddenViewFitsOnTheFirstResizeAndAClosedDocumentIsForgotten)
{
    attach();
    services::OpenDocument* document = newDocument(1, QSizeF(1224, 792));
    EXPECT_DOUBLE_EQ(view->zoom(), 1.0) << "hidden: not fitted yet";
    show();
    EXPECT_NEAR(view->zoom(), 0.4608, 1e-4) << "fitted on the first resize that gives it a size";

    QSignalSpy bound(view, &CanvasView::documentBound);
    ASSERT_TRUE(session->closeDocument(document, nullptr).ok);
    ASSERT_EQ(bound.count(), 1);
    EXPECT_EQ(bound.at(0).at(0).value<services::OpenDocument*>(), nullptr);
    EXPECT_EQ(view->openDocument(), nullptr);
    EXPECT_EQ(view->snapshot()->pages.size(), 1) << "the shared empty document";
}

TEST_F(CanvasViewTest, TheLayoutServiceIsToldThePagesOnScreenNotTheSpreads)
{
    attach();
    show();
    // With facing pages the first page stands alone, so five pages make the spreads {0}, {1, 2}
    // and {3, 4}. A list of spreads would read { 1 } below; { 1, 2 } can only be page indices.
    services::OpenDocument* document = newDocument(5, QSizeF(400, 600), true);
    view->setZoom(0.5);
    view->goToPage(2); // spread 1 holds pages 1 and 2 (indices)
    // At 200 % a 600-point page is 1600 pixels tall, so the neighbouring spreads drop out of the
    // view.
    view->setZoom(2.0);
    EXPECT_EQ(document->layoutService()->visiblePages(), (QList<int> { 1, 2 }));
}

TEST_F(CanvasViewTest, APageChangeKeepsTheSpreadUnderTheCentre)
{
    attach();
    show();
    services::OpenDocument* document = newDocument(4);
    view->setZoom(1.0);
    view->goToPage(2);
    // The point is taken in the coordinates of the spread under the centre. These do not change
    // when the spread moves down the canvas, so the point can be compared before and after.
    const QPointF centre = view->mapPagePoint(view->spreadAtViewPoint(QPointF(400, 300)), QPointF(400, 300));
    const int before = view->spreadAtViewPoint(QPointF(400, 300));
    const QPointF scroll = view->scroll();
    const core::Id first = document->document()->data()->pages.constFirst().id;
    ASSERT_TRUE(document->document()->setPageSize({ first }, QSizeF(600, 2000))); // the spreads below move down
    EXPECT_NE(view->scroll(), scroll);
    const int after = view->spreadAtViewPoint(QPointF(400, 300));
    EXPECT_EQ(after, before);
    const QPointF centreAfter = view->mapPagePoint(after, QPointF(400, 300));
    EXPECT_NEAR(centreAfter.x(), centre.x(), 1e-6);
    EXPECT_NEAR(centreAfter.y(), centre.y(), 1e-6);
}

TEST_F(CanvasViewTest, AMasterEditInvalidatesEveryTileAndPageEditsOnlyTheirOwn)
{
    attach();
    services::OpenDocument* document = newDocument(2);
    show();
    model::Document& doc = *document->document();
    DocumentBuilder builder(doc);
    const core::Id box = builder.addRect(QRectF(280, 400, 40, 40)); // under the view's centre
    model::PageObject masterItem = model::makeRectObject(model::ObjectKind::shape, QRectF(20, 20, 40, 40));
    masterItem.page = doc.data()->masters.constFirst().pages.constFirst().id;
    const core::Id onMaster = builder.addObjectAsIs(masterItem);
    QList<core::Id> many;
    // All thousand objects go into one draft. Their x runs from 250 to 289 and repeats every 40,
    // at a single y, so together they cover a strip of about 41 by 2 points and touch just part of
    // the tiles.
    builder.build([&](model::Draft& draft) {
        for (int i = 0; i < 1000; ++i)
            many.append(builder.addObjectTo(draft, model::makeRectObject(model::ObjectKind::shape, QRectF(250 + i % 40, 360, 2, 2)), 0));
    });
    view->setSyncBudgetMs(0);
    view->setZoom(2.0);
    ASSERT_TRUE(settleTiles());
    const CanvasTileCache& tiles = view->tileCache();
    // With a single tile, one stale tile would already be all of them, and the "fewer than all"
    // checks could not hold.
    ASSERT_GT(tiles.tileCount(), 1);

    doc.moveObjects({ box }, QPointF(1, 0));
    EXPECT_GT(tiles.staleCount(), 0);
    EXPECT_LT(tiles.staleCount(), tiles.tileCount()) << "only the tiles around the box";
    // Settling between edits brings the stale tiles up to date, so the next count belongs to the
    // next edit.
    ASSERT_TRUE(settleTiles());
    doc.moveObjects({ onMaster }, QPointF(1, 0));
    EXPECT_EQ(tiles.staleCount(), tiles.tileCount()) << "a master item shows on every page";
    ASSERT_TRUE(settleTiles());
    doc.moveObjects(many, QPointF(1, 0));
    EXPECT_GT(tiles.staleCount(), 0);
    EXPECT_LT(tiles.staleCount(), tiles.tileCount()) << "a thousand moves make only the tiles around them stale";
}

} // namespace
} // namespace qv::ui::test
