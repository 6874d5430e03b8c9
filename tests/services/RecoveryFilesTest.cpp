#include "SessionFixture.h"

#include "services/session/ProcessStart.h"
#include "services/session/RecoveryFiles.h"
#include "services/settings/AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace qv::services;
using qv::test::contentsOf;
using qv::test::freeProcessId;
using qv::test::putFile;

/// A process that runs until the object goes: the owner of a live lock.
class RunningProcess
{
public:
    RunningProcess()
    {
        m_process.start(QStringLiteral("sleep"), { QStringLiteral("60") });
        m_process.waitForStarted();
    }
    ~RunningProcess() { stop(); }
    qint64 pid() const { return m_process.processId(); }
    /// Ends the process and reaps it: its id names nothing any more.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

/// A child that has exited but was not reaped yet.
class ZombieProcess
{
public:
    ZombieProcess()
        : m_pid(::fork())
    {
        if (m_pid == 0)
            ::_exit(0);
        // Wait until the kernel shows it as exited.
        for (int i = 0; i < 2000 && probeProcess(m_pid).state == ProcessState::running; ++i)
            QThread::msleep(1);
    }
    ~ZombieProcess() { ::waitpid(m_pid, nullptr, 0); }
    qint64 pid() const { return m_pid; }

private:
    pid_t m_pid;
};

QByteArray lockBytes(qint64 pid, qint64 started, const QString& path = QStringLiteral("/docs/a.qvlay"))
{
    return QJsonDocument(
        QJsonObject { { QStringLiteral("name"), QStringLiteral("a") }, { QStringLiteral("path"), path },
            { QStringLiteral("pid"), double(pid) }, { QStringLiteral("started"), double(started) } })
        .toJson(QJsonDocument::Compact);
}

/// Puts a lock (and, when asked, a copy) into the recovery folder; the lock's age set back by `ageMs`.
QString plantLock(const QByteArray& lock, bool withCopy, qint64 ageMs = 0)
{
    const QString id = newRecoveryId();
    putFile(lockFilePath(id), lock);
    if (ageMs > 0) {
        QFile file(lockFilePath(id));
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::currentDateTime().addMSecs(-ageMs), QFileDevice::FileModificationTime);
    }
    if (withCopy)
        putFile(recoveryFilePath(id), "{}");
    return id;
}

QStringList listedIds()
{
    QStringList ids;
    for (const RecoveryEntry& entry : listRecoverableDocuments())
        ids.append(entry.recoveryId);
    return ids;
}

TEST(LockFile, IsCompactJsonReplacedWholeNeverWrittenThrough)
{
    const qv::test::SettingsFolder settings;
    const QString id = newRecoveryId();
    writeLockFile(id, QStringLiteral("/docs/a.qvlay"), QStringLiteral("a"));
    const qint64 started = processStartTime(currentProcessId());
    ASSERT_GT(started, 0);
    EXPECT_EQ(contentsOf(lockFilePath(id)),
        QStringLiteral("{\"name\":\"a\",\"path\":\"/docs/a.qvlay\",\"pid\":%1,\"started\":%2}")
            .arg(currentProcessId())
            .arg(started)
            .toUtf8());
    struct stat status
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(lockFilePath(id)).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A second name for the same file keeps the old lock: the new one is a new file renamed
    // over the name, so a reader never sees a lock cut short or half rewritten.
    const QString held = settings.scratch(QStringLiteral("held.lock"));
    ASSERT_EQ(
        ::link(QFile::encodeName(lockFilePath(id)).constData(), QFile::encodeName(held).constData()), 0);
    writeLockFile(id, QStringLiteral("/docs/b.qvlay"), QStringLiteral("b"));
    EXPECT_TRUE(contentsOf(held).contains("\"name\":\"a\""));
    EXPECT_TRUE(contentsOf(lockFilePath(id)).contains("\"name\":\"b\""));
}

TEST(LockFile, IdsThatAreNoUuidsTouchNoFile)
{
    const qv::test::SettingsFolder settings;
    const QString recovery = AppPaths::recoveryDir();
    // A file beside the recovery folder that a crafted id would reach.
    const QString outside = settings.path() + QStringLiteral("/victim.qvlay");
    putFile(outside, "keep");
    const QString upper = newRecoveryId().toUpper();
    const QStringList bad { QStringLiteral("../victim"), QString(), upper, u'{' + newRecoveryId() + u'}',
        newRecoveryId() + QStringLiteral("/x"), QStringLiteral("0-0-0-0-0") };
    for (const QString& id : bad) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_FALSE(isRecoveryId(id));
        writeLockFile(id, QString(), QStringLiteral("x"));
        removeRecoveryFile(id);
        removeLockFile(id);
        EXPECT_FALSE(canTakeOverRecovery(id));
    }
    EXPECT_TRUE(isRecoveryId(newRecoveryId()));
    EXPECT_EQ(contentsOf(outside), QByteArray("keep"));
    EXPECT_TRUE(QDir(recovery).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // A lock whose name is no id is neither listed nor deleted, even without a copy.
    putFile(recovery + QStringLiteral("/notes.lock"), lockBytes(0, 0));
    EXPECT_TRUE(listRecoverableDocuments().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(recovery + QStringLiteral("/notes.lock")));
}

