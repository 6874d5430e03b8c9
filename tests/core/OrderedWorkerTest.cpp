// A worker thread runs what it is handed in order, refuses hands while it does not run, and runs
// everything still waiting when it is stopped, so nothing handed is lost at exit.

#include "core/OrderedWorker.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace qv::core {
namespace {

/// One job: holds its thread at a gate when it has one, then notes its number.
struct NumberedJob
{
    int number = 0;
    std::vector<int>* ran = nullptr; // written by the worker's thread alone
    QSemaphore* started = nullptr;
    QSemaphore* gate = nullptr;
};

void runNumberedJob(NumberedJob& job)
{
    if (job.gate) {
        job.started->release();
        job.gate->acquire();
    }
    job.ran->push_back(job.number);
}

TEST(OrderedWorker, RunsInOrderRefusesWhileStoppedAndRunsWhatWaitsAtStop)
{
    std::vector<int> ran;
    QSemaphore started;
    QSemaphore gate;
    OrderedWorker<NumberedJob> worker(&runNumberedJob, 0);
    EXPECT_FALSE(worker.hand(NumberedJob { 0, &ran })) << "not started";
    EXPECT_TRUE(worker.waitForIdle()) << "nothing to wait for";

    ASSERT_TRUE(worker.start());
    EXPECT_FALSE(worker.start()) << "already running";
    ASSERT_TRUE(worker.hand(NumberedJob { 1, &ran, &started, &gate }));
    started.acquire(); // the worker is held inside job 1
    for (int n = 2; n <= 5; ++n)
        ASSERT_TRUE(worker.hand(NumberedJob { n, &ran }));
    EXPECT_FALSE(worker.hand(NumberedJob { 6, &ran }, 5)) << "five wait or run: the limit";
    EXPECT_FALSE(worker.waitForIdle(QDeadlineTimer(0))) << "job 1 still runs";

    // The stop lands while job 1 still runs, so jobs 2 to 5 wait when it is asked.
    std::thread stopper([&worker] { worker.stop(); });
    while (!worker.stopping())
        std::this_thread::yield();
    EXPECT_FALSE(worker.hand(NumberedJob { 6, &ran })) << "stopping";
    gate.release();
    stopper.join();
    EXPECT_EQ(ran, (std::vector<int> { 1, 2, 3, 4, 5 })) << "everything waiting ran, in order, before the stop";
    EXPECT_FALSE(worker.hand(NumberedJob { 7, &ran })) << "stopped";

    ASSERT_TRUE(worker.start()) << "a stopped worker starts again";
    ASSERT_TRUE(worker.hand(NumberedJob { 8, &ran }));
    EXPECT_TRUE(worker.waitForIdle());
    EXPECT_EQ(ran.back(), 8);
}

} // namespace
} // namespace qv::core
