/*
 * Describes linked files by facts and by paths. Paths are made absolute and cleaned before they
 * are compared, so differently spelled inputs meet in one form, and a relative path is built only
 * when both roots match.
 */
#include "io/placing/LinkPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

namespace qv::io {

QString absoluteCleanPath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

LinkedFileFacts linkedFileFacts(const QString& path)
{
    LinkedFileFacts facts;
    if (path.isEmpty())
        return facts;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return facts;
    facts.absolutePath = absoluteCleanPath(path);
    facts.fileSize = info.size();
    facts.modifiedMs = info.lastModified(QTimeZone::UTC).toMSecsSinceEpoch();
    return facts;
}

QString pathRoot(const QString& path)
{
    constexpr qsizetype kShareStart = 2; // after the "//" of a network path
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':'))
        return path.left(2).toLower();
    if (path.startsWith(QLatin1String("//"))) {
        // For "//Server/Share/a.png" the server ends at index 8 and the share at 14, giving
        // "//server/share"; without a slash after the share the whole path is the root.
        const qsizetype serverEnd = path.indexOf(QLatin1Char('/'), kShareStart);
        const qsizetype shareEnd = serverEnd < 0 ? -1 : path.indexOf(QLatin1Char('/'), serverEnd + 1);
        return shareEnd < 0 ? path.toLower() : path.left(shareEnd).toLower();
    }
    return QStringLiteral("/");
}

QString relativeLinkPath(const QString& folder, const QString& path)
{
    if (folder.isEmpty() || path.isEmpty())
        return {};
    const QString absoluteFolder = absoluteCleanPath(folder);
    const QString absoluteFile = absoluteCleanPath(path);
    if (pathRoot(absoluteFolder) != pathRoot(absoluteFile))
        return {};
    const QString relative = QDir(absoluteFolder).relativeFilePath(absoluteFile);
    // From "/docs/book" to "/docs/img/a.png" this gives "../img/a.png"; an answer that is still
    // absolute becomes empty.
    return QDir::isAbsolutePath(relative) ? QString() : QDir::fromNativeSeparators(relative);
}

} // namespace qv::io
