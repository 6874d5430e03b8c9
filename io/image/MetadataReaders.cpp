/*
 * Extracts size, colour layout, resolution, orientation and ICC profile from the headers of PNG,
 * JPEG, TIFF, BMP, GIF and WebP data, without decoding pixels. Each probe function takes a raw
 * byte range, checks offsets against its length before reading, writes into the caller's
 * ImageProbe and returns false when it cannot establish a pixel size. The TIFF directory reader is
 * the shared core: TIFF files use it directly, while PNG, JPEG and WebP hand it their embedded
 * EXIF block. A probe may already be partly filled when false comes back, so its fields count only
 * after true.
 */
#include "io/image/MetadataReaders.h"

#include "color/Profile.h"

#include "io/Inflate.h"
#include "io/image/ImageBytes.h"
#include "io/image/PsdReader.h"

#include <QMap>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace qv::io {

namespace {

constexpr double kCmPerInch = 2.54;
constexpr qint64 kMaxIccInflated = qint64(64) << 20; // a PNG profile beyond 64 MiB is a bomb, not a profile

quint16 le16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 le32(const char* p) { return qFromLittleEndian<quint32>(p); }
qint32 le32s(const char* p) { return qFromLittleEndian<qint32>(p); }
// The uchar casts matter where char is signed: a byte 0x80 would otherwise widen to 0xFFFFFF80 and
// spoil the higher bytes.
quint32 le24(const char* p) { return quint32(uchar(p[0])) | quint32(uchar(p[1])) << 8 | quint32(uchar(p[2])) << 16; }

// The length is compared first, so memcmp stays inside the data. Callers may count the literal's
// terminating zero in textLength to demand a zero byte after the text.
bool startsWith(const char* p, qint64 length, const char* text, qint64 textLength)
{
    return length >= textLength && std::memcmp(p, text, size_t(textLength)) == 0;
}

// Doubles from damaged files can be anything; converting an out-of-range double to int is undefined.
int toInt(double v)
{
    // The negated comparisons also catch NaN, for which every comparison is false. NaN becomes 0
    // and the rest clamps: an unsigned TIFF value of 4294967295 turns into INT_MAX, which the
    // pixel size check then rejects.
    if (!(v > INT_MIN) || !(v < INT_MAX))
        return std::isnan(v) ? 0 : (v > 0 ? INT_MAX : INT_MIN);
    return int(v);
}

// A PNG "sRGB" chunk names the built-in sRGB profile.
const QByteArray& srgbProfileBytes()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and later PNGs share the same bytes.
    static const QByteArray bytes = qv::color::Profile::sRGB().data();
    return bytes;
}

// The resolution of a TIFF directory or EXIF block: inch or centimetre units, Y falling back to X.
void applyTiffResolution(const TiffSummary& s, ImageProbe& probe)
{
    // A missing tag 282 leaves 0 here, and a rational with a zero denominator also reads as 0;
    // both leave the probe's resolution untouched.
    const double x = s.xResolution;
    if (!(x > 0) || !std::isfinite(x))
        return;
    // Unit 3 counts pixels per centimetre, so 118.11 becomes 118.11 * 2.54 = 300 ppi. Other units,
    // such as 1 for no absolute unit, give only an aspect ratio and are ignored.
    double factor = 0;
    if (s.resolutionUnit == 2)
        factor = 1;
    else if (s.resolutionUnit == 3)
        factor = kCmPerInch;
    else
        return;
    double y = s.yResolution;
    if (!(y > 0) || !std::isfinite(y))
        y = x;
    probe.setResolution(x * factor, y * factor);
}

// One TIFF field: its byte order and where its first element lies.
struct TiffReader
{
    bool bigEndian = false;

    quint16 u16(const char* p) const { return bigEndian ? be16(p) : le16(p); }
    quint32 u32(const char* p) const { return bigEndian ? be32(p) : le32(p); }

    // Bytes per element of a TIFF field type. The directory reader multiplies this by the element
    // count for its bounds check, so it must never be smaller than what first() reads for the same
    // type: a rational (5 or 10) is two 32-bit numbers, hence 8.
    static qint64 elementSize(int type)
    {
        switch (type) {
        case 3:
        case 8:
            return 2;
        case 4:
        case 9:
        case 11:
        case 13:
            return 4;
        case 5:
        case 10:
        case 12:
            return 8;
        default:
            return 1;
        }
    }

