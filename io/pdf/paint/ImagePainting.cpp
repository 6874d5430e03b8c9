// Images, shadow masks and textured fills of the PDF paint engine.

#include "io/pdf/paint/Markers.h"
#include "io/pdf/paint/PaintEngine_p.h"

#include <algorithm>
#include <cmath>

namespace qv::io::pdf {

namespace {

constexpr double kImageMargin = 1;
constexpr double kDefaultTextureResolution = 300; // pixels per inch when the run gives no usable one
constexpr int kCropMarginBefore = 2; // pixels kept beyond the visible part, for resampling
constexpr int kCropMarginAfter = 1;
// A crop pays only when it drops at least a fifth of the pixels.
constexpr qint64 kCropKeepNumerator = 8;
constexpr qint64 kCropKeepDenominator = 10;


// Measures the mapped edge itself, so the length is right under rotation too, where a bounding
// rectangle would be larger.
double edgeLength(const QTransform& t, const QPointF& a, const QPointF& b) { return QLineF(t.map(a), t.map(b)).length(); }

/// A copy of part of an image that keeps the texts the export reads.
QImage croppedCopy(const QImage& image, const QRect& source)
{
    QImage copy = image.copy(source);
    // The copy takes the image's place in paintImage, and a mask without its colour index could
    // not be painted.
    for (const char* key : { kImageProfileKey, kMaskColorKey }) {
        const QString value = image.text(QString::fromLatin1(key));
        if (!value.isEmpty())
            copy.setText(QString::fromLatin1(key), value);
    }
    return copy;
}

/// An image of inverted ink amounts with the mask's alpha, premultiplied.
QImage plateImage(const QImage& cmyk, const QImage& alpha, bool blackPlate)
{
    // A mask of another size than the image is ignored, which makes the plate opaque.
    const QImage mask = alpha.isNull() || alpha.size() != cmyk.size() ? QImage()
                                                                       : alpha.convertToFormat(QImage::Format_Alpha8);
    QImage plate(cmyk.size(), QImage::Format_ARGB32);
    for (int y = 0; y < cmyk.height(); ++y) {
        const uchar* in = cmyk.constScanLine(y);
        const uchar* a = mask.isNull() ? nullptr : mask.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(plate.scanLine(y));
        for (int x = 0; x < cmyk.width(); ++x) {
            const uchar* px = in + 4 * x;
            const int alphaByte = a ? a[x] : 255;
            // The colour plate carries cyan, magenta and yellow in red, green and blue; the black
            // plate repeats black in all three. Ink 200 is stored as 55, which writeCmykPass turns
            // back into 200.
            out[x] = blackPlate ? qRgba(255 - px[3], 255 - px[3], 255 - px[3], alphaByte)
                                : qRgba(255 - px[0], 255 - px[1], 255 - px[2], alphaByte);
        }
    }
    return plate.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

/// A mask's alpha painted in one colour, premultiplied.
QImage colouredMask(const QImage& mask, const QColor& color)
{
    const QImage alpha = mask.convertToFormat(QImage::Format_Alpha8);
    QImage out(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    // Adding 127 rounds to the nearest value: channel 100 at alpha 130 gives 13127 / 255 = 51,
    // where plain division gives 50. The result never exceeds the alpha, as the premultiplied
    // format requires.
    const auto premultiplied = [](int channel, int a) { return (channel * a + 127) / 255; };
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* in = alpha.constScanLine(y);
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            const int a = in[x];
            line[x] = qRgba(premultiplied(color.red(), a), premultiplied(color.green(), a),
                premultiplied(color.blue(), a), a);
        }
    }
    return out;
}

} // namespace

// Chooses the pixel size for rasterising an area given in points: 72 by 36 points at 144 pixels
// per inch give 144 by 72. Each side is at least one pixel. A resolution that is zero, negative or
// not finite falls back to the default.
QSize textureRasterSize(const QRectF& area, double resolution)
{
    double scale = (resolution > 0 && std::isfinite(resolution) ? resolution : kDefaultTextureResolution)
        / qv::core::kPointsPerInch;
    const double pointArea = area.width() * area.height();
    // The pixel count grows with the square of the scale, so the square root brings it down to the
    // cap while both sides shrink alike.
    if (pointArea * scale * scale > kMaxTexturePixels)
        scale = std::sqrt(kMaxTexturePixels / pointArea);
    double width = std::clamp(std::ceil(area.width() * scale), 1.0, kMaxTexturePixels);
    double height = std::clamp(std::ceil(area.height() * scale), 1.0, kMaxTexturePixels);
    // An area thinner than a pixel is raised to one, which can pass the cap many times over: shorten
    // its long side. (Rounding both sides up passes it by a few pixels at most, which is kept.)
    if (width * height > kMaxTexturePixels && std::min(area.width(), area.height()) * scale < 1) {
        if (width >= height)
            width = std::max(1.0, std::floor(kMaxTexturePixels / height));
        else
            height = std::max(1.0, std::floor(kMaxTexturePixels / width));
    }
    return { int(width), int(height) };
}

void PaintDevice::Engine::drawImage(const QRectF& rect, const QImage& image, const QRectF& source, Qt::ImageConversionFlags)
{
    if (m_suppressDepth > 0 || image.isNull() || rect.isEmpty())
        return;
    // The source is rounded outwards to whole pixels and cut to the image; when nothing is left,
    // nothing is drawn.
    const QRect aligned = source.toAlignedRect() & image.rect();
    if (!aligned.isEmpty())
        paintImage(rect, image, aligned, false);
}

void PaintDevice::Engine::drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source)
{
    if (m_suppressDepth > 0 || pixmap.isNull() || rect.isEmpty())
        return;
    drawImage(rect, pixmap.toImage(), source);
}

