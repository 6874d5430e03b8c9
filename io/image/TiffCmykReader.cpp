/*
 * Turns an ink-separated (CMYK) TIFF held in memory into an 8-bit CMYK image, with a separate
 * alpha plane when the file declares one. The first directory is parsed into a TiffLayout, which
 * the decoder then checks for the one arrangement it handles: chunky strips of 8 or 16-bit
 * samples. Sizes, strip positions and plausible compression ratios are settled before any pixel
 * memory is allocated, and the copy loops rely on those checks instead of testing bounds again.
 * Each strip is then unpacked, has its prediction undone, and is copied row by row. A failure at
 * any stage discards the partial images and leaves just a message.
 */
#include "io/image/TiffCmykReader.h"

#include "core/CheckedLists.h"
#include "io/image/ImageBudget.h"
#include "io/Inflate.h"
#include "io/image/TiffLzw.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <new>

namespace qv::io {

namespace {

constexpr quint16 kTiffMagic = 42;
constexpr qint64 kEntryBytes = 12;
constexpr quint32 kMaxValueCount = 10000000; // larger arrays are not layout tags of a sane file

// Directory entries with other tags are skipped, so a file may carry any extra metadata.
enum Tag : quint16 {
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kPlanarConfiguration = 284,
    kPredictor = 317,
    kTileWidth = 322,
    kTileOffsets = 324,
    kExtraSamples = 338,
};

// Entries of any other field type are passed over by readTiffLayout as if they were absent.
enum FieldType : quint16 { kByte = 1, kShort = 3, kLong = 4 };

// The two deflate codes are decoded identically, both as zlib streams.
enum Compression : quint32 {
    kNone = 1,
    kLzw = 5,
    kDeflate = 8,
    kPackBits = 32773,
    kDeflateOld = 32946,
};

constexpr quint32 kSeparated = 5; // photometric interpretation of ink separations
constexpr quint32 kMinSamples = 4;
constexpr quint32 kMaxSamples = 64;
constexpr quint32 kMaxTiffSide = 300000;
constexpr quint32 kChunky = 1;
constexpr quint32 kNoPredictor = 1;
constexpr quint32 kHorizontalPredictor = 2;
constexpr quint32 kAssociatedAlpha = 1;
constexpr quint32 kUnassociatedAlpha = 2;
constexpr qint64 kMaxRowBytes = qint64(1) << 31;
// Values the directory's lists may hold over all its entries. An image we decode within the memory
// budget has at most kMaxTiffSide rows, so its strip offsets and byte counts need at most 2 * kMaxTiffSide
// values even at one row a strip; four times that leaves real files far below, yet a directory that
// repeats a long list cannot keep the reader busy for minutes.
constexpr qint64 kMaxDirectoryValues = 4 * 2 * qint64(kMaxTiffSide);

constexpr qint64 kCmykBytes = 4; // one Format_CMYK8888 pixel
constexpr qint64 kAlphaBytes = 1; // one Format_Alpha8 pixel
// The most output one input byte can yield, per compression: a 2-byte PackBits run gives 128 bytes;
// an LZW code of at least 9 bits gives at most 4096 (DEFLATE's is kMaxInflateRatio).
constexpr qint64 kPackBitsMaxRatio = 64;
// The integer division gives 3640, so the added 1 rounds the bound up to 3641 and no valid strip
// is refused by truncation.
constexpr qint64 kLzwMaxRatio = 4096 * 8 / 9 + 1;

const char kNotTiff[] = "Not a TIFF file this reader understands";
const char kUnsupported[] = "A kind of CMYK TIFF this reader does not decode";
const char kDamaged[] = "Damaged TIFF file";
const char kOutside[] = "Damaged TIFF file (image data outside the file)";
const char kBadStrip[] = "Damaged TIFF file (a strip could not be decoded)";
const char kRowsMissing[] = "Damaged TIFF file (rows are missing)";
const char kNoMemory[] = "Not enough memory for the image";
const char kTooManyValues[] = "Damaged TIFF file (too many directory values)";

// A view of bytes it does not own, read in the file's byte order. It checks no bounds: callers
// must have proved that the whole value at an offset lies inside the buffer.
struct Reader
{
    const uchar* data;
    bool bigEndian;