    // Decodes just the first element, widened to double, which holds every 32-bit integer exactly.
    // Text (2) and floating-point types (11, 12) yield 0. The caller must have checked that the
    // whole element is readable at v.
    double first(int type, const char* v) const
    {
        switch (type) {
        case 1:
        case 7:
            return uchar(v[0]);
        case 3:
            return u16(v);
        case 4:
        case 13:
            return u32(v);
        case 5: {
            // A rational is numerator then denominator: 3000000 over 10000 gives 300. A zero
            // denominator gives 0, which the resolution code treats as absent.
            const quint32 den = u32(v + 4);
            return den == 0 ? 0 : double(u32(v)) / den;
        }
        case 6:
            return qint8(v[0]);
        case 8:
            return qint16(u16(v));
        case 9:
            return qint32(u32(v));
        case 10: {
            const auto den = qint32(u32(v + 4));
            return den == 0 ? 0 : double(qint32(u32(v))) / den;
        }
        default:
            return 0;
        }
    }
};

} // namespace

// Every failing return comes before the first write to out, so a false result leaves the summary
// as it was. Tags that are absent or skipped keep their defaults, and a repeated tag overwrites
// the earlier one. Offsets count from data, so an EXIF caller must pass the address of the byte
// order mark, not of the "Exif" prefix.
bool readTiffDirectory(const char* data, qint64 length, TiffSummary& out, bool copyArrays)
{
    constexpr qint64 kHeaderBytes = 8;
    constexpr qint64 kEntryBytes = 12;
    constexpr quint16 kMagic = 42;
    if (length < kHeaderBytes)
        return false;
    // The two-letter mark decides how every later number is read, so it has to be settled before
    // the magic number 42 is compared.
    TiffReader r;
    if (std::memcmp(data, "II", 2) == 0)
        r.bigEndian = false;
    else if (std::memcmp(data, "MM", 2) == 0)
        r.bigEndian = true;
    else
        return false;
    if (r.u16(data + 2) != kMagic)
        return false;
    // Testing the offset first, then the two bytes of the entry count, keeps the next read inside
    // the data.
    const qint64 directory = r.u32(data + 4);
    if (directory > length || length - directory < 2)
        return false;
    const qint64 count = r.u16(data + directory);
    // The whole entry table must fit, which lets the loop read any entry without further checks.
    // The 64-bit product is at most 65535 * 12 = 786420.
    if (count * kEntryBytes > length - directory - 2)
        return false;

    for (qint64 i = 0; i < count; ++i) {
        const char* e = data + directory + 2 + i * kEntryBytes;
        const int tag = r.u16(e);
        const int type = r.u16(e + 2);
        const quint32 n = r.u32(e + 4);
        // An unusable entry is skipped rather than failing the directory, so one damaged tag
        // doesn't cost the others.
        if (type < 1 || type > 13 || n == 0)
            continue;
        // 64-bit product: a 32-bit count times an 8-byte element cannot overflow it.
        const quint64 bytes = quint64(n) * quint64(TiffReader::elementSize(type));
        const char* v = e + 8;
        // Values of up to four bytes sit in the entry itself; larger ones are reached through an
        // offset. One 16-bit sample depth takes 2 bytes and is inline, while three of them take 6
        // bytes and lie elsewhere.
        if (bytes > 4) {
            const quint64 offset = r.u32(e + 8);
            // Subtracting from the length after the offset has been checked avoids a sum of offset
            // and size. This test also guarantees that the array copies below stay in range.
            if (offset > quint64(length) || bytes > quint64(length) - offset)
                continue;
            v = data + offset;
        }
        const double value = r.first(type, v);
        switch (tag) {
        case 256:
            out.width = toInt(value);
            break;
        case 257:
            out.height = toInt(value);
            break;
        case 258:
            out.bitsPerSample = toInt(value);
            break;
        case 259:
            out.compression = toInt(value);
            break;
        case 262:
            out.photometric = toInt(value);
            break;
        case 274:
            // Out-of-range orientations are dropped here, so callers can copy the field without
            // checking it again.
            if (value >= 1 && value <= 8)
                out.orientation = toInt(value);
            break;
        case 277:
            out.samplesPerPixel = toInt(value);
            break;
        case 282:
            out.xResolution = value;
            break;
        case 283:
            out.yResolution = value;
            break;
        case 296:
            out.resolutionUnit = toInt(value);
            break;
        case 338:
            // The element count says how many extra samples there are; the value gives the type of
            // the first one only.
            out.extraSampleCount = toInt(double(n));
            out.extraSampleType = toInt(value);
            break;
        case 34377:
            if (copyArrays)
                out.photoshopResources = QByteArray(v, qsizetype(bytes));
            break;
        case 34675:
            if (copyArrays)
                out.iccProfile = QByteArray(v, qsizetype(bytes));
            break;
        default:
            break;
        }
    }
    return true;
}

