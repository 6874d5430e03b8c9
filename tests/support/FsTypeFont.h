#pragma once

// A font whose OS/2 embedding bits the test chooses, made from an installed Debian font while the
// test runs: nothing of the font is kept in the source tree.

#include <QByteArray>
#include <QFile>
#include <QFontDatabase>
#include <QString>
#include <QtEndian>

#include <utility>

namespace qv::test {

/// OS/2 fsType words and whether they let a file carry the font.
inline constexpr std::pair<quint16, bool> kFsTypeCases[] = {
    { 0x0000, true }, // installable
    { 0x0008, true }, // editable
    { 0x0004, true }, // preview and print
    { 0x0002, false }, // restricted licence
    { 0x0102, false }, // restricted, no subsetting
    { 0x0200, false }, // bitmap embedding only
};

/// DejaVu Sans renamed (the family to "QvFsType" and a hex suffix, so that it is found apart from the
/// installed face) with its OS/2 fsType set, added as an application font; its family name, or empty
/// when the font is not installed.
inline QString installFsTypeFont(quint16 fsType)
{
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray font = file.readAll();
    const QByteArray family = "QvFsType" + QByteArray::number(fsType, 16).rightJustified(3, '0'); // 11 bytes
    QByteArray family16, original16;
    for (const char c : family)
        family16 += QByteArray(1, '\0') + c;
    for (const char c : QByteArray("DejaVu Sans"))
        original16 += QByteArray(1, '\0') + c;
    font.replace(original16, family16);
    font.replace("DejaVu Sans", family);
    const int tables = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < tables; ++i) {
        const char* record = font.constData() + 12 + 16 * i;
        if (QByteArray(record, 4) == "OS/2")
            qToBigEndian<quint16>(fsType, font.data() + qFromBigEndian<quint32>(record + 8) + 8);
    }
    return QFontDatabase::addApplicationFontFromData(font) < 0 ? QString() : QString::fromLatin1(family);
}

} // namespace qv::test
