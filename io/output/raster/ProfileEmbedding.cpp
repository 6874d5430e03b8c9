/*
 * Carries an ICC profile, and for JPEG a resolution, into image files that are already encoded, by
 * rearranging their bytes without decoding pixels. embedIccProfile picks the routine for the
 * format. The PNG and JPEG routines copy the file's chunks or segments around the new profile,
 * while the TIFF routine appends the profile and a new directory and redirects the header to it.
 * Each routine builds its result in a separate buffer and assigns it to the caller's bytes only
 * once nothing can be refused any more. The JPEG profile and density routines share one parser of
 * the leading application segments.
 */
#include "io/output/raster/ProfileEmbedding.h"

#include "io/Crc32.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace qv::io {

namespace {

// ---- PNG ----

constexpr qint64 kPngHeadBytes = 33; // the 8-byte signature and the 25-byte IHDR chunk
// A chunk's length field counts its data only, so this is added to get from one chunk's start to
// the next: 4 length + 4 type + 4 CRC.
constexpr qint64 kPngChunkFrame = 12; // length, type and CRC around a chunk's data
constexpr int kPngDeflateLevel = 9;
// PNG wants the bare zlib stream, so these bytes have to be cut off.
constexpr int kQCompressLengthPrefix = 4; // qCompress puts the uncompressed size before the zlib stream

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray chunk;
    chunk.reserve(data.size() + kPngChunkFrame);
    char number[4];
    qToBigEndian<quint32>(quint32(data.size()), number);
    chunk.append(number, 4);
    const QByteArray typed = type + data;
    chunk.append(typed);
    // The CRC covers type and data but not the length, hence the joined buffer.
    qToBigEndian<quint32>(crc32(typed), number);
    chunk.append(number, 4);
    return chunk;
}

/// The chunks a profile replaces, or that are a profile already.
bool isReplacedPngChunk(const QByteArray& type)
{
    return type == "iCCP" || type == "sRGB" || type == "gAMA" || type == "cHRM";
}

// ---- JPEG ----

constexpr uchar kMarker = 0xFF;
constexpr uchar kApp0 = 0xE0;
constexpr uchar kApp2 = 0xE2;
constexpr uchar kLastApp = 0xEF;
constexpr qint64 kSoiBytes = 2;
// The size is passed explicitly because the terminating zero belongs to the identifier: 11 letters
// and the zero make 12 bytes.
const QByteArray kIccIdentifier("ICC_PROFILE\0", 12);
const QByteArray kJfifIdentifier("JFIF\0", 5);
constexpr int kJfifUnitsPerInch = 1;
constexpr double kMaxJfifDensity = 65535;

/// One application segment (marker and its length-counted bytes) of a JPEG's head.
struct JpegSegment
{
    uchar marker = 0;
    qint64 offset = 0; ///< of its 0xFF
    qint64 size = 0; ///< bytes from the 0xFF to its end
};

/// The application segments right after SOI, and where the rest of the file begins.
struct JpegHead
{
    std::vector<JpegSegment> segments;
    qint64 rest = kSoiBytes;
};

/// The leading APPn segments of a JPEG; nothing for bytes that are not one or a segment that runs
/// past the end.
std::optional<JpegHead> readJpegHead(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    if (size < 4 || data[0] != kMarker || data[1] != 0xD8)
        return std::nullopt;
    JpegHead head;
    // The loop reads four bytes at offset 2 before any check of its own, so shorter input ends
    // here with no segments.
    if (size < 6)
        return head;
    qint64 at = kSoiBytes;
    while (data[at] == kMarker && data[at + 1] >= kApp0 && data[at + 1] <= kLastApp) {
        // The length counts its own two bytes but not the marker's two. A JFIF header at 2 with
        // length 16 therefore takes 18 bytes, and the next segment starts at 20.
        const qint64 length = qFromBigEndian<quint16>(data + at + 2);
        if (length < 2 || at + 2 + length > size)
            return std::nullopt;
        head.segments.push_back({ data[at + 1], at, 2 + length });
        at += 2 + length;
        head.rest = at;
        // Keeps the next marker and length read inside the buffer.
        if (size - at < 4)
            break;
    }
    return head;
}

bool segmentStartsWith(const QByteArray& bytes, const JpegSegment& segment, const QByteArray& identifier)
{
    // The identifier follows two marker and two length bytes. The size test keeps a short segment
    // from matching on bytes of the one after it.
    return segment.size >= 4 + identifier.size()
        && bytes.mid(segment.offset + 4, identifier.size()) == identifier;
}

// ---- TIFF ----

