/*
 * Drives a JobQueue from the test's thread with job functions that run on worker threads. The
 * queue's signals are written to a log as text lines and compared with what job() returns.
 * Semaphores hold a job at a known point, so that cancelling, merged progress and deadlines can be
 * tested without luck in timing. What a worker does shows in the queue's state and signals once
 * the test waits for idle or processes events, and several checks rely on that delay.
 */
#include "ServicesFixture.h"

#include "services/jobs/JobQueue.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using namespace qv::services;

/// Longest a test waits for jobs that should end at once; never reached when they do.
constexpr int kJobWaitMs = 20000;

/// Writes every signal of a queue to a log: "added 1", "started 1", "progress 1 0.5 text",
/// "finished 1 <state>", "busy true".
void recordQueue(JobQueue& queue, qv::test::SignalLog& log)
{
    // Connected without a context object, so the lambda runs directly on the emitting thread and
    // stays connected as long as the queue exists. The log has to be there for every signal that
    // is emitted.
    QObject::connect(
        &queue, &JobQueue::jobAdded, [&log](int id) { log.add(QStringLiteral("added %1").arg(id)); });
    QObject::connect(
        &queue, &JobQueue::jobStarted, [&log](int id) { log.add(QStringLiteral("started %1").arg(id)); });
    QObject::connect(&queue, &JobQueue::jobProgress, [&log](int id, double fraction, const QString& text) {
        log.add(QStringLiteral("progress %1 %2 %3").arg(id).arg(fraction).arg(text));
    });
    // Asks the queue for the state instead of using the result passed along, so job() must already
    // hold the final state when the signal goes out.
    QObject::connect(&queue, &JobQueue::jobFinished, [&log, &queue](int id, const JobResult&) {
        log.add(QStringLiteral("finished %1 %2").arg(id).arg(queue.job(id).state));
    });
    QObject::connect(&queue, &JobQueue::busyChanged,
        [&log](bool busy) { log.add(busy ? QStringLiteral("busy true") : QStringLiteral("busy false")); });
}

/// A job that holds the serial pool until released.
struct Blocker
{
    // Released once the function runs: a test that has acquired it knows that a worker is
    // occupied.
    QSemaphore entered;
    // The job waits here and does not look at its cancel flag, so a test must release it before an
    // unlimited wait for idle or the end of the queue.
    QSemaphore release;
    // The returned function holds this object by pointer, so the Blocker has to outlive the job.
    JobFunction function()
    {
        return [this](JobContext&) {
            entered.release();
            release.acquire();
            return JobResult { true, false, {}, {} };
        };
    }
};

TEST(JobQueue, AJobRunsToItsResultWithItsSignalsInOrder)
{
    JobQueue queue;
    qv::test::SignalLog log;
    recordQueue(queue, log);
    const int id = queue.start(QStringLiteral("Export"), [](JobContext& context) {
        context.setProgress(0.5, QStringLiteral("Half"));
        return JobResult { true, false, QStringLiteral("a note"), QStringLiteral("/out/file.pdf") };
    });
    // Ids count from 1, and start() alone makes the queue busy, before any event is processed.
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(queue.isBusy());
    ASSERT_TRUE(queue.waitForIdle(kJobWaitMs));
    const JobInfo info = queue.job(id);
    EXPECT_EQ(info.title, QStringLiteral("Export"));
    EXPECT_EQ(info.state, int(JobState::Succeeded));
    // The job reported no more than 0.5. Success brings the fraction to 1 and leaves the last text
    // in place.
    EXPECT_EQ(info.progress, 1.0);
    EXPECT_EQ(info.progressText, QStringLiteral("Half"));
    EXPECT_EQ(info.result.value, QVariant(QStringLiteral("/out/file.pdf")));
    EXPECT_EQ(info.result.message, QStringLiteral("a note"));
    // The number after the id is the JobState: 2 is Succeeded here, and 4 is Cancelled in a later
    // test.
    EXPECT_EQ(log.take(),
        QStringList(
            { "added 1", "busy true", "started 1", "progress 1 0.5 Half", "finished 1 2", "busy false" }));

    EXPECT_EQ(queue.start(QStringLiteral("Second"),
                  [](JobContext&) {
                      return JobResult { true, false, {}, {} };
                  }),
        2);
    ASSERT_TRUE(queue.waitForIdle(kJobWaitMs));
    // An unknown id gives an empty JobInfo. Its id of 0 tells it from a real job, since ids start
    // at 1.
    const JobInfo unknown = queue.job(99);
    EXPECT_EQ(unknown.id, 0);
    EXPECT_TRUE(unknown.title.isEmpty());
    EXPECT_EQ(unknown.state, 0);
    // Cancelling an unknown id or a job that has already ended changes nothing.
    queue.cancel(99);
    queue.cancel(2);
    EXPECT_EQ(queue.job(2).state, int(JobState::Succeeded));
}

