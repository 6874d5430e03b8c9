#include "io/files/AtomicWrite.h"

#include "io/files/FileNames.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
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

/// A new file beside the one written, with its descriptor and name. A file made without a name
/// (while it is written, nothing a kill could leave behind has one) has an empty name until it is
/// linked into the folder.
struct NewFile
{
    int fd = -1;
    QByteArray name;
};

/// A fresh hidden name beside `target` for the new file: "." + its name + "." + random + ".tmp".
QByteArray temporaryName(const QFileInfo& target)
{
    const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
    return QFile::encodeName(target.absolutePath() + u"/." + target.fileName() + u'.' + suffix + u".tmp");
}

/// Takes the writer's lock of a new file, which tells the recovery scan that its writer lives: the
/// system drops it when the writer's process ends, however it ends.
void lockAsWriter(int fd)
{
    ::flock(fd, LOCK_EX | LOCK_NB);
}

/// A new file beside `target`, made exclusively (a name that exists, a link included, is never
/// opened), open for reading and writing, with the writer's lock; its descriptor is -1, with errno
/// set, when none could be made.
NewFile createBeside(const QFileInfo& target, mode_t mode)
{
    NewFile file;
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        file.name = temporaryName(target);
        file.fd = ::open(file.name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (file.fd >= 0)
            lockAsWriter(file.fd);
        if (file.fd >= 0 || errno != EEXIST)
            return file;
    }
    return file;
}

/// A new file without a name in the folder of `target`, open for reading and writing, with the
/// writer's lock; its descriptor is -1 where the file system makes no such files.
NewFile createUnnamed(const QFileInfo& target, mode_t mode)
{
    NewFile file;
    file.fd = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDWR | O_TMPFILE | O_CLOEXEC, mode);
    if (file.fd >= 0)
        lockAsWriter(file.fd);
    return file;
}

/// Gives the unnamed file `file` the name `name`: false, with errno set, when it cannot (the name
/// is taken, or the system cannot link such a file).
bool linkUnnamed(int fd, const QByteArray& name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
}

/// Writes every byte, asking again after a short write: the system names its reason (a full
/// disk) only for the write that takes nothing, not for the one that took what still fitted.
/// False with errno set on failure.
bool writeAll(int fd, const char* data, qint64 size)
{
    qint64 written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size_t(size - written));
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

/// Copies the first `size` bytes of `from` to the end of `to`; false with errno set on failure.
bool copyContents(int from, int to, qint64 size)
{
    constexpr qint64 kCopyChunk = qint64(1) << 20;
    QByteArray chunk(qsizetype(std::min(size, kCopyChunk)), Qt::Uninitialized);
    for (qint64 offset = 0; offset < size;) {
        const ssize_t n = ::pread(from, chunk.data(), size_t(std::min<qint64>(chunk.size(), size - offset)), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        if (!writeAll(to, chunk.constData(), n))
            return false;
        offset += n;
    }
    return true;
}

/// Writes, flushes to disk and closes `fd`: 0, or the errno of the first step that failed.
int writeSyncClose(int fd, const QByteArray& bytes)
{
    int reason = 0;
    if (!writeAll(fd, bytes.constData(), bytes.size()) || ::fsync(fd) != 0)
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

bool cancelled(QString* error)
{
    return failWith(error, QCoreApplication::translate("qv::io::AtomicWrite", "The write was cancelled."));
}

bool nothingToWrite(QString* error)
{
    return failWith(error, QCoreApplication::translate("qv::io::AtomicWrite", "There is nothing to write."));
}

} // namespace

AtomicSaveFile::~AtomicSaveFile()
{
    discard();
}

bool AtomicSaveFile::open(const QString& path, const AtomicWriteOptions& options, QString* error)
{
    discard();
    m_size = 0;
    m_writeError = 0;
    m_options = options;
    if (holdsNulCharacter(path))
        return failWith(error, nulInNameReason());
    m_shared = options.links == LinkAtName::follow;
    const QFileInfo target(m_shared ? finalTarget(path) : path);
    if (options.createFolder)
        QDir().mkpath(target.absolutePath());
    m_targetName = QFile::encodeName(target.absoluteFilePath());
    if (m_shared) {
        if (const int refusal = replaceRefusal(m_targetName))
            return failWith(error, qt_error_string(refusal));
    }
    m_mode = m_shared ? kSharedFileMode : kPrivateFileMode;
    // Written without a name where the file system allows it, so that a kill while writing leaves
    // nothing; else under a hidden name whose writer's lock tells the recovery scan it lives.
    NewFile file = createUnnamed(target, m_mode);
    if (file.fd < 0)
        file = createBeside(target, m_mode);
    if (file.fd < 0)
        return failWith(error, qt_error_string(errno));
    m_fd = file.fd;
    m_name = file.name;
    if (m_shared)
        keepPermissions(m_fd, m_targetName);
    return true;
}

bool AtomicSaveFile::write(const char* data, qint64 size)
{
    if (m_writeError != 0)
        return false;
    if (m_fd < 0) {
        m_writeError = EBADF;
        return false;
    }
    if (!writeAll(m_fd, data, size)) {
        m_writeError = errno;
        return false;
    }
    m_size += size;
    return true;
}

void AtomicSaveFile::startFlush()
{
    if (m_fd < 0 || m_writeError != 0 || m_flush.valid())
        return;
    const int fd = m_fd;
    try {
        m_flush = std::async(std::launch::async, [fd] { return ::fsync(fd) == 0 ? 0 : errno; });
        m_flushedSize = m_size;
    } catch (...) {
        // No thread to flush on (out of memory or of threads): the commit flushes.
        m_flush = {};
    }
}

int AtomicSaveFile::finishFlush()
{
    if (!m_flush.valid())
        return -1;
    const int reason = m_flush.get();
    if (reason != 0)
        return reason;
    return m_flushedSize == m_size ? 0 : -1;
}

void AtomicSaveFile::discard()
{
    // The descriptor stays open until a flush started on it has ended.
    finishFlush();
    if (m_fd < 0)
        return;
    if (!m_name.isEmpty())
        ::unlink(m_name.constData());
    ::close(m_fd); // drops a file without a name, and the writer's lock
    m_fd = -1;
    m_name.clear();
}

bool AtomicSaveFile::commit(QString* error)
{
    if (m_fd < 0)
        return failWith(error, qt_error_string(m_writeError != 0 ? m_writeError : EBADF));
    int reason = m_writeError;
    const int flushed = finishFlush();
    if (reason == 0 && flushed > 0)
        reason = flushed;
    else if (reason == 0 && flushed < 0 && ::fsync(m_fd) != 0)
        reason = errno;
    if (reason != 0) {
        discard();
        return failWith(error, qt_error_string(reason));
    }
    // An empty file is what a failed serialisation leaves: it must never replace a file.
    if (m_size == 0 && !m_options.allowEmpty) {
        discard();
        return nothingToWrite(error);
    }
    if (m_options.cancel && m_options.cancel->load()) {
        discard();
        return cancelled(error);
    }
    return putInPlace(error);
}

bool AtomicSaveFile::putInPlace(QString* error)
{
    const auto finish = [this, error](int failure) {
        discard();
        return failure == 0 || failWith(error, qt_error_string(failure));
    };
    if (!m_name.isEmpty()) {
        // rename() replaces the name itself: a link there is replaced, never written through. The
        // file stays open, and so locked, until it has its name.
        if (::rename(m_name.constData(), m_targetName.constData()) != 0)
            return finish(errno);
        m_name.clear();
        return finish(0);
    }
    struct stat existing
    {
    };
    const bool free = ::lstat(m_targetName.constData(), &existing) != 0 && errno == ENOENT;
    if (free && linkUnnamed(m_fd, m_targetName))
        return finish(0);
    if (!free || errno == EEXIST) {
        const QFileInfo target(QFile::decodeName(m_targetName));
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            const QByteArray name = temporaryName(target);
            if (linkUnnamed(m_fd, name)) {
                // Named now: removed again by the discard unless the rename takes it.
                m_name = name;
                return putInPlace(error);
            }
            if (errno != EEXIST)
                break;
        }
        if (errno == EEXIST)
            return finish(EEXIST);
    }
    // The system links no such file (no /proc, say): copied into a file under a name.
    if (!moveToNamedCopy())
        return finish(errno);
    return putInPlace(error);
}