// Walks the chunks from just past the signature, which it does not check itself, and stops at the
// first IDAT or IEND. Metadata placed after the pixel data is therefore not seen. Success requires
// a valid IHDR.
bool probePng(const char* data, qint64 length, ImageProbe& probe)
{
    constexpr qint64 kSignatureBytes = 8;
    constexpr qint64 kChunkOverhead = 12; // length, type, CRC
    constexpr qint64 kIhdrBytes = 13;
    constexpr qint64 kPhysBytes = 9;
    constexpr int kUnitMetre = 1;
    bool header = false;
    qint64 pos = kSignatureBytes;
    while (length - pos >= kChunkOverhead) {
        const qint64 size = be32(data + pos);
        const char* type = data + pos + 4;
        const char* d = data + pos + 8;
        // Only the payload has to be present; a missing CRC is tolerated, because the advance past
        // it then ends the loop.
        if (size > length - pos - 8)
            break;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (size < kIhdrBytes)
                return false;
            const quint32 w = be32(d);
            const quint32 h = be32(d + 4);
            if (!probe.setPixelSize(w, h))
                return false;
            probe.bitsPerChannel = uchar(d[8]);
            switch (uchar(d[9])) {
            case 0:
                probe.colorModel = ColorModel::Gray;
                probe.channels = 1;
                break;
            case 2:
                probe.colorModel = ColorModel::Rgb;
                probe.channels = 3;
                break;
            case 3:
                probe.colorModel = ColorModel::Rgb;
                probe.channels = 1;
                probe.indexed = true;
                // For palette images the IHDR depth is the width of an index, perhaps 1, 2 or 4
                // bits, while the palette colours themselves have 8 bits per channel.
                probe.bitsPerChannel = 8;
                break;
            case 4:
                probe.colorModel = ColorModel::Gray;
                probe.channels = 2;
                probe.hasAlpha = true;
                break;
            case 6:
                probe.colorModel = ColorModel::Rgb;
                probe.channels = 4;
                probe.hasAlpha = true;
                break;
            default:
                return false;
            }
            header = true;
        } else if (std::memcmp(type, "pHYs", 4) == 0) {
            // Unit 1 means pixels per metre: 2835 * 0.0254 is about 72 ppi. Any other unit
            // describes only the pixel aspect ratio.
            if (size >= kPhysBytes && uchar(d[8]) == kUnitMetre)
                probe.setResolution(be32(d) * kMetresPerInch, be32(d + 4) * kMetresPerInch);
        } else if (std::memcmp(type, "iCCP", 4) == 0) {
            // The payload is a profile name, a zero byte, a compression method byte and a zlib
            // stream. With a four-letter name nameEnd is 4, so the stream starts at 6. The
            // raw-data wrapper does not copy, which is fine because it lives only for this call.
            const char* zero = static_cast<const char*>(std::memchr(d, 0, size_t(size)));
            const qint64 nameEnd = zero ? zero - d : -1;
            if (nameEnd >= 1 && size - nameEnd - 1 > 2) {
                const qint64 start = nameEnd + 2; // the compression method byte is skipped
                const InflateResult icc =
                    zlibDecompress(QByteArray::fromRawData(d + start, qsizetype(size - start)), kMaxIccInflated);
                if (icc.ok)
                    probe.setProfileData(icc.data);
            }
        } else if (std::memcmp(type, "sRGB", 4) == 0) {
            // An embedded profile that was already read takes precedence over the built-in one.
            if (probe.profile.isEmpty())
                probe.profile = srgbProfileBytes();
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            probe.hasAlpha = true;
        } else if (std::memcmp(type, "eXIf", 4) == 0) {
            TiffSummary exif;
            // Only the orientation is taken from EXIF here; the resolution comes from pHYs alone.
            if (readTiffDirectory(d, size, exif, false))
                probe.orientation = exif.orientation;
        } else if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        pos += kChunkOverhead + size;
    }
    return header;
}

