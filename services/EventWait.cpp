#include "services/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace qv::services {

bool waitProcessingEvents(int msecs, const std::function<bool()>& done)
{
    const QDeadlineTimer deadline
        = msecs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(msecs, Qt::CoarseTimer);
    for (;;) {
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, kWaitEventSliceMs);
        // Asked again before the pause: the events just processed are what most often completes
        // a wait (a background result posted back), which would otherwise wait one pause more.
        if (done())
            return true;
        QThread::msleep(kWaitSleepMs);
    }
}

} // namespace qv::services
