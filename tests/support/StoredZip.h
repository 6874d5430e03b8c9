#pragma once

// ZIP archives of stored members, built in memory for tests and fuzz targets of package readers.

#include "io/Crc32.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QList>

#include <utility>

namespace qv::test {

/// A ZIP archive of stored members, in the given order.
inline QByteArray storedZip(const QList<std::pair<QByteArray, QByteArray>>& members)
{
    QByteArray local;
    QByteArray directory;
    QDataStream l(&local, QIODevice::WriteOnly);
    QDataStream d(&directory, QIODevice::WriteOnly);
    l.setByteOrder(QDataStream::LittleEndian);
    d.setByteOrder(QDataStream::LittleEndian);
    for (const auto& [name, data] : members) {
        const quint32 offset = quint32(local.size());
        const quint32 crc = qv::io::crc32(data);
        l << quint32(0x04034b50) << quint16(20) << quint16(0) << quint16(0) << quint32(0) << crc
          << quint32(data.size()) << quint32(data.size()) << quint16(name.size()) << quint16(0);
        l.writeRawData(name.constData(), int(name.size()));
        l.writeRawData(data.constData(), int(data.size()));
        d << quint32(0x02014b50) << quint16(20) << quint16(20) << quint16(0) << quint16(0) << quint32(0) << crc
          << quint32(data.size()) << quint32(data.size()) << quint16(name.size()) << quint16(0) << quint16(0)
          << quint16(0) << quint16(0) << quint32(0) << offset;
        d.writeRawData(name.constData(), int(name.size()));
    }
    QByteArray end;
    QDataStream e(&end, QIODevice::WriteOnly);
    e.setByteOrder(QDataStream::LittleEndian);
    e << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(members.size()) << quint16(members.size())
      << quint32(directory.size()) << quint32(local.size()) << quint16(0);
    return local + directory + end;
}

} // namespace qv::test
