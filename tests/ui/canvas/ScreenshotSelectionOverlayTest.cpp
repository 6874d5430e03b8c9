// The selection overlay on the X server against committed pictures: a selection of two objects on
// layers of two colours with its dashed box and handles, the key object's 3-pixel outline and a
// selected guide; and a text frame in the middle of its thread with both port arrows, beside the
// snap feedback of a drag: a line at the guide it snapped to and equal-spacing markers with ticks.

#include "ToolTestSupport.h"

#include "Screenshot.h"

#include "model/snapshot/DocumentData.h"
#include "services/layout/LayoutService.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/snap/SnapEngine.h"
#include "ui/widgets/theme/Theme.h"

namespace qv::ui::test {
namespace {

constexpr QSize kOverlayShotSize(640, 440);

class ScreenshotSelectionOverlay : public CanvasToolTest
{
protected:
    /// A second layer of another colour.
    core::Id redLayer()
    {
        const core::Id id = document->addLayer(QStringLiteral("Notes"), 1);
        model::Layer layer = *document->data()->layer(id);
        layer.color = QColor(230, 60, 60);
        EXPECT_TRUE(document->setLayerOptions(layer));
        return id;
    }

    core::Id horizontalGuide(double y) { return addGuide(model::Orientation::horizontal, y); }

    /// Fills an object with the document's first colour swatch at a tint.
    void fill(core::Id id, double tint)
    {
        const QList<model::Swatch>& swatches = document->data()->swatches;
        model::Paint paint;
        paint.swatch = swatches.size() > 5 ? swatches.at(5).id : model::kBlackSwatch;
        paint.tint = tint;
        model::ObjectProps props;
        props.fill = paint;
        ASSERT_TRUE(document->applyObjectProps({ id }, props));
    }

    /// Shows the view at 150 % on the page, settled, and grabs it.
    QImage shoot()
    {
        // The live highlights of substituted fonts would cover the text the shot is about.
        session->preferences()->setHighlightSubstitutedFonts(false);
        view->resize(kOverlayShotSize);
        EXPECT_TRUE(showForScreenshot(view));
        showPage(0, 1.5);
        EXPECT_TRUE(open->layoutService()->waitForCompletion(kTileWaitMs));
        EXPECT_TRUE(settleTiles());
        view->repaint();
        QGuiApplication::sync();
        return grabWindow(view);
    }
};

TEST_F(ScreenshotSelectionOverlay, TwoLayersAKeyObjectAndASelectedGuide)
{
    QV_SCREENSHOT_TEST_ONLY();
    const core::Id red = redLayer();
    const core::Id box = builder().addRect(QRectF(30, 40, 110, 70));
    const core::Id ring = builder().addObject(model::makeEllipseObject(model::ObjectKind::shape, QRectF(170, 90, 90, 80)));
    ASSERT_TRUE(document->moveToLayer({ ring }, red));
    fill(box, 30);
    fill(ring, 60);
    const core::Id guide = horizontalGuide(150);
    view->setSelectedGuides({ guide });
    view->selection()->setObjects({ box, ring });
    view->selection()->setKeyObject(ring);
    const QImage picture = shoot();
    EXPECT_TRUE(pixelIs(picture, QPoint(4, 4), Theme::color(ColorRole::Canvas)));
    EXPECT_TRUE(matchesPicture(picture, QStringLiteral("canvas-overlay-selection")));
}

TEST_F(ScreenshotSelectionOverlay, ThreadedPortsAndSnapLinesWithSpacingTicks)
{
    QV_SCREENSHOT_TEST_ONLY();
    const QString words = QStringLiteral("Ports show where a story enters and leaves a frame; arrows show the thread. ");
    const core::Id first = builder().addTextFrame(words.repeated(4), QRectF(20, 20, 80, 70));
    const core::Id story = document->data()->object(first)->story;
    const core::Id middle = builder().addTextFrame(QString(), QRectF(115, 20, 80, 70));
    const core::Id last = builder().addTextFrame(QString(), QRectF(210, 20, 70, 70));
    ASSERT_TRUE(document->threadFrames(first, middle));
    ASSERT_TRUE(document->threadFrames(middle, last));
    ASSERT_EQ(document->data()->object(last)->story, story);
    view->selection()->setObjects({ middle });

    // A box dragged level with two others snaps to the gap after them and to a guide below; the
    // dragged box, drawn where it snapped, is left out of what it snaps to.
    fill(builder().addRect(QRectF(30, 120, 40, 30)), 30);
    fill(builder().addRect(QRectF(100, 120, 40, 30)), 30);
    const core::Id dragged = builder().addRect(QRectF(170, 126, 30, 54));
    fill(dragged, 60);
    horizontalGuide(180);
    static_cast<void>(shoot());
    SnapEngine* snap = SnapEngine::of(view);
    snap->prepare(view->spreadOfPage(builder().page()), { dragged });
    const QPointF correction = snap->snapRect(QRectF(171, 125, 30, 54), true, true);
    ASSERT_EQ(correction, QPointF(-1, 1));
    ASSERT_EQ(snap->spacingMarkers().size(), 2);
    ASSERT_EQ(snap->feedbackLines().size(), 1);
    view->repaint();
    QGuiApplication::sync();
    EXPECT_TRUE(matchesPicture(grabWindow(view), QStringLiteral("canvas-overlay-ports-snap")));
}

} // namespace
} // namespace qv::ui::test
