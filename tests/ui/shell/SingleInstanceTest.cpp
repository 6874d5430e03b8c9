/*
 * Exercises the channel by which a later start of the program hands its arguments to the instance
 * already running. Each test points XDG_RUNTIME_DIR at a private folder, lets one instance listen
 * there and reaches it either with a raw socket, to control the bytes sent, or with a second
 * instance made from the same key. Both ends run on one thread, so after sending, a test must wait
 * through the event loop before it looks at the messages. Further tests cover the choice between a
 * socket file and an abstract address when the file's path is too long, blocked or left over.
 */
#include "ShellEnvironment.h"

#include "ui/shell/startup/InstanceKey.h"
#include "ui/shell/startup/InstanceMessage.h"
#include "ui/shell/startup/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

/// Longest a test waits for the channel; reached only when it fails.
constexpr int kChannelWaitMs = 5000;

/// A listening instance in a private runtime folder of its own.
class InstanceChannel : public ::testing::Test
{
protected:
    // The initializers depend on each other: the folder is made inside root, and the variable must
    // name it before the instance looks for its address.
    InstanceChannel()
        : root(qv::test::kSocketFolderTemplate)
        , runtime(makeRuntime(root))
        , variable("XDG_RUNTIME_DIR", runtime.toUtf8())
        , instance(kKey)
    { }

    // Static because it runs while the fixture's members are still being built. Root must already
    // exist, so it is passed in.
    static QString makeRuntime(const QTemporaryDir& root)
    {
        const QString folder = root.filePath(QStringLiteral("run"));
        qv::test::makeFolder(folder, qv::test::kOwnerOnly);
        return folder;
    }

    /// Starts `instance` listening, with `timing`.
    void listen(const qv::ui::SingleInstance::Timing& timing = {})
    {
        // The timing has to be set before listening starts. A false result then means that no
        // running instance took the arguments and this one became the listener.
        instance.setTiming(timing);
        ASSERT_FALSE(instance.forwardOrListen({ QStringLiteral("/first") }));
        ASSERT_TRUE(instance.isListening());
    }

    /// Waits, keeping both ends going, until the instance has closed `client`.
    static bool waitForDropped(QLocalSocket& client)
    {
        // A blocking wait on the client would stall the instance, which needs the same thread's
        // event loop to read and close.
        return QTest::qWaitFor([&client] { return client.state() == QLocalSocket::UnconnectedState; }, kChannelWaitMs);
    }
    /// Waits, keeping both ends going, until `spy` has recorded `count` messages.
    static bool waitForMessages(const QSignalSpy& spy, qsizetype count)
    {
        // Returns once at least `count` messages are there, so a test that means exactly one
        // checks the size as well.
        return QTest::qWaitFor([&spy, count] { return spy.size() >= count; }, kChannelWaitMs);
    }

    /// A raw client connected to the instance.
    std::unique_ptr<QLocalSocket> connectClient() const
    {
        auto socket = std::make_unique<QLocalSocket>();
        // Takes the address actually in use, file or abstract, so the same client serves whichever
        // one the instance settled on.
        qv::ui::useInstanceAddress(*socket, instance.listeningAddress());
        socket->connectToServer();
        EXPECT_TRUE(socket->waitForConnected(kChannelWaitMs));
        return socket;
    }
    /// A later start's hand-over of `arguments`; true when it went to a running instance.
    static bool handOver(const QStringList& arguments)
    {
        qv::ui::SingleInstance later(kKey);
        // One thread serves both ends here: the later start cannot see its message taken.
        qv::ui::SingleInstance::Timing timing;
        // The wait would only block the thread that has to read the message. After 1 ms it is
        // given up, and the instance picks the bytes up later, in waitForMessages().
        timing.disconnectMs = 1;
        later.setTiming(timing);
        return later.forwardOrListen(arguments);
    }

    // Shared by the instance and each later start: the same key leads them to the same address and
    // lock file.
    static inline const QString kKey = QStringLiteral("QuorvaneSellevon-test");

    // Declaration order is construction order, and the reverse at the end: the instance goes
    // first, while the variable and the folder its socket lies in still exist.
    QTemporaryDir root;
    QString runtime;
    qv::test::ScopedVariable variable;
    qv::ui::SingleInstance instance;
};

