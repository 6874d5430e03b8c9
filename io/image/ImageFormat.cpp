/*
 * Identifies an image by its leading bytes and gathers its size, resolution, colour model and
 * profile into a probe, which can then be turned into the metadata of a placed image. A path is
 * read whole into memory first, and both probe overloads end in the same byte-level routine. That
 * routine picks a reader by the detected format and asks the platform reader for a size when the
 * PNG, JPEG, TIFF, BMP, GIF or WebP reader gives up. Sizes and resolutions stay in stored axis
 * order inside the probe; orientation is applied when they are read out.
 */
#include "io/image/ImageFormat.h"
#include "core/Units.h"

#include "io/image/MetadataReaders.h"
#include "io/image/PsdReader.h"
#include "io/image/SvgDrawing.h"

#include "color/Profile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTimeZone>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace qv::io {

namespace {

constexpr qint64 kIccSignatureOffset = 36; // "acsp" in every ICC header
// Files are read whole; beyond 4 GiB no placeable image decodes within the memory budget anyway.
constexpr qint64 kMaxImageFileBytes = qint64(4) << 30;

// EXIF orientations 5 to 8 include a quarter turn, so width and height trade places; 1 to 4 only
// mirror or turn by 180 degrees.
bool swapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

// The signature length is passed in because some signatures contain zero bytes ("II*\0"), where
// strlen would stop early. The length test comes first so that memcmp never reads past short data.
bool hasPrefix(const char* data, qint64 length, const char* signature, qint64 signatureLength)
{
    return length >= signatureLength && std::memcmp(data, signature, size_t(signatureLength)) == 0;
}

} // namespace

QString imageFormatName(ImageFormat format)
{
    // Indexed by the numeric value of ImageFormat, so the order here must follow the enum. A value
    // past the end gives a null string.
    static const char* const kNames[] = {"", "PNG", "JPEG", "TIFF", "BMP", "GIF", "WebP", "SVG", "PSD"};
    const auto index = size_t(format);
    return index < std::size(kNames) ? QString::fromLatin1(kNames[index]) : QString();
}

QSize ImageProbe::orientedSize() const
{
    return swapsAxes(orientation) ? storedSize.transposed() : storedSize;
}

QSizeF ImageProbe::pointSize() const
{
    const QSize size = orientedSize();
    if (!size.isValid() || dpiX <= 0 || dpiY <= 0)
        return {};
    // The resolution belongs to the stored axes and must swap along with the size. Stored 600x300
    // at 300 by 150 dpi with orientation 6 becomes 300x600 at 150 by 300 dpi, still 2 by 2 inches.
    const double r1 = swapsAxes(orientation) ? dpiY : dpiX;
    const double r2 = swapsAxes(orientation) ? dpiX : dpiY;
    return { size.width() * qv::core::kPointsPerInch / r1, size.height() * qv::core::kPointsPerInch / r2 };
}

void ImageProbe::setResolution(double x, double y)
{
    // Both axes are accepted or refused together, and a refused pair leaves the earlier values
    // standing. NaN fails these comparisons, so it is refused too.
    if (x >= kMinResolution && x < kMaxResolution && y >= kMinResolution && y < kMaxResolution) {
        dpiX = x;
        dpiY = y;
        hasResolution = true;
    }
}

bool ImageProbe::setPixelSize(qint64 width, qint64 height)
{
    // The parameters are 64-bit so that a large unsigned header value is tested before it is
    // narrowed to int.
    if (width < 1 || width > kMaxProbeSide || height < 1 || height > kMaxProbeSide)
        return false;
    storedSize = QSize(int(width), int(height));
    return true;
}

void ImageProbe::setProfileData(const QByteArray& bytes)
{
    // The header must name a size the bytes hold and carry the ICC signature; anything else is not
    // a profile worth carrying to the colour engine.
    if (bytes.size() < kMinProfileBytes)
        return;
    const qint64 declared = qFromBigEndian<quint32>(bytes.constData());
    // The signature compare reads bytes 36 to 39, so kMinProfileBytes must not drop below 40.
    if (declared < kMinProfileBytes || declared > bytes.size()
        || std::memcmp(bytes.constData() + kIccSignatureOffset, "acsp", 4) != 0)
        return;
    // Bytes after the declared size are cut off: 600 bytes that declare 560 keep the first 560.
    profile = bytes.left(qsizetype(declared));
}

