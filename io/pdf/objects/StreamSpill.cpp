#include "io/pdf/objects/StreamSpill.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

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

/// What new spills gather before they write.
std::atomic<qint64> g_writeBlockBytes = StreamSpill::kWriteBlockBytes;

} // namespace

qint64 StreamSpill::setWriteBlockBytes(qint64 bytes)
{
    return g_writeBlockBytes.exchange(std::max<qint64>(0, bytes));
}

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
    return onFile(fd);
}

std::shared_ptr<StreamSpill> StreamSpill::onFile(int fd)
{
    auto spill = std::make_shared<StreamSpill>();
    spill->m_fd = fd;
    spill->m_writeBlock = g_writeBlockBytes.load();
    return spill;
}

std::optional<SpilledStream> StreamSpill::store(const QByteArray& bytes)
{
    const qint64 size = bytes.size();
    const std::lock_guard lock(m_mutex);
    if (m_writeFailed)
        return std::nullopt;
    if (qint64(m_pending.size()) + size > m_writeBlock && !flushPending())
        return std::nullopt;
    const qint64 offset = m_end;
    if (size >= m_writeBlock) {
        // A large store goes to the file at once, after the pending bytes that come before it.
        if (!writeFile(offset, bytes.constData(), size))
            return std::nullopt; // nothing is taken and the end stays
        m_written = m_end = offset + size;
    } else {
        m_pending.append(bytes);
        m_end = offset + size;
    }
    return SpilledStream { shared_from_this(), offset, size };
}

bool StreamSpill::flushPending()
{
    if (!writeFile(m_written, m_pending.constData(), m_pending.size())) {
        m_writeFailed = true;
        return false;
    }
    m_written += m_pending.size();
    m_pending.clear();
    return true;
}

bool StreamSpill::writeFile(qint64 offset, const char* from, qint64 size)
{
    for (qint64 written = 0; written < size;) {
        const ssize_t n = ::pwrite(m_fd, from + written, size_t(size - written), offset + written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

bool StreamSpill::readFile(qint64 offset, qint64 size, char* to) const
{
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::pread(m_fd, to + done, size_t(size - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool StreamSpill::read(const SpilledStream& where, QByteArray* out) const
{
    /// Reads this small are served from the block around them, one system call for many.
    static constexpr qint64 kSmallRead = kReadBlockBytes / 4;
    std::unique_lock lock(m_mutex);
    if (where.offset < 0 || where.size < 0 || where.offset + where.size > m_end)
        return false;
    out->resize(qsizetype(where.size));
    if (where.size == 0)
        return true;
    if (where.offset >= m_written) {
        // Stores stay whole: one still pending lies wholly among the pending bytes.
        std::memcpy(out->data(), m_pending.constData() + (where.offset - m_written), size_t(where.size));
        return true;
    }
    if (where.size > kSmallRead) {
        lock.unlock();
        return readFile(where.offset, where.size, out->data());
    }
    const bool inBlock = m_readOffset >= 0 && where.offset >= m_readOffset
        && where.offset + where.size <= m_readOffset + qint64(m_readBlock.size());
    if (!inBlock) {
        const qint64 blockSize = std::min(kReadBlockBytes, m_written - where.offset);
        m_readBlock.resize(qsizetype(blockSize));
        m_readOffset = -1;
        if (!readFile(where.offset, blockSize, m_readBlock.data()))
            return false;
        m_readOffset = where.offset;
    }
    std::memcpy(out->data(), m_readBlock.constData() + (where.offset - m_readOffset), size_t(where.size));
    return true;
}

} // namespace qv::io::pdf
