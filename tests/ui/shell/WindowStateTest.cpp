// What the window does beside its documents: the undo limit from the preferences, background
// tasks in the status bar, and the update checks, offers, downloads and hand-over, against an
// HTTPS server on 127.0.0.1 whose authority the test makes.

#include "ShellEnvironment.h"
#include "ShellFixture.h"

#include "LocalHttpsServer.h"

#include "services/jobs/JobQueue.h"
#include "services/settings/AppPaths.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "ui/update/UpdateChecker.h"
#include "ui/update/UpdateTransfer.h"
#include "ui/widgets/containers/TaskProgressWidget.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

using qv::test::ShellTest;
using qv::ui::test::LocalHttpsServer;
using qv::ui::test::TestResponse;

// Exercises the window through its preferences, job queue and update checker, with questions to
// the user answered from a prepared list and recorded by name. The update tests follow one path: a
// check fetches the feed, an offer leads to a prompt, the package is downloaded and its digest
// compared, and the install question ends in a recorded launch. Each of them routes its responses
// and sets its answers before starting the check, because questions are answered as they arise.
// Results that arrive through the event loop are awaited with a time limit, and the last two tests
// cover how the feed address and the schedule are chosen.
TEST_F(ShellTest, TheUndoLimitComesFromThePreferencesHeldToItsRange)
{
    // One stored preference and its effect: the undo steps left after four edits, and the limit
    // the document reports. An invalid variant means the preference is absent.
    struct Case
    {
        QVariant levels;
        int kept;
        int limit;
    };
    // Values are held to 1 to 5000, and an absent one gives 500. With 0 or -3 the limit is 1, so
    // one of the four edits survives; with 2, two survive; with 500 or 5000, all four do.
    for (const Case& c : { Case { 0, 1, 1 }, Case { -3, 1, 1 }, Case { 2, 2, 2 }, Case { QVariant(), 4, 500 },
             Case { 9000, 4, 5000 } }) {
        if (c.levels.isValid())
            preferences()->setValue(QStringLiteral("general/undoLevels"), c.levels);
        else
            preferences()->remove(QStringLiteral("general/undoLevels"));
        // Opened anew for each case, after the preference is in place, so that the document starts
        // out with that limit.
        qv::services::OpenDocument* document = open(writeDocumentFile(QStringLiteral("Limit.qvlay")));
        ASSERT_NE(document, nullptr);
        for (int i = 0; i < 4; ++i)
            edit(document);
        // The base entry and the steps kept.
        EXPECT_EQ(document->document()->undoLabels().size(), 1 + c.kept) << c.levels.toString().toStdString();
        EXPECT_EQ(document->document()->undoLimit(), c.limit) << c.levels.toString().toStdString();
        // The edits would otherwise count as unsaved changes when the document closes.
        document->document()->setClean();
        ASSERT_TRUE(window->closeDocument(document));
    }
}

TEST_F(ShellTest, BackgroundJobsAreListedUntilTheyEndAndCanBeCancelled)
{
    auto* tasks = window->statusBar()->findChild<qv::ui::TaskProgressWidget*>(QStringLiteral("shell.tasks"));
    ASSERT_NE(tasks, nullptr);
    // Shared between the job and the waiting test, hence atomic. The job holds it by reference, so
    // the test must see the job end before it returns.
    std::atomic<bool> started = false;
    const int job = session()->jobQueue()->start(QStringLiteral("Export"), [&started](qv::services::JobContext& context) {
        started = true;
        // The job runs until cancelled, so it cannot end by itself before the listing is checked.
        while (!context.isCancelled())
            QThread::msleep(1);
        qv::services::JobResult result;
        result.cancelled = true;
        return result;
    });
    EXPECT_EQ(tasks->taskIds(), QStringList { QString::number(job) });
    // A negative progress stands for a job that has not reported how far it is.
    EXPECT_LT(tasks->taskProgress(QString::number(job)), 0);
    // Cancelling waits for the job to be running, so the cancellation is noticed by the job's own
    // loop and not before it starts.
    ASSERT_TRUE(QTest::qWaitFor([&started] { return started.load(); }, qv::test::kShellWaitMs));
    // Emits the widget's own signal, which takes the same route as a cancel request made in the
    // status bar.
    Q_EMIT tasks->cancelRequested(QString::number(job));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tasks->taskIds().isEmpty(); }, qv::test::kShellWaitMs));
    // The queue still knows the job after it has left the status bar, and reports it as cancelled
    // rather than finished.
    EXPECT_EQ(session()->jobQueue()->job(job).state, int(qv::services::JobState::Cancelled));
}

