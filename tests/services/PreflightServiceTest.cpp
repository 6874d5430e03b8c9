#include "ServicesFixture.h"

#include "../support/DocumentBuilder.h"

#include "io/image/ImageBackend.h"
#include "services/EventWait.h"
#include "services/layout/LayoutService.h"
#include "services/links/LinkService.h"
#include "services/preflight/PreflightService.h"
#include "services/preflight/checks/PreflightCheck.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace qv::services;
using qv::core::Id;

/// Longest a test waits for a check; never reached when the check finishes.
constexpr int kCheckWaitMs = 20000;
/// A countdown no test outlives: checks start only when a test asks for them.
constexpr int kNeverMs = 3600 * 1000;

/// Font tests that count the checks (each asks once whether the one font of the document is
/// installed) and can hold a check inside its run until the test lets it go.
class CheckGate
{
public:
    PreflightFonts fonts(bool installed = true)
    {
        PreflightFonts fonts;
        fonts.installed = [this, installed](const QString&, const QString&) {
            ++runs;
            if (hold.exchange(false)) {
                entered.release();
                released.acquire();
            }
            return installed;
        };
        return fonts;
    }
    /// Holds the next check when it asks, until `release`.
    void holdNext() { hold = true; }
    /// Keeps events flowing until the held check is inside its run.
    bool waitEntered()
    {
        return waitProcessingEvents(kCheckWaitMs, [this] { return entered.tryAcquire(); });
    }
    void release() { released.release(); }

    std::atomic<int> runs { 0 };

private:
    std::atomic<bool> hold { false };
    QSemaphore entered;
    QSemaphore released;
};

/// A document of one page with one text frame, and what a test of its preflight records.
class PreflightServiceTest : public ::testing::Test
{
protected:
    PreflightServiceTest()
        : document(makePagedDocument(1))
        , builder(*document)
    {
        frame = builder.addTextFrame(QStringLiteral("Text"), QRectF(20, 20, 200, 100));
        story = document->data()->object(frame)->story;
    }
    ~PreflightServiceTest() override
    {
        service.reset();
        // A check still held would keep its pool thread.
        gate.release();
        QThreadPool::globalInstance()->waitForDone();
    }

    /// Starts the service over the document, its countdown `delay`, its checks through the gate;
    /// its signals go to `log`.
    void startService(int delay = kNeverMs, bool fontsInstalled = true, LayoutService* layout = nullptr,
        LinkService* links = nullptr)
    {
        service = std::make_unique<PreflightService>(document.get(), layout, links);
        service->setCheckDelay(delay);
        service->setFonts(gate.fonts(fontsInstalled));
        QObject::connect(service.get(), &PreflightService::resultsChanged,
            [this] { log.add(QStringLiteral("results %1").arg(service->summary().revision)); });
        QObject::connect(service.get(), &PreflightService::summaryChanged, [this](int errors, int warnings) {
            log.add(QStringLiteral("summary %1 %2").arg(errors).arg(warnings));
        });
        QObject::connect(service.get(), &PreflightService::checkingChanged, [this](bool checking) {
            log.add(checking ? QStringLiteral("checking") : QStringLiteral("idle"));
        });
        QObject::connect(
            service.get(), &PreflightService::profileChanged, [this] { log.add(QStringLiteral("profile")); });
    }
    /// A small edit of the user's.
    void edit() { document->insertText(story, 0, QStringLiteral("x"), false, std::nullopt); }
    /// Keeps events flowing until the service has published the answer to the latest change.
    bool settle()
    {
        return waitProcessingEvents(
            kCheckWaitMs, [this] { return service->isUpToDate() && !service->isChecking(); });
    }
    QString revision() const { return QString::number(document->revision()); }

    qv::test::SettingsFolder settings;
    std::unique_ptr<qv::model::Document> document;
    DocumentBuilder builder;
    Id frame = 0;
    Id story = 0;
    CheckGate gate;
    qv::test::SignalLog log;
    std::unique_ptr<PreflightService> service;
};

