#pragma once

// Screenshot tests: a real window on the X server, compared with a committed picture.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

class QWidget;

namespace qv::ui::test {

/// How far one colour channel may stray from the committed picture: font rasterising and
/// blending may differ by a step or two between processors.
inline constexpr int kPictureTolerance = 3;
/// How far a probed pixel may stray from its role's colour (the same cause).
inline constexpr int kProbeTolerance = 2;

/// The largest difference of a colour channel between two pixels.
int channelDistance(QRgb a, QRgb b);

/// The amplified difference of two pictures of one size, pixels beyond kPictureTolerance in red;
/// `worst` gets the largest channel difference and `count` the pixels beyond the tolerance.
QImage differencePicture(const QImage& actual, const QImage& expected, int& worst, qsizetype& count);

/// True on the platform the screenshot tests run on (xcb under Xvfb).
bool onScreenshotPlatform();

/// Shows `window` at pixel ratio 1, the pointer parked off it, and waits until it is exposed,
/// painted and flushed to the X server.
bool showForScreenshot(QWidget* window);

/// The window as the X server shows it.
QImage grabWindow(QWidget* window);

/// Compares `picture` with tests/ui/pictures/NAME.png within kPictureTolerance per channel. On a
/// mismatch it writes NAME.png and NAME-diff.png into the build folder's tests/ui/pictures (the
/// difference amplified, pixels beyond the tolerance in red). With SELLEVON_UPDATE_PICTURES=1 it
/// writes the committed picture instead and passes.
testing::AssertionResult matchesPicture(const QImage& picture, const QString& name);

/// The pixel of `picture` at `pos` equals `expected` within `tolerance` per channel.
testing::AssertionResult pixelIs(const QImage& picture, const QPoint& pos, const QColor& expected,
    int tolerance = kProbeTolerance);

/// `top` painted over the opaque `bottom` (for roles with an alpha).
QColor over(const QColor& top, const QColor& bottom);

} // namespace qv::ui::test

/// Skips a screenshot test outside its platform (the behaviour run on offscreen lists it too).
#define QV_SCREENSHOT_TEST_ONLY()                                                                            \
    do {                                                                                                     \
        if (!qv::ui::test::onScreenshotPlatform())                                                           \
            GTEST_SKIP() << "screenshot tests run on xcb under Xvfb (ctest label \"screenshot\")";          \
    } while (false)
