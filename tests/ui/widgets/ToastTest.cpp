/*
 * Shows messages through ToastOverlay::show and checks their place, replacement, life span,
 * click-through and icon colour. A parent keeps one overlay, which later calls reuse, so a pointer
 * from the first call stays usable. The life of a message is a fade in, a hold timed by a QTimer
 * and a fade out. The helpers find the animation and the timer among the overlay's children and
 * push them forward, in that order, so no test has to sit through the real durations.
 */
#include "UiTestSupport.h"

#include "ui/widgets/containers/ToastOverlay.h"
#include "ui/widgets/theme/Theme.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qv::ui {
namespace {

// Needs more room than the 68 pixels the narrow parent leaves, so that the width limit really
// applies.
const QString kLongMessage = QStringLiteral("Select a frame before you change its text wrap");

/// Ends a running fade at once.
void finishFade(ToastOverlay* toast)
{
    // A failed ASSERT here leaves only this helper, not the test that called it.
    auto* fade = toast->findChild<QVariantAnimation*>();
    ASSERT_TRUE(fade);
    // Jumping to the full duration makes the animation finish as if it had run; a fade that is not
    // running is left alone.
    if (fade->state() == QAbstractAnimation::Running)
        fade->setCurrentTime(fade->duration());
}

/// True when `pixel` lies on the way from `bottom` to `ink`, at least half way: a pixel that the
/// ink covers well, thin antialiased strokes being rarely covered whole.
bool isInkOver(const QColor& pixel, const QColor& ink, const QColor& bottom)
{
    // Treats colours as points: d leads from the bottom to the ink, p from the bottom to the
    // pixel.
    const double d[3] = { double(ink.red() - bottom.red()), double(ink.green() - bottom.green()),
        double(ink.blue() - bottom.blue()) };
    const double p[3] = { double(pixel.red() - bottom.red()), double(pixel.green() - bottom.green()),
        double(pixel.blue() - bottom.blue()) };
    const double length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // The share of the way covered, by projecting p on d; length is the squared length. With 20
    // for the bottom, 220 for the ink and 140 for the pixel in all channels, a is 72000 / 120000 =
    // 0.6. Equal ink and bottom give 0 / 0, a NaN that fails the test below.
    const double a = (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / length;
    double residual = 0;
    for (int i = 0; i < 3; ++i)
        residual = std::max(residual, std::abs(p[i] - a * d[i]));
    // The residual is the largest distance of a channel from the straight line, which rejects
    // pixels of another hue; the slack above 1 allows for rounding.
    return a > 0.5 && a < 1.02 && residual < 4;
}

QTimer* holdTimerOf(ToastOverlay* toast)
{
    return toast->findChild<QTimer*>();
}

TEST(Toast, ANullParentShowsNothing)
{
    EXPECT_EQ(ToastOverlay::show(nullptr, kLongMessage, 1600, 0), nullptr);
}

TEST(Toast, ANarrowParentLeavesSixteenPixelsASide)
{
    QWidget parent;
    parent.resize(100, 300);
    ToastOverlay* toast = ToastOverlay::show(&parent, kLongMessage, 1600, 0);
    ASSERT_TRUE(toast);
    // 100 - 2 * 16 = 68. The height checked below is that of a single line, so the long message
    // does not wrap.
    EXPECT_EQ(toast->width(), 68);
    EXPECT_EQ(toast->x(), 16);
    const int fontHeight = QFontMetrics(Theme::uiFont()).height();
    EXPECT_EQ(toast->height(), fontHeight + 14);
    // QRect::bottom() is y + height - 1, so adding 1 gives the true lower edge, 24 pixels above
    // that of the parent.
    EXPECT_EQ(toast->geometry().bottom() + 1, 300 - 24);
    EXPECT_TRUE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(Toast, ANewMessageReplacesTheShownOne)
{
    QWidget parent;
    parent.resize(500, 300);
    ToastOverlay* first = ToastOverlay::show(&parent, QStringLiteral("Nothing to undo"), 1600, 0);
    ToastOverlay* second = ToastOverlay::show(&parent, QStringLiteral("Nothing to redo"), 900, 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(parent.findChildren<ToastOverlay*>().size(), 1);
    EXPECT_EQ(second->message(), QStringLiteral("Nothing to redo"));
    EXPECT_EQ(second->kind(), 1);
    // The second call also replaces the duration, so the hold timer must run with 900 and not the
    // earlier 1600.
    EXPECT_EQ(holdTimerOf(second)->interval(), 900);
    EXPECT_TRUE(holdTimerOf(second)->isActive());
}

TEST(Toast, AMessageWithoutDurationStaysUntilOneWithADuration)
{
    QWidget parent;
    parent.resize(500, 300);
    // A duration of 0 means no hold: the timer never starts and the message stays after its fade
    // in.
    ToastOverlay* toast = ToastOverlay::show(&parent, QStringLiteral("Placing 3 files"), 0, 0);
    finishFade(toast);
    EXPECT_DOUBLE_EQ(toast->opacity(), 1.0);
    EXPECT_FALSE(holdTimerOf(toast)->isActive());
    EXPECT_TRUE(toast->isShown());

    QSignalSpy finished(toast, &ToastOverlay::finished);
    ToastOverlay::show(&parent, QStringLiteral("Placed 3 files"), 1600, 0);
    finishFade(toast);
    // Ends the hold, which starts the fade out; finished comes only once that fade has ended too.
    ASSERT_TRUE(test::fireTimer(holdTimerOf(toast)));
    finishFade(toast);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(toast->isShown());
    EXPECT_TRUE(toast->isHidden());
}

TEST(Toast, ItStaysCentredWhileShownOnly)
{
    QWidget parent;
    parent.resize(500, 300);
    // The parent must be visible, because Qt holds back resize events for hidden widgets until
    // they are shown.
    ASSERT_TRUE(test::showAndSettle(&parent));
    ToastOverlay* toast = ToastOverlay::show(&parent, QStringLiteral("Nothing selected"), 1600, 0);
    parent.resize(800, 400);
    EXPECT_EQ(toast->x(), (800 - toast->width()) / 2);
    EXPECT_EQ(toast->geometry().bottom() + 1, 400 - 24);
    finishFade(toast);
    ASSERT_TRUE(test::fireTimer(holdTimerOf(toast)));
    finishFade(toast);
    // Once faded out, the toast no longer follows its parent, so this geometry must survive the
    // next resize.
    const QRect gone = toast->geometry();
    parent.resize(300, 200);
    EXPECT_EQ(toast->geometry(), gone);
}

TEST(Toast, ClicksReachTheWidgetBelow)
{
    QWidget parent;
    parent.resize(400, 200);
    auto* button = new QPushButton(QStringLiteral("Below"), &parent);
    button->setGeometry(0, 0, 400, 200);
    ASSERT_TRUE(test::showAndSettle(&parent));
    ToastOverlay* toast = ToastOverlay::show(&parent, QStringLiteral("A hint"), 0, 0);
    QSignalSpy clicked(button, &QPushButton::clicked);
    // The click goes to the window and not to the button, so Qt itself picks the widget under the
    // point. The toast's geometry fits as it is, its parent being the window.
    QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, {}, toast->geometry().center());
    EXPECT_EQ(clicked.count(), 1);
}

TEST(Toast, TheIconTakesTheColourOfTheKind)
{
    QWidget parent;
    parent.resize(400, 200);
    for (bool light : { false, true }) {
        test::LookScope look(light);
        for (int kind : { 1, 2 }) {
            // A duration of 0 keeps the toast from fading out while its picture is taken.
            ToastOverlay* toast = ToastOverlay::show(&parent, QStringLiteral("Missing fonts"), 0, kind);
            finishFade(toast);
            const QImage picture = toast->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QColor expected = Theme::color(kind == 1 ? ColorRole::Warning : ColorRole::Error);
            // At x 8 this lies left of the icon, which starts at 14, so it gives the bare
            // background.
            const QColor pill = picture.pixelColor(8, toast->height() / 2);
            // The pixel of the icon (16 pixels square at x 14) that stands out most from the pill.
            const QRect icon(14, (toast->height() - 16) / 2, 16, 16);
            QColor strongest = pill;
            // Starts below any real distance, so the first pixel is always taken.
            int strongestDistance = -1;
            for (int y = icon.top(); y <= icon.bottom(); ++y) {
                for (int x = icon.left(); x <= icon.right(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    const int distance = std::abs(c.red() - pill.red()) + std::abs(c.green() - pill.green())
                        + std::abs(c.blue() - pill.blue());
                    if (distance > strongestDistance) {
                        strongest = c;
                        strongestDistance = distance;
                    }
                }
            }
            EXPECT_TRUE(isInkOver(strongest, expected, pill))
                << "kind " << kind << " light " << light << ": " << strongest.name().toStdString();
        }
    }
    // Fixed values for both looks, since the loop compares only with what Theme itself returns.
    EXPECT_EQ(Theme::roleColor(ColorRole::Warning, false), QColor(0xe0, 0xa0, 0x30));
    EXPECT_EQ(Theme::roleColor(ColorRole::Warning, true), QColor(0xb8, 0x74, 0x00));
}

} // namespace
} // namespace qv::ui