const QString kFeedPath = QStringLiteral("/stable/latest.json");
const QString kPackagePath = QStringLiteral("/files/Sellevon-9.0.0.deb");

/// The window's update code against the local server.
class WindowUpdates : public ShellTest
{
protected:
    // The authorities are set outside the fixture's objects, so the destructor clears them again;
    // later tests would otherwise keep accepting this one.
    WindowUpdates() { qv::update::setTestCertificateAuthorities({ qv::ui::test::testCertificates().authority }); }
    ~WindowUpdates() override { qv::update::setTestCertificateAuthorities({}); }

    void SetUp() override
    {
        ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
        window->updateChecker()->setFeed({ QStringLiteral("Test"), server.url(kFeedPath) });
        // Fixes the version to compare against: a feed with 9.0.0 is an offer, one with 1.0.0 is
        // up to date.
        window->updateChecker()->setCurrentVersion(QStringLiteral("1.0.0"));
        launched.clear();
        // Takes the place of opening the package: it notes the path and reports success, so
        // nothing is launched on the machine running the tests.
        window->updateLauncherHook = [this](const QString& path) {
            launched.append(path);
            return true;
        };
    }

    /// The feed offers 9.0.0 with `package` (its digest as given, or the right one).
    void offer(const QByteArray& package, const QString& digest = QStringLiteral("right"))
    {
        // The word "right" asks for the real SHA-256 of the package in hex; other text goes into
        // the feed unchanged, which is how a test makes the digest check fail.
        const QString sha = digest == QStringLiteral("right")
            ? QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex())
            : digest;
        TestResponse feed;
        feed.body = QStringLiteral(R"({"version":"9.0.0","url":"%1","sha256":"%2","notes":"Faster."})")
                        .arg(server.url(kPackagePath).toString(), sha)
                        .toUtf8();
        server.route(kFeedPath, feed);
        TestResponse file;
        file.body = package;
        server.route(kPackagePath, file);
    }
    /// Waits until the window asked `name`.
    bool waitForQuestion(const QString& name)
    {
        // Runs the event loop while polling. The recorded questions are not consumed, so one asked
        // earlier satisfies the wait at once and the list can still be compared as a whole.
        return QTest::qWaitFor([&] { return askedNames().contains(name); }, qv::test::kShellWaitMs);
    }
    QPushButton* indicator() const
    {
        return window->statusBar()->findChild<QPushButton*>(QStringLiteral("updateIndicator"));
    }
    static QStringList packageFiles()
    {
        // A folder that does not exist yet lists as empty, so "no package" holds whether or not a
        // download ever created it.
        return QDir(qv::services::AppPaths::dataDir() + QStringLiteral("/Updates")).entryList(QDir::Files);
    }

    LocalHttpsServer server;
    QStringList launched;
};

