/*
 * Reads a Photoshop file held in memory in two steps: first the facts that stand before the
 * pixels, then the pixels of the flattened image. readPsdHeader walks the sections in file order,
 * passes the resource section to readPhotoshopResources and notes where the image data start.
 * decodePsd needs that result for the same bytes, because it takes the offset, channel count,
 * depth and transparency flag from it without reading them again. It checks sizes and row lengths
 * before it allocates, copies the planes one after the other into a QImage, and takes the white
 * matte out last, when the alpha plane is present.
 */
#include "io/image/PsdReader.h"

#include "io/image/ImageBudget.h"
#include "io/image/ImageBytes.h"
#include "io/image/ImageFormat.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <new>

namespace qv::io {

namespace {

constexpr qint64 kHeaderBytes = 26; // signature, version, reserved, channels, height, width, depth, mode
constexpr int kMaxChannels = 56; // the format's own limit
constexpr quint32 kMaxPsdSide = 300000; // PSB's limit; PSD files are read with the same bound
constexpr quint16 kResolutionResource = 1005;
constexpr quint16 kAlphaNamesResource = 1006;
constexpr quint16 kIccProfileResource = 1039;
constexpr double kFixedOne = 65536.0; // resolutions are 16.16 fixed point

// One PackBits run of 2 bytes yields at most 128 bytes: a row needs at least this many bytes per 128.
constexpr qint64 kPackBitsMaxRun = 128;
constexpr qint64 kPackBitsMinRunBytes = 2;

enum ColorMode { kGrayscale = 1, kRgb = 3, kCmyk = 4, kDuotone = 8 };

const char kNotPhotoshop[] = "Not a Photoshop file";
const char kBadHeader[] = "Damaged Photoshop file (bad header)";
const char kTruncated[] = "Damaged Photoshop file (truncated)";
const char kTruncatedImageData[] = "Damaged Photoshop file (truncated image data)";
const char kBadRow[] = "Damaged Photoshop file (bad compressed row)";
const char kCannotPlace[] = "This Photoshop file cannot be placed (color mode %1, %2 bits per channel). "
                            "Convert it to RGB, Grayscale or CMYK with 8 or 16 bits.";
const char kNoComposite[] = "The Photoshop file has no flattened image. "
                            "Save it with \"Maximize Compatibility\" turned on.";
const char kUnsupportedCompression[] = "The flattened image of the Photoshop file uses an unsupported "
                                       "compression.";

// Compares four bytes without a length check, so the caller must have at least that many left; the
// walk makes sure of 12.
bool isResourceSignature(const char* p)
{
    return std::memcmp(p, "8BIM", 4) == 0 || std::memcmp(p, "MeSa", 4) == 0 || std::memcmp(p, "8B64", 4) == 0;
}

// Number of colour planes that come first in the file for a mode, and 0 for a mode that is not
// decoded. Duotone counts as one plane and is shown as plain gray, since its ink data are skipped.
int baseChannels(int mode)
{
    switch (mode) {
    case kGrayscale:
    case kDuotone:
        return 1;
    case kRgb:
        return 3;
    case kCmyk:
        return 4;
    default:
        return 0;
    }
}

void setMessage(QString* target, const QString& message)
{
    if (target)
        *target = message;
}

// Decodes one PackBits row into exactly `row.size()` bytes; runs past the row or input that ends
// before the row is full make the row bad, bytes left after a full row are ignored.
bool unpackRow(const uchar* in, qint64 inLength, uchar* row, qint64 rowBytes)
{
    qint64 i = 0;
    qint64 o = 0;
    while (o < rowBytes) {
        if (i >= inLength)
            return false;
        // The control byte is signed: 0 to 127 copies the next n + 1 bytes, -127 to -1 repeats the
        // next byte 1 - n times, and -128 does nothing. For example 0xFE is -2 and gives three
        // copies of the byte after it.
        const int n = static_cast<signed char>(in[i++]);
        if (n >= 0) {
            const qint64 count = n + 1;
            // Both checks subtract from what is left, so a run that would read past the input or
            // write past the row is refused before a byte moves.
            if (inLength - i < count || rowBytes - o < count)
                return false;
            std::memcpy(row + o, in + i, size_t(count));
            i += count;
            o += count;
        } else if (n != -128) {
            const qint64 count = 1 - n;
            if (i >= inLength || rowBytes - o < count)
                return false;
            std::memset(row + o, in[i++], size_t(count));
            o += count;
        }
    }
    return true;
}

// Removes the white matte the merged image is stored with: c' = (c·M + A·M − M·M) / A.
template<typename T>
T unmatte(qint64 c, qint64 a, qint64 max)
{
    // With 8 bits, c = 200 and a = 128 give (51000 + 32640 - 65025) / 128 = 145. The clamp catches
    // samples darker than the matte allows, where c < max - a makes the numerator negative. The
    // products of 16-bit samples do not fit in 32 bits, hence qint64. A zero alpha must be handled
    // by the caller.
    return T(std::clamp<qint64>((c * max + a * max - max * max) / a, 0, max));
}

// Works in place on pixels of four components with alpha in the last. Gray images arrive with
// their sample in the first component only.
template<typename T>
void removeMainMatte(QImage& image, bool grayscale, qint64 max)
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        T* p = reinterpret_cast<T*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, p += 4) {
            // Must come before the test for opaque pixels, which would otherwise keep unset second
            // and third components.
            if (grayscale)
                p[1] = p[2] = p[0];
            const qint64 a = p[3];
            if (a == max)
                continue;
            // A fully transparent pixel has no colour to recover and would divide by zero, so it
            // becomes white.
            for (int c = 0; c < 3; ++c)
                p[c] = a == 0 ? T(max) : unmatte<T>(p[c], a, max);
        }
    }
}

