// The board: spreads stacked with their spines on x = 0, bands and board edges, the entry lookup
// by height, and the scroll helpers.

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "ui/canvas/layout/CanvasPageLayout.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using qv::core::Id;
using qv::ui::CanvasPageLayout;
using qv::ui::CanvasViewGeometry;
using qv::ui::layoutSpreads;

// Makes a document of equal pages. The default of 400 x 600 points is what the expected rectangles
// in these tests are worked out from.
std::unique_ptr<qv::model::Document> pagedDocument(int pages, bool facing, QSizeF size = QSizeF(400, 600))
{
    qv::model::NewDocumentOptions options;
    options.settings.pageSize = size;
    options.settings.facingPages = facing;
    options.pages = pages;
    return std::make_unique<qv::model::Document>(options);
}

TEST(CanvasLayoutTest, SpreadsStackWithGapsBandsAndBoard)
{
    auto doc = pagedDocument(2, false);
    const Id second = doc->data()->pages.at(1).id;
    // A shorter second page shows that each spread is placed by its own height.
    ASSERT_TRUE(doc->setPageSize({ second }, QSizeF(400, 400)));
    const CanvasPageLayout layout = layoutSpreads(*doc->data(), qv::core::kNoId);
    ASSERT_EQ(layout.entries.size(), 2);
    EXPECT_EQ(layout.entries.at(0).placedRect, QRectF(-200, 0, 400, 600));
    // The first spread ends at 600 and the gap is 72, so the second starts at 672. The bands meet
    // halfway through the gap, at 636.
    EXPECT_EQ(layout.entries.at(1).placedRect, QRectF(-200, 672, 400, 400));
    EXPECT_DOUBLE_EQ(layout.entries.at(0).bandRect.bottom(), 636);
    EXPECT_DOUBLE_EQ(layout.entries.at(1).bandRect.top(), 636);
    // The bottom is 672 + 400 + 72 = 1144, which makes the height 1216. Half the widest spread is
    // 200, and 200 + 288 = 488 on each side gives the width of 976.
    EXPECT_EQ(layout.boardRect, QRectF(-488, -72, 976, 1216)) << "-72..1144, 288 beyond the widest half";
    EXPECT_EQ(layout.entries.at(1).ref.spread, 1);
    EXPECT_EQ(layout.entries.at(1).ref.master, qv::core::kNoId);

    EXPECT_EQ(layout.entryAt(-500), 0) << "above the first band";
    EXPECT_EQ(layout.entryAt(635.9), 0);
    // A band includes its top edge but not its bottom one, so a height on the border belongs to
    // exactly one spread, the lower.
    EXPECT_EQ(layout.entryAt(636), 1);
    EXPECT_EQ(layout.entryAt(5000), 1) << "below the last band";
}

TEST(CanvasLayoutTest, FacingPagesPutTheirSpineOnTheCentreLine)
{
    auto doc = pagedDocument(4, true);
    const CanvasPageLayout layout = layoutSpreads(*doc->data(), qv::core::kNoId);
    // Four facing pages make three spreads: page 1 alone, pages 2 and 3 together, page 4 alone.
    ASSERT_EQ(layout.entries.size(), 3);
    EXPECT_DOUBLE_EQ(layout.entries.at(0).placedRect.left(), 0) << "a first right-hand page starts at the spine";
    EXPECT_DOUBLE_EQ(layout.entries.at(1).placedRect.left(), -400);
    EXPECT_DOUBLE_EQ(layout.entries.at(1).placedRect.right(), 400);
    EXPECT_DOUBLE_EQ(layout.entries.at(2).placedRect.right(), 0) << "a last left-hand page ends at the spine";
    // The widest half is now a full page: -400 - 288 = -688.
    EXPECT_DOUBLE_EQ(layout.boardRect.left(), -688);
}

TEST(CanvasLayoutTest, AMasterIsLaidOutAloneAndAnUnknownMasterFallsBack)
{
    auto doc = pagedDocument(3, true);
    const Id master = doc->data()->masters.constFirst().id;
    const CanvasPageLayout masterLayout = layoutSpreads(*doc->data(), master);
    ASSERT_EQ(masterLayout.entries.size(), 1);
    // A master has no place among the document's spreads, so its index is -1 and the master's id
    // identifies it.
    EXPECT_EQ(masterLayout.entries.at(0).ref.spread, -1);
    EXPECT_EQ(masterLayout.entries.at(0).ref.master, master);
    EXPECT_TRUE(masterLayout.showsMaster());
    EXPECT_EQ(masterLayout.indexOf(qv::render::SpreadRef { -1, master }), 0);
    EXPECT_NE(qv::ui::pageKey(masterLayout.entries.at(0).ref), qv::ui::pageKey({ 0, 0 }));
    EXPECT_LT(qv::ui::pageKey(masterLayout.entries.at(0).ref), 0) << "bit 63 marks a master";

    const CanvasPageLayout fallback = layoutSpreads(*doc->data(), 987654);
    // An id that matches no master gives the document's own spreads: three facing pages make two.
    EXPECT_EQ(fallback.entries.size(), 2);
    EXPECT_FALSE(fallback.showsMaster());
    EXPECT_EQ(qv::ui::pageKey(fallback.entries.at(1).ref), 2);
}

TEST(CanvasLayoutTest, AnEmptyDocumentHasNoBoardAndClampsNothing)
{
    const qv::model::DocumentData empty;
    const CanvasPageLayout layout = layoutSpreads(empty, qv::core::kNoId);
    EXPECT_TRUE(layout.entries.isEmpty());
    EXPECT_TRUE(layout.boardRect.isNull());
    // Other heights are clamped to the nearest entry, but with no entries there is none to return;
    // -1 must be checked before it is used as an index.
    EXPECT_EQ(layout.entryAt(0), -1);
    CanvasViewGeometry view { 1.0, QPointF(5000, 5000) };
    // A null board sets no limits, so even a far-off scroll stays as it is.
    qv::ui::clampScroll(view, layout.boardRect, QSizeF(800, 600));
    EXPECT_EQ(view.scroll, QPointF(5000, 5000));
}

TEST(CanvasLayoutTest, TheScrollCentresAndStopsWithTheBoardEdgeAtTheMiddle)
{
    CanvasViewGeometry view { 0.75, QPointF() }; // one point is one pixel
    qv::ui::centreOn(view, QPointF(100, 50), QSizeF(800, 600));
    // The scroll is the board point at the view's top left corner: 100 - 400 = -300 and 50 - 300 =
    // -250.
    EXPECT_EQ(view.scroll, QPointF(-300, -250));
    const QRectF board(-500, -72, 1000, 1000);
    view.scroll = QPointF(-2000, 3000);
    qv::ui::clampScroll(view, board, QSizeF(800, 600));
    // The view's centre is what must stay on the board. It would be at (-1600, 3300), so it is
    // pulled back to the left edge at -500 and the bottom edge at -72 + 1000 = 928.
    EXPECT_EQ(view.viewToBoard(QPointF(400, 300)), QPointF(-500, 928));
}

} // namespace
