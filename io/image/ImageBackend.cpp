/*
 * Turns image bytes into a QImage of a wanted size and offers that work to the services layer as
 * four callbacks. The probe's metadata picks the route (SVG renderer, PSD decoder, CMYK TIFF
 * decoder or Qt's reader) and fixes the target size and the memory reserved before pixels are
 * read. Raster pixels then pass through CMYK conversion, narrowing to 8 bits, scaling and turning,
 * in that order, and a separate alpha follows the last two steps. A failed decode leaves its
 * reason in the result's error and sets no image. A default ImageBackend uses Qt's reader alone
 * until makeImageBackend replaces its callbacks.
 */
#include "io/image/ImageBackend.h"

#include "io/image/ImageBudget.h"
#include "io/image/PsdReader.h"
#include "io/image/SvgDrawing.h"
#include "io/image/TiffCmykReader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace qv::io {

namespace {

constexpr double kInchInMetres = 0.0254;
constexpr qint64 kMaxSvgRasterPixels = 400000000; // beyond this an SVG raster is a mistake, not a wish
constexpr int kBytesPerMiB = 1 << 20;

const char kNoMemoryForImage[] = "Not enough memory for the image";
const char kCmykLost[] = "The decoder converted this CMYK image to RGB; its CMYK values are not kept.";

// Halves away from zero, and never below 1.
int roundedSide(double v) { return std::max(1, int(std::lround(v))); }

// Fits the stored size into a square of maxSize without ever enlarging; below 1, maxSize means no
// limit. 4000x3000 at 1000 gives f = 0.25 and 1000x750, while 10000x3 at 100 gives 100x1, because
// roundedSide keeps the short side from vanishing. The square box makes the result fit whichever
// way the image is turned later.
QSize targetSize(const QSize& stored, int maxSize)
{
    const int w = stored.width();
    const int h = stored.height();
    if (maxSize < 1 || (maxSize >= w && maxSize >= h))
        return stored;
    const double f = double(maxSize) / std::max(w, h);
    return {roundedSide(w * f), roundedSide(h * f)};
}

// Bytes one decoded pixel takes in the format the decoders produce: gray without alpha stays 8- or
// 16-bit gray; everything else is 32-bit (64-bit when deep) RGB, ARGB or CMYK.
qint64 bytesPerPixel(const ImageProbe& meta)
{
    constexpr qint64 kGray = 1;
    constexpr qint64 kDeepGray = 2;
    constexpr qint64 kDeep = 8; // 16-bit RGBA
    constexpr qint64 kShallow = 4; // 32-bit RGB, ARGB or CMYK
    constexpr qint64 kAlphaPlane = 1; // separate alpha of a CMYK image
    const bool deep = meta.bitsPerChannel > 8;
    // Indexed gray is left out of the cheap case and counted at 4 bytes a pixel or more, like
    // colour.
    if (meta.colorModel == ColorModel::Gray && !meta.indexed && !meta.hasAlpha)
        return deep ? kDeepGray : kGray;
    qint64 bytes = deep ? kDeep : kShallow;
    // The alpha of a CMYK image is an image of its own here, so its byte comes on top: 4 + 1 = 5
    // for 8-bit CMYK.
    if (meta.colorModel == ColorModel::Cmyk && meta.hasAlpha)
        bytes += kAlphaPlane;
    return bytes;
}

// A reduced read happens only for JPEG; a reduced CMYK read that loses its values is repeated whole.
bool readsReduced(const ImageProbe& meta, const QSize& target)
{
    return meta.format == ImageFormat::Jpeg && target != meta.storedSize;
}

// The size a read delivers before it is resampled to the target. The JPEG library reduces by M/8 or
// by a power of two, never below the target: each side at most twice the target, or an eighth of the
// stored side where that is more.
QSize decodedSize(const ImageProbe& meta, const QSize& target)
{
    const QSize stored = meta.storedSize;
    // CMYK counts at full size even for a reduced JPEG read, since decodeProbed may have to repeat
    // that read whole.
    if (!readsReduced(meta, target) || meta.colorModel == ColorModel::Cmyk)
        return stored;
    constexpr int kLargestReduction = 8;
    // A stored side of 6000 with 600 wanted gives max(1200, 750) = 1200; with 100 wanted it gives
    // max(200, 750) = 750, as an eighth is the strongest reduction. The outer min keeps the
    // estimate from exceeding the stored side.
    const auto side = [](int whole, int wanted) {
        return std::min(whole, std::max(2 * wanted, (whole + kLargestReduction - 1) / kLargestReduction));
    };
    return {side(stored.width(), target.width()), side(stored.height(), target.height())};
}

// Most memory the decode holds at once: the pixels as read and, beside them, the reduced or turned
// copy, each at the bytes a pixel of its format takes.
qint64 decodeBytes(const ImageProbe& meta, const QSize& target, bool applyOrientation)
{
    // One factor is widened first, since the product of two int sides can overflow an int.
    const auto area = [](const QSize& s) { return qint64(s.width()) * s.height(); };
    const QSize decoded = decodedSize(meta, target);
    qint64 pixels = area(decoded);
    // A second buffer counts when the pixels are resampled or turned. A 6000x4000 RGB JPEG read
    // for 600x400 counts 1200x800 + 600x400 = 1.2 million pixels, at 4 bytes each 4.8 MB.
    if (decoded != target || (applyOrientation && meta.orientation > 1))
        pixels += area(target);
    return pixels * bytesPerPixel(meta);
}

// The platform reader refuses images above its allocation limit, which it checks counting at least
// 4 bytes a pixel whatever it decodes to, where the budget counts what the decode holds: 1 byte a
// pixel of 8-bit gray. Its limit follows the budget at that ratio, so that it lets through every
// decode the budget admits (a 320-megapixel gray image is 320 MB to the budget, 1280 MB to the
// reader); the guard stays on above that.
constexpr qint64 kReaderBytesPerPixel = 4;
constexpr qint64 kFewestBudgetBytesPerPixel = 1;
// Expressed in MiB, the unit of QImageReader's limit, and four times the budget.
constexpr int kReaderLimitMiB
    = int(kMaxDecodedImageBytes * (kReaderBytesPerPixel / kFewestBudgetBytesPerPixel) / kBytesPerMiB);

// Qt keeps this limit for the whole process, so the change reaches other QImageReader users too;
// call_once lets decodes on several threads get here together.
void raiseAllocationLimitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const int limit = QImageReader::allocationLimit();
        // A limit of 0 means that Qt checks nothing, so it must not be replaced by a finite one; a
        // higher limit also stays.
        if (limit > 0 && limit < kReaderLimitMiB)
            QImageReader::setAllocationLimit(kReaderLimitMiB);
    });
}

