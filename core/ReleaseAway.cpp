#include "core/ReleaseAway.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

namespace qv::core {

void runAwayFromMainThread(void (*release)(const void*), const void* object)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QCoreApplication::closingDown() || QThread::currentThread() != app->thread()) {
        release(object);
        return;
    }
    QThreadPool::globalInstance()->start([release, object] { release(object); });
}

} // namespace qv::core
