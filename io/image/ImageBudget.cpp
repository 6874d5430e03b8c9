#include "io/image/ImageBudget.h"

#include <QMutex>
#include <QWaitCondition>

namespace qv::io {

namespace {

struct Budget
{
    QMutex mutex;
    QWaitCondition released;
    qint64 inUse = 0;
};

Budget& budget()
{
    static Budget b;
    return b;
}

constexpr qint64 kBytesPerMegabyte = qint64(1) << 20;

/// Megabytes of `bytes`, rounded up: a need just past the budget never reads as equal to it.
qint64 megabytesUp(qint64 bytes)
{
    return (bytes + kBytesPerMegabyte - 1) / kBytesPerMegabyte;
}

} // namespace

QString budgetRefusal(qint64 bytes)
{
    return QStringLiteral("Not enough memory for the image: decoding it needs %1 MB, more than the %2 MB one "
                          "image may use")
        .arg(megabytesUp(bytes))
        .arg(kMaxDecodedImageBytes / kBytesPerMegabyte);
}

DecodeReservation::DecodeReservation(qint64 bytes)
{
    if (bytes < 0 || bytes > kMaxDecodedImageBytes)
        return;
    Budget& b = budget();
    QMutexLocker lock(&b.mutex);
    // A share of at most kMaxDecodedImageBytes always fits once the others are gone, so this ends.
    while (b.inUse + bytes > kMaxConcurrentDecodeBytes)
        b.released.wait(&b.mutex);
    b.inUse += bytes;
    m_bytes = bytes;
}

DecodeReservation::~DecodeReservation()
{
    if (m_bytes < 0)
        return;
    Budget& b = budget();
    QMutexLocker lock(&b.mutex);
    b.inUse -= m_bytes;
    b.released.wakeAll();
}

qint64 DecodeReservation::bytesInUse()
{
    Budget& b = budget();
    QMutexLocker lock(&b.mutex);
    return b.inUse;
}

} // namespace qv::io