// The 8-bit format a 16-bit one narrows to; Format_Invalid for every other format.
QImage::Format narrowedFormat(QImage::Format format)
{
    // Each result keeps the kind of its source: opaque stays opaque, premultiplied alpha stays
    // premultiplied and gray stays gray. CMYK is not listed, as it is 8-bit already.
    switch (format) {
    case QImage::Format_RGBX64:
        return QImage::Format_RGB32;
    case QImage::Format_RGBA64:
        return QImage::Format_ARGB32;
    case QImage::Format_RGBA64_Premultiplied:
        return QImage::Format_ARGB32_Premultiplied;
    case QImage::Format_Grayscale16:
        return QImage::Format_Grayscale8;
    default:
        return QImage::Format_Invalid;
    }
}

// Works on raw bytes, so in a CMYK image all four inks flip: 0 becomes 255 and 200 becomes 55.
// scanLine detaches shared pixels first, so other QImage copies keep theirs.
void invertRows(QImage& image)
{
    // Counts only the pixel bytes and leaves out the padding a scan line may end with.
    const qsizetype rowBytes = qsizetype(image.width()) * image.depth() / 8;
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (qsizetype i = 0; i < rowBytes; ++i)
            row[i] = uchar(255 - row[i]);
    }
}

// The SVG road: rendered at the asked size, enlarged as well as reduced.
void decodeSvg(const char* data, qint64 length, const DecodeOptions& options, DecodedImage& result)
{
    constexpr qint64 kArgbBytes = 4;
    // fromRawData borrows the caller's bytes without copying them, so they must stay alive while
    // the drawing is in use.
    const SvgImage svg = SvgImage::load(QByteArray::fromRawData(data, qsizetype(length)), &result.error);
    if (svg.isNull())
        return;
    const QSizeF d = svg.defaultSize();
    // Without a maxSize the caller's svgScale applies, and one that is not positive counts as 1.
    // With a maxSize the longer side becomes exactly that: a 24x12 drawing at 480 gives f = 20 and
    // 480x240.
    const double f = options.maxSize < 1 ? (options.svgScale > 0 ? options.svgScale : 1.0)
                                         : options.maxSize / std::max(d.width(), d.height());
    // The sides stay doubles until the limit below has passed them, since converting a double too
    // large for int is undefined. 30000x20000 is 600 million pixels and is refused there.
    const double w = std::max(1.0, std::round(d.width() * f));
    const double h = std::max(1.0, std::round(d.height() * f));
    if (w * h > double(kMaxSvgRasterPixels)) {
        result.error = QStringLiteral("The SVG drawing is too large to rasterize at this size");
        return;
    }
    const DecodeReservation share(qint64(w) * qint64(h) * kArgbBytes);
    // A refused reservation and a failed render both end as a null image, so one message serves
    // both.
    QImage image = share.granted() ? svg.render(QSize(int(w), int(h))) : QImage();
    if (image.isNull()) {
        result.error = QStringLiteral("Not enough memory to rasterize the SVG drawing");
        return;
    }
    result.image = image;
    result.vectorDocument = svg.documentBytes();
    result.error.clear();
}

} // namespace

