// The image table of an export: placed images downsampled, converted and encoded once per content and
// output size; masks, soft masks, flattened areas, placements and groups.

#include "io/pdf/objects/Document.h"
#include "io/pdf/paint/Markers.h"
#include "io/pdf/state/ExportState.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::io::pdf {

namespace {

// Builds the export's tables of images, placements and groups; each adder appends an entry and
// returns its index. A placed image is sorted into mono, gray or colour to find its settings,
// given an output size, and looked up by content and size before it is scaled, converted and
// encoded as JPEG or zlib rows. Transparency becomes a separate gray image, appended before the
// image that names it. Source profiles travel as a key in the image's text, which the registry
// turns back into a profile.
constexpr qint64 kMinJpegPixels = 4096; // smaller images compress better as zlib rows
constexpr double kDownsampleSlack = 1.0005; // an image must exceed the threshold by this factor
constexpr int kMonoThreshold = 128; // gray values from here up are white bits
constexpr int kPixelByteMax = 255;
constexpr int kRgbBytes = 3;
constexpr int kCmykBytes = 4;

// JPEG quality of each compression setting, indexed by ImageCompression.
constexpr std::array<int, 6> kJpegQuality = { 0, 20, 40, 60, 80, 95 };

// Selects which of the three sets of image settings applies.
enum class ImageClass { Mono, Gray, Color };

// Goes by the pixel format, not the content: an RGB image that shows nothing but grays is still
// Color, as are CMYK and indexed images.
ImageClass classOf(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return ImageClass::Mono;
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return ImageClass::Gray;
    default:
        return ImageClass::Color;
    }
}

/// The output size under downsampling: smaller only when the image is drawn well above the threshold.
QSize outputSize(const QSize& size, double ppi, const PdfImageSettings& settings)
{
    // The negated comparisons also catch NaN, which leaves the size alone. Taking the larger of
    // target and above as the threshold keeps the scale below 1, so an image is never enlarged.
    if (!settings.downsample || !(ppi > 0) || !(settings.target > 0)
        || !(ppi > std::max(settings.target, settings.above) * kDownsampleSlack))
        return size;
    // With a target of 300 and a threshold of 450, an image drawn at 600 ppi is halved, 2000 x
    // 1000 becoming 1000 x 500; one at 450 stays as it is.
    const double scale = settings.target / ppi;
    // A very thin image keeps at least one pixel each way.
    return { std::max(1, int(std::lround(size.width() * scale))),
        std::max(1, int(std::lround(size.height() * scale))) };
}

QImage scaledTo(const QImage& image, const QSize& size)
{
    return image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

/// The image in `format`, scaled to `size`, in `format` again when scaling changed it.
QImage scaledIn(const QImage& image, QImage::Format format, const QSize& size)
{
    QImage out = scaledTo(image.convertToFormat(format), size);
    return out.format() == format ? out : out.convertToFormat(format);
}

// Expects Grayscale8, one byte per pixel. Bits run from the highest down and each row starts on a
// new byte: a row of 10 pixels takes 2 bytes, and its last pixel, x = 9, is bit 0x40 of the
// second.
QByteArray monoRows(const QImage& gray)
{
    const int rowBytes = (gray.width() + 7) / 8;
    // Starts out all black, since the loop sets white bits only; the unused bits at a row's end
    // stay 0.
    QByteArray rows(qsizetype(rowBytes) * gray.height(), '\0');
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* in = gray.constScanLine(y);
        auto* out = reinterpret_cast<uchar*>(rows.data()) + qsizetype(y) * rowBytes;
        for (int x = 0; x < gray.width(); ++x) {
            if (in[x] >= kMonoThreshold)
                out[x / 8] |= uchar(0x80 >> (x % 8));
        }
    }
    return rows;
}

bool isRgbProfile(const color::Profile& profile)
{
    return !profile.isNull() && profile.colorSpace() == color::Profile::Space::rgb;
}

// Returns an empty array when the writer fails, which encodeImage takes as the sign to fall back
// on zlib.
QByteArray jpegBytes(const QImage& image, int quality)
{
    QImage copy = image;
    copy.setColorSpace(QColorSpace()); // no ICC profile inside the JPEG
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    return writer.write(copy) ? buffer.data() : QByteArray();
}

// Clamps before scaling, so the result always fits a byte; halves round up, 0.5 giving 128.
quint8 byteOf(double v)
{
    return quint8(std::lround(std::clamp(v, 0.0, 1.0) * kPixelByteMax));
}

} // namespace

