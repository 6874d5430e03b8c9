#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace qv::io {

/// One entry of a ZIP archive's central directory.
struct ZipMember
{
    /// The entry's name, with backslashes turned into slashes. Never used as a file path.
    QString name;
    /// Compression method (0 stored, 8 deflated; others are refused when read).
    quint16 method = 0;
    /// General-purpose bit flags.
    quint16 flags = 0;
    /// CRC-32 of the uncompressed data.
    quint32 crc32 = 0;
    /// Size of the data as stored in the archive.
    qint64 compressedSize = 0;
    /// Size of the data once decompressed.
    qint64 uncompressedSize = 0;
    /// Offset of the entry's local file header.
    qint64 localHeaderOffset = 0;
};

/// A read-only ZIP archive held whole in memory; members are found by name and decoded on request.
class ZipArchive
{
public:
    /// Largest uncompressed member size accepted unless the caller lowers it (256 MiB).
    static constexpr qint64 kDefaultMaxMemberSize = 268435456;
    /// Most central-directory entries an archive may declare.
    static constexpr qint64 kMaxMembers = 100000;

    /// Keeps a shared copy of `data` and reads its central directory.
    explicit ZipArchive(const QByteArray& data);

    /// True when the central directory was read completely.
    bool isOpen = false;
    /// Why opening failed; empty on success.
    QString errorString;
    /// Largest uncompressed size that readMember accepts.
    qint64 maxMemberSize = kDefaultMaxMemberSize;

    /// The central-directory entries in directory order.
    const QList<ZipMember>& members() const { return m_members; }

    /// The member of that name (exact match first, else the first one ignoring letter case).
    std::optional<ZipMember> find(const QString& name) const;

    /// The uncompressed data of the named member; empty with *ok false and *error set on failure.
    QByteArray read(const QString& name, bool* ok = nullptr, QString* error = nullptr) const;

    /// The uncompressed data of `member`; empty with *ok false and *error set on failure.
    QByteArray readMember(const ZipMember& member, bool* ok = nullptr, QString* error = nullptr) const;

private:
    bool readDirectory();
    bool fail(const char* message);
    const ZipMember* lookup(const QString& name) const;

    QByteArray m_data;
    QList<ZipMember> m_members;
    QHash<QString, int> m_index;
};

} // namespace qv::io
