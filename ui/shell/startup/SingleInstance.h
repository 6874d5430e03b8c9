#pragma once

// One desktop instance per user and settings folder: a later start hands its arguments to the
// running one over a local socket in a folder only the user may enter, and ends.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace qv::ui {

/// Both ends of the single-instance channel. `forwardOrListen` either hands the arguments to a
/// running instance or makes this process the instance, which then announces every complete
/// message of a later start. GUI thread only.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    /// How long each step may take; tests shorten them.
    struct Timing
    {
        int connectMs = 300; ///< waiting for a running instance to accept
        int writeMs = 1000; ///< waiting for the message to be written
        int disconnectMs = 500; ///< waiting for the running instance to take the message
        int messageMs = 5000; ///< a connection's time to deliver its whole message
    };

    /// An instance for `key` (see `singleInstanceKey`); no socket activity yet.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    /// Closes the server, when listening.
    ~SingleInstance() override;

    /// Replaces the timing; before `forwardOrListen`.
    void setTiming(const Timing& timing);
    /// The socket path the key resolves to; empty when there is no private folder for it.
    QString serverName() const;
    /// Sends `arguments` to a running instance and returns true, or (none answering) starts
    /// listening and returns false. A socket left by an instance that is gone is replaced; one
    /// whose instance is only slow to answer is left alone, and this process then runs on without
    /// receiving messages.
    bool forwardOrListen(const QStringList& arguments);
    /// True while this process is the instance and receives messages.
    bool isListening() const;

Q_SIGNALS:
    /// A later start's whole argument list, program path first. Delivered from the event loop,
    /// after the connection that carried it is closed.
    void messageReceived(const QStringList& arguments);

private:
    /// Hands the message to the running instance; false when none accepted the connection, with
    /// `gone` set when none is there at all (so its socket may be replaced).
    bool forward(const QStringList& arguments, bool* gone) const;
    /// Starts listening on the server name.
    void listen(bool replaceStale);
    /// Takes every pending connection and reads its message.
    void acceptConnections();

    QString m_key;
    QString m_serverName;
    Timing m_timing;
    QLocalServer* m_server = nullptr;
};

} // namespace qv::ui
