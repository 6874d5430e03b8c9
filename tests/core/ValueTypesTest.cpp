/*
 * Pins down how small value types compare and how a colour is written as text. NaN serves as the
 * probe for equality: it differs from itself, so it shows whether a comparison really looks at the
 * numbers or stops earlier.
 */
#include "core/ColorValue.h"
#include "core/Sides.h"
#include "core/TabStop.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qv::core;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ValueTypes, ColorValueDefaultsAndEquality)
{
    const ColorValue none;
    EXPECT_EQ(none.space, ColorSpace::none);
    EXPECT_EQ(none.tint, 1.0);
    EXPECT_TRUE(none.spot.isEmpty());

    ColorValue a = paperColor();
    ColorValue b = a;
    EXPECT_EQ(a, b);
    b.spot = QStringLiteral("PANTONE 185 C");
    EXPECT_FALSE(a == b);
    b = a;
    b.c[2] = kNaN;
    EXPECT_FALSE(b == b); // NaN never equals
}

// Fractions are scaled and then rounded with halves away from zero: cmyk 0.125 is 12.5, shown as
// 13, and rgb 0.5 is 127.5, shown as 128. Gray is stored as light but shown as ink, so 0.25 gives
// K=75. NaN shows as 0 and a huge value is capped.
TEST(ValueTypes, ColorValueTextReadsWholeNumbers)
{
    // Spaces with fewer than four components pass 0 for the rest.
    const auto value = [](ColorSpace space, double a, double b, double c, double d) {
        ColorValue v;
        v.space = space;
        v.c = { a, b, c, d };
        return v;
    };
    const struct
    {
        ColorValue color;
        const char* text;
    } cases[] = {
        { value(ColorSpace::cmyk, 0.125, 1, 0, 0.5), "C=13 M=100 Y=0 K=50" },
        { value(ColorSpace::gray, 0.25, 0, 0, 0), "K=75" },
        { value(ColorSpace::rgb, 1, 0.5, 0, 0), "R=255 G=128 B=0" },
        { value(ColorSpace::lab, 53.2, -20.4, 10.5, 0), "L=53 a=-20 b=11" },
        { value(ColorSpace::lab, 50, -0.3, -0.5, 0), "L=50 a=0 b=-1" }, // no "-0"; halves away from zero
        { value(ColorSpace::cmyk, kNaN, 1e300, 0, 0), "C=0 M=1000000000000000 Y=0 K=0" },
        { value(ColorSpace::none, 1, 1, 1, 1), "" },
        { value(ColorSpace::registration, 1, 1, 1, 1), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(colorValueText(c.color), QString::fromLatin1(c.text));
}

TEST(ValueTypes, TabStopListsCompareByValueAndShareStorage)
{
    TabStops a{{36, TabAlignment::decimal, u',', QStringLiteral(".")}};
    TabStops b{{36, TabAlignment::decimal, u',', QStringLiteral(".")}};
    EXPECT_EQ(a, b);
    b[0].alignOn = u'.';
    EXPECT_NE(a, b);

    TabStops withNaN{{kNaN, TabAlignment::left, u'.', QString()}};
    const TabStops shared = withNaN;
    EXPECT_EQ(withNaN, shared); // same storage: equal without looking
    // Built afresh with the same contents, so the elements themselves are compared and the NaN
    // position makes the lists differ.
    const TabStops separate{{kNaN, TabAlignment::left, u'.', QString()}};
    EXPECT_NE(withNaN, separate);
}

// No tolerance is applied, and a NaN side makes a value unequal even to itself.
TEST(ValueTypes, SidesCompareExactly)
{
    EXPECT_EQ((Sides{1, 2, 3, 4}), (Sides{1, 2, 3, 4}));
    EXPECT_NE((Sides{1, 2, 3, 4}), (Sides{1, 2, 3, 5}));
    const Sides withNaN{kNaN, 0, 0, 0};
    EXPECT_FALSE(withNaN == withNaN);
}

} // namespace
