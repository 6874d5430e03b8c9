// The value field of the canvas dialogs and the control bar, typed into with real keys: what it
// reads, what it refuses, and when it tells its owner.

#include "FieldFit.h"

#include "ui/canvas/fields/CanvasValueField.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qv::ui::test {
namespace {

/// Types `text` over the field's text and presses Return.
void enter(CanvasValueField& field, const QString& text)
{
    // Selecting all and pressing Backspace empties the field first, so the typed text stands alone
    // instead of joining the old text. Return then makes the field read it.
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, text);
    QTest::keyClick(&field, Qt::Key_Return);
}

// One row of input and outcome. The value and the shown text are checked after Return whether or
// not the input was accepted, so a refused row lists what the field held before.
struct TypedAngle
{
    const char* typed;
    bool emits;
    double value; ///< the value afterwards
    const char* shown;
};

TEST(CanvasValueField, AnAngleFieldReadsTheNumberWithOrWithoutItsSignAndRefusesLetters)
{
    const TypedAngle cases[] = {
        { "45", true, 45, "45°" },
        { "45°", true, 45, "45°" },
        { "45 °", true, 45, "45°" },
        { "abc", false, 0, "0°" },
        { "0°", false, 0, "0°" }, // the shown text again
        { "0.0000", false, 0, "0°" }, // the same value in other words
    };
    // A fresh field for each row starts at 0. That is why the refused "abc" must end at "0°", and
    // why "0°" and "0.0000" count as no change and emit nothing.
    for (const TypedAngle& c : cases) {
        CanvasValueField field(CanvasValueField::Number);
        field.setSuffix(QStringLiteral("°"));
        QSignalSpy edited(&field, &CanvasValueField::valueEdited);
        enter(field, QString::fromUtf8(c.typed));
        EXPECT_EQ(edited.size(), c.emits ? 1 : 0) << c.typed;
        EXPECT_DOUBLE_EQ(field.value(), c.value) << c.typed;
        EXPECT_EQ(field.text(), QString::fromUtf8(c.shown)) << c.typed;
        // The signal's argument is read only for rows that emit, because constFirst() may not be
        // called on the empty spy of a refused row.
        if (c.emits) {
            EXPECT_DOUBLE_EQ(edited.constFirst().constFirst().toDouble(), c.value);
        }
    }
}

TEST(CanvasValueField, NumbersShowWithoutTrailingZerosOrANegativeZero)
{
    CanvasValueField field(CanvasValueField::Number);
    field.setSuffix(QStringLiteral("%"));
    EXPECT_EQ(field.displayText(12.5), QStringLiteral("12.5%"));
    EXPECT_EQ(field.displayText(100), QStringLiteral("100%"));
    // At three decimals -0.0004 rounds to zero, and plain formatting would keep the sign and give
    // "-0". The field has to drop it.
    EXPECT_EQ(field.displayText(-0.0004), QStringLiteral("0%"));
}

TEST(CanvasValueField, ALengthFieldReadsBareNumbersInItsUnitAndRelativeFormsOnItsValue)
{
    CanvasValueField field(CanvasValueField::Length);
    field.setUnit(core::Unit::mm);
    QSignalSpy edited(&field, &CanvasValueField::valueEdited);
    // The unit applies to what is typed and shown, while value() stays in points: 10 in a
    // millimetre field is stored as about 28.35.
    enter(field, QStringLiteral("10"));
    EXPECT_NEAR(field.value(), 10 * core::kPointsPerMillimetre, 1e-9);
    EXPECT_EQ(field.text(), QStringLiteral("10 mm"));
    // A leading operator works on the current value: 10 mm times 2 gives 20 mm, although the old
    // text was erased before typing.
    enter(field, QStringLiteral("*2"));
    EXPECT_NEAR(field.value(), 20 * core::kPointsPerMillimetre, 1e-9);
    // A unit typed with the number wins over the field's own, so 12pt is stored as 12 with no
    // millimetre conversion.
    enter(field, QStringLiteral("12pt"));
    EXPECT_NEAR(field.value(), 12, 1e-9);
    EXPECT_EQ(edited.size(), 3);
}

