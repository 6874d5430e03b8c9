// The swatch file writer: groups opened and closed around runs of entries, every block counted.

#include "io/swatches/AseFile.h"

#include "io/files/AtomicWrite.h"
#include "io/swatches/AseFormat_p.h"

#include <QtEndian>

#include <bit>
#include <cstring>

namespace qv::io {

namespace {

void appendAseU16(QByteArray& out, quint16 value)
{
    const quint16 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char*>(&big), 2);
}

void appendAseU32(QByteArray& out, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char*>(&big), 4);
}

/// A name as its count (the closing NUL included), its code units and the NUL.
void appendAseName(QByteArray& out, const QString& name)
{
    const QStringView units = QStringView(name).left(kMaxAseNameUnits);
    appendAseU16(out, quint16(units.size() + 1));
    for (QChar unit : units)
        appendAseU16(out, unit.unicode());
    appendAseU16(out, 0);
}

/// Appends a block whose body `writeBody` appends, then fills in the body's length.
template<typename WriteBody>
void appendAseBlock(QByteArray& out, quint16 type, const WriteBody& writeBody)
{
    appendAseU16(out, type);
    const qsizetype lengthAt = out.size();
    appendAseU32(out, 0);
    writeBody();
    const quint32 length = qToBigEndian(quint32(out.size() - lengthAt - 4));
    std::memcpy(out.data() + lengthAt, &length, 4);
}

const ase::ColorModel* aseModelFor(qv::core::ColorSpace space)
{
    for (const ase::ColorModel& model : ase::kColorModels) {
        if (model.space == space)
            return &model;
    }
    return nullptr; // no colour space, or the registration colour: not written
}

void appendAseEntryBody(QByteArray& out, const AseColor& entry, const ase::ColorModel& model)
{
    appendAseName(out, entry.name);
    out.append(model.code, 4);
    for (int i = 0; i < model.components; ++i) {
        double value = entry.color.c[size_t(i)];
        if (model.space == qv::core::ColorSpace::lab && i == 0)
            value /= ase::kLabLightnessScale;
        appendAseU32(out, std::bit_cast<quint32>(float(value)));
    }
    const int type = entry.type == kAseGlobal || entry.type == kAseSpot ? entry.type : kAseNormal;
    appendAseU16(out, quint16(type));
}

} // namespace

QByteArray writeAse(const QList<AseColor>& colors)
{
    // The header first, its block count filled in at the end.
    QByteArray file(ase::kSignature, 4);
    appendAseU16(file, ase::kMajorVersion);
    appendAseU16(file, 0);
    appendAseU32(file, 0);
    quint32 count = 0;
    QString openGroup; // empty: no group open
    const auto closeGroup = [&] {
        if (openGroup.isEmpty())
            return;
        appendAseBlock(file, ase::kGroupEnd, [] {});
        ++count;
        openGroup.clear();
    };
    for (const AseColor& entry : colors) {
        const ase::ColorModel* model = aseModelFor(entry.color.space);
        if (!model)
            continue;
        if (entry.group != openGroup) {
            closeGroup();
            if (!entry.group.isEmpty()) {
                appendAseBlock(file, ase::kGroupStart, [&] { appendAseName(file, entry.group); });
                ++count;
                openGroup = entry.group;
            }
        }
        appendAseBlock(file, ase::kColorEntry, [&] { appendAseEntryBody(file, entry, *model); });
        ++count;
    }
    closeGroup();
    const quint32 bigCount = qToBigEndian(count);
    std::memcpy(file.data() + ase::kBlockCountOffset, &bigCount, 4);
    return file;
}

bool writeAseFile(const QString& path, const QList<AseColor>& colors, QString* error)
{
    QString reason;
    if (writeFileAtomically(path, writeAse(colors), &reason, AtomicWriteOptions { .createFolder = false }))
        return true;
    if (error)
        *error = QStringLiteral("Cannot write %1: %2").arg(path, reason);
    return false;
}

} // namespace qv::io