// Walks the marker segments up to the start of scan, gathering EXIF, ICC chunks and Photoshop data
// as they appear. These are combined only after the walk, because segments may come in any order
// while the precedence between them is fixed.
bool probeJpeg(const char* data, qint64 length, ImageProbe& probe)
{
    constexpr int kSoi = 0xD8;
    constexpr int kEoi = 0xD9;
    constexpr int kSos = 0xDA;
    constexpr int kApp0 = 0xE0;
    constexpr int kApp1 = 0xE1;
    constexpr int kApp2 = 0xE2;
    constexpr int kApp13 = 0xED;
    constexpr int kApp14 = 0xEE;
    constexpr qint64 kExifHeader = 6; // "Exif" and two zero bytes
    constexpr qint64 kIccHeader = 14; // "ICC_PROFILE", a zero byte, sequence number, chunk count
    constexpr qint64 kPhotoshopHeader = 14; // "Photoshop 3.0" and a zero byte
    constexpr qint64 kJfifBytes = 12;
    constexpr qint64 kFrameBytes = 6;

    bool frame = false;
    bool adobe = false;
    bool haveExif = false;
    TiffSummary exif;
    QMap<int, QByteArray> iccChunks;
    int iccCount = 0;
    bool photoshopResolution = false;
    double photoshopX = 0;
    double photoshopY = 0;

    qint64 pos = 2;
    while (length - pos >= 4) {
        // Bytes that are not a marker prefix are stepped over one at a time, so the walk finds its
        // place again after stray data between segments.
        if (uchar(data[pos]) != 0xFF) {
            ++pos;
            continue;
        }
        ++pos;
        // A marker may be preceded by any number of 0xFF fill bytes.
        while (pos < length && uchar(data[pos]) == 0xFF)
            ++pos;
        if (pos >= length)
            break;
        const int marker = uchar(data[pos++]);
        // These codes stand alone without a length field; reading one would take unrelated bytes
        // for a segment size.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= kSoi))
            continue;
        // Entropy-coded data follows the start of scan, so no further header segments are looked
        // for.
        if (marker == kEoi || marker == kSos)
            break;
        if (length - pos < 2)
            break;
        // The stored length includes its own two bytes: a value of 16 means 14 payload bytes.
        // Anything below 2 is impossible and ends the walk.
        const qint64 segment = be16(data + pos);
        if (segment < 2 || segment > length - pos)
            break;
        const char* s = data + pos + 2;
        const qint64 n = segment - 2;
        // Advancing before the segment is examined lets the branches below use continue without
        // looping on the same segment.
        pos += segment;

        // 0xC4, 0xC8 and 0xCC fall inside the frame marker range but are not frames: they are the
        // Huffman table, reserved and arithmetic conditioning markers.
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (frame)
                continue;
            // The frame stores the sample precision first, then height, then width, hence the
            // swapped offsets.
            if (n < kFrameBytes || !probe.setPixelSize(be16(s + 3), be16(s + 1)))
                return false;
            frame = true;
            probe.bitsPerChannel = uchar(s[0]);
            probe.channels = uchar(s[5]);
            probe.colorModel = probe.channels == 1 ? ColorModel::Gray
                : probe.channels == 3              ? ColorModel::Rgb
                : probe.channels == 4              ? ColorModel::Cmyk
                                                   : ColorModel::Unknown;
        } else if (marker == kApp0) {
            if (n >= kJfifBytes && startsWith(s, n, "JFIF", 5)) {
                const int units = uchar(s[7]);
                const double factor = units == 1 ? 1 : units == 2 ? kCmPerInch : 0;
                if (factor > 0)
                    probe.setResolution(be16(s + 8) * factor, be16(s + 10) * factor);
            }
        } else if (marker == kApp1) {
            // The payload must exceed the 6-byte prefix plus the 8-byte TIFF header. Other data,
            // such as XMP, also uses APP1, so the search goes on until one block parses.
            if (!haveExif && n > 14 && startsWith(s, n, "Exif\0", kExifHeader))
                haveExif = readTiffDirectory(s + kExifHeader, n - kExifHeader, exif, false);
        } else if (marker == kApp2) {
            if (n > kIccHeader && startsWith(s, n, "ICC_PROFILE", 12)) {
                const int sequence = uchar(s[12]);
                const int count = uchar(s[13]);
                // Profiles larger than one segment are split into numbered chunks, counted from 1.
                // Keying the map by sequence number sorts them, and a repeated number replaces the
                // earlier chunk.
                if (sequence >= 1 && count >= 1 && sequence <= count) {
                    iccCount = count;
                    iccChunks.insert(sequence, QByteArray(s + kIccHeader, qsizetype(n - kIccHeader)));
                }
            }
        } else if (marker == kApp13) {
            if (n > kPhotoshopHeader && startsWith(s, n, "Photoshop 3.0", kPhotoshopHeader))
                readPhotoshopResources(s + kPhotoshopHeader, n - kPhotoshopHeader, &photoshopResolution,
                    &photoshopX, &photoshopY, nullptr, nullptr);
        } else if (marker == kApp14) {
            if (n >= 12 && startsWith(s, n, "Adobe", 5))
                adobe = true;
        }
    }
    if (!frame)
        return false;

    // Resolution precedence: JFIF (read in the walk), then EXIF, then Photoshop resources.
    if (haveExif) {
        probe.orientation = exif.orientation;
        if (!probe.hasResolution)
            applyTiffResolution(exif, probe);
    }
    if (!probe.hasResolution && photoshopResolution)
        probe.setResolution(photoshopX, photoshopY);
    // Chunks are joined in sequence order, and only a complete set 1..count makes a profile.
    if (iccCount > 0 && iccChunks.size() == iccCount && iccChunks.lastKey() == iccCount) {
        QByteArray icc;
        for (const QByteArray& chunk : std::as_const(iccChunks))
            icc += chunk;
        probe.setProfileData(icc);
    }
    probe.adobeCmyk = probe.colorModel == ColorModel::Cmyk && adobe;
    return true;
}

