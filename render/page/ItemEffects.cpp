#include "render/page/ItemPainter_p.h"

#include "model/snapshot/DocumentData.h"
#include "render/effects/Compositing.h"
#include "render/page/PagePainter.h"
#include "render/paint/RasterBudget.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qv::render::detail {

namespace {

using Body = std::function<void(const Context&, QPainter&)>;

/// Least device pixels per point of a shadow rasterised for vector output.
constexpr double kMinEffectsResolution = 0.5;
/// Device area assumed when the painter has no device: practically unbounded.
constexpr double kUnboundedDevice = 1e9;
/// Margin around a layer, in device pixels, for antialiased edges.
constexpr int kLayerMargin = 1;
/// Extra reach of a shadow into the painted area beyond its blur, in device pixels.
constexpr double kShadowReach = 2;

/// An alpha mask of `source`'s alpha with `border` transparent pixels around it.
QImage alphaMaskWithBorder(const QImage& source, int border)
{
    QImage mask(source.width() + 2 * border, source.height() + 2 * border, QImage::Format_Alpha8);
    if (mask.isNull())
        return {};
    mask.fill(0);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* out = mask.scanLine(y + border) + border;
        for (int x = 0; x < source.width(); ++x)
            out[x] = uchar(qAlpha(in[x]));
    }
    return mask;
}

/// The shadow's blur border in mask pixels for a blur in device pixels; -1 when the mask around a
/// layer of `size` would exceed the layer limit (a blur no output could show).
int shadowBorder(double blurPixels, const QSize& size)
{
    const double t = std::ceil(std::max(0.0, blurPixels));
    const double w = size.width() + 2 * t + 2;
    const double h = size.height() + 2 * t + 2;
    if (!(w * h <= double(kMaxLayerPixels)))
        return -1;
    return int(t);
}

/// Bytes the shadow of a layer of `size` takes: its mask and the mask coloured.
qint64 shadowBytes(const QSize& size, int border)
{
    const qint64 pixels = qint64(size.width() + 2 * border + 2) * (size.height() + 2 * border + 2);
    return pixels + argbBytes(pixels);
}

/// Lays a filtered shadow mask onto the painter at `target`: through the resolver when it takes masks
/// itself, else coloured with the shadow colour in the shadow's blend mode.
void drawShadowMask(const Context& ctx, QPainter& painter, const QImage& mask, const QRectF& target,
    const model::DropShadow& shadow, core::Id object)
{
    const core::ColorValue color = ctx.doc->swatchColor(shadow.swatch, shadow.tint);
    if (color.space == core::ColorSpace::none)
        return;
    if (ctx.resolver->drawMask(&painter, mask, target, color, shadow.mode, object))
        return;
    const QColor resolved = ctx.resolver->color(color, { ColorUse::mask, false, object });
    if (!resolved.isValid() || resolved.alpha() == 0)
        return;
    painter.setCompositionMode(compositionModeFor(shadow.mode));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, colorizeMask(mask, resolved));
}

/// The mask of a rendered layer filtered into a shadow; null when nothing can be made. The shadow's
/// spread is a percent of its blur: that share of the blur radius is hardened (dilated) before the
/// rest is blurred, so 100 % gives a hard shadow grown by the blur.
QImage filteredShadow(const QImage& layer, const model::DropShadow& shadow, double blurPixels, int border)
{
    QImage mask = alphaMaskWithBorder(layer, border + 1);
    if (!mask.isNull())
        shadowMask(mask, blurPixels, shadow.spread / 100, shadow.opacity / 100);
    return mask;
}

// ---- vector path ----