TEST_F(PreflightServiceTest, ABurstOfChangesGivesOneCheckAfterTheLast)
{
    startService();
    EXPECT_EQ(service->checkDelay(), kNeverMs);
    EXPECT_TRUE(service->isChecking());
    EXPECT_FALSE(service->isUpToDate());
    for (int i = 0; i < 3; ++i)
        edit();
    QCoreApplication::processEvents();
    // Each change restarted the countdown: nothing has run.
    EXPECT_EQ(gate.runs, 0);
    EXPECT_TRUE(log.take().isEmpty());

    service->checkNowIfPending();
    ASSERT_TRUE(settle());
    EXPECT_EQ(gate.runs, 1);
    EXPECT_EQ(log.take(), (QStringList { "results " + revision(), "idle" }));
    EXPECT_EQ(service->summary().profile, "[Basic]");
    // Up to date: asking again starts nothing.
    service->checkNowIfPending();
    EXPECT_FALSE(service->isChecking());
    EXPECT_EQ(gate.runs, 1);

    // The countdown runs out by itself.
    service->setCheckDelay(0);
    for (int i = 0; i < 3; ++i)
        edit();
    ASSERT_TRUE(settle());
    EXPECT_EQ(gate.runs, 2);
    EXPECT_EQ(log.take(), (QStringList { "checking", "results " + revision(), "idle" }));
    EXPECT_EQ(
        PreflightService(document.get(), nullptr, nullptr).checkDelay(), PreflightService::kCheckDelayMs);
}

TEST_F(PreflightServiceTest, AChangeWhileACheckRunsDropsItsResult)
{
    startService();
    gate.holdNext();
    service->checkNowIfPending();
    ASSERT_TRUE(gate.waitEntered());
    edit();
    gate.release();
    // The overtaken check comes back and is dropped; the countdown of the change still runs.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(gate.runs, 1);
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_TRUE(service->isChecking());
    service->checkNowIfPending();
    ASSERT_TRUE(settle());
    EXPECT_EQ(gate.runs, 2);
    EXPECT_EQ(log.take(), (QStringList { "results " + revision(), "idle" }));

    // When the countdown has run out while the check ran, the next check starts at its delivery.
    service->setCheckDelay(0);
    gate.holdNext();
    edit();
    ASSERT_TRUE(gate.waitEntered());
    edit();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    gate.release();
    ASSERT_TRUE(settle());
    EXPECT_EQ(gate.runs, 4);
    EXPECT_EQ(log.take(), (QStringList { "checking", "results " + revision(), "idle" }));
}

TEST_F(PreflightServiceTest, DeletingTheServiceWhileACheckRunsPublishesNothing)
{
    startService();
    gate.holdNext();
    service->checkNowIfPending();
    ASSERT_TRUE(gate.waitEntered());
    service.reset();
    gate.release();
    QThreadPool::globalInstance()->waitForDone();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(gate.runs, 1);
    EXPECT_TRUE(log.take().isEmpty());
}

TEST_F(PreflightServiceTest, SwitchingOffPublishesTheEmptyResultAtOnce)
{
    // The document's one font is missing: one error.
    startService(kNeverMs, false);
    service->checkNowIfPending();
    ASSERT_TRUE(settle());
    EXPECT_EQ(service->errorCount(), 1);
    EXPECT_EQ(log.take(), (QStringList { "results " + revision(), "summary 1 0", "idle" }));

    service->setEnabled(false);
    EXPECT_FALSE(service->isEnabled());
    EXPECT_EQ(service->errorCount(), 0);
    EXPECT_TRUE(service->summary().categories.isEmpty());
    EXPECT_FALSE(service->isChecking());
    EXPECT_EQ(log.take(), (QStringList { "results 0", "summary 0 0" }));
    // While off, changes only count.
    edit();
    service->checkNowIfPending();
    EXPECT_TRUE(service->isUpToDate());
    EXPECT_FALSE(service->isChecking());
    service->setEnabled(false);
    EXPECT_TRUE(log.take().isEmpty());

    service->setEnabled(true);
    EXPECT_TRUE(service->isChecking());
    EXPECT_FALSE(service->isUpToDate());
    service->checkNowIfPending();
    ASSERT_TRUE(settle());
    EXPECT_EQ(service->errorCount(), 1);
    EXPECT_EQ(gate.runs, 2);
}

TEST_F(PreflightServiceTest, TheActiveProfileChangesOnlyWhenItDiffers)
{
    startService();
    service->checkNowIfPending();
    ASSERT_TRUE(settle());
    log.take();

    service->setProfile(basicPreflightProfile());
    EXPECT_FALSE(service->isChecking());
    EXPECT_TRUE(log.take().isEmpty());

    PreflightProfile bleed = basicPreflightProfile();
    bleed.minBleed = 1;
    service->setProfile(bleed);
    EXPECT_EQ(service->profile(), bleed);
    EXPECT_TRUE(service->isChecking());
    EXPECT_EQ(log.take(), (QStringList { "profile", "checking" }));

    EXPECT_FALSE(service->setProfileByName("No such profile"));
    EXPECT_EQ(service->profile(), bleed);
    EXPECT_TRUE(service->setProfileByName("PRINT (strict)"));
    EXPECT_EQ(service->profile(), strictPreflightProfile());
    EXPECT_TRUE(service->setProfileByName("Print (strict)"));
    EXPECT_EQ(log.take(), (QStringList { "profile" }));
    service->checkNowIfPending();
    ASSERT_TRUE(settle());
    EXPECT_EQ(service->summary().profile, "Print (strict)");
}

