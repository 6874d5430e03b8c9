// Checks and downloads against an HTTPS server on 127.0.0.1 whose certificate authority the test
// makes: the peer is verified as always, by an authority trusted for the test alone.

#include "LocalHttpsServer.h"
#include "ServicesFixture.h"

#include "services/settings/AppPaths.h"
#include "services/settings/Preferences.h"
#include "ui/update/UpdateChecker.h"
#include "ui/update/UpdateDownloader.h"
#include "ui/update/UpdateInstaller.h"
#include "ui/update/UpdatePackage.h"
#include "ui/update/UpdateTransfer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace qv::update;
using qv::ui::test::LocalHttpsServer;
using qv::ui::test::TestResponse;

/// Longest a test waits for the local server; reached only when it fails.
constexpr int kNetworkWaitMs = 20000;
/// The idle time-out of the tests that stall: short, as the server sends nothing more.
constexpr int kShortIdleMs = 150;

// Default address of the test feed: offer() routes it, makeChecker() points at it, and the tests
// count its requests.
const QString kFeedPath = QStringLiteral("/stable/latest.json");
// The last segment matters beyond routing, because the download test expects the saved file to
// carry this very name.
const QString kPackagePath = QStringLiteral("/files/Sellevon-9.0.deb");

/// An answer of `status` with `body`; without its length, or stalled after the headers.
TestResponse answer(int status, const QByteArray& body, bool withLength = true, bool stall = false)
{
    TestResponse response;
    response.status = status;
    response.body = body;
    // Cleared in the test whose package arrives without a stated length, so the client cannot
    // learn the size from the headers.
    response.withLength = withLength;
    response.stall = stall;
    return response;
}

