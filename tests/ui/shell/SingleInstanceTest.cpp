#include "ShellEnvironment.h"

#include "ui/shell/startup/InstanceMessage.h"
#include "ui/shell/startup/SingleInstance.h"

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
    InstanceChannel()
        : root(qv::test::kSocketFolderTemplate)
        , runtime(makeRuntime(root))
        , variable("XDG_RUNTIME_DIR", runtime.toUtf8())
        , instance(QStringLiteral("QuorvaneSellevon-test"))
    { }

    static QString makeRuntime(const QTemporaryDir& root)
    {
        const QString folder = root.filePath(QStringLiteral("run"));
        qv::test::makeFolder(folder, qv::test::kOwnerOnly);
        return folder;
    }

    /// Starts `instance` listening, with `timing`.
    void listen(const qv::ui::SingleInstance::Timing& timing = {})
    {
        instance.setTiming(timing);
        ASSERT_FALSE(instance.forwardOrListen({ QStringLiteral("/first") }));
        ASSERT_TRUE(instance.isListening());
    }

    /// Waits, keeping both ends going, until the instance has closed `client`.
    static bool waitForDropped(QLocalSocket& client)
    {
        return QTest::qWaitFor([&client] { return client.state() == QLocalSocket::UnconnectedState; }, kChannelWaitMs);
    }
    /// Waits, keeping both ends going, until `spy` has recorded `count` messages.
    static bool waitForMessages(const QSignalSpy& spy, qsizetype count)
    {
        return QTest::qWaitFor([&spy, count] { return spy.size() >= count; }, kChannelWaitMs);
    }

    /// A raw client connected to the instance.
    std::unique_ptr<QLocalSocket> connectClient() const
    {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(instance.serverName());
        EXPECT_TRUE(socket->waitForConnected(kChannelWaitMs));
        return socket;
    }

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
    for (qsizetype start = 0; start < bytes.size(); start += 5) {
        client->write(bytes.mid(start, 5));
        client->flush();
        QTest::qWait(1);
    }
    ASSERT_TRUE(waitForMessages(received, 1));
    EXPECT_EQ(received.constFirst().constFirst().toStringList(), arguments);
    // The instance closes the connection once it has the message.
    EXPECT_TRUE(waitForDropped(*client));
    EXPECT_EQ(received.size(), 1);
}

TEST_F(InstanceChannel, AMessagePastTheLimitsIsDroppedAndTheChannelListensOn)
{
    listen();
    QSignalSpy received(&instance, &qv::ui::SingleInstance::messageReceived);
    const std::unique_ptr<QLocalSocket> hostile = connectClient();
    QByteArray count(4, Qt::Uninitialized);
    qToBigEndian(quint32(qv::ui::kMaxInstanceArguments + 1), count.data());
    hostile->write(count);
    hostile->flush();
    EXPECT_TRUE(waitForDropped(*hostile));

    const std::unique_ptr<QLocalSocket> honest = connectClient();
    honest->write(qv::ui::writeInstanceMessage({ QStringLiteral("/prog") }));
    ASSERT_TRUE(waitForMessages(received, 1));
    EXPECT_EQ(received.size(), 1);
    EXPECT_EQ(received.constFirst().constFirst().toStringList(), QStringList { QStringLiteral("/prog") });
}

TEST_F(InstanceChannel, AMessageThatNeverCompletesIsDroppedAtItsDeadline)
{
    qv::ui::SingleInstance::Timing timing;
    timing.messageMs = 20;
    listen(timing);
    QSignalSpy received(&instance, &qv::ui::SingleInstance::messageReceived);
    const std::unique_ptr<QLocalSocket> slow = connectClient();
    slow->write(qv::ui::writeInstanceMessage({ QStringLiteral("/prog"), QStringLiteral("/a.qvlay") }).left(9));
    slow->flush();
    EXPECT_TRUE(waitForDropped(*slow));
    EXPECT_EQ(received.size(), 0);
}

TEST_F(InstanceChannel, ALaterStartHandsOverItsArgumentsAndLeavesTheSocket)
{
    listen();
    QSignalSpy received(&instance, &qv::ui::SingleInstance::messageReceived);
    qv::ui::SingleInstance later(QStringLiteral("QuorvaneSellevon-test"));
    // One thread serves both ends here: the later start cannot see its message taken.
    qv::ui::SingleInstance::Timing timing;
    timing.disconnectMs = 1;
    later.setTiming(timing);
    const QStringList arguments { QStringLiteral("/prog"), QStringLiteral("/b.qvlay") };
    EXPECT_TRUE(later.forwardOrListen(arguments));
    EXPECT_FALSE(later.isListening());
    ASSERT_TRUE(waitForMessages(received, 1));
    EXPECT_EQ(received.constFirst().constFirst().toStringList(), arguments);
    EXPECT_TRUE(instance.isListening());
}

TEST_F(InstanceChannel, TheSocketOfAnInstanceThatIsGoneIsReplaced)
{
    // A socket file nobody listens on, as a crash leaves it.
    const QByteArray path = QFile::encodeName(instance.serverName());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::copy(path.cbegin(), path.cend(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(instance.serverName()));

    listen();
    QSignalSpy received(&instance, &qv::ui::SingleInstance::messageReceived);
    const std::unique_ptr<QLocalSocket> client = connectClient();
    client->write(qv::ui::writeInstanceMessage({ QStringLiteral("/prog") }));
    EXPECT_TRUE(waitForMessages(received, 1));
}

} // namespace