// The first profile added under an id stays; one without an id is ignored.
void ProfileRegistry::add(const color::Profile& profile)
{
    const QString key = profile.id();
    if (key.isEmpty())
        return;
    std::lock_guard lock(m_mutex);
    m_profiles.emplace(key, profile);
}

// Returns the profile by value, so the caller needs no lock to go on using it. An empty or unknown
// key gives a null profile.
color::Profile ProfileRegistry::find(const QString& key) const
{
    if (key.isEmpty())
        return {};
    std::lock_guard lock(m_mutex);
    const auto found = m_profiles.find(key);
    return found == m_profiles.end() ? color::Profile() : found->second;
}

// Copies row by row because QImage pads its scan lines to four bytes: an RGB888 row of 5 pixels
// holds 15 bytes of data but occupies 16. bytesPerPixel must match the image's format.
QByteArray rawRows(const QImage& image, int bytesPerPixel)
{
    const qsizetype rowBytes = qsizetype(image.width()) * bytesPerPixel;
    QByteArray rows(rowBytes * image.height(), Qt::Uninitialized);
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), rowBytes, rows.data() + y * rowBytes);
    return rows;
}

// Takes pixels that are already scaled and converted, in CMYK8888, RGB888 or a format of one byte
// per pixel; whatever is neither of the first two is read as the last. The colour kind is only
// recorded, not checked against the format.
ImageEntry encodeImage(const QImage& image, const PdfImageSettings& settings, quint8 colorKind)
{
    ImageEntry entry;
    entry.width = image.width();
    entry.height = image.height();
    entry.colorKind = colorKind;
    const int components = image.format() == QImage::Format_CMYK8888 ? kCmykBytes
        : image.format() == QImage::Format_RGB888                    ? kRgbBytes
                                                                     : 1;
    const int compression = int(settings.compression);
    // Also keeps the setting within the quality table; anything outside the range goes to zlib.
    const bool jpeg = compression > int(ImageCompression::Zip) && compression < int(kJpegQuality.size());
    // An image of 64 x 64 just reaches the minimum, one of 64 x 63 does not. Widening to 64 bits
    // first keeps the product from overflowing.
    if (jpeg && qint64(image.width()) * image.height() >= kMinJpegPixels) {
        const QByteArray bytes = jpegBytes(image, kJpegQuality[size_t(compression)]);
        if (!bytes.isEmpty()) {
            entry.data = bytes;
            entry.dct = true;
            // Qt's writer stores CMYK inverted, as Adobe applications do.
            entry.invertDecode = components == kCmykBytes;
            return entry;
        }
    }
    entry.data = flateCompress(rawRows(image, components));
    return entry;
}

int ExportState::appendImage(ImageEntry entry)
{
    images.push_back(std::move(entry));
    return int(images.size()) - 1;
}

// Expects one byte per pixel. The mask is always stored losslessly, whatever the image settings
// say.
int ExportState::addSoftMask(const QImage& alpha)
{
    ImageEntry entry;
    entry.width = alpha.width();
    entry.height = alpha.height();
    entry.colorKind = ImageEntry::Gray;
    entry.data = flateCompress(rawRows(alpha, 1));
    return appendImage(std::move(entry));
}

// The bytes must be width x height x 4 without row padding. Nothing is looked up, so each call
// adds an image.
int ExportState::addCmykImage(int width, int height, const QByteArray& cmykBytes)
{
    ImageEntry entry;
    entry.width = width;
    entry.height = height;
    entry.colorKind = ImageEntry::Cmyk;
    entry.data = flateCompress(cmykBytes);
    return appendImage(std::move(entry));
}

int ExportState::addPlacement(int imageId, quint8 blend)
{
    placements.push_back({ imageId, blend });
    return int(placements.size()) - 1;
}

int ExportState::addGroup(PdfGroup group)
{
    groups.push_back(std::move(group));
    return int(groups.size()) - 1;
}