TEST_F(PreflightServiceTest, OnlyTheSwitchAndTheProfileNameAreTakenFromTheDocument)
{
    // A hairline and small text, which thresholds of the document's own would leave alone.
    builder.addObject([] {
        qv::model::PageObject line
            = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(20, 200, 50, 50));
        line.props.stroke = qv::model::Paint { qv::model::kBlackSwatch };
        line.props.strokeWeight = 0.1;
        return line;
    }());
    qv::model::CharProps small;
    small.size = 3;
    ASSERT_TRUE(document->applyCharProps(story, 0, 4, small));
    const auto findings = [this] {
        service->checkNowIfPending();
        EXPECT_TRUE(settle());
        QStringList lines;
        for (const PreflightIssue& issue : service->summary().allIssues())
            lines.append(issue.message);
        return lines;
    };
    builder.build([](qv::model::Draft& draft) { draft.data.settings.preflight.profile = "print (STRICT)"; });
    startService();
    EXPECT_EQ(service->profile(), strictPreflightProfile());
    const QStringList plain = findings();
    EXPECT_TRUE(plain.contains("Object: stroke of 0.1 pt"));
    EXPECT_TRUE(plain.contains("Text of 3 pt"));

    builder.build([](qv::model::Draft& draft) {
        qv::model::PreflightSettings& own = draft.data.settings.preflight;
        own.minImagePpi = 10;
        own.forbidRgb = true;
        own.minStrokeWeight = 0.01;
        own.minTextSize = 1;
        own.maxSpotColors = -1;
        own.safeZone = 100;
    });
    startService();
    EXPECT_EQ(findings(), plain);

    builder.build([](qv::model::Draft& draft) {
        draft.data.settings.preflight.profile = "Nobody's";
        draft.data.settings.preflight.on = false;
    });
    startService();
    EXPECT_EQ(service->profile(), basicPreflightProfile());
    EXPECT_FALSE(service->isEnabled());
    EXPECT_FALSE(service->isChecking());
    EXPECT_TRUE(service->isUpToDate());
}

TEST_F(PreflightServiceTest, TheLayoutsChangesAreCheckedWithItsView)
{
    builder.build([this](qv::model::Draft& draft) {
        draft.story(story)->insert(0, qv::model::makeStoryText(QStringLiteral("overset ").repeated(100), {}));
    });
    LayoutService layout(document.get());
    startService(0, true, &layout);
    ASSERT_TRUE(layout.waitForCompletion(kCheckWaitMs));
    ASSERT_TRUE(settle());
    PreflightResult result = service->summary();
    EXPECT_TRUE(result.layoutComplete);
    ASSERT_EQ(result.allIssues().size(), 1);
    EXPECT_EQ(result.allIssues().constFirst().rule, kOversetTextRule);
    EXPECT_EQ(result.allIssues().constFirst().object, frame);

    document->deleteText(story, 0, document->data()->story(story)->length() - 4, false);
    ASSERT_TRUE(layout.waitForCompletion(kCheckWaitMs));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(service->summary().categories.isEmpty());
    EXPECT_EQ(service->summary().revision, document->revision());
}

TEST_F(PreflightServiceTest, TheLinksAreCheckedAgainWhenTheirFilesChange)
{
    const Id image = builder.addRect(QRectF(20, 200, 100, 100), qv::model::ObjectKind::graphicFrame);
    qv::model::ImageLink link;
    link.absolutePath = settings.scratch(QStringLiteral("gone.png"));
    ASSERT_TRUE(document->placeImage(image, link, QSizeF(100, 100), QSize(300, 300)));
    LinkService links(*document, makeImageBackend());
    links.setRefreshDelay(0);
    startService(0, true, nullptr, &links);
    // The file's check finds it missing after the first preflight: the change of the links
    // brings a check of its own.
    ASSERT_TRUE(waitProcessingEvents(kCheckWaitMs,
        [&] { return !links.isRefreshing() && service->isUpToDate() && !service->isChecking(); }));
    const QList<PreflightIssue> issues = service->summary().allIssues();
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues.constFirst().message, "gone.png is missing");
    EXPECT_EQ(issues.constFirst().object, image);
    EXPECT_EQ(service->errorCount(), 1);
}

} // namespace
