#pragma once

// The colour resolver of gray printing: colours and placed images as gray levels of the document's
// colour set-up.

#include "color/ColorEngine.h"
#include "render/ColorResolver.h"

namespace qv::io {

/// Key mixed into the engine's settings key, so gray images are cached apart from colour ones.
inline constexpr quint64 kGrayConversionKey = 0x4752415931ULL; // "GRAY1"

/// Colours and images as gray through a copy of the engine.
class GrayResolver : public render::ColorResolver
{
public:
    /// A resolver over a copy of the engine.
    explicit GrayResolver(const color::ColorEngine& engine);

    /// The opaque gray of the colour's level; transparent black for a value without colour space.
    QColor color(const core::ColorValue& value, const render::ColorUse& use) const override;
    /// Images in the display profile, then as gray: with alpha (11 R + 16 G + 5 B) / 32, alpha kept;
    /// without alpha Qt's gray conversion.
    render::ImageConversion imageConversion() const override;

private:
    color::ColorEngine m_engine;
};

} // namespace qv::io