void PaintDevice::Engine::drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF& offset)
{
    QBrush brush(pixmap);
    // Shifts the tiles so that the pixmap's offset point meets the rectangle's corner: x 50 with
    // offset 10 gives a shift of 40, which puts pixel 10 at 50.
    brush.setTransform(QTransform::fromTranslate(rect.x() - offset.x(), rect.y() - offset.y()));
    QPainterPath path;
    path.addRect(rect);
    fillTexture(path, brush);
}

// Narrows target and source together to the part inside the clip bounds, so the pixels kept stay
// where they were on the page. Both are left alone when nothing is visible or too little would be
// saved. Each axis is worked out by itself, so toDevice must not rotate or shear, which paintImage
// checks.
void PaintDevice::Engine::cropToFrame(const QTransform& toDevice, QRectF& target, QRect& source) const
{
    const QRectF mapped = toDevice.mapRect(target);
    if (mapped.width() <= 0 || mapped.height() <= 0)
        return;
    const QRectF visible = mapped & clipBounds();
    const double sw = source.width();
    const double sh = source.height();
    // Turns the visible edges into source pixels. An image 400 pixels wide mapped to 0..200 with
    // 50..150 visible gives left 100 and right 300; with the margins, columns 98 to 301 are kept.
    double left = sw / mapped.width() * (visible.left() - mapped.left());
    double right = sw / mapped.width() * (visible.right() - mapped.left());
    double top = sh / mapped.height() * (visible.top() - mapped.top());
    double bottom = sh / mapped.height() * (visible.bottom() - mapped.top());
    // On a mirrored axis the left edge on the device shows the image's right end, so the range is
    // counted from the other side: 100..200 of 400 becomes 200..300.
    if (toDevice.m11() < 0)
        std::tie(left, right) = std::make_pair(sw - right, sw - left);
    if (toDevice.m22() < 0)
        std::tie(top, bottom) = std::make_pair(sh - bottom, sh - top);
    const QRect crop = QRect(QPoint(int(std::floor(left)) - kCropMarginBefore, int(std::floor(top)) - kCropMarginBefore),
                           QPoint(int(std::ceil(right)) + kCropMarginAfter, int(std::ceil(bottom)) + kCropMarginAfter))
        & QRect(0, 0, source.width(), source.height());
    // Integer products avoid a division, widened to 64 bits for large images. Of 100 by 100
    // pixels, a crop to 100 by 90 compares 90000 with 80000 and is given up; 100 by 70 gives 70000
    // and is used.
    if (crop.isEmpty()
        || qint64(crop.width()) * crop.height() * kCropKeepDenominator
            >= qint64(source.width()) * source.height() * kCropKeepNumerator)
        return;
    // The target is cut by the whole-pixel crop and not by the clip itself, which keeps the scale
    // of the image unchanged.
    const double xScale = target.width() / sw;
    const double yScale = target.height() / sh;
    target = QRectF(target.left() + xScale * crop.left(), target.top() + yScale * crop.top(), xScale * crop.width(),
        yScale * crop.height());
    // The crop was counted from the source's own corner, which need not be the image's.
    source = crop.translated(source.topLeft());
}

