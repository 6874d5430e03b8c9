// The image view: click zoom, wheel zoom with whole and fractional notches, keys, panning
// bounds, linked views and whether pixels are drawn sharp or smoothed.

#include "ControlsTestSupport.h"

#include "ui/widgets/periphery/ImageView.h"

#include <QTest>

#include <limits>
#include <memory>

using namespace qv::ui;
using qv::ui::test::sendMouse;

namespace {

/// Sends a wheel event of `delta` angle units at `pos`; returns whether the view accepted it.
bool wheelAt(ImageView* view, const QPointF& pos, int delta, Qt::KeyboardModifiers modifiers)
{
    // The pixel delta is left null, so the view has just the angle to go by: 120 units make one
    // notch, 15 an eighth of one.
    QWheelEvent event(pos, view->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &event);
    // A wheel event starts out accepted, so false here means the view ignored it, which is how Qt
    // lets a parent widget have it.
    return event.isAccepted();
}

/// A 400 by 300 view of a 4000 by 3000 image (a small preview standing for it).
class ImageViewTest : public ::testing::Test
{
protected:
    // The device pixel ratio is pinned to 1 so that pixel distances come out the same on any
    // screen. Fit then gives 400/4000 = 300/3000 = 0.1, and ratio 1 shows a tenth of the image in
    // each direction. The zoom works from the 4000 by 3000 size, not from the preview's own.
    ImageViewTest()
    {
        view.resize(400, 300);
        view.setDevicePixelRatioOverride(1);
        QImage preview(200, 150, QImage::Format_RGB32);
        preview.fill(Qt::darkCyan);
        view.setImage(preview, QSize(4000, 3000));
    }

    void click(const QPointF& pos, Qt::MouseButton button = Qt::LeftButton)
    {
        sendMouse(&view, QEvent::MouseButtonPress, pos, button, button);
        sendMouse(&view, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
    }

    ImageView view;
    QSignalSpy clicks{&view, &ImageView::clickedNormalized};
};

} // namespace

TEST_F(ImageViewTest, ClickZoomsToOnePixelAroundThePointAndBackToFit)
{
    EXPECT_DOUBLE_EQ(view.zoomRatio(), 0.1);
    const QPointF at(100, 75);
    click(at);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toPointF(), QPointF(0.25, 0.25));
    EXPECT_EQ(view.zoomMode(), ImageView::ZoomMode::Ratio);
    EXPECT_DOUBLE_EQ(view.zoomRatio(), 1);
    const QPointF under = view.normalizedAt(at);
    EXPECT_NEAR(under.x(), 0.25, 1e-9);
    EXPECT_NEAR(under.y(), 0.25, 1e-9);

    click(at);
    EXPECT_EQ(view.zoomMode(), ImageView::ZoomMode::Fit);
    EXPECT_EQ(view.center(), QPointF(0.5, 0.5));

