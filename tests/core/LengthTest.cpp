/*
 * Runs typed field text through the length and number parsers, and point values through the unit
 * conversion and formatting functions. Lengths are compared in points, the unit the parsers
 * return, while bare numbers are read in the field's own unit. Parsing cases sit in one table
 * behind a parameterised test, formatting cases in a loop inside a single test. Results are
 * checked with tolerance where arithmetic may round, and exactly where a value must come back
 * untouched.
 */
#include "core/LengthParser.h"
#include "core/Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv::core;

namespace {

constexpr double kMm = kPointsPerMillimetre;
// NaN equals nothing, itself included, so this marker has to be found with std::isnan; a
// comparison with == would send each refused case down the accepted branch.
constexpr double kRejected = std::numeric_limits<double>::quiet_NaN();

// `unit` is what a number without a suffix is read in, and `current` is the base of the relative
// forms: "50%" on 20 gives 10.
struct FieldCase
{
    const char* text;
    Unit unit;
    bool withUnits;
    double current;
    double expected; // kRejected: the text is refused and `current` comes back
};

// GoogleTest finds this by argument-dependent lookup when it prints a failing parameter, so it has
// to stay in the namespace of FieldCase.
std::ostream& operator<<(std::ostream& os, const FieldCase& c)
{
    return os << "'" << c.text << "' unit " << int(c.unit) << (c.withUnits ? " length" : " number")
              << " current " << c.current;
}

class FieldInputTest : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(FieldInputTest, Evaluates)
{
    const FieldCase& c = GetParam();
    // Starts false, so an accepted case passes only if the call itself sets it.
    bool ok = false;
    const double result = evaluateFieldInput(QString::fromUtf8(c.text), c.unit, c.current, &ok, c.withUnits);
    if (std::isnan(c.expected)) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(result, c.current);
    } else {
        EXPECT_TRUE(ok);
        EXPECT_DOUBLE_EQ(result, c.expected);
    }
}

// A bare number takes the field's unit: "10mm + 2" is 10 mm plus 2 points in a point field, but 12
// mm in a millimetre field. "3p6" is 3 * 12 + 6 = 42 points. A length divided by a length is a
// plain number, so "2in/1in" reads as 2 mm, while a length times a length is refused. A leading
// plus adds to the current value (20 and "+1p" give 32), but a leading minus is only a sign: "-1p"
// gives -12, not 8.
INSTANTIATE_TEST_SUITE_P(Cases, FieldInputTest, ::testing::Values(
    // Units and suffixes.
    FieldCase{"12", Unit::mm, true, 0, 12 * kMm},
    FieldCase{"12pt", Unit::mm, true, 0, 12},
    FieldCase{"12 MM", Unit::pt, true, 0, 12 * kMm},
    FieldCase{"  2in ", Unit::pt, true, 0, 144},
    FieldCase{"1\"", Unit::pt, true, 0, 72},
    FieldCase{"1i", Unit::pt, true, 0, 72},
    FieldCase{"1cm", Unit::pt, true, 0, kMm * 10},
    FieldCase{"5px", Unit::mm, true, 0, 5},
    FieldCase{"2", Unit::pica, true, 0, 24},
    // Picas.
    FieldCase{"3p6", Unit::pt, true, 0, 42},
    FieldCase{"0p6", Unit::pt, true, 0, 6},
    FieldCase{"2p", Unit::mm, true, 0, 24},
    FieldCase{"1p.5", Unit::pt, true, 0, 12.5},
    FieldCase{"1p.", Unit::pt, true, 7, kRejected},
    FieldCase{"1p. + 2", Unit::pt, true, 7, kRejected},
    FieldCase{"3p 6", Unit::pt, true, 0, kRejected},
    FieldCase{"p6", Unit::pt, true, 0, kRejected},
    // Expressions.
    FieldCase{"10mm + 2", Unit::pt, true, 0, 10 * kMm + 2},
    FieldCase{"10mm + 2", Unit::mm, true, 0, 12 * kMm},
    FieldCase{"(1+2)*3", Unit::mm, true, 0, 9 * kMm},
    FieldCase{"2in/1in", Unit::mm, true, 0, 2 * kMm},
    FieldCase{"1in*1in", Unit::pt, true, 0, kRejected},
    FieldCase{"2/1in", Unit::pt, true, 0, kRejected},
    FieldCase{"1in/0", Unit::pt, true, 5, kRejected},
    FieldCase{"(1+2", Unit::pt, true, 5, kRejected},
    FieldCase{"--3", Unit::pt, true, 0, 3},
    FieldCase{"-3", Unit::pt, true, 20, -3},
    // Relative forms on a current value of 20.
    FieldCase{"50%", Unit::mm, true, 20, 10},
    FieldCase{"*2", Unit::mm, true, 20, 40},
    FieldCase{"/4", Unit::mm, true, 20, 5},
    FieldCase{"/0", Unit::mm, true, 20, kRejected},
    FieldCase{"+1p", Unit::mm, true, 20, 32},
    FieldCase{"+1", Unit::mm, true, 20, 20 + kMm},
    FieldCase{"-1p", Unit::mm, true, 20, -12},
    FieldCase{"*2mm", Unit::pt, true, 20, kRejected},
    FieldCase{"50mm%", Unit::pt, true, 20, kRejected},
    // Number literals.
    FieldCase{"1,5", Unit::pt, true, 0, 1.5},
    FieldCase{".5", Unit::pt, true, 0, 0.5},
    FieldCase{"1.5.2", Unit::pt, true, 0, kRejected},
    FieldCase{"1,000.5", Unit::pt, true, 0, kRejected},
    FieldCase{".", Unit::pt, true, 0, kRejected},
    FieldCase{"1e3", Unit::pt, true, 0, kRejected},
    FieldCase{"", Unit::pt, true, 7, kRejected},
    FieldCase{"   ", Unit::pt, true, 7, kRejected},
    FieldCase{"12 abc", Unit::pt, true, 7, kRejected},
    // Unitless fields: no suffix is read.
    FieldCase{"12mm", Unit::pt, false, 3, kRejected},
    FieldCase{"12", Unit::mm, false, 0, 12},
    FieldCase{"45 * 2", Unit::mm, false, 0, 90}));

