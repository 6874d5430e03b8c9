#pragma once

// Image export: the sheets of a document snapshot (pages, or spreads) written as PNG, JPEG or TIFF
// files into a folder, one file per sheet, at a chosen resolution in RGB, gray or CMYK, each with the
// output's colour profile. The files appear all at once when every sheet was written.

#include "color/ColorEngine.h"
#include "color/Profile.h"
#include "io/output/sheets/OutputRun.h"
#include "io/output/sheets/OutputSheets.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace qv::model {
class DocumentData;
}
namespace qv::text {
class LayoutSnapshot;
}
namespace qv::render {
class ImageSource;
}

namespace qv::io {

/// The resolutions an image export takes, pixels per inch: from a one-pixel-an-inch sketch up
/// to what a press proof of fine line art needs; the pixel budget (`maxPixels`) bounds the rest.
inline constexpr double kMinImageExportResolution = 1;
inline constexpr double kMaxImageExportResolution = 9600;

/// File format of exported images; the numbers are stored.
enum class RasterFormat : int { Png = 0, Jpeg = 1, Tiff = 2 };

/// Pixel model of exported images; the numbers are stored.
enum class RasterColorSpace : int { Rgb = 0, Gray = 1, Cmyk = 2 };

/// Everything one image export is asked to do.
struct RasterExportOptions
{
    QString pageRange; ///< page-range text; empty or "all" for every page
    bool spreads = false; ///< one file per spread instead of one per page
    RasterFormat format = RasterFormat::Png;
    double resolution = 150; ///< pixels per inch, kMinImageExportResolution to kMaxImageExportResolution
    RasterColorSpace colorSpace = RasterColorSpace::Rgb;
    bool antialiasing = true;
    bool transparentBackground = false; ///< no paper under the page (PNG in RGB only)
    int jpegQuality = 90; ///< used clamped to 1..100
    bool includeBleed = false; ///< each sheet grown by the document's bleed
    bool embedProfile = true; ///< the output profile goes into each file (gray files carry none)
    QString outputProfileName; ///< CMYK only: a profile's name or absolute path; empty for the document's
    color::Profile outputProfile; ///< CMYK only: when set, wins over outputProfileName
    QString fileNameTemplate = QStringLiteral("<name>_<page>"); ///< tokens <name>, <page>, <index>
    QString baseName = QStringLiteral("Untitled"); ///< what <name> stands for
    qint64 bandPixels = 16000000; ///< pixel budget of one rendering band
    qint64 maxPixels = 600000000; ///< largest page image rendered
};

/// What an image export did.
struct RasterExportResult
{
    bool ok = false; ///< every file was written
    bool cancelled = false; ///< the export stopped on the cancel flag
    QString error; ///< the failure; empty otherwise
    QStringList warnings; ///< in the order they arose
    QStringList files; ///< the written paths in sheet order, built from the folder argument; empty unless ok
};

/// Writes the selected sheets into `folder` (made when missing). The layout may be null, `images`
/// empty (placed images are then missing, with a warning), progress empty and cancel null. A failed or
/// cancelled export adds no file to the folder; a failure while the finished files are put in place
/// keeps those already there.
RasterExportResult exportImages(const std::shared_ptr<const model::DocumentData>& document,
    const text::LayoutSnapshot& layout, const color::ColorEngine& engine,
    std::shared_ptr<render::ImageSource> images, const RasterExportOptions& options, const QString& folder,
    const OutputProgress& progress = {}, const std::atomic<bool>* cancel = nullptr);

/// Empty when the options can be exported, else the reason.
QString validateRasterExportOptions(const RasterExportOptions& options);

/// The pixel size of one sheet's page image.
struct RasterPixelSize
{
    qint64 width = 1;
    qint64 height = 1;
};

/// The page image a sheet becomes at the options' resolution, grown by the document's bleed when
/// the options include it: each side rounded, at least 1, and past the range of int when it is so
/// large that no image can have it.
RasterPixelSize rasterSheetPixels(
    const model::DocumentData& document, const RasterExportOptions& options, const OutputSheet& sheet);

/// Why the export would fail for a page image too large for `maxPixels` (or for any image), naming
/// the largest sheet's pixels; empty when every sheet fits or the page range names no page. Lets a
/// dialog refuse what the export would only refuse once it runs.
QString rasterSizeProblem(const model::DocumentData& document, const RasterExportOptions& options);

/// One file name (no folder) per sheet: the template filled, sanitised, and made unique ignoring case.
QStringList exportFileNames(const RasterExportOptions& options, const QList<OutputSheet>& sheets);

/// A name every file system accepts: control characters and <>:"/\|?* become "_", white space at the
/// ends and trailing dots go; "page" when nothing is left.
QString sanitizeFileName(QString name);

/// "png", "jpg" or "tif" for the formats; "png" for any other value.
QString rasterSuffix(int format);

} // namespace qv::io
