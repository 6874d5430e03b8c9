#pragma once

// The colour-value rules the colour controls, the fill and stroke helpers and the swatch dialogs
// share: the precision the sliders show and the name of a colour model.

#include "core/ColorValue.h"

#include <QString>

namespace qv::ui {

/// The value at the precision the colour sliders show, halves away from zero: RGB components to
/// whole steps of 1/255 within 0..1, CMYK to hundredths within 0..1, Lab L to whole numbers
/// within 0..100 and a, b within -128..127. Other spaces, the name and the tint are kept.
core::ColorValue roundColorValue(const core::ColorValue& color);

/// "RGB", "CMYK", "Lab" or "Gray"; empty for none and registration.
QString colorSpaceName(core::ColorSpace space);

} // namespace qv::ui
