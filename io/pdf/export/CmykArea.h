#pragma once

// A rectangular area of a spread as 8-bit CMYK pixels, every colour mapped as the PDF export maps
// it: two passes of the page painter through the export's paint device in its raster modes.

#include "render/paint/PaintOptions.h"

#include <QByteArray>
#include <QPainterPath>
#include <QSet>
#include <QSize>
#include <QString>
#include <QTransform>

#include <memory>

namespace qv::model {
class DocumentData;
}
namespace qv::text {
class LayoutSnapshot;
}
namespace qv::render {
struct PaintResult;
}
namespace qv::io::pdf {
class ExportState;
}

namespace qv::io {

/// What to render.
struct CmykAreaRequest
{
    std::shared_ptr<const model::DocumentData> document;
    const text::LayoutSnapshot* layout = nullptr; ///< may be null
    int spread = -1;
    QSize size; ///< raster size in pixels
    QTransform transform; ///< spread coordinates to raster pixels
    QPainterPath clip; ///< raster pixels; empty for none
    bool antialias = true;
    render::PaintOptions options; ///< the page painter's options
};

/// Device pixels per point for raster effects painted at `pixelsPerPoint`, kept to a range the
/// page painter can afford.
double rasterEffectsScale(double pixelsPerPoint);

/// width x height x 4 bytes, rows top to bottom, C M Y K per pixel (0 no ink); empty without a
/// document, size or state, for a transform that cannot be inverted, out of memory, or on cancel.
/// `spotsOut` receives the spot colours converted to process inside the area; `resultOut` the first
/// pass's painting result.
QByteArray renderCmykArea(const CmykAreaRequest& request, pdf::ExportState* state, QSet<QString>* spotsOut,
    render::PaintResult* resultOut);

} // namespace qv::io
