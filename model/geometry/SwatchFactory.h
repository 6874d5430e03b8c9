#pragma once

// New swatches of each kind: process, spot and gradient. Pure functions, safe on
// any thread.

#include "model/Swatch.h"

#include <QString>

namespace qv::model {

/// A new process swatch (id 0) of `color`, whose spot name is cleared.
Swatch makeProcessSwatch(const QString& name, const qv::core::ColorValue& color);

/// A new spot swatch (id 0) of `color`, whose spot name becomes the swatch name.
Swatch makeSpotSwatch(const QString& name, const qv::core::ColorValue& color);

/// A new gradient swatch (id 0) with the gradient's type and stops.
Swatch makeGradientSwatch(const QString& name, const Gradient& gradient);

} // namespace qv::model