TEST(JobQueue, FailuresAndExceptionsAreReportedWithTheirMessages)
{
    struct Case
    {
        const char* name;
        JobFunction fn;
        QString message;
    };
    const Case cases[] = {
        { "a failure",
            [](JobContext&) {
                return JobResult { false, false, QStringLiteral("disk full"), {} };
            },
            QStringLiteral("disk full") },
        { "a standard exception",
            [](JobContext&) -> JobResult {
                // The literal is split after the two UTF-8 bytes of the accented letter, as the
                // hex escape would otherwise take the c that follows for another digit. The
                // exception's text is expected to be read as UTF-8.
                throw std::runtime_error("\xc3\xa9"
                                         "chec");
            },
            QStringLiteral("\u00e9chec") },
        { "another exception", [](JobContext&) -> JobResult { throw 42; },
            QStringLiteral("The job failed unexpectedly.") },
        { "no function", JobFunction(), QStringLiteral("No job function.") },
    };
    JobQueue queue;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One queue runs all the cases, so a job that left it busy or broke its worker would fail
        // the cases after it as well.
        const int id = queue.start(QStringLiteral("job"), c.fn);
        ASSERT_TRUE(queue.waitForIdle(kJobWaitMs));
        const JobInfo info = queue.job(id);
        EXPECT_EQ(info.state, int(JobState::Failed));
        EXPECT_EQ(info.result.message, c.message);
        // Nobody asked for a cancellation, so a failure must not be marked as one.
        EXPECT_FALSE(info.result.cancelled);
    }
}

TEST(JobQueue, AQueuedJobCancelledBeforeItStartsNeverRunsAndLetsItsFunctionGo)
{
    JobQueue queue;
    qv::test::SignalLog log;
    recordQueue(queue, log);
    Blocker blocker;
    queue.start(QStringLiteral("blocker"), blocker.function());
    // From here the serial pool is taken, so the next job is sure to stay queued.
    blocker.entered.acquire();
    // The use count tells who still holds the lambda: 2 while the queue keeps it, 1 once it has
    // been dropped.
    auto snapshot = std::make_shared<int>(7);
    std::atomic<bool> called = false;
    const int id = queue.start(QStringLiteral("queued"), [snapshot, &called](JobContext&) {
        called = true;
        return JobResult { true, false, {}, {} };
    });
    EXPECT_EQ(snapshot.use_count(), 2);
    queue.cancel(id);
    // Finished at once, and what the function held is released with it.
    EXPECT_EQ(queue.job(id).state, int(JobState::Cancelled));
    EXPECT_TRUE(queue.job(id).result.cancelled);
    EXPECT_FALSE(queue.job(id).result.ok);
    EXPECT_EQ(snapshot.use_count(), 1);
    blocker.release.release();
    ASSERT_TRUE(queue.waitForIdle(kJobWaitMs));
    EXPECT_FALSE(called);
    const QStringList lines = log.take();
    EXPECT_FALSE(lines.contains(QStringLiteral("started 2")));
    EXPECT_TRUE(lines.contains(QStringLiteral("finished 2 4")));
    // The job ends inside cancel(). Whatever the pool does with it later must not announce it a
    // second time.
    EXPECT_EQ(lines.count(QStringLiteral("finished 2 4")), 1);
}

