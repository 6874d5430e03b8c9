#pragma once

// The desktop portal's colour picker (org.freedesktop.portal.Screenshot, PickColor) over D-Bus.

#include <QColor>
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

class QDBusMessage;
class QDBusPendingCallWatcher;

namespace qv::ui {

/// One request to the portal to let the user pick a colour anywhere on the screen. The portal
/// draws its own picker; exactly one of the signals ends a started request, and `cancel` ends it
/// without any.
class ColorPortalRequest : public QObject
{
    Q_OBJECT

public:
    /// A request on `connection` (the session bus in the program).
    explicit ColorPortalRequest(const QDBusConnection& connection, QObject* parent = nullptr);
    /// Closes a pending request.
    ~ColorPortalRequest() override;

    /// Asks the portal; `parentWindow` is the portal's window identifier ("" for none). Does
    /// nothing while a request is pending.
    void start(const QString& parentWindow = {});
    /// Closes a pending request on the portal; no signal follows.
    void cancel();
    /// True from `start` until a signal or `cancel`.
    bool isPending() const { return m_pending; }
    /// The path of the portal's request object whose answer is awaited; empty when none.
    QString requestPath() const { return m_requestPath; }

Q_SIGNALS:
    /// The user picked `color` (opaque).
    void picked(const QColor& color);
    /// The user closed the portal's picker without a colour.
    void cancelled();
    /// No portal answers, or it refused: the caller samples what it can read itself.
    void unavailable();

private Q_SLOTS:
    void handleResponse(const QDBusMessage& message);

private:
    void handleCallFinished(QDBusPendingCallWatcher* watcher);
    void listenOn(const QString& requestPath);
    void stopListening();
    void finish();

    QDBusConnection m_connection;
    QString m_token;
    QString m_requestPath;
    bool m_pending = false;
};

/// The connection the eyedropper asks the portal on: the session bus unless a test set another.
QDBusConnection colorPortalConnection();
/// Test hook: the connection `colorPortalConnection` returns; std::nullopt goes back to the bus.
void setColorPortalConnectionForTesting(const std::optional<QDBusConnection>& connection);

} // namespace qv::ui