// Expects samples already inverted to ink amounts, 0 for none and 255 for full, and an alpha image
// of the same size.
void removeCmykMatte(QImage& cmyk, const QImage& alpha)
{
    constexpr int kMax = 255;
    for (int y = 0; y < cmyk.height(); ++y) {
        uchar* p = cmyk.scanLine(y);
        const uchar* a = alpha.constScanLine(y);
        for (int x = 0; x < cmyk.width(); ++x, p += 4) {
            const int av = a[x];
            if (av == kMax)
                continue;
            // The same matte formula written for inverted samples: with s = 255 - p, the term s +
            // a - 255 becomes a - p. Ink 64 at alpha 128 gives 255 - 64 * 255 / 128 = 128, about
            // twice the ink at about half the coverage. Transparent pixels get no ink.
            for (int k = 0; k < 4; ++k)
                p[k] = av == 0 ? 0 : uchar(kMax - std::clamp((av - p[k]) * kMax / av, 0, kMax));
        }
    }
}

// Tells decodePsd how to store a pixel: bytesPerPixel feeds the memory budget, components is the
// step between samples of one plane.
struct Layout
{
    QImage::Format format = QImage::Format_Invalid;
    int bytesPerPixel = 0;
    int components = 0; // interleaved components per pixel; 0 for planar-like formats
};

// CMYK is 8 bits at either depth. Gray with alpha takes an RGBA format, because its alpha has to
// sit beside the colour.
Layout layoutFor(int mode, int depth, bool mainAlpha)
{
    const bool wide = depth == 16;
    if (mode == kCmyk)
        return {QImage::Format_CMYK8888, 4, 0};
    if (mode == kRgb && !mainAlpha)
        return wide ? Layout{QImage::Format_RGBX64, 8, 4} : Layout{QImage::Format_RGB888, 3, 3};
    if (mainAlpha)
        return wide ? Layout{QImage::Format_RGBA64, 8, 4} : Layout{QImage::Format_RGBA8888, 4, 4};
    return wide ? Layout{QImage::Format_Grayscale16, 2, 0} : Layout{QImage::Format_Grayscale8, 1, 0};
}

} // namespace