// The common path of images, shadow masks and rasterised textures, in all modes. With deviceSpace
// the target is already in device coordinates, as fillTexture passes it; otherwise the current
// transform applies.
void PaintDevice::Engine::paintImage(QRectF target, const QImage& image, QRect source, bool deviceSpace)
{
    const bool shadow = !image.text(QString::fromLatin1(kMaskColorKey)).isEmpty();
    const QTransform toDevice = deviceSpace ? QTransform() : deviceTransform();
    if (mode() != Analyze && !toDevice.mapRect(target).intersects(clipBounds()))
        return;
    // Masks are never cropped to the frame, and neither are rotated or sheared images, for which
    // cropToFrame's arithmetic does not hold.
    const bool canCrop = mode() == PaintDevice::Pdf && !shadow && toDevice.type() <= QTransform::TxScale && m_resources
        && m_resources->cropImagesToFrames();
    if (canCrop)
        cropToFrame(toDevice, target, source);
    QImage drawn = image;
    QByteArray cropKey;
    if (source != image.rect()) {
        drawn = croppedCopy(image, source);
        // Each copy is a new QImage with a cache key of its own, so the key is built from the
        // original image and the rectangle: the same crop drawn twice gives the same key. It stays
        // empty for a whole image.
        cropKey = QByteArray::number(image.cacheKey()) + '@' + QByteArray::number(source.x()) + ','
            + QByteArray::number(source.y()) + ',' + QByteArray::number(source.width()) + ','
            + QByteArray::number(source.height());
    }
    if (drawn.isNull())
        return;
    const bool transparent = shadow || !isOpaque() || m_compositionMode != QPainter::CompositionMode_SourceOver
        || hasTransparency(drawn);
    if (mode() == Analyze) {
        if (transparent)
            markTransparency(toDevice.mapRect(target), kImageMargin);
        return;
    }
    // A flattening run leaves transparent images out here; opaque ones are painted as usual.
    if (!m_target || !m_resources || (transparent && settings().flatten))
        return;
    applyState();
    if (deviceSpace) {
        // applyState has set the transform for user coordinates, but this target needs the base
        // transform alone. Marking it dirty makes the next drawing call set its own again.
        m_target->setWorldTransform(m_baseTransform);
        m_transformDirty = true;
    }
    m_target->setOpacity(targetOpacity());
    if (isRaster())
        paintRasterImage(target, drawn, shadow);
    else
        paintPdfImage(target, drawn, toDevice, shadow, cropKey);
}

// Paints into one plate of a raster pass. Images are converted to the output CMYK first, then
// reduced to the inks of this plate; a mask is painted in the plate's colour for its table entry.
// A mask with an unusable index draws nothing.
void PaintDevice::Engine::paintRasterImage(const QRectF& target, const QImage& image, bool shadow)
{
    m_target->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!shadow) {
        QImage alpha;
        const QImage cmyk = m_resources->toCmyk(image, &alpha);
        if (cmyk.format() == QImage::Format_CMYK8888)
            m_target->drawImage(target, plateImage(cmyk, alpha, mode() == RasterK));
        return;
    }
    bool ok = false;
    const int index = image.text(QString::fromLatin1(kMaskColorKey)).toInt(&ok);
    if (!ok || index < 0 || index >= m_resources->colorCount())
        return;
    const ExportColor entry = m_resources->colorEntry(index);
    // The mask is painted from the entry's CMYK values, so the spot colour's name is noted
    // separately.
    if (!entry.spotName.isEmpty())
        spotColorNames.insert(entry.spotName);
    m_target->drawImage(target, colouredMask(image, plateColor(entry.cmyk, 1)));
}