bool FileBytes::open(const QString& path, QString* error)
{
    data.clear();
    QFile file(path);
    // Shared failure exit: clears the data, so a failed open never leaves partial bytes behind.
    // The error pointer may be null.
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        data.clear();
        return false;
    };
    // Only regular files: a FIFO or a device would block or never end.
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("Cannot open the file: %1").arg(QStringLiteral("not a regular file")));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot open the file: %1").arg(file.errorString()));
    const qint64 size = file.size();
    if (size <= 0)
        return fail(QStringLiteral("The file is empty"));
    if (size > kMaxImageFileBytes)
        return fail(QStringLiteral("Cannot open the file: %1").arg(QStringLiteral("the file is too large")));
    try {
        // The size can reach 4 GiB, so a failed allocation is turned into an ordinary error
        // instead of an exception reaching the caller.
        data.resize(qsizetype(size));
    } catch (const std::bad_alloc&) {
        return fail(QStringLiteral("Cannot open the file: %1").arg(QStringLiteral("not enough memory")));
    }
    // A file that shrank since its size was read yields what is there.
    qint64 got = 0;
    // One read may return less than was asked for, so reading goes on until the size is reached or
    // a read gives nothing or fails.
    while (got < size) {
        const qint64 n = file.read(data.data() + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    // Drops the tail that was allocated but never filled.
    data.truncate(qsizetype(got));
    if (got <= 0)
        return fail(QStringLiteral("The file is empty"));
    return true;
}

ImageFormat sniffImageFormat(const char* data, qint64 length)
{
    constexpr qint64 kBmpInfoOffset = 14;
    constexpr quint32 kBmpCoreHeader = 12;
    constexpr quint32 kBmpMinInfo = 40;
    constexpr quint32 kBmpMaxInfo = 255;
    if (!data || length <= 0)
        return ImageFormat::None;
    if (hasPrefix(data, length, "\x89PNG\r\n\x1a\n", 8))
        return ImageFormat::Png;
    if (hasPrefix(data, length, "\xff\xd8\xff", 3))
        return ImageFormat::Jpeg;
    // Both byte orders of classic TIFF (42, '*') and of BigTIFF (43, '+').
    if (length >= 8
        && (hasPrefix(data, length, "II*\0", 4) || hasPrefix(data, length, "MM\0*", 4)
            || hasPrefix(data, length, "II+\0", 4) || hasPrefix(data, length, "MM\0+", 4)))
        return ImageFormat::Tiff;
    if (hasPrefix(data, length, "GIF87a", 6) || hasPrefix(data, length, "GIF89a", 6))
        return ImageFormat::Gif;
    // RIFF is a general container; the form type at offset 8, after the chunk size, tells WebP
    // from WAV and others.
    if (length >= 16 && hasPrefix(data, length, "RIFF", 4) && std::memcmp(data + 8, "WEBP", 4) == 0)
        return ImageFormat::WebP;
    if (length >= 26 && hasPrefix(data, length, "8BPS", 4))
        return ImageFormat::Psd;
    // Two letters are weak evidence, so the info header size must be plausible as well. Text such
    // as "BM" with "abcd" at offset 14 reads as 0x64636261, far above 255, and falls through to
    // the SVG test. The 26 bytes required cover the 14-byte file header plus the smallest info
    // header.
    if (length >= 26 && hasPrefix(data, length, "BM", 2)) {
        const quint32 info = qFromLittleEndian<quint32>(data + kBmpInfoOffset);
        if (info == kBmpCoreHeader || (info >= kBmpMinInfo && info <= kBmpMaxInfo))
            return ImageFormat::Bmp;
    }
    // Tried last, as it is a search through text and not a fixed signature. The array only wraps
    // the caller's bytes, without copying them.
    if (looksLikeSvg(QByteArray::fromRawData(data, qsizetype(std::min(length, qint64(kSvgSniffBytes))))))
        return ImageFormat::Svg;
    return ImageFormat::None;
}

ImageProbe probeImage(const QString& path)
{
    ImageProbe probe;
    probe.path = path;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        probe.error = QStringLiteral("The file does not exist");
        return probe;
    }
    // Size and time are filled in before the read, so they are present even when opening or
    // probing fails.
    probe.fileSize = info.size();
    probe.modified = info.lastModified(QTimeZone::UTC);
    FileBytes file;
    if (!file.open(path, &probe.error))
        return probe;
    // The file's bytes are released when this function returns, so whatever the probe keeps has to
    // own its data.
    probeBytes(file.data.constData(), file.data.size(), probe);
    return probe;
}

