#pragma once

// Stream bytes kept in a temporary file rather than in memory until the file they belong to is
// written: what a long export finishes early and writes late then costs disk, not memory.

#include <QByteArray>

#include <atomic>
#include <memory>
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
/// from on any thread.
class StreamSpill : public std::enable_shared_from_this<StreamSpill>
{
public:
    StreamSpill() = default;
    ~StreamSpill();
    StreamSpill(const StreamSpill&) = delete;
    StreamSpill& operator=(const StreamSpill&) = delete;

    /// A spill in the system's temporary folder; null when no file can be made there.
    static std::shared_ptr<StreamSpill> create();
    /// Stores the bytes at the end; none when they cannot be written (a full disk), when they stay
    /// where they are. Safe on several threads at once.
    std::optional<SpilledStream> store(const QByteArray& bytes);
    /// The stored bytes; false when they cannot be read back.
    bool read(const SpilledStream& where, QByteArray* out) const;

private:
    int m_fd = -1;
    std::atomic<qint64> m_end = 0; ///< where the next bytes go
};

} // namespace qv::io::pdf