// Only the first directory is examined, so in a multi-page file the first page describes the
// image. Missing size tags leave 0, which the size check refuses.
bool probeTiff(const char* data, qint64 length, ImageProbe& probe)
{
    constexpr int kAssociatedAlpha = 1;
    constexpr int kUnassociatedAlpha = 2;
    TiffSummary s;
    if (!readTiffDirectory(data, length, s, true) || !probe.setPixelSize(s.width, s.height))
        return false;
    probe.bitsPerChannel = std::max(1, s.bitsPerSample);
    probe.channels = std::max(1, s.samplesPerPixel);
    probe.orientation = s.orientation;
    // Number of samples the colour model itself needs. Starting from the full channel count means
    // an unlisted photometric value never reports alpha.
    int base = probe.channels;
    switch (s.photometric) {
    case 0:
    case 1:
        probe.colorModel = ColorModel::Gray;
        base = 1;
        break;
    case 2:
    case 6:
        probe.colorModel = ColorModel::Rgb;
        base = 3;
        break;
    case 3:
        probe.colorModel = ColorModel::Rgb;
        probe.indexed = true;
        base = 1;
        break;
    case 5:
        probe.colorModel = ColorModel::Cmyk;
        base = 4;
        break;
    default:
        break;
    }
    // Alpha needs a sample beyond the colour ones and an extra-sample type that declares it. RGB
    // with 4 samples and type 2 has alpha; the same layout with type 0 (unspecified) does not.
    probe.hasAlpha = base < probe.channels && s.extraSampleCount >= 1
        && (s.extraSampleType == kAssociatedAlpha || s.extraSampleType == kUnassociatedAlpha);
    applyTiffResolution(s, probe);
    probe.setProfileData(s.iccProfile);
    // The Photoshop resources are only a fallback for when the TIFF tags gave no usable
    // resolution.
    if (!probe.hasResolution && !s.photoshopResources.isEmpty()) {
        bool found = false;
        double x = 0;
        double y = 0;
        readPhotoshopResources(s.photoshopResources.constData(), s.photoshopResources.size(), &found, &x, &y,
            nullptr, nullptr);
        if (found)
            probe.setResolution(x, y);
    }
    return true;
}

