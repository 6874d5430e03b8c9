#include "io/files/AtomicWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::io {

namespace {

/// Links followed from a name before it counts as a loop (the limit Qt's save file uses).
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

/// A new file beside the one written, with its descriptor and name.
struct NewFile
{
    int fd = -1;
    QByteArray name;
};

/// A new file beside `target`, made exclusively (a name that exists, a link included, is never
/// opened); its descriptor is -1, with errno set, when none could be made.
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

/// Writes every byte, asking again after a short write: the system names its reason (a full
/// disk) only for the write that takes nothing, not for the one that took what still fitted.
/// False with errno set on failure.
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

/// Writes, flushes to disk and closes `fd`: 0, or the errno of the first step that failed.
int writeSyncClose(int fd, const QByteArray& bytes)
{
    int reason = 0;
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        reason = errno;
    if (::close(fd) != 0 && reason == 0)
        reason = errno;
    return reason;
}

/// 0 when the write may replace what stands at `target`, else the reason: a regular file the user
/// may not write is left alone, as a save file leaves it.
int replaceRefusal(const QByteArray& target)
{
    struct stat existing
    {
    };
    if (::stat(target.constData(), &existing) != 0 || !S_ISREG(existing.st_mode))
        return 0;
    return ::access(target.constData(), W_OK) == 0 || errno != EACCES ? 0 : EACCES;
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

bool writeFileAtomically(
    const QString& path, const QByteArray& bytes, QString* error, const AtomicWriteOptions& options)
{
    // An empty result is what a failed serialisation leaves: it must never replace a file.
    if (bytes.isEmpty() && !options.allowEmpty)
        return failWith(
            error, QCoreApplication::translate("qv::io::AtomicWrite", "There is nothing to write."));
    const bool shared = options.links == LinkAtName::follow;
    const QFileInfo target(shared ? finalTarget(path) : path);
    if (options.createFolder)
        QDir().mkpath(target.absolutePath());
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    if (shared) {
        if (const int refusal = replaceRefusal(targetName))
            return failWith(error, qt_error_string(refusal));
    }

    const NewFile file = createBeside(target, shared ? kSharedFileMode : kPrivateFileMode);
    if (file.fd < 0)
        return failWith(error, qt_error_string(errno));
    if (shared)
        keepPermissions(file.fd, targetName);
    int reason = writeSyncClose(file.fd, bytes);
    if (reason == 0 && options.cancel && options.cancel->load()) {
        ::unlink(file.name.constData());
        return failWith(error, QCoreApplication::translate("qv::io::AtomicWrite", "The write was cancelled."));
    }
    // rename() replaces the name itself: a link there is replaced, never written through.
    if (reason == 0 && ::rename(file.name.constData(), targetName.constData()) == 0)
        return true;
    if (reason == 0)
        reason = errno;
    ::unlink(file.name.constData());
    return failWith(error, qt_error_string(reason));
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error, LinkAtName links)
{
    return writeFileAtomically(path, bytes, error, AtomicWriteOptions { .links = links });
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
    const int reason = writeSyncClose(fd, bytes);
    if (reason == 0)
        return NewFileOutcome::written;
    ::unlink(name.constData());
    failWith(error, qt_error_string(reason));
    return NewFileOutcome::failed;
}

} // namespace qv::io
