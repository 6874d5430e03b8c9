// On the X server: the presentation window fills the screen with a spread as the page painter
// draws it, scaled to fit and centred on black; and the separations preview of chosen plates.

#include "CanvasViewFixture.h"

#include "DocumentBuilder.h"
#include "Screenshot.h"

#include "model/geometry/ObjectFactory.h"
#include "model/geometry/SwatchFactory.h"
#include "render/ColorResolver.h"
#include "render/page/PagePainter.h"
#include "services/layout/LayoutService.h"
#include "text/results/LayoutSnapshot.h"
#include "ui/canvas/frame/PresentationWindow.h"

#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace qv::ui::test {
namespace {

/// The window and the painter may differ by a level a channel where they blend.
constexpr int kPresentationTolerance = 1;

// Amounts are fractions of full ink in the order cyan, magenta, yellow, black: (0.1, 0.7, 0.9, 0)
// is 10 % cyan, 70 % magenta, 90 % yellow and no black.
core::ColorValue cmykColour(double c, double m, double y, double k)
{
    core::ColorValue value;
    value.space = core::ColorSpace::cmyk;
    value.c = { c, m, y, k };
    return value;
}

// Both tests paint the same boxes, one over a spread of two pages and one as separate plates, so a
// change to a colour or a rectangle here alters both results.
class ScreenshotPresentation : public CanvasViewTest
{
protected:
    /// Boxes in a process colour, black and a spot ink on each page, and text.
    void buildDocument(services::OpenDocument* document)
    {
        model::Document& doc = *document->document();
        DocumentBuilder builder(doc);
        // The separations test picks this ink as "spot:Teal", so the name has to stay the same in
        // both places.
        const core::Id teal = doc.addSwatch(model::makeSpotSwatch(QStringLiteral("Teal"), cmykColour(0.9, 0, 0.4, 0)));
        model::Swatch mix;
        mix.name = QStringLiteral("Mix");
        mix.color = cmykColour(0.1, 0.7, 0.9, 0);
        const core::Id orange = doc.addSwatch(mix);
        // Adds the rectangle first and then gives it the fill and a black stroke of 2 points in
        // one change of properties.
        const auto box = [&](const QRectF& rect, core::Id swatch, int page) {
            const core::Id id = builder.addRect(rect, model::ObjectKind::shape, page);
            model::ObjectProps props;
            model::Paint fill;
            fill.swatch = swatch;
            props.fill = fill;
            model::Paint stroke;
            stroke.swatch = model::kBlackSwatch;
            props.stroke = stroke;
            props.strokeWeight = 2;
            doc.applyObjectProps({ id }, props);
        };
        const int pages = int(doc.data()->pages.size());
        for (int page = 0; page < pages; ++page) {
            box(QRectF(40, 40, 200, 120), orange, page);
            box(QRectF(60, 200, 160, 160), teal, page);
            // The separations test samples the middle of this box, (180, 460); moving the box
            // means moving that point.
            box(QRectF(120, 420, 120, 80), model::kBlackSwatch, page);
        }
        // Added once, outside the loop and without a page number, so it goes to the builder's
        // default page.
        builder.addTextFrame(QStringLiteral("Presented full screen, one spread at a time."), QRectF(40, 520, 220, 60));
        // Waits for the text to be laid out before a picture is taken. A failed ASSERT leaves only
        // this helper, which is why it returns void.
        ASSERT_TRUE(document->layoutService()->waitForCompletion(kTileWaitMs));
    }
};

/// Largest channel difference of two images of one size, pixels past the tolerance counted.
std::pair<int, qsizetype> presentationDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    qsizetype differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // The loops take their bounds from the first image, so the caller checks that the
            // sizes agree before calling.
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The largest channel counts, not the sum: (10, 20, 30) against (11, 20, 28) gives 2.
            const int d = std::max(
                { std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)) });
            worst = std::max(worst, d);
            // The comparison adds 1 or 0. A difference of exactly 1 is tolerated, yet it still
            // shows in the worst value.
            differing += d > kPresentationTolerance;
        }
    return { worst, differing };
}