TEST(FieldInput, OkPointerMayBeNullAndWrappersAgree)
{
    // Without an ok pointer, getting the current value back is the only sign of a refusal.
    EXPECT_EQ(evaluateFieldInput(QStringLiteral("junk"), Unit::pt, 4, nullptr, true), 4);
    bool ok = false;
    EXPECT_DOUBLE_EQ(parseLength(QStringLiteral("12"), Unit::mm, 0, &ok), 12 * kMm);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(parseNumber(QStringLiteral("50%"), 30, &ok), 15);
    EXPECT_TRUE(ok);
    // `ok` is still true from the call before, so the check below shows that a refusal writes
    // false rather than leaving it alone.
    parseNumber(QStringLiteral("1mm"), 30, &ok);
    EXPECT_FALSE(ok);
}

TEST(Units, ConversionAndSuffix)
{
    EXPECT_EQ(toPoints(2, Unit::pica), 24);
    EXPECT_EQ(toPoints(1, Unit::in), 72);
    EXPECT_EQ(toPoints(3, Unit::px), 3);
    EXPECT_EQ(toPoints(1, Unit::cm), 1 * kMm * 10);
    // A value outside the named units converts one to one, as points do, and has an empty suffix.
    EXPECT_EQ(toPoints(5, Unit(42)), 5);
    EXPECT_EQ(unitSuffix(Unit::pica), QStringLiteral("p"));
    EXPECT_EQ(unitSuffix(Unit(42)), QString());
}

struct FormatCase
{
    double points;
    Unit unit;
    int decimals;
    const char* expected;
};

// Picas are split after rounding: 11.9999 points round to 12, which must carry into "1p0" and not
// show as "0p12". The sign stands once in front, so -18 is "-1p6", and a value that rounds to zero
// loses it.
TEST(Units, FormatLength)
{
    const FormatCase cases[] = {
        {18, Unit::pica, 3, "1p6"},
        {12, Unit::pica, 3, "1p0"},
        {0, Unit::pica, 3, "0p0"},
        {-18, Unit::pica, 3, "-1p6"},
        {11.9999, Unit::pica, 3, "1p0"},
        {35.99999999, Unit::pica, 3, "3p0"},
        {-0.0001, Unit::pica, 3, "0p0"},
        {72, Unit::in, 3, "1 in"},
        {10, Unit::pt, 3, "10 pt"},
        {28.34645669291339, Unit::mm, 3, "10 mm"},
        {28.34645669291339, Unit::cm, 2, "1 cm"},
        {-0.0001, Unit::pt, 3, "0 pt"},
        {1.23456, Unit::px, 2, "1.23 px"},
        {5, Unit(42), 1, "5 "},
    };
    for (const FormatCase& c : cases) {
        // All cases share one test and a failed EXPECT doesn't end the loop, so the trace tells
        // which case failed.
        SCOPED_TRACE(::testing::Message() << c.points << " in unit " << int(c.unit));
        EXPECT_EQ(formatLength(c.points, c.unit, c.decimals), QString::fromUtf8(c.expected));
    }
}

// Trailing zeros go only after the decimal point: 2.0 becomes "2", but 100 with no decimals keeps
// both of its zeros.
TEST(Units, FormatNumber)
{
    EXPECT_EQ(formatNumber(1.5, 3), QStringLiteral("1.5"));
    EXPECT_EQ(formatNumber(2.0, 3), QStringLiteral("2"));
    EXPECT_EQ(formatNumber(100, 0), QStringLiteral("100"));
    EXPECT_EQ(formatNumber(-0.0004, 3), QStringLiteral("0"));
    EXPECT_EQ(formatNumber(-1.24, 1), QStringLiteral("-1.2"));
}

} // namespace