// Writes an error only on failure and never clears an older one, which is left to the caller. The
// bytes go into the buffer before it opens, because QBuffer ignores setData while open.
QImage readWithImageReader(const QByteArray& data, const QSize* scaledSize, DecodedImage& result)
{
    raiseAllocationLimitOnce();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Orientation stays untouched here because decodeProbed applies it after scaling; turning it
    // in the reader as well would turn the image twice.
    reader.setAutoTransform(false);
    if (scaledSize)
        reader.setScaledSize(*scaledSize);
    QImage image = reader.read();
    if (image.isNull())
        result.error = reader.errorString();
    return image;
}

// Expects result.meta to hold the probe of these same bytes. The image and alpha are stored only
// at the very end, so an early return leaves just the error and perhaps warnings.
void decodeProbed(const char* data, qint64 length, const DecodeOptions& options, DecodedImage& result)
{
    const ImageProbe& meta = result.meta;
    if (!meta.ok) {
        result.error = meta.error;
        return;
    }
    // SVG leaves before the budget step below, as decodeSvg chooses its own size and makes its own
    // reservation.
    if (meta.format == ImageFormat::Svg) {
        decodeSvg(data, length, options, result);
        return;
    }
    const QSize stored = meta.storedSize;
    const QSize target = targetSize(stored, options.maxSize);

    const qint64 needed = decodeBytes(meta, target, options.applyOrientation);
    // A named local, so the reservation object lasts until the function returns and spans the
    // scaling and turning below as well as the read.
    const DecodeReservation share(needed);
    if (!share.granted()) {
        result.error = budgetRefusal(needed);
        return;
    }

    QImage image;
    QImage alpha;
    if (meta.format == ImageFormat::Psd) {
        const PsdHeader header = readPsdHeader(data, length);
        QString warning;
        image = decodePsd(data, length, header, &result.error, &warning, options.keepCmyk ? &alpha : nullptr);
        if (image.isNull())
            return;
        if (!warning.isEmpty())
            result.warnings << warning;
    } else {
        bool done = false;
        // Only CMYK TIFFs with 16 bits or more than four channels take this road, and only when
        // CMYK is wanted. If the decoder yields nothing, done stays false and Qt's reader gets its
        // turn.
        if (meta.format == ImageFormat::Tiff && meta.colorModel == ColorModel::Cmyk && options.keepCmyk
            && (meta.bitsPerChannel == 16 || meta.channels > 4)) {
            CmykTiffImage tiff = decodeCmykTiff(data, length);
            if (!tiff.cmyk.isNull()) {
                done = true;
                image = tiff.cmyk;
                alpha = tiff.alpha;
                if (meta.hasResolution) {
                    // The probe's resolution is in dots per inch and QImage wants dots per metre:
                    // 300 / 0.0254 gives 11811.
                    image.setDotsPerMeterX(int(std::lround(meta.dpiX / kInchInMetres)));
                    image.setDotsPerMeterY(int(std::lround(meta.dpiY / kInchInMetres)));
                }
                if (tiff.reducedFrom16)
                    result.warnings << QStringLiteral("16-bit CMYK was reduced to 8 bits per channel.");
                // The channel that became the alpha is not ignored, so it is taken off: two extra
                // channels, one of them used as alpha, warn about one.
                const int extra = tiff.extraChannels - (alpha.isNull() ? 0 : 1);
                if (extra > 0)
                    result.warnings << QStringLiteral(
                        "%1 extra channel(s) of the CMYK TIFF (spot colors or saved selections) were ignored.")
                                           .arg(extra);
            }
        }
        if (!done) {
            const QByteArray bytes = QByteArray::fromRawData(data, qsizetype(length));
            // Only a JPEG to be made smaller is scaled by the reader; other formats are read whole
            // and resampled further down.
            const bool scaled = readsReduced(meta, target);
            image = readWithImageReader(bytes, scaled ? &target : nullptr, result);
            // A reduced read that lost the CMYK values is repeated whole; resampling keeps them.
            if (scaled && meta.colorModel == ColorModel::Cmyk && !image.isNull()
                && image.format() != QImage::Format_CMYK8888) {
                result.error.clear();
                image = readWithImageReader(bytes, nullptr, result);
            }
            if (image.isNull()) {
                if (result.error.isEmpty())
                    result.error = QStringLiteral("The image could not be decoded");
                return;
            }
            result.error.clear();
            if (meta.colorModel == ColorModel::Cmyk) {
                // The loss matters only to callers that keep CMYK; the others would get RGB from
                // the conversion below anyway.
                if (image.format() != QImage::Format_CMYK8888) {
                    if (options.keepCmyk)
                        result.warnings << QString::fromLatin1(kCmykLost);
                } else if (meta.format == ImageFormat::Jpeg && !meta.adobeCmyk) {
                    // The platform JPEG reader inverts every CMYK file, as Adobe files need; files
                    // without the Adobe segment store plain ink amounts, so undo it.
                    invertRows(image);
                }
            }
        }
    }

    // Must follow the inversion above: converting inks that are still inverted would give wrong
    // colours.
    if (image.format() == QImage::Format_CMYK8888 && !options.keepCmyk) {
        image = image.convertToFormat(QImage::Format_RGB32);
        alpha = QImage();
    }
    // Narrowing before scaling and turning halves the bytes those steps have to handle.
    if (!options.keepDeep) {
        const QImage::Format narrow = narrowedFormat(image.format());
        if (narrow != QImage::Format_Invalid)
            image = image.convertToFormat(narrow);
    }
    // A JPEG already reduced to the target skips this. When no reduction was asked for, the
    // decoder's own size is kept even if it differs from the probe's.
    if (image.size() != target && target != stored) {
        image = scaleImageTo(image, target);
        if (!alpha.isNull())
            alpha = scaleImageTo(alpha, target);
    }
    // Comes after scaling because target is measured in the stored orientation, and fewer pixels
    // are left to move. With orientation 6, an image scaled to 1000x750 ends as 750x1000.
    if (options.applyOrientation && meta.orientation > 1) {
        image = applyExifOrientation(image, meta.orientation);
        if (!alpha.isNull())
            alpha = applyExifOrientation(alpha, meta.orientation);
    }
    // Converting, scaling and turning return a null image when memory runs out, so this one check
    // covers all three.
    if (image.isNull()) {
        result.error = QString::fromLatin1(kNoMemoryForImage);
        return;
    }
    result.image = image;
    result.alpha = alpha;
}

