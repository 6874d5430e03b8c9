#pragma once

// How a swatch looks on screen: its chip, its screen colour and the short text of a colour value.

#include "core/ColorValue.h"
#include "core/Id.h"

#include <QColor>
#include <QGradientStops>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>

class QPainter;

namespace qv::color {
class ColorEngine;
} // namespace qv::color

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::ui {

/// The short text of a colour value, the name of an unnamed colour: the numbers of
/// qv::core::colorValueText ("C=13 M=100 Y=0 K=50"), "Registration" or "None" in words.
QString colorValueText(const core::ColorValue& color);

/// The engine to convert with: the given one, else a default engine made once.
const color::ColorEngine& engineOrDefault(const std::shared_ptr<color::ColorEngine>& engine);
/// The screen colour of a swatch at `tint` percent; invalid for [None] and an unknown id.
QColor swatchDisplayColor(const model::DocumentData& data, const std::shared_ptr<color::ColorEngine>& engine,
    core::Id swatchId, double tint);
/// The stops a gradient swatch's chip is painted with: each stop's screen colour, and between two
/// stops whose midpoint is off the middle (by more than 0.5) a stop of their average at it.
QGradientStops gradientPreviewStops(const model::DocumentData& data,
    const std::shared_ptr<color::ColorEngine>& engine, core::Id swatchId, double tint);
/// Paints the chip of a swatch into `rect`: a gradient left to right (radial from the centre)
/// with a light border, any other swatch as a colour chip (a red diagonal for [None], dimmed
/// when not `enabled`).
void paintSwatchChip(QPainter* painter, const QRectF& rect, const model::DocumentData& data,
    const std::shared_ptr<color::ColorEngine>& engine, core::Id swatchId, double tint, bool enabled);
/// A chip of `size` logical pixels at `devicePixelRatio`.
QPixmap swatchChipPixmap(const model::DocumentData& data, const std::shared_ptr<color::ColorEngine>& engine,
    core::Id swatchId, QSize size, double devicePixelRatio, double tint);

} // namespace qv::ui
