/*
 * Reads a whole file into memory under a size limit. readRegularFile runs a chain of checks, each
 * leaving a reason when it fails, and passes the open descriptor to readUpTo. Success returns from
 * inside the chain; the other outcomes fall through to the end, where the buffer is emptied and
 * the reason handed out.
 */
#include "services/files/RegularFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::services {

namespace {

QString notRegularReason()
{
    return QCoreApplication::translate("qv::services::AppPaths", "It is not a regular file.");
}

QString tooLargeReason()
{
    return QCoreApplication::translate("qv::services::AppPaths", "The file is too large.");
}

/// Closes a descriptor when it goes.
struct OpenDescriptor
{
    // -1 means nothing is open, so a path refused before the open closes nothing.
    int fd = -1;
    ~OpenDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

/// Reads from `fd` until its end or until more than `maxBytes` arrived.
bool readUpTo(int fd, qint64 sizeHint, qint64 maxBytes, QByteArray* bytes, QString* reason)
{
    // The extra byte leaves room for the read that returns 0 and proves the end. With a hint of
    // 100 and a limit of 1000 the buffer has 101 bytes, so an unchanged file needs no resize.
    bytes->resize(qsizetype(std::min(sizeHint, maxBytes) + 1));
    qsizetype filled = 0;
    for (;;) {
        const ssize_t n = ::read(fd, bytes->data() + filled, size_t(bytes->size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *reason = qt_error_string(errno);
            return false;
        }
        filled += n;
        if (n == 0 || filled > maxBytes)
            break;
        // Here `filled` is at most `maxBytes`, so the buffer does grow; a read into no space would
        // return 0 and look like the end.
        if (filled == bytes->size())
            bytes->resize(qsizetype(std::min<qint64>(qint64(filled) * 2, maxBytes + 1)));
    }
    bytes->truncate(filled);
    return true;
}

} // namespace

bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error)
{
    bytes->clear();
    QString reason;
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {
    };
    OpenDescriptor file;
    if (::stat(name.constData(), &status) != 0) {
        reason = qt_error_string(errno);
    } else if (!S_ISREG(status.st_mode)) {
        reason = notRegularReason();
    } else if ((file.fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) < 0) {
        reason = qt_error_string(errno);
    } else if (::fstat(file.fd, &status) != 0) {
        reason = qt_error_string(errno);
    } else if (!S_ISREG(status.st_mode)) {
        // Swapped for something else between the check and the open.
        reason = notRegularReason();
    } else if (status.st_size > maxBytes) {
        reason = tooLargeReason();
    } else {
        try {
            if (readUpTo(file.fd, status.st_size, maxBytes, bytes, &reason) && bytes->size() <= maxBytes)
                return true;
            // readUpTo succeeds without a reason when the file outgrew the limit, which tells that
            // case from a read error.
            if (reason.isEmpty())
                reason = tooLargeReason();
        } catch (const std::bad_alloc&) {
            reason = qt_error_string(ENOMEM);
        }
    }
    bytes->clear();
    if (error)
        *error = reason;
    return false;
}

} // namespace qv::services