/// The lower-case hexadecimal SHA-256 digest of `bytes`.
QString digestOf(const QByteArray& bytes)
{
    // toHex() writes lower-case digits, so a test that wants the other letter case has to convert
    // the result itself.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Joins a local server, temporary settings and a trusted test authority, and turns the signals of
// a check or download into one value to compare. GoogleTest builds a new fixture for each test, so
// routes, request counts and preferences do not carry over from one test to the next.
class UpdateNetwork : public ::testing::Test
{
protected:
    UpdateNetwork()
    {
        // The members are already built when this body runs. The list is set through a free
        // function and not on an object of the fixture, which is why the destructor has to undo
        // it.
        setTestCertificateAuthorities({ qv::ui::test::testCertificates().authority });
    }
    // Without this, tests that run later in the same process would go on trusting the test
    // authority.
    ~UpdateNetwork() override { setTestCertificateAuthorities({}); }

    // A fatal failure here makes GoogleTest skip the test body, so a server that could not start
    // is reported once with its reason and not as a series of time-outs.
    void SetUp() override { ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString(); }

    /// A checker of the server's feed at `path`, running version 1.0.0.
    std::unique_ptr<UpdateChecker> makeChecker(const QString& path = kFeedPath)
    {
        // The checker gets the fixture's own preferences, through which the tests read the
        // recorded time and set the skipped version. A checker local to a test is destroyed before
        // the fixture's members, so the pointer stays valid for its whole life.
        auto checker = std::make_unique<UpdateChecker>(&preferences, QString());
        checker->setFeed({ QStringLiteral("Test"), server.url(path) });
        // A fixed version keeps the comparison independent of the build: 9.0.0 is newer, while
        // 1.0.0 is equal and therefore not offered.
        checker->setCurrentVersion(QStringLiteral("1.0.0"));
        return checker;
    }
    /// The feed offers `version` with the package at `url`.
    void offer(const QString& version, const QUrl& url, const QString& sha256 = {})
    {
        // The three values go into one arg() call, which replaces all markers in a single pass.
        // With chained calls, a percent sequence in the address such as %2F could be taken for
        // marker 2. Without a digest the field is still sent, as an empty string.
        server.route(kFeedPath,
            answer(200, QStringLiteral(R"({"version":"%1","url":"%2","sha256":"%3"})").arg(version, url.toString(), sha256).toUtf8()));
    }
    /// The outcome of one check: which signal came and its argument.
    struct Outcome
    {
        // One of "available", "failed", "upToDate" or, when no signal came in time, "none".
        QString signal;
        // The first argument of the failed or upToDate signal: an error message or a version.
        // Empty for the other two outcomes.
        QString text;
        // Filled from the signal only for "available"; otherwise default-constructed.
        UpdateInfo info;
    };
    static Outcome runCheck(UpdateChecker& checker)
    {
        // The spies are connected before check() is called, because a refusal may be signalled
        // before that call returns and would otherwise be missed.
        QSignalSpy available(&checker, &UpdateChecker::updateAvailable);
        QSignalSpy failed(&checker, &UpdateChecker::updateCheckFailed);
        QSignalSpy upToDate(&checker, &UpdateChecker::upToDate);
        checker.check();
        const auto done = [&] { return available.size() + failed.size() + upToDate.size() > 0; };
        // A signal that came during check() makes the wait unnecessary. A time-out is not reported
        // here; it shows as "none" below.
        if (!done())
            static_cast<void>(QTest::qWaitFor(done, kNetworkWaitMs));
        // If several signals came, the order of these tests decides: available first, then failed,
        // then upToDate.
        if (!available.isEmpty())
            return { QStringLiteral("available"), {}, available.first().first().value<UpdateInfo>() };
        if (!failed.isEmpty())
            return { QStringLiteral("failed"), failed.first().first().toString(), {} };
        if (!upToDate.isEmpty())
            return { QStringLiteral("upToDate"), upToDate.first().first().toString(), {} };
        return { QStringLiteral("none"), {}, {} };
    }
    /// Downloads `info`; "complete" or "failed: …".
    static QString runDownload(UpdateDownloader& downloader, const UpdateInfo& info)
    {
        QSignalSpy complete(&downloader, &UpdateDownloader::downloadComplete);
        QSignalSpy failed(&downloader, &UpdateDownloader::downloadFailed);
        // As in runCheck(), the spies exist before the start, so a failure signalled from within
        // start() is caught too.
        downloader.start(info);
        const auto done = [&] { return complete.size() + failed.size() > 0; };
        if (!done())
            static_cast<void>(QTest::qWaitFor(done, kNetworkWaitMs));
        // Failure is looked at first, so a download that signalled both results counts as failed.
        if (!failed.isEmpty())
            return QStringLiteral("failed: ") + failed.first().first().toString();
        return complete.isEmpty() ? QStringLiteral("none") : QStringLiteral("complete");
    }
    /// The package folder's files.
    static QStringList packageFiles()
    {
        // Hidden files are listed as well, so a leftover with a leading dot would also be noticed.
        // A folder that does not exist gives an empty list, which suits the tests that fail before
        // it is made.
        return QDir(qv::services::AppPaths::dataDir() + QStringLiteral("/Updates")).entryList(QDir::Files | QDir::Hidden);
    }

    // Declared first, so it is built before the preferences and the server and destroyed after
    // both.
    qv::test::SettingsFolder settingsFolder;
    qv::services::Preferences preferences;
    LocalHttpsServer server;
};

TEST_F(UpdateNetwork, ANewerVersionIsOfferedAndTheCheckRecorded)
{
    offer(QStringLiteral("9.0.0"), server.url(kPackagePath));
    auto checker = makeChecker();
    const Outcome outcome = runCheck(*checker);
    ASSERT_EQ(outcome.signal, QStringLiteral("available")) << outcome.text.toStdString();
    EXPECT_EQ(outcome.info.version, QStringLiteral("9.0.0"));
    EXPECT_EQ(checker->state(), UpdateState::UpdateAvailable);
    EXPECT_TRUE(preferences.value(QStringLiteral("update/lastCheck")).toDateTime().isValid());

    // The feed is unchanged and 9.0.0 is still newer than 1.0.0, but it now equals the skipped
    // version. The check therefore ends as up to date, and the text carries the offered version,
    // not the running one.
    preferences.setValue(QStringLiteral("update/skippedVersion"), QStringLiteral("9.0.0"));
    const Outcome skipped = runCheck(*checker);
    EXPECT_EQ(skipped.signal, QStringLiteral("upToDate"));
    EXPECT_EQ(skipped.text, QStringLiteral("9.0.0"));
    EXPECT_EQ(checker->state(), UpdateState::Idle);
}

TEST_F(UpdateNetwork, AnUnsafeOrBrokenFeedFailsTheCheck)
{
    auto checker = makeChecker();
    // The refusal has to come before any traffic: the count of 0 below shows that the server was
    // not even asked.
    checker->setFeed({ QStringLiteral("Test"), server.plainUrl(kFeedPath) });
    const Outcome plain = runCheck(*checker);
    EXPECT_EQ(plain.signal, QStringLiteral("failed"));
    EXPECT_TRUE(plain.text.startsWith(QStringLiteral("Refusing an insecure"))) << plain.text.toStdString();
    EXPECT_EQ(server.requests(kFeedPath), 0);

    checker->setFeed({ QStringLiteral("Test"), server.url(kFeedPath) });
    // Valid JSON that lacks the version, so the failure comes from the content and not from the
    // syntax.
    server.route(kFeedPath, answer(200, R"({"notes":"no version"})"));
    EXPECT_EQ(runCheck(*checker).text, QStringLiteral("Failed to parse update feed"));

    // The notes alone fill kMaxFeedBytes, and the rest of the object takes the body past it. The
    // JSON is well formed and has a version, which leaves the size as the reason to fail.
    server.route(kFeedPath, answer(200, R"({"version":"1","notes":")" + QByteArray(kMaxFeedBytes, 'n') + R"("})"));
    EXPECT_EQ(runCheck(*checker).signal, QStringLiteral("failed"));

    server.route(kFeedPath, answer(404, "gone"));
    EXPECT_EQ(runCheck(*checker).signal, QStringLiteral("failed"));

    // Redirected from https to http: not followed.
    TestResponse redirect = answer(302, {});
    redirect.headers.append({ "Location", server.plainUrl(QStringLiteral("/plain.json")).toEncoded() });
    server.route(kFeedPath, redirect);
    // The target holds a usable feed with a newer version, so following the redirect would give
    // "available" and fail the test.
    server.route(QStringLiteral("/plain.json"), answer(200, R"({"version":"9"})"));
    EXPECT_EQ(runCheck(*checker).signal, QStringLiteral("failed"));
    EXPECT_EQ(checker->state(), UpdateState::Failed);
    // None of the five failed checks above may leave a time behind. They share one checker, so
    // this also shows that a failed check does not block the next.
    EXPECT_FALSE(preferences.value(QStringLiteral("update/lastCheck")).isValid());
}

TEST_F(UpdateNetwork, ANewerVersionOnAnInsecureAddressFailsUnrecorded)
{
    auto checker = makeChecker();
    offer(QStringLiteral("9.0.0"), server.plainUrl(kPackagePath));
    const Outcome outcome = runCheck(*checker);
    EXPECT_EQ(outcome.signal, QStringLiteral("failed"));
    // A check that found a newer version but could not accept its address counts as failed, and so
    // leaves no time.
    EXPECT_FALSE(preferences.value(QStringLiteral("update/lastCheck")).isValid());
    // The same address on a version that is not newer is never looked at.
    offer(QStringLiteral("1.0.0"), server.plainUrl(kPackagePath));
    EXPECT_EQ(runCheck(*checker).signal, QStringLiteral("upToDate"));
    EXPECT_TRUE(preferences.value(QStringLiteral("update/lastCheck")).isValid());
}

TEST_F(UpdateNetwork, ACertificateOfAnUntrustedAuthorityIsRefused)
{
    // Undoes what the fixture's constructor has just set. The feed itself is valid and offers a
    // newer version, so the missing authority is what makes the check fail.
    setTestCertificateAuthorities({});
    offer(QStringLiteral("9.0.0"), server.url(kPackagePath));
    auto checker = makeChecker();
    EXPECT_EQ(runCheck(*checker).signal, QStringLiteral("failed"));
}

TEST_F(UpdateNetwork, ASecondCheckWhileOneRunsSendsNoRequest)
{
    offer(QStringLiteral("1.0.0"), server.url(kPackagePath));
    auto checker = makeChecker();
    QSignalSpy upToDate(checker.get(), &UpdateChecker::upToDate);
    checker->check();
    // No events are processed between the two calls, so the first check is still waiting for its
    // answer when the second is asked for.
    checker->check();
    ASSERT_TRUE(upToDate.wait(kNetworkWaitMs));
    // Gives a second signal that is already queued the chance to arrive before the count is taken.
    QCoreApplication::processEvents();
    EXPECT_EQ(upToDate.size(), 1);
    EXPECT_EQ(server.requests(kFeedPath), 1);
}

TEST_F(UpdateNetwork, AStalledFeedTimesOut)
{
    // The headers promise two bytes that do not come, so nothing but the idle time-out can end
    // this check.
    server.route(kFeedPath, answer(200, "{}", true, true));
    auto checker = makeChecker();
    // 150 ms is far below the 20000 ms that runCheck() waits, so the checker gives up first and
    // the outcome is "failed", not "none".
    checker->setIdleTimeout(kShortIdleMs);
    EXPECT_EQ(runCheck(*checker).signal, QStringLiteral("failed"));
}

TEST_F(UpdateNetwork, ThePackageIsDownloadedAndVerifiedInAnyLetterCase)
{
    const QByteArray package(300 * 1024, 'p');
    server.route(kPackagePath, answer(200, package));
    UpdateInfo info;
    info.version = QStringLiteral("9.0.0");
    info.url = server.url(kPackagePath);
    // The feed may write its digest in capitals; the same upper-case text must satisfy both
    // verify() and install() below.
    info.sha256 = digestOf(package).toUpper();
    info.size = package.size();
    UpdateDownloader downloader;
    ASSERT_EQ(runDownload(downloader, info), QStringLiteral("complete"));
    EXPECT_TRUE(downloader.filePath().endsWith(QStringLiteral("/Updates/Sellevon-9.0.deb")));
    EXPECT_EQ(QFileInfo(downloader.filePath()).size(), package.size());
    EXPECT_TRUE(downloader.verify());
    const QFileInfo folder(QFileInfo(downloader.filePath()).path());
    // The mask keeps the read and write bits of group and others, and an empty result means that
    // neither has any of them. Execute bits are not looked at.
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());

    UpdateInstaller installer;
    QStringList shown;
    // Stands in for the real launch: it records the path and reports success, so the test starts
    // no installer.
    installer.launcher = [&shown](const QString& path) {
        shown.append(path);
        return true;
    };
    EXPECT_TRUE(installer.install(downloader.filePath(), info.sha256));
    EXPECT_EQ(shown, QStringList { downloader.filePath() });
    // An empty digest and a wrong one are both refused before the launcher is reached, which the
    // unchanged count of 1 confirms.
    EXPECT_FALSE(installer.install(downloader.filePath(), QString()));
    EXPECT_FALSE(installer.install(downloader.filePath(), digestOf("other")));
    EXPECT_EQ(shown.size(), 1);

    // Handed on, the package outlives its downloader; otherwise it goes with it.
    const QString kept = downloader.releaseFile();
    {
        // The inner block ends this downloader's life before the folder is listed. Its package was
        // not released, so Other.deb has to be gone by then.
        UpdateDownloader second;
        UpdateInfo again = info;
        again.url = server.url(QStringLiteral("/files/Other.deb"));
        server.route(QStringLiteral("/files/Other.deb"), answer(200, package));
        ASSERT_EQ(runDownload(second, again), QStringLiteral("complete"));
    }
    EXPECT_EQ(packageFiles(), QStringList { QStringLiteral("Sellevon-9.0.deb") });
    EXPECT_TRUE(QFileInfo::exists(kept));
}

