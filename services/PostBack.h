#pragma once

// How a result made on a background thread reaches the GUI thread: as a queued call, dropped when
// the service it is for has gone meanwhile.

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace qv::services {

/// Queues `fn(service)` on the application object, so that it runs on the GUI thread after the
/// calls posted before it, and only while `service` still lives; without an application object
/// nothing is queued. The guarded pointer must have been taken on the GUI thread (a worker may
/// copy it); `fn` should carry values and immutable snapshots only.
template<typename Service, typename Fn> void postBack(const QPointer<Service>& service, Fn&& fn)
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (!application)
        return;
    QMetaObject::invokeMethod(
        application,
        [service, fn = std::forward<Fn>(fn)]() mutable {
            if (Service* const target = service.data())
                fn(*target);
        },
        Qt::QueuedConnection);
}

} // namespace qv::services