TEST(JobQueue, AJobAWorkerHasTakenEndsThroughItsWorkerWhenCancelled)
{
    JobQueue queue;
    QSemaphore entered;
    const int id = queue.start(QStringLiteral("export"), [&](JobContext& context) {
        entered.release();
        // cancel() only sets a request for a running job, so the function has to look at the flag
        // and return by itself.
        while (!context.isCancelled())
            QThread::msleep(1);
        return JobResult { false, false, QStringLiteral("stopped"), {} };
    });
    entered.acquire();
    // Its start is not delivered yet: it still shows as queued, but it runs.
    ASSERT_EQ(queue.job(id).state, int(JobState::Queued));
    queue.cancel(id);
    EXPECT_EQ(queue.job(id).state, int(JobState::Queued)) << "not reported as ended while its function runs";
    ASSERT_TRUE(queue.waitForIdle(kJobWaitMs));
    // A failure after the request counts as a cancellation, with the job's own message.
    const JobInfo info = queue.job(id);
    EXPECT_EQ(info.state, int(JobState::Cancelled));
    EXPECT_TRUE(info.result.cancelled);
    EXPECT_EQ(info.result.message, QStringLiteral("stopped"));
}

TEST(JobQueue, ProgressIsClampedAndCoalescedIntoOneDelivery)
{
    // A bare context without a queue: progress is the hook that setProgress() calls with the
    // clamped fraction.
    JobContext context;
    QList<double> fractions;
    // No hook is set yet, so this report must be dropped without harm; it does not appear in the
    // list below.
    context.setProgress(0.5);
    context.progress = [&](double fraction, const QString&) { fractions.append(fraction); };
    for (const double fraction : { 1.7, -0.2, std::numeric_limits<double>::quiet_NaN(), 0.25 })
        context.setProgress(fraction);
    // 1.7 is cut to 1, -0.2 and NaN become 0, and 0.25 passes. Both zeros arrive, so the merging
    // of reports is the queue's work and not the context's.
    EXPECT_EQ(fractions, QList<double>({ 1.0, 0.0, 0.0, 0.25 }));

    // The GUI thread takes no events while the job reports 10^5 times: one delivery waits, with
    // the last fraction and the last text that was not empty.
    JobQueue queue;
    qv::test::SignalLog log;
    recordQueue(queue, log);
    QSemaphore reported;
    QSemaphore finish;
    const int id = queue.start(QStringLiteral("chatty"), [&](JobContext& job) {
        constexpr int kReports = 100000;
        for (int i = 1; i <= kReports; ++i)
            job.setProgress(
                double(i) / kReports / 2, i % 1000 == 0 ? QStringLiteral("step %1").arg(i) : QString());
        // Too large and without a text: the delivery must show the clamped 1 together with the
        // text of the report before it.
        job.setProgress(1.7, QString());
        reported.release();
        finish.acquire();
        return JobResult { true, false, {}, {} };
    });
    reported.acquire();
    QCoreApplication::processEvents();
    QStringList progress = log.take().filter(QStringLiteral("progress"));
    EXPECT_EQ(progress, QStringList({ QStringLiteral("progress %1 1 step 100000").arg(id) }));
    // The job still waits for finish, so this 1 comes from its report and not from its success.
    EXPECT_EQ(queue.job(id).progress, 1.0);
    finish.release();
    ASSERT_TRUE(queue.waitForIdle(kJobWaitMs));
}

