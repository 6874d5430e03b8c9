#pragma once

// Swatch file bytes built by hand, block by block, for the reader and import tests.

#include "io/swatches/AseFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <bit>

namespace qv::test::ase {

inline QByteArray u16(quint16 value)
{
    const quint16 big = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&big), 2);
}

inline QByteArray u32(quint32 value)
{
    const quint32 big = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&big), 4);
}

inline QByteArray f32(float value) { return u32(std::bit_cast<quint32>(value)); }

/// "ASEF", the major version, minor 0 and the block count.
inline QByteArray header(quint32 blocks, quint16 major = 1)
{
    return QByteArray("ASEF") + u16(major) + u16(0) + u32(blocks);
}

/// A name field: count with the NUL, the units, `extraNuls` further NULs counted in.
inline QByteArray name(const QString& text, int extraNuls = 0)
{
    QByteArray out = u16(quint16(text.size() + 1 + extraNuls));
    for (QChar c : text)
        out += u16(c.unicode());
    for (int i = 0; i <= extraNuls; ++i)
        out += u16(0);
    return out;
}

inline QByteArray block(quint16 type, const QByteArray& body) { return u16(type) + u32(quint32(body.size())) + body; }

/// A colour entry block of a model code and its floats.
inline QByteArray entry(const QString& entryName, const char* model, const QList<float>& components, quint16 type = 2)
{
    QByteArray body = name(entryName) + QByteArray(model, 4);
    for (float c : components)
        body += f32(c);
    return block(0x0001, body + u16(type));
}

inline QByteArray groupStart(const QString& group) { return block(0xC001, name(group)); }
inline QByteArray groupEnd() { return block(0xC002, {}); }

/// An entry of one colour.
inline qv::io::AseColor color(const QString& entryName, qv::core::ColorSpace space, std::array<double, 4> c,
    int type = qv::io::kAseNormal, const QString& group = {})
{
    qv::io::AseColor out;
    out.name = entryName;
    out.color.space = space;
    out.color.c = c;
    out.type = type;
    out.group = group;
    if (type == qv::io::kAseSpot)
        out.color.spot = entryName;
    return out;
}

} // namespace qv::test::ase
