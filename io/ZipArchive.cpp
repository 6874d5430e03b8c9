/*
 * Indexes a ZIP archive from its end and decodes single members on request. The constructor runs
 * readDirectory once: it finds the end record, switches to the ZIP64 record when a field is
 * saturated, then walks the entries into m_members and m_index. Name queries go through lookup,
 * and readMember does the decoding. Sizes and offsets of members are stored as the directory gives
 * them, so readMember checks them against the archive before touching any data.
 */
#include "io/ZipArchive.h"

#include "io/Crc32.h"
#include "io/Inflate.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <new>

namespace qv::io {

namespace {

constexpr qint64 kEndRecordSize = 22;
// The comment's length is a 16-bit field, which bounds how far from the end of the file the end
// record can start.
constexpr qint64 kMaxCommentSize = 65535;
constexpr qint64 kZip64LocatorSize = 20;
constexpr qint64 kZip64EndRecordSkipped = 12; // record size, version made by, version needed
constexpr qint64 kLocalHeaderSize = 30;
constexpr quint64 kDirectoryEntrySize = 46; // fixed part of a central-directory entry
constexpr qint64 kLocalNameLengthOffset = 26;
constexpr quint16 kZip64ExtraId = 0x0001;
constexpr quint16 kFlagEncrypted = 0x0001;
constexpr quint16 kFlagUtf8Name = 0x0800;
constexpr quint16 kMethodStored = 0;
constexpr quint16 kMethodDeflated = 8;
// A field holding its largest value says that the real one is in the ZIP64 data.
constexpr quint16 kMax16 = 0xFFFF;
constexpr quint32 kMax32 = 0xFFFFFFFF;

constexpr char kEndRecordSignature[] = "PK\x05\x06";
constexpr char kZip64LocatorSignature[] = "PK\x06\x07";
constexpr char kZip64EndRecordSignature[] = "PK\x06\x06";
constexpr char kDirectorySignature[] = "PK\x01\x02";
constexpr char kLocalHeaderSignature[] = "PK\x03\x04";

// Offsets may be passed unchecked: a negative one or one past the end gives false. Subtracting
// `at` from the size avoids the overflow that `at + 4` could have.
bool hasSignature(const QByteArray& data, qint64 at, const char* signature)
{
    return at >= 0 && data.size() - at >= 4 && std::memcmp(data.constData() + at, signature, 4) == 0;
}

/// Bounded little-endian reader: a read past the end yields 0, moves to the end and sets a sticky flag.
class ByteCursor
{
public:
    // Only borrows the bytes, so `data` must outlive the cursor. `end` is not checked against the
    // size of `data`; callers have to keep it within.
    ByteCursor(const QByteArray& data, qint64 begin, qint64 end)
        : m_data(reinterpret_cast<const uchar*>(data.constData()))
        , m_pos(begin)
        , m_end(end)
    { }

    qint64 pos() const { return m_pos; }
    qint64 remaining() const { return m_end - m_pos; }
    bool truncated() const { return m_truncated; }

    quint16 u16() { return read<quint16>(); }
    quint32 u32() { return read<quint32>(); }
    quint64 u64() { return read<quint64>(); }

    void skip(qint64 n)
    {
        if (n > remaining())
            return runOut();
        m_pos += n;
    }