TEST_F(InstanceChannel, AMessageSplitOverReadsIsEmittedOnceWhole)
{
    listen();
    QSignalSpy received(&instance, &qv::ui::SingleInstance::messageReceived);
    const QStringList arguments { QStringLiteral("/prog"), QStringLiteral("/docs/a.qvlay"), QStringLiteral("-x") };
    const QByteArray bytes = qv::ui::writeInstanceMessage(arguments);
    const std::unique_ptr<QLocalSocket> client = connectClient();
    // Five bytes do not line up with the format: the first piece holds the four-byte argument
    // count and one byte more.
    for (qsizetype start = 0; start < bytes.size(); start += 5) {
        client->write(bytes.mid(start, 5));
        client->flush();
        // Lets the instance read this piece by itself; without the pause the pieces could pile up
        // in the socket and arrive as one read.
        QTest::qWait(1);
    }
    ASSERT_TRUE(waitForMessages(received, 1));
    EXPECT_EQ(received.constFirst().constFirst().toStringList(), arguments);
    // The instance closes the connection once it has the message.
    EXPECT_TRUE(waitForDropped(*client));
    // Counted again after the drop, when nothing more can arrive from this client.
    EXPECT_EQ(received.size(), 1);
}

TEST_F(InstanceChannel, AMessagePastTheLimitsIsDroppedAndTheChannelListensOn)
{
    listen();
    QSignalSpy received(&instance, &qv::ui::SingleInstance::messageReceived);
    const std::unique_ptr<QLocalSocket> hostile = connectClient();
    // Only the argument count is sent, big-endian and one above the limit. No argument follows, so
    // the refusal cannot depend on reading any.
    QByteArray count(4, Qt::Uninitialized);
    qToBigEndian(quint32(qv::ui::kMaxInstanceArguments + 1), count.data());
    hostile->write(count);
    hostile->flush();
    EXPECT_TRUE(waitForDropped(*hostile));

    const std::unique_ptr<QLocalSocket> honest = connectClient();
    honest->write(qv::ui::writeInstanceMessage({ QStringLiteral("/prog") }));
    ASSERT_TRUE(waitForMessages(received, 1));
    // One message in all: the refused client produced none, and its end did not stop the
    // listening.
    EXPECT_EQ(received.size(), 1);
    EXPECT_EQ(received.constFirst().constFirst().toStringList(), QStringList { QStringLiteral("/prog") });
}

TEST_F(InstanceChannel, AMessageThatNeverCompletesIsDroppedAtItsDeadline)
{
    qv::ui::SingleInstance::Timing timing;
    // Short, so that the test need not sit out the default deadline.
    timing.messageMs = 20;
    listen(timing);
    QSignalSpy received(&instance, &qv::ui::SingleInstance::messageReceived);
    const std::unique_ptr<QLocalSocket> slow = connectClient();
    // Nine bytes are the count, which promises two arguments, and five bytes more. The client
    // stays connected, so it is the instance that has to end the wait.
    slow->write(qv::ui::writeInstanceMessage({ QStringLiteral("/prog"), QStringLiteral("/a.qvlay") }).left(9));
    slow->flush();
    EXPECT_TRUE(waitForDropped(*slow));
    EXPECT_EQ(received.size(), 0);
}

TEST_F(InstanceChannel, ALaterStartHandsOverItsArgumentsAndLeavesTheSocket)
{
    listen();
    EXPECT_FALSE(instance.listeningAddress().abstract);
    QSignalSpy received(&instance, &qv::ui::SingleInstance::messageReceived);
    const QStringList arguments { QStringLiteral("/prog"), QStringLiteral("/b.qvlay") };
    // True is returned before the instance has read anything; the message is received in the wait
    // below.
    EXPECT_TRUE(handOver(arguments));
    ASSERT_TRUE(waitForMessages(received, 1));
    EXPECT_EQ(received.constFirst().constFirst().toStringList(), arguments);
    // The later start was destroyed when handOver() returned, and must not have taken the running
    // instance's socket with it.
    EXPECT_TRUE(instance.isListening());
}