TEST(CanvasValueField, AProductTooLargeForANumberIsRefused)
{
    // Two hundred nines are nearly 1e200, which a double holds, but their product is near 1e400,
    // past its limit of about 1.8e308. So each operand is readable and the result alone has to be
    // refused, in both kinds of field.
    for (const auto kind : { CanvasValueField::Length, CanvasValueField::Number }) {
        CanvasValueField field(kind);
        // The value is set before the spy exists, so the spy counts nothing but what commit()
        // sends.
        field.setValue(5);
        const QString shown = field.text();
        QSignalSpy edited(&field, &CanvasValueField::valueEdited);
        const QString huge(200, QLatin1Char('9'));
        field.setText(huge + QStringLiteral("*") + huge);
        EXPECT_FALSE(field.commit());
        EXPECT_EQ(edited.size(), 0);
        EXPECT_DOUBLE_EQ(field.value(), 5);
        // A refusal also puts the text of the kept value back in place of the typed one.
        EXPECT_EQ(field.text(), shown);
    }
}

/// The widest side of the largest page a document takes, points: the range of a position field.
constexpr double kLargestPageSide = 15552;

TEST(CanvasValueField, EveryValueOfItsRangeReadsWholeWithItsUnitAndDecimals)
{
    // Three digits and negatives in each unit, and the ends of the range.
    const double values[] = { 197.694, 114.508, -233.284, -999.999, 5.5, 0 };
    for (const core::Unit unit : { core::Unit::mm, core::Unit::pt, core::Unit::in, core::Unit::pica }) {
        CanvasValueField field(CanvasValueField::Length);
        field.setUnit(unit);
        // The range is given in points whatever the unit. Its end of 15552 points reads as 216 in
        // a field of inches, so the width needed differs from unit to unit.
        field.setShownRange(-kLargestPageSide, kLargestPageSide);
        QList<double> points;
        for (const double value : values)
            points.append(core::toPoints(value, unit));
        points << -kLargestPageSide << kLargestPageSide;
        for (const double value : std::as_const(points)) {
            field.setValue(value);
            EXPECT_EQ(field.text(), core::formatLength(value, unit, 3)) << value;
            EXPECT_TRUE(showsWholeText(field)) << field.text().toStdString();
        }
    }
}

TEST(CanvasValueField, ItsWidthFollowsItsUnitAndAValueBeyondItsRangeDropsDecimalsToStayWhole)
{
    CanvasValueField field(CanvasValueField::Length);
    field.setShownRange(0, 1000);
    field.setUnit(core::Unit::in);
    // The width is noted before the unit changes, since setUnit() sizes the field anew for the
    // same range of 0 to 1000 points.
    const int inches = field.width();
    field.setUnit(core::Unit::pt);
    EXPECT_GT(field.width(), inches) << "1000 pt takes two digits more than 13.889 in";

    // This value lies far outside the range the width was made for, so its full text cannot fit.
    const double far = -123456.789;
    field.setValue(far);
    // The prefix stops at five digits because rounding may change the sixth: with no decimals the
    // number reads -123457, with one it reads -123456.8.
    EXPECT_TRUE(field.text().startsWith(QStringLiteral("-12345"))) << field.text().toStdString();
    EXPECT_LT(field.text().size(), QStringLiteral("-123456.789 pt").size());
    EXPECT_TRUE(showsWholeText(field)) << field.text().toStdString();
    EXPECT_DOUBLE_EQ(field.value(), far);
    // The shown text entered again is no change.
    QSignalSpy edited(&field, &CanvasValueField::valueEdited);
    // commit() succeeds without reading the shortened text back. Reading it would replace the
    // exact value with the rounded one, merely because the user pressed Return.
    EXPECT_TRUE(field.commit());
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_DOUBLE_EQ(field.value(), far);

    // A text around the value gives up decimals as well.
    EXPECT_EQ(field.displayText(999.876, QStringLiteral("(%1)")), QStringLiteral("(999.88 pt)"));
    // Without a range every decimal shows.
    CanvasValueField plain(CanvasValueField::Length);
    // This field never had a unit set, so the text also shows that points are the default.
    EXPECT_EQ(plain.displayText(far), QStringLiteral("-123456.789 pt"));
}

TEST(CanvasValueField, ANumberFieldIsAsWideAsItsWidestNumberWithItsSuffix)
{
    CanvasValueField field(CanvasValueField::Number);
    field.setSuffix(QStringLiteral("°"));
    field.setShownRange(-180, 180);
    // The ends of the range, -180 and 180, show no decimals themselves. A width taken from their
    // texts alone would cut off -179.999, which has the sign, three digits and three decimals.
    for (const double angle : { -179.999, -123.457, 100.0, 0.0 }) {
        field.setValue(angle);
        EXPECT_EQ(field.text(), core::formatNumber(angle, 3) + QStringLiteral("°"));
        EXPECT_TRUE(showsWholeText(field)) << field.text().toStdString();
    }
}

} // namespace
} // namespace qv::ui::test
