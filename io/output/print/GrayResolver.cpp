/*
 * Turns colours and placed images into gray levels for printing. Single colours go straight
 * through the engine's gray value, while images take two steps: into the display profile, then to
 * gray. The image conversion is handed out as a function with its cache key, ready to run apart
 * from the resolver.
 */
#include "io/output/print/GrayResolver_p.h"

#include <algorithm>
#include <cmath>

namespace qv::io {

namespace {

/// The image's colours as gray levels of their red, green and blue, alpha kept.
QImage grayWithAlpha(const QImage& image)
{
    // Straight alpha keeps the weights on the true colours, not on ones already darkened by their
    // opacity.
    QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(straight.scanLine(y));
        for (int x = 0; x < straight.width(); ++x) {
            const QRgb p = line[x];
            // The weights add up to 32, so white stays 255; pure green gives 4080 / 32 = 127.
            const int gray = (11 * qRed(p) + 16 * qGreen(p) + 5 * qBlue(p)) / 32;
            line[x] = qRgba(gray, gray, gray, qAlpha(p));
        }
    }
    return straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

GrayResolver::GrayResolver(const color::ColorEngine& engine)
    : m_engine(engine)
{ }

QColor GrayResolver::color(const core::ColorValue& value, const render::ColorUse&) const
{
    if (value.space == core::ColorSpace::none)
        return QColor(0, 0, 0, 0);
    const double level = std::clamp(m_engine.grayValue(value), 0.0, 1.0);
    const int g = int(std::lround(level * 255));
    return QColor(g, g, g);
}

render::ImageConversion GrayResolver::imageConversion() const
{
    render::ImageConversion conversion;
    conversion.key = m_engine.settingsKey() ^ kGrayConversionKey;
    // The engine is captured by value, so the function outlives this resolver.
    conversion.convert = [engine = m_engine](const QImage& image, const color::Profile& profile) {
        const QImage display = engine.imageToDisplay(image, profile.isNull() ? nullptr : &profile);
        if (display.isNull())
            return display;
        if (display.hasAlphaChannel())
            return grayWithAlpha(display);
        return display.convertToFormat(QImage::Format_Grayscale8);
    };
    return conversion;
}

} // namespace qv::io
