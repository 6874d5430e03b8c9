/*
 * Holds the two file suffixes, builds the dialog filter from them, and tells whether two paths
 * mean one file by reducing each to a comparable form.
 */
#include "services/files/DocumentFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qv::services {

namespace {

/// The path `sameFile` compares: canonical when the file exists, else cleaned and absolute.
QString comparablePath(const QString& path)
{
    const QFileInfo info(path);
    // canonicalFilePath is empty for a file that does not exist, which is what selects the
    // fallback.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString documentSuffix()
{
    return QStringLiteral("qvlay");
}

QString templateSuffix()
{
    return QStringLiteral("qvlayt");
}

QString fileDialogFilter()
{
    return QCoreApplication::translate(
        "qv::services::Session", "Sellevon Documents (*.%1);;Sellevon Templates (*.%2)")
        .arg(documentSuffix(), templateSuffix());
}

bool sameFile(const QString& a, const QString& b)
{
    // Without this, two empty paths would reduce to equal text and count as one file.
    if (a.isEmpty() || b.isEmpty())
        return false;
    return comparablePath(a) == comparablePath(b);
}

} // namespace qv::services
