// What a paint shows: the board colour alone without a document, paper where tiles are missing,
// edited tiles rendered at once within the budget, and no furniture outside normal mode.

#include "CanvasViewFixture.h"

#include "DocumentBuilder.h"

#include "model/geometry/ObjectFactory.h"
#include "ui/widgets/theme/Theme.h"

namespace qv::ui::test {
namespace {

/// The view's pixels as a paint makes them.
QImage paintedView(CanvasView* view)
{
    // RGB32 makes every pixel opaque, so it can be compared directly with a qRgb() value.
    return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(CanvasViewTest, WithoutADocumentOnlyTheBoardColourShows)
{
    attach();
    show();
    const QImage image = paintedView(view);
    const QRgb canvas = Theme::color(ColorRole::Canvas).rgb();
    EXPECT_EQ(image.pixel(10, 10), canvas);
    // The middle of the view, where a page would lie if there were a document.
    EXPECT_EQ(image.pixel(400, 300), canvas);
}

TEST_F(CanvasViewTest, MissingTilesShowPaperUntilTheRendererBringsThem)
{
    attach();
    newDocument();
    show();
    view->setZoom(0.5);
    // With no time for rendering inside the paint, the first picture has to do without its tiles.
    // This is set before the grab, which paints at once.
    view->setSyncBudgetMs(0);
    const QImage first = paintedView(view);
    EXPECT_FALSE(view->allTilesPresent());
    EXPECT_EQ(first.pixel(400, 300), qRgb(255, 255, 255)) << "the page's paper";
    EXPECT_EQ(first.pixel(5, 300), Theme::color(ColorRole::Canvas).rgb()) << "the pasteboard";
    ASSERT_TRUE(settleTiles());
    // The page is empty, so the finished tiles show the same white as the paper that stood in for
    // them.
    EXPECT_EQ(paintedView(view).pixel(400, 300), qRgb(255, 255, 255));
}

/// The view painted over an image filled with `under` first, without the window background.
QImage paintedOver(CanvasView* view, QColor under)
{
    // The format has an alpha channel and the image is filled first, so a pixel the view does not
    // paint keeps the colour of `under`.
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(under);
    // DrawWindowBackground is left out on purpose: Qt would fill the background itself and hide
    // any gap in the view's own painting.
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST_F(CanvasViewTest, EveryPixelIsPaintedWhateverLayUnderTheCanvasColour)
{
    // The canvas colour is left out under opaque tiles and paper: a pixel left out that is not
    // covered would show what lay under it, which differs between the two paints.
    attach();
    services::OpenDocument* document = newDocument(2, QSizeF(595.276, 841.89), true);
    show();
    DocumentBuilder builder(*document->document());
    // The box runs from x = -20 to 100, so it crosses x = 0 instead of lying wholly on one side.
    builder.addRect(QRectF(-20, 100, 120, 50));
    for (const double zoom : { 0.37, 1.0, 2.3 }) {
        SCOPED_TRACE(zoom);
        view->setZoom(zoom);
        // The fractional offset puts page and tile edges between whole pixels, where a gap is most
        // likely to appear.
        view->setScroll(view->scroll() + QPointF(0.37, 0.61));
        // Both paints need the same finished tiles. A tile arriving between them could make the
        // images differ for another reason.
        ASSERT_TRUE(settleTiles());
        const QImage over = paintedOver(view, Qt::magenta);
        EXPECT_EQ(over, paintedOver(view, Qt::green));
    }
}

TEST_F(CanvasViewTest, EditedTilesRenderInThePaintWithinTheBudgetAndInTheBackgroundWithout)
{
    attach();
    services::OpenDocument* document = newDocument();
    show();
    DocumentBuilder builder(*document->document());
    const core::Id box = builder.addRect(QRectF(100, 100, 50, 50));
    view->setZoom(1.0);
    // Starts with every tile up to date, so the stale ones counted later come from the move alone.
    ASSERT_TRUE(settleTiles());
    const CanvasTileCache& tiles = view->tileCache();

    view->setSyncBudgetMs(0);
    document->document()->moveObjects({ box }, QPointF(2, 0));
    const qsizetype stale = tiles.staleCount();
    ASSERT_GT(stale, 0);
    // repaint() paints before it returns, whereas update() would only schedule it and leave the
    // count untested.
    view->repaint();
    EXPECT_EQ(tiles.staleCount(), stale) << "a budget of 0 leaves them to the renderer";
    // Clears the stale tiles of the first half, so that the second edit is measured by itself.
    ASSERT_TRUE(settleTiles());

    view->setSyncBudgetMs(1000);
    document->document()->moveObjects({ box }, QPointF(2, 0));
    ASSERT_GT(tiles.staleCount(), 0);
    view->repaint();
    EXPECT_EQ(tiles.staleCount(), 0) << "rendered in the paint itself";
}

TEST_F(CanvasViewTest, GuidesAndFrameEdgesShowInNormalModeOnly)
{
    attach();
    services::OpenDocument* document = newDocument();
    show();
    model::Guide guide;
    guide.page = document->document()->data()->pages.constFirst().id;
    guide.position = 300;
    guide.color = QColor(255, 0, 0);
    ASSERT_NE(document->document()->addGuide(guide), 0);
    view->setZoom(1.0);
    // The guide is one thin line and may be rounded to either neighbouring pixel; the check below
    // therefore looks at x - 1, x and x + 1.
    const int x = int(std::floor(view->spreadToView(0, QPointF(300, 0)).x()));
    const int y = int(view->spreadToView(0, QPointF(0, 400)).y());
    const auto guideShows = [&] {
        if (!settleTiles())
            return false;
        const QImage image = paintedView(view);
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixel(x + dx, y) == qRgb(255, 0, 0))
                return true;
        return false;
    };
    EXPECT_TRUE(guideShows());
    for (const CanvasScreenMode mode : { CanvasScreenMode::preview, CanvasScreenMode::bleed, CanvasScreenMode::slug }) {
        view->setScreenMode(mode);
        EXPECT_FALSE(guideShows()) << screenModeName(int(mode)).toStdString();
    }
    // Back to normal mode before the plates are set, so that only the plate preview can be what
    // hides the guide.
    view->setScreenMode(CanvasScreenMode::normal);
    EXPECT_TRUE(guideShows());
    view->setPlates({ QStringLiteral("Black") });
    EXPECT_FALSE(guideShows()) << "while plates are previewed";
}

TEST_F(CanvasViewTest, PreviewLeavesOutWhatDoesNotPrint)
{
    attach();
    services::OpenDocument* document = newDocument();
    show();
    DocumentBuilder builder(*document->document());
    const core::Id box = builder.addRect(QRectF(100, 100, 200, 200));
    model::ObjectProps props;
    model::Paint fill;
    // Black on white paper makes the box easy to tell from the page at the tested pixel.
    fill.swatch = model::kBlackSwatch;
    props.fill = fill;
    document->document()->applyObjectProps({ box }, props);
    model::ObjectFlags flags;
    flags.nonPrinting = true;
    document->document()->setObjectFlags({ box }, flags);
    view->setZoom(1.0);
    // The centre of the box, well away from its edges, so neither an outline nor a frame edge
    // affects the colour.
    const QPoint inside = view->spreadToView(0, QPointF(200, 200)).toPoint();
    ASSERT_TRUE(settleTiles());
    // Shows that the box is painted in normal mode; without this, white in preview would prove
    // nothing.
    EXPECT_NE(paintedView(view).pixel(inside), qRgb(255, 255, 255));
    view->setScreenMode(CanvasScreenMode::preview);
    // The new mode needs its own tiles, and the pixel means something only once they are there.
    ASSERT_TRUE(settleTiles());
    EXPECT_EQ(paintedView(view).pixel(inside), qRgb(255, 255, 255));
}

} // namespace
} // namespace qv::ui::test