ImageProbe probeImage(const QByteArray& data)
{
    ImageProbe probe;
    probe.fileSize = data.size();
    if (data.isEmpty()) {
        probe.error = QStringLiteral("The image data is empty");
        return probe;
    }
    probeBytes(data.constData(), data.size(), probe);
    return probe;
}

// Expects a fresh probe, since an error already set in it is kept. SVG and PSD finish inside the
// switch and never reach the platform reader below.
void probeBytes(const char* data, qint64 length, ImageProbe& probe)
{
    constexpr qint64 kMaxSvgBytes = qint64(256) << 20;
    probe.format = sniffImageFormat(data, length);
    probe.formatName = imageFormatName(probe.format);
    bool understood = false;
    switch (probe.format) {
    case ImageFormat::None:
        probe.error = QStringLiteral("Not an image format that can be placed");
        return;
    case ImageFormat::Png:
        understood = probePng(data, length, probe);
        break;
    case ImageFormat::Jpeg:
        understood = probeJpeg(data, length, probe);
        break;
    case ImageFormat::Tiff:
        understood = probeTiff(data, length, probe);
        break;
    case ImageFormat::Bmp:
        understood = probeBmp(data, length, probe);
        break;
    case ImageFormat::Gif:
        understood = probeGif(data, length, probe);
        break;
    case ImageFormat::WebP:
        understood = probeWebp(data, length, probe);
        break;
    case ImageFormat::Svg: {
        if (length > kMaxSvgBytes) {
            probe.error = QStringLiteral("The SVG file is too large");
            return;
        }
        const SvgImage svg = SvgImage::load(QByteArray::fromRawData(data, qsizetype(length)), &probe.error);
        const QSizeF size = svg.defaultSize();
        if (!size.isValid())
            return;
        constexpr double kSlack = 0.000001; // 100.0000001 units is 100 pixels, not 101
        // Rounds up so that a partly covered pixel still counts, with 1 as the minimum: 100.4
        // gives 101 and 0.3 gives 1.
        const auto side = [](double v) { return std::max(1, int(std::ceil(v - kSlack))); };
        probe.storedSize = QSize(side(size.width()), side(size.height()));
        // At 96 units per inch, a drawing 192 units wide measures 2 inches. The fields are set
        // directly, so hasResolution is not raised for a drawing.
        probe.dpiX = probe.dpiY = 96;
        probe.isVector = true;
        probe.hasAlpha = true;
        probe.colorModel = ColorModel::Rgb;
        probe.channels = 4;
        probe.ok = true;
        return;
    }
    case ImageFormat::Psd: {
        const PsdHeader header = readPsdHeader(data, length);
        if (!header.ok) {
            probe.error = header.error;
            return;
        }
        probe.storedSize = header.size;
        probe.bitsPerChannel = header.depth;
        probe.channels = header.channels;
        // Mode 4 is CMYK; its transparency is not reported through hasAlpha.
        probe.hasAlpha = header.hasTransparency && header.mode != 4;
        // Colour modes from the PSD header. Duotone (8) stores gray samples, so it counts as gray;
        // modes without a case, such as Lab, still probe as ok with an unknown model.
        switch (header.mode) {
        case 1:
        case 8:
            probe.colorModel = ColorModel::Gray;
            break;
        case 2:
            probe.colorModel = ColorModel::Rgb;
            probe.indexed = true;
            break;
        case 3:
            probe.colorModel = ColorModel::Rgb;
            break;
        case 4:
            probe.colorModel = ColorModel::Cmyk;
            break;
        default:
            probe.colorModel = ColorModel::Unknown;
            break;
        }
        if (header.hasResolution)
            probe.setResolution(header.dpiX, header.dpiY);
        probe.setProfileData(header.iccProfile);
        // Only the displayed name changes; the format value stays Psd for both kinds.
        if (header.isPsb)
            probe.formatName = QStringLiteral("PSB");
        probe.ok = true;
        return;
    }
    }
    if (understood) {
        probe.ok = true;
        return;
    }
    // The format's own reader gave up: the platform reader may still know the size.
    QByteArray bytes = QByteArray::fromRawData(data, qsizetype(length));
    // The buffer refers to `bytes` and the reader to the buffer, so both must outlive the reader.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty()) {
        probe.storedSize = size;
        probe.colorModel = ColorModel::Unknown;
        // Only the size is known here; 0 channels goes with the unknown colour model.
        probe.channels = 0;
        probe.ok = true;
        return;
    }
    // A more specific message from the format's own reader is kept.
    if (probe.error.isEmpty())
        probe.error = QStringLiteral("The %1 file is damaged or of an unsupported kind").arg(probe.formatName);
}