/// The shadow of an item painted for vector output: the body rasterised for the screen at the
/// effects resolution, its alpha filtered and laid under the item.
void paintVectorShadow(const Context& ctx, QPainter& painter, const GroupRequest& request,
    const model::DropShadow& shadow, const Body& body)
{
    double m = ctx.options->effectsResolution;
    m = std::isfinite(m) ? std::max(kMinEffectsResolution, m) : kMinEffectsResolution;
    const QRectF scaled(request.bounds.topLeft() * m, request.bounds.size() * m);
    if (!withinPixelRange(scaled))
        return;
    const QRect r = scaled.toAlignedRect().adjusted(-kLayerMargin, -kLayerMargin, kLayerMargin, kLayerMargin);
    if (r.isEmpty() || qint64(r.width()) * r.height() > kMaxLayerPixels)
        return;
    const double blurPixels = shadowBlur(shadow) * m;
    const int t = shadowBorder(blurPixels, r.size());
    if (t < 0)
        return;
    const RasterReservation reservation(argbBytes(qint64(r.width()) * r.height()) + shadowBytes(r.size(), t));
    if (!reservation.granted())
        return;
    QImage rendered(r.size(), QImage::Format_ARGB32_Premultiplied);
    if (rendered.isNull())
        return;
    rendered.fill(Qt::transparent);
    {
        PaintOptions screen = *ctx.options;
        screen.vectorOutput = false;
        screen.resolver = defaultResolver();
        PaintResult scratch;
        const Context screenCtx(ctx.doc, ctx.layout, &screen, &scratch);
        QPainter offscreen(&rendered);
        offscreen.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        offscreen.setTransform(QTransform::fromScale(m, m) * QTransform::fromTranslate(-r.x(), -r.y()));
        body(screenCtx, offscreen);
    }
    const QImage mask = filteredShadow(rendered, shadow, blurPixels, t);
    if (mask.isNull())
        return;
    const PainterSave saved(painter);
    painter.scale(1 / m, 1 / m);
    const QRectF target(r.x() - (t + 1) + shadowOffset(shadow).x() * m,
        r.y() - (t + 1) + shadowOffset(shadow).y() * m, mask.width(), mask.height());
    drawShadowMask(ctx, painter, mask, target, shadow, request.object);
}

void paintVector(const Context& ctx, QPainter& painter, const GroupRequest& request,
    const model::ObjectAppearance& appearance, const Body& body)
{
    if (request.hasShadow && !request.bounds.isNull())
        paintVectorShadow(ctx, painter, request, appearance.shadow, body);
    const bool handled = ctx.resolver->beginGroup(&painter, request);
    {
        const PainterSave saved(painter);
        if (!handled) {
            painter.setOpacity(painter.opacity() * request.opacity);
            painter.setCompositionMode(compositionModeFor(request.blendMode));
        }
        body(ctx, painter);
    }
    ctx.resolver->endGroup(&painter, request);
}

// ---- raster path ----

/// The device's area in device pixels: an image's or pixmap's pixels, any other device's size at its
/// pixel ratio; practically unbounded without a device.
QRectF deviceArea(const QPaintDevice* device)
{
    if (!device)
        return QRectF(0, 0, kUnboundedDevice, kUnboundedDevice);
    const int type = device->devType();
    const double ratio
        = (type == QInternal::Image || type == QInternal::Pixmap) ? 1 : device->devicePixelRatio();
    return QRectF(0, 0, device->width() * ratio, device->height() * ratio);
}

/// The device pixels an item's layer must cover: its bounds within what can be seen of the device,
/// grown by the reach of its shadow so that a shadow cast into view from outside is still drawn.
QRectF layerArea(
    const Context& ctx, QPainter& painter, const GroupRequest& request, const model::DropShadow& shadow)
{
    const QTransform d = painter.deviceTransform();
    const QRectF deviceBounds
        = d.mapRect(request.bounds).adjusted(-kLayerMargin, -kLayerMargin, kLayerMargin, kLayerMargin);
    QRectF area = deviceArea(painter.device());
    if (painter.hasClipping()) {
        const QRectF clip = painter.clipBoundingRect();
        if (clip.isValid())
            area = area.intersected(d.mapRect(clip));
    }
    if (ctx.options->visibleRect.isValid())
        area = area.intersected(d.mapRect(ctx.options->visibleRect));
    if (request.hasShadow) {
        const QPointF delta = d.map(shadowOffset(shadow)) - d.map(QPointF(0, 0));
        const double reach = shadowBlur(shadow) * deviceScale(d) + kShadowReach
            + std::max(std::abs(delta.x()), std::abs(delta.y()));
        if (std::isfinite(reach))
            area.adjust(-reach, -reach, reach, reach);
        else
            area = deviceBounds;
    }
    return deviceBounds.intersected(area);
}

/// The part of the device image under the layer, transparent where the layer leaves the image;
/// null when no part of it lies on the image.
QImage backdropUnder(const QImage& device, const QRect& layer)
{
    const QRect clipped = layer.intersected(device.rect());
    if (clipped.isEmpty())
        return {};
    if (clipped == layer)
        return device.copy(layer).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage backdrop(layer.size(), QImage::Format_ARGB32_Premultiplied);
    if (backdrop.isNull())
        return {};
    backdrop.fill(Qt::transparent);
    QPainter p(&backdrop);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(clipped.topLeft() - layer.topLeft(), device, clipped);
    return backdrop;
}