    template<typename T>
    T read(qint64 at) const
    {
        // The Qt endian readers accept unaligned addresses, which matters because offsets come
        // from the file and may be odd.
        return bigEndian ? qFromBigEndian<T>(data + at) : qFromLittleEndian<T>(data + at);
    }
    quint16 u16(qint64 at) const { return read<quint16>(at); }
    quint32 u32(qint64 at) const { return read<quint32>(at); }
};

// PackBits into exactly `expected` bytes; false when the input ends first.
bool unpackBits(const uchar* in, qint64 length, uchar* out, qint64 expected)
{
    qint64 i = 0;
    qint64 o = 0;
    while (o < expected && i < length) {
        // The control byte is signed: 0 to 127 copies the next n + 1 bytes, -1 to -127 repeats the
        // next byte 1 - n times, and -128 does nothing. For example FE AA reads as n = -2 and
        // writes AA three times.
        const int n = static_cast<signed char>(in[i++]);
        if (n >= 0) {
            // Clamped to both the input left and the room left, so a run that overshoots either is
            // cut instead of reading or writing past the end.
            const qint64 count = std::min({qint64(n) + 1, length - i, expected - o});
            std::memcpy(out + o, in + i, size_t(count));
            // Advances by the full run even when the copy was cut; i may then pass length, which
            // just ends the loop.
            i += n + 1;
            o += count;
        } else if (n != -128 && i < length) {
            const qint64 count = std::min(qint64(1 - n), expected - o);
            std::memset(out + o, in[i++], size_t(count));
            o += count;
        }
    }
    return o >= expected;
}

// Horizontal prediction stores each sample as its difference from the same channel one pixel to
// the left. Rows are restored in place, left to right, because each sum needs its left neighbour
// already restored. Every row starts afresh: its first pixel is stored as is, so the loops begin
// at index `samples`.
void undoPredictor(uchar* strip, qint64 rows, qint64 rowBytes, qint64 width, int samples, int sampleBytes,
    bool bigEndian)
{
    for (qint64 r = 0; r < rows; ++r) {
        uchar* row = strip + r * rowBytes;
        if (sampleBytes == 1) {
            // Sums wrap modulo 256: stored values 10, 5, 250 in one channel become 10, 15, 9.
            for (qint64 i = samples; i < width * samples; ++i)
                row[i] = uchar(row[i] + row[i - samples]);
            continue;
        }
        const Reader reader { row, bigEndian };
        for (qint64 i = samples; i < width * samples; ++i) {
            // 16-bit samples are added as whole numbers modulo 65536, since a carry out of the low
            // byte changes the high one: 0x00FF plus 0x0001 must give 0x0100.
            const quint16 v = quint16(reader.u16(2 * i) + reader.u16(2 * (i - samples)));
            // Written back in the file's own byte order, because the next pixel reads this sample
            // again through the same reader.
            row[2 * i + (bigEndian ? 0 : 1)] = uchar(v >> 8);
            row[2 * i + (bigEndian ? 1 : 0)] = uchar(v & 0xff);
        }
    }
}

} // namespace

// Fills `out` from the first directory. Data that is not a readable TIFF returns false and leaves
// `error` untouched, while a directory with too many values also sets a message; decodeCmykTiff
// tells the two apart that way. Fields whose tags are absent keep the values `out` came with, and
// on failure `out` may be partly filled.
bool readTiffLayout(const char* data, qint64 length, bool* bigEndian, TiffLayout& out, QString* error)
{
    // Eight bytes are the whole header: byte order mark, magic number and directory offset.
    if (!data || length < 8)
        return false;
    bool big;
    if (data[0] == 'I' && data[1] == 'I')
        big = false;
    else if (data[0] == 'M' && data[1] == 'M')
        big = true;
    else
        return false;
    if (bigEndian)
        *bigEndian = big;
    const Reader r { reinterpret_cast<const uchar*>(data), big };
    if (r.u16(2) != kTiffMagic)
        return false;
    const qint64 directory = r.u32(4);
    if (directory > length || length - directory < 2)
        return false;
    const qint64 entries = r.u16(directory);
    // Dividing the space left by the entry size proves that every entry lies inside the file
    // before the loop reads any.
    if ((length - directory - 2) / kEntryBytes < entries)
        return false;

    qint64 valuesRead = 0;
    bool tooMany = false;
    for (qint64 e = 0; e < entries; ++e) {
        const qint64 at = directory + 2 + e * kEntryBytes;
        const quint16 tag = r.u16(at);
        const quint16 type = r.u16(at + 2);
        const quint32 count = r.u32(at + 4);
        // Requiring a count of at least 1 is what lets value(0) be read below without a further
        // check.
        if ((type != kByte && type != kShort && type != kLong) || count < 1 || count > kMaxValueCount)
            continue;
        const qint64 elementBytes = type == kByte ? 1 : type == kShort ? 2 : 4;
        const qint64 total = elementBytes * count;
        // Values of up to 4 bytes in total sit in the entry itself; larger ones are stored
        // elsewhere and the entry holds their offset. Two shorts fit inline, three need 6 bytes
        // and do not.
        qint64 base = at + 8;
        if (total > 4) {
            base = r.u32(at + 8);
            // An array reaching outside the file makes its entry be skipped, not the whole
            // directory refused.
            if (base > length || length - base < total)
                continue;
        }
        auto value = [&](qint64 i) -> quint32 {
            const qint64 p = base + i * elementBytes;
            return type == kByte ? r.data[p] : type == kShort ? r.u16(p) : r.u32(p);
        };
        // Charges the list against the directory's total before allocating it. With a limit of
        // 2,400,000, two lists of 1,500,000 values stop at the second. The empty list returned
        // then is never used, because tooMany ends the parse right after the switch.
        auto all = [&] {
            valuesRead += count;
            if (valuesRead > kMaxDirectoryValues) {
                tooMany = true;
                return QList<quint32>();
            }
            QList<quint32> values = qv::core::sizedList<quint32>(count);
            for (qint64 i = 0; i < count; ++i)
                values[i] = value(i);
            return values;
        };
        // A repeated tag replaces what the earlier entry stored, yet both lists count towards the
        // total.
        switch (tag) {
        case kImageWidth: out.width = value(0); break;
        case kImageLength: out.height = value(0); break;
        case kBitsPerSample: out.bitsPerSample = all(); break;
        case kCompression: out.compression = value(0); break;
        case kPhotometric: out.photometric = value(0); break;
        case kStripOffsets: out.stripOffsets = all(); break;
        case kSamplesPerPixel: out.samplesPerPixel = value(0); break;
        case kRowsPerStrip: out.rowsPerStrip = value(0); break;
        case kStripByteCounts: out.stripByteCounts = all(); break;
        case kPlanarConfiguration: out.planarConfiguration = value(0); break;
        case kPredictor: out.predictor = value(0); break;
        case kTileWidth:
        // Presence alone marks the file as tiled; the tile values are not read, since the decoder
        // refuses such files.
        case kTileOffsets: out.tiled = true; break;
        case kExtraSamples: out.extraSamples = all(); break;
        default: break;
        }
        if (tooMany) {
            if (error)
                *error = QLatin1String(kTooManyValues);
            return false;
        }
    }
    return true;
}

// Returns either the finished images or an empty result with `error` set. `data` must stay valid
// during the call, as uncompressed strips are read straight from it; the returned images hold
// their own pixels.
CmykTiffImage decodeCmykTiff(const char* data, qint64 length)
{
    CmykTiffImage result;
    // Replacing the result first frees any images already allocated, so a caller never sees a
    // half-decoded picture.
    auto fail = [&result](const char* message) {
        result = CmykTiffImage();
        result.error = QLatin1String(message);
        return result;
    };

    TiffLayout t;
    bool bigEndian = false;
    QString refused;
    if (!readTiffLayout(data, length, &bigEndian, t, &refused)) {
        result.error = refused.isEmpty() ? QString(QLatin1String(kNotTiff)) : refused;
        return result;
    }
    // A missing bit depth counts as 1, which the support check below then refuses.
    const quint32 depth = t.bitsPerSample.isEmpty() ? 1 : t.bitsPerSample.first();
    const auto differs = [depth](quint32 bits) { return bits != depth; };
    if (std::any_of(t.bitsPerSample.cbegin(), t.bitsPerSample.cend(), differs))
        return fail("Samples of different depths");
    const bool compressionKnown = t.compression == kNone || t.compression == kLzw || t.compression == kDeflate
        || t.compression == kDeflateOld || t.compression == kPackBits;
    // The arithmetic below depends on these limits: sides of 1 to 300000 and at most 64 samples
    // keep the size products well within 64 bits, and equally long strip lists let one index serve
    // both.
    if (t.photometric != kSeparated || t.samplesPerPixel < kMinSamples || t.samplesPerPixel > kMaxSamples
        || (depth != 8 && depth != 16) || t.tiled || t.planarConfiguration != kChunky || t.width < 1
        || t.width > kMaxTiffSide || t.height < 1 || t.height > kMaxTiffSide || t.stripOffsets.isEmpty()
        || t.stripOffsets.size() != t.stripByteCounts.size() || !compressionKnown
        || (t.predictor != kNoPredictor && t.predictor != kHorizontalPredictor))
        return fail(kUnsupported);

    const qint64 width = t.width;
    const qint64 height = t.height;
    const int samples = int(t.samplesPerPixel);
    const int sampleBytes = int(depth / 8);
    // A strip may claim more rows than the image has, as single-strip files often do with a huge
    // value; clamping keeps the strip size realistic.
    const qint64 rowsPerStrip = std::min<qint64>(t.rowsPerStrip, height);
    const qint64 rowBytes = samples * sampleBytes * width;
    // Zero rows per strip must be stopped here, since the strip count below divides by it.
    if (rowsPerStrip == 0 || rowBytes > kMaxRowBytes)
        return fail(kDamaged);
    // The fifth sample is taken as alpha if the first extra sample is declared as either alpha
    // kind; otherwise it is skipped like any other extra channel.
    const bool hasAlpha = samples > 4 && !t.extraSamples.isEmpty()
        && (t.extraSamples.first() == kAssociatedAlpha || t.extraSamples.first() == kUnassociatedAlpha);
    const bool predicted = t.predictor == kHorizontalPredictor;
    const bool deflated = t.compression == kDeflate || t.compression == kDeflateOld;

    // Everything the strips promise is checked before the images are allocated: the images and one
    // strip buffer fit the budget, the strips cover every row, lie inside the file and are long
    // enough to yield their rows.
    const qint64 imageBytes = width * height * (kCmykBytes + (hasAlpha ? kAlphaBytes : 0));
    qint64 stripBytes = rowsPerStrip * rowBytes; // a decoded strip, or a copy to undo prediction in
    if (t.compression == kNone && !predicted)
        stripBytes = 0; // read in place
    else if (t.compression == kLzw)
        stripBytes += kTiffLzwSlack;
    if (imageBytes + stripBytes > kMaxDecodedImageBytes)
        return fail(kNoMemory);
    // Rounds up: 10 rows at 4 a strip need 3 strips. Surplus strips in the file are ignored.
    const qint64 stripsNeeded = (height + rowsPerStrip - 1) / rowsPerStrip;
    if (t.stripOffsets.size() < stripsNeeded)
        return fail(kRowsMissing);
    const qint64 ratio = t.compression == kNone ? 1
        : t.compression == kPackBits            ? kPackBitsMaxRatio
        : t.compression == kLzw                 ? kLzwMaxRatio
                                                : kMaxInflateRatio;
    for (qint64 s = 0; s < stripsNeeded; ++s) {
        const qint64 offset = t.stripOffsets[s];
        const qint64 count = t.stripByteCounts[s];
        // Comparing the offset first and then the space left proves the strip lies inside the
        // file, which every later read from it relies on.
        if (offset > length || length - offset < count)
            return fail(kOutside);
        // The last strip may be shorter: with 10 rows at 4 a strip, strip 2 holds min(4, 10 - 8) =
        // 2 rows.
        const qint64 expected = std::min(rowsPerStrip, height - s * rowsPerStrip) * rowBytes;
        // Refuses strips that could not fill their rows even at the best ratio: 10 PackBits bytes
        // yield at most 640. For uncompressed data the ratio is 1, so this is also what keeps the
        // direct reads inside the strip.
        if (count * ratio < expected)
            return fail(kBadStrip);
    }

    result.cmyk = QImage(int(width), int(height), QImage::Format_CMYK8888);
    if (hasAlpha)
        result.alpha = QImage(int(width), int(height), QImage::Format_Alpha8);
    // QImage reports a failed allocation as a null image, not by throwing.
    if (result.cmyk.isNull() || (hasAlpha && result.alpha.isNull()))
        return fail(kNoMemory);
    // One strip buffer serves every strip; the inflater makes its own output.
    QByteArray strip;
    // Reserved once at full strip size, so the resizes for copied and PackBits strips stay within
    // it and running out of memory shows up here.
    if (stripBytes > 0 && !deflated) {
        try {
            strip.resizeForOverwrite(stripBytes);
        } catch (const std::bad_alloc&) {
            return fail(kNoMemory);
        }
    }

    // Only the most significant byte of a 16-bit sample is kept.
    const int high = sampleBytes == 2 && !bigEndian ? 1 : 0;
    const qint64 pixelBytes = qint64(samples) * sampleBytes;
    qint64 rowsDone = 0;
    for (qint64 s = 0; s < stripsNeeded; ++s) {
        const char* in = data + t.stripOffsets[s];
        const qint64 count = t.stripByteCounts[s];
        const qint64 rows = std::min(rowsPerStrip, height - rowsDone);
        const qint64 expected = rows * rowBytes;
        // Stays null unless the strip can be read in place; null means that the rows are in
        // `strip`.
        const uchar* pixels = nullptr;
        switch (t.compression) {
        case kNone:
            if (predicted) {
                strip.resize(expected); // prediction is undone in a copy
                std::memcpy(strip.data(), in, size_t(expected));
            } else {
                pixels = reinterpret_cast<const uchar*>(in);
            }
            break;
        case kLzw:
            if (!decodeTiffLzw(in, count, strip, expected) || strip.size() < expected)
                return fail(kBadStrip);
            break;
        case kPackBits:
            strip.resize(expected);
            if (!unpackBits(reinterpret_cast<const uchar*>(in), count, reinterpret_cast<uchar*>(strip.data()),
                    expected))
                return fail(kBadStrip);
            break;
        default: {
            strip = QByteArray(); // the last strip's buffer goes before the next one grows
            // A stream cut short after the needed bytes, or with a bad checksum, still holds the rows.
            InflateResult inflated = zlibDecompress(QByteArray::fromRawData(in, count), expected);
            // The amount of output decides success, not the error; the message just separates lack
            // of memory from damaged data.
            if (inflated.data.size() < expected)
                return fail(inflated.error == QLatin1String(kInflateNoMemory) ? kNoMemory : kBadStrip);
            strip = std::move(inflated.data);
            break;
        }
        }
        if (!pixels) {
            auto* decoded = reinterpret_cast<uchar*>(strip.data());
            // Must come before the copy below, which drops the low bytes that 16-bit prediction
            // still needs.
            if (predicted)
                undoPredictor(decoded, rows, rowBytes, width, samples, sampleBytes, bigEndian);
            pixels = reinterpret_cast<const uchar*>(strip.constData());
        }

        for (qint64 r = 0; r < rows; ++r) {
            // Starting `high` bytes in makes every step of sampleBytes land on a high byte, so one
            // loop serves both depths.
            const uchar* src = pixels + r * rowBytes + high;
            const int y = int(rowsDone + r);
            uchar* cmyk = result.cmyk.scanLine(y);
            uchar* alpha = hasAlpha ? result.alpha.scanLine(y) : nullptr;
            // Steps by the whole pixel, which passes over channels beyond the inks and alpha.
            for (qint64 x = 0; x < width; ++x, src += pixelBytes) {
                for (int c = 0; c < 4; ++c)
                    cmyk[4 * x + c] = src[c * sampleBytes];
                if (alpha)
                    alpha[x] = src[4 * sampleBytes];
            }
        }
        rowsDone += rows;
    }
    if (rowsDone < height)
        return fail(kRowsMissing);

    result.reducedFrom16 = depth == 16;
    // Counts every channel beyond the four inks, including one that was decoded as alpha.
    result.extraChannels = samples - 4;
    return result;
}

} // namespace qv::io
