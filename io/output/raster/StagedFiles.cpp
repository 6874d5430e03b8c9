#include "io/output/raster/StagedFiles_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace qv::io {

namespace {

constexpr int kStagingAttempts = 16; // names drawn before giving up on a folder full of collisions

QString cannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("%1 cannot be written: %2").arg(path, reason);
}

/// A hidden name beside `path` that no file has yet: ".<name>.<random>.part".
QString stagingName(const QString& path)
{
    const QFileInfo info(path);
    const QString random = QString::number(QRandomGenerator::global()->generate64(), 16);
    return info.dir().filePath(QStringLiteral(".%1.%2.part").arg(info.fileName(), random));
}

} // namespace

StagedFiles::~StagedFiles()
{
    for (size_t i = m_published; i < m_entries.size(); ++i)
        QFile::remove(m_entries[i].staged);
}

bool StagedFiles::stage(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile file;
    for (int attempt = 0; attempt < kStagingAttempts; ++attempt) {
        file.setFileName(stagingName(path));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !QFileInfo::exists(file.fileName()))
            break;
    }
    if (!file.isOpen()) {
        *error = cannotWrite(path, file.errorString());
        return false;
    }
    m_entries.push_back({ file.fileName(), path });
    // A replaced file keeps its permissions, as a save file's commit keeps them.
    if (QFileInfo::exists(path))
        file.setPermissions(QFile::permissions(path));
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    const QString reason = file.errorString();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        *error = cannotWrite(path, written ? file.errorString() : reason);
        return false;
    }
    return true;
}

bool StagedFiles::publish(QString* error)
{
    for (; m_published < m_entries.size(); ++m_published) {
        const Entry& entry = m_entries[m_published];
        // rename(2) replaces an existing file in one step, where QFile::rename refuses to.
        if (std::rename(
                QFile::encodeName(entry.staged).constData(), QFile::encodeName(entry.path).constData())
            != 0) {
            *error = cannotWrite(entry.path, qt_error_string(errno));
            return false;
        }
    }
    return true;
}

} // namespace qv::io