TEST_F(ScreenshotPresentation, FillsTheScreenWithTheSpreadAsThePagePainterDrawsIt)
{
    QV_SCREENSHOT_TEST_ONLY();
    attach();
    services::OpenDocument* document = newDocument(3, QSizeF(300, 600), true);
    // The window and the expected picture convert the swatches alike only once the profiles are in.
    ASSERT_TRUE(waitForProfileCatalog(*session));
    buildDocument(document);
    ASSERT_TRUE(showForScreenshot(view));
    // Pages count from 0, so this is page 2. It makes the presentation open on spread 1, the one
    // painted below for comparison.
    document->selection()->setActivePage(DocumentBuilder(*document->document()).page(1));
    // The pointer turns null should the window be deleted while events run.
    QPointer<QWidget> window = openPresentation(view);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QSize screen = window->screen()->geometry().size();
    // The window can be exposed before it has grown to full screen, so its size is waited for
    // separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == screen; })) << "full screen";
    window->repaint();
    QGuiApplication::sync();
    const QImage shot = grabWindow(window).convertToFormat(QImage::Format_RGB32);

    // The spread of pages 2 and 3, 600 x 600 points: the height decides, black bars at the sides.
    QImage expected(screen, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; the fill also supplies the black bars.
    expected.fill(Qt::black);
    const QRectF bounds = document->document()->data()->spread(1).bounds;
    // The smaller ratio fits the whole spread. On a screen of 1920 x 1080 the ratios are 3.2 and
    // 1.8, so the spread takes 1080 x 1080 pixels with bars of 420 on the left and right.
    const double s = std::min(screen.width() / bounds.width(), screen.height() / bounds.height());
    {
        // The block ends the painter before the image is compared or saved.
        QPainter painter(&expected);
        const QRectF target(QPointF((screen.width() - bounds.width() * s) / 2, (screen.height() - bounds.height() * s) / 2),
            bounds.size() * s);
        // The clip is set before any transform, so it is in screen pixels.
        painter.setClipRect(target);
        // Points pass through these calls in reverse: the spread's corner is moved to the origin,
        // then scaled, then placed at the target's corner.
        painter.translate(target.topLeft());
        painter.scale(s, s);
        painter.translate(-bounds.topLeft());
        // Built on the view's own colour engine, so that swatches convert as they do in the
        // window.
        render::DisplayColorResolver resolver(view->colorEngine());
        render::PaintOptions options;
        options.clip = render::PageClip::page;
        options.displayPerformance = 2;
        options.preserveObjectLevel = false;
        options.resolver = &resolver;
        options.imageCache = view->imageCache();
        options.hideNonPrinting = true;
        // The local copy outlives the paint call, which gets its address, or null when there is no
        // layout yet.
        const text::LayoutSnapshot layout = view->layoutSnapshot();
        render::paintPage(painter, view->snapshot(), layout.isNull() ? nullptr : &layout, { 1, core::kNoId }, options);
    }
    ASSERT_EQ(shot.size(), expected.size());
    const auto [worst, differing] = presentationDifference(shot, expected);
    // Saves both pictures in the working directory for a look by eye, with the screen size in the
    // name, as in presentation-1920x1080.png.
    if (differing > 0 || qEnvironmentVariableIsSet("SELLEVON_KEEP_CANVAS_SHOTS")) {
        const QString name = QStringLiteral("presentation-%1x%2").arg(screen.width()).arg(screen.height());
        shot.save(QDir::current().filePath(name + QStringLiteral(".png")));
        expected.save(QDir::current().filePath(name + QStringLiteral("-painter.png")));
    }
    EXPECT_EQ(differing, 0) << "worst channel difference " << worst;
    // Needs a screen wider than it is high by more than a few pixels, so that x = 2 falls in the
    // left bar.
    EXPECT_EQ(shot.pixel(2, screen.height() / 2), qRgb(0, 0, 0)) << "black beside the spread";
    window->close();
}

TEST_F(ScreenshotPresentation, SeparationsPreviewShowsOnlyTheChosenPlates)
{
    QV_SCREENSHOT_TEST_ONLY();
    attach();
    view->resize(700, 700);
    services::OpenDocument* document = newDocument(1, QSizeF(300, 600));
    buildDocument(document);
    ViewFlags flags = view->flags();
    // Guides would otherwise be drawn across the plates.
    flags.guides = false;
    view->setFlags(flags);
    ASSERT_TRUE(showForScreenshot(view));
    view->setZoom(1.0);
    // Puts the page's middle, (150, 300), at the middle of the 700-pixel view. At 100 % a point is
    // 4/3 pixels, so 350 pixels are 262.5 points and the scroll is the page's offset plus (-112.5,
    // 37.5).
    view->setScroll(view->pageEntry(0)->offset + QPointF(150, 300) - QPointF(350, 350) / (4.0 / 3.0));
    ASSERT_TRUE(settleTiles());
    // Magenta and the spot: the orange box keeps its magenta, the black box goes, the spot stays.
    uiState->setProperty("qv.plates", QStringList { QStringLiteral("M"), QStringLiteral("spot:Teal") });
    const QPoint blackBox = view->spreadToView(0, QPointF(180, 460)).toPoint();
    // The plates change some time after the property is set. Once black is left out, the middle of
    // its box turns to nearly white paper, and a grey above 240 tells that the new picture has
    // arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        view->repaint();
        return qGray(view->grab().toImage().pixel(blackBox)) > 240;
    }, kTileWaitMs));
    view->repaint();
    QGuiApplication::sync();
    EXPECT_TRUE(matchesPicture(grabWindow(view), QStringLiteral("canvas-separations")));
}

} // namespace
} // namespace qv::ui::test