constexpr quint16 kTiffMagic = 42;
constexpr quint16 kIccTag = 34675;
constexpr quint16 kUndefinedType = 7;
constexpr qint64 kIfdEntryBytes = 12;
constexpr qint64 kMaxTiffBytes = qint64(0xFFFFFFFF); // every offset is 32 bits
constexpr qint64 kMaxIfdEntries = 0xFFFF;

/// Reads and writes numbers in a TIFF's own byte order.
struct TiffOrder
{
    // Set once from the file's "II" or "MM" mark. The readers check no bounds, so callers must
    // have compared the offset with the file size first.
    bool bigEndian = false;

    quint16 u16(const QByteArray& bytes, qint64 at) const
    {
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
        return bigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
    }
    quint32 u32(const QByteArray& bytes, qint64 at) const
    {
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
        return bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    }
    void append16(QByteArray& out, quint16 v) const
    {
        char b[2];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        out.append(b, 2);
    }
    void append32(QByteArray& out, quint32 v) const
    {
        char b[4];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        out.append(b, 4);
    }
};

// One directory entry of 12 bytes: tag, type, count and offset. The type is a byte type, so the
// count is simply the profile's size. Both numbers are narrowed to 32 bits, which the caller's 4
// GiB check must precede.
QByteArray tiffProfileEntry(const TiffOrder& order, qint64 profileSize, qint64 profileOffset)
{
    QByteArray entry;
    order.append16(entry, kIccTag);
    order.append16(entry, kUndefinedType);
    order.append32(entry, quint32(profileSize));
    order.append32(entry, quint32(profileOffset));
    return entry;
}

} // namespace

bool embedIccProfile(QByteArray& encoded, int format, const QByteArray& profile)
{
    // Has to come before the switch, because the format routines themselves refuse an empty
    // profile.
    if (profile.isEmpty())
        return true;
    switch (format) {
    case 0:
        return embedIccInPng(encoded, profile);
    case 1:
        return embedIccInJpeg(encoded, profile);
    case 2:
        return embedIccInTiff(encoded, profile);
    default:
        return false;
    }
}

bool embedIccInPng(QByteArray& encoded, const QByteArray& profile)
{
    const qint64 size = encoded.size();
    if (profile.isEmpty() || size < kPngHeadBytes || !encoded.startsWith("\x89PNG"))
        return false;
    // The chunk data is a profile name, its terminating zero, a zero for the compression method,
    // then the zlib stream.
    const QByteArray data = QByteArray("ICC profile") + '\0' + '\0'
        + qCompress(profile, kPngDeflateLevel).mid(kQCompressLengthPrefix);
    QByteArray out = encoded.left(kPngHeadBytes) + pngChunk("iCCP", data);
    if (size >= kPngHeadBytes + kPngChunkFrame) {
        const auto* bytes = reinterpret_cast<const uchar*>(encoded.constData());
        qint64 at = kPngHeadBytes;
        while (true) {
            const qint64 length = qFromBigEndian<quint32>(bytes + at);
            // Computed in 64 bits, so a length near 4 GiB cannot wrap round and pass the check
            // below.
            const qint64 end = at + length + kPngChunkFrame;
            if (end > size)
                return false;
            const QByteArray type = encoded.mid(at + 4, 4);
            if (!isReplacedPngChunk(type))
                out.append(encoded.constData() + at, end - at);
            at = end;
            // Fewer than 12 bytes cannot hold a chunk; such a remainder is not copied.
            if (size - at < kPngChunkFrame)
                break;
        }
    }
    encoded = out;
    return true;
}

bool embedIccInJpeg(QByteArray& encoded, const QByteArray& profile)
{
    const std::optional<JpegHead> head = readJpegHead(encoded);
    if (!head || profile.isEmpty())
        return false;
    // Rounds up: a 70000-byte profile takes 2 segments, of 65519 and 4481 bytes.
    const qint64 count = (profile.size() + kJpegProfileChunk - 1) / kJpegProfileChunk;
    if (count > kMaxJpegProfileSegments)
        return false;
    QByteArray out = encoded.left(kSoiBytes);
    QByteArray others;
    for (const JpegSegment& segment : head->segments) {
        const QByteArray bytes = encoded.mid(segment.offset, segment.size);
        // Old profile segments go, since their sequence numbers and count would clash with the new
        // set. Other APP2 segments stay.
        if (segment.marker == kApp2 && segmentStartsWith(encoded, segment, kIccIdentifier))
            continue;
        (segment.marker == kApp0 ? out : others).append(bytes);
    }
    for (qint64 k = 0; k < count; ++k) {
        const QByteArray chunk = profile.mid(k * kJpegProfileChunk, kJpegProfileChunk);
        char length[2];
        // The 16 is 2 length, 12 identifier and 2 sequence bytes, so a full chunk gives 65535, the
        // largest value the field holds.
        qToBigEndian<quint16>(quint16(chunk.size() + 16), length);
        out.append(char(kMarker)).append(char(kApp2)).append(length, 2).append(kIccIdentifier);
        // Sequence numbers start at 1, and the limit of 255 lets both numbers fit their byte.
        out.append(char(k + 1)).append(char(count)).append(chunk);
    }
    encoded = out + others + encoded.mid(head->rest);
    return true;
}