// Stops at the first block that is damaged or cut off and keeps what earlier blocks gave. Outputs
// are written only when their block turns up, so the caller must preset them; if a block occurs
// twice, the later one wins.
bool readPhotoshopResources(const char* data, qint64 length, bool* hasResolution, double* dpiX, double* dpiY,
    QByteArray* iccProfile, bool* transparencyName)
{
    constexpr qint64 kMinBlock = 12; // signature, id, empty padded name, data size
    if (!data || length < kMinBlock)
        return false;
    bool any = false;
    qint64 pos = 0;
    while (length - pos >= kMinBlock) {
        const char* block = data + pos;
        if (!isResourceSignature(block))
            break;
        const quint16 id = be16(block + 4);
        // The name is a length byte plus text, padded to an even total: an empty name takes 2
        // bytes, one of 3 characters takes 4, one of 4 takes 6.
        const qint64 nameBytes = (1 + qint64(uchar(block[6])) + 1) & ~qint64(1);
        qint64 p = pos + 6 + nameBytes;
        if (length - p < 4)
            break;
        const qint64 size = be32(data + p);
        p += 4;
        if (length - p < size)
            break;
        const char* body = data + p;
        // The horizontal value is at byte 0 and the vertical one at byte 8. A stored 0x00480000 is
        // 4718592 / 65536 = 72 pixels per inch. Both must be in range, or neither is taken.
        if (id == kResolutionResource && size > 15) {
            const double x = be32(body) / kFixedOne;
            const double y = be32(body + 8) / kFixedOne;
            if (x > 0 && x < kMaxResolution && y > 0 && y < kMaxResolution) {
                if (hasResolution)
                    *hasResolution = true;
                if (dpiX)
                    *dpiX = x;
                if (dpiY)
                    *dpiY = y;
            }
        } else if (id == kIccProfileResource) {
            if (iccProfile) {
                try {
                    *iccProfile = QByteArray(body, size);
                } catch (const std::bad_alloc&) {
                    break; // a block that cannot be held ends the walk, as one that cannot be read
                }
            }
        } else if (id == kAlphaNamesResource && size > 1) {
            // The body is a list of names, each led by its length byte. Only the first is
            // compared, as it belongs to the first channel after the colour planes, the one
            // decodePsd reads as alpha.
            const qint64 nameLength = uchar(body[0]);
            static constexpr char kTransparency[] = "Transparency";
            const bool named = nameLength == qint64(sizeof kTransparency - 1) && nameLength < size
                && std::memcmp(body + 1, kTransparency, size_t(nameLength)) == 0;
            if (transparencyName)
                *transparencyName = named;
        }
        any = true;
        // Bodies are padded to an even length, so one of 5 bytes takes 6. If the last pad byte is
        // absent, pos ends one past the data and the loop condition stops the walk.
        pos = p + size + (size & 1);
    }
    return any;
}

// On failure ok stays false and error is set, though fields read before the failure keep their
// values.
PsdHeader readPsdHeader(const char* data, qint64 length)
{
    PsdHeader h;
    if (!data || length < kHeaderBytes || std::memcmp(data, "8BPS", 4) != 0) {
        h.error = QLatin1String(kNotPhotoshop);
        return h;
    }
    const quint16 version = be16(data + 4);
    const int channels = be16(data + 12);
    const quint32 height = be32(data + 14);
    const quint32 width = be32(data + 18);
    // The side limit also keeps the casts to int and the later 64-bit size products from
    // overflowing.
    if ((version != 1 && version != 2) || channels < 1 || channels > kMaxChannels || width < 1
        || width > kMaxPsdSide || height < 1 || height > kMaxPsdSide) {
        h.error = QLatin1String(kBadHeader);
        return h;
    }
    h.isPsb = version == 2;
    h.size = QSize(int(width), int(height));
    h.channels = channels;
    h.depth = be16(data + 22);
    h.mode = be16(data + 24);

    // Section lengths are unsigned and may be huge: compare against what remains, never add blindly.
    qint64 pos = kHeaderBytes;
    // Reads a section's length and moves pos past its body. The length is compared unsigned before
    // it is cast, so a huge 64-bit value cannot turn negative and move pos backwards. The outputs
    // are set only on success.
    auto skipSection = [&](int lengthBytes, qint64* start, quint64* size) {
        if (length - pos < lengthBytes)
            return false;
        const quint64 n = lengthBytes == 8 ? be64(data + pos) : be32(data + pos);
        pos += lengthBytes;
        if (n > quint64(length - pos))
            return false;
        *start = pos;
        *size = n;
        pos += qint64(n);
        return true;
    };
    qint64 start = 0;
    quint64 size = 0;
    // The first call passes over the colour mode data; the second overwrites start and size with
    // the image resources, which are the ones used below.
    if (!skipSection(4, &start, &size) || !skipSection(4, &start, &size)) {
        h.error = QLatin1String(kTruncated);
        return h;
    }
    bool transparencyName = false;
    // The result is ignored because a file without resources is still readable; it keeps the
    // default 72 pixels per inch.
    readPhotoshopResources(data + start, qint64(size), &h.hasResolution, &h.dpiX, &h.dpiY, &h.iccProfile,
        &transparencyName);

    const int lengthBytes = h.isPsb ? 8 : 4;
    if (!skipSection(lengthBytes, &start, &size)) {
        h.error = QLatin1String(kTruncated);
        return h;
    }
    bool negativeLayerCount = false;
    // The layer section opens with the length of its layer info, then a signed 16-bit layer count.
    // A negative count marks the first extra channel as the transparency of the merged image:
    // 0xFFFD is -3, three layers with that mark.
    if (size >= quint64(lengthBytes + 2)) {
        const quint64 layerInfo = h.isPsb ? be64(data + start) : be32(data + start);
        if (layerInfo > 1)
            negativeLayerCount = qint16(be16(data + start + lengthBytes)) < 0;
    }
    h.imageDataOffset = pos;

    const int base = baseChannels(h.mode);
    if (base > 0) {
        h.decodable = (h.depth == 8 || h.depth == 16) && h.channels >= base;
        // An extra channel alone may be a saved selection, so it counts as transparency only with
        // the negative layer count or the channel name.
        h.hasTransparency = h.decodable && h.channels > base && (negativeLayerCount || transparencyName);
    }
    // Set even when decodable is false, so size and resolution can still be used for a file whose
    // pixels cannot be decoded.
    h.ok = true;
    return h;
}

