#include "ui/shell/window/DocumentOpener.h"

#include "services/PostBack.h"

#include <QPointer>

#include <algorithm>
#include <atomic>
#include <memory>

namespace qv::ui {

DocumentOpener::DocumentOpener(QObject* parent)
    : QObject(parent)
{
    m_readers.setMaxThreadCount(kReadingThreads);
}

DocumentOpener::~DocumentOpener()
{
    // Nothing is handed back or announced from here on: the receivers may be going too.
    for (Request& request : m_requests)
        drop(request);
    m_readers.waitForDone();
}

bool DocumentOpener::open(const QString& path, const ReadHook& hook)
{
    if (isOpening(path))
        return false;
    Request request;
    request.serial = m_nextSerial++;
    request.path = path;
    request.skip = std::make_shared<std::atomic_bool>(false);
    m_requests.append(request);
    m_announcedIdle = false;

    const QPointer<DocumentOpener> self(this);
    m_readers.start([self, serial = request.serial, path, hook, skip = request.skip] {
        // A read dropped before its thread came free is not made at all.
        if (skip->load())
            return;
        if (hook)
            hook(path);
        services::DocumentOpenRead read = services::Session::readForOpening(path);
        services::postBack(self, [serial, read = std::move(read)](DocumentOpener& opener) mutable {
            opener.onRead(serial, std::move(read));
        });
    });
    return true;
}

void DocumentOpener::cancel(const QString& path)
{
    for (Request& request : m_requests) {
        if (request.path == path)
            drop(request);
    }
    deliver();
}

void DocumentOpener::cancelAll()
{
    for (Request& request : m_requests)
        drop(request);
    deliver();
}

bool DocumentOpener::isOpening() const
{
    return std::any_of(m_requests.cbegin(), m_requests.cend(), [](const Request& request) { return !request.dropped; });
}

bool DocumentOpener::isOpening(const QString& path) const
{
    return std::any_of(m_requests.cbegin(), m_requests.cend(),
        [&path](const Request& request) { return !request.dropped && request.path == path; });
}

void DocumentOpener::drop(Request& request)
{
    request.dropped = true;
    request.skip->store(true);
}

void DocumentOpener::onRead(quint64 serial, services::DocumentOpenRead read)
{
    const auto request = std::find_if(
        m_requests.begin(), m_requests.end(), [serial](const Request& asked) { return asked.serial == serial; });
    if (request == m_requests.end())
        return;
    request->read = std::move(read);
    deliver();
}

void DocumentOpener::deliver()
{
    // A receiver that asks the user something runs the event loop, where more reads end and more
    // requests are dropped: the loop below picks them up when it returns.
    if (m_delivering)
        return;
    m_delivering = true;
    while (!m_requests.isEmpty() && (m_requests.constFirst().dropped || m_requests.constFirst().read)) {
        const Request request = m_requests.takeFirst();
        if (!request.dropped)
            Q_EMIT readyToOpen(*request.read);
    }
    m_delivering = false;
    if (!m_announcedIdle && !isOpening()) {
        m_announcedIdle = true;
        Q_EMIT idle();
    }
}

} // namespace qv::ui