bool embedIccInTiff(QByteArray& encoded, const QByteArray& profile)
{
    const qint64 size = encoded.size();
    if (profile.isEmpty() || size < 8 || !(encoded.startsWith("II") || encoded.startsWith("MM")))
        return false;
    const TiffOrder order { encoded.startsWith("MM") };
    if (order.u16(encoded, 2) != kTiffMagic)
        return false;
    const qint64 ifd = order.u32(encoded, 4);
    if (ifd == 0 || ifd + 2 > size)
        return false;
    const qint64 entries = order.u16(encoded, ifd);
    const qint64 nextAt = ifd + 2 + kIfdEntryBytes * entries;
    // Proves the whole entry table and the next-directory offset lie inside the file before the
    // loop reads them.
    if (size < nextAt + 4)
        return false;

    // Profile and IFD land on even offsets, as TIFF wants word-aligned values.
    const qint64 profileAt = size + (size % 2);
    // With a 1001-byte file and a 501-byte profile, the profile starts at 1002 and ends at 1503,
    // and the directory starts at 1504. The padding appended further down must match this
    // arithmetic.
    const qint64 ifdAt = profileAt + profile.size() + (profile.size() % 2);
    if (ifdAt + 2 + kIfdEntryBytes * (entries + 1) + 4 > kMaxTiffBytes)
        return false;
    const QByteArray profileEntry = tiffProfileEntry(order, profile.size(), profileAt);
    QByteArray list;
    qint64 kept = 0;
    bool placed = false;
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 at = ifd + 2 + kIfdEntryBytes * i;
        const quint16 tag = order.u16(encoded, at);
        if (tag == kIccTag)
            continue;
        // Entries must stay in ascending tag order, so the profile goes before the first higher
        // tag, or at the end when there is none.
        if (!placed && tag > kIccTag) {
            list.append(profileEntry);
            placed = true;
        }
        // Entries are copied as they are: their offsets count from the file's start, and no
        // existing data moves.
        list.append(encoded.constData() + at, kIfdEntryBytes);
        ++kept;
    }
    if (!placed)
        list.append(profileEntry);
    if (kept + 1 > kMaxIfdEntries)
        return false;

    QByteArray out = encoded;
    out.reserve(ifdAt + list.size() + 6);
    if (out.size() % 2)
        out.append('\0');
    out.append(profile);
    if (out.size() % 2)
        out.append('\0');
    order.append16(out, quint16(kept + 1));
    out.append(list);
    // Keeps the chain to any further directories of a multi-page file.
    order.append32(out, order.u32(encoded, nextAt));
    QByteArray first;
    order.append32(first, quint32(ifdAt));
    // Bytes 4 to 7 of the header hold the first directory's offset. The old directory stays in the
    // file but is no longer reached.
    out.replace(4, 4, first);
    encoded = out;
    return true;
}

bool ensureJfifDensity(QByteArray& encoded, double ppi)
{
    const std::optional<JpegHead> head = readJpegHead(encoded);
    if (!head)
        return false;
    for (const JpegSegment& segment : head->segments) {
        // An existing header is accepted with whatever density it has; ppi is not compared with
        // it.
        if (segment.marker == kApp0 && segmentStartsWith(encoded, segment, kJfifIdentifier))
            return true;
    }
    // NaN and infinity become 72 before the conversion to an integer, which would be undefined for
    // them. Finite values are clamped, so 0.4 gives 1 and 100000 gives 65535.
    const auto density = quint16(std::clamp(std::round(std::isfinite(ppi) ? ppi : 72), 1.0, kMaxJfifDensity));
    QByteArray app0;
    char number[2];
    app0.append(char(kMarker)).append(char(kApp0));
    // The length 16 is 2 for itself, 5 identifier, 2 version, 1 unit, 4 density and 2 thumbnail
    // bytes.
    qToBigEndian<quint16>(16, number);
    app0.append(number, 2).append(kJfifIdentifier);
    app0.append(char(1)).append(char(1)); // version 1.01
    app0.append(char(kJfifUnitsPerInch));
    qToBigEndian<quint16>(density, number);
    app0.append(number, 2).append(number, 2);
    app0.append(char(0)).append(char(0)); // no thumbnail
    // Inserting right after SOI keeps the header first even when profile segments are already
    // there, so this and embedIccInJpeg may run in either order.
    encoded.insert(kSoiBytes, app0);
    return true;
}

} // namespace qv::io