TEST_F(UpdateNetwork, APackageWithoutADigestNeverVerifies)
{
    server.route(kPackagePath, answer(200, "package", false));
    UpdateInfo info;
    info.version = QStringLiteral("9.0.0");
    info.url = server.url(kPackagePath);
    UpdateDownloader downloader;
    QSignalSpy progress(&downloader, &UpdateDownloader::downloadProgress);
    ASSERT_EQ(runDownload(downloader, info), QStringLiteral("complete"));
    // The download completes without a digest, yet verify() must refuse: nothing to compare with
    // does not count as a match.
    EXPECT_FALSE(downloader.verify());
    UpdateInstaller installer;
    // The launcher would report success, so a false from install() has to come from the missing
    // digest.
    installer.launcher = [](const QString&) { return true; };
    EXPECT_FALSE(installer.install(downloader.filePath(), info.sha256));
}

TEST_F(UpdateNetwork, FailedDownloadsLeaveNoFile)
{
    UpdateInfo info;
    info.version = QStringLiteral("9.0.0");
    // One downloader serves all the cases below, so a failure must also leave it able to start
    // again.
    UpdateDownloader downloader;

    info.url = server.plainUrl(kPackagePath);
    EXPECT_TRUE(runDownload(downloader, info).startsWith(QStringLiteral("failed: Refusing an insecure")));

    // Longer than the feed said.
    info.url = server.url(kPackagePath);
    // The feed states 1000 bytes and the server sends 5000, so the transfer must stop and its
    // partial file must go.
    info.size = 1000;
    server.route(kPackagePath, answer(200, QByteArray(5000, 'x')));
    EXPECT_TRUE(runDownload(downloader, info).startsWith(QStringLiteral("failed: The update package is larger")));
    EXPECT_TRUE(packageFiles().isEmpty());

    // A traversal in the name stays a name in the folder.
    info.size = 0;
    info.url = server.url(QStringLiteral("/files/..%2F..%2Fescaped"));
    // The address is routed in its decoded and its encoded form, so either spelling of the request
    // path finds an answer.
    server.route(QStringLiteral("/files/../../escaped"), answer(200, "x"));
    server.route(QStringLiteral("/files/..%2F..%2Fescaped"), answer(200, "x"));
    const QString outcome = runDownload(downloader, info);
    // The test accepts either outcome. If the download completes, the file name is made from the
    // version and not taken from the address.
    if (outcome == QStringLiteral("complete")) {
        EXPECT_EQ(QFileInfo(downloader.filePath()).fileName(), QStringLiteral("quorvane-update-9.0.0.exe"));
    }
    EXPECT_FALSE(QFileInfo::exists(qv::services::AppPaths::dataDir() + QStringLiteral("/../escaped")));
    // A completed download would leave its package in the folder, while the listing at the end of
    // the test expects none.
    downloader.cancel();

    server.route(kPackagePath, answer(500, "broken"));
    info.url = server.url(kPackagePath);
    EXPECT_TRUE(runDownload(downloader, info).startsWith(QStringLiteral("failed: ")));
    server.route(kPackagePath, answer(200, "never", true, true));
    // Shortened only for this last case, so the earlier downloads keep the normal time-out.
    downloader.setIdleTimeout(kShortIdleMs);
    EXPECT_TRUE(runDownload(downloader, info).startsWith(QStringLiteral("failed: ")));
    EXPECT_TRUE(packageFiles().isEmpty());
}

