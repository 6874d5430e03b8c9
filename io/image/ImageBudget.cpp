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

} // namespace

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
