/*
 * Fills a fresh Swatch for one of three kinds and returns it by value; process and spot swatches
 * differ in whether the colour's spot name is emptied or taken from the swatch.
 */
#include "model/geometry/SwatchFactory.h"

namespace qv::model {

Swatch makeProcessSwatch(const QString& name, const qv::core::ColorValue& color)
{
    Swatch swatch;
    swatch.name = name;
    swatch.kind = SwatchKind::process;
    swatch.color = color;
    swatch.color.spot.clear(); // a process colour is mixed from inks, never a named ink
    return swatch;
}

Swatch makeSpotSwatch(const QString& name, const qv::core::ColorValue& color)
{
    Swatch swatch;
    swatch.name = name;
    swatch.kind = SwatchKind::spot;
    swatch.color = color;
    swatch.color.spot = name;
    return swatch;
}

Swatch makeGradientSwatch(const QString& name, const Gradient& gradient)
{
    Swatch swatch;
    swatch.name = name;
    swatch.kind = SwatchKind::gradient;
    // The colour keeps its default here.
    swatch.gradient = gradient;
    return swatch;
}

} // namespace qv::model
