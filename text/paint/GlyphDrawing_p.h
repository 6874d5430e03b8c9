#pragma once

// Glyphs drawn with the pen, as QPainter::drawGlyphRun draws them.

#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QtGlobal>

class QPainter;

namespace qv::text::detail {

/// Draws `glyphs` of `font` at `positions` (as many as have a position) with the painter's pen,
/// as QPainter::drawGlyphRun draws them, to within one level of each colour channel. Where the
/// raster engine would fill the glyphs' outlines itself, because they are larger on the device
/// than its glyph cache holds, they are filled from the shared outline cache, only those that
/// reach the clip: the engine would read every glyph's bounds and outline from FreeType on every
/// draw.
void drawGlyphs(QPainter& painter, const QRawFont& font, const QList<quint32>& glyphs, const QList<QPointF>& positions);

/// Whether drawGlyphs fills the outlines of glyphs of `font` itself in the painter's present state.
bool fillsOutlines(QPainter& painter, const QRawFont& font);

} // namespace qv::text::detail
