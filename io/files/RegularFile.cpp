#include "io/files/RegularFile.h"

#include "io/files/FileNames.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::io {

namespace {

/// Bytes asked of the system per read once the size the file gave is used up.
constexpr qint64 kReadChunk = qint64(1) << 20;

QString notRegularReason()
{
    return QCoreApplication::translate("qv::io::RegularFile", "It is not a regular file.");
}

QString tooLargeReason()
{
    return QCoreApplication::translate("qv::io::RegularFile", "The file is too large.");
}

/// Closes a descriptor when it goes.
struct OpenDescriptor
{
    int fd = -1;
    ~OpenDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

/// Reads from `fd` until its end or until more than `maxBytes` arrived; `sizeHint` is the size
/// the file gave, which a file of /proc gives as 0.
bool readUpTo(int fd, qint64 sizeHint, qint64 maxBytes, QByteArray* bytes, QString* reason)
{
    QByteArray data;
    data.resize(qsizetype(std::min(sizeHint, maxBytes) + 1));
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
        got += n;
    }
    data.truncate(qsizetype(got));
    *bytes = std::move(data);
    return true;
}

/// How much of the file a read wants.
enum class ReadExtent { wholeFile, head };

/// The steps of `readRegularFile` and `readRegularFileHead`, with the reason of a failure in
/// `reason`.
FileReadStatus readRegular(
    const QByteArray& name, qint64 maxBytes, ReadExtent extent, QByteArray* bytes, QString* reason)
{
    const auto fail = [&](FileReadStatus result, const QString& why) {
        *reason = why;
        return result;
    };
    struct stat status
    {
    };
    // Checked before the open too: opening a device can do something (a tape rewinds).
    if (::stat(name.constData(), &status) != 0)
        return fail(FileReadStatus::cannotOpen, qt_error_string(errno));
    if (!S_ISREG(status.st_mode))
        return fail(FileReadStatus::cannotOpen, notRegularReason());
    OpenDescriptor file;
    file.fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0)
        return fail(FileReadStatus::cannotOpen, qt_error_string(errno));
    if (!S_ISREG(status.st_mode)) // swapped for something else between the check and the open
        return fail(FileReadStatus::cannotOpen, notRegularReason());
    if (extent == ReadExtent::wholeFile && status.st_size > maxBytes)
        return fail(FileReadStatus::tooLarge, tooLargeReason());
    try {
        if (!readUpTo(file.fd, status.st_size, maxBytes, bytes, reason))
            return FileReadStatus::cannotOpen;
    } catch (const std::bad_alloc&) {
        return fail(FileReadStatus::cannotOpen, qt_error_string(ENOMEM));
    }
    if (bytes->size() > maxBytes && extent == ReadExtent::head)
        bytes->truncate(qsizetype(maxBytes));
    if (bytes->size() > maxBytes)
        return fail(FileReadStatus::tooLarge, tooLargeReason());
    return FileReadStatus::ok;
}

/// `readRegular` with a failure leaving `bytes` empty and its reason in `reason` when given.
FileReadStatus readRegularInto(
    const QString& path, qint64 maxBytes, ReadExtent extent, QByteArray* bytes, QString* reason)
{
    bytes->clear();
    QString why;
    FileReadStatus status = FileReadStatus::cannotOpen;
    if (holdsNulCharacter(path))
        why = nulInNameReason();
    else
        status = readRegular(QFile::encodeName(path), maxBytes, extent, bytes, &why);
    if (status != FileReadStatus::ok) {
        bytes->clear();
        if (reason)
            *reason = why;
    }
    return status;
}

} // namespace

FileReadStatus readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* reason)
{
    return readRegularInto(path, maxBytes, ReadExtent::wholeFile, bytes, reason);
}

FileReadStatus readRegularFileHead(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* reason)
{
    return readRegularInto(path, maxBytes, ReadExtent::head, bytes, reason);
}

QString notARegularFile(const QString& path)
{
    struct stat status
    {
    };
    if (path.isEmpty() || holdsNulCharacter(path) || ::stat(QFile::encodeName(path).constData(), &status) != 0
        || S_ISREG(status.st_mode))
        return {};
    const char* kind = S_ISDIR(status.st_mode) ? QT_TRANSLATE_NOOP("qv::io::RegularFile", "a folder")
        : S_ISFIFO(status.st_mode)             ? QT_TRANSLATE_NOOP("qv::io::RegularFile", "a named pipe")
        : S_ISSOCK(status.st_mode)             ? QT_TRANSLATE_NOOP("qv::io::RegularFile", "a socket")
                                               : QT_TRANSLATE_NOOP("qv::io::RegularFile", "a device");
    return QCoreApplication::translate("qv::io::RegularFile", kind);
}

QString cannotOpenMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open %1: %2").arg(path, reason);
}

} // namespace qv::io
