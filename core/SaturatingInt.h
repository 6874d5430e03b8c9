#pragma once

// Counts and indices computed from lengths. A document can make a length as large as it likes (a
// frame a million miles wide), and converting a double beyond the int range is undefined: these
// conversions end at the range's ends instead.

#include <cmath>
#include <limits>

namespace qv::core {

/// `value` cut towards zero into an int: NaN gives 0, values beyond the range its nearest end.
constexpr int saturatingInt(double value)
{
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    if (!(value == value))
        return 0;
    if (value <= lowest)
        return std::numeric_limits<int>::min();
    if (value >= highest)
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

/// The largest int at or below `value`, saturated as saturatingInt.
inline int saturatingFloor(double value)
{
    return saturatingInt(std::floor(value));
}

} // namespace qv::core
