// The angle dial: its fields, the drag around the top, keys, and the bound of the angle.

#include "ControlsTestSupport.h"

#include "ui/widgets/controls/AngleDial.h"
#include "ui/widgets/controls/AngleMath.h"
#include "ui/widgets/controls/ScrubValue.h"

#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <limits>
#include <numbers>

using namespace qv::ui;
using qv::ui::test::InteractionSpies;

namespace {

/// A dial at its size hint.
class AngleDialTest : public ::testing::Test
{
protected:
    // The fields and the circle are placed for this size, and the pointer positions below are
    // derived from the dial's height.
    AngleDialTest() { dial.resize(dial.sizeHint()); }

    /// The centre of the dial's circle.
    QPointF centre() const { return {0.5 + 9.5, (dial.height() - 20) / 2.0 + 0.5 + 9.5}; }

    /// The point 8 pixels from the centre at `degrees` (0 up, clockwise).
    QPointF at(double degrees) const
    {
        const double t = degrees * std::numbers::pi / 180.0;
        // Widget coordinates grow downwards, hence the minus before the cosine: 0 degrees lies 8
        // pixels above the centre and 90 degrees 8 pixels to its right.
        return centre() + 8.0 * QPointF(std::sin(t), -std::cos(t));
    }

    // Enters text the way a user does: open the editor, replace its content, press Return. A
    // failed assertion leaves this helper alone; the calling test goes on.
    void type(ScrubValue* field, const QString& text)
    {
        field->openEditor(QString());
        ASSERT_TRUE(field->editor());
        field->editor()->setText(text);
        QTest::keyClick(field->editor(), Qt::Key_Return);
    }

    AngleDial dial;
};

} // namespace

TEST(AngleMath, PointerAnglesAndTurns)
{
    const QPointF c(10, 10);
    EXPECT_EQ(pointerAngle({10, 0}, c), 0);
    EXPECT_EQ(pointerAngle({20, 10}, c), 90);
    EXPECT_EQ(pointerAngle({10, 20}, c), 180);
    EXPECT_EQ(pointerAngle({0, 10}, c), 270);
    // 350 degrees one way is the same as 10 the other way, and the sign tells the direction.
    EXPECT_EQ(shorterTurn(350), -10);
    EXPECT_EQ(shorterTurn(-350), 10);
    EXPECT_EQ(angleWithinTurn(-30), 330);
    // 725 less two turns of 360 leaves 5.
    EXPECT_EQ(angleWithinTurn(725), 5);
    // Turns are cut towards zero: -370 / 360 is about -1.03 and gives -1, where rounding down
    // would give -2.
    EXPECT_EQ(wholeTurns(-370), -1);
    // 52 / 15 is about 3.47, so the nearest step is the third, 45.
    EXPECT_EQ(snapAngle(52, 15), 45);
}

TEST_F(AngleDialTest, FieldsShowRevolutionsAndSignedDegrees)
{
    struct Case
    {
        double angle;
        const char* revolutions;
        const char* degrees;
    };
    // Both fields share the sign of the angle: -370 is -1 turn and -10 degrees. At -10 there is no
    // whole turn, so the sign shows in the degrees alone, and a remainder of zero is written with
    // a plus.
    for (const Case c : {Case{370, "1x", "+10.0\u00B0"}, Case{-370, "-1x", "-10.0\u00B0"}, Case{0, "0x", "+0.0\u00B0"},
                         Case{-10, "0x", "-10.0\u00B0"}, Case{720, "2x", "+0.0\u00B0"}}) {
        dial.setDegrees(c.angle);
        EXPECT_EQ(dial.revolutionsField()->displayText(), QString::fromUtf8(c.revolutions)) << c.angle;
        EXPECT_EQ(dial.degreesField()->displayText(), QString::fromUtf8(c.degrees)) << c.angle;
    }
}

