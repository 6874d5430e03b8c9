/*
 * Paints the image of a graphic frame, or a gray crossed box in its place. paintImage picks a
 * quality, clips to the frame, works out how many device pixels the image covers and asks the
 * shared image cache for that size. What the cache answers decides between an SVG drawing, a
 * raster image and the placeholder, while loading and failure counts go into the context's result.
 * Placeholders are drawn in object coordinates, so they must come before the painter is moved into
 * image coordinates.
 */
#include "render/page/ItemPainter_p.h"

#include "model/geometry/ImageFitting.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/snapshot/DocumentData.h"
#include "render/ImageCache.h"
#include "render/page/SvgDrawingCache.h"
#include "render/shapes/ShapePainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qv::render::detail {

namespace {

/// Image qualities of the view and of a frame's own display setting.
constexpr int kQualityFast = 0;
constexpr int kQualityTypical = 1;
constexpr int kQualityHigh = 2;
/// Smallest proxy asked for at typical quality.
constexpr int kMinProxySize = 64;
/// Largest drawn size asked of the cache; anything larger is full resolution anyway.
constexpr double kMaxRequestedSize = 1 << 30;

/// Placeholder colours: a light gray box and darker diagonals (gray 1 is white).
constexpr double kPlaceholderLight = 0.78;
constexpr double kPlaceholderDark = 0.35;
/// Placeholder label: largest size in points, smallest drawn size in device pixels, and the pixel
/// size of the font it is drawn with before scaling.
constexpr double kMaxLabelSize = 10;
constexpr double kMinLabelPixels = 5;
constexpr int kLabelFontPixels = 64;
/// Room around the label's text in the box behind it, in font pixels.
constexpr double kLabelPadX = 8;
constexpr double kLabelPadY = 4;

// Output beats every setting; next comes the view's quality, unless objects may keep their own. An
// object without one of the three explicit settings falls back to the view's value, which is
// passed on unchanged and so must use the numbering of the kQuality constants.
int qualityFor(const Context& ctx, const model::PageObject& object)
{
    const PaintOptions& options = *ctx.options;
    if (options.output)
        return kQualityHigh;
    if (!options.preserveObjectLevel)
        return options.displayPerformance;
    switch (object.image.display) {
    case model::ImageDisplay::fast:
        return kQualityFast;
    case model::ImageDisplay::typical:
        return kQualityTypical;
    case model::ImageDisplay::high:
        return kQualityHigh;
    default:
        return options.displayPerformance;
    }
}

/// The longest side in device pixels the image is drawn at, as asked of the cache.
int requestedSize(const Context& ctx, int quality, const QTransform& imageToDevice, const QSizeF& natural)
{
    if (ctx.options->vectorOutput)
        return 0;
    // The length of a matrix row is the scale along that image axis, whatever the rotation: 200
    // points wide, doubled and turned by 90 degrees (m11 = 0, m12 = 2), gives 400 pixels.
    const double w = std::hypot(imageToDevice.m11(), imageToDevice.m12()) * natural.width();
    const double h = std::hypot(imageToDevice.m21(), imageToDevice.m22()) * natural.height();
    double requested = std::ceil(std::max({ w, h, 1.0 }));
    // Written as a negation so that a NaN size is capped too; the cap also keeps the conversion to
    // int in range.
    if (!(requested < kMaxRequestedSize))
        requested = kMaxRequestedSize;
    // A proxy is never larger than the drawn size: with proxySize 32, an image drawn at 500 pixels
    // asks for 64, one drawn at 40 asks for 40.
    if (quality == kQualityTypical)
        requested = std::min(double(std::max(ctx.options->proxySize, kMinProxySize)), requested);
    return int(requested);
}

QColor placeholderColor(const Context& ctx, double gray, quint8 kind, core::Id object)
{
    core::ColorValue value;
    value.space = core::ColorSpace::gray;
    value.c = { gray, 0, 0, 0 };
    return ctx.resolver->color(value, { kind, false, object });
}

bool visible(const QColor& color)
{
    return color.isValid() && color.alpha() > 0;
}

void paintPlaceholderLabel(
    QPainter& painter, const QRectF& r, const QString& label, const QColor& fill, const QColor& mark)
{
    // The factor 1.6 fits the text to the width by its character count: 20 characters in a 100 by
    // 60 box give min(10, 20, 8) = 8. An empty label counts as one character, which avoids a
    // division by zero.
    const double size
        = std::min({ kMaxLabelSize, r.height() / 3, 1.6 * r.width() / std::max<qsizetype>(1, label.size()) });
    if (!(size * deviceScale(painter.deviceTransform()) >= kMinLabelPixels))
        return;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kLabelFontPixels);
    const PainterSave saved(painter);
    painter.translate(r.center());
    // The font keeps its fixed pixel size and the painter is scaled instead, so the metrics,
    // padding and box below are all in font pixels around the centre of the frame.
    painter.scale(size / kLabelFontPixels, size / kLabelFontPixels);
    painter.setFont(font);
    const QRectF text = QFontMetricsF(font).boundingRect(label);
    const QSizeF boxSize(text.width() + 2 * kLabelPadX, text.height() + 2 * kLabelPadY);
    const QRectF box(QPointF(-boxSize.width() / 2, -boxSize.height() / 2), boxSize);
    if (visible(fill))
        painter.fillRect(box, fill);
    painter.setPen(mark);
    painter.drawText(box, Qt::AlignCenter, label);
}

} // namespace

