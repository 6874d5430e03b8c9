/*
 * Gives the base resolver its neutral answers, converts colours and images for the screen, and
 * decides when black overprints. The base declines groups and masks, leaving them to the painter,
 * but forwards beginGroup and endGroup to groupOpened and groupClosed, so a resolver that only
 * follows groups can override just those two.
 */
#include "render/ColorResolver.h"

namespace qv::render {

void ColorResolver::groupOpened(QPainter*, core::Id) {}

bool ColorResolver::beginGroup(QPainter* painter, const GroupRequest& group)
{
    groupOpened(painter, group.object);
    return false;
}

void ColorResolver::groupClosed(QPainter*, core::Id) {}

void ColorResolver::endGroup(QPainter* painter, const GroupRequest& group)
{
    groupClosed(painter, group.object);
}

bool ColorResolver::drawMask(QPainter*, const QImage&, const QRectF&, const core::ColorValue&, model::BlendMode, core::Id)
{
    return false;
}

DisplayColorResolver::DisplayColorResolver(const color::ColorEngine& engine)
    : m_engine(engine)
    , m_key(engine.settingsKey())
{
}

DisplayColorResolver::DisplayColorResolver()
    : DisplayColorResolver(color::ColorEngine())
{
}

QColor DisplayColorResolver::color(const core::ColorValue& value, const ColorUse&) const
{
    return m_engine.displayColor(value);
}

ImageConversion DisplayColorResolver::imageConversion() const
{
    ImageConversion conversion;
    conversion.key = m_key;
    // The engine is captured by value, so the function does not depend on this resolver's
    // lifetime.
    conversion.convert = [engine = m_engine](const QImage& image, const color::Profile& profile) {
        return engine.imageToDisplay(image, profile.isNull() ? nullptr : &profile);
    };
    return conversion;
}

// Tint runs to 1 here but to 100 in effectiveOverprintOfSwatch. CMYK 0, 0, 0, 1 at tint 1 follows
// the black rule; at tint 0.5, or with a spot name, it does not.
bool effectiveOverprint(bool blackOverprint, bool overprint, const core::ColorValue& color)
{
    if (overprint)
        return true;
    return blackOverprint && color.space == core::ColorSpace::cmyk && color.spot.isEmpty() && color.tint >= 1
        && color.c[0] == 0 && color.c[1] == 0 && color.c[2] == 0 && color.c[3] >= 1;
}

bool effectiveOverprintOfSwatch(bool blackOverprint, bool overprint, core::Id swatch, double tintPercent)
{
    return overprint || (blackOverprint && swatch == model::kBlackSwatch && tintPercent >= 100);
}

} // namespace qv::render