/// Records the warnings logged while it lives.
class WarningLog
{
public:
    // Qt takes a plain function as handler, without an object to go with it, so the lines are
    // static and only one log may live at a time.
    WarningLog() { m_previous = qInstallMessageHandler(&WarningLog::record); }
    ~WarningLog()
    {
        // The old handler is put back before the list is cleared, and the next log starts empty.
        qInstallMessageHandler(m_previous);
        s_lines.clear();
    }
    static QStringList lines() { return s_lines; }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Messages of other kinds are dropped, and none is passed on to the previous handler while
        // the log lives.
        if (type == QtWarningMsg)
            s_lines.append(message);
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

TEST_F(InstanceChannel, ARuntimeFolderTooDeepForASocketStillMakesOneInstance)
{
    // A socket's path holds 106 bytes here: this folder alone takes more.
    const QString deep = runtime + QStringLiteral("/") + QString(60, QLatin1Char('d')) + QStringLiteral("/")
        + QString(60, QLatin1Char('e'));
    // The two names of 60 characters and their slashes add 122 bytes to the runtime path.
    qv::test::makeFolder(deep, qv::test::kOwnerOnly);
    // The instance already exists, so this works only because it looks up its address when it
    // starts listening, not when it is built.
    variable.set(deep.toUtf8());
    const WarningLog warnings;
    listen();
    EXPECT_TRUE(instance.listeningAddress().abstract);
    // A path that is too long is an expected case with a quiet way out, unlike the blocked path in
    // the next test.
    EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join(QLatin1Char('\n')).toStdString();
    QSignalSpy received(&instance, &qv::ui::SingleInstance::messageReceived);
    // The later start has to arrive at the same abstract address by itself.
    EXPECT_TRUE(handOver({ QStringLiteral("/prog"), QStringLiteral("/deep.qvlay") }));
    ASSERT_TRUE(waitForMessages(received, 1));
    // The lock file that orders starts stays beside where the socket would be.
    EXPECT_TRUE(QFile::exists(qv::ui::instanceLockPath(kKey)));
}

TEST_F(InstanceChannel, ASocketThatCannotBeMadeIsReportedOnceAndTheSecondNameServes)
{
    // A folder where the socket belongs: nothing answers there, and nothing can be bound there.
    const QString socket = qv::ui::instanceAddresses(kKey).constFirst().name;
    // Creates a folder at the very path of the preferred address, so binding there fails although
    // the path is short enough.
    ASSERT_TRUE(QDir().mkpath(socket));
    const WarningLog warnings;
    listen();
    EXPECT_TRUE(instance.listeningAddress().abstract);
    // Checked before the hand-over, so it counts only what the listening instance logged.
    ASSERT_EQ(warnings.lines().size(), 1);
    EXPECT_TRUE(warnings.lines().constFirst().contains(socket)) << warnings.lines().constFirst().toStdString();
    QSignalSpy received(&instance, &qv::ui::SingleInstance::messageReceived);
    // The later start finds no one at the first address either and has to go on to the second.
    EXPECT_TRUE(handOver({ QStringLiteral("/prog") }));
    ASSERT_TRUE(waitForMessages(received, 1));
}

TEST_F(InstanceChannel, TheSocketOfAnInstanceThatIsGoneIsReplaced)
{
    // A socket file nobody listens on, as a crash leaves it.
    const QString socket = qv::ui::instanceAddresses(kKey).constFirst().name;
    const QByteArray path = QFile::encodeName(socket);
    // A plain system socket, because QLocalServer would remove its file on closing and leave
    // nothing to find.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Strictly less keeps one byte free: the address was zeroed, so the copied path stays
    // NUL-terminated.
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::copy(path.cbegin(), path.cend(), address.sun_path);
    // Binding creates the file. Without a call to listen, connections to it are refused, and
    // closing the descriptor does not remove it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(socket));

    listen();
    // The same name as before: the leftover file was replaced, and the instance did not move to
    // the second address.
    EXPECT_EQ(instance.listeningAddress().name, socket);
    QSignalSpy received(&instance, &qv::ui::SingleInstance::messageReceived);
    const std::unique_ptr<QLocalSocket> client = connectClient();
    client->write(qv::ui::writeInstanceMessage({ QStringLiteral("/prog") }));
    EXPECT_TRUE(waitForMessages(received, 1));
}

} // namespace
