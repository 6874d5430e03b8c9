#pragma once

// Builders of small image files and metadata blocks for the image reader tests.

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <initializer_list>

namespace qv::test {

/// An unsigned value of type T in the given byte order.
template <typename T>
QByteArray encoded(quint32 v, bool bigEndian)
{
    QByteArray b(sizeof(T), '\0');
    if (bigEndian)
        qToBigEndian<T>(T(v), b.data());
    else
        qToLittleEndian<T>(T(v), b.data());
    return b;
}

/// Big-endian and little-endian 16 and 32-bit values.
inline QByteArray be16(quint32 v) { return encoded<quint16>(v, true); }
inline QByteArray be32(quint32 v) { return encoded<quint32>(v, true); }
inline QByteArray le16(quint32 v) { return encoded<quint16>(v, false); }
inline QByteArray le32(quint32 v) { return encoded<quint32>(v, false); }

/// One entry of a big-endian TIFF directory; `value` is the raw bytes, inline when 4 or fewer.
struct TiffEntry
{
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    QByteArray value;
    bool rawOffset = false; ///< `value` holds the 4 offset bytes as written, not the data
};

/// A big-endian TIFF structure with one directory (a TIFF file or an EXIF block).
inline QByteArray tiffDirectory(const QList<TiffEntry>& entries)
{
    QByteArray b = QByteArray("MM") + be16(42) + be32(8);
    const quint32 dataStart = 8 + 2 + 12 * quint32(entries.size()) + 4;
    QByteArray outOfLine;
    b += be16(quint32(entries.size()));
    for (const TiffEntry& e : entries) {
        b += be16(e.tag) + be16(e.type) + be32(e.count);
        if (e.rawOffset || e.value.size() <= 4) {
            b += e.value.leftJustified(4, '\0', true);
        } else {
            b += be32(dataStart + quint32(outOfLine.size()));
            outOfLine += e.value;
        }
    }
    b += be32(0);
    return b + outOfLine;
}

/// Directory entry helpers: SHORT, LONG and RATIONAL values.
inline TiffEntry shortEntry(quint16 tag, quint32 v) { return {tag, 3, 1, be16(v), false}; }
inline TiffEntry longEntry(quint16 tag, quint32 v) { return {tag, 4, 1, be32(v), false}; }
inline TiffEntry rationalEntry(quint16 tag, quint32 num, quint32 den) { return {tag, 5, 1, be32(num) + be32(den), false}; }

/// A JPEG segment: marker and payload with its length.
inline QByteArray jpegSegment(int marker, const QByteArray& payload)
{
    return QByteArray(1, char(0xFF)) + char(marker) + be16(quint32(payload.size() + 2)) + payload;
}

/// A JPEG header: SOI, the given segments, a baseline frame and a start of scan (no image data).
inline QByteArray jpegHeader(const QList<QByteArray>& segments, int width, int height, int components)
{
    QByteArray b("\xFF\xD8", 2);
    for (const QByteArray& s : segments)
        b += s;
    QByteArray frame = QByteArray(1, char(8)) + be16(quint32(height)) + be16(quint32(width)) + char(components);
    for (int c = 0; c < components; ++c)
        frame += QByteArray(1, char(c + 1)) + char(0x11) + char(0);
    b += jpegSegment(0xC0, frame);
    b += jpegSegment(0xDA, QByteArray(1, char(0)));
    return b + QByteArray("\xFF\xD9", 2);
}

/// Inserts segments right after the SOI marker of a JPEG file.
inline QByteArray withJpegSegments(const QByteArray& jpeg, const QList<QByteArray>& segments)
{
    QByteArray inserted;
    for (const QByteArray& s : segments)
        inserted += s;
    return jpeg.left(2) + inserted + jpeg.mid(2);
}

/// An EXIF APP1 segment holding the directory.
inline QByteArray exifSegment(const QList<TiffEntry>& entries)
{
    return jpegSegment(0xE1, QByteArray("Exif\0\0", 6) + tiffDirectory(entries));
}

/// A PNG chunk (the CRC is not checked by the probe and left zero).
inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    return be32(quint32(data.size())) + QByteArray(type, 4) + data + be32(0);
}

/// A PNG signature and IHDR of the given size, colour type and depth, then `chunks`, IDAT and IEND.
inline QByteArray pngFile(quint32 width, quint32 height, int colorType, int depth, const QList<QByteArray>& chunks,
    const QList<QByteArray>& afterData = {})
{
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    b += pngChunk("IHDR", be32(width) + be32(height) + char(depth) + char(colorType) + QByteArray(3, '\0'));
    for (const QByteArray& c : chunks)
        b += c;
    b += pngChunk("IDAT", QByteArray());
    for (const QByteArray& c : afterData)
        b += c;
    return b + pngChunk("IEND", QByteArray());
}

/// A fake ICC profile of `size` bytes whose header the probe accepts; `fill` marks its body.
inline QByteArray iccProfileBytes(int size, char fill)
{
    QByteArray b(size, fill);
    b.replace(0, 4, be32(quint32(size)));
    b.replace(36, 4, QByteArray("acsp"));
    return b;
}

} // namespace qv::test