// Returns -1 for a null image or a failed conversion. The ppi is that at which the image is drawn,
// and the key, if given, identifies its content.
int ExportState::addImage(const QImage& image, double ppi, const QByteArray& key)
{
    if (image.isNull())
        return -1;
    const ImageClass kind = classOf(image);
    const PdfImageSettings& settings = kind == ImageClass::Mono ? options.monoImages
        : kind == ImageClass::Gray                              ? options.grayImages
                                                                : options.colorImages;
    const QSize size = outputSize(image.size(), ppi, settings);
    // The output size is part of the key, so one picture drawn large and small may get two
    // entries: "42:1000x500" beside "42:500x250". Without a key from the caller, QImage's cacheKey
    // stands for the content; separately loaded copies then count as different images.
    const QByteArray imageKey = (key.isEmpty() ? QByteArray::number(image.cacheKey()) : key) + ':'
        + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
    const auto known = imageIndex.find(imageKey);
    if (known != imageIndex.end() && known->second >= 0)
        return known->second;

    int id = -1;
    switch (kind) {
    case ImageClass::Mono: {
        // Scaling happens in gray so that it can blend black and white; monoRows then cuts the
        // result back to single bits.
        const QImage gray = scaledIn(image, QImage::Format_Grayscale8, size);
        ImageEntry entry;
        entry.width = gray.width();
        entry.height = gray.height();
        entry.bitsPerComponent = 1;
        entry.colorKind = ImageEntry::Gray;
        entry.data = flateCompress(monoRows(gray));
        id = appendImage(std::move(entry));
        break;
    }
    case ImageClass::Gray:
        id = appendImage(encodeImage(
            scaledIn(image, QImage::Format_Grayscale8, size), options.grayImages, ImageEntry::Gray));
        break;
    case ImageClass::Color:
        // CMYK pixels need no RGB source or alpha handling and take their own path.
        id = image.format() == QImage::Format_CMYK8888
            ? addCmykPixels(image, size)
            : addColorImage(image, size, registry->find(image.text(QLatin1String(kImageProfileKey))));
        break;
    }
    // Failures are not remembered, so the next call with the same image tries again.
    if (id >= 0)
        imageIndex[imageKey] = id;
    return id;
}

int ExportState::addCmykPixels(const QImage& image, const QSize& size)
{
    QImage scaled = scaledIn(image, QImage::Format_CMYK8888, size);
    // toOutputImage finds the source profile through this text. It is set again on the scaled
    // image so that the lookup does not depend on what scaling keeps; without it the document's
    // CMYK profile would be assumed.
    const QString profileKey = image.text(QLatin1String(kImageProfileKey));
    if (!profileKey.isEmpty())
        scaled.setText(QLatin1String(kImageProfileKey), profileKey);
    return appendImage(encodeImage(toOutputImage(scaled, nullptr), options.colorImages, ImageEntry::Cmyk));
}

int ExportState::addColorImage(const QImage& image, const QSize& size, const color::Profile& source)
{
    const bool alpha = image.hasAlphaChannel();
    const QImage pixels = scaledIn(image, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32, size);
    QImage mask;
    if (alpha) {
        mask = pixels.convertToFormat(QImage::Format_Alpha8);
        // An alpha channel that is opaque throughout is dropped, which saves a soft mask.
        if (!hasTransparency(mask))
            mask = QImage();
    }
    ImageEntry entry;
    if (conversion != ColorConversion::None) {
        // A profile for another colour space cannot describe these pixels, so the engine is given
        // none instead.
        const color::Profile rgbSource = isRgbProfile(source) ? source : color::Profile();
        const QImage cmyk
            = outputEngine.imageToCmyk(pixels, rgbSource.isNull() ? nullptr : &rgbSource, nullptr, false);
        // Leaves before anything is appended, so a failed conversion adds no stray mask.
        if (cmyk.isNull())
            return -1;
        entry = encodeImage(cmyk, options.colorImages, ImageEntry::Cmyk);
    } else {
        // The first step drops the alpha, which the mask carries by now; the second gives the
        // three bytes per pixel that encodeImage expects.
        const QImage rgb
            = pixels.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_RGB888);
        entry = encodeImage(rgb, options.colorImages, ImageEntry::Rgb);
        // A tagged image names its own RGB profile if it has one, else the document's, and either
        // way the profile is recorded for output.
        if (tagsRgb()) {
            entry.colorKind = ImageEntry::TaggedRgb;
            if (isRgbProfile(source)) {
                entry.profileKey = source.id();
                recordProfile(source);
            } else {
                entry.profileKey = rgbProfileKey();
            }
        }
    }
    // The mask goes in first because the image must hold its index before being moved into the
    // table.
    if (!mask.isNull())
        entry.smaskId = addSoftMask(mask);
    return appendImage(std::move(entry));
}

