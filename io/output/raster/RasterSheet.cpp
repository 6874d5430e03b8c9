/*
 * Renders one sheet of a document into a page image, and answers beforehand how large that image
 * is and how much memory it takes. A RasterRenderSetUp holds the engines, options and image cache
 * that the sheets' renderings read. The sheet's rectangle is turned into whole pixels and a
 * transform, then painted in horizontal bands that respect a pixel budget. RGB and gray bands go
 * through the display resolver, CMYK bands through the PDF export's colour state, and a page that
 * is not CMYK and fits one band becomes the image itself. The size check made before an export
 * uses the same pixel arithmetic as the rendering, so the two agree.
 */
#include "core/Units.h"
#include "io/output/raster/RasterSheet_p.h"

#include "io/output/sheets/PageRange.h"
#include "io/pdf/export/CmykArea.h"
#include "io/pdf/export/ExportPrechecks.h"
#include "io/pdf/state/ExportResolver.h"
#include "io/pdf/state/ExportState.h"
#include "model/snapshot/DocumentData.h"
#include "render/ImageCache.h"
#include "render/page/PagePainter.h"
#include "text/results/LayoutSnapshot.h"

#include <QPainter>
#include <QPainterPath>

#include "render/paint/RasterBudget.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstring>
#include <limits>

