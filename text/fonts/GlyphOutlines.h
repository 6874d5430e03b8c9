#pragma once

// Glyph outlines read once per face and kept for every thread: drawing text larger than the
// raster engine's glyph cache, or stroking it, would otherwise ask FreeType for the outline (and
// run the face's hinting program) each time a glyph is drawn.

#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace qv::text {

/// One glyph's outline in its raw font's glyph space (y down, the origin on the baseline at the
/// glyph's origin), element for element as the font gives it. Never changes once made.
struct GlyphOutline
{
    std::vector<QPainterPath::Element> elements; ///< move, line and curve elements in order
    QRectF bounds; ///< bounding rectangle of every element, control points included; null when empty

    /// Appends the outline moved by `offset` to `path`, with the same elements the font would add
    /// for a glyph drawn at `offset`.
    void appendTo(QPainterPath& path, QPointF offset) const;
};

/// The outlines of `count` glyphs of `font`, in order, into `out` (resized to `count`); an entry is
/// null only for an invalid font. Outlines are shared between threads, keyed by what makes them:
/// the face's file, index and variation, the pixel size and any emboldening or slant the font adds;
/// a face that names no file is read afresh each time. Safe on any thread.
void glyphOutlines(const QRawFont& font, const quint32* glyphs, qsizetype count,
    std::vector<std::shared_ptr<const GlyphOutline>>& out);

} // namespace qv::text
