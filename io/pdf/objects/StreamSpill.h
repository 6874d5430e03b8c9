#pragma once

// Stream bytes kept in a temporary file rather than in memory until the file they belong to is
// written: what a long export finishes early and writes late then costs disk, not memory.

#include <QByteArray>

#include <memory>
#include <mutex>
#include <optional>

namespace qv::io::pdf {

class StreamSpill;

/// Where a stream's bytes wait in a spill.
struct SpilledStream
{
    std::shared_ptr<const StreamSpill> spill; ///< null while the bytes are in memory
    qint64 offset = 0;
    qint64 size = 0;
};

/// A temporary file without a name, gone with the last owner, that bytes are stored in and read back
/// from on any thread. The latest stores wait in memory until they fill a block, written at once, and
/// a read of a few bytes brings the block around them, so that the many small objects of a finish
/// cost a few system calls rather than two each.
class StreamSpill : public std::enable_shared_from_this<StreamSpill>
{
public:
    /// Bytes the latest stores gather in memory before they are written in one go.
    static constexpr qint64 kWriteBlockBytes = 256 * 1024;
    /// Bytes one read from the file brings, for the next small reads of nearby bytes.
    static constexpr qint64 kReadBlockBytes = 64 * 1024;

    StreamSpill() = default;
    ~StreamSpill();
    StreamSpill(const StreamSpill&) = delete;
    StreamSpill& operator=(const StreamSpill&) = delete;

    /// A spill in the system's temporary folder; null when no file can be made there.
    static std::shared_ptr<StreamSpill> create();
    /// A spill in the open file `fd`, read and written from its start, which the spill closes.
    static std::shared_ptr<StreamSpill> onFile(int fd);
    /// The bytes stores gather before they are written for the spills made from now on; 0 writes
    /// each store at once (for tests of a file that loses what it was given). Returns the last value.
    static qint64 setWriteBlockBytes(qint64 bytes);
    /// Stores the bytes at the end; none when they cannot be written (a full disk), when they stay
    /// where they are. Bytes it took stay readable even where writing them later fails: those then
    /// stay in memory and the spill takes no more. Safe on several threads at once.
    std::optional<SpilledStream> store(const QByteArray& bytes);
    /// The stored bytes; false when they cannot be read back.
    bool read(const SpilledStream& where, QByteArray* out) const;

private:
    /// Writes the gathered bytes to the file; false, with them kept, when it cannot.
    bool flushPending();
    /// Writes `size` bytes from `from` into the file at `offset`; false when it cannot.
    bool writeFile(qint64 offset, const char* from, qint64 size);
    /// Reads `size` bytes of the file at `offset` into `to`; false when it cannot.
    bool readFile(qint64 offset, qint64 size, char* to) const;

    int m_fd = -1;
    qint64 m_writeBlock = kWriteBlockBytes; ///< bytes gathered before they are written
    mutable std::mutex m_mutex; ///< guards the rest
    qint64 m_end = 0; ///< where the next bytes go
    qint64 m_written = 0; ///< the file holds the bytes before; the pending ones follow
    QByteArray m_pending; ///< stored bytes not yet written
    bool m_writeFailed = false; ///< the pending bytes could not be written: they stay in memory
    mutable qint64 m_readOffset = -1; ///< where the block last read from the file starts
    mutable QByteArray m_readBlock; ///< the bytes of the file from there
};

} // namespace qv::io::pdf