    /// Raw bytes; empty (and truncated) when fewer remain.
    QByteArray bytes(qint64 n)
    {
        if (n > remaining()) {
            runOut();
            return {};
        }
        QByteArray out(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return out;
    }

private:
    template<typename T>
    T read()
    {
        if (qint64(sizeof(T)) > remaining()) {
            runOut();
            return 0;
        }
        const T value = qFromLittleEndian<T>(m_data + m_pos);
        m_pos += qint64(sizeof(T));
        return value;
    }

    // Moving to the end makes later reads fail too, so a caller can read a row of fields and test
    // truncated() once.
    void runOut()
    {
        m_pos = m_end;
        m_truncated = true;
    }

    const uchar* m_data;
    qint64 m_pos;
    qint64 m_end;
    bool m_truncated = false;
};

QString decodeName(const QByteArray& raw, quint16 flags)
{
    QString name;
    if (flags & kFlagUtf8Name) {
        name = QString::fromUtf8(raw);
    } else if (std::all_of(raw.cbegin(), raw.cend(), [](char c) { return uchar(c) < 0x80; })) {
        name = QString::fromLatin1(raw);
    } else {
        // Unflagged names are often UTF-8 anyway; fall back to Latin-1 when they are not.
        name = QString::fromUtf8(raw);
        // The replacement character shows that the bytes were not valid UTF-8: "caf" followed by
        // the single byte 0xE9 fails as UTF-8 and becomes "café" as Latin-1.
        if (name.contains(QChar::ReplacementCharacter))
            name = QString::fromLatin1(raw);
    }
    name.replace(u'\\', u'/');
    return name;
}

} // namespace

// Entries read before a failure stay in the list and the index, so isOpen, and not an empty list,
// tells whether the directory is complete.
ZipArchive::ZipArchive(const QByteArray& data)
    : m_data(data)
{
    isOpen = readDirectory();
}

bool ZipArchive::fail(const char* message)
{
    errorString = QString::fromLatin1(message);
    return false;
}

bool ZipArchive::readDirectory()
{
    const qint64 size = m_data.size();
    if (size < kEndRecordSize)
        return fail("Not a ZIP archive (too small)");

    qint64 endRecord = -1;
    // For a file of 100000 bytes the search covers offsets 99978 down to 34443, the range that a
    // comment of 0 to 65535 bytes allows. Without a comment the first try hits.
    const qint64 lowest = std::max<qint64>(0, size - kEndRecordSize - kMaxCommentSize);
    for (qint64 at = size - kEndRecordSize; at >= lowest; --at) {
        if (hasSignature(m_data, at, kEndRecordSignature)) {
            endRecord = at;
            break;
        }
    }
    if (endRecord < 0)
        return fail("Not a ZIP archive (no end-of-directory record)");

    ByteCursor end(m_data, endRecord + 4, size);
    quint64 disk = end.u16();
    quint64 directoryDisk = end.u16();
    quint64 entriesOnDisk = end.u16();
    quint64 total = end.u16();
    quint64 directorySize = end.u32();
    if (end.truncated() || end.remaining() < 4)
        return fail("Damaged ZIP archive");
    quint64 directoryOffset = end.u32();

    // One saturated field is enough to need the ZIP64 record, which then replaces all six values,
    // including those that were not saturated.
    if (total == kMax16 || directoryOffset == kMax32 || directorySize == kMax32) {
        // The locator has a fixed size and stands directly before the end record, so it needs no
        // search. A negative result is refused by hasSignature.
        const qint64 locator = endRecord - kZip64LocatorSize;
        if (!hasSignature(m_data, locator, kZip64LocatorSignature))
            return fail("Damaged ZIP archive (ZIP64 locator missing)");
        ByteCursor loc(m_data, locator + 8, size); // after the signature and the end record's disk
        const quint64 recordOffset = loc.u64();
        // The offset is compared while still unsigned; a value above the signed range would turn
        // negative in the casts that follow.
        if (loc.truncated() || recordOffset > quint64(size)
            || !hasSignature(m_data, qint64(recordOffset), kZip64EndRecordSignature))
            return fail("Damaged ZIP archive (ZIP64 end record missing)");
        ByteCursor record(m_data, qint64(recordOffset) + 4, size);
        record.skip(kZip64EndRecordSkipped);
        disk = record.u32();
        directoryDisk = record.u32();
        entriesOnDisk = record.u64();
        total = record.u64();
        directorySize = record.u64();
        directoryOffset = record.u64();
        if (record.truncated())
            return fail("Damaged ZIP archive (truncated ZIP64 end record)");
    }

    if (disk != 0 || directoryDisk != 0 || entriesOnDisk != total)
        return fail("Multi-part ZIP archives are not supported");
    if (total > quint64(kMaxMembers))
        return fail("The ZIP archive has too many members");
    // Written as a subtraction because the sum of two 64-bit values from the file could wrap
    // around. The first test keeps the difference from going below zero.
    if (directoryOffset > quint64(size) || directorySize > quint64(size) - directoryOffset)
        return fail("Damaged ZIP archive (directory outside the file)");

    // Every entry takes at least a fixed-size header, so a short directory cannot claim a big reserve.
    m_members.reserve(qsizetype(std::min(total, (quint64(size) - directoryOffset) / kDirectoryEntrySize)));
    ByteCursor in(m_data, qint64(directoryOffset), size);
    for (quint64 n = 0; n < total; ++n) {
        if (in.truncated() || !hasSignature(m_data, in.pos(), kDirectorySignature) || in.remaining() < 4)
            return fail("Damaged ZIP archive (bad directory entry)");
        in.skip(4 + 4); // signature, versions made by and needed
        ZipMember member;
        member.flags = in.u16();
        member.method = in.u16();
        in.skip(4); // time and date
        member.crc32 = in.u32();
        // The 32-bit values are kept apart from the member's fields because the ZIP64 block below
        // is read according to which of them are saturated.
        const quint32 compressed32 = in.u32();
        const quint32 uncompressed32 = in.u32();
        const quint16 nameLength = in.u16();
        const quint16 extraLength = in.u16();
        const quint16 commentLength = in.u16();
        in.skip(2 + 2 + 4); // disk number start, internal and external attributes
        const quint32 offset32 = in.u32();
        member.compressedSize = compressed32;
        member.uncompressedSize = uncompressed32;
        member.localHeaderOffset = offset32;
        const QByteArray rawName = in.bytes(nameLength);

        const qint64 extraStart = in.pos();
        // The extra field gets its own cursor, so `in` stays at its start until the whole entry
        // has been checked. The end is capped by the bytes left in the file.
        ByteCursor extra(m_data, extraStart, extraStart + std::min<qint64>(extraLength, in.remaining()));
        while (extra.remaining() >= 4) {
            const quint16 id = extra.u16();
            const quint16 blockSize = extra.u16();
            // A block that claims more than the extra field holds ends the scan without failing
            // the archive; the values found so far stand.
            if (blockSize > extra.remaining())
                break;
            if (id == kZip64ExtraId) {
                // The values have a fixed order: uncompressed size, compressed size, offset. If
                // only the first and the last are saturated, bytes 0 to 7 are the size and bytes 8
                // to 15 the offset. The cursor ends with the block, so a short block fails instead
                // of taking bytes from the next one.
                ByteCursor block(m_data, extra.pos(), extra.pos() + blockSize);
                // 64-bit values appear only for the fields whose 32-bit value is saturated.
                if (uncompressed32 == kMax32)
                    member.uncompressedSize = qint64(block.u64());
                if (compressed32 == kMax32)
                    member.compressedSize = qint64(block.u64());
                if (offset32 == kMax32)
                    member.localHeaderOffset = qint64(block.u64());
                if (block.truncated())
                    return fail("Damaged ZIP archive (bad ZIP64 entry)");
            }
            extra.skip(blockSize);
        }
        // Tested before the entry is stored, so that an entry cut off by the end of the file never
        // reaches the list.
        if (qint64(extraLength) + commentLength > in.remaining() || in.truncated())
            return fail("Damaged ZIP archive (truncated directory)");

        member.name = decodeName(rawName, member.flags);
        // With duplicate names the first entry is the one found by name; later ones are reachable
        // only through members(). The index fits an int because the number of entries is capped by
        // kMaxMembers.
        if (!m_index.contains(member.name))
            m_index.insert(member.name, int(m_members.size()));
        m_members.append(member);
        in.skip(qint64(extraLength) + commentLength);
    }
    return true;
}

// The hash answers exact names; otherwise a linear scan ignores case and takes the first match in
// directory order. The pointer refers into m_members, so find hands out a copy of the entry.
const ZipMember* ZipArchive::lookup(const QString& name) const
{
    if (!m_index.isEmpty()) {
        const auto it = m_index.constFind(name);
        if (it != m_index.constEnd())
            return &m_members.at(it.value());
    }
    for (const ZipMember& member : m_members) {
        if (member.name.compare(name, Qt::CaseInsensitive) == 0)
            return &member;
    }
    return nullptr;
}

std::optional<ZipMember> ZipArchive::find(const QString& name) const
{
    if (const ZipMember* member = lookup(name))
        return *member;
    return std::nullopt;
}

QByteArray ZipArchive::read(const QString& name, bool* ok, QString* error) const
{
    if (const ZipMember* member = lookup(name))
        return readMember(*member, ok, error);
    if (ok)
        *ok = false;
    if (error)
        *error = name % QStringLiteral(" is not in the archive");
    return {};
}

// Checks run from cheap to costly: flags, declared sizes, local header, data range, then decoding
// and the checksum. `ok` and `error` may each be null, and both are set on success as well.
QByteArray ZipArchive::readMember(const ZipMember& member, bool* ok, QString* error) const
{
    auto failMember = [&](const QString& message) {
        if (ok)
            *ok = false;
        if (error)
            *error = member.name % QStringLiteral(": ") % message;
        return QByteArray();
    };
    auto failWith = [&](const char* message) { return failMember(QString::fromLatin1(message)); };
    auto succeed = [&](QByteArray data) {
        if (ok)
            *ok = true;
        if (error)
            error->clear();
        return data;
    };

    if (member.flags & kFlagEncrypted)
        return failWith("encrypted members are not supported");
    // Sizes and offsets come from the file: compare them unsigned so that huge ZIP64 values stay huge.
    const quint64 size = quint64(m_data.size());
    // A negative limit counts as 0; cast directly, -1 would become the largest unsigned value and
    // admit every size.
    const quint64 sizeCap = quint64(std::max<qint64>(maxMemberSize, 0));
    if (quint64(member.uncompressedSize) > sizeCap || quint64(member.compressedSize) > size
        || quint64(member.localHeaderOffset) > size)
        return failWith("member is too large");

    const qint64 header = member.localHeaderOffset;
    if (!hasSignature(m_data, header, kLocalHeaderSignature))
        return failWith("damaged archive (bad local header)");
    ByteCursor local(m_data, header + kLocalNameLengthOffset, qint64(size));
    const quint16 nameLength = local.u16();
    const quint16 extraLength = local.u16();
    // The name and extra lengths come from the local header, since its extra field may differ in
    // length from the one in the directory. The sum cannot overflow, as the offset was found to be
    // within the archive.
    const qint64 dataStart = header + kLocalHeaderSize + nameLength + extraLength;
    if (local.truncated() || dataStart > qint64(size) || member.compressedSize < 0
        || member.compressedSize > qint64(size) - dataStart)
        return failWith("damaged archive (data outside the file)");

    const char* compressed = m_data.constData() + dataStart;
    QByteArray data;
    switch (member.method) {
    case kMethodStored:
        if (member.compressedSize != member.uncompressedSize)
            return failWith("damaged archive (size mismatch)");
        try {
            data = QByteArray(compressed, member.compressedSize);
        } catch (const std::bad_alloc&) {
            return failWith(kInflateNoMemory);
        }
        break;
    case kMethodDeflated: {
        // Zero bytes hold no DEFLATE block, so an empty member is answered without calling the
        // inflater.
        if (member.compressedSize == 0 && member.uncompressedSize == 0)
            return succeed({});
        // The declared size is the hard limit and the reserve; the inflater keeps the reserve within
        // what the data can expand to.
        InflateResult inflated
            = inflate(compressed, member.compressedSize, member.uncompressedSize, member.uncompressedSize);
        if (!inflated.ok)
            return failMember(inflated.error);
        // More output than declared is already refused by the limit given to inflate; this catches
        // a stream that ends early.
        if (inflated.data.size() != member.uncompressedSize)
            return failWith("damaged archive (size mismatch)");
        data = std::move(inflated.data);
        break;
    }
    default:
        return failMember(QStringLiteral("compression method %1 is not supported").arg(member.method));
    }
    if (crc32(data) != member.crc32)
        return failWith("damaged archive (checksum mismatch)");
    return succeed(std::move(data));
}

} // namespace qv::io
