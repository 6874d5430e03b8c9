#pragma once

// A font whose OS/2 embedding bits the test chooses, made from an installed Debian font while the
// test runs: nothing of the font is kept in the source tree.

#include <QByteArray>
#include <QFile>
#include <QFontDatabase>
#include <QString>
#include <QtEndian>

namespace qv::test {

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
