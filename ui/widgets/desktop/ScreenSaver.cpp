/*
 * Asks the desktop over D-Bus to hold off its screen saver and withdraws the request when the
 * holder goes. ScreenSaverInhibition goes through the replaceable pair in screenSaverCalls(),
 * whose defaults forward to the two OnBus functions. Its State is shared with the pending answer,
 * so a cookie is either kept for the destructor or, when it arrives after it, handed straight to
 * release.
 */
#include "ui/widgets/desktop/ScreenSaver.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <optional>

namespace qv::ui {

namespace {

const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kScreenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");
// A desktop answers at once; a presentation does not wait longer for its screen saver.
constexpr int kInhibitTimeoutMs = 5000;

QDBusMessage screenSaverCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverInterface, method);
}

void inhibitOnSessionBus(const QString& reason, const std::function<void(quint32)>& granted)
{
    inhibitScreenSaverOnBus(QDBusConnection::sessionBus(), reason, granted);
}

void releaseOnSessionBus(quint32 cookie)
{
    releaseScreenSaverOnBus(QDBusConnection::sessionBus(), cookie);
}

} // namespace

void inhibitScreenSaverOnBus(const QDBusConnection& bus, const QString& reason,
    const std::function<void(quint32 cookie)>& granted)
{
    if (!bus.isConnected())
        return;
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    const QString program = QCoreApplication::applicationName();
    call << (program.isEmpty() ? QStringLiteral("QuorvaneSellevon") : program) << reason;
    // The watcher has no parent and owns itself: an answer, an error or the timeout emits
    // finished, and the lambda then deletes it, later because it is still emitting.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kInhibitTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, granted] {
        const QDBusPendingReply<quint32> reply = *watcher;
        if (!reply.isError())
            granted(reply.value());
        watcher->deleteLater();
    });
}

void releaseScreenSaverOnBus(const QDBusConnection& bus, quint32 cookie)
{
    if (!bus.isConnected())
        return;
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << cookie;
    bus.call(call, QDBus::NoBlock);
}

ScreenSaverCalls& screenSaverCalls()
{
    // Assigning to the returned reference changes only inhibitions made afterwards.
    static ScreenSaverCalls calls { inhibitOnSessionBus, releaseOnSessionBus };
    return calls;
}

struct ScreenSaverInhibition::State
{
    bool alive = true;
    std::optional<quint32> cookie;
    std::function<void(quint32)> release; ///< copied: a test may install other calls meanwhile
};

ScreenSaverInhibition::ScreenSaverInhibition(const QString& reason)
    : m_state(std::make_shared<State>())
{
    const ScreenSaverCalls calls = screenSaverCalls();
    m_state->release = calls.release;
    if (!calls.inhibit)
        return;
    // The state is kept by the answer alone once the holder is gone, to release a late grant.
    const std::shared_ptr<State> held = m_state;
    // An inhibit that grants at once runs this before the constructor returns, so isGranted() may
    // already be true then.
    calls.inhibit(reason, [held](quint32 cookie) {
        if (held->alive) {
            held->cookie = cookie;
        } else if (held->release) {
            held->release(cookie);
        }
    });
}

ScreenSaverInhibition::~ScreenSaverInhibition()
{
    // Cleared for an answer still pending: the lambda then releases its cookie instead of storing
    // it. A cookie already stored is released below.
    m_state->alive = false;
    if (m_state->cookie && m_state->release)
        m_state->release(*m_state->cookie);
}

bool ScreenSaverInhibition::isGranted() const
{
    return m_state->cookie.has_value();
}

} // namespace qv::ui
