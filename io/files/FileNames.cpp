#include "io/files/FileNames.h"

#include <QCoreApplication>

namespace qv::io {

QString nulInNameReason()
{
    return QCoreApplication::translate("qv::io::FileNames", "The file name holds a NUL character.");
}

QString safeFileBaseName(const QString& name, const QString& fallback)
{
    static const QString kSpecialCharacters = QStringLiteral("<>:\"/\\|?*");
    QString base = name.trimmed();
    for (QChar& c : base) {
        if (c.unicode() < 0x20 || kSpecialCharacters.contains(c))
            c = u'_';
    }
    while (base.endsWith(u'.') || base.endsWith(u' '))
        base.chop(1);
    if (base.isEmpty())
        base = fallback;
    // A leading dot would make a hidden file that a folder listing never shows.
    if (base.startsWith(u'.'))
        base[0] = u'_';
    return base;
}

} // namespace qv::io