    // A middle click is no click; a modified click reports but does not zoom.
    click(at, Qt::MiddleButton);
    EXPECT_EQ(clicks.count(), 2);
    sendMouse(&view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(&view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(view.zoomMode(), ImageView::ZoomMode::Fit);
}

TEST_F(ImageViewTest, ThreePixelsIsAClickFourPixelsPans)
{
    view.setClickZooms(false);
    view.setView(ImageView::ZoomMode::Ratio, 1, {0.5, 0.5});
    const QPointF at(200, 150);
    sendMouse(&view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&view, QEvent::MouseMove, at + QPointF(3, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(&view, QEvent::MouseButtonRelease, at + QPointF(3, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(view.center(), QPointF(0.5, 0.5));

    sendMouse(&view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // The move that crosses the threshold counts in full: the shift expected below is measured
    // from the press, 44 pixels, not 40.
    sendMouse(&view, QEvent::MouseMove, at + QPointF(4, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(&view, QEvent::MouseMove, at + QPointF(44, -20), Qt::NoButton, Qt::LeftButton);
    sendMouse(&view, QEvent::MouseButtonRelease, at + QPointF(44, -20), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks.count(), 1);
    // The image followed the pointer: 44 pixels right, 20 up.
    EXPECT_NEAR(view.center().x(), 0.5 - 44.0 / 4000, 1e-12);
    EXPECT_NEAR(view.center().y(), 0.5 + 20.0 / 3000, 1e-12);
}

TEST_F(ImageViewTest, CtrlWheelZoomsByNotchesAndFractionsOfThem)
{
    struct Case
    {
        double from;
        int delta;
        double to;
    };
    // One notch multiplies or divides the ratio by 1.2, and 15 units give 1.2^(15/120), about
    // 1.02305. A result close to 1 lands on it exactly, as 0.85 × 1.2 = 1.02 does, while 0.9 × 1.2
    // = 1.08 stays. From 1 a small step still gets away to 1.023 instead of sticking. The last
    // case would reach 9.6 and is held at 8.
    for (const Case c : {Case{0.85, 120, 1}, Case{0.9, 120, 1.08}, Case{1.2, -120, 1}, Case{1, 15, 1.0230597},
                         Case{1.0230597, 15, 1.0466}, Case{0.5, 15, 0.5115}, Case{8, 120, 8}}) {
        view.setView(ImageView::ZoomMode::Ratio, c.from, {0.5, 0.5});
        EXPECT_TRUE(wheelAt(&view, {200, 150}, c.delta, Qt::ControlModifier));
        EXPECT_NEAR(view.zoomRatio(), c.to, 1e-4) << c.from << " by " << c.delta;
    }
    // Sixteen small steps come to two notches.
    view.setView(ImageView::ZoomMode::Ratio, 2, {0.5, 0.5});
    // 16 × 15 = 240 units, so 2 grows by 1.2² to 2.88. Rounding the ratio between steps would add
    // up and show here.
    for (int i = 0; i < 16; ++i)
        wheelAt(&view, {200, 150}, 15, Qt::ControlModifier);
    EXPECT_NEAR(view.zoomRatio(), 2 * 1.44, 1e-9);
}

TEST_F(ImageViewTest, PlainWheelPansAnOverflowingImageElseReachesTheParent)
{
    EXPECT_FALSE(wheelAt(&view, {200, 150}, -120, Qt::NoModifier));
    view.setView(ImageView::ZoomMode::Ratio, 1, {0.5, 0.5});
    EXPECT_TRUE(wheelAt(&view, {200, 150}, -120, Qt::NoModifier));
    // A notch pans 48 screen pixels; at ratio 1 these are 48 image pixels, 48/3000 = 0.016 of the
    // height. With Shift the same wheel goes sideways, 48/4000 = 0.012 of the width.
    EXPECT_NEAR(view.center().y(), 0.5 + 48.0 / 3000, 1e-12);
    EXPECT_TRUE(wheelAt(&view, {200, 150}, -120, Qt::ShiftModifier));
    EXPECT_NEAR(view.center().x(), 0.5 + 48.0 / 4000, 1e-12);
}

TEST_F(ImageViewTest, KeysStepThroughTheZoomsAndHomeFits)
{
    view.setView(ImageView::ZoomMode::Ratio, 1, {0.5, 0.5});
    // The keys go from 1 to 2/3, back to 1, then to 2: fixed stops, unlike the wheel's factor of
    // 1.2.
    QTest::keyClick(&view, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(view.zoomRatio(), 2.0 / 3);
    QTest::keyClick(&view, Qt::Key_Plus);
    QTest::keyClick(&view, Qt::Key_Equal);
    EXPECT_DOUBLE_EQ(view.zoomRatio(), 2);
    // At 8 Plus has nowhere to go and must stay silent. The 8 set here by program is not what Z
    // returns to further down.
    view.setView(ImageView::ZoomMode::Ratio, 8, {0.5, 0.5});
    QSignalSpy changed(&view, &ImageView::viewChanged);
    QTest::keyClick(&view, Qt::Key_Plus);
    EXPECT_EQ(changed.count(), 0);

    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(view.zoomMode(), ImageView::ZoomMode::Fit);
    // Z returns to the last ratio zoomed to (by "+"), then fits again.
    QTest::keyClick(&view, Qt::Key_Z);
    EXPECT_DOUBLE_EQ(view.zoomRatio(), 2);
    QTest::keyClick(&view, Qt::Key_Z);
    EXPECT_EQ(view.zoomMode(), ImageView::ZoomMode::Fit);
}

TEST_F(ImageViewTest, PanningShowsNoEmptySpaceAndKeepsASmallAxisCentred)
{
    view.setView(ImageView::ZoomMode::Ratio, 1, {0.5, 0.5});
    for (int i = 0; i < 100; ++i)
        QTest::keyClick(&view, Qt::Key_Left);
    // Half the view is 200 pixels, so at ratio 1 the centre can come no nearer to the left edge
    // than 200/4000 = 0.05, where the image's edge meets the view's.
    EXPECT_DOUBLE_EQ(view.center().x(), 0.05);
    EXPECT_EQ(view.imageRect().left(), 0);
    view.setView(ImageView::ZoomMode::Ratio, 1, {2, -1});
    EXPECT_DOUBLE_EQ(view.center().x(), 0.95);
    EXPECT_DOUBLE_EQ(view.center().y(), 0.05);

    // 800 by 60 pixels in a 400 by 300 view: only the width pans.
    view.setView(ImageView::ZoomMode::Ratio, 0.2, {0.5, 0.5});
    view.setImage(view.image(), QSize(4000, 300));
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.center().y(), 0.5);
    // An arrow key pans 64 screen pixels, here 64/800 = 0.08 of the width.
    EXPECT_NEAR(view.center().x(), 0.5 + 64.0 / 800, 1e-12);
}

TEST_F(ImageViewTest, NonFiniteViewsAreRefused)
{
    view.setView(ImageView::ZoomMode::Ratio, 2, {0.3, 0.3});
    const QPointF centre = view.center();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    view.setView(ImageView::ZoomMode::Ratio, nan, {0.5, 0.5});
    // One bad coordinate refuses the whole call: the valid ratio 1 must not be applied either, as
    // the final check for 2 shows.
    view.setView(ImageView::ZoomMode::Ratio, 1, {nan, 0.5});
    view.zoomTo(std::numeric_limits<double>::infinity(), {10, 10});
    EXPECT_EQ(view.zoomRatio(), 2);
    EXPECT_EQ(view.center(), centre);
}

TEST_F(ImageViewTest, LinkedViewFollowsAndUnlinksOnDestruction)
{
    auto other = std::make_unique<ImageView>();
    other->resize(400, 300);
    other->setDevicePixelRatioOverride(1);
    other->setImage(view.image(), view.imageSize());
    view.setLinkedView(other.get());
    other->setLinkedView(&view);
    view.setView(ImageView::ZoomMode::Ratio, 2, {0.3, 0.6});
    EXPECT_EQ(other->zoomRatio(), 2);
    EXPECT_EQ(other->center(), view.center());
    other->setView(ImageView::ZoomMode::Fit, 1, {0.5, 0.5});
    EXPECT_EQ(view.zoomMode(), ImageView::ZoomMode::Fit);
    // Destroying one view has to clear the pointer the other holds, or the setView below would
    // reach freed memory.
    other.reset();
    EXPECT_EQ(view.linkedView(), nullptr);
    view.setView(ImageView::ZoomMode::Ratio, 2, {0.5, 0.5});
}

TEST_F(ImageViewTest, DetailImageIsDroppedWhenItNoLongerCoversTheView)
{
    view.setView(ImageView::ZoomMode::Ratio, 1, {0.5, 0.5});
    QImage detail(400, 300, QImage::Format_RGB32);
    detail.fill(Qt::white);
    // The detail covers 0.4 to 0.6 on both axes, the view 0.45 to 0.55. The Left key moves it by
    // 64/4000 = 0.016, to 0.434, still inside; Home shows the whole image, which the detail cannot
    // cover.
    view.setDetailImage(detail, QRectF(0.4, 0.4, 0.2, 0.2));
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_FALSE(view.detailImage().isNull());
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_TRUE(view.detailImage().isNull());
}

TEST(ImageViewPixels, MagnifiedMoreThanTwiceIsSharpLessIsSmoothed)
{
    // One-pixel stripes of black and white at full resolution.
    QImage stripes(200, 150, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    ImageView view;
    view.resize(400, 300);
    view.setDevicePixelRatioOverride(1);
    view.setImage(stripes);
    // Counts the columns of row 150 that are neither near black nor near white. Stripes drawn
    // sharp give none, as each screen pixel takes one image pixel; smoothing blends neighbours
    // into greys. The outermost columns are left out because they may mix with the background.
    const auto greys = [&view] {
        const QImage shot = view.grab().toImage();
        const QRect inside = view.imageRect().toAlignedRect().intersected(view.rect()).adjusted(1, 0, -1, 0);
        int count = 0;
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int v = qRed(shot.pixel(x, 150));
            count += v > 8 && v < 247;
        }
        return count;
    };
    view.setView(ImageView::ZoomMode::Ratio, 3, {0.5, 0.5});
    EXPECT_EQ(greys(), 0);
    view.setView(ImageView::ZoomMode::Ratio, 1.5, {0.5, 0.5});
    EXPECT_GT(greys(), 100);
    view.setView(ImageView::ZoomMode::Ratio, 1, {0.5, 0.5});
    EXPECT_EQ(greys(), 0);
}
