#pragma once

// Pixel arithmetic of transparency effects on raster targets: the composition mode of each blend
// mode, the four non-separable blend modes, the drop shadow's mask filter and its colouring.

#include "model/PropertyValues.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>

namespace qv::render {

/// Qt's composition mode for a blend mode; SourceOver for normal and the non-separable modes.
QPainter::CompositionMode compositionModeFor(model::BlendMode mode);

/// True for hue, saturation, color and luminosity, which Qt cannot composite.
bool isNonSeparable(model::BlendMode mode);

/// A shadow's offset in points, each way at most kMaxPaintReach.
QPointF shadowOffset(const model::DropShadow& shadow);

/// A shadow's blur in points, from 0 to kMaxPaintReach.
double shadowBlur(const model::DropShadow& shadow);

/// Filters a Format_Alpha8 shadow mask in place: a dilation of `spread` (0..1) times the blur radius,
/// then three box passes over the rest of the radius (about a Gaussian), then the opacity (0..1).
void shadowMask(QImage& alpha8, double blur, double spread, double opacity);

/// A premultiplied ARGB32 image of `color` with the mask as its alpha.
QImage colorizeMask(const QImage& alpha8, const QColor& color);

/// Blends a premultiplied ARGB32 layer with a backdrop of the same size in a non-separable mode,
/// in place, by the formulas of the PDF blend modes; the layer keeps its alpha.
void blendNonSeparable(QImage& layer, const QImage& backdrop, model::BlendMode mode);

} // namespace qv::render