TEST_F(UpdateNetwork, CancelStopsSilentlyAndRemovesTheFile)
{
    server.route(kPackagePath, answer(200, "never", true, true));
    UpdateInfo info;
    info.version = QStringLiteral("9.0.0");
    info.url = server.url(kPackagePath);
    UpdateDownloader downloader;
    QSignalSpy complete(&downloader, &UpdateDownloader::downloadComplete);
    QSignalSpy failed(&downloader, &UpdateDownloader::downloadFailed);
    downloader.start(info);
    // Waiting for the request to reach the server makes sure that cancel() meets a running
    // transfer and not one still to be sent.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requests(kPackagePath) == 1; }, kNetworkWaitMs));
    // The file is created before any of the body arrives, so there is something for cancel() to
    // remove.
    EXPECT_EQ(packageFiles().size(), 1);
    downloader.cancel();
    // Runs the event loop for a moment, so a signal sent late by the cancelled transfer would
    // still be caught by the spies.
    QTest::qWait(50);
    EXPECT_TRUE(complete.isEmpty());
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_TRUE(packageFiles().isEmpty());
    EXPECT_TRUE(downloader.filePath().isEmpty());
}

TEST_F(UpdateNetwork, ALinkInPlaceOfThePackageFolderIsNeverFollowed)
{
    const QString elsewhere = settingsFolder.scratch(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The data folder has to exist before a link can be created inside it.
    ASSERT_TRUE(QDir().mkpath(qv::services::AppPaths::dataDir()));
    // QFile::link() takes the target first and the name of the link second: Updates now leads to
    // the other folder.
    ASSERT_TRUE(QFile::link(elsewhere, qv::services::AppPaths::dataDir() + QStringLiteral("/Updates")));
    server.route(kPackagePath, answer(200, "package"));
    UpdateInfo info;
    info.version = QStringLiteral("9.0.0");
    info.url = server.url(kPackagePath);
    UpdateDownloader downloader;
    EXPECT_TRUE(runDownload(downloader, info).startsWith(QStringLiteral("failed: The update folder")));
    // The message alone would not show that nothing was written first, so the link's target is
    // checked as well.
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

} // namespace
