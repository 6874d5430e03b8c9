#pragma once

#include <QString>

#include <array>

namespace qv::core {

/// Colour model of a ColorValue; `none` is no colour at all.
enum class ColorSpace { none, rgb, cmyk, lab, gray, registration };

/// One colour: model, four components, spot ink name and tint (0..1).
/// rgb and cmyk components are 0..1; lab is L 0..100 with a and b; gray is
/// c[0], 1 white; registration has all four components at 1.
struct ColorValue
{
    ColorSpace space = ColorSpace::none;
    std::array<double, 4> c{0, 0, 0, 0};
    QString spot;
    double tint = 1.0;

    /// Exact comparison; a NaN component never compares equal.
    friend bool operator==(const ColorValue& a, const ColorValue& b)
    {
        return a.space == b.space && a.c[0] == b.c[0] && a.c[1] == b.c[1] && a.c[2] == b.c[2]
            && a.c[3] == b.c[3] && a.spot == b.spot && a.tint == b.tint;
    }
};

/// The paper colour: CMYK 0, 0, 0, 0 at full tint.
inline ColorValue paperColor()
{
    ColorValue v;
    v.space = ColorSpace::cmyk;
    return v;
}

} // namespace qv::core