bool AtomicSaveFile::moveToNamedCopy()
{
    NewFile copy = createBeside(QFileInfo(QFile::decodeName(m_targetName)), m_mode);
    if (copy.fd < 0)
        return false;
    if (m_shared)
        keepPermissions(copy.fd, m_targetName);
    if (!copyContents(m_fd, copy.fd, m_size) || ::fsync(copy.fd) != 0) {
        const int reason = errno;
        ::unlink(copy.name.constData());
        ::close(copy.fd);
        errno = reason;
        return false;
    }
    ::close(m_fd);
    m_fd = copy.fd;
    m_name = copy.name;
    return true;
}

bool writeFileAtomically(
    const QString& path, const QByteArray& bytes, QString* error, const AtomicWriteOptions& options)
{
    if (holdsNulCharacter(path))
        return failWith(error, nulInNameReason());
    // An empty result is what a failed serialisation leaves: it must never replace a file.
    if (bytes.isEmpty() && !options.allowEmpty)
        return nothingToWrite(error);
    AtomicSaveFile file;
    if (!file.open(path, options, error))
        return false;
    file.write(bytes);
    return file.commit(error);
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error, LinkAtName links)
{
    return writeFileAtomically(path, bytes, error, AtomicWriteOptions { .links = links });
}

int removeAbandonedTemporaries(const QString& folder, int minimumAgeSeconds)
{
    static const QRegularExpression temporary(QStringLiteral("^\\..+\\.[0-9a-z]{1,13}\\.tmp$"));
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    int removed = 0;
    for (const QString& entry : names) {
        if (!temporary.match(entry).hasMatch())
            continue;
        const QByteArray name = QFile::encodeName(dir.filePath(entry));
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened
        {
        };
        struct stat named
        {
        };
        // The file opened is the one the name still gives, a regular file no writer holds.
        const bool abandoned = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)
            && ::lstat(name.constData(), &named) == 0 && named.st_ino == opened.st_ino
            && named.st_dev == opened.st_dev && now - qint64(opened.st_mtime) >= minimumAgeSeconds
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (abandoned && ::unlink(name.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

NewFileOutcome writeNewFile(const QString& path, const QByteArray& bytes, QString* error)
{
    if (holdsNulCharacter(path)) {
        failWith(error, nulInNameReason());
        return NewFileOutcome::failed;
    }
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
