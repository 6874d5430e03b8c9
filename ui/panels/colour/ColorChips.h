#pragma once

// The chips the colour panels paint: a fill chip or a stroke ring of a swatch, a direct colour or
// the mixed state, as painting or as an icon, and the glyph of a swatch kind.

#include "core/Id.h"
#include "model/Swatch.h"

#include <QColor>
#include <QIcon>
#include <QRectF>

#include <memory>
#include <optional>

class QAbstractButton;
class QPainter;

namespace qv::color {
class ColorEngine;
} // namespace qv::color

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::ui {

/// Paints a fill chip (or, with `stroke`, a ring) into `rect`: `colour` when given, else the
/// swatch at `tint` percent, else the mixed state ("?" on the input colour for a fill).
void paintPaintChip(QPainter* painter, const QRectF& rect, const model::DocumentData* data,
    const std::shared_ptr<color::ColorEngine>& engine, std::optional<core::Id> swatch, double tint, bool stroke,
    bool enabled, std::optional<QColor> colour);
/// `paintPaintChip` as an icon of `size` logical pixels at `devicePixelRatio`, inset by one pixel.
QIcon paintChipIcon(const model::DocumentData* data, const std::shared_ptr<color::ColorEngine>& engine,
    std::optional<core::Id> swatch, double tint, bool stroke, int size, double devicePixelRatio,
    std::optional<QColor> colour);
/// Gives `button` the chip `icon` of `size` logical pixels unless it shows that picture already:
/// a new icon asks the button's layout again, which in a dock lays the whole window out anew.
void setChipIcon(QAbstractButton* button, const QIcon& icon, int size);
/// Paints the glyph of a swatch kind in `colour` centred in `rect`: a filled square for colours, a
/// dot in a square for spot colours, "%" for tints, the gradient icon for gradients.
void paintSwatchKindGlyph(QPainter* painter, const QRectF& rect, model::SwatchKind kind, const QColor& colour);

} // namespace qv::ui
