#pragma once

// What one image export sets up once and uses for every sheet: the image cache, the colour engine
// and resolvers of its colour space, and the page images of its sheets painted band by band.

#include "color/ColorEngine.h"
#include "color/Profile.h"
#include "io/output/raster/ImageExport.h"
#include "io/pdf/options/PdfExportOptions.h"
#include "render/ColorResolver.h"

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>

namespace qv::render {
class ImageCache;
}
namespace qv::io::pdf {
class ExportResolver;
class ExportState;
} // namespace qv::io::pdf

namespace qv::io {

/// The set-up of one export call.
struct RasterRenderSetUp
{
    /// Builds the colour set-up for the options' colour space from a copy of the engine's settings.
    RasterRenderSetUp(const std::shared_ptr<const model::DocumentData>& document,
        const text::LayoutSnapshot& layout, const color::ColorEngine& engine,
        std::shared_ptr<render::ImageSource> images, const RasterExportOptions& options);
    ~RasterRenderSetUp();

    std::shared_ptr<const model::DocumentData> document;
    const text::LayoutSnapshot* layout = nullptr; ///< null without composed text
    const RasterExportOptions& options;
    std::unique_ptr<render::ImageCache> imageCache; ///< null without an image source
    color::ColorEngine exportEngine; ///< the display profile replaced by the RGB working profile
    render::DisplayColorResolver displayResolver;

    // CMYK only: each sheet is painted through tables of its own, made of these.
    color::Profile cmykProfile; ///< the output profile; null when none could be resolved
    QString cmykMessage; ///< why none could be resolved
    PdfExportOptions cmykOptions; ///< the PDF export's options the CMYK pixels follow
    color::ColorEngine documentEngine; ///< the document's colour set-up
    color::ColorEngine cmykEngine; ///< the document's with the output profile as its CMYK profile
};

/// The page image of one sheet; a null image with `error` set on failure, or with `error` empty when
/// cancelled. `missingImages` receives the placed images that could not be loaded, `spotsToProcess`
/// (CMYK only) the spot colours turned into process colours. Safe on several threads at once.
QImage renderRasterSheet(const RasterRenderSetUp& setUp, const OutputSheet& sheet, QString* error,
    const std::atomic<bool>* cancel, int* missingImages, QSet<QString>* spotsToProcess);

/// The bytes of the sheet's page image, in memory, that rendering it holds at most: the page image
/// and one band, or the one band of a page painted whole, which becomes its page image.
qint64 rasterSheetBytes(const RasterRenderSetUp& setUp, const OutputSheet& sheet);

/// The ICC bytes to embed for the options' colour space; empty when there are none.
QByteArray outputProfileBytes(const RasterRenderSetUp& setUp);

} // namespace qv::io
