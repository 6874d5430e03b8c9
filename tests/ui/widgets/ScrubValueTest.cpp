// Scrub values: ranges, wrapping, rounding, units, drags, and linked pairs in a scrub vector.

#include "ControlsTestSupport.h"

#include "ui/widgets/controls/ScrubValue.h"
#include "ui/widgets/controls/ScrubVector.h"

#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <limits>

using namespace qv::ui;
using qv::ui::test::InteractionSpies;

namespace {

/// Types `text` into `field` and presses Return, as a user does.
void enterInto(ScrubValue* field, const QString& text)
{
    field->openEditor(QString());
    // A failed ASSERT leaves only this helper and the calling test runs on. It does keep the null
    // editor from being used below.
    ASSERT_TRUE(field->editor());
    field->editor()->setText(text);
    QTest::keyClick(field->editor(), Qt::Key_Return);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

} // namespace

TEST(ScrubValue, WrappingRangeShowsEntriesInsideIt)
{
    struct Case
    {
        const char* entry;
        const char* shown;
    };
    // Whole turns are added or removed: 370 - 360 = 10, -30 + 360 = 330, 725 - 720 = 5. The upper
    // end is exclusive, so 360 becomes 0. 359.6 rounds to 360 at 0 decimals and must still end at
    // 0, so the range has to hold after rounding as well.
    for (const Case c : {Case{"370", "10"}, Case{"360", "0"}, Case{"-30", "330"}, Case{"725", "5"}, Case{"359.6", "0"}}) {
        ScrubValue field;
        field.setDecimals(0);
        field.setRange(0, 360);
        field.setWrapping(true);
        // None of the cases ends at 100, so an entry that was refused would show up as a failure.
        field.setValue(100);
        enterInto(&field, QString::fromLatin1(c.entry));
        EXPECT_EQ(field.displayText(), QString::fromLatin1(c.shown)) << c.entry;
        EXPECT_LT(field.value(), 360) << c.entry;
    }
}

TEST(ScrubValue, ClampedRangeStopsAtItsEnd)
{
    ScrubValue field;
    field.setRange(100, 0); // either order
    EXPECT_EQ(field.minimum(), 0);
    EXPECT_EQ(field.maximum(), 100);
    InteractionSpies spies(&field, &ScrubValue::valueChanged);
    // "+=" adds to the current value. 0 + 500 is beyond the range and stops at 100, and the one
    // signal carries the clamped value, not 500.
    enterInto(&field, QStringLiteral("+=500"));
    EXPECT_EQ(field.value(), 100);
    ASSERT_EQ(spies.changes.count(), 1);
    EXPECT_EQ(spies.changes.at(0).at(0).toDouble(), 100);
    // 105 is clamped back to 100, where the field already was, so all three counters keep the
    // numbers of the first entry. The middle one counts the value changes.
    enterInto(&field, QStringLiteral("+=5"));
    EXPECT_EQ(spies.counts(), "1/1/1") << "a change that ends where it began emits nothing";
}

TEST(ScrubValue, RoundsEntriesToItsDecimals)
{
    struct Case
    {
        const char* entry;
        double value;
        const char* shown;
    };
    // 0.125 is exact in binary and lies halfway between two steps. The expected 0.13 and -0.13
    // show that such ties round away from zero.
    for (const Case c : {Case{"0.125", 0.13, "0.13"}, Case{"-0.001", 0, "0.00"}, Case{"-0.125", -0.13, "-0.13"},
                         Case{"2/3", 0.67, "0.67"}}) {
        ScrubValue field;
        field.setDecimals(2);
        field.setValue(5);
        enterInto(&field, QString::fromLatin1(c.entry));
        EXPECT_EQ(field.value(), c.value) << c.entry;
        EXPECT_EQ(field.displayText(), QString::fromLatin1(c.shown)) << c.entry;
        // -0.0 compares equal to 0, so the value check above cannot tell them apart. Rounding
        // -0.001 to two decimals is the case that could leave a negative zero.
        EXPECT_FALSE(std::signbit(field.value()) && field.value() == 0) << c.entry << " stores -0";
    }
}

TEST(ScrubValue, UnitSuffixIsShownAndTakenInAnyCase)
{
    ScrubValue field;
    field.setSuffix(QStringLiteral("pt"));
    for (const char* entry : {"12 PT", "12pt", " 12 Pt ", "12"}) {
        // The reset keeps a refused entry from passing on the 12 left by the entry before it.
        field.setValue(0);
        enterInto(&field, QString::fromLatin1(entry));
        EXPECT_EQ(field.value(), 12) << entry;
    }
    EXPECT_EQ(field.displayText(), QStringLiteral("12.0pt"));
    // The editor's text leaves out the suffix that displayText() adds, but keeps the decimals.
    EXPECT_EQ(field.editText(), QStringLiteral("12.0"));
    field.setShowPlusSign(true);
    EXPECT_EQ(field.displayText(), QStringLiteral("+12.0pt"));
    field.setValue(-2);
    EXPECT_EQ(field.displayText(), QStringLiteral("-2.0pt"));
}

TEST(ScrubValue, DragStepsFollowTheModifiers)
{
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        double added;
    };
    // The pointer moves 3 pixels, from 5 to 8, at one step of 1 per pixel. Shift multiplies by 10
    // and Ctrl by 0.1, so the two together cancel out and give 3 again.
    for (const Case c : {Case{Qt::NoModifier, 3}, Case{Qt::ShiftModifier, 30}, Case{Qt::ControlModifier, 0.3},
                         Case{Qt::ControlModifier | Qt::ShiftModifier, 3}}) {
        ScrubValue field;
        field.resize(field.sizeHint());
        qv::ui::test::dragLeft(&field, {5, 5}, {{8, 5}}, c.modifiers);
        EXPECT_DOUBLE_EQ(field.value(), c.added) << c.modifiers;
    }
}

