#pragma once

// A TrueType font made while the test runs: as many empty glyphs as wanted, each reached by the
// code points given, so that a test or benchmark can have a font no installed one matches (tens
// of thousands of glyphs, characters beyond plane 2).

#include <QByteArray>
#include <QFontDatabase>
#include <QList>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <utility>

namespace qv::test {

namespace syntheticfont {

inline void put16(QByteArray& out, quint32 value)
{
    char bytes[2];
    qToBigEndian<quint16>(quint16(value), bytes);
    out.append(bytes, 2);
}

inline void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian<quint32>(value, bytes);
    out.append(bytes, 4);
}

/// A format-12 character map: glyph i + 1 for codePoints[i] (ascending), runs as one group.
inline QByteArray cmap(const QList<char32_t>& codePoints)
{
    QList<std::pair<char32_t, char32_t>> groups; // first code point, length
    for (const char32_t code : codePoints) {
        if (!groups.isEmpty() && groups.constLast().first + groups.constLast().second == code)
            ++groups.last().second;
        else
            groups.append({ code, 1 });
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, 3);
    put16(out, 10);
    put32(out, 12);
    put16(out, 12);
    put16(out, 0);
    put32(out, quint32(16 + 12 * groups.size()));
    put32(out, 0);
    put32(out, quint32(groups.size()));
    quint32 glyph = 1;
    for (const auto& [first, length] : groups) {
        put32(out, first);
        put32(out, first + length - 1);
        put32(out, glyph);
        glyph += length;
    }
    return out;
}

/// A name table with the family, its "Regular" style, the full and the PostScript name.
inline QByteArray name(const QString& family)
{
    const QString full = family + QStringLiteral(" Regular");
    QString postScript = family;
    postScript.remove(QLatin1Char(' '));
    const QList<std::pair<int, QString>> names
        = { { 1, family }, { 2, QStringLiteral("Regular") }, { 4, full }, { 6, postScript } };
    QByteArray strings;
    QByteArray out;
    put16(out, 0);
    put16(out, quint32(names.size()));
    put16(out, quint32(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        QByteArray utf16;
        for (const QChar c : text)
            put16(utf16, c.unicode());
        put16(out, 3);
        put16(out, 1);
        put16(out, 0x409);
        put16(out, quint32(id));
        put16(out, quint32(utf16.size()));
        put16(out, quint32(strings.size()));
        strings += utf16;
    }
    return out + strings;
}

} // namespace syntheticfont

/// The font file: glyph 0 and one empty glyph per code point (ascending, each once), 1000 units
/// to the em, every glyph half an em wide.
inline QByteArray syntheticFontData(const QString& family, QList<char32_t> codePoints)
{
    using namespace syntheticfont;
    std::sort(codePoints.begin(), codePoints.end());
    codePoints.erase(std::unique(codePoints.begin(), codePoints.end()), codePoints.end());
    const quint32 glyphs = quint32(codePoints.size()) + 1;

    QByteArray head;
    put32(head, 0x00010000);
    put32(head, 0x00010000);
    put32(head, 0);
    put32(head, 0x5F0F3CF5);
    put16(head, 0);
    put16(head, 1000);
    for (int i = 0; i < 4; ++i)
        put32(head, 0); // created and modified
    for (const int bound : { 0, -200, 500, 800 })
        put16(head, quint32(quint16(qint16(bound))));
    put16(head, 0);
    put16(head, 8);
    put16(head, 2);
    put16(head, 0); // short offsets in "loca"
    put16(head, 0);

    QByteArray hhea;
    put32(hhea, 0x00010000);
    put16(hhea, 800);
    put16(hhea, quint32(quint16(qint16(-200))));
    put16(hhea, 0);
    put16(hhea, 500);
    for (int i = 0; i < 3; ++i)
        put16(hhea, 0);
    put16(hhea, 1);
    for (int i = 0; i < 7; ++i)
        put16(hhea, 0); // caret run and offset, four reserved, the metric format
    put16(hhea, glyphs);

    QByteArray maxp;
    put32(maxp, 0x00010000);
    put16(maxp, glyphs);
    for (int i = 0; i < 13; ++i)
        put16(maxp, i == 4 ? 2 : 0); // maxZones 2

    QByteArray hmtx;
    for (quint32 i = 0; i < glyphs; ++i) {
        put16(hmtx, 500);
        put16(hmtx, 0);
    }
    QByteArray loca;
    for (quint32 i = 0; i <= glyphs; ++i)
        put16(loca, 0); // every glyph empty
    QByteArray post;
    put32(post, 0x00030000);
    for (int i = 0; i < 7; ++i)
        put32(post, 0);
    const QByteArray glyf(4, '\0');

    const QList<std::pair<QByteArray, QByteArray>> tables = { { "cmap", cmap(codePoints) }, { "glyf", glyf },
        { "head", head }, { "hhea", hhea }, { "hmtx", hmtx }, { "loca", loca }, { "maxp", maxp },
        { "name", name(family) }, { "post", post } };
    QByteArray out;
    put32(out, 0x00010000);
    put16(out, quint32(tables.size()));
    put16(out, 128); // search range for nine tables
    put16(out, 3);
    put16(out, quint32(16 * tables.size() - 128));
    quint32 offset = quint32(12 + 16 * tables.size());
    QByteArray body;
    for (const auto& [tag, data] : tables) {
        out += tag;
        put32(out, 0); // checksums are not checked by the loaders
        put32(out, offset + quint32(body.size()));
        put32(out, quint32(data.size()));
        body += data;
        while (body.size() % 4)
            body += '\0';
    }
    return out + body;
}

/// `syntheticFontData` added as an application font; false when the font system refused it.
inline bool installSyntheticFont(const QString& family, const QList<char32_t>& codePoints)
{
    return QFontDatabase::addApplicationFontFromData(syntheticFontData(family, codePoints)) >= 0;
}

} // namespace qv::test
