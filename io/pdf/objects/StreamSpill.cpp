#include "io/pdf/objects/StreamSpill.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace qv::io::pdf {

namespace {

/// A new file in `folder` open for reading and writing that no name leads to; -1 when none can be made.
int unnamedFile(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    const int fd = ::open(path.constData(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // Where the file system makes no such files: named for the moment it takes to remove the name.
    QByteArray name = path + "/.qv-spill-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.constData());
    return named;
}

} // namespace

StreamSpill::~StreamSpill()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::shared_ptr<StreamSpill> StreamSpill::create()
{
    const int fd = unnamedFile(QDir::tempPath());
    if (fd < 0)
        return nullptr;
    auto spill = std::make_shared<StreamSpill>();
    spill->m_fd = fd;
    return spill;
}

std::optional<SpilledStream> StreamSpill::store(const QByteArray& bytes)
{
    const qint64 size = bytes.size();
    // Each store has its own range, so stores on several threads never meet.
    const qint64 offset = m_end.fetch_add(size);
    for (qint64 written = 0; written < size;) {
        const ssize_t n = ::pwrite(m_fd, bytes.constData() + written, size_t(size - written), offset + written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt; // the range stays unused
        written += n;
    }
    return SpilledStream { shared_from_this(), offset, size };
}

bool StreamSpill::read(const SpilledStream& where, QByteArray* out) const
{
    out->resize(qsizetype(where.size));
    for (qint64 done = 0; done < where.size;) {
        const ssize_t n = ::pread(m_fd, out->data() + done, size_t(where.size - done), where.offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace qv::io::pdf
