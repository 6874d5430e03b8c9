// The swatch file reader: every read checks the bytes left first, and damage keeps the colours
// read before it.

#include "io/swatches/AseFile.h"

#include "io/files/RegularFile.h"
#include "io/swatches/AseFormat_p.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace qv::io {

namespace {

/// Reads big-endian values from a stretch of bytes; a read that does not fit fails and moves nothing.
class AseCursor
{
public:
    // The cursor borrows the bytes, so they must outlive it and each cursor taken from it.
    AseCursor(const uchar* data, qsizetype size)
        : m_data(data)
        , m_size(size)
    { }

    qsizetype remaining() const { return m_size - m_position; }
    /// The bytes from here on, as a cursor of their own, the first `length` of them.
    AseCursor take(qsizetype length) const { return AseCursor(m_data + m_position, length); }
    // The step is cut to the bytes left, so a long skip stops at the end and remaining() does not
    // turn negative.
    void skip(qsizetype length) { m_position += std::min(length, remaining()); }
    void skipToEnd() { m_position = m_size; }

    // On failure the target keeps its old value, which is why callers give it one before the call.
    bool readU16(quint16* value)
    {
        if (remaining() < 2)
            return false;
        *value = qFromBigEndian<quint16>(m_data + m_position);
        m_position += 2;
        return true;
    }
    bool readU32(quint32* value)
    {
        if (remaining() < 4)
            return false;
        *value = qFromBigEndian<quint32>(m_data + m_position);
        m_position += 4;
        return true;
    }
    // The four bytes go through an integer so that their order is put right before the bits are
    // taken as a float.
    bool readFloat(float* value)
    {
        quint32 bits = 0;
        if (!readU32(&bits))
            return false;
        *value = std::bit_cast<float>(bits);
        return true;
    }
    bool readBytes(char* out, qsizetype length)
    {
        if (remaining() < length)
            return false;
        std::memcpy(out, m_data + m_position, size_t(length));
        m_position += length;
        return true;
    }

private:
    const uchar* m_data;
    qsizetype m_size;
    qsizetype m_position = 0;
};

QString aseDamagedError() { return QStringLiteral("The swatch file is damaged"); }

/// A name: its count of code units (the closing NUL included), then the units. A name that does
/// not fit its body reads as empty and moves the cursor to the body's end.
QString readAseName(AseCursor& body)
{
    quint16 count = 0;
    if (!body.readU16(&count)) {
        // With the cursor at the end, readAseEntry finds no colour model code either and leaves
        // the entry out, instead of reading components from the middle of a name.
        body.skipToEnd();
        return {};
    }
    // The count is widened before it is doubled; the largest, 65535 units, needs 131070 bytes,
    // more than a quint16 holds.
    if (body.remaining() < 2 * qsizetype(count)) {
        body.skipToEnd();
        return {};
    }
    QString name(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        quint16 unit = 0;
        // The result can be ignored, as the bytes for all units were checked above.
        body.readU16(&unit);
        name[i] = QChar(char16_t(unit));
    }
    // Removes the closing NUL and any others before it; a name stored without one stays whole.
    while (name.endsWith(QChar(u'\0')))
        name.chop(1);
    return name;
}

// The code is compared as four raw bytes because the caller's array has no closing NUL. A code
// that is not in the table gives null.
const ase::ColorModel* aseModelOf(const char code[4])
{
    for (const ase::ColorModel& model : ase::kColorModels) {
        if (std::memcmp(model.code, code, 4) == 0)
            return &model;
    }
    return nullptr;
}

/// A component as a document keeps it: not-a-number and infinities become 0, then the range.
double aseComponent(float stored, double low, double high)
{
    // The finite test has to come before the clamp: comparisons with not-a-number are false, so
    // std::clamp would pass it through. An infinity becomes 0 and not the end of the range, while
    // 1.2 in a range of 0 to 1 becomes 1.
    const double value = std::isfinite(stored) ? double(stored) : 0.0;
    return std::clamp(value, low, high);
}

qv::core::ColorValue aseColorValue(const ase::ColorModel& model, const float* stored)
{
    qv::core::ColorValue color;
    color.space = model.space;
    if (model.space == qv::core::ColorSpace::lab) {
        // Lightness is stored as a fraction, clamped as one and then scaled; the other two axes
        // are stored in their own units and are only clamped.
        color.c[0] = aseComponent(stored[0], 0, 1) * ase::kLabLightnessScale;
        color.c[1] = aseComponent(stored[1], ase::kLabAxisMin, ase::kLabAxisMax);
        color.c[2] = aseComponent(stored[2], ase::kLabAxisMin, ase::kLabAxisMax);
    } else {
        for (int i = 0; i < model.components; ++i)
            color.c[size_t(i)] = aseComponent(stored[i], 0, 1);
    }
    color.tint = 1;
    return color;
}

/// What one colour entry block gave.
enum class AseEntryOutcome { read, leftOut, damaged };

// The body is a cursor limited to its block, so whatever is read or left unread here cannot shift
// the next block. That is why an unknown colour model costs just this entry, while a body too
// short for its components or type counts as damage and ends the reading.
AseEntryOutcome readAseEntry(AseCursor body, const QString& group, AseReadResult& result)
{
    const QString name = readAseName(body);
    char code[4] = { 0, 0, 0, 0 };
    // A body too short to hold the code is treated like an unknown code: no model, a warning, and
    // the reading goes on.
    const ase::ColorModel* model = body.readBytes(code, 4) ? aseModelOf(code) : nullptr;
    if (!model) {
        result.warnings.append(
            QStringLiteral("The color \"%1\" uses an unknown color model and was left out.").arg(name));
        return AseEntryOutcome::leftOut;
    }
    float stored[4] = { 0, 0, 0, 0 };
    for (int i = 0; i < model->components; ++i) {
        if (!body.readFloat(&stored[i]))
            return AseEntryOutcome::damaged;
    }
    quint16 storedType = 0;
    if (!body.readU16(&storedType))
        return AseEntryOutcome::damaged;

    AseColor entry;
    entry.name = name;
    entry.color = aseColorValue(*model, stored);
    // A type number other than the spot and global ones is read as normal.
    entry.type = storedType == kAseSpot ? kAseSpot : storedType == kAseGlobal ? kAseGlobal : kAseNormal;
    if (entry.type == kAseSpot)
        entry.color.spot = name;
    entry.group = group;
    // Entries beyond the limit are still parsed but not kept, so damage among them is still
    // noticed.
    if (result.colors.size() < kMaxAseColors)
        result.colors.append(entry);
    return AseEntryOutcome::read;
}

/// Reads the blocks after the header; false when the data ran out or a block was damaged first.
bool readAseBlocks(AseCursor cursor, quint32 blockCount, AseReadResult& result)
{
    // The name carries over from block to block. Groups do not nest here: a second start replaces
    // the name, and a single end clears it.
    QString group;
    quint32 seen = 0;
    while (cursor.remaining() >= ase::kBlockHeaderSize) {
        quint16 type = 0;
        quint32 length = 0;
        cursor.readU16(&type);
        cursor.readU32(&length);
        // Compared in 64 bits, since a length can go up to 4294967295, which a 32-bit qsizetype
        // cannot hold.
        if (qint64(length) > qint64(cursor.remaining()))
            return false;
        // take() does not check its length; the comparison above makes this call valid.
        AseCursor body = cursor.take(qsizetype(length));
        // The cursor moves past the whole block before the body is read, so unread body bytes and
        // blocks of unknown type are stepped over.
        cursor.skip(qsizetype(length));
        if (type == ase::kGroupStart) {
            group = readAseName(body);
        } else if (type == ase::kGroupEnd) {
            group.clear();
        } else if (type == ase::kColorEntry) {
            if (readAseEntry(body, group, result) == AseEntryOutcome::damaged)
                return false;
        }
        // Blocks of every type count: a header count of 3 is met by a group start, one colour and
        // a group end. Bytes after the last counted block are not looked at.
        if (++seen == blockCount)
            return true;
    }
    return false;
}

} // namespace

