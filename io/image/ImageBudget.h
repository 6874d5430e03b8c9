#pragma once

#include <QString>
#include <QtGlobal>

namespace qv::io {

/// Most memory one image decoder may hold at once, its result and its buffers together, checked
/// before anything is allocated. 1 GiB is what a desktop can give one placed image beside the
/// program and the other open documents; a pixel budget alone is not enough, as 16-bit CMYK with
/// alpha takes 10 bytes a pixel while it is decoded.
inline constexpr qint64 kMaxDecodedImageBytes = qint64(1) << 30;

/// Most memory all decodes running at once may hold: two of the largest images, so that a pool of
/// workers decoding big files waits instead of exhausting the machine.
inline constexpr qint64 kMaxConcurrentDecodeBytes = 2 * kMaxDecodedImageBytes;

/// The message of a decode refused because it would hold `bytes`, more than kMaxDecodedImageBytes:
/// what it needs beside what one image may take, both in megabytes.
QString budgetRefusal(qint64 bytes);

/// A share of the process-wide decode budget, held while one decode runs. Construction waits
/// until the share fits beside the decodes already running; a share above kMaxDecodedImageBytes
/// is never granted.
class DecodeReservation
{
public:
    /// Asks for `bytes` of the budget; check granted().
    explicit DecodeReservation(qint64 bytes);
    /// Gives the share back and wakes decodes that wait for it.
    ~DecodeReservation();
    DecodeReservation(const DecodeReservation&) = delete;
    DecodeReservation& operator=(const DecodeReservation&) = delete;

    /// True when the decode may run.
    bool granted() const { return m_bytes >= 0; }

    /// Bytes held by all decodes running now (for tests and diagnostics).
    static qint64 bytesInUse();

private:
    qint64 m_bytes = -1;
};

} // namespace qv::io
