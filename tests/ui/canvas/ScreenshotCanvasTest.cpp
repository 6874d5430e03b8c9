// The view on the X server at 50, 100 and 400 % against the page painter's own picture of the
// same spread at the same scale and place: the tiles join without seams, within one level a
// channel. A mismatch leaves the shot, the painter's picture and their difference in the build
// folder's tests/ui/pictures.

#include "CanvasViewFixture.h"

#include "DocumentBuilder.h"
#include "Screenshot.h"

#include "model/geometry/ObjectFactory.h"
#include "render/ColorResolver.h"
#include "render/page/PagePainter.h"
#include "services/layout/LayoutService.h"
#include "text/results/LayoutSnapshot.h"
#include "services/settings/Preferences.h"
#include "ui/widgets/theme/Theme.h"

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qv::ui::test {
namespace {

/// Tiles and the painter may differ by one level a channel, no more.
constexpr int kSeamTolerance = 1;
/// Pixels left out along the page's edge, where the paper's antialiased edge meets the shadow.
constexpr int kEdgeInset = 2;
constexpr QSize kShotSize(1200, 800);
/// Room around the painter's picture.
constexpr int kPictureRoom = 8;

void saveShot(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(QV_CANVAS_SHOTS_OUT);
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class ScreenshotCanvas : public CanvasViewTest
{
protected:
    /// A page whose items cross tile edges: boxes with strokes, an ellipse, a rotated box, text.
    void buildPage(services::OpenDocument* document)
    {
        DocumentBuilder builder(*document->document());
        const auto paint = [&](core::Id id, core::Id fill, core::Id stroke, double weight) {
            model::ObjectProps props;
            model::Paint f;
            f.swatch = fill;
            model::Paint s;
            s.swatch = stroke;
            props.fill = f;
            props.stroke = s;
            props.strokeWeight = weight;
            document->document()->applyObjectProps({ id }, props);
        };
        const QList<model::Swatch>& swatches = document->document()->data()->swatches;
        const core::Id colour = swatches.size() > 5 ? swatches.at(5).id : model::kBlackSwatch;
        paint(builder.addRect(QRectF(40, 40, 500, 300)), colour, model::kBlackSwatch, 3);
        paint(builder.addObject(model::makeEllipseObject(model::ObjectKind::shape, QRectF(120, 380, 360, 360))),
            model::kBlackSwatch, colour, 7.5);
        const core::Id turned = builder.addRect(QRectF(300, 600, 200, 120));
        document->document()->transformObjects({ turned }, QTransform().translate(400, 660).rotate(17).translate(-400, -660));
        paint(turned, colour, model::kBlackSwatch, 1);
        paint(builder.addObject(model::makeEllipseObject(model::ObjectKind::shape, QRectF(180, 140, 30, 30))),
            model::kPaperSwatch, model::kBlackSwatch, 2); // across the tile edge at x = 192 points at 400 %
        builder.addTextFrame(QStringLiteral("Tiles join without seams: the glyphs, the strokes and the curves "
                                            "that cross the edges of the 512-pixel tiles look as the page "
                                            "painter draws them in one piece."),
            QRectF(60, 60, 460, 260));
        ASSERT_TRUE(document->layoutService()->waitForCompletion(kTileWaitMs));
        // The live composition highlights lie over the tiles; the comparison is of the tiles alone.
        session->preferences()->setHighlightSubstitutedFonts(false);
    }

    /// The painter's picture of entry 0 as the view places it, painted with room around it (the
    /// raster engine's coverage differs by a step where a path meets the image's edge).
    QImage painterPicture() const
    {
        QImage picture(view->size() + QSize(2 * kPictureRoom, 2 * kPictureRoom), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Theme::color(ColorRole::Canvas));
        const CanvasLayoutEntry* entry = view->pageEntry(0);
        const double s = view->zoom() * 4.0 / 3.0;
        QPainter painter(&picture);
        painter.translate(kPictureRoom + std::round((entry->offset.x() - view->scroll().x()) * s),
            kPictureRoom + std::round((entry->offset.y() - view->scroll().y()) * s));
        painter.scale(s, s);
        render::PaintOptions options;
        options.resolver = view->openDocument()->displayResolver().get();
        options.imageCache = view->imageCache();
        const text::LayoutSnapshot layout = view->layoutSnapshot();
        render::paintPage(painter, view->snapshot(), layout.isNull() ? nullptr : &layout, entry->ref, options);
        painter.end();
        return picture.copy(kPictureRoom, kPictureRoom, view->width(), view->height()).convertToFormat(QImage::Format_RGB32);
    }

    /// Compares the page area of the shot with the painter's picture.
    testing::AssertionResult joinsWithoutSeams(const QImage& shot, const QString& name) const
    {
        const QImage expected = painterPicture();
        const QRect page = view->spreadRectToView(0, view->pageEntry(0)->spread.pageRects.first())
                               .toAlignedRect()
                               .adjusted(kEdgeInset, kEdgeInset, -kEdgeInset, -kEdgeInset)
                               .intersected(shot.rect());
        if (page.isEmpty() || shot.size() != expected.size())
            return testing::AssertionFailure() << "no page area to compare";
        int worst = 0;
        qsizetype differing = 0;
        QImage diff(shot.size(), QImage::Format_RGB32);
        diff.fill(Qt::black);
        for (int y = page.top(); y <= page.bottom(); ++y) {
            for (int x = page.left(); x <= page.right(); ++x) {
                const QRgb a = shot.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                const int d = std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                    std::abs(qBlue(a) - qBlue(b)) });
                worst = std::max(worst, d);
                if (d > kSeamTolerance) {
                    ++differing;
                    diff.setPixel(x, y, qRgb(255, 0, 0));
                }
            }
        }
        if (differing == 0)
            return testing::AssertionSuccess();
        saveShot(shot, name);
        saveShot(expected, name + QStringLiteral("-painter"));
        saveShot(diff, name + QStringLiteral("-diff"));
        return testing::AssertionFailure() << name.toStdString() << ": " << differing << " pixels differ, by up to "
                                           << worst;
    }
};

TEST_F(ScreenshotCanvas, TilesJoinWithoutSeamsAt50100And400Percent)
{
    QV_SCREENSHOT_TEST_ONLY();
    attach();
    view->resize(kShotSize);
    services::OpenDocument* document = newDocument();
    buildPage(document);
    ViewFlags flags = view->flags();
    flags.guides = false;
    flags.frameEdges = false;
    view->setFlags(flags);
    ASSERT_TRUE(showForScreenshot(view));

    struct Shot
    {
        double zoom;
        QPointF centre; ///< spread point at the view's centre
        const char* name;
    };
    // At 400 % the shot looks at the text, the box's edge and the small circle: Qt's raster
    // engine clips a path reaching more than 64 pixels past its image before it fills it, and the
    // clipped outline of the large circle differs from the whole one by a level or two at a few
    // edge pixels, in a tile or in one large picture alike. A seam would run along a whole edge.
    const Shot shots[] = { { 0.5, QPointF(298, 421), "canvas-tiles-50" }, { 1.0, QPointF(298, 421), "canvas-tiles-100" },
        { 4.0, QPointF(120, 130), "canvas-tiles-400" } };
    for (const Shot& shot : shots) {
        view->setZoom(shot.zoom);
        const CanvasLayoutEntry* entry = view->pageEntry(0);
        const double s = view->zoom() * 4.0 / 3.0;
        view->setScroll(entry->offset + shot.centre - QPointF(view->width(), view->height()) / (2 * s));
        ASSERT_TRUE(settleTiles()) << shot.name;
        view->repaint();
        QGuiApplication::sync();
        const QImage picture = grabWindow(view);
        if (qEnvironmentVariableIsSet("SELLEVON_KEEP_CANVAS_SHOTS"))
            saveShot(picture, QString::fromLatin1(shot.name));
        EXPECT_TRUE(joinsWithoutSeams(picture, QString::fromLatin1(shot.name)));
    }
}

} // namespace
} // namespace qv::ui::test