AseReadResult readAse(const QByteArray& bytes)
{
    AseReadResult result;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    // The size is checked before the version and block count are read straight from the header,
    // without a cursor.
    if (bytes.size() < ase::kHeaderSize || !bytes.startsWith(ase::kSignature)) {
        result.error = QStringLiteral("Not an Adobe Swatch Exchange file");
        return result;
    }
    const quint16 major = qFromBigEndian<quint16>(data + ase::kVersionOffset);
    if (major != ase::kMajorVersion) {
        result.error = QStringLiteral("Unsupported swatch file version %1").arg(major);
        return result;
    }
    const quint32 blockCount = qFromBigEndian<quint32>(data + ase::kBlockCountOffset);
    AseCursor blocks(data + ase::kHeaderSize, bytes.size() - ase::kHeaderSize);
    // A count of 0 is a valid file without colours. It must not reach readAseBlocks, which
    // compares only after counting a block and would report the missing data as damage.
    if (blockCount == 0 || readAseBlocks(blocks, blockCount, result)) {
        result.ok = true;
        return result;
    }
    if (result.colors.isEmpty()) {
        result.error = aseDamagedError();
        return result;
    }
    result.ok = true;
    result.warnings.append(
        QStringLiteral("The swatch file is damaged; only the colors before the damage were read."));
    return result;
}

AseReadResult readAse(const QString& path)
{
    QByteArray bytes;
    AseReadResult result;
    QString reason;
    switch (readRegularFile(path, kMaxAseFileBytes, &bytes, &reason)) {
    case FileReadStatus::ok:
        return readAse(bytes);
    case FileReadStatus::tooLarge:
        result.error = QStringLiteral("The swatch file is too large");
        break;
    case FileReadStatus::cannotOpen:
        result.error = cannotOpenMessage(path, reason);
        break;
    }
    return result;
}

} // namespace qv::io