namespace qv::io {

namespace {

constexpr double kMetresPerInch = 0.0254;
// Bounds the number of bands on very wide pages, at the price of going over the pixel budget
// there.
constexpr int kMinBandRows = 16;
constexpr qint64 kMaxImageSide = std::numeric_limits<int>::max(); // QImage's sides are ints
constexpr int kCmykBytesPerPixel = 4;

// The display resolver paints for the engine's display profile. Making that the working RGB space
// gives pixels in the space whose profile outputProfileBytes returns, independent of the user's
// monitor.
color::ColorEngine displayAsWorkingRgb(const color::ColorEngine& engine)
{
    color::ColorEngine::Settings settings = engine.settings();
    settings.display = settings.rgb;
    return color::ColorEngine(settings);
}

QImage::Format pageFormat(const RasterExportOptions& options)
{
    switch (options.colorSpace) {
    case RasterColorSpace::Cmyk:
        return QImage::Format_CMYK8888;
    case RasterColorSpace::Gray:
        return QImage::Format_Grayscale8;
    default:
        return options.transparentBackground ? QImage::Format_ARGB32 : QImage::Format_RGB888;
    }
}

// Covers the formats pageFormat returns; the four-byte default stands for ARGB32 and CMYK8888. A
// new page format with another pixel size needs its own case, or copyRows and the memory estimate
// go wrong.
int bytesPerPixel(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB888:
        return 3;
    case QImage::Format_Grayscale8:
        return 1;
    default:
        return 4;
    }
}

/// The sheet as it is rendered: its rectangle in spread points and its pixel size.
struct SheetRaster
{
    QRectF rect;
    qint64 width = 1;
    qint64 height = 1;
    QTransform toPixels; ///< spread points to page-image pixels
};

/// The sheet's rectangle in spread points as it is rendered: grown by the bleed when asked for.
QRectF renderedSheetRect(const model::DocumentData& document, const RasterExportOptions& options, const OutputSheet& sheet)
{
    if (!options.includeBleed)
        return sheet.rect;
    // The margins can differ from side to side. They may also move the rectangle's origin, which
    // the translation in sheetRaster takes up.
    return sheet.rect.marginsAdded(sheetBleed(document, sheet, document.settings.bleed));
}

/// The page image's pixels of a sheet `rect` spread points in size.
RasterPixelSize rasterPixels(const QRectF& rect, const RasterExportOptions& options)
{
    // Pixels per point: a side of 8.5 inches at 150 pixels per inch becomes 1275 pixels.
    // Resolutions below 1 count as 1.
    const double scale = std::max(options.resolution, 1.0) / qv::core::kPointsPerInch;
    const auto pixels = [scale](double points) {
        // The range is tested while the value is still a double, since converting an oversized one
        // to an integer would be undefined. Anything too large becomes one more than the largest
        // image side, which rasterFits then refuses.
        const double rounded = std::round(points * scale);
        return rounded < 1                    ? qint64(1)
            : rounded > double(kMaxImageSide) ? kMaxImageSide + 1
                                              : qint64(rounded);
    };
    return { pixels(rect.width()), pixels(rect.height()) };
}

/// True when a page image of that size may be made under the options' pixel limit.
bool rasterFits(const RasterPixelSize& size, const RasterExportOptions& options)
{
    // The product cannot overflow: rasterPixels caps each side at 2^31, so it is at most 2^62. The
    // side tests also make the later conversions of width and height to int lossless.
    return size.width * size.height <= std::max<qint64>(options.maxPixels, 1) && size.width <= kMaxImageSide
        && size.height <= kMaxImageSide;
}

// Callers that use the transform must first check that the rectangle has an area, because the
// scale divides by its width and height. The pixel size is at least 1 by 1 even for an empty
// rectangle.
SheetRaster sheetRaster(const RasterRenderSetUp& setUp, const OutputSheet& sheet)
{
    SheetRaster raster;
    raster.rect = renderedSheetRect(*setUp.document, setUp.options, sheet);
    const RasterPixelSize size = rasterPixels(raster.rect, setUp.options);
    raster.width = size.width;
    raster.height = size.height;
    // Moves the sheet's corner to the origin, then scales by the rounded pixel size instead of the
    // plain resolution. The sheet's edges thus fall exactly on the image's edges, and the two axes
    // may differ slightly in scale: a width of 100.4 pixels is squeezed into 100.
    raster.toPixels = QTransform::fromTranslate(-raster.rect.x(), -raster.rect.y())
        * QTransform::fromScale(
            double(raster.width) / raster.rect.width(), double(raster.height) / raster.rect.height());
    return raster;
}

/// Rows of each band: the whole page when the budget covers it, else the budget's rows (16 at least).
int bandRows(const RasterExportOptions& options, const SheetRaster& raster)
{
    // With the default budget of 16000000, a page 10000 pixels wide gets 1600 rows, and one
    // 2000000 wide gets 8, raised to 16 below. The width is at least 1, so the division is
    // defined.
    const qint64 rows = std::max<qint64>(options.bandPixels, 1) / raster.width;
    if (rows > raster.height)
        return int(raster.height);
    return int(std::min<qint64>(std::max<qint64>(rows, kMinBandRows), raster.height));
}

// Settings shared by the display and CMYK paths; each caller adds its own resolver. The cache and
// cancel pointers are borrowed, so the set-up and the flag must outlive the painting. The cache is
// null when no image source was given.
render::PaintOptions bandPaintOptions(const RasterRenderSetUp& setUp, const std::atomic<bool>* cancel)
{
    render::PaintOptions options;
    options.displayPerformance = kOutputImageQuality;
    options.imageCache = setUp.imageCache.get();
    options.waitForImages = true;
    options.output = true;
    options.antialiasing = setUp.options.antialiasing;
    options.cancel = cancel;
    return options;
}

// Copies only the pixel bytes, since QImage pads each row to a multiple of four: an RGB row of 5
// pixels has 15 bytes of data in 16. Both images must have the same pixel format and width.
void copyRows(const QImage& band, QImage& page, int firstRow, int bytesPerRow)
{
    for (int y = 0; y < band.height(); ++y)
        std::memcpy(page.scanLine(firstRow + y), band.constScanLine(y), size_t(bytesPerRow));
}

/// One band of an RGB or gray page painted through the display resolver, premultiplied ARGB; null with
/// `error` set on failure, null with it empty when cancelled.
QImage paintedDisplayBand(const RasterRenderSetUp& setUp, const OutputSheet& sheet, const SheetRaster& raster,
    int firstRow, int rows, const std::atomic<bool>* cancel, render::PaintResult* result, QString* error)
{
    const bool transparent = setUp.options.transparentBackground;
    QImage band(int(raster.width), rows, QImage::Format_ARGB32_Premultiplied);
    if (band.isNull()) {
        *error = QStringLiteral("Not enough memory to render the page.");
        return {};
    }
    // The band's memory is uninitialised until this fill. White also stands under whatever the
    // painter leaves uncovered or partly transparent.
    band.fill(transparent ? Qt::transparent : Qt::white);
    // Shifts the page up by the rows already done, so that page row firstRow becomes row 0 of the
    // band.
    const QTransform toBand = raster.toPixels * QTransform::fromTranslate(0, -firstRow);
    render::PaintOptions options = bandPaintOptions(setUp, cancel);
    // The resolver only reads: a copy for each band keeps it apart from the other threads' bands.
    render::DisplayColorResolver resolver = setUp.displayResolver;
    options.resolver = &resolver;
    options.paintPaper = !transparent;
    // The band's pixel area taken back to spread points and cut to the sheet, telling the painter
    // which part is wanted.
    options.visibleRect = toBand.inverted().mapRect(QRectF(0, 0, raster.width, rows)) & raster.rect;
    {
        // The inner scope ends the painter before the band is returned; an image should not be
        // handed on or converted while a painter is still active on it.
        QPainter painter(&band);
        painter.setTransform(toBand);
        painter.setClipRect(raster.rect);
        render::SpreadRef spread;
        spread.spread = sheet.spread;
        *result = render::paintPage(painter, setUp.document, setUp.layout, spread, options);
    }
    // Drops a half-painted band; error is still empty, which is how the caller tells a cancel from
    // a failure.
    if (result->cancelled)
        return {};
    return band;
}

/// One band of an RGB or gray page through the display resolver, copied into `page`; false with
/// `error` set on failure, false with it empty when cancelled.
bool paintDisplayBand(const RasterRenderSetUp& setUp, const OutputSheet& sheet, const SheetRaster& raster,
    int firstRow, int rows, QImage& page, const std::atomic<bool>* cancel, render::PaintResult* result,
    QString* error)
{
    const QImage band = paintedDisplayBand(setUp, sheet, raster, firstRow, rows, cancel, result, error);
    if (band.isNull())
        return false;
    // The band is painted premultiplied and the page is not, so even a transparent page needs this
    // conversion before its rows can be copied.
    const QImage converted = band.convertToFormat(page.format());
    if (converted.isNull()) {
        *error = QStringLiteral("Not enough memory to render the page.");
        return false;
    }
    copyRows(converted, page, firstRow, int(raster.width) * bytesPerPixel(page.format()));
    return true;
}

/// An RGB or gray page painted in one band, which becomes the page image, converted in place: no
/// second image of the page is held beside it. Null as `paintedDisplayBand` is.
QImage paintedDisplayPage(const RasterRenderSetUp& setUp, const OutputSheet& sheet, const SheetRaster& raster,
    const std::atomic<bool>* cancel, render::PaintResult* result, QString* error)
{
    QImage page = paintedDisplayBand(setUp, sheet, raster, 0, int(raster.height), cancel, result, error);
    if (page.isNull())
        return {};
    // Needed before returning, as the band is premultiplied ARGB whatever the export asked for.
    page.convertTo(pageFormat(setUp.options));
    if (page.isNull())
        *error = QStringLiteral("Not enough memory to render the page.");
    return page;
}

/// One band of a CMYK page through the PDF export's colour tables, the sheet's own.
bool paintCmykBand(const RasterRenderSetUp& setUp, pdf::ExportState& state, const OutputSheet& sheet,
    const SheetRaster& raster, int firstRow, int rows, QImage& page, const std::atomic<bool>* cancel,
    render::PaintResult* result, QSet<QString>* spotsToProcess, QString* error)
{
    const QTransform toBand = raster.toPixels * QTransform::fromTranslate(0, -firstRow);
    CmykAreaRequest request;
    request.document = setUp.document;
    request.layout = setUp.layout;
    request.spread = sheet.spread;
    request.size = QSize(int(raster.width), rows);
    request.transform = toBand;
    // The sheet's outline in band pixels. It may reach above or below the band, as the rectangle
    // mapped is the whole sheet.
    QPainterPath clip;
    clip.addPolygon(toBand.map(raster.rect));
    request.clip = clip;
    request.antialias = setUp.options.antialiasing;
    request.options = bandPaintOptions(setUp, cancel);
    // The resolver is made anew for each band but works on the caller's state, so the sheet's
    // bands share one set of colour tables.
    pdf::ExportResolver resolver(state);
    request.options.resolver = &resolver;
    const QByteArray cmyk = renderCmykArea(request, &state, spotsToProcess, result);
    const qint64 bytesPerRow = raster.width * kCmykBytesPerPixel;
    // Any other byte count means there is no complete band. The cancel flag then decides which
    // case it is: when set, error stays empty.
    if (cmyk.size() != bytesPerRow * rows) {
        if (!(cancel && cancel->load()))
            *error = QStringLiteral("Not enough memory to render the page.");
        return false;
    }
    // The CMYK buffer is packed without row padding, so its rows are found by multiplication and
    // the page's through scanLine.
    for (int y = 0; y < rows; ++y)
        std::memcpy(page.scanLine(firstRow + y), cmyk.constData() + y * bytesPerRow, size_t(bytesPerRow));
    return true;
}

} // namespace