void paintRasterShadow(const Context& ctx, QPainter& painter, const QImage& layer, const QRect& l,
    const model::DropShadow& shadow, double blurPixels, int border, core::Id object)
{
    const QImage mask = filteredShadow(layer, shadow, blurPixels, border);
    if (mask.isNull())
        return;
    const QTransform d = painter.deviceTransform();
    const QPointF delta = d.map(shadowOffset(shadow)) - d.map(QPointF(0, 0));
    const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1;
    const QPointF at(
        std::round(delta.x()) + l.x() - (border + 1), std::round(delta.y()) + l.y() - (border + 1));
    const PainterSave saved(painter);
    painter.setWorldMatrixEnabled(false);
    drawShadowMask(ctx, painter, mask, QRectF(at / ratio, QSizeF(mask.size()) / ratio), shadow, object);
}

void paintRaster(const Context& ctx, QPainter& painter, const GroupRequest& request,
    const model::ObjectAppearance& appearance, const Body& body)
{
    if (request.bounds.isNull()) {
        body(ctx, painter);
        return;
    }
    const model::DropShadow& shadow = appearance.shadow;
    const QRectF area = layerArea(ctx, painter, request, shadow);
    if (area.isEmpty())
        return;
    const bool fits = withinPixelRange(area);
    const QRect l = fits ? area.toAlignedRect() : QRect();
    const qint64 pixels = qint64(l.width()) * l.height();
    const double blurPixels = shadowBlur(shadow) * deviceScale(painter.deviceTransform());
    const int border = request.hasShadow ? shadowBorder(blurPixels, l.size()) : -1;
    const bool blend = isNonSeparable(request.blendMode) && painter.device()
        && painter.device()->devType() == QInternal::Image;
    const qint64 bytes
        = argbBytes(pixels) * (blend ? 2 : 1) + (border >= 0 ? shadowBytes(l.size(), border) : 0);
    const RasterReservation reservation(fits && pixels <= kMaxLayerPixels ? bytes : -1);
    QImage layer;
    if (reservation.granted())
        layer = QImage(l.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) {
        // Too large for a layer: the item itself is drawn, without its effects.
        body(ctx, painter);
        return;
    }
    layer.fill(Qt::transparent);
    {
        QPainter offscreen(&layer);
        offscreen.setRenderHints(painter.renderHints());
        offscreen.setTransform(painter.deviceTransform() * QTransform::fromTranslate(-l.x(), -l.y()));
        body(ctx, offscreen);
    }
    if (border >= 0)
        paintRasterShadow(ctx, painter, layer, l, shadow, blurPixels, border, request.object);
    if (blend) {
        const QImage backdrop = backdropUnder(*static_cast<const QImage*>(painter.device()), l);
        if (!backdrop.isNull())
            blendNonSeparable(layer, backdrop, request.blendMode);
    }
    const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1;
    layer.setDevicePixelRatio(ratio);
    const PainterSave saved(painter);
    painter.setWorldMatrixEnabled(false);
    painter.setOpacity(painter.opacity() * request.opacity);
    painter.setCompositionMode(compositionModeFor(request.blendMode));
    painter.drawImage(QPointF(l.topLeft()) / ratio, layer);
}

} // namespace

void paintWithEffects(const Context& ctx, QPainter& painter, const GroupRequest& request,
    const model::ObjectAppearance& appearance, const QTransform& transform, const Body& body)
{
    if (request.opacity >= 1 && request.blendMode == model::BlendMode::normal && !request.hasShadow) {
        ctx.resolver->beginGroup(&painter, request);
        body(ctx, painter);
        ctx.resolver->endGroup(&painter, request);
        return;
    }
    GroupRequest bounded = request;
    bounded.bounds = sceneBounds(*ctx.doc, request.object, transform, false, request.depth);
    if (ctx.options->vectorOutput) {
        paintVector(ctx, painter, bounded, appearance, body);
        return;
    }
    ctx.resolver->beginGroup(&painter, bounded);
    paintRaster(ctx, painter, bounded, appearance, body);
    ctx.resolver->endGroup(&painter, bounded);
}

} // namespace qv::render::detail