QStringList imageFilePatterns()
{
    QStringList patterns {QStringLiteral("*.png"), QStringLiteral("*.bmp"), QStringLiteral("*.psd"),
        QStringLiteral("*.psb"), QStringLiteral("*.svg"), QStringLiteral("*.svgz")};
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    // Takes two names because a plugin may register a format under either spelling.
    const auto listed = [&](const char* a, const char* b) {
        return formats.contains(QByteArray(a)) || formats.contains(QByteArray(b));
    };
    if (listed("jpeg", "jpg"))
        patterns << QStringLiteral("*.jpg") << QStringLiteral("*.jpeg") << QStringLiteral("*.jpe");
    if (listed("tiff", "tif"))
        patterns << QStringLiteral("*.tif") << QStringLiteral("*.tiff");
    if (listed("gif", "gif"))
        patterns << QStringLiteral("*.gif");
    if (listed("webp", "webp"))
        patterns << QStringLiteral("*.webp");
    return patterns;
}

} // namespace qv::io

namespace qv::services {

QSizeF ImageMeta::pointSize() const
{
    // Without a resolution one pixel counts as one point, so 300 pixels give 300 points, where
    // ImageProbe::pointSize returns an invalid size. No axis swap is needed, as imageMetaFrom has
    // already oriented both size and resolution.
    const double rx = dpiX > 0 ? dpiX : qv::core::kPointsPerInch;
    const double ry = dpiY > 0 ? dpiY : qv::core::kPointsPerInch;
    return { pixelSize.width() * qv::core::kPointsPerInch / rx,
        pixelSize.height() * qv::core::kPointsPerInch / ry };
}

ImageMeta imageMetaFrom(const qv::io::ImageProbe& probe)
{
    ImageMeta meta;
    meta.ok = probe.ok;
    meta.error = probe.error;
    meta.format = probe.formatName;
    meta.pixelSize = probe.orientedSize();
    // The same rule as the oriented size: an orientation beyond 8 (a damaged tag) swaps nothing.
    const bool swapped = qv::io::swapsAxes(probe.orientation);
    meta.dpiX = swapped ? probe.dpiY : probe.dpiX;
    meta.dpiY = swapped ? probe.dpiX : probe.dpiY;
    // Indexed by the numeric value of ColorModel, so the order must follow that enum; a value past
    // the end reads as "Unknown".
    static const char* const kColorSpaces[] = {"Unknown", "RGB", "Gray", "CMYK"};
    const auto model = size_t(probe.colorModel);
    meta.colorSpace = QString::fromLatin1(kColorSpaces[model < std::size(kColorSpaces) ? model : 0]);
    meta.bitDepth = probe.bitsPerChannel;
    meta.hasAlpha = probe.hasAlpha;
    meta.isVector = probe.isVector;
    meta.profileData = probe.profile;
    if (!probe.profile.isEmpty())
        meta.profileDescription = qv::color::Profile::fromData(probe.profile).description();
    meta.fileSize = probe.fileSize;
    meta.modified = probe.modified;
    return meta;
}

} // namespace qv::services
