// The rulers on the X server in millimetres and points at 100 % and 800 %, against committed
// pictures: the strip of the horizontal ruler with the corner, and the vertical ruler below it.

#include "CanvasFrameFixture.h"

#include "Screenshot.h"

#include "services/settings/Preferences.h"

#include <QPainter>

namespace qv::ui::test {
namespace {

class ScreenshotRulers : public CanvasFrameTest
{
protected:
    /// The rulers of a shot of the frame in one strip: the horizontal ruler with the corner, then
    /// the vertical ruler.
    static QImage rulersOf(const QImage& shot)
    {
        const int thickness = RulerWidget::kThickness;
        QImage rulers(shot.width() + shot.height() - thickness, thickness, QImage::Format_RGB32);
        QPainter painter(&rulers);
        painter.drawImage(0, 0, shot.copy(0, 0, shot.width(), thickness));
        // The vertical ruler turned a quarter clockwise to lie beside the horizontal one, its
        // labels upright and its top at the far end.
        painter.translate(rulers.width(), 0);
        painter.rotate(90);
        painter.drawImage(0, 0, shot.copy(0, thickness, thickness, shot.height() - thickness));
        return rulers;
    }
};

TEST_F(ScreenshotRulers, MillimetresAndPointsAt100And800Percent)
{
    QV_SCREENSHOT_TEST_ONLY();
    frame->resize(900, 500);
    attach();
    newDocument();
    ASSERT_TRUE(showForScreenshot(frame));
    struct Shot
    {
        core::Unit unit;
        double zoom;
        QPointF corner; ///< the spread point at the view's top-left corner
        const char* name;
    };
    const Shot shots[] = {
        { core::Unit::mm, 1.0, QPointF(-40, -30), "canvas-rulers-mm-100" },
        { core::Unit::pt, 1.0, QPointF(-40, -30), "canvas-rulers-pt-100" },
        { core::Unit::mm, 8.0, QPointF(-5, -4), "canvas-rulers-mm-800" },
        { core::Unit::pt, 8.0, QPointF(-5, -4), "canvas-rulers-pt-800" },
    };
    for (const Shot& shot : shots) {
        session->preferences()->setHorizontalUnits(shot.unit);
        session->preferences()->setVerticalUnits(shot.unit);
        view()->setZoom(shot.zoom);
        view()->setScroll(view()->pageEntry(0)->offset + shot.corner);
        frame->repaint();
        QCoreApplication::processEvents();
        QGuiApplication::sync();
        EXPECT_TRUE(matchesPicture(rulersOf(grabWindow(frame)), QString::fromLatin1(shot.name)));
    }
}

} // namespace
} // namespace qv::ui::test
