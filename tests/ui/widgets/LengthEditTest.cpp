// The length field: typed lengths in any unit and relative forms, the range, and one signal per move.

#include "ui/widgets/controls/LengthEdit.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using qv::core::Unit;
using qv::ui::LengthEdit;

/// Replaces the field's text as the user would and presses Return.
void typeInto(LengthEdit& field, const QString& text)
{
    // With the text selected the first key replaces it. An empty entry needs Delete, because
    // keyClicks with no characters would leave the old text standing.
    field.selectAll();
    if (text.isEmpty())
        QTest::keyClick(&field, Qt::Key_Delete);
    else
        QTest::keyClicks(&field, text);
    QTest::keyClick(&field, Qt::Key_Return);
}

// One entry typed over a start value. Both values are in points whatever the unit, and signals
// counts valueChanged from the typing alone, as the spy is made after the start value is set.
struct TypedCase
{
    Unit unit;
    double start;
    const char* typed;
    double value; ///< the value in points after Return
    const char* shown;
    int signals;
};

TEST(LengthEdit, TypedTextIsReadInTheFieldsUnitOrItsOwnAndShownNormalised)
{
    // 10 mm is 10 × 72/25.4 = 28.3465 points; 3p6 is 3 × 12 + 6 = 42; 50% and *2 work on the 20
    // already there. Entries that cannot be read, or divide by zero, bring back the old value
    // without a signal, and 20000000 is cut to 1000000.
    const TypedCase cases[] = {
        { Unit::mm, 0, "10", 28.346456692913385, "10 mm", 1 },
        { Unit::pt, 0, "3p6", 42, "42 pt", 1 },
        { Unit::pt, 20, "50%", 10, "10 pt", 1 },
        { Unit::pt, 20, "*2", 40, "40 pt", 1 },
        { Unit::pica, 0, "1in", 72, "6p0", 1 },
        { Unit::pt, 20, "/0", 20, "20 pt", 0 },
        { Unit::pt, 20, "abc", 20, "20 pt", 0 },
        { Unit::pt, 20, "", 20, "20 pt", 0 },
        { Unit::pt, 20, "20", 20, "20 pt", 0 },
        { Unit::pt, 20, "20000000", 1000000, "1000000 pt", 1 },
    };
    for (const TypedCase& c : cases) {
        LengthEdit field(c.unit);
        field.setValue(c.start);
        QSignalSpy changes(&field, &LengthEdit::valueChanged);
        typeInto(field, QString::fromLatin1(c.typed));
        EXPECT_NEAR(field.value(), c.value, 1e-9) << c.typed;
        EXPECT_EQ(field.text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(changes.size(), c.signals) << c.typed;
        EXPECT_FALSE(field.isModified());
    }
}

TEST(LengthEdit, ANewFieldShowsZeroSilentlyAndLeavingItUntypedChangesNothing)
{
    LengthEdit field(Unit::mm);
    EXPECT_EQ(field.text(), QStringLiteral("0 mm"));
    EXPECT_EQ(field.value(), 0);
    EXPECT_GE(field.minimumWidth(), 84);
    QSignalSpy changes(&field, &LengthEdit::valueChanged);
    QSignalSpy edits(&field, &QLineEdit::textChanged);
    field.setValue(5);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(edits.size(), 0) << "the field's own text is set silently";
    // Leaving the field must not read its text back: 5 points are 1.76388... mm, which a decimal
    // text can only approximate, so the value would drift.
    Q_EMIT field.editingFinished();
    EXPECT_EQ(changes.size(), 1);
    field.setValue(5 + 1e-10);
    EXPECT_EQ(changes.size(), 1) << "a move of 1e-9 pt or less is rounding";
}

TEST(LengthEdit, TheRangeClampsProgramAndUserValues)
{
    LengthEdit field(Unit::pt);
    field.setValue(20);
    QSignalSpy changes(&field, &LengthEdit::valueChanged);
    field.setRange(0, 100);
    EXPECT_EQ(changes.size(), 0);
    // 20 lies outside the new range, so narrowing it moves the value to 10 and signals once; the
    // wider range before held 20 and stayed silent.
    field.setRange(5, 10);
    EXPECT_EQ(field.value(), 10);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.constFirst().constFirst().toDouble(), 10);
    typeInto(field, QStringLiteral("50"));
    EXPECT_EQ(field.value(), 10);
    EXPECT_EQ(field.text(), QStringLiteral("10 pt"));
    field.setValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(field.value(), 5) << "not a number becomes the minimum";
    field.setValue(std::numeric_limits<double>::infinity());
    EXPECT_EQ(field.value(), 10);

    // A reversed range pins every value to its minimum.
    field.setRange(10, 5);
    // 3, 7 and 20 lie below, between and above the two limits.
    for (const double value : { 3.0, 7.0, 20.0 }) {
        field.setValue(value);
        EXPECT_EQ(field.value(), 10) << value;
    }
}

} // namespace