bool probeBmp(const char* data, qint64 length, ImageProbe& probe)
{
    constexpr quint32 kCoreHeader = 12;
    constexpr qint64 kCoreBytes = 26; // file header and core header
    constexpr qint64 kInfoBytes = 46; // file header up to the vertical pixels per metre
    constexpr quint32 kMinAlphaMaskHeader = 56; // the header reaches the alpha mask
    constexpr qint64 kAlphaMaskOffset = 66;
    if (length < kCoreBytes)
        return false;
    const quint32 header = le32(data + 14);
    int bits = 0;
    // The 12-byte core header stores 16-bit sides and no resolution; larger headers use signed
    // 32-bit sides at different offsets.
    if (header == kCoreHeader) {
        const quint16 w = le16(data + 18);
        const quint16 h = le16(data + 20);
        if (w == 0 || h == 0)
            return false;
        // The result needs no check: both sides are nonzero and at most 65535, well under the
        // limit.
        probe.setPixelSize(w, h);
        bits = le16(data + 24);
    } else {
        if (length < kInfoBytes)
            return false;
        // Held in 64 bits so that std::abs below is defined even for the most negative 32-bit
        // height. A negative height marks rows stored top to bottom, so -600 means 600 rows.
        const qint64 w = le32s(data + 18);
        const qint64 h = le32s(data + 22);
        if (w < 1 || h == 0 || !probe.setPixelSize(w, std::abs(h)))
            return false;
        bits = le16(data + 28);
        const qint32 ppmX = le32s(data + 38);
        const qint32 ppmY = le32s(data + 42);
        if (ppmX > 0 && ppmY > 0)
            probe.setResolution(ppmX * kMetresPerInch, ppmY * kMetresPerInch);
        // The mask occupies bytes 66 to 69, which belong to the header only if it has at least 56
        // bytes after the 14-byte file header (14 + 56 = 70). With a shorter header those bytes
        // may be palette or pixels.
        if (bits == 32 && header >= kMinAlphaMaskHeader && length >= kAlphaMaskOffset + 4)
            probe.hasAlpha = le32(data + kAlphaMaskOffset) != 0;
    }
    probe.colorModel = ColorModel::Rgb;
    probe.indexed = bits <= 8;
    // 16-bit pixels are reported as 5 bits per channel, whatever their channel masks say.
    probe.bitsPerChannel = bits == 16 ? 5 : 8;
    probe.channels = bits <= 8 ? 1 : bits == 32 ? 4 : 3;
    return true;
}

// The size comes from the logical screen, so damage further on costs only the transparency flag.
// The rest of the walk looks for a graphic control extension ahead of the first image.
bool probeGif(const char* data, qint64 length, ImageProbe& probe)
{
    constexpr qint64 kScreenEnd = 13; // signature and logical screen descriptor
    constexpr int kExtension = 0x21;
    constexpr int kGraphicControl = 0xF9;
    constexpr int kGraphicControlBytes = 4;
    if (length < kScreenEnd)
        return false;
    const quint16 w = le16(data + 6);
    const quint16 h = le16(data + 8);
    if (w == 0 || h == 0)
        return false;
    probe.setPixelSize(w, h);
    probe.colorModel = ColorModel::Rgb;
    probe.indexed = true;
    probe.channels = 1;
    probe.bitsPerChannel = 8;
    const int packed = uchar(data[10]);
    qint64 pos = kScreenEnd;
    if (packed & 0x80) {
        // The low three bits encode the colour table size: 7 gives 2^8 = 256 entries of 3 bytes,
        // 768 in all. A truncated table still returns true because the size is already known.
        const qint64 table = 3 * (qint64(1) << ((packed & 7) + 1));
        if (table > length - pos)
            return true;
        pos += table;
    }
    while (pos + 1 < length && uchar(data[pos]) == kExtension) {
        const int label = uchar(data[pos + 1]);
        pos += 2;
        // The position is left on the block's size byte, so the loop below skips this extension
        // like any other. Bit 0 of the flags marks a transparent colour index.
        if (label == kGraphicControl && pos + 1 < length && uchar(data[pos]) == kGraphicControlBytes)
            probe.hasAlpha = (uchar(data[pos + 1]) & 1) != 0;
        // Extension data is a run of length-prefixed sub-blocks closed by a zero length. A length
        // reaching past the end moves the position beyond the data and stops both loops.
        while (pos < length) {
            const int n = uchar(data[pos++]);
            if (n == 0)
                break;
            pos += n;
        }
    }
    return true;
}

