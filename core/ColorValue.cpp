#include "core/ColorValue.h"

#include <algorithm>
#include <cmath>

namespace qv::core {

namespace {

constexpr double kRgbScale = 255;
constexpr double kPercentScale = 100;
// Beyond this a component is damaged; llround of it would be undefined.
constexpr double kLargestReadout = 1e15;

/// `x` rounded half away from zero as a plain integer text ("-0" never appears).
QString wholeNumber(double x)
{
    if (!std::isfinite(x))
        return QStringLiteral("0");
    return QString::number(std::llround(std::clamp(x, -kLargestReadout, kLargestReadout)));
}

} // namespace

QString colorValueText(const ColorValue& color)
{
    const auto& c = color.c;
    switch (color.space) {
    case ColorSpace::rgb:
        return QStringLiteral("R=%1 G=%2 B=%3")
            .arg(wholeNumber(c[0] * kRgbScale), wholeNumber(c[1] * kRgbScale), wholeNumber(c[2] * kRgbScale));
    case ColorSpace::cmyk:
        return QStringLiteral("C=%1 M=%2 Y=%3 K=%4")
            .arg(wholeNumber(c[0] * kPercentScale), wholeNumber(c[1] * kPercentScale),
                wholeNumber(c[2] * kPercentScale), wholeNumber(c[3] * kPercentScale));
    case ColorSpace::lab:
        return QStringLiteral("L=%1 a=%2 b=%3").arg(wholeNumber(c[0]), wholeNumber(c[1]), wholeNumber(c[2]));
    case ColorSpace::gray:
        return QStringLiteral("K=%1").arg(wholeNumber((1 - c[0]) * kPercentScale));
    case ColorSpace::none:
    case ColorSpace::registration:
        break;
    }
    return {};
}

} // namespace qv::core
