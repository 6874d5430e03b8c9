#pragma once

#include "core/ColorValue.h"
#include "core/Id.h"

#include <QList>
#include <QString>

namespace qv::model {

/// What a swatch is.
enum class SwatchKind { process, spot, tint, gradient, none, paper, black, registration };

/// Shape of a gradient.
enum class GradientType { linear, radial };

/// One colour stop of a gradient.
struct GradientStop
{
    qv::core::Id swatch = qv::core::kNoId; ///< when set, the stop takes this swatch's colour
    qv::core::ColorValue color = qv::core::paperColor(); ///< CMYK 0, 0, 0, 0; the colour when `swatch` is 0
    double tint = 100; ///< percent
    double position = 0;
    double midpoint = 50;

    /// Member-wise comparison.
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

/// The stops of a gradient swatch.
struct Gradient
{
    GradientType type = GradientType::linear;
    QList<GradientStop> stops;

    /// Member-wise comparison.
    friend bool operator==(const Gradient&, const Gradient&) = default;
};

/// A named colour, tint or gradient of the document.
struct Swatch
{
    qv::core::Id id = qv::core::kNoId;
    QString name;
    SwatchKind kind = SwatchKind::process;
    qv::core::ColorValue color; ///< the colour of a process or spot swatch
    qv::core::Id base = qv::core::kNoId; ///< the swatch a tint swatch is a tint of
    double tint = 100; ///< percent of `base` for a tint swatch
    Gradient gradient;

    /// Member-wise comparison.
    friend bool operator==(const Swatch&, const Swatch&) = default;
};

} // namespace qv::model
