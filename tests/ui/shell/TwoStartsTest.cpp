// The single instance as two real starts of the program over hermetic settings folders.

#include "ShellEnvironment.h"

#include "model/format/DocumentFile.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "ui/shell/startup/InstanceKey.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

/// Longest a start may take to listen, or to hand over and end; reached only when it fails.
constexpr int kStartWaitMs = 30000;
/// The user the started programs run as.
constexpr char kStartUser[] = "shelltest";

/// Two starts of the desktop program: a folder of documents, settings folders, a private runtime
/// folder, and the processes, killed at the end.
class TwoStarts : public ::testing::Test
{
protected:
    TwoStarts()
        : m_sockets(qv::test::kSocketFolderTemplate)
    {
        qv::test::makeFolder(runtime(), qv::test::kOwnerOnly);
        QDir().mkpath(documents());
        QDir().mkpath(elsewhere());
    }
    ~TwoStarts() override
    {
        for (const std::unique_ptr<QProcess>& process : m_processes) {
            process->kill();
            process->waitForFinished(kStartWaitMs);
        }
    }

    QString runtime() const { return m_sockets.filePath(m_runtimeName); }
    /// Moves the runtime folder to a new private one of that name below the first.
    void useRuntime(const QString& name)
    {
        m_runtimeName = name;
        qv::test::makeFolder(runtime(), qv::test::kOwnerOnly);
    }
    QString documents() const { return m_root.filePath(QStringLiteral("docs")); }
    /// A folder beside the documents, for a start with another current folder.
    QString elsewhere() const { return m_root.filePath(QStringLiteral("elsewhere")); }
    QString settings(const QString& name) const { return m_root.filePath(QStringLiteral("settings-") + name); }

    /// Writes a one-page document into the documents folder; its absolute path.
    QString writeDocument(const QString& name) const
    {
        const QString path = QDir(documents()).absoluteFilePath(name);
        qv::model::NewDocumentOptions options;
        EXPECT_TRUE(qv::model::saveDocumentFile(qv::model::DocumentData(options), path));
        return path;
    }

    /// Starts the program over `settingsFolder` in `folder` with `arguments`.
    QProcess* start(const QString& settingsFolder, const QStringList& arguments, const QString& folder,
        const QByteArray& activationToken = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SELLEVON_SETTINGS_DIR"), settingsFolder);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("USER"), QLatin1String(kStartUser));
        environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        if (activationToken.isEmpty())
            environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        else
            environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QString::fromLatin1(activationToken));
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(folder);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(QV_DESKTOP_PROGRAM), arguments);
        EXPECT_TRUE(process->waitForStarted(kStartWaitMs));
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

    /// Waits until the instance over `settingsFolder` listens (on its socket file, or where that
    /// cannot be, on its abstract name).
    bool waitForListening(const QString& settingsFolder) const
    {
        const qv::test::ScopedVariable variable("XDG_RUNTIME_DIR", runtime().toUtf8());
        const qv::ui::InstanceAddress address
            = qv::ui::instanceAddresses(qv::ui::singleInstanceKey(QLatin1String(kStartUser), settingsFolder)).constFirst();
        return QTest::qWaitFor(
            [&address] {
                if (!address.abstract)
                    return QFileInfo::exists(address.name);
                // A connection that sends nothing is dropped by the instance.
                QLocalSocket probe;
                qv::ui::useInstanceAddress(probe, address);
                probe.connectToServer();
                return probe.waitForConnected(100);
            },
            kStartWaitMs);
    }

    /// The recent files the instance over `settingsFolder` has written so far.
    static QStringList recentFiles(const QString& settingsFolder)
    {
        const QSettings store(settingsFolder + QStringLiteral("/settings.ini"), QSettings::IniFormat);
        return store.value(QStringLiteral("files/recent")).toStringList();
    }

private:
    QTemporaryDir m_root;
    QTemporaryDir m_sockets;
    QString m_runtimeName = QStringLiteral("run");
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_F(TwoStarts, ALaterStartHandsItsRelativeDocumentToTheRunningOneAndEnds)
{
    const QString book = writeDocument(QStringLiteral("book.qvlay"));
    const QString folder = settings(QStringLiteral("a"));
    QProcess* first = start(folder, {}, documents());
    ASSERT_TRUE(waitForListening(folder));

    // From another folder, by a relative name, with a launch token that must not be opened.
    QProcess* later = start(folder, { QStringLiteral("../docs/book.qvlay"), QStringLiteral("-x") }, elsewhere(), "tok-1");
    ASSERT_TRUE(later->waitForFinished(kStartWaitMs));
    EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recentFiles(folder) == QStringList { book }; }, kStartWaitMs))
        << recentFiles(folder).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);

    // One settings store in the hermetic folder, none beside it under the organisation's name.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/settings.ini")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Quorvane")));

    // A start with nothing to open still ends at once with 0.
    QProcess* bare = start(folder, {}, documents());
    ASSERT_TRUE(bare->waitForFinished(kStartWaitMs));
    EXPECT_EQ(bare->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(TwoStarts, StartsLaunchedTogetherLeaveOneInstanceWithEveryDocument)
{
    // As a file manager opening four documents at once starts the program four times.
    const QString folder = settings(QStringLiteral("a"));
    QStringList books;
    QList<QProcess*> starts;
    for (int i = 0; i < 4; ++i) {
        books.append(writeDocument(QStringLiteral("book-%1.qvlay").arg(i)));
        starts.append(start(folder, { books.constLast() }, documents()));
    }
    QProcess* instance = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            int running = 0;
            for (QProcess* process : std::as_const(starts)) {
                if (process->state() != QProcess::NotRunning) {
                    ++running;
                    instance = process;
                }
            }
            return running == 1;
        },
        kStartWaitMs));
    for (QProcess* process : std::as_const(starts)) {
        if (process != instance) {
            EXPECT_EQ(process->exitCode(), 0);
        }
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return recentFiles(folder).size() == books.size(); }, kStartWaitMs));
    QStringList opened = recentFiles(folder);
    opened.sort();
    EXPECT_EQ(opened, books);
}

TEST_F(TwoStarts, ARuntimeFolderTooDeepForASocketStillLeavesOneWindow)
{
    useRuntime(QStringLiteral("run/") + QString(50, QLatin1Char('d')) + QStringLiteral("/") + QString(50, QLatin1Char('e')));
    const QString book = writeDocument(QStringLiteral("book.qvlay"));
    const QString folder = settings(QStringLiteral("a"));
    QProcess* first = start(folder, {}, documents());
    ASSERT_TRUE(waitForListening(folder));
    QProcess* later = start(folder, { book }, documents());
    ASSERT_TRUE(later->waitForFinished(kStartWaitMs));
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recentFiles(folder) == QStringList { book }; }, kStartWaitMs));
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(TwoStarts, HermeticRunsOverOtherFoldersStayApart)
{
    const QString a = settings(QStringLiteral("a"));
    const QString b = settings(QStringLiteral("b"));
    QProcess* first = start(a, {}, documents());
    ASSERT_TRUE(waitForListening(a));
    QProcess* second = start(b, {}, documents());
    ASSERT_TRUE(waitForListening(b));
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(second->state(), QProcess::Running);
}

} // namespace