DecodedImage decodeImage(const QString& path, const DecodeOptions& options)
{
    DecodedImage result;
    result.meta = probeImage(path);
    if (!result.meta.ok) {
        result.error = result.meta.error;
        return result;
    }
    FileBytes file;
    if (!file.open(path, &result.error))
        return result;
    // The decoder gets a bare pointer into file.data, so file has to outlive this call.
    decodeProbed(file.data.constData(), file.data.size(), options, result);
    return result;
}

DecodedImage decodeImage(const QByteArray& data, const DecodeOptions& options)
{
    DecodedImage result;
    // A failed probe needs no check here: decodeProbed looks at meta.ok first and passes its error
    // on.
    result.meta = probeImage(data);
    decodeProbed(data.constData(), data.size(), options, result);
    return result;
}

// The scale factors keep the physical size: at half the width, 11811 dots per metre become 5906,
// so the image still prints equally wide. The colour table is copied only between two indexed
// images, as other formats have none.
void copyImageMetadata(QImage& target, const QImage& source, double scaleX, double scaleY)
{
    target.setDotsPerMeterX(roundedSide(source.dotsPerMeterX() * scaleX));
    target.setDotsPerMeterY(roundedSide(source.dotsPerMeterY() * scaleY));
    if (source.colorSpace().isValid())
        target.setColorSpace(source.colorSpace());
    if (target.format() == QImage::Format_Indexed8 && source.format() == QImage::Format_Indexed8)
        target.setColorTable(source.colorTable());
}

