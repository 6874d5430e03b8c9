#pragma once

// ZIP archives built in memory for tests and fuzz targets of package readers: members stored as
// they are, deflated, or written with whatever bytes and header values a test wants.

#include "io/Crc32.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QList>

#include <utility>

namespace qv::test {

/// One member as it is written: its name, the bytes that stand in the archive, the method and
/// what the headers say of the data.
struct ZipEntry
{
    QByteArray name;
    QByteArray bytes; ///< as they stand in the archive (compressed for method 8)
    quint16 method = 0; ///< 0 stored, 8 deflated
    quint32 crc = 0; ///< of the uncompressed data
    quint32 size = 0; ///< uncompressed bytes
};

/// A member stored as it is.
inline ZipEntry storedEntry(const QByteArray& name, const QByteArray& data)
{
    return { name, data, 0, qv::io::crc32(data), quint32(data.size()) };
}

/// A member deflated by Qt's zlib: the raw DEFLATE stream inside qCompress's zlib wrapping.
inline ZipEntry deflatedEntry(const QByteArray& name, const QByteArray& data)
{
    constexpr qsizetype kLengthPrefix = 4; // qCompress's big-endian uncompressed size
    constexpr qsizetype kZlibHeader = 2;
    constexpr qsizetype kAdlerTrailer = 4;
    const QByteArray wrapped = qCompress(data);
    const QByteArray raw = wrapped.mid(kLengthPrefix + kZlibHeader,
        wrapped.size() - kLengthPrefix - kZlibHeader - kAdlerTrailer);
    return { name, raw, 8, qv::io::crc32(data), quint32(data.size()) };
}

/// A ZIP archive of the entries, in the given order.
inline QByteArray zipOf(const QList<ZipEntry>& entries)
{
    QByteArray local;
    QByteArray directory;
    QDataStream l(&local, QIODevice::WriteOnly);
    QDataStream d(&directory, QIODevice::WriteOnly);
    l.setByteOrder(QDataStream::LittleEndian);
    d.setByteOrder(QDataStream::LittleEndian);
    for (const ZipEntry& entry : entries) {
        const quint32 offset = quint32(local.size());
        const quint32 packed = quint32(entry.bytes.size());
        l << quint32(0x04034b50) << quint16(20) << quint16(0) << entry.method << quint32(0) << entry.crc << packed
          << entry.size << quint16(entry.name.size()) << quint16(0);
        l.writeRawData(entry.name.constData(), int(entry.name.size()));
        l.writeRawData(entry.bytes.constData(), int(entry.bytes.size()));
        d << quint32(0x02014b50) << quint16(20) << quint16(20) << quint16(0) << entry.method << quint32(0)
          << entry.crc << packed << entry.size << quint16(entry.name.size()) << quint16(0) << quint16(0)
          << quint16(0) << quint16(0) << quint32(0) << offset;
        d.writeRawData(entry.name.constData(), int(entry.name.size()));
    }
    QByteArray end;
    QDataStream e(&end, QIODevice::WriteOnly);
    e.setByteOrder(QDataStream::LittleEndian);
    e << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(entries.size()) << quint16(entries.size())
      << quint32(directory.size()) << quint32(local.size()) << quint16(0);
    return local + directory + end;
}

/// A ZIP archive of stored members, in the given order.
inline QByteArray storedZip(const QList<std::pair<QByteArray, QByteArray>>& members)
{
    QList<ZipEntry> entries;
    entries.reserve(members.size());
    for (const auto& [name, data] : members)
        entries.append(storedEntry(name, data));
    return zipOf(entries);
}

} // namespace qv::test
