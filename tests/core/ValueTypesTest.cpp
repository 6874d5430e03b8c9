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
    const TabStops separate{{kNaN, TabAlignment::left, u'.', QString()}};
    EXPECT_NE(withNaN, separate);
}

TEST(ValueTypes, SidesCompareExactly)
{
    EXPECT_EQ((Sides{1, 2, 3, 4}), (Sides{1, 2, 3, 4}));
    EXPECT_NE((Sides{1, 2, 3, 4}), (Sides{1, 2, 3, 5}));
    const Sides withNaN{kNaN, 0, 0, 0};
    EXPECT_FALSE(withNaN == withNaN);
}

} // namespace