QImage scaleImageTo(const QImage& source, const QSize& target)
{
    // With nothing to scale, the caller gets a deep copy that shares no pixels with source; an
    // empty target also gives the unscaled image.
    if (source.isNull() || source.size() == target || target.isEmpty())
        return source.copy();
    QImage result;
    if (source.format() == QImage::Format_CMYK8888) {
        // Four 8-bit channels scaled as premultiplied RGBA are averaged one by one, which is what
        // ink amounts need; no channel is unpremultiplied or converted on the way.
        const QImage view(source.constBits(), source.width(), source.height(), source.bytesPerLine(),
            QImage::Format_RGBA8888_Premultiplied);
        // scaled may return another format, so the result is brought back to this byte order;
        // otherwise the copy below could put channels into the wrong inks.
        const QImage scaled = view.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        if (scaled.isNull())
            return {};
        result = QImage(target, QImage::Format_CMYK8888);
        if (result.isNull())
            return {};
        const size_t rowBytes = size_t(target.width()) * 4;
        for (int y = 0; y < target.height(); ++y)
            std::memcpy(result.scanLine(y), scaled.constScanLine(y), rowBytes);
    } else {
        result = source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (result.isNull())
            return {};
        // Smooth scaling may hand opaque or gray images back in a format with alpha, so these
        // return to their own. Formats not listed, such as Indexed8, keep what scaled chose, since
        // blended colours need not be in the palette.
        switch (source.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_RGB888:
        case QImage::Format_RGBX8888:
        case QImage::Format_Alpha8:
        case QImage::Format_Grayscale8:
        case QImage::Format_RGBX64:
        case QImage::Format_Grayscale16:
            if (result.format() != source.format())
                result = result.convertToFormat(source.format());
            break;
        default:
            break;
        }
        if (result.isNull())
            return {};
    }
    copyImageMetadata(result, source, double(target.width()) / source.width(),
        double(target.height()) / source.height());
    return result;
}

QImage applyExifOrientation(const QImage& source, int orientation)
{
    // Orientation 1 and values outside 2 to 8 mean no turn, and the result is a plain deep copy.
    if (source.isNull() || orientation < 2 || orientation > 8)
        return source.copy();
    QImage src = source;
    // The loop below moves whole bytes, so images with less than 8 bits a pixel are widened first:
    // to indexed when they have a colour table, otherwise to gray.
    if (src.depth() < 8)
        src = src.convertToFormat(src.colorCount() > 0 ? QImage::Format_Indexed8 : QImage::Format_Grayscale8);
    const int w = src.width();
    const int h = src.height();
    // Orientations 5 to 8 exchange rows and columns, so a 4x3 source gives a 3x4 result.
    const bool swap = orientation >= 5;
    QImage result(swap ? h : w, swap ? w : h, src.format());
    if (result.isNull())
        return {};
    if (src.format() == QImage::Format_Indexed8)
        result.setColorTable(src.colorTable());
    const int bytes = src.depth() / 8;
    for (int y = 0; y < result.height(); ++y) {
        uchar* out = result.scanLine(y);
        for (int x = 0; x < result.width(); ++x) {
            int sx = x;
            int sy = y;
            // Each output pixel looks up its source pixel, so the result is filled without gaps.
            // For orientation 6 with w = 4 and h = 3, output (0,0) reads source (0,2) and output
            // (2,0) reads (0,0): the top left corner moves to the top right, a quarter turn
            // clockwise.
            switch (orientation) {
            case 2:
                sx = w - 1 - x;
                break;
            case 3:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case 4:
                sy = h - 1 - y;
                break;
            case 5:
                sx = y;
                sy = x;
                break;
            case 6:
                sx = y;
                sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;
            default: // 8
                sx = w - 1 - y;
                sy = x;
                break;
            }
            std::memcpy(out + qsizetype(x) * bytes, src.constScanLine(sy) + qsizetype(sx) * bytes, size_t(bytes));
        }
    }
    copyImageMetadata(result, src, 1, 1);
    // The axes changed places, so their resolutions do too: 300 across and 150 down become 150
    // across and 300 down.
    if (swap) {
        const int dpmX = result.dotsPerMeterX();
        result.setDotsPerMeterX(result.dotsPerMeterY());
        result.setDotsPerMeterY(dpmX);
    }
    return result;
}

} // namespace qv::io

