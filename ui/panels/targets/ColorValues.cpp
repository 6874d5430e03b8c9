/*
 * Rounds the components of a colour to the steps of its colour space, and gives that space a
 * display name. RGB and CMYK components are fractions and share one rounding helper, while Lab
 * components are in their own units and are rounded directly. Neither function keeps state, and
 * the input colour is left as it was.
 */
#include "ui/panels/targets/ColorValues.h"

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

// The steps the sliders show: 0..255 for RGB, percent for CMYK, whole Lab units.
constexpr double kRgbSteps = 255;
constexpr double kCmykSteps = 100;
constexpr double kLabLightnessMax = 100;
constexpr double kLabAxisMin = -128;
constexpr double kLabAxisMax = 127;

// With 255 steps, 0.5 becomes 127.5, rounds to 128 and returns as 128 / 255, about 0.502. Clamping
// comes last, so 1.2 ends as 1.
double roundedFraction(double component, double steps)
{
    return std::clamp(std::round(component * steps) / steps, 0.0, 1.0);
}

} // namespace

core::ColorValue roundColorValue(const core::ColorValue& color)
{
    core::ColorValue out = color;
    switch (color.space) {
    case core::ColorSpace::rgb:
        for (int i = 0; i < 3; ++i)
            out.c[i] = roundedFraction(color.c[i], kRgbSteps);
        break;
    case core::ColorSpace::cmyk:
        for (int i = 0; i < 4; ++i)
            out.c[i] = roundedFraction(color.c[i], kCmykSteps);
        break;
    case core::ColorSpace::lab:
        // No scaling is needed for Lab: an a of 130.4 rounds to 130 and is then held at 127.
        out.c[0] = std::clamp(std::round(color.c[0]), 0.0, kLabLightnessMax);
        out.c[1] = std::clamp(std::round(color.c[1]), kLabAxisMin, kLabAxisMax);
        out.c[2] = std::clamp(std::round(color.c[2]), kLabAxisMin, kLabAxisMax);
        break;
    default: break;
    }
    return out;
}

QString colorSpaceName(core::ColorSpace space)
{
    switch (space) {
    case core::ColorSpace::rgb: return QStringLiteral("RGB");
    case core::ColorSpace::cmyk: return QStringLiteral("CMYK");
    case core::ColorSpace::lab: return QStringLiteral("Lab");
    case core::ColorSpace::gray: return QStringLiteral("Gray");
    default: return {};
    }
}

} // namespace qv::ui
