#pragma once

// One connection of a later start to the running instance, read until its message is whole.

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QLocalSocket;

namespace qv::ui {

/// Collects a connection's bytes until they read as a whole message, then closes it; drops it when
/// they cannot (too large, malformed) or do not arrive in time. Lives as a child of its socket.
class IncomingInstanceMessage : public QObject
{
    Q_OBJECT

public:
    /// A reader of `socket`; `deadlineMs` bounds the wait for the whole message.
    IncomingInstanceMessage(QLocalSocket* socket, int deadlineMs);
    /// Starts the deadline and takes what has arrived already (after `received` is connected).
    void start();

Q_SIGNALS:
    /// The whole message; emitted once, after the socket is closed and scheduled for deletion.
    void received(const QStringList& arguments);

private:
    /// Appends the bytes at hand and tries to read the message.
    void readMore();
    /// Closes and deletes the socket (and with it this reader) without a message.
    void drop();

    QLocalSocket* m_socket;
    QByteArray m_bytes;
    QTimer m_deadline;
    int m_deadlineMs;
    bool m_done = false;
};

} // namespace qv::ui
