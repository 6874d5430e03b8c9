/*
 * Renders one rectangle of a spread by running the page painter twice over a white RGB image,
 * first in RasterCmy and then in RasterK mode. Both passes share the same options, transform, clip
 * and export state, so they cover the same pixels. After each pass writeCmykPass moves the image
 * into a single byte buffer, which is returned only when both passes have finished.
 */
#include "io/pdf/export/CmykArea.h"
#include "core/Units.h"

#include "io/pdf/options/PdfExportOptions.h"
#include "io/pdf/paint/PaintDevice.h"
#include "io/pdf/state/ExportState.h"
#include "render/page/PagePainter.h"
#include "render/paint/RasterBudget.h"
#include "text/results/LayoutSnapshot.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <new>

namespace qv::io {

namespace {

// Device pixels per point of raster effects: the range of the shadow resolution, in 72nds of an inch.
constexpr double kMinRasterEffectsScale = kMinRasterResolution / qv::core::kPointsPerInch;
constexpr double kMaxRasterEffectsScale = kMaxShadowResolution / qv::core::kPointsPerInch;
constexpr qint64 kCmykBytesPerPixel = 4;

} // namespace

double rasterEffectsScale(double pixelsPerPoint)
{
    return std::clamp(pixelsPerPoint, kMinRasterEffectsScale, kMaxRasterEffectsScale);
}

QByteArray renderCmykArea(const CmykAreaRequest& request, pdf::ExportState* state, QSet<QString>* spotsOut,
    render::PaintResult* resultOut)
{
    if (!request.document || request.size.isEmpty() || !state)
        return {};
    bool invertible = false;
    const QTransform inverse = request.transform.inverted(&invertible);
    if (!invertible)
        return {};
    // The square root of the area factor gives one scale even for uneven transforms: 2 by 8 has
    // determinant 16 and gives 4. Rotation leaves it unchanged, and mirroring makes the
    // determinant negative, hence the abs.
    const double scale = std::sqrt(std::abs(request.transform.determinant()));

    render::PaintOptions options = request.options;
    options.clip = render::PageClip::none;
    options.waitForImages = true;
    options.output = true;
    options.vectorOutput = true;
    options.paintPaper = false;
    options.antialiasing = request.antialias;
    options.effectsResolution = rasterEffectsScale(scale);
    // The raster rectangle taken back to spread coordinates: 200 x 100 pixels at scale 2 become
    // 100 x 50. Under rotation mapRect returns the bounding box, which covers more than the raster
    // but not less.
    options.visibleRect = inverse.mapRect(QRectF(QPointF(0, 0), QSizeF(request.size)));
    render::SpreadRef spread;
    spread.spread = request.spread;

    // One pass image at a time lives beside the merged bytes, within the painting budget; the
    // export thread holds no share yet, so its request waits its turn instead of being refused.
    const qint64 pixels = qint64(request.size.width()) * request.size.height();
    const render::RasterReservation reservation(render::argbBytes(pixels) + pixels * kCmykBytesPerPixel);
    if (!reservation.granted())
        return {};
    QByteArray cmyk;
    try {
        // The bytes are indeterminate until the passes have written them, so the early returns
        // below give back an empty array instead of this one.
        cmyk = QByteArray(pixels * kCmykBytesPerPixel, Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        return {};
    }
    const pdf::PaintDevice::Mode modes[2] = { pdf::PaintDevice::RasterCmy, pdf::PaintDevice::RasterK };
    for (int pass = 0; pass < 2; ++pass) {
        QImage image(request.size, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return {};
        // A new QImage has uninitialised pixels and paintPaper is off, so this decides what
        // untouched pixels hold.
        image.fill(Qt::white);
        QPainter target(&image);
        target.setRenderHint(QPainter::Antialiasing, request.antialias);
        target.setRenderHint(QPainter::SmoothPixmapTransform, true);
        if (!request.clip.isEmpty())
            target.setClipPath(request.clip);
        pdf::PaintDevice::Settings settings;
        settings.mode = modes[pass];
        settings.flatten = false;
        settings.transform = request.transform;
        settings.clip = request.clip;
        settings.size = QSizeF(request.size);
        settings.resolution = scale * qv::core::kPointsPerInch;
        render::PaintResult result;
        QSet<QString> spots;
        {
            // The block destroys the painter, then the device, before `target`, through which the
            // device draws, is ended.
            pdf::PaintDevice device(&target, state, settings);
            QPainter painter(&device);
            result = render::paintPage(painter, request.document, request.layout, spread, options);
            painter.end();
            spots = device.spotColorNames();
        }
        // Stored before the cancel test, so the caller still gets the result of a cancelled first
        // pass.
        if (pass == 0 && resultOut)
            *resultOut = result;
        if (result.cancelled)
            return {};
        if (spotsOut)
            spotsOut->unite(spots);
        // Painting on the image must be finished before its pixels are read.
        target.end();
        pdf::writeCmykPass(image, pass == 1, cmyk.data());
    }
    return cmyk;
}

} // namespace qv::io