QImage decodePsd(const char* data, qint64 length, const PsdHeader& header, QString* error, QString* warning,
    QImage* alpha)
{
    if (!header.ok) {
        setMessage(error, header.error.isEmpty() ? QLatin1String(kNotPhotoshop) : header.error);
        return {};
    }
    if (!header.decodable) {
        setMessage(error, QString::fromLatin1(kCannotPlace).arg(header.mode).arg(header.depth));
        return {};
    }
    // Cleared early, so a later failure does not leave an old image with the caller.
    if (alpha)
        *alpha = QImage();

    const bool cmyk = header.mode == kCmyk;
    const bool grayscale = header.mode == kGrayscale || header.mode == kDuotone;
    const bool mainAlpha = !cmyk && header.hasTransparency;
    const bool separateAlpha = cmyk && alpha && header.hasTransparency && header.channels >= 5;
    // Only one warning is given, and lost transparency takes precedence over reduced depth. It is
    // set before the pixels are checked, so it may accompany an error.
    if (cmyk && warning) {
        if (header.hasTransparency && !separateAlpha)
            *warning = QStringLiteral("The transparency of the CMYK Photoshop file was ignored.");
        else if (header.depth == 16)
            *warning = QStringLiteral("16-bit CMYK was reduced to 8 bits per channel.");
    }

    const qint64 width = header.size.width();
    const qint64 height = header.size.height();
    const Layout layout = layoutFor(header.mode, header.depth, mainAlpha);
    const QString noMemory
        = QStringLiteral("Not enough memory for the Photoshop image (%1 x %2 pixels)").arg(width).arg(height);
    // The image and a byte a pixel for the separate alpha (or the row padding) must fit the budget.
    if (width * height * (layout.bytesPerPixel + 1) > kMaxDecodedImageBytes) {
        setMessage(error, noMemory);
        return {};
    }

    // The image data are checked before anything is allocated.
    const qint64 offset = header.imageDataOffset;
    if (!data || offset < 0 || length - offset < 2) {
        setMessage(error, QLatin1String(kNoComposite));
        return {};
    }
    const int compression = be16(data + offset);
    if (compression > 1) {
        setMessage(error, QLatin1String(kUnsupportedCompression));
        return {};
    }
    // The planes read are the colour planes and at most one more; further channels are left alone.
    const int channelsRead = baseChannels(header.mode) + ((mainAlpha || separateAlpha) ? 1 : 0);
    const qint64 sampleBytes = header.depth / 8;
    const qint64 rowBytes = width * sampleBytes;
    const qint64 rowsRead = height * channelsRead;
    const qint64 payload = offset + 2;
    const qint64 available = length - payload;

    // PackBits rows follow the table of their lengths in table order; the rows needed come first.
    const qint64 entryBytes = header.isPsb ? 4 : 2;
    // The table has an entry for every row of every channel in the file, also those not read, so
    // row data start only after header.channels * height entries.
    const qint64 tableBytes = height * header.channels * entryBytes;
    auto rowLength = [&](qint64 r) {
        const char* entry = data + payload + r * entryBytes;
        return header.isPsb ? qint64(be32(entry)) : qint64(be16(entry));
    };
    if (compression == 0) {
        // Counts the whole rows present; bytes beyond the rows needed are ignored.
        if (available / rowBytes < rowsRead) {
            setMessage(error, QLatin1String(kTruncatedImageData));
            return {};
        }
    } else {
        if (available < tableBytes) {
            setMessage(error, QLatin1String(kTruncatedImageData));
            return {};
        }
        // Every row must lie in the data and hold enough runs for a full row; this bounds the
        // expansion of the compressed data before the image is allocated.
        const qint64 minRowBytes = (rowBytes + kPackBitsMaxRun - 1) / kPackBitsMaxRun * kPackBitsMinRunBytes;
        // With rows of 1000 bytes the minimum is 1127 / 128 = 8 runs, or 16 bytes.
        qint64 at = payload + tableBytes;
        for (qint64 r = 0; r < rowsRead; ++r) {
            const qint64 n = rowLength(r);
            // The decoding loop moves through the data by these same lengths without checking them
            // again, so this test is what keeps it inside the buffer.
            if (n < minRowBytes || n > length - at) {
                setMessage(error, QLatin1String(kBadRow));
                return {};
            }
            at += n;
        }
    }

    QImage image(int(width), int(height), layout.format);
    QImage alphaImage;
    if (separateAlpha)
        alphaImage = QImage(int(width), int(height), QImage::Format_Alpha8);
    if (image.isNull() || (separateAlpha && alphaImage.isNull())) {
        setMessage(error, noMemory);
        return {};
    }
    // Only three of the four components are written below; the fill sets the unused one to its
    // opaque value.
    if (layout.format == QImage::Format_RGBX64)
        image.fill(Qt::white);

    QByteArray rowBuffer;
    if (compression == 1)
        rowBuffer.resize(rowBytes);
    auto* unpacked = reinterpret_cast<uchar*>(rowBuffer.data());
    qint64 rowStart = payload + tableBytes; // of the next PackBits row
    // Samples are big-endian, so the high byte of a 16-bit sample is its first byte.
    for (int c = 0; c < channelsRead; ++c) {
        for (qint64 y = 0; y < height; ++y) {
            // Planes are stored whole, one after the other: with a height of 100, row 5 of the
            // second plane is row 105.
            const qint64 r = c * height + y;
            const uchar* row;
            if (compression == 0) {
                row = reinterpret_cast<const uchar*>(data + payload + r * rowBytes);
            } else {
                const auto* in = reinterpret_cast<const uchar*>(data + rowStart);
                const qint64 n = rowLength(r);
                if (!unpackRow(in, n, unpacked, rowBytes)) {
                    setMessage(error, QLatin1String(kBadRow));
                    return {};
                }
                // Compressed rows differ in length, so their position is a running sum, which is
                // right only while rows are visited in file order.
                rowStart += n;
                row = unpacked;
            }
            if (cmyk) {
                // A fifth plane is read only when separateAlpha holds, so alphaImage is allocated
                // here.
                if (c == 4) {
                    uchar* dst = alphaImage.scanLine(int(y));
                    for (qint64 x = 0; x < width; ++x)
                        dst[x] = row[x * sampleBytes];
                } else {
                    // The file stores 255 for no ink and the image format 255 for full ink, hence
                    // the inversion.
                    uchar* dst = image.scanLine(int(y)) + c;
                    for (qint64 x = 0; x < width; ++x)
                        dst[x * 4] = uchar(255 - row[x * sampleBytes]);
                }
            } else if (layout.components == 0) {
                if (sampleBytes == 1) {
                    // Copies rowBytes rather than the image's line length, because scan lines may
                    // carry padding.
                    std::memcpy(image.scanLine(int(y)), row, size_t(rowBytes));
                } else {
                    auto* dst = reinterpret_cast<quint16*>(image.scanLine(int(y)));
                    for (qint64 x = 0; x < width; ++x)
                        dst[x] = be16(reinterpret_cast<const char*>(row + 2 * x));
                }
            } else {
                // The second plane of a gray image is its alpha and goes to component 3;
                // components 1 and 2 stay unset until removeMainMatte fills them.
                const int component = (grayscale && c == 1) ? 3 : c;
                if (sampleBytes == 1) {
                    uchar* dst = image.scanLine(int(y)) + component;
                    for (qint64 x = 0; x < width; ++x)
                        dst[x * layout.components] = row[x];
                } else {
                    // The pointer is cast before the component is added, so the offset counts
                    // 16-bit samples, not bytes.
                    auto* dst = reinterpret_cast<quint16*>(image.scanLine(int(y))) + component;
                    for (qint64 x = 0; x < width; ++x)
                        dst[x * layout.components] = be16(reinterpret_cast<const char*>(row + 2 * x));
                }
            }
        }
    }

    // Has to wait for the whole plane loop, since alpha is the last plane read.
    if (mainAlpha) {
        if (header.depth == 16)
            removeMainMatte<quint16>(image, grayscale, 65535);
        else
            removeMainMatte<uchar>(image, grayscale, 255);
    }
    if (separateAlpha) {
        removeCmykMatte(image, alphaImage);
        *alpha = alphaImage;
    }
    // QImage keeps dots per metre, so 72 pixels per inch becomes 2835. Without a stored resolution
    // the image keeps Qt's default.
    if (header.hasResolution) {
        image.setDotsPerMeterX(qRound(header.dpiX / kMetresPerInch));
        image.setDotsPerMeterY(qRound(header.dpiY / kMetresPerInch));
    }
    return image;
}

} // namespace qv::io
