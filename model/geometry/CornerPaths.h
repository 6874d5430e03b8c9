#pragma once

// Outlines drawn with corner effects: rounded, inverse rounded, inset and bevelled
// corners on rectangles and on the sharp corners of path data. Pure functions,
// safe on any thread.

#include "model/PageObject.h"
#include "model/PropertyValues.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>

namespace qv::model {

/// Control-point factor of a cubic quarter circle or ellipse, 4(√2 − 1)/3 of the radius.
inline constexpr double kKappa = 0.5522847498307936;

/// Rectangle outline with an effect on each of its four corners.
QPainterPath cornerRectPath(const QRectF& rect, const CornerOptions& corners);

/// Path data drawn with the corner's effect on every sharp corner between two straight segments.
QPainterPath pathWithCorners(const QList<Subpath>& path, const CornerOptions::Corner& corner);

} // namespace qv::model
