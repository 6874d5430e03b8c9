#include "text/paint/GlyphDrawing_p.h"

#include "text/fonts/GlyphOutlines.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>

#include <QtGui/private/qfixed_p.h>
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qpaintengine_raster_p.h>
#include <QtGui/private/qrawfont_p.h>

#include <algorithm>
#include <vector>

namespace qv::text::detail {

namespace {

/// Device pixels the clip is widened by before glyphs are tested against it: a glyph's
/// antialiased edge never reaches further than one.
constexpr double kClipMargin = 2;

/// The raster engine of `painter` when it would fill the outlines of glyphs of `font` under the
/// painter's transform itself (glyphs past its cache size, positions left untransformed); null
/// when it draws them from its glyph cache, or the engine is another.
QRasterPaintEngine* outlineFillingEngine(QPainter& painter, const QRawFont& font)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || !engine->isExtended() || engine->type() != QPaintEngine::Raster)
        return nullptr;
    if (static_cast<QPaintEngineEx*>(engine)->flags() & QPaintEngineEx::IsEmulationEngine)
        return nullptr;
    auto* raster = static_cast<QRasterPaintEngine*>(engine);
    QFontEngine* fontEngine = QRawFontPrivate::get(font)->fontEngine;
    const QTransform& device = painter.deviceTransform();
    if (!fontEngine || fontEngine->type() != QFontEngine::Freetype || device.type() >= QTransform::TxProject
        || raster->shouldDrawCachedGlyphs(fontEngine, device)
        || raster->requiresPretransformedGlyphPositions(fontEngine, device))
        return nullptr;
    // The engine fills with the pen's brush as it is; other brushes stay with it.
    if (painter.pen().brush().style() != Qt::SolidPattern)
        return nullptr;
    return raster;
}

/// Fills the glyphs that can reach the engine's clip, as the raster engine fills large glyphs:
/// one winding path at the positions rounded to 26.6 fixed point, with the pen's brush,
/// antialiased when text antialiasing is on and the font allows it.
void fillOutlines(QPainter& painter, QRasterPaintEngine& raster, const QRawFont& font, const QList<quint32>& glyphs,
    const QList<QPointF>& positions, qsizetype count)
{
    bool invertible = false;
    const QTransform fromDevice = painter.deviceTransform().inverted(&invertible);
    if (!invertible)
        return;
    const QRectF visible
        = fromDevice.mapRect(raster.clipBoundingRect().adjusted(-kClipMargin, -kClipMargin, kClipMargin, kClipMargin));
    std::vector<std::shared_ptr<const GlyphOutline>> outlines;
    glyphOutlines(font, glyphs.constData(), count, outlines);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (qsizetype i = 0; i < count; ++i) {
        const GlyphOutline* outline = outlines[size_t(i)].get();
        if (!outline || outline->bounds.isNull())
            continue;
        const QPointF at = QFixedPoint::fromPointF(positions.at(i)).toPointF();
        if (outline->bounds.translated(at).intersects(visible))
            outline->appendTo(path, at);
    }
    if (path.isEmpty())
        return;
    const QFontEngine* fontEngine = QRawFontPrivate::get(font)->fontEngine;
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing)
        || (painter.testRenderHint(QPainter::TextAntialiasing)
            && !(fontEngine->fontDef.styleStrategy & QFont::NoAntialias));
    const bool switchHint = antialiased != painter.testRenderHint(QPainter::Antialiasing);
    if (switchHint)
        painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path, painter.pen().brush());
    if (switchHint)
        painter.setRenderHint(QPainter::Antialiasing, false);
}

} // namespace

void drawGlyphs(QPainter& painter, const QRawFont& font, const QList<quint32>& glyphs, const QList<QPointF>& positions)
{
    if (!font.isValid())
        return;
    if (QRasterPaintEngine* raster = outlineFillingEngine(painter, font)) {
        fillOutlines(painter, *raster, font, glyphs, positions, std::min(glyphs.size(), positions.size()));
        return;
    }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
}

bool fillsOutlines(QPainter& painter, const QRawFont& font)
{
    return font.isValid() && outlineFillingEngine(painter, font);
}

} // namespace qv::text::detail