TEST(ProcessStart, IsWhenTheProcessStartedAndZeroOnceItIsGone)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    RunningProcess process;
    ASSERT_GT(process.pid(), 0);
    const qint64 started = processStartTime(process.pid());
    // The boot time the system reports has whole seconds, the process's start clock ticks.
    EXPECT_LE(std::abs(started - before), 2000) << started - before;
    EXPECT_EQ(probeProcess(process.pid()).state, ProcessState::running);
    process.stop();
    EXPECT_EQ(processStartTime(process.pid()), 0);
    EXPECT_EQ(processStartTime(0), 0);
    EXPECT_EQ(processStartTime(-5), 0);
    const ZombieProcess zombie;
    EXPECT_EQ(probeProcess(zombie.pid()).state, ProcessState::gone);
}

TEST(RecoveryList, OnlyLocksProvenDeadAreListedOrDeleted)
{
    const qv::test::SettingsFolder settings;
    RunningProcess owner;
    const qint64 ownerStart = processStartTime(owner.pid());
    ASSERT_GT(ownerStart, 0);
    const ZombieProcess zombie;
    const qint64 freePid = freeProcessId();

    struct Case
    {
        const char* what;
        QByteArray lock;
        qint64 ageMs;
        bool dead;
    };
    const Case cases[] = {
        { "a running owner", lockBytes(owner.pid(), ownerStart + 300), 0, false },
        { "a running owner without its start time", lockBytes(owner.pid(), 0), 0, false },
        { "an id given to a later process", lockBytes(owner.pid(), ownerStart - 5000), 0, true },
        { "an exited owner not reaped yet", lockBytes(zombie.pid(), ownerStart), 0, true },
        { "an id no process holds", lockBytes(freePid, ownerStart), 0, true },
        { "no owner named", "{}", 0, true },
        { "a lock being written", "{\"name\":", 0, false },
        { "a lock left garbled long ago", "{\"name\":", 60000, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString listed = plantLock(c.lock, true, c.ageMs);
        const QString bare = plantLock(c.lock, false, c.ageMs);
        const QStringList ids = listedIds();
        EXPECT_EQ(ids.contains(listed), c.dead);
        EXPECT_FALSE(ids.contains(bare));
        // A lock without a copy is deleted only when its owner is proven dead.
        EXPECT_EQ(QFileInfo::exists(lockFilePath(bare)), !c.dead);
        EXPECT_EQ(canTakeOverRecovery(listed), c.dead);
        QFile::remove(lockFilePath(listed));
        QFile::remove(recoveryFilePath(listed));
        QFile::remove(lockFilePath(bare));
    }

    // A lock of a document open in this process is never listed, whatever it says.
    const QString mine = plantLock(lockBytes(freePid, 1), true);
    registerRecoveryId(mine);
    EXPECT_FALSE(listedIds().contains(mine));
    EXPECT_FALSE(canTakeOverRecovery(mine));
    unregisterRecoveryId(mine);
    EXPECT_TRUE(listedIds().contains(mine));
}

TEST(RecoveryList, RemovesTheHalfWrittenCopiesOfWritersThatAreGone)
{
    // A kill during an autosave or a lock write leaves the write's hidden new file.
    const qv::test::SettingsFolder settings;
    const QString id = newRecoveryId();
    const QDir recovery(AppPaths::recoveryDir());
    const QString left = recovery.filePath(QStringLiteral(".%1.qvlay.3k9x0q.tmp").arg(id));
    const QString recent = recovery.filePath(QStringLiteral(".%1.lock.a1.tmp").arg(id));
    putFile(left, "{\"half");
    putFile(recent, "{\"pid\"");
    QFile aged(left);
    ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
    ASSERT_TRUE(aged.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    aged.close();
    EXPECT_TRUE(listRecoverableDocuments().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(recent)) << "a writer may still be at it";
}

TEST(RecoveryList, TakesOnlyAbsolutePathsAndListsTheNewestLockFirst)
{
    const qv::test::SettingsFolder settings;
    const qint64 freePid = freeProcessId();
    const QString relative = plantLock(lockBytes(freePid, 1, QStringLiteral("docs/a.qvlay")), true, 5000);
    const QString absolute = plantLock(lockBytes(freePid, 1, QStringLiteral("/docs/x/../a.qvlay")), true);
    const QList<RecoveryEntry> entries = listRecoverableDocuments();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].recoveryId, absolute);
    EXPECT_EQ(entries[0].originalPath, QStringLiteral("/docs/a.qvlay"));
    EXPECT_EQ(entries[0].name, QStringLiteral("a"));
    EXPECT_EQ(entries[0].recoveryFile, recoveryFilePath(absolute));
    EXPECT_EQ(entries[1].recoveryId, relative);
    EXPECT_TRUE(entries[1].originalPath.isEmpty());
}

} // namespace
