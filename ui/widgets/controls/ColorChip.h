#pragma once

// Drawing helpers for colour swatches, shared by the colour widgets and the panels.

#include <QColor>
#include <QRect>
#include <QRectF>

class QPainter;

namespace qv::ui {

/// A colour swatch in `rect`: the colour over a checkerboard when it is translucent, a red slash
/// on the input background for no colour (an invalid one), a veil when not `enabled`, and a
/// one-pixel border. The painter's state is kept.
void paintColorChip(QPainter* painter, const QRectF& rect, const QColor& color, bool enabled);
/// The transparency checkerboard over `rect`, cells of `cellSize` device-independent pixels
/// starting at its corner at any screen scale. The painter's state is kept.
void paintCheckerboard(QPainter* painter, const QRectF& rect, int cellSize);
/// The one-pixel accent frame around a focused swatch. The painter's state is kept.
void paintFocusFrame(QPainter* painter, const QRect& rect);

} // namespace qv::ui
