// The colour wheel: picking with the pointer and its modifiers, keys, reset and the slider.

#include "ControlsTestSupport.h"

#include "ui/widgets/controls/SliderRow.h"
#include "ui/widgets/periphery/ColorWheel.h"

#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <limits>
#include <numbers>

using namespace qv::ui;
using qv::ui::test::dragLeft;
using qv::ui::test::InteractionSpies;
using qv::ui::test::sendMouse;

namespace {

/// A wheel of 200 by 260 pixels with its signal counts.
class ColorWheelTest : public ::testing::Test
{
protected:
    ColorWheelTest() { wheel.resize(200, 260); }

    /// The point at `saturation` percent of the radius and `hue` degrees (east, counter-clockwise).
    QPointF at(double hue, double saturation) const
    {
        const QRectF square = wheel.wheelRect();
        const double t = hue * std::numbers::pi / 180.0;
        const double r = square.width() / 2 * saturation / 100.0;
        // The sine is negated because y grows downwards on screen: at(90, 50) lies straight above
        // the centre, half a radius away.
        return square.center() + QPointF(std::cos(t) * r, -std::sin(t) * r);
    }

    // Valid only after at least one change has been reported.
    ColorWheel lastWheel() const { return spies.changes.last().at(0).value<ColorWheel>(); }

    ColorWheelWidget wheel;
    // Declared after the wheel because its initialiser connects to it.
    InteractionSpies spies{&wheel, &ColorWheelWidget::wheelChanged};
};

} // namespace

TEST_F(ColorWheelTest, PointerPicksHueAndAmountAndTheCentreKeepsTheHue)
{
    // With no path, this is a press and a release at one point, a plain click.
    dragLeft(&wheel, at(90, 50), {});
    EXPECT_NEAR(wheel.wheel().hue, 90, 0.05);
    EXPECT_NEAR(wheel.wheel().saturation, 50, 0.05);
    EXPECT_EQ(spies.counts(), "1/1/1");

    // The centre has no direction, so the hue stays at 90 while the amount falls to 0.
    dragLeft(&wheel, wheel.wheelRect().center(), {});
    EXPECT_NEAR(wheel.wheel().hue, 90, 0.05);
    EXPECT_EQ(wheel.wheel().saturation, 0);

    // Past the rim the amount stops at 100; far outside a press does nothing.
    dragLeft(&wheel, at(180, 103), {});
    EXPECT_NEAR(wheel.wheel().hue, 180, 0.05);
    EXPECT_EQ(wheel.wheel().saturation, 100);
    const int changes = int(spies.changes.count());
    dragLeft(&wheel, at(0, 200), {});
    EXPECT_EQ(spies.changes.count(), changes);
}

TEST_F(ColorWheelTest, ShiftKeepsTheHueAndCtrlKeepsTheAmount)
{
    wheel.setWheel({45, 60, 10});
    // Shift holds the hue from before the press, 45, through the whole drag, and the amount
    // follows the pointer to 80.
    dragLeft(&wheel, at(200, 30), {at(300, 80)}, Qt::ShiftModifier);
    EXPECT_EQ(wheel.wheel().hue, 45);
    EXPECT_NEAR(wheel.wheel().saturation, 80, 0.05);

    // Ctrl does the reverse: the amount stays at the 80 left by the first drag, although the
    // pointer ends at 10.
    dragLeft(&wheel, at(200, 30), {at(300, 10)}, Qt::ControlModifier);
    EXPECT_NEAR(wheel.wheel().hue, 300, 0.05);
    EXPECT_NEAR(wheel.wheel().saturation, 80, 0.05);
    EXPECT_EQ(wheel.wheel().luminance, 10);
    // One edit per drag.
    EXPECT_EQ(spies.started.count(), 2);
    EXPECT_EQ(spies.finished.count(), 2);
}

TEST_F(ColorWheelTest, KeysStepAndWrapTheHue)
{
    struct Case
    {
        double hue;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double expected;
    };
    // Right lowers the hue and Left raises it, by 1 or by 10 with Shift, wrapping at both ends: 0
    // - 1 gives 359, 355 + 10 gives 5 and 359 + 1 gives 0.
    for (const Case c : {Case{0, Qt::Key_Right, Qt::NoModifier, 359}, Case{355, Qt::Key_Left, Qt::ShiftModifier, 5},
                         Case{359, Qt::Key_Left, Qt::NoModifier, 0}, Case{20, Qt::Key_Right, Qt::ShiftModifier, 10}}) {
        wheel.setWheel({c.hue, 50, 0});
        QTest::keyClick(&wheel, c.key, c.modifiers);
        EXPECT_EQ(wheel.wheel().hue, c.expected) << c.hue;
    }
    wheel.setWheel({0, 50, 0});
    // Three steps of ten down from 0 wrap to 330.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&wheel, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(wheel.wheel().hue, 330);
    // Up and Down act on the amount, so Shift+Up takes it from 50 to 60.
    QTest::keyClick(&wheel, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(wheel.wheel().saturation, 60);

    // The run of key steps is one edit, ended by the pause.
    EXPECT_EQ(spies.finished.count(), 0);
    // Changing the interval of a running QTimer restarts it, so the pause ends on the next pass of
    // the event loop.
    qv::ui::test::finishTimerOf(&wheel)->setInterval(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spies.finished.count() == 1; }));
}

TEST_F(ColorWheelTest, ResetIsOneEditAndNothingAtZero)
{
    // The wheel is neutral already, so the reset key must not report an empty edit.
    QTest::keyClick(&wheel, Qt::Key_Backspace);
    EXPECT_EQ(spies.counts(), "0/0/0");

    wheel.setWheel({120, 40, -20});
    // All three values return to zero in one change, and the slider follows.
    QTest::keyClick(&wheel, Qt::Key_Delete);
    EXPECT_EQ(spies.counts(), "1/1/1");
    EXPECT_EQ(wheel.wheel(), ColorWheel());
    EXPECT_EQ(wheel.luminanceSlider()->value(), 0);
}

TEST_F(ColorWheelTest, SliderChangesOnlyTheLuminance)
{
    wheel.setWheel({120, 40, 0});
    // Goes in as a user's change, so the wheel reports it; hue and amount must come through
    // untouched.
    wheel.luminanceSlider()->setUserValue(25);
    ASSERT_EQ(spies.changes.count(), 1);
    EXPECT_EQ(lastWheel(), (ColorWheel{120, 40, 25}));
    EXPECT_EQ(spies.started.count(), 1);
}

TEST_F(ColorWheelTest, SetterRefusesNonFiniteAndATinyWidgetKeepsItsWheel)
{
    // The hue wraps while the others clamp: -30 becomes 330, 150 becomes 100 and 300 becomes 100.
    wheel.setWheel({-30, 150, 300});
    EXPECT_EQ(wheel.wheel(), (ColorWheel{330, 100, 100}));
    // A NaN hue is refused and the old 330 stays; stored, it would spoil every later calculation
    // with the hue.
    wheel.setWheel({std::numeric_limits<double>::quiet_NaN(), 0, 0});
    EXPECT_EQ(wheel.wheel().hue, 330);
    EXPECT_EQ(spies.changes.count(), 0);

    // With the slider hidden its space is free, so even a widget of 20 pixels keeps a wheel 16
    // wide.
    wheel.luminanceSlider()->hide();
    wheel.resize(20, 20);
    EXPECT_EQ(wheel.wheelRect().width(), 16);
    wheel.setTitle(QStringLiteral("Shadows"));
    EXPECT_EQ(wheel.sizeHint(), QSize(104, 120));
}