TEST(JobQueue, SerialJobsRunOneAtATimeAndBusyIsAnnouncedOnceEachWay)
{
    JobQueue queue;
    qv::test::SignalLog log;
    recordQueue(queue, log);
    // running counts the jobs inside their functions and most keeps the highest count seen, so an
    // overlap shows as a value above 1.
    std::atomic<int> running = 0;
    std::atomic<int> most = 0;
    QStringList order;
    QMutex orderMutex;
    for (int i = 0; i < 4; ++i) {
        queue.start(QStringLiteral("job %1").arg(i), [&, i](JobContext&) {
            most = std::max(most.load(), ++running);
            // The pause widens the time in which a second job running alongside would be counted.
            QThread::msleep(2);
            {
                // Keeps the list intact even if jobs did overlap, so that such a failure shows in
                // the checks below and not as a data race.
                const QMutexLocker lock(&orderMutex);
                order.append(QString::number(i));
            }
            --running;
            return JobResult { true, false, {}, {} };
        });
    }
    ASSERT_TRUE(queue.waitForIdle(-1));
    EXPECT_EQ(most, 1);
    EXPECT_EQ(order, QStringList({ "0", "1", "2", "3" }));
    const QStringList lines = log.take();
    // The four jobs are started without a gap, so busy changes at the first start and after the
    // last end, not once per job.
    EXPECT_EQ(lines.filter(QStringLiteral("busy")), QStringList({ "busy true", "busy false" }));
    EXPECT_EQ(lines.last(), QStringLiteral("busy false"));
}

TEST(JobQueue, WaitingForIdleReturnsAtTheDeadline)
{
    JobQueue queue;
    // An idle queue satisfies the wait even when there is no time to wait.
    EXPECT_TRUE(queue.waitForIdle(0));
    Blocker blocker;
    // A parallel job has to count as well: the wait covers more than the serial pool.
    queue.start(QStringLiteral("blocker"), blocker.function(), JobMode::Parallel);
    blocker.entered.acquire();
    EXPECT_FALSE(queue.waitForIdle(0));
    EXPECT_FALSE(queue.waitForIdle(5));
    blocker.release.release();
    // Unlike 0 or 5, -1 sets no deadline and lasts until the job has ended.
    EXPECT_TRUE(queue.waitForIdle(-1));
}

TEST(JobQueue, CancelAllEndsEveryUnfinishedJob)
{
    JobQueue queue;
    Blocker blocker;
    // Uses the blocker's first semaphore only. The job ends through its own cancel flag, and a
    // failure after the request counts as a cancellation.
    const int first = queue.start(QStringLiteral("blocker"), [&](JobContext& context) {
        blocker.entered.release();
        while (!context.isCancelled())
            QThread::msleep(1);
        return JobResult { false, false, {}, {} };
    });
    blocker.entered.acquire();
    const int second = queue.start(QStringLiteral("queued"), [](JobContext&) {
        return JobResult { true, false, {}, {} };
    });
    // Takes both ways at once: the queued job must end without running, and the running one has to
    // notice its flag.
    queue.cancelAll();
    ASSERT_TRUE(queue.waitForIdle(kJobWaitMs));
    EXPECT_EQ(queue.job(first).state, int(JobState::Cancelled));
    EXPECT_EQ(queue.job(second).state, int(JobState::Cancelled));
}

TEST(JobQueue, DestroyingTheQueueWaitsForTheRunningJobAndSaysNothing)
{
    auto queue = std::make_unique<JobQueue>();
    qv::test::SignalLog log;
    recordQueue(*queue, log);
    QSemaphore entered;
    std::atomic<bool> ended = false;
    std::atomic<bool> queuedCalled = false;
    queue->start(QStringLiteral("running"), [&](JobContext& context) {
        entered.release();
        while (!context.isCancelled())
            QThread::msleep(1);
        // Goes on for a while after the request. If the destructor did not wait, ended would still
        // be false when it returns.
        QThread::msleep(20);
        ended = true;
        return JobResult { true, false, {}, {} };
    });
    queue->start(QStringLiteral("queued"), [&](JobContext&) {
        queuedCalled = true;
        return JobResult { true, false, {}, {} };
    });
    entered.acquire();
    // Drops the lines that the two starts have logged; from here on the log must stay empty.
    log.take();
    queue.reset();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(queuedCalled);
    // Delivers whatever the worker may have posted, none of which may reach the log once the queue
    // is gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(log.take(), QStringList());
}

} // namespace
