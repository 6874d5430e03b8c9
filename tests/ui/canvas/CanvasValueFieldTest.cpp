// The value field of the canvas dialogs and the control bar, typed into with real keys: what it
// reads, what it refuses, and when it tells its owner.

#include "ui/canvas/fields/CanvasValueField.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qv::ui::test {
namespace {

/// Types `text` over the field's text and presses Return.
void enter(CanvasValueField& field, const QString& text)
{
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, text);
    QTest::keyClick(&field, Qt::Key_Return);
}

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
    for (const TypedAngle& c : cases) {
        CanvasValueField field(CanvasValueField::Number);
        field.setSuffix(QStringLiteral("°"));
        QSignalSpy edited(&field, &CanvasValueField::valueEdited);
        enter(field, QString::fromUtf8(c.typed));
        EXPECT_EQ(edited.size(), c.emits ? 1 : 0) << c.typed;
        EXPECT_DOUBLE_EQ(field.value(), c.value) << c.typed;
        EXPECT_EQ(field.text(), QString::fromUtf8(c.shown)) << c.typed;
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
    EXPECT_EQ(field.displayText(-0.0004), QStringLiteral("0%"));
}

TEST(CanvasValueField, ALengthFieldReadsBareNumbersInItsUnitAndRelativeFormsOnItsValue)
{
    CanvasValueField field(CanvasValueField::Length);
    field.setUnit(core::Unit::mm);
    QSignalSpy edited(&field, &CanvasValueField::valueEdited);
    enter(field, QStringLiteral("10"));
    EXPECT_NEAR(field.value(), 10 * core::kPointsPerMillimetre, 1e-9);
    EXPECT_EQ(field.text(), QStringLiteral("10 mm"));
    enter(field, QStringLiteral("*2"));
    EXPECT_NEAR(field.value(), 20 * core::kPointsPerMillimetre, 1e-9);
    enter(field, QStringLiteral("12pt"));
    EXPECT_NEAR(field.value(), 12, 1e-9);
    EXPECT_EQ(edited.size(), 3);
}

TEST(CanvasValueField, AProductTooLargeForANumberIsRefused)
{
    for (const auto kind : { CanvasValueField::Length, CanvasValueField::Number }) {
        CanvasValueField field(kind);
        field.setValue(5);
        const QString shown = field.text();
        QSignalSpy edited(&field, &CanvasValueField::valueEdited);
        const QString huge(200, QLatin1Char('9'));
        field.setText(huge + QStringLiteral("*") + huge);
        EXPECT_FALSE(field.commit());
        EXPECT_EQ(edited.size(), 0);
        EXPECT_DOUBLE_EQ(field.value(), 5);
        EXPECT_EQ(field.text(), shown);
    }
}

} // namespace
} // namespace qv::ui::test