// Paints a colour through a mask: the image is a single pixel of the colour, and the full-size
// mask becomes its soft mask and gives the shape. Colour and mask thus keep separate resolutions,
// and the colour stays in its own space where it can. A null mask or an index outside the colour
// table gives -1.
int ExportState::addMaskImage(const QImage& mask, int colorIndex)
{
    if (mask.isNull() || colorIndex < 0 || colorIndex >= int(colors.size()))
        return -1;
    // A reference into the table, which holds because nothing below adds a colour.
    const OutputColor& color = colors[size_t(colorIndex)];
    ImageEntry entry;
    entry.width = 1;
    entry.height = 1;
    QByteArray pixel;
    switch (color.kind) {
    case OutputColor::Gray:
        entry.colorKind = ImageEntry::Gray;
        pixel.append(char(byteOf(color.values[0])));
        break;
    case OutputColor::Rgb:
        // Follows the same tagging rule as addColorImage, so masks and pictures in RGB are treated
        // alike.
        if (tagsRgb()) {
            entry.colorKind = ImageEntry::TaggedRgb;
            entry.profileKey = rgbProfileKey();
        } else {
            entry.colorKind = ImageEntry::Rgb;
        }
        for (int i = 0; i < kRgbBytes; ++i)
            pixel.append(char(byteOf(color.values[size_t(i)])));
        break;
    case OutputColor::Spot:
    case OutputColor::Registration:
        entry.colorKind = color.kind == OutputColor::Spot ? ImageEntry::Spot : ImageEntry::Registration;
        entry.spotIndex = color.kind == OutputColor::Spot ? color.spotIndex : -1;
        // Both kinds have one component, the tint: 0.2 is stored as byte 51.
        pixel.append(char(byteOf(color.values[0])));
        break;
    default: {
        // CMYK keeps its numbers; Lab stands in with its process CMYK.
        entry.colorKind = ImageEntry::Cmyk;
        const std::array<double, 4>& cmyk = color.kind == OutputColor::Lab ? color.processCmyk : color.values;
        for (const double v : cmyk)
            pixel.append(char(byteOf(v)));
        break;
    }
    }
    entry.data = flateCompress(pixel);
    entry.smaskId = addSoftMask(
        mask.format() == QImage::Format_Alpha8 ? mask : mask.convertToFormat(QImage::Format_Alpha8));
    return appendImage(std::move(entry));
}

// CMYK input is converted only if the conversion asks for it, but any other input always comes out
// as CMYK, even with conversion set to None. The alpha pointer may be null.
QImage ExportState::toOutputImage(const QImage& image, QImage* alpha)
{
    // Cleared before the first return, so a null alpha afterwards means there is no transparency
    // to apply.
    if (alpha)
        *alpha = QImage();
    if (image.isNull())
        return {};
    const color::Profile source = registry->find(image.text(QLatin1String(kImageProfileKey)));
    if (image.format() == QImage::Format_CMYK8888) {
        if (conversion != ColorConversion::ToDestination)
            return image;
        // The image's own profile counts only if it is a CMYK one; otherwise the pixels are taken
        // to be in the document's CMYK.
        const color::Profile cmykSource
            = !source.isNull() && source.colorSpace() == color::Profile::Space::cmyk
            ? source
            : documentEngine.settings().cmyk;
        const color::Profile& outputCmyk = outputEngine.settings().cmyk;
        // With a profile missing, or the same one on both sides, the numbers are kept as they are.
        if (cmykSource.isNull() || outputCmyk.isNull() || cmykSource.id() == outputCmyk.id())
            return image;
        return outputEngine.imageToCmyk(image, &cmykSource, nullptr, true);
    }
    QImage separateAlpha;
    const QImage out
        = outputEngine.imageToCmyk(image, source.isNull() ? nullptr : &source, &separateAlpha, false);
    if (alpha && !separateAlpha.isNull() && hasTransparency(separateAlpha))
        *alpha = separateAlpha;
    return out;
}

// A shadow is a mask filled with one colour, so it follows the rules of addMaskImage, -1 included.
int ExportState::addShadow(const QImage& mask, int colorIndex)
{
    return addMaskImage(mask, colorIndex);
}

QImage ExportState::toCmyk(const QImage& image, QImage* alpha)
{
    return toOutputImage(image, alpha);
}

// Yields an ordinary entry in placements; nothing in it tells a placeholder from another
// placement.
int ExportState::addPlaceholder(int imageId, quint8 blend)
{
    return addPlacement(imageId, blend);
}

} // namespace qv::io::pdf