// Keeps a pointer to the caller's layout, so that layout must outlive the set-up; a null layout is
// stored as a null pointer. Members are initialised in the order the class declares them, and
// exportEngine has to be ready before displayResolver is built from it.
RasterRenderSetUp::RasterRenderSetUp(const std::shared_ptr<const model::DocumentData>& document_,
    const text::LayoutSnapshot& layout_, const color::ColorEngine& engine,
    std::shared_ptr<render::ImageSource> images, const RasterExportOptions& options_)
    : document(document_)
    , layout(layout_.isNull() ? nullptr : &layout_)
    , options(options_)
    , exportEngine(displayAsWorkingRgb(engine))
    , displayResolver(exportEngine)
{
    if (images)
        imageCache = std::make_unique<render::ImageCache>(std::move(images));
    // RGB and gray exports stop here, leaving the CMYK profile and engines as default-constructed
    // members that only CMYK rendering may use.
    if (options.colorSpace != RasterColorSpace::Cmyk)
        return;
    // The CMYK pixels are the PDF export's: its colour table and image conversions, keeping CMYK
    // numbers already in the output's space.
    cmykOptions.conversion = ColorConversion::ToDestinationPreserveNumbers;
    cmykOptions.destinationProfile = options.outputProfileName;
    cmykOptions.outputProfile = options.outputProfile;
    // A remark on the choice of profile goes into cmykMessage.
    cmykProfile = resolveOutputProfile(cmykOptions, engine, &cmykMessage);
    // The two engines differ only in their CMYK profile: documentEngine keeps the document's,
    // cmykEngine has the output's. ExportState is given both.
    color::ColorEngine::Settings settings = engine.settings();
    settings.cmyk = cmykProfile;
    documentEngine = engine;
    cmykEngine = color::ColorEngine(settings);
}