// Walks the RIFF chunks after the 12-byte file header. The canvas size in VP8X takes priority; a
// VP8 or VP8L bitstream supplies the size only while none has been accepted.
bool probeWebp(const char* data, qint64 length, ImageProbe& probe)
{
    constexpr qint64 kFirstChunk = 12;
    constexpr qint64 kChunkHeader = 8;
    constexpr qint64 kVp8xBytes = 10;
    constexpr qint64 kVp8Bytes = 10;
    constexpr qint64 kVp8lBytes = 5;
    constexpr quint32 kSideMask = 0x3FFF;
    constexpr qint64 kExifHeader = 6;
    probe.colorModel = ColorModel::Rgb;
    probe.bitsPerChannel = 8;
    bool sized = false;
    qint64 pos = kFirstChunk;
    while (length - pos >= kChunkHeader) {
        const char* fourcc = data + pos;
        const qint64 size = le32(data + pos + 4);
        pos += kChunkHeader;
        if (size > length - pos)
            break;
        const char* d = data + pos;
        if (std::memcmp(fourcc, "VP8X", 4) == 0) {
            if (size >= kVp8xBytes) {
                // Sides are stored as 24-bit values less one: bytes FF 03 00 read as 1023 and mean
                // 1024 pixels.
                const qint64 w = qint64(le24(d + 4)) + 1;
                const qint64 h = qint64(le24(d + 7)) + 1;
                if (probe.setPixelSize(w, h)) {
                    probe.hasAlpha = (uchar(d[0]) & 0x10) != 0;
                    sized = true;
                }
            }
        } else if (std::memcmp(fourcc, "VP8 ", 4) == 0) {
            // A three-byte frame tag precedes the start code 9D 01 2A. The sides follow as 14-bit
            // numbers whose upper two bits hold a scaling hint, which the mask removes.
            if (!sized && size >= kVp8Bytes && uchar(d[3]) == 0x9D && uchar(d[4]) == 0x01 && uchar(d[5]) == 0x2A) {
                const quint32 w = le16(d + 6) & kSideMask;
                const quint32 h = le16(d + 8) & kSideMask;
                if (w != 0 && h != 0)
                    sized = probe.setPixelSize(w, h);
            }
        } else if (std::memcmp(fourcc, "VP8L", 4) == 0) {
            if (!sized && size >= kVp8lBytes && uchar(d[0]) == 0x2F) {
                // One 32-bit word packs width less one in bits 0 to 13, height less one in bits 14
                // to 27 and the alpha flag in bit 28. For 800 by 600 the two fields hold 799 and
                // 599.
                const quint32 v = le32(d + 1);
                sized = probe.setPixelSize((v & kSideMask) + 1, ((v >> 14) & kSideMask) + 1);
                if (sized)
                    probe.hasAlpha = (v >> 28) & 1;
            }
        } else if (std::memcmp(fourcc, "ALPH", 4) == 0) {
            probe.hasAlpha = true;
        } else if (std::memcmp(fourcc, "ICCP", 4) == 0) {
            probe.setProfileData(QByteArray(d, qsizetype(size)));
        } else if (std::memcmp(fourcc, "EXIF", 4) == 0) {
            // The block may begin with the JPEG-style "Exif" prefix or directly with the TIFF
            // header. Skipping the prefix keeps the directory offsets correct in both cases.
            const qint64 skip = startsWith(d, size, "Exif\0", kExifHeader) ? kExifHeader : 0;
            TiffSummary exif;
            if (readTiffDirectory(d + skip, size - skip, exif, false)) {
                probe.orientation = exif.orientation;
                applyTiffResolution(exif, probe);
            }
        }
        // Chunks are padded to an even length, and the pad byte is not counted in the size: a
        // 5-byte payload advances by 6.
        pos += size + (size & 1);
    }
    // Derived after the walk because VP8X, VP8L and ALPH chunks can each set the alpha flag.
    probe.channels = probe.hasAlpha ? 4 : 3;
    return sized;
}

} // namespace qv::io
