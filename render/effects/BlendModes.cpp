/*
 * Splits blend modes in two: those Qt can composite map to a painter mode, while the four
 * non-separable ones are computed pixel by pixel. `blendNonSeparable` takes the colours out of
 * premultiplied form, combines hue, saturation and luminosity of layer and backdrop, and writes
 * the result into the layer under its old alpha. Painting that layer over the same backdrop with
 * SourceOver, which `compositionModeFor` gives for these modes, completes the blend.
 */
#include "render/effects/Compositing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::render {

namespace {

using model::BlendMode;
using Rgb = std::array<double, 3>;

// The weights add up to 1, so adding an amount to all three channels raises the luminosity by just
// that amount; `setLum` relies on this.
double lum(const Rgb& c)
{
    return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2];
}

// Pulls the channels towards their luminosity until they fit 0 to 1, which leaves the luminosity
// unchanged. It must itself lie in 0 to 1, or the divisors could reach zero.
Rgb clipColor(Rgb c)
{
    const double l = lum(c);
    const double n = std::min({ c[0], c[1], c[2] });
    const double x = std::max({ c[0], c[1], c[2] });
    if (n < 0) {
        for (double& v : c)
            v = l + (v - l) * l / (l - n);
    }
    if (x > 1) {
        for (double& v : c)
            v = l + (v - l) * (1 - l) / (x - l);
    }
    return c;
}

Rgb setLum(Rgb c, double l)
{
    // Raising pure red (1, 0, 0) to 0.8 gives (1.5, 0.5, 0.5), which clipping turns into about (1,
    // 0.71, 0.71), still of luminosity 0.8.
    const double d = l - lum(c);
    for (double& v : c)
        v += d;
    return clipColor(c);
}

double sat(const Rgb& c)
{
    return std::max({ c[0], c[1], c[2] }) - std::min({ c[0], c[1], c[2] });
}

Rgb setSat(const Rgb& c, double s)
{
    std::array<int, 3> order { 0, 1, 2 };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return c[a] < c[b]; });
    const double min = c[order[0]];
    const double mid = c[order[1]];
    const double max = c[order[2]];
    Rgb out { 0, 0, 0 };
    // A grey has no spread to scale and becomes black, which avoids dividing by zero. Otherwise
    // the lowest channel drops to 0: (0.2, 0.6, 1) with `s` = 0.4 becomes (0, 0.2, 0.4).
    if (max > min) {
        out[order[1]] = (mid - min) * s / (max - min);
        out[order[2]] = s;
    }
    return out;
}

Rgb blended(const Rgb& backdrop, const Rgb& source, BlendMode mode)
{
    switch (mode) {
    case BlendMode::hue:
        // Luminosity is set last because `setSat` changes it.
        return setLum(setSat(source, sat(backdrop)), lum(backdrop));
    case BlendMode::saturation:
        return setLum(setSat(backdrop, sat(source)), lum(backdrop));
    case BlendMode::color:
        return setLum(source, lum(backdrop));
    case BlendMode::luminosity:
        return setLum(backdrop, lum(source));
    default:
        return source;
    }
}

// The pixel's alpha must not be 0.
Rgb unpremultiplied(QRgb pixel)
{
    const double a = qAlpha(pixel);
    return { qRed(pixel) / a, qGreen(pixel) / a, qBlue(pixel) / a };
}

int premultipliedChannel(double value, int alpha)
{
    // Clamping keeps the channel from exceeding alpha, as a premultiplied pixel requires.
    return int(std::lround(std::clamp(value, 0.0, 1.0) * alpha));
}

} // namespace

QPainter::CompositionMode compositionModeFor(BlendMode mode)
{
    switch (mode) {
    case BlendMode::multiply:
        return QPainter::CompositionMode_Multiply;
    case BlendMode::screen:
        return QPainter::CompositionMode_Screen;
    case BlendMode::overlay:
        return QPainter::CompositionMode_Overlay;
    case BlendMode::softLight:
        return QPainter::CompositionMode_SoftLight;
    case BlendMode::hardLight:
        return QPainter::CompositionMode_HardLight;
    case BlendMode::colorDodge:
        return QPainter::CompositionMode_ColorDodge;
    case BlendMode::colorBurn:
        return QPainter::CompositionMode_ColorBurn;
    case BlendMode::darken:
        return QPainter::CompositionMode_Darken;
    case BlendMode::lighten:
        return QPainter::CompositionMode_Lighten;
    case BlendMode::difference:
        return QPainter::CompositionMode_Difference;
    case BlendMode::exclusion:
        return QPainter::CompositionMode_Exclusion;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

bool isNonSeparable(BlendMode mode)
{
    return mode == BlendMode::hue || mode == BlendMode::saturation || mode == BlendMode::color
        || mode == BlendMode::luminosity;
}

void blendNonSeparable(QImage& layer, const QImage& backdrop, BlendMode mode)
{
    if (!isNonSeparable(mode) || layer.size() != backdrop.size()
        || layer.format() != QImage::Format_ARGB32_Premultiplied
        || backdrop.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    for (int y = 0; y < layer.height(); ++y) {
        QRgb* source = reinterpret_cast<QRgb*>(layer.scanLine(y));
        const QRgb* below = reinterpret_cast<const QRgb*>(backdrop.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const int as = qAlpha(source[x]);
            const int ab = qAlpha(below[x]);
            // Guards the divisions by alpha. Over an empty backdrop the source colour would stay
            // as it is anyway.
            if (as == 0 || ab == 0)
                continue;
            const Rgb cs = unpremultiplied(source[x]);
            const Rgb cb = unpremultiplied(below[x]);
            const Rgb b = blended(cb, cs, mode);
            // The blend counts as far as the backdrop covers: at a backdrop alpha of 51 the weight
            // is 0.2, and 80% of the layer's own colour remains.
            const double weight = ab / 255.0;
            std::array<int, 3> out {};
            for (int i = 0; i < 3; ++i)
                out[i] = premultipliedChannel((1 - weight) * cs[i] + weight * b[i], as);
            source[x] = qRgba(out[0], out[1], out[2], as);
        }
    }
}

} // namespace qv::render