RasterRenderSetUp::~RasterRenderSetUp() = default;

// Estimates the image memory of one sheet, following the same choices as renderRasterSheet; a
// change to the banding there must be repeated here.
qint64 rasterSheetBytes(const RasterRenderSetUp& setUp, const OutputSheet& sheet)
{
    const SheetRaster raster = sheetRaster(setUp, sheet);
    const qint64 rows = bandRows(setUp.options, raster);
    const qint64 bandBytes = render::argbBytes(raster.width * rows);
    // A page of one band is its band, converted in place.
    if (setUp.options.colorSpace != RasterColorSpace::Cmyk && rows >= raster.height)
        return bandBytes;
    // CMYK pages come here even with a single band, because renderCmykArea returns a buffer that
    // is held beside the page. An RGB page of 10000 by 8000 adds 240000000 bytes to its band.
    return raster.width * raster.height * bytesPerPixel(pageFormat(setUp.options)) + bandBytes;
}

// A null image with error set means failure, and a null image with error empty means the export
// was cancelled. missingImages and spotsToProcess are optional outputs.
QImage renderRasterSheet(const RasterRenderSetUp& setUp, const OutputSheet& sheet, QString* error,
    const std::atomic<bool>* cancel, int* missingImages, QSet<QString>* spotsToProcess)
{
    error->clear();
    const SheetRaster raster = sheetRaster(setUp, sheet);
    // Written as a negated comparison so that NaN sizes are refused too.
    if (!(raster.rect.width() > 0 && raster.rect.height() > 0)) {
        *error = QStringLiteral("A page has no area.");
        return {};
    }
    if (!rasterFits({ raster.width, raster.height }, setUp.options)) {
        *error = QStringLiteral("A page of %1 x %2 pixels is too large; lower the resolution.")
                     .arg(raster.width)
                     .arg(raster.height);
        return {};
    }
    const int rows = bandRows(setUp.options, raster);
    const bool cmyk = setUp.options.colorSpace == RasterColorSpace::Cmyk;
    // QImage stores its resolution per metre: 150 pixels per inch becomes 5906.
    const int dotsPerMetre = int(std::round(setUp.options.resolution / kMetresPerInch));
    if (!cmyk && rows >= raster.height) {
        if (cancel && cancel->load())
            return {};
        render::PaintResult result;
        QImage page = paintedDisplayPage(setUp, sheet, raster, cancel, &result, error);
        if (missingImages)
            *missingImages = result.imagesFailed;
        // On a null page these calls do nothing, so a failed or cancelled result passes through
        // unchanged.
        page.setDotsPerMeterX(dotsPerMetre);
        page.setDotsPerMeterY(dotsPerMetre);
        return page;
    }
    QImage page(int(raster.width), int(raster.height), pageFormat(setUp.options));
    if (page.isNull()) {
        *error = QStringLiteral("Not enough memory for a page of %1 x %2 pixels.")
                     .arg(raster.width)
                     .arg(raster.height);
        return {};
    }
    // Made once for the sheet and outside the loop, so colours entered for one band are still
    // there for the next. RGB and gray pages leave it empty.
    std::optional<pdf::ExportState> cmykState;
    if (cmyk)
        cmykState.emplace(setUp.cmykOptions, setUp.documentEngine, setUp.cmykEngine);
    for (int first = 0; first < raster.height; first += rows) {
        if (cancel && cancel->load())
            return {};
        // The last band may be shorter: 8100 rows in bands of 1600 end with one of 100.
        const int bandHeight = int(std::min<qint64>(rows, raster.height - first));
        render::PaintResult result;
        const bool painted = cmyk
            ? paintCmykBand(setUp, *cmykState, sheet, raster, first, bandHeight, page, cancel, &result,
                  spotsToProcess, error)
            : paintDisplayBand(setUp, sheet, raster, first, bandHeight, page, cancel, &result, error);
        if (!painted)
            return {};
        if (first == 0 && missingImages)
            *missingImages = result.imagesFailed;
    }
    page.setDotsPerMeterX(dotsPerMetre);
    page.setDotsPerMeterY(dotsPerMetre);
    return page;
}

