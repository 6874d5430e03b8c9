#include "io/pdf/pool/PagePool.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

TEST(PagePoolTest, EveryIndexIsDoneOnceEvenFromInsideABusyPool)
{
    std::vector<std::atomic<int>> calls(1000);
    qv::io::pdf::runOnPool(calls.size(), [&](size_t i) { ++calls[i]; });
    for (const std::atomic<int>& count : calls)
        EXPECT_EQ(count.load(), 1);

    // Every pool thread runs a job of its own at once: their helpers find no free thread, and each
    // caller does its whole job itself instead of waiting.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    std::atomic<int> done = 0;
    for (int t = 0; t < threads; ++t) {
        pool->start([&done] {
            std::atomic<int> sum = 0;
            qv::io::pdf::runOnPool(64, [&sum](size_t i) { sum += int(i); });
            if (sum == 64 * 63 / 2)
                ++done;
        });
    }
    pool->waitForDone();
    EXPECT_EQ(done.load(), threads);
}

/// Keeps every thread of the global pool busy until `released` turns true.
void occupyPool(const std::atomic<bool>& released)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    for (int t = 0; t < pool->maxThreadCount(); ++t)
        pool->start([&released] {
            while (!released.load())
                QThread::yieldCurrentThread();
        });
}

TEST(PagePoolTest, AQueueRunsEveryItemOnceWithinItsWindowAndItselfWhenThePoolIsBusy)
{
    constexpr size_t kWindow = 3;
    std::vector<std::atomic<int>> calls(300);
    std::atomic<int> running = 0;
    std::atomic<int> most = 0;
    {
        qv::io::pdf::PoolQueue queue(kWindow);
        for (size_t i = 0; i < calls.size(); ++i) {
            queue.add([&, i] {
                const int now = ++running;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) { }
                ++calls[i];
                --running;
            });
        }
        queue.finish();
    }
    for (const std::atomic<int>& count : calls)
        EXPECT_EQ(count.load(), 1);
    EXPECT_LE(most.load(), int(kWindow));

    // Every pool thread waits for the queue to finish: the caller runs every item itself.
    QThreadPool* pool = QThreadPool::globalInstance();
    std::atomic<bool> released = false;
    occupyPool(released);
    std::vector<QThread*> threads(10, nullptr);
    {
        qv::io::pdf::PoolQueue queue(2);
        for (QThread*& thread : threads)
            queue.add([&thread] { thread = QThread::currentThread(); });
        queue.finish();
    }
    released = true;
    pool->waitForDone();
    EXPECT_TRUE(std::all_of(threads.begin(), threads.end(), [](QThread* t) { return t == QThread::currentThread(); }));

    // Items dropped unstarted with their queue are never run.
    std::atomic<int> ran = 0;
    {
        released = false;
        occupyPool(released);
        qv::io::pdf::PoolQueue queue(4);
        for (int i = 0; i < 3; ++i)
            queue.add([&ran] { ++ran; });
    }
    released = true;
    pool->waitForDone();
    EXPECT_EQ(ran.load(), 0);
}

} // namespace

namespace {

TEST(PagePoolTest, ItemsMadeSideBySideAreTakenInOrderWithinTheirWindowAndAStopEndsThem)
{
    // Items are made on the pool and by the caller, never more than the window ahead of the last
    // taken, and taken once each in order; when taking one stops the run, no item after the window
    // is made and the run returns once those being made are done.
    constexpr size_t kItems = 200;
    constexpr size_t kAhead = 3;
    std::vector<std::atomic<int>> made(kItems);
    std::atomic<size_t> taken = 0;
    std::atomic<bool> beyondWindow = false;
    std::vector<size_t> order;
    const bool whole = qv::io::pdf::runInOrder(
        kItems, kAhead,
        [&](size_t i) {
            if (i >= taken.load() + kAhead)
                beyondWindow = true;
            ++made[i];
            QThread::usleep(i % 7 == 0 ? 300 : 10);
        },
        [&](size_t i) {
            EXPECT_EQ(made[i].load(), 1);
            order.push_back(i);
            taken = i + 1;
            return true;
        });
    EXPECT_TRUE(whole);
    EXPECT_FALSE(beyondWindow.load());
    ASSERT_EQ(order.size(), kItems);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    for (const std::atomic<int>& count : made)
        EXPECT_EQ(count.load(), 1);

    std::atomic<size_t> makes = 0;
    std::atomic<int> running = 0;
    std::atomic<bool> runningAfterReturn = false;
    const bool stopped = qv::io::pdf::runInOrder(
        kItems, kAhead,
        [&](size_t) {
            ++running;
            ++makes;
            QThread::usleep(200);
            --running;
        },
        [&](size_t i) { return i < 10; });
    runningAfterReturn = running.load() != 0;
    EXPECT_FALSE(stopped);
    EXPECT_LE(makes.load(), 11 + kAhead);
    EXPECT_FALSE(runningAfterReturn.load());
}

} // namespace
