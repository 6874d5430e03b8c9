#pragma once

// Paragraphs of real English prose for the line breaker's benchmark and its result digest:
// the licence texts every Debian system carries.

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace qv::test {

/// Blank-line separated paragraphs of the files, whitespace folded, of `minWords` to
/// `maxWords` words; files that cannot be read are passed over.
inline QStringList proseParagraphs(std::initializer_list<const char*> paths, qsizetype minWords, qsizetype maxWords)
{
    QStringList out;
    const QRegularExpression blankLine(QStringLiteral("\\n\\s*\\n"));
    for (const char* path : paths) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QString& block : text.split(blankLine, Qt::SkipEmptyParts)) {
            const QString para = block.simplified();
            const qsizetype words = para.count(u' ') + 1;
            if (words >= minWords && words <= maxWords)
                out.append(para);
        }
    }
    return out;
}

/// The licence texts read, by name.
inline constexpr const char* kGpl3 = "/usr/share/common-licenses/GPL-3";
inline constexpr const char* kLgpl21 = "/usr/share/common-licenses/LGPL-2.1";
inline constexpr const char* kApache2 = "/usr/share/common-licenses/Apache-2.0";
inline constexpr const char* kMpl2 = "/usr/share/common-licenses/MPL-2.0";

/// `proseParagraphs` over all the licence texts the benchmark reads.
inline QStringList allLicenceProse(qsizetype minWords, qsizetype maxWords)
{
    return proseParagraphs({ kGpl3, "/usr/share/common-licenses/GPL-2", kLgpl21, kApache2, kMpl2,
                               "/usr/share/common-licenses/CC-BY-SA-4.0", "/usr/share/common-licenses/GFDL-1.3",
                               "/usr/share/common-licenses/Artistic-2.0", "/usr/share/common-licenses/CC0-1.0",
                               "/usr/share/common-licenses/MPL-1.1" },
        minWords, maxWords);
}

} // namespace qv::test
