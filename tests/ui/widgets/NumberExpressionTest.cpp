// The typed entries of the number fields and the rounding every number widget shares.

#include "ui/widgets/controls/NumberExpression.h"
#include "ui/widgets/controls/ValueRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv::ui;

namespace {

// current is the field's value, the left operand of entries such as *2 or +=5. Where ok is false,
// result is not used.
struct EntryCase
{
    const char* text;
    double current;
    bool ok;
    double result;
};

/// A run of `pairs` nested parentheses around 7.
QString nestedSeven(int pairs)
{
    return QString(pairs, u'(') + QStringLiteral("7") + QString(pairs, u')');
}

} // namespace

TEST(NumberExpression, EvaluatesEntriesAndOperations)
{
    // A leading * or / works on the current value, but a leading + or - is a sign, so adding needs
    // +=. Chains run from the left: 10-2-3 is (10-2)-3 = 5, not 11, and 8/2/2 is 2, not 8. A comma
    // serves as decimal point, and exponents are refused.
    const EntryCase cases[] = {
        {"2*(3+4)", 0, true, 14},
        {"  2 * ( 3 + 4 )  ", 0, true, 14},
        {"1,25", 0, true, 1.25},
        {"1.5", 0, true, 1.5},
        {"+=5", 10, true, 15},
        {"-=1.5", 10, true, 8.5},
        {"*=2", 10, true, 20},
        {"*2", 10, true, 20},
        {"/4", 10, true, 2.5},
        {"/=4", 10, true, 2.5},
        {"-5", 10, true, -5},
        {"+5", 10, true, 5}, // a sign, not an operation
        {"--5", 0, true, 5},
        {"10-2-3", 0, true, 5},
        {"8/2/2", 0, true, 2},
        {"1.2.3", 0, false, 0},
        {"/0", 10, false, 0},
        {"1/0", 0, false, 0},
        {"/=0", 10, false, 0},
        {"", 0, false, 0},
        {"   ", 0, false, 0},
        {"abc", 0, false, 0},
        {"2*", 0, false, 0},
        {"(2", 0, false, 0},
        {"2)", 0, false, 0},
        {".", 0, false, 0},
        {"nan", 0, false, 0},
        {"inf", 0, false, 0},
        {"1e5", 0, false, 0},
    };
    for (const EntryCase& c : cases) {
        // A value no case yields, so that a write on failure would be seen.
        double result = -12345;
        const bool ok = evaluateExpression(QString::fromUtf8(c.text), c.current, &result);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok)
            EXPECT_DOUBLE_EQ(result, c.result) << c.text;
        else
            EXPECT_EQ(result, -12345) << c.text << " must leave the result alone";
    }
}

TEST(NumberExpression, RefusesNonFiniteResultsAndDeepNesting)
{
    double result = 0;
    const QString huge = QStringLiteral("9") + QString(308, u'0'); // 9e308 reads as infinity
    EXPECT_FALSE(evaluateExpression(huge, 0, &result));
    const QString large = QStringLiteral("1") + QString(300, u'0');
    EXPECT_FALSE(evaluateExpression(QStringLiteral("*") + large, 1e300, &result)) << "1e300 * 1e300 overflows";
    // The spacing of doubles near the maximum is about 2e292, so 1e300 is large enough to carry
    // the sum to infinity.
    EXPECT_FALSE(evaluateExpression(QStringLiteral("+=") + large, std::numeric_limits<double>::max(), &result));

    // 31 pairs are accepted and 32 are not; the limit keeps the depth of nesting bounded.
    EXPECT_TRUE(evaluateExpression(nestedSeven(31), 0, &result));
    EXPECT_EQ(result, 7);
    EXPECT_FALSE(evaluateExpression(nestedSeven(32), 0, &result));
    EXPECT_FALSE(evaluateExpression(QString(100000, u'-') + QStringLiteral("1"), 0, &result))
        << "a pasted run of signs fails instead of exhausting the stack";
}

TEST(ValueRounding, RoundsHalvesAwayFromZeroWithoutNegativeZero)
{
    // 0.125 is exact in binary, so this is a true half; a value like 0.135 would not be.
    EXPECT_EQ(roundToDecimals(0.125, 2), 0.13);
    EXPECT_EQ(roundToDecimals(-0.125, 2), -0.13);
    EXPECT_EQ(roundToDecimals(2.5, 0), 3);
    // Rounding -0.001 can leave a negative zero, which would print as -0.00. Comparing with 0
    // cannot tell the two apart, hence signbit.
    EXPECT_FALSE(std::signbit(roundToDecimals(-0.001, 2)));
    EXPECT_EQ(formatFixed(roundToDecimals(-0.001, 2), 2), QStringLiteral("0.00"));
    EXPECT_EQ(formatFixed(-0.004, 2), QStringLiteral("0.00"));
    EXPECT_EQ(formatFixed(-3, 0), QStringLiteral("-3"));
    EXPECT_EQ(formatFixed(0.25, 3), QStringLiteral("0.250"));
}

TEST(ValueRounding, LeavesValuesBeyondDoublePrecisionUnrounded)
{
    // 1e300 × 10^9 would overflow: such a value has no fraction left to round.
    EXPECT_EQ(roundToDecimals(1e300, 9), 1e300);
    EXPECT_EQ(roundToDecimals(-1e300, 9), -1e300);
    EXPECT_EQ(roundToDecimals(std::numeric_limits<double>::max(), 0), std::numeric_limits<double>::max());
    // Scaled by 10^9 this is about 1.2e17, beyond 2^53 (about 9e15), where doubles hold no
    // fractions, so it comes back as it was.
    EXPECT_EQ(roundToDecimals(123456789.123456789, 9), 123456789.123456789);
    EXPECT_EQ(roundToDecimals(1.0000000004, 9), 1.0);
}

TEST(ValueRounding, WrapsIntoHalfOpenRange)
{
    EXPECT_EQ(wrapIntoRange(370, 0, 360), 10);
    EXPECT_EQ(wrapIntoRange(360, 0, 360), 0);
    // A plain fmod would keep the sign and give -30; the result has to be moved up by one span, to
    // 330.
    EXPECT_EQ(wrapIntoRange(-30, 0, 360), 330);
    EXPECT_EQ(wrapIntoRange(-720, 0, 360), 0);
    EXPECT_EQ(wrapIntoRange(15, 10, 20), 15);
}
