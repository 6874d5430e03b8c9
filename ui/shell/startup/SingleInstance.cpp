#include "ui/shell/startup/SingleInstance.h"

#include "ui/shell/startup/InstanceKey.h"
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
    explicit StartLock(const QString& serverName)
        : m_fd(::open(QFile::encodeName(serverName + QStringLiteral(".lock")).constData(),
              O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR))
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

QString SingleInstance::serverName() const
{
    return instanceServerName(m_key);
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::forwardOrListen(const QStringList& arguments)
{
    m_serverName = serverName();
    if (m_serverName.isEmpty())
        return false;
    const StartLock lock(m_serverName);
    bool gone = false;
    if (forward(arguments, &gone))
        return true;
    listen(gone);
    return false;
}

bool SingleInstance::forward(const QStringList& arguments, bool* gone) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName, QIODevice::ReadWrite);
    if (!socket.waitForConnected(m_timing.connectMs)) {
        // Refused or missing: nobody listens there any more. A time-out means an instance that is
        // busy, whose socket must stay.
        const QLocalSocket::LocalSocketError error = socket.error();
        *gone = error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError;
        return false;
    }
    socket.write(writeInstanceMessage(arguments));
    socket.waitForBytesWritten(m_timing.writeMs);
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(m_timing.disconnectMs);
    // What the running instance received decides what happens there; this start is done.
    return true;
}

void SingleInstance::listen(bool replaceStale)
{
    if (replaceStale)
        QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName))
        return;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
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