TEST_F(AngleDialTest, TypedFieldsReplaceTheirPart)
{
    InteractionSpies spies(&dial, &AngleDial::degreesChanged);
    dial.setDegrees(45);
    type(dial.revolutionsField(), QStringLiteral("2"));
    // The typed 2 replaces the turns and the 45 degrees stay: 2 * 360 + 45 = 765.
    EXPECT_EQ(dial.angle(), 765);
    // The three counts are interactions started, changes and interactions finished.
    EXPECT_EQ(spies.counts(), "1/1/1");
    EXPECT_EQ(spies.changes.at(0).at(0).toDouble(), 765);
    type(dial.degreesField(), QStringLiteral("400"));
    // The two turns of 765 stay and 400 replaces the 45: 720 + 400 = 1120. Read back, that is 3 *
    // 360 + 40, so the other field moves on to 3x.
    EXPECT_EQ(dial.angle(), 1120) << "the degrees field is not held to 0..360";
    EXPECT_EQ(dial.revolutionsField()->displayText(), QStringLiteral("3x"));
    EXPECT_EQ(spies.counts(), "2/2/2");
}

TEST_F(AngleDialTest, DragCountsOnPastTheTop)
{
    dial.setDegrees(350);
    InteractionSpies spies(&dial, &AngleDial::degreesChanged);
    qv::ui::test::sendMouse(&dial, QEvent::MouseButtonPress, at(350), Qt::LeftButton, Qt::LeftButton);
    // Each move counts as the shorter turn from the one before, so 355 to 0 adds 5 and does not
    // take away 355. From 350 the moves add up to 20, hence 370.
    for (const double a : {355.0, 0.0, 5.0, 10.0})
        qv::ui::test::sendMouse(&dial, QEvent::MouseMove, at(a), Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(dial.angle(), 370, 1e-3);
    EXPECT_EQ(spies.started.count(), 1);
    EXPECT_EQ(spies.finished.count(), 0) << "the drag keeps the edit open";
    qv::ui::test::sendMouse(&dial, QEvent::MouseButtonRelease, at(10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(spies.finished.count(), 1);
}

TEST_F(AngleDialTest, PressOnTheHandsAngleEmitsNothing)
{
    // 450 and -90 put the pointer where 90 and 270 do, so the press must keep the turns of the
    // present angle and not reset them.
    for (const double angle : {0.0, 90.0, 180.0, 450.0, -90.0}) {
        dial.setDegrees(angle);
        InteractionSpies spies(&dial, &AngleDial::degreesChanged);
        qv::ui::test::dragLeft(&dial, at(angle), {});
        EXPECT_EQ(spies.counts(), "0/0/0") << angle;
        EXPECT_EQ(dial.angle(), angle);
    }
    // A press beside the hand jumps the shorter way, within the revolution.
    dial.setDegrees(370);
    qv::ui::test::dragLeft(&dial, at(350), {});
    // The hand of 370 points at 10. From there to 350 the shorter way is -20, which gives 350 and
    // not 710.
    EXPECT_NEAR(dial.angle(), 350, 1e-3);
}

TEST_F(AngleDialTest, ShiftDragSnapsYetKeepsThePointersPath)
{
    dial.setDegrees(0);
    QList<double> reported;
    QObject::connect(&dial, &AngleDial::degreesChanged, &dial, [&reported](double d) { reported.append(d); });
    qv::ui::test::sendMouse(&dial, QEvent::MouseButtonPress, at(0), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    for (const double a : {10.0, 20.0, 37.0})
        qv::ui::test::sendMouse(&dial, QEvent::MouseMove, at(a), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    for (const double d : reported)
        EXPECT_EQ(std::fmod(d, 15.0), 0) << d;
    // The snap applies to the whole path: 37 / 15 is about 2.47, so 30. Snapping after every move
    // and going on from the result would give 15, 30 and then 45.
    EXPECT_EQ(dial.angle(), 30);
    qv::ui::test::sendMouse(&dial, QEvent::MouseMove, at(38), Qt::NoButton, Qt::LeftButton);
    // With Shift released the dial shows the unsnapped path, so the pointer's 38 comes back and
    // not 30 plus the last degree.
    EXPECT_NEAR(dial.angle(), 38, 1e-3);
    qv::ui::test::sendMouse(&dial, QEvent::MouseButtonRelease, at(38), Qt::LeftButton, Qt::NoButton);
}

TEST_F(AngleDialTest, KeysStepAndEndAfterAPause)
{
    InteractionSpies spies(&dial, &AngleDial::degreesChanged);
    QTest::keyClick(&dial, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(&dial, Qt::Key_Right);
    QTest::keyClick(&dial, Qt::Key_Down);
    // Shift and Up bring 10; the plain steps right and down cancel each other out.
    EXPECT_EQ(dial.angle(), 10);
    EXPECT_EQ(spies.counts(), "1/3/0");
    // Fires the timer that ends a run of key steps at once, so the test need not wait out the
    // pause.
    ASSERT_TRUE(qv::ui::test::fireTimer(qv::ui::test::finishTimerOf(&dial)));
    EXPECT_EQ(spies.counts(), "1/3/1");
}

TEST_F(AngleDialTest, HidingRevolutionsMovesTheDegreesField)
{
    dial.setDegrees(765);
    const int wide = dial.sizeHint().width();
    dial.setShowRevolutions(false);
    dial.resize(dial.sizeHint());
    EXPECT_EQ(dial.degreesField()->x(), 26);
    EXPECT_LT(dial.sizeHint().width(), wide);
    // Without the revolutions field, degrees() gives the full angle. Once the field is back it
    // gives the rest, 765 - 720 = 45.
    EXPECT_EQ(dial.degrees(), 765);
    EXPECT_EQ(dial.degreesField()->displayText(), QStringLiteral("+765.0\u00B0"));
    dial.setShowRevolutions(true);
    EXPECT_EQ(dial.degrees(), 45);
}

TEST_F(AngleDialTest, AngleStaysWithinItsBoundAndFinite)
{
    InteractionSpies spies(&dial, &AngleDial::degreesChanged);
    // Infinity and NaN are ignored and not limited to the bound, so the dial stays at 0.
    for (const double bad : {std::numeric_limits<double>::infinity(), std::nan("")})
        dial.setDegrees(bad);
    EXPECT_EQ(dial.angle(), 0);
    dial.setDegrees(1e300);
    EXPECT_EQ(dial.angle(), kMaxDialAngle);
    QTest::keyClick(&dial, Qt::Key_Up);
    EXPECT_EQ(dial.angle(), kMaxDialAngle);
    EXPECT_EQ(spies.counts(), "0/0/0") << "at the bound a step changes nothing";

    dial.setDegrees(45);
    type(dial.revolutionsField(), QStringLiteral("99999999"));
    EXPECT_EQ(dial.angle(), kMaxDialAngle);
    // This is -1 followed by 200 zeros, a number that a double still holds, so it tests the bound
    // and not the parsing of infinity.
    type(dial.degreesField(), QStringLiteral("-1") + QString(200, u'0'));
    EXPECT_GE(dial.angle(), -kMaxDialAngle);
    EXPECT_TRUE(std::isfinite(dial.angle()));
}

TEST_F(AngleDialTest, SetDegreesIsSilentAndUnrounded)
{
    InteractionSpies spies(&dial, &AngleDial::degreesChanged);
    dial.setDegrees(12.345678);
    EXPECT_EQ(dial.angle(), 12.345678);
    EXPECT_EQ(spies.counts(), "0/0/0");
    // User changes are kept to four decimals, so steps leave no rounding error behind.
    dial.setDegrees(12.3457);
    // One step up and one down must give exactly 12.3457 again, and the comparison allows no
    // tolerance.
    QTest::keyClick(&dial, Qt::Key_Up);
    QTest::keyClick(&dial, Qt::Key_Down);
    EXPECT_EQ(dial.angle(), 12.3457);
}
