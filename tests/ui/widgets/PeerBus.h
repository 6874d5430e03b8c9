#pragma once

// A private D-Bus server and one client connected to it, with a stand-in service answering at a
// path on the server's side: desktop calls tested without a session bus.

#include <QDBusConnection>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QTest>

#include <memory>

namespace qv::ui::test {

/// The client connection of a private bus on which `object` answers at `path`.
class PeerBus
{
public:
    PeerBus(const QString& path, QDBusVirtualObject* object, const QString& name)
        : m_server(QStringLiteral("unix:tmpdir=/tmp"))
        , m_name(name)
    {
        m_server.setAnonymousAuthenticationAllowed(true);
        QObject::connect(&m_server, &QDBusServer::newConnection, &m_server, [this, path, object](const QDBusConnection& c) {
            m_serverSide = std::make_unique<QDBusConnection>(c);
            m_serverSide->registerVirtualObject(path, object);
        });
        if (m_server.isConnected())
            m_client = std::make_unique<QDBusConnection>(QDBusConnection::connectToPeer(m_server.address(), name));
    }
    ~PeerBus()
    {
        m_client.reset();
        QDBusConnection::disconnectFromPeer(m_name);
    }
    PeerBus(const PeerBus&) = delete;
    PeerBus& operator=(const PeerBus&) = delete;

    /// Waits until both sides are connected.
    bool connect()
    {
        return m_client && m_client->isConnected() && QTest::qWaitFor([this] { return m_serverSide != nullptr; });
    }
    /// The client side, to make the calls on.
    const QDBusConnection& client() const { return *m_client; }

private:
    QDBusServer m_server;
    QString m_name;
    std::unique_ptr<QDBusConnection> m_serverSide;
    std::unique_ptr<QDBusConnection> m_client;
};

} // namespace qv::ui::test
