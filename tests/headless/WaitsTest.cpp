// The tools' waits on the job queue and the link check, and the queue forgetting ended jobs.

#include "HeadlessSessionFixture.h"

#include "headless/additions/Waits.h"
#include "services/jobs/JobQueue.h"
#include "services/links/LinkService.h"

#include <QSemaphore>

using namespace qv::headless;
using qv::services::JobContext;
using qv::services::JobQueue;
using qv::services::JobResult;
using qv::services::JobState;

namespace {

/// A job that runs until released.
struct HeldJob
{
    QSemaphore entered;
    QSemaphore release;
    qv::services::JobFunction function()
    {
        return [this](JobContext&) {
            entered.release();
            release.acquire();
            return JobResult { true, false, {}, {} };
        };
    }
};

JobResult quickJob(JobContext&)
{
    return { true, false, {}, {} };
}

} // namespace

TEST(HeadlessWaits, AJobWaitEndsWithTheJobOrAtTheDeadline)
{
    JobQueue queue;
    EXPECT_TRUE(waitForJobEnd(queue, 7, 0)); // never given: nothing to wait for

    HeldJob held;
    const int running = queue.start(QStringLiteral("held"), held.function(), qv::services::JobMode::Parallel);
    held.entered.acquire();
    EXPECT_FALSE(waitForJobEnd(queue, running, 0));
    held.release.release();
    EXPECT_TRUE(waitForJobEnd(queue, running, -1));
    EXPECT_EQ(queue.job(running).state, int(JobState::Succeeded));
}

TEST(HeadlessWaits, DroppingEndedJobsKeepsTheOthersAndNeverReusesAnId)
{
    JobQueue queue;
    const int first = queue.start(QStringLiteral("first"), quickJob);
    const int second = queue.start(QStringLiteral("second"), [](JobContext&) {
        return JobResult { false, false, QStringLiteral("no"), {} };
    });
    ASSERT_TRUE(waitForJobEnd(queue, second, kHeadlessWaitMs));
    HeldJob held;
    const int running = queue.start(QStringLiteral("held"), held.function());
    held.entered.acquire();

    queue.dropFinished();
    EXPECT_EQ(queue.job(first).id, 0);
    EXPECT_EQ(queue.job(second).id, 0);
    EXPECT_EQ(queue.job(running).title, "held");
    EXPECT_TRUE(waitForJobEnd(queue, first, 0)); // a dropped job counts as ended

    held.release.release();
    ASSERT_TRUE(waitForJobEnd(queue, running, kHeadlessWaitMs));
    const int next = queue.start(QStringLiteral("next"), quickJob);
    EXPECT_EQ(next, running + 1);
    EXPECT_EQ(queue.job(next).title, "next");
    queue.dropFinished();
    EXPECT_EQ(queue.job(running).id, 0);
    ASSERT_TRUE(queue.waitForIdle(kHeadlessWaitMs));
}

TEST_F(HeadlessTest, TheLinkWaitStartsAScheduledCheckAtOnce)
{
    qv::services::LinkService& links = *openNew()->linkService();
    // The first check of a new document waits for its delay, here longer than the wait below.
    links.setRefreshDelay(kHeadlessWaitMs);
    ASSERT_TRUE(links.isRefreshScheduled());
    EXPECT_FALSE(waitUntilLinksIdle(links, 0)); // started, and not over without events
    EXPECT_FALSE(links.isRefreshScheduled());
    EXPECT_TRUE(links.isRefreshing());
    EXPECT_TRUE(waitUntilLinksIdle(links, kHeadlessWaitMs / 4));
    EXPECT_TRUE(waitUntilLinksIdle(links, 0));
}
