#include "services/EventWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace qv::services {

bool waitProcessingEvents(int msecs, const std::function<bool()>& done)
{
    const QDeadlineTimer deadline
        = msecs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(msecs, Qt::PreciseTimer);
    // The thread sleeps until something is posted to it, which is what most often completes a
    // wait, or until the nudge fires: a wait that slept a millisecond between looks woke about a
    // thousand times a second, on a core the work it waited for needed. A thread without an event
    // loop, which nothing can wake, looks and sleeps in turns.
    const bool hasEvents = QAbstractEventDispatcher::instance() != nullptr;
    QTimer nudge;
    nudge.setTimerType(Qt::PreciseTimer);
    for (;;) {
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        if (!hasEvents) {
            QThread::msleep(kWaitWithoutEventsMs);
            continue;
        }
        const qint64 left = deadline.remainingTime();
        nudge.start(int(left < 0 ? kWaitNudgeMs : std::clamp<qint64>(left, 1, kWaitNudgeMs)));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

} // namespace qv::services