TEST(ScrubValue, SlowFineDragsAddUp)
{
    ScrubValue field;
    field.setDecimals(0);
    field.resize(field.sizeHint());
    InteractionSpies spies(&field, &ScrubValue::valueChanged);
    // Ctrl: a tenth of a step per pixel, each too small to show at 0 decimals.
    QList<QPointF> path;
    for (int x = 8; x <= 13; ++x)
        path.append({double(x), 5});
    // The first move covers 3 pixels and adds 0.3, and the other five add 0.1 each. Rounding the
    // stored value after each move would turn every one of these into 0, so the drag must keep its
    // unrounded sum. The shown value changes just once, from 0 to 1.
    qv::ui::test::dragLeft(&field, {5, 5}, path, Qt::ControlModifier);
    EXPECT_EQ(field.value(), 1) << "0.8 in all rounds to 1";
    EXPECT_EQ(spies.counts(), "1/1/1");
}

TEST(ScrubValue, DragContinuesFromASilentChange)
{
    ScrubValue field;
    field.resize(field.sizeHint());
    qv::ui::test::sendMouse(&field, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    qv::ui::test::sendMouse(&field, QEvent::MouseMove, {8, 5}, Qt::NoButton, Qt::LeftButton);
    // The value is set in the middle of a drag, after the move to x = 8. The drag must go on from
    // the new value: the 2 pixels from 8 to 10 give 52, where counting from the press would give
    // 5.
    field.setValue(50);
    qv::ui::test::sendMouse(&field, QEvent::MouseMove, {10, 5}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(field.value(), 52);
}

TEST(ScrubValue, SettersClampTheirArguments)
{
    ScrubValue field;
    field.setDecimals(12);
    EXPECT_EQ(field.decimals(), 9);
    field.setDecimals(-1);
    EXPECT_EQ(field.decimals(), 0);
    field.setStep(0.5);
    // Steps that are zero, negative or not finite are ignored instead of clamped, so the 0.5 set
    // before stays.
    for (const double bad : {0.0, -1.0, kInfinity, std::nan("")})
        field.setStep(bad);
    EXPECT_EQ(field.step(), 0.5);
    field.setValue(4);
    for (const double bad : {kInfinity, -kInfinity, std::nan("")}) {
        field.setValue(bad);
        field.setUserValue(bad);
    }
    EXPECT_EQ(field.value(), 4);
    // One NaN bound drops the whole call, including the valid 2. The maximum stays infinite, which
    // is its default.
    field.setRange(std::nan(""), 2);
    EXPECT_EQ(field.maximum(), kInfinity) << "a NaN bound is ignored";
    field.setRange(0, 2);
    EXPECT_EQ(field.value(), 2) << "the value is brought inside, silently";
}

TEST(ScrubValue, HugeValuesStayFinite)
{
    ScrubValue field;
    // Nine decimals make rounding the hard part: scaling 1e300 by 1e9 would exceed the largest
    // double, about 1.8e308, and give infinity.
    field.setDecimals(9);
    InteractionSpies spies(&field, &ScrubValue::valueChanged);
    field.setUserValue(1e300);
    EXPECT_EQ(field.value(), 1e300);
    EXPECT_TRUE(std::isfinite(field.value()));
    field.setUserValue(-std::numeric_limits<double>::max());
    EXPECT_EQ(field.value(), -std::numeric_limits<double>::max());
    // A step past the largest double is refused, not stored as infinity.
    field.setStep(1e300);
    // Neighbouring doubles at this size are about 2e292 apart, so taking away even one step of
    // 1e300 would overflow to minus infinity. The refused step also emits nothing, and the count
    // stays at 2.
    QTest::keyClick(&field, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(field.value(), -std::numeric_limits<double>::max());
    EXPECT_EQ(spies.changes.count(), 2);
}

TEST(ScrubValue, ExpressionEntriesHonourTheNestingLimit)
{
    ScrubValue field;
    // 31 nested brackets are accepted and 32 are refused. The second entry uses a different
    // number, so a refusal shows as the old value 2.
    enterInto(&field, QString(31, u'(') + QStringLiteral("2") + QString(31, u')'));
    EXPECT_EQ(field.value(), 2);
    enterInto(&field, QString(32, u'(') + QStringLiteral("3") + QString(32, u')'));
    EXPECT_EQ(field.value(), 2);
    for (const char* bad : {"/0", "1/0", "*=x"}) {
        enterInto(&field, QString::fromLatin1(bad));
        EXPECT_EQ(field.value(), 2) << bad;
    }
    // The refused entries leave the field usable: this one works on the kept value, 2 * 2 = 4.
    enterInto(&field, QStringLiteral("*=2"));
    EXPECT_EQ(field.value(), 4);
}

TEST(ScrubVector, HasTwoOrThreeFields)
{
    struct Case
    {
        int count;
        qsizetype fields;
    };
    // The count is forced into 2 to 3, so 1 gives two fields and 5 gives three.
    for (const Case c : {Case{1, 2}, Case{2, 2}, Case{3, 3}, Case{5, 3}}) {
        ScrubVector vector(c.count);
        EXPECT_EQ(vector.fields().size(), c.fields) << c.count;
    }
    ScrubVector vector(3);
    EXPECT_EQ(vector.fields().at(2)->accessibleName(), QStringLiteral("Z"));
    vector.setDecimals(3);
    for (ScrubValue* field : vector.fields())
        EXPECT_EQ(field->decimals(), 3);
}

TEST(ScrubVector, ChainKeepsProportionsFromTheStart)
{
    ScrubVector vector(2);
    ScrubValue* x = vector.fields().at(0);
    ScrubValue* y = vector.fields().at(1);
    x->setValue(100);
    y->setValue(40);
    QSignalSpy constrained(&vector, &ScrubVector::constrainedChanged);
    // setChecked() emits toggled() but not clicked(), so the chain has to follow the button's
    // state and not only mouse clicks.
    vector.chainButton()->setChecked(true);
    ASSERT_EQ(constrained.count(), 1);
    EXPECT_TRUE(vector.isConstrained());

    InteractionSpies spies(&vector, &ScrubVector::valuesChanged);
    enterInto(x, QStringLiteral("150"));
    // x grew by 150 / 100 = 1.5, so y goes from 40 to 60. Both values arrive together in one
    // valuesChanged.
    EXPECT_EQ(y->value(), 60);
    ASSERT_EQ(spies.changes.count(), 1);
    EXPECT_EQ(spies.changes.at(0).at(0).value<QList<double>>(), (QList<double>{150, 60}));
    EXPECT_EQ(spies.counts(), "1/1/1");

    // From a start of 0 the others move by the same amount.
    x->setValue(0);
    enterInto(x, QStringLiteral("5"));
    // No ratio can be formed from 0, so the difference is used: 60 + 5 = 65. Setting x to 0 in
    // code had left y at 60 although the chain was on.
    EXPECT_EQ(y->value(), 65);

    // Without the chain the others stay.
    vector.chainButton()->setChecked(false);
    enterInto(x, QStringLiteral("50"));
    EXPECT_EQ(y->value(), 65);
    EXPECT_EQ(constrained.count(), 2);
}

TEST(ScrubVector, ChainedFieldsStayInTheirRange)
{
    ScrubVector vector(3);
    ScrubValue* x = vector.fields().at(0);
    ScrubValue* z = vector.fields().at(2);
    z->setRange(0, 50);
    x->setValue(10);
    z->setValue(40);
    vector.chainButton()->setChecked(true);
    enterInto(x, QStringLiteral("20"));
    // x doubles from 10 to 20, which would take z from 40 to 80. The field's own range wins over
    // the proportion.
    EXPECT_EQ(z->value(), 50);
}
