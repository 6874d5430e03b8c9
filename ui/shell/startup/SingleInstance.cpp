#include "ui/shell/startup/SingleInstance.h"

#include "ui/shell/startup/InstanceMessage.h"
#include "ui/shell/startup/SingleInstance_p.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qv::ui {

namespace {

/// Longest a start waits for another start to decide who is the instance.
constexpr int kStartLockWaitMs = 3000;
/// How often it tries again meanwhile.
constexpr int kStartLockRetryMs = 5;

/// An exclusive lock on a file beside the socket for as long as one start decides whether to
/// forward or to listen. Without it, starts launched together (a file manager opening several
/// documents at once) could each find no instance, and the later one would replace the socket the
/// earlier one had just made. A lock not had within the wait is gone without: the start goes on.
class StartLock
{
public:
    /// Takes the lock of the file `path`; none for an empty path.
    explicit StartLock(const QString& path)
        : m_fd(path.isEmpty() ? -1
                              : ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                                    S_IRUSR | S_IWUSR))
    {
        if (m_fd < 0)
            return;
        QElapsedTimer waited;
        waited.start();
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 && waited.elapsed() < kStartLockWaitMs)
            QThread::msleep(kStartLockRetryMs);
    }
    ~StartLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;

private:
    int m_fd;
};

} // namespace

IncomingInstanceMessage::IncomingInstanceMessage(QLocalSocket* socket, int deadlineMs)
    : QObject(socket)
    , m_socket(socket)
    , m_deadlineMs(deadlineMs)
{
    // The kernel keeps what does not fit; a message past the limit is refused either way.
    m_socket->setReadBufferSize(kMaxInstanceMessageBytes + 1);
    connect(m_socket, &QLocalSocket::readyRead, this, &IncomingInstanceMessage::readMore);
    connect(m_socket, &QLocalSocket::disconnected, m_socket, &QObject::deleteLater);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &IncomingInstanceMessage::drop);
}

void IncomingInstanceMessage::start()
{
    m_deadline.start(m_deadlineMs);
    readMore();
}

void IncomingInstanceMessage::readMore()
{
    if (m_done)
        return;
    m_bytes += m_socket->readAll();
    const InstanceMessageRead read = readInstanceMessage(m_bytes);
    if (read.status == InstanceMessageStatus::incomplete && m_bytes.size() <= kMaxInstanceMessageBytes)
        return;
    if (read.status != InstanceMessageStatus::complete) {
        drop();
        return;
    }
    m_done = true;
    m_deadline.stop();
    disconnect(m_socket, nullptr, this, nullptr);
    m_socket->disconnectFromServer();
    m_socket->deleteLater();
    Q_EMIT received(read.arguments);
}

void IncomingInstanceMessage::drop()
{
    if (m_done)
        return;
    m_done = true;
    m_deadline.stop();
    disconnect(m_socket, nullptr, this, nullptr);
    m_socket->abort();
    m_socket->deleteLater();
}

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent)
    , m_key(key)
{ }

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

void SingleInstance::setTiming(const Timing& timing)
{
    m_timing = timing;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

InstanceAddress SingleInstance::listeningAddress() const
{
    return isListening() ? m_address : InstanceAddress();
}

bool SingleInstance::forwardOrListen(const QStringList& arguments)
{
    const QList<InstanceAddress> addresses = instanceAddresses(m_key);
    const StartLock lock(instanceLockPath(m_key));
    bool socketGone = false;
    for (const InstanceAddress& address : addresses) {
        bool gone = false;
        if (forward(address, arguments, &gone))
            return true;
        if (!address.abstract)
            socketGone = gone;
    }
    listen(addresses, socketGone);
    return false;
}

bool SingleInstance::forward(const InstanceAddress& address, const QStringList& arguments, bool* gone) const
{
    QLocalSocket socket;
    useInstanceAddress(socket, address);
    socket.connectToServer(QIODevice::ReadWrite);
    if (!socket.waitForConnected(m_timing.connectMs)) {
        // Refused or missing: nobody listens there any more. A time-out means an instance that is
        // busy, whose socket must stay.
        const QLocalSocket::LocalSocketError error = socket.error();
        *gone = error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError;
        return false;
    }
    // A name anyone may take is handed nothing unless this user's instance holds it.
    if (!isPeerThisUser(socket.socketDescriptor()))
        return false;
    socket.write(writeInstanceMessage(arguments));
    socket.waitForBytesWritten(m_timing.writeMs);
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(m_timing.disconnectMs);
    // What the running instance received decides what happens there; this start is done.
    return true;
}

void SingleInstance::listen(const QList<InstanceAddress>& addresses, bool replaceStale)
{
    QStringList refused;
    for (const InstanceAddress& address : addresses) {
        auto* server = new QLocalServer(this);
        if (address.abstract) {
            server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
        } else {
            server->setSocketOptions(QLocalServer::UserAccessOption);
            if (replaceStale)
                QLocalServer::removeServer(address.name);
        }
        if (server->listen(address.name)) {
            m_server = server;
            m_address = address;
            connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
            break;
        }
        refused.append(QStringLiteral("%1 (%2)").arg(address.name, server->errorString()));
        delete server;
    }
    if (refused.isEmpty())
        return;
    // Said once, whatever became of the other names.
    if (m_server) {
        qWarning("The single instance cannot listen on %s; later starts reach it on %s.",
            qUtf8Printable(refused.join(QStringLiteral(", "))), qUtf8Printable(m_address.name));
    } else {
        qWarning("The single instance cannot listen on %s; later starts open windows of their own.",
            qUtf8Printable(refused.join(QStringLiteral(", "))));
    }
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // An abstract name has no rights of its own: another user's connection is closed unread.
        if (!isPeerThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* incoming = new IncomingInstanceMessage(socket, m_timing.messageMs);
        // Handed on from the event loop: the handler may open documents and ask questions, which
        // must not run inside the reader of a socket that is being deleted.
        connect(incoming, &IncomingInstanceMessage::received, this, [this](const QStringList& arguments) {
            QMetaObject::invokeMethod(
                this, [this, arguments] { Q_EMIT messageReceived(arguments); }, Qt::QueuedConnection);
        });
        incoming->start();
    }
}

} // namespace qv::ui
