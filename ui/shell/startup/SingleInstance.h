#pragma once

// One desktop instance per user and settings folder: a later start hands its arguments to the
// running one over a local socket in a folder only the user may enter (or, where that socket
// cannot be made, over a name in the abstract namespace), and ends.

#include "ui/shell/startup/InstanceKey.h"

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
    /// Sends `arguments` to a running instance of this user on any of the key's names and
    /// returns true, or (none answering) starts listening on the first name it can and returns
    /// false. A socket left by an instance that is gone is replaced; one whose instance is only
    /// slow to answer is left alone. A name it cannot listen on is reported once in the log; when
    /// it can listen on none, this process runs on without receiving messages.
    bool forwardOrListen(const QStringList& arguments);
    /// True while this process is the instance and receives messages.
    bool isListening() const;
    /// The name this process listens on; none (an empty name) while it does not.
    InstanceAddress listeningAddress() const;

Q_SIGNALS:
    /// A later start's whole argument list, program path first. Delivered from the event loop,
    /// after the connection that carried it is closed.
    void messageReceived(const QStringList& arguments);

private:
    /// Hands the message to an instance of this user at `address`; false when none accepted the
    /// connection, with `gone` set when none is there at all (so its socket may be replaced).
    bool forward(const InstanceAddress& address, const QStringList& arguments, bool* gone) const;
    /// Starts listening on the first of `addresses` it can, the socket file replaced first when
    /// `replaceStale`.
    void listen(const QList<InstanceAddress>& addresses, bool replaceStale);
    /// Takes every pending connection of this user and reads its message.
    void acceptConnections();

    QString m_key;
    Timing m_timing;
    QLocalServer* m_server = nullptr;
    InstanceAddress m_address;
};

} // namespace qv::ui
