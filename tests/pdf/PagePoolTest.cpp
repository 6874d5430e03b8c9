#include "io/pdf/pool/PagePool.h"

#include <QDeadlineTimer>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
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

/// How long two items that wait for each other wait before they give up: only when a thread that
/// should run one of them never comes.
constexpr int kMeetingMs = 10000;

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

TEST(PagePoolTest, AQueueRunsEveryItemOnceWithinItsWindowOnThreadsOfItsOwn)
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

    // A busy global pool does not hold the queue up: its items run on threads of its own, no more
    // of them than its window, beside the caller.
    QThreadPool* pool = QThreadPool::globalInstance();
    std::atomic<bool> released = false;
    occupyPool(released);
    constexpr size_t kSmallWindow = 2;
    std::mutex mutex;
    std::set<QThread*> threads;
    std::atomic<int> ran = 0;
    {
        qv::io::pdf::PoolQueue queue(kSmallWindow);
        for (int i = 0; i < 40; ++i)
            queue.add([&] {
                QThread::usleep(100);
                const std::lock_guard lock(mutex);
                threads.insert(QThread::currentThread());
                ++ran;
            });
        queue.finish();
    }
    EXPECT_EQ(ran.load(), 40);
    EXPECT_LE(threads.size(), kSmallWindow + 1);

    // A wide window run by fewer threads of its own: no more of them than asked, beside the caller.
    constexpr size_t kWideWindow = 8;
    constexpr size_t kFewThreads = 2;
    threads.clear();
    {
        qv::io::pdf::PoolQueue queue(kWideWindow, kFewThreads);
        for (int i = 0; i < 40; ++i)
            queue.add([&] {
                QThread::usleep(100);
                const std::lock_guard lock(mutex);
                threads.insert(QThread::currentThread());
            });
        queue.finish();
    }
    EXPECT_LE(threads.size(), kFewThreads + 1);

    // Two items that wait for each other to start, with every thread of the global pool still
    // busy: while the caller runs one, only a thread of the queue's own can run the other.
    std::atomic<int> started = 0;
    std::atomic<int> met = 0;
    {
        qv::io::pdf::PoolQueue queue(kSmallWindow);
        for (int i = 0; i < 2; ++i)
            queue.add([&] {
                ++started;
                const QDeadlineTimer giveUp(kMeetingMs);
                while (started.load() < 2 && !giveUp.hasExpired())
                    QThread::yieldCurrentThread();
                if (started.load() == 2)
                    ++met;
            });
        queue.finish();
    }
    released = true;
    pool->waitForDone();
    EXPECT_EQ(met.load(), 2) << "the second item waited for a thread of the busy global pool";
}

TEST(PagePoolTest, AQueueDropsTheItemsNoThreadHasStarted)
{
    // With both of the queue's threads held by an item each, a third item waits; the queue is gone
    // before they return, and the waiting item never runs.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int before = pool->maxThreadCount();
    pool->setMaxThreadCount(2);
    std::atomic<bool> released = false;
    std::atomic<int> started = 0;
    std::atomic<int> ran = 0;
    std::thread releaser;
    {
        qv::io::pdf::PoolQueue queue(3);
        for (int i = 0; i < 2; ++i)
            queue.add([&] {
                ++started;
                while (!released.load())
                    QThread::yieldCurrentThread();
            });
        while (started.load() < 2)
            QThread::yieldCurrentThread();
        queue.add([&ran] { ++ran; });
        // Released once the queue has dropped the waiting item and waits for the two running.
        releaser = std::thread([&released] {
            QThread::msleep(20);
            released = true;
        });
    }
    releaser.join();
    pool->setMaxThreadCount(before);
    EXPECT_EQ(ran.load(), 0);
}

TEST(PagePoolTest, ItemsInFlightAreWhatTheBudgetHoldsWithinTheirLimit)
{
    struct Case
    {
        qint64 itemBytes;
        size_t most;
        qint64 budget;
        size_t expected;
    };
    const Case cases[] = {
        { 1 << 20, 16, 6 << 20, 6 }, // the budget decides
        { 1 << 20, 4, 6 << 20, 4 }, // the threads do
        { 64 << 20, 16, 6 << 20, 1 }, // an item larger than the budget still goes, alone
        { 0, 5, 6 << 20, 5 }, // an item of no known size: the limit
        { 1 << 20, 0, 6 << 20, 1 }, // no limit given: one
        { 1 << 20, 8, -1, 1 }, // a budget below nothing: one
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::io::pdf::itemsInFlight(c.itemBytes, c.most, c.budget), c.expected)
            << c.itemBytes << " " << c.most << " " << c.budget;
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
    std::mutex mutex;
    std::set<QThread*> makers;
    const bool whole = qv::io::pdf::runInOrder(
        kItems, kAhead,
        [&](size_t i) {
            if (i >= taken.load() + kAhead)
                beyondWindow = true;
            {
                const std::lock_guard lock(mutex);
                makers.insert(QThread::currentThread());
            }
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
    // However many threads the pool has, no more than the window's items make them.
    EXPECT_LE(makers.size(), kAhead);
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

TEST(PagePoolTest, AHelperFillsTheWindowWhileTheCallerTakesItemsIn)
{
    // Two makers with a window of six: no third thread makes an item, and while the caller takes an
    // item in (longer than making one), the helper goes on making the next ones until the window is
    // full, rather than one item for each taken.
    constexpr size_t kItems = 60;
    constexpr size_t kAhead = 6;
    constexpr size_t kMakers = 2;
    std::mutex mutex;
    std::set<QThread*> makers;
    std::atomic<size_t> made = 0;
    size_t mostAhead = 0;
    const bool whole = qv::io::pdf::runInOrder(
        kItems, kAhead,
        [&](size_t) {
            ++made;
            const std::lock_guard lock(mutex);
            makers.insert(QThread::currentThread());
        },
        [&](size_t i) {
            QThread::usleep(300);
            mostAhead = std::max(mostAhead, made.load() - (i + 1));
            return true;
        },
        kMakers);
    EXPECT_TRUE(whole);
    EXPECT_LE(makers.size(), kMakers);
    if (QThreadPool::globalInstance()->maxThreadCount() > 0) {
        // The window holds five beyond the one being taken; a helper for each take made one or two.
        EXPECT_GE(mostAhead, kAhead - 2) << "the helper made no more than one item for each taken";
    }
}

} // namespace
