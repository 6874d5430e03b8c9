#pragma once

// What one image export sets up once and uses for every sheet: the image cache, the colour engine
// and resolvers of its colour space, and the page images of its sheets painted band by band.

#include "color/ColorEngine.h"
#include "color/Profile.h"
#include "io/output/raster/ImageExport.h"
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

    // CMYK only
    color::Profile cmykProfile; ///< the output profile; null when none could be resolved
    QString cmykMessage; ///< why none could be resolved
    std::unique_ptr<pdf::ExportState> cmykState;
    std::unique_ptr<pdf::ExportResolver> cmykResolver;
    QSet<QString> spotsToProcess; ///< spot colours the CMYK rendering turned into process colours
};

/// The page image of one sheet; a null image with `error` set on failure, or with `error` empty when
/// cancelled. `missingImages` receives the placed images that could not be loaded.
QImage renderRasterSheet(RasterRenderSetUp& setUp, const OutputSheet& sheet, QString* error,
    const std::atomic<bool>* cancel, int* missingImages);

/// The ICC bytes to embed for the options' colour space; empty when there are none.
QByteArray outputProfileBytes(const RasterRenderSetUp& setUp);

} // namespace qv::io