namespace qv::services {

namespace {

// Leaves out the decoder's warnings and the vector document; the callers add the latter
// themselves.
DecodedPixels pixelsFrom(const qv::io::DecodedImage& decoded)
{
    DecodedPixels pixels;
    pixels.image = decoded.image;
    pixels.alpha = decoded.alpha;
    pixels.error = decoded.error;
    pixels.profile = decoded.meta.profile;
    // The size before any reduction, but with the orientation applied, so that its sides match
    // those of the turned image.
    pixels.sourceSize = decoded.meta.orientedSize();
    return pixels;
}

// CMYK and 16-bit values are kept, so whoever receives the pixels must handle those formats. The
// SVG scale counts only when maxSize is below 1.
qv::io::DecodeOptions backendOptions(int maxSize)
{
    qv::io::DecodeOptions options;
    options.maxSize = maxSize;
    options.applyOrientation = true;
    options.keepCmyk = true;
    options.keepDeep = true;
    options.svgScale = 1.0;
    return options;
}

// The platform reader alone, as a backend that nobody configured reads.
DecodedPixels plainDecode(const QByteArray& data, int maxSize)
{
    DecodedPixels pixels;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // An image whose header gives no valid size is read whole, and smaller images are not
    // enlarged. 4000x3000 at 1000 is read as 1000x750.
    if (maxSize > 0 && size.isValid() && std::max(size.width(), size.height()) > maxSize)
        reader.setScaledSize(size.scaled(maxSize, maxSize, Qt::KeepAspectRatio));
    pixels.sourceSize = size;
    pixels.image = reader.read();
    if (pixels.image.isNull())
        pixels.error = reader.errorString();
    return pixels;
}

// A non-empty error means that the bytes could not be read, and it is passed on without trying
// them. Otherwise only the size and format are asked for, so an ok result does not promise that
// the pixels decode.
ImageMeta plainProbe(const QByteArray& data, const QString& error)
{
    ImageMeta meta;
    meta.fileSize = data.size();
    if (!error.isEmpty()) {
        meta.error = error;
        return meta;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    meta.pixelSize = reader.size();
    meta.format = QString::fromLatin1(reader.format()).toUpper();
    meta.ok = meta.pixelSize.isValid() && !meta.pixelSize.isEmpty();
    if (!meta.ok)
        meta.error = reader.errorString();
    return meta;
}

} // namespace

ImageBackend::ImageBackend()
    : probeFile([](const QString& path) {
        qv::io::FileBytes file;
        QString error;
        // The result of open is not looked at, because plainProbe recognises a failure by the
        // error text.
        file.open(path, &error);
        return plainProbe(file.data, error);
    })
    , decodeFile([](const QString& path, int maxSize) {
        qv::io::FileBytes file;
        DecodedPixels pixels;
        if (!file.open(path, &pixels.error))
            return pixels;
        return plainDecode(file.data, maxSize);
    })
    , probeData([](const QByteArray& data, const QString&) { return plainProbe(data, QString()); })
    , decodeData([](const QByteArray& data, const QString&, int maxSize) { return plainDecode(data, maxSize); })
{
}

// Replaces all four default callbacks. They capture nothing, so copies of the backend share no
// state, and the unnamed string given with in-memory data is ignored.
ImageBackend makeImageBackend()
{
    ImageBackend backend;
    backend.probeFile = [](const QString& path) { return imageMetaFrom(qv::io::probeImage(path)); };
    backend.probeData = [](const QByteArray& data, const QString&) {
        return imageMetaFrom(qv::io::probeImage(data));
    };
    backend.decodeFile = [](const QString& path, int maxSize) {
        const qv::io::DecodedImage decoded = qv::io::decodeImage(path, backendOptions(maxSize));
        DecodedPixels pixels = pixelsFrom(decoded);
        // Painters hand these bytes to Qt's SVG renderer: only the filtered document may go there.
        pixels.vectorData = decoded.vectorDocument;
        return pixels;
    };
    backend.decodeData = [](const QByteArray& data, const QString&, int maxSize) {
        const qv::io::DecodedImage decoded = qv::io::decodeImage(data, backendOptions(maxSize));
        DecodedPixels pixels = pixelsFrom(decoded);
        // Only decodeSvg fills vectorDocument, and only on success.
        pixels.vectorData = decoded.vectorDocument;
        return pixels;
    };
    return backend;
}

} // namespace qv::services
