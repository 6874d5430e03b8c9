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

/// The readout of a colour's values as tools and panels name an unnamed colour, in whole numbers
/// rounded half away from zero: "R=%1 G=%2 B=%3" (0..255), "C=%1 M=%2 Y=%3 K=%4" (percent),
/// "L=%1 a=%2 b=%3" and, for gray, "K=%1" (the ink percentage, 100 black). Empty for no colour and
/// for registration, which have no values to read: their callers name them in words.
QString colorValueText(const ColorValue& color);

/// The paper colour: CMYK 0, 0, 0, 0 at full tint.
inline ColorValue paperColor()
{
    ColorValue v;
    v.space = ColorSpace::cmyk;
    return v;
}

} // namespace qv::core