// Does not draw the image: it registers the pixels with the resources and paints a marker over the
// target that carries the index of the placement. A negative index, as for a mask without a
// readable colour, leaves no marker.
void PaintDevice::Engine::paintPdfImage(
    const QRectF& target, const QImage& image, const QTransform& toDevice, bool shadow, const QByteArray& cropKey)
{
    int index = -1;
    if (shadow) {
        bool ok = false;
        const int color = image.text(QString::fromLatin1(kMaskColorKey)).toInt(&ok);
        index = m_resources->addShadow(image, ok ? color : -1);
    } else {
        const double leftEdge = edgeLength(toDevice, target.topLeft(), target.bottomLeft());
        const double topEdge = edgeLength(toDevice, target.topLeft(), target.topRight());
        // The lower resolution of the two directions counts: 600 by 300 pixels on 144 by 144
        // points are 300 across and 150 down, so 150 is passed on. An edge of no length gives 0
        // instead of a division by zero.
        const double ppi = leftEdge > 0 && topEdge > 0
            ? std::min(image.height() * qv::core::kPointsPerInch / leftEdge,
                image.width() * qv::core::kPointsPerInch / topEdge)
            : 0.0;
        index = m_resources->addImage(image, ppi, cropKey);
    }
    if (index >= 0)
        paintMarker(m_target, target, m_resources->addPlaceholder(index, blendFromComposition(m_compositionMode)),
            imageMarker);
}

// Fills a path with a texture by rasterising the visible part of its bounds in device space and
// sending that through paintImage, with the path as clip. The bounds may be larger than the path,
// which the clip makes up for.
void PaintDevice::Engine::fillTexture(const QPainterPath& path, const QBrush& brush)
{
    if (m_suppressDepth > 0)
        return;
    const QTransform toDevice = deviceTransform();
    const QRectF area = toDevice.mapRect(path.controlPointRect()) & clipBounds();
    if (area.isEmpty())
        return;
    const bool alpha = hasTransparency(brush.textureImage());
    if (mode() == Analyze) {
        if (alpha || !isOpaque() || m_compositionMode != QPainter::CompositionMode_SourceOver)
            markTransparency(area, kImageMargin);
        return;
    }
    if (!m_target)
        return;
    const QSize size = textureRasterSize(area, settings().resolution);
    QImage raster(size, QImage::Format_ARGB32_Premultiplied);
    // An opaque texture starts on white, so smoothed edges blend into white and not into
    // transparency. The later conversion to RGB32 drops the alpha channel, so paintImage does not
    // take the raster for a transparent image.
    raster.fill(alpha ? Qt::transparent : Qt::white);
    {
        QPainter painter(&raster);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Moves the area's corner to the origin, then stretches it to the raster: with an area 100
        // wide from x 30 and 300 pixels, x 80 lands on pixel 150. The axes have separate factors
        // because each side was rounded by itself.
        painter.setTransform(toDevice * QTransform::fromTranslate(-area.left(), -area.top())
            * QTransform::fromScale(size.width() / area.width(), size.height() / area.height()));
        painter.setBrushOrigin(m_brushOrigin);
        painter.fillRect(path.controlPointRect(), brush);
    }
    if (!alpha)
        raster = raster.convertToFormat(QImage::Format_RGB32);
    // Pending state has to be set before the path is added to the clip: the path needs the current
    // transform, and a clip still pending would otherwise be set inside paintImage, over the
    // path's.
    applyState();
    m_target->save();
    m_target->setClipPath(path, Qt::IntersectClip);
    paintImage(area, raster, raster.rect(), true);
    m_target->restore();
    m_clipDirty = true;
}

} // namespace qv::io::pdf