TEST_F(WindowUpdates, TwoManualChecksSendOneRequestAndReportOnce)
{
    TestResponse feed;
    feed.body = R"({"version":"1.0.0"})";
    server.route(kFeedPath, feed);
    window->checkForUpdates();
    // The second call comes while the first check is still under way and must join it rather than
    // send another request.
    window->checkForUpdates();
    ASSERT_TRUE(waitForQuestion(QStringLiteral("updateUpToDate")));
    // Gives a second report the chance to arrive before the list is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(askedNames(), QStringList { QStringLiteral("updateUpToDate") });
    EXPECT_EQ(server.requests(kFeedPath), 1);

    // A failure after a manual check is shown; one in the background only logged.
    window->updateChecker()->setFeed({ QStringLiteral("Test"), server.plainUrl(kFeedPath) });
    window->checkForUpdates();
    ASSERT_TRUE(waitForQuestion(QStringLiteral("updateCheckFailed")));
    EXPECT_TRUE(asked.constLast().informativeText.startsWith(QStringLiteral("Refusing an insecure")));
    window->updateChecker()->check();
    QCoreApplication::processEvents();
    // Still the two questions from the manual checks; the background failure added none.
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(WindowUpdates, ABackgroundOfferShowsTheIndicatorWhichOpensThePrompt)
{
    offer("package");
    // Set up before the check so that the signal cannot be missed.
    QSignalSpy available(window->updateChecker(), &qv::update::UpdateChecker::updateAvailable);
    window->updateChecker()->check();
    ASSERT_TRUE(available.wait(qv::test::kShellWaitMs));
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_FALSE(indicator()->isHidden());
    EXPECT_EQ(indicator()->text(), QStringLiteral("Update available: 9.0.0"));
    // Answers are button indexes: 0 accepts the download in the tests below, while 1 leaves the
    // offer alone, so the indicator must stay.
    answers = { 1 };
    indicator()->click();
    ASSERT_EQ(askedNames(), QStringList { QStringLiteral("updatePrompt") });
    EXPECT_EQ(asked.constFirst().text, QStringLiteral("Sellevon 9.0.0 is available."));
    EXPECT_EQ(asked.constFirst().informativeText, QStringLiteral("Faster."));
    EXPECT_FALSE(indicator()->isHidden());
}

TEST_F(WindowUpdates, AVerifiedPackageIsShownOnceTheWindowHasClosed)
{
    offer(QByteArray(64 * 1024, 'u'));
    // Download, then install now.
    answers = { 0, 0 };
    window->checkForUpdates();
    ASSERT_TRUE(waitForQuestion(QStringLiteral("updateInstall")));
    EXPECT_EQ(askedNames(), QStringList({ "updatePrompt", "updateInstall" }));
    // No further wait is needed: the install answer, the closing of the window and the launch all
    // follow before waitForQuestion() returns.
    EXPECT_EQ(launched.size(), 1);
    // value(0) yields an empty string if nothing was launched, so a failed count above does not
    // turn into an access out of range.
    EXPECT_TRUE(launched.value(0).endsWith(QStringLiteral("/Updates/Sellevon-9.0.0.deb")));
    EXPECT_TRUE(QFileInfo::exists(launched.value(0)));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowUpdates, InstallNowKeepsWorkingWhenAnUnsavedDocumentIsKept)
{
    offer("package");
    ASSERT_TRUE(window->createDocument(qv::services::NewDocumentSpec()));
    edit(window->activeDocument());
    // Download, install now, then Cancel at the question about the unsaved document.
    answers = { 0, 0, 2 };
    window->checkForUpdates();
    ASSERT_TRUE(waitForQuestion(QStringLiteral("updateInstall")));
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_NE(window->activeDocument(), nullptr);
    // The verified package stays for a later try.
    EXPECT_EQ(packageFiles(), QStringList { QStringLiteral("Sellevon-9.0.0.deb") });
}

TEST_F(WindowUpdates, APackageFailingItsDigestIsRemovedAndNeverShown)
{
    // Four hex digits can never equal a SHA-256 digest, which has 64, so the download succeeds and
    // the comparison fails.
    offer("package", QStringLiteral("00ff"));
    answers = { 0 };
    window->checkForUpdates();
    ASSERT_TRUE(waitForQuestion(QStringLiteral("updateVerificationFailed")));
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(packageFiles().isEmpty());
}

TEST_F(WindowUpdates, CancelDuringTheDownloadLeavesNoFileAndNoMessage)
{
    offer("package");
    TestResponse stalled;
    stalled.body = "never";
    stalled.stall = true;
    // Replaces the package route that offer() set up and leaves its feed in place. The stalled
    // response keeps the download open for as long as the test needs.
    server.route(kPackagePath, stalled);
    answers = { 0 };
    window->checkForUpdates();
    ASSERT_TRUE(waitForQuestion(QStringLiteral("updatePrompt")));
    // The prompt alone does not prove that a transfer began; the request reaching the server does,
    // so the cancel falls within the download.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requests(kPackagePath) == 1; }, qv::test::kShellWaitMs));
    auto* progress = window->findChild<QProgressDialog*>(QStringLiteral("updateDownload"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->windowTitle(), QStringLiteral("Downloading Update"));
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    cancel->click();
    // There is no event to wait for when nothing should happen, so a short pause lets a late
    // failure message or file show itself.
    QTest::qWait(50);
    EXPECT_EQ(askedNames(), QStringList { QStringLiteral("updatePrompt") });
    EXPECT_TRUE(packageFiles().isEmpty());
}

TEST_F(ShellTest, TheFeedFollowsTheChannelSettingUnlessTheEnvironmentNamesOne)
{
    // An empty variable counts as none, which keeps a value set on the machine from overriding the
    // preferences under test.
    qv::test::ScopedVariable feed("QUORVANE_UPDATE_FEED", QByteArray());
    preferences()->setValue(QStringLiteral("updates/feedAddress"), QStringLiteral("https://feed.invalid/sv"));
    // Channel names are matched by case: "Beta" is not recognised and falls back to stable, while
    // "beta" below selects its own folder.
    preferences()->setValue(QStringLiteral("updates/channel"), QStringLiteral("Beta"));
    rebuildWindow(qv::ui::MainWindow::defaultPanelFamilies());
    EXPECT_EQ(window->updateChecker()->feed().url, QUrl(QStringLiteral("https://feed.invalid/sv/stable/latest.json")));
    preferences()->setValue(QStringLiteral("updates/channel"), QStringLiteral("beta"));
    // A changed channel reaches the existing window this way, without building it again.
    window->applyPreferences();
    EXPECT_EQ(window->updateChecker()->feed().url, QUrl(QStringLiteral("https://feed.invalid/sv/beta/latest.json")));

    // The environment wins over the stored address and channel, is used as the complete feed
    // address with nothing appended, and loses its surrounding spaces.
    feed.set(" https://own.invalid/feed.json ");
    rebuildWindow(qv::ui::MainWindow::defaultPanelFamilies());
    EXPECT_EQ(window->updateChecker()->feed().name, QStringLiteral("Custom"));
    EXPECT_EQ(window->updateChecker()->feed().url, QUrl(QStringLiteral("https://own.invalid/feed.json")));
    // A schedule needs both this permission and the automatic check preference; switching off the
    // latter stops it once the schedule is applied again.
    window->setUpdatesAllowed(true);
    EXPECT_TRUE(window->updateChecker()->isScheduled());
    preferences()->setValue(QStringLiteral("updates/autoCheck"), false);
    window->applyUpdateSchedule();
    EXPECT_FALSE(window->updateChecker()->isScheduled());
}

TEST_F(ShellTest, WithoutAFeedAddressNoCheckIsScheduled)
{
    qv::test::ScopedVariable feed("QUORVANE_UPDATE_FEED", QByteArray());
    rebuildWindow(qv::ui::MainWindow::defaultPanelFamilies());
    // Permission alone is not enough: with an empty feed address nothing is scheduled.
    window->setUpdatesAllowed(true);
    EXPECT_TRUE(window->updateChecker()->feed().url.isEmpty());
    EXPECT_FALSE(window->updateChecker()->isScheduled());
    window->checkForUpdates();
    // Checked without waiting, because a manual check with no address reports its failure before
    // the call returns.
    ASSERT_EQ(askedNames(), QStringList { QStringLiteral("updateCheckFailed") });
}

} // namespace
