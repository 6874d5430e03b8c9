#pragma once

#include "core/ColorValue.h"
#include "model/Swatch.h"

#include <QList>

namespace qv::model {

/// One stop of a gradient swatch with its colour resolved.
struct ResolvedGradientStop
{
    double position = 0; ///< percent along the gradient
    double midpoint = 50; ///< percent between this stop and the next
    qv::core::ColorValue color; ///< the stop's colour at the requested tint
};

/// A gradient swatch with the colours of its stops resolved, in the swatch's stop order.
struct ResolvedGradient
{
    GradientType type = GradientType::linear;
    QList<ResolvedGradientStop> stops;
};

} // namespace qv::model