void paintPlaceholder(
    const Context& ctx, QPainter& painter, const model::PageObject& object, const QString& label)
{
    if (ctx.options->output)
        return;
    const QColor fill = placeholderColor(ctx, kPlaceholderLight, ColorUse::placeholderLight, object.id);
    const QColor mark = placeholderColor(ctx, kPlaceholderDark, ColorUse::placeholderDark, object.id);
    const QRectF r = model::objectBounds(object);
    if (visible(fill))
        painter.fillRect(r, fill);
    if (visible(mark)) {
        const PainterSave saved(painter);
        // Width 0 makes a cosmetic pen, one device pixel wide at any zoom.
        painter.setPen(QPen(QBrush(mark), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomLeft());
    }
    if (!label.isEmpty())
        paintPlaceholderLabel(painter, r, label, fill, mark);
}

void paintImage(const Context& ctx, QPainter& painter, const model::PageObject& object,
    const model::ObjectAppearance& appearance)
{
    const int quality = qualityFor(ctx, object);
    const PainterSave saved(painter);
    if (isPlainRectangle(object, appearance))
        painter.setClipRect(object.rect, Qt::IntersectClip);
    else
        painter.setClipPath(model::objectOutline(object, appearance.corners), Qt::IntersectClip);
    const ImageRef ref = imageRefFor(*ctx.doc, object.image.link);
    if (quality == kQualityFast) {
        paintPlaceholder(ctx, painter, object, {});
        return;
    }
    // Without a cache the image counts as still loading, so the object is reported incomplete, not
    // failed.
    if (!ctx.options->imageCache) {
        ctx.result->imagesLoading += 1;
        ctx.result->markIncomplete(object.id);
        paintPlaceholder(ctx, painter, object, ref.displayName());
        return;
    }

    const QSizeF natural = object.image.naturalSize;
    const QTransform placement = model::imageTransform(object.image);
    // Qt applies the left matrix first: image to object, then object to device.
    const int requested = requestedSize(ctx, quality, placement * painter.deviceTransform(), natural);
    const QSize pixels = object.image.pixelSize;
    const ImageCache::Result image
        = ctx.options->imageCache->get(ref, requested, std::max(pixels.width(), pixels.height()),
            ctx.conversion, ctx.options->waitForImages ? ImageCache::Blocking : ImageCache::Async);
    // A failure is only counted; unlike loading, it does not mark the object incomplete.
    if (image.status == ImageCache::Failed) {
        ctx.result->imagesFailed += 1;
        paintPlaceholder(ctx, painter, object, ref.displayName());
        return;
    }
    if (image.status == ImageCache::Loading) {
        ctx.result->imagesLoading += 1;
        ctx.result->markIncomplete(object.id);
        // A loading result may already carry an image; it is drawn below, with the object still
        // marked incomplete.
        if (image.image.isNull()) {
            paintPlaceholder(ctx, painter, object, ref.displayName());
            return;
        }
    }

    // Passing true combines the placement with the current transform instead of replacing it.
    painter.setTransform(placement, true);
    const QRectF target(QPointF(0, 0), natural);
    // Vector data is used only once ready and when the resolver does not want vectors rasterized;
    // otherwise the raster image is drawn, if there is one.
    if (image.status == ImageCache::Ready && !image.vectorData.isEmpty()
        && !ctx.resolver->rasterizesVectors()) {
        cachedSvgDrawing(image.vectorData).paint(painter, target);
    } else if (!image.image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, image.image);
    }
}

} // namespace qv::render::detail
