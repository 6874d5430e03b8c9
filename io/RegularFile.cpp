/*
 * Reads a file in one pass while holding its size to a limit at two points. The path is opened,
 * the open descriptor is checked with fstat, and only then does readWholeFile fill a buffer.
 * Checking the descriptor and not the path means that the file examined is the file read. The size
 * is tested again after reading, since the file may have grown in between.
 */
#include "io/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::io {

namespace {

/// Bytes asked of the system per read.
constexpr qint64 kReadChunk = qint64(1) << 20;

/// An open file descriptor, closed when it goes.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

QString cannotOpen(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open %1: %2").arg(path, reason);
}

/// Reads until the end of the file or until more than `maxBytes` were read.
bool readWholeFile(int fd, qint64 expected, qint64 maxBytes, QByteArray* bytes, QString* reason)
{
    QByteArray data;
    // The spare byte lets the end be seen without growing the buffer: with 10 bytes expected and a
    // limit of 100, the buffer holds 11, the first read can bring 10 and the next returns 0.
    data.resize(qsizetype(std::min(expected, maxBytes) + 1));
    qint64 got = 0;
    while (got <= maxBytes) {
        if (got == data.size())
            data.resize(qsizetype(std::min(got + kReadChunk, maxBytes + 1)));
        const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *reason = qt_error_string(errno);
            return false;
        }
        if (n == 0)
            break;
        // A read may return less than asked, so the loop goes on until 0 or until `got` reaches
        // `maxBytes` + 1, which tells the caller that the file is too large.
        got += n;
    }
    data.truncate(qsizetype(got));
    *bytes = data;
    return true;
}

} // namespace

FileReadStatus readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error)
{
    bytes->clear();
    const auto fail = [&](FileReadStatus status, const QString& message) {
        if (error && !message.isEmpty())
            *error = message;
        bytes->clear();
        return status;
    };
    // Non-blocking, so that opening a FIFO without a writer returns at once; it is refused below.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return fail(FileReadStatus::cannotOpen, cannotOpen(path, qt_error_string(errno)));
    struct stat status
    {
    };
    if (::fstat(fd.get(), &status) != 0)
        return fail(FileReadStatus::cannotOpen, cannotOpen(path, qt_error_string(errno)));
    // Opening a folder read-only succeeds, so its error code has to be supplied here.
    if (S_ISDIR(status.st_mode))
        return fail(FileReadStatus::cannotOpen, cannotOpen(path, qt_error_string(EISDIR)));
    if (!S_ISREG(status.st_mode))
        return fail(FileReadStatus::cannotOpen, cannotOpen(path, QStringLiteral("Not a regular file")));
    if (status.st_size > maxBytes)
        return fail(FileReadStatus::tooLarge, {});
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);

    QString reason;
    try {
        if (!readWholeFile(fd.get(), status.st_size, maxBytes, bytes, &reason))
            return fail(FileReadStatus::cannotOpen, cannotOpen(path, reason));
    } catch (const std::bad_alloc&) {
        return fail(FileReadStatus::cannotOpen, cannotOpen(path, QStringLiteral("Not enough memory")));
    }
    if (bytes->size() > maxBytes)
        return fail(FileReadStatus::tooLarge, {});
    return FileReadStatus::ok;
}

} // namespace qv::io
