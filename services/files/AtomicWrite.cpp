#include "services/files/AtomicWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::services {

namespace {

/// Links followed from a name before it counts as a loop (the limit the save file uses).
constexpr int kMaxLinkDepth = 128;
/// Fresh names tried for the new file before the write gives up.
constexpr int kTemporaryNameAttempts = 64;
/// Permissions of a new file that follows links: everyone may read and write, less the umask.
constexpr mode_t kSharedFileMode = 0666;
/// Permissions of a file of the data folder: the user alone.
constexpr mode_t kPrivateFileMode = 0600;

/// The file a write to `path` replaces: the end of its chain of links, or `path` itself when
/// that chain loops.
QString finalTarget(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < kMaxLinkDepth && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

/// A new file beside `target`, made exclusively (a name that exists, a link included, is never
/// opened), with its descriptor and name; -1 with errno set when none could be made.
struct NewFile
{
    int fd = -1;
    QByteArray name;
};

NewFile createBeside(const QFileInfo& target, mode_t mode)
{
    NewFile file;
    const QString stem = target.absolutePath() + u"/." + target.fileName() + u'.';
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
        file.name = QFile::encodeName(stem + suffix + u".tmp");
        file.fd = ::open(file.name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (file.fd >= 0 || errno != EEXIST)
            return file;
    }
    return file;
}

/// Writes every byte; false with errno set on failure.
bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        written += n;
    }
    return true;
}

/// Gives the new file the permissions of the regular file it replaces, when there is one.
void keepPermissions(int fd, const QByteArray& target)
{
    struct stat existing
    {
    };
    if (::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);
}

bool failWith(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error, LinkAtName links)
{
    // An empty result is what a failed serialisation leaves: it must never replace a file.
    if (bytes.isEmpty())
        return failWith(
            error, QCoreApplication::translate("qv::services::Session", "There is nothing to write."));
    const QFileInfo target(links == LinkAtName::follow ? finalTarget(path) : path);
    QDir().mkpath(target.absolutePath());
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    const bool shared = links == LinkAtName::follow;

    NewFile file = createBeside(target, shared ? kSharedFileMode : kPrivateFileMode);
    if (file.fd < 0)
        return failWith(error, qt_error_string(errno));
    if (shared)
        keepPermissions(file.fd, targetName);
    int reason = 0;
    if (!writeAll(file.fd, bytes) || ::fsync(file.fd) != 0)
        reason = errno;
    if (::close(file.fd) != 0 && reason == 0)
        reason = errno;
    // rename() replaces the name itself: a link there is replaced, never written through.
    if (reason == 0 && ::rename(file.name.constData(), targetName.constData()) == 0)
        return true;
    if (reason == 0)
        reason = errno;
    ::unlink(file.name.constData());
    return failWith(error, qt_error_string(reason));
}

NewFileOutcome writeNewFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL fails on any name that exists, a link included, without following it.
    const int fd
        = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, kSharedFileMode);
    if (fd < 0) {
        if (errno == EEXIST)
            return NewFileOutcome::nameTaken;
        failWith(error, qt_error_string(errno));
        return NewFileOutcome::failed;
    }
    int reason = 0;
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        reason = errno;
    if (::close(fd) != 0 && reason == 0)
        reason = errno;
    if (reason == 0)
        return NewFileOutcome::written;
    ::unlink(name.constData());
    failWith(error, qt_error_string(reason));
    return NewFileOutcome::failed;
}

} // namespace qv::services