// Returns the profile of the space the pixels were really painted in. The result is empty when
// embedding is switched off or the page is gray, and embedIccProfile takes an empty profile as
// nothing to do.
QByteArray outputProfileBytes(const RasterRenderSetUp& setUp)
{
    if (!setUp.options.embedProfile)
        return {};
    switch (setUp.options.colorSpace) {
    case RasterColorSpace::Rgb:
        return setUp.exportEngine.settings().rgb.data();
    case RasterColorSpace::Cmyk:
        return setUp.cmykProfile.data();
    default:
        return {}; // gray files carry no profile
    }
}

RasterPixelSize rasterSheetPixels(
    const model::DocumentData& document, const RasterExportOptions& options, const OutputSheet& sheet)
{
    return rasterPixels(renderedSheetRect(document, options, sheet), options);
}

QString rasterSizeProblem(const model::DocumentData& document, const RasterExportOptions& options)
{
    QList<int> pages;
    // A range that cannot be parsed is not a size problem, so it gives no message here.
    if (!parsePageRange(document, options.pageRange, &pages, nullptr))
        return {};
    // Points into the list below, which is const and outlives its use in the message.
    const OutputSheet* largest = nullptr;
    RasterPixelSize largestSize;
    const QList<OutputSheet> sheets = collectOutputItems(document, pages, options.spreads);
    for (const OutputSheet& sheet : sheets) {
        const RasterPixelSize size = rasterSheetPixels(document, options, sheet);
        // Only a strictly larger sheet takes over, so among equal sizes the first one is named.
        if (!largest || double(size.width) * double(size.height) > double(largestSize.width) * double(largestSize.height)) {
            largest = &sheet;
            largestSize = size;
        }
    }
    if (!largest || rasterFits(largestSize, options))
        return {};
    return QStringLiteral("Page %1 would be %2 x %3 pixels, more than the %4 pixels an image may have; lower the "
                          "resolution.")
        .arg(largest->label)
        .arg(largestSize.width)
        .arg(largestSize.height)
        .arg(std::max<qint64>(options.maxPixels, 1));
}

} // namespace qv::io
