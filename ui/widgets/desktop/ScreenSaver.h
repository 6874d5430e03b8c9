#pragma once

// Keeping the screen saver away while something is presented, through the desktop's
// org.freedesktop.ScreenSaver interface on the session bus.

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <memory>

namespace qv::ui {

/// The two desktop calls an inhibition makes; tests replace them.
struct ScreenSaverCalls
{
    /// Asks the desktop to hold off the screen saver; `granted` runs (at once or later) with the
    /// cookie that ends it, never when the desktop refuses or does not answer.
    std::function<void(const QString& reason, const std::function<void(quint32 cookie)>& granted)> inhibit;
    /// Ends the inhibition of a cookie.
    std::function<void(quint32 cookie)> release;
};

/// org.freedesktop.ScreenSaver's Inhibit(program, reason) on `bus`, without waiting.
void inhibitScreenSaverOnBus(const QDBusConnection& bus, const QString& reason,
    const std::function<void(quint32 cookie)>& granted);
/// org.freedesktop.ScreenSaver's UnInhibit(cookie) on `bus`, without waiting.
void releaseScreenSaverOnBus(const QDBusConnection& bus, quint32 cookie);

/// The calls in use: the session bus's unless a test installed others.
ScreenSaverCalls& screenSaverCalls();

/// Holds off the screen saver for its life. An answer that comes after it is gone is released at
/// once, so no inhibition outlives its holder.
class ScreenSaverInhibition
{
public:
    /// Asks for the inhibition with a reason the desktop may show.
    explicit ScreenSaverInhibition(const QString& reason);
    /// Releases the inhibition (or the one still to be granted).
    ~ScreenSaverInhibition();

    ScreenSaverInhibition(const ScreenSaverInhibition&) = delete;
    ScreenSaverInhibition& operator=(const ScreenSaverInhibition&) = delete;

    /// Whether the desktop granted it.
    bool isGranted() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace qv::ui
