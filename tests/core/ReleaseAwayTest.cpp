// Shared data released away from the main thread: the last release on the main thread frees it
// on the release thread, below the main thread's priority and in order, a release anywhere else
// frees it at once where it happens, and a release thread that falls behind never holds more
// than a bounded number.

#include "core/ReleaseAway.h"
#include "core/ThreadPriority.h"

#include "ChildProcess.h"

#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace qv::core {
namespace {

/// Notes the thread that destroys it.
struct Tracked
{
    explicit Tracked(std::atomic<QThread*>* destroyedOn)
        : where(destroyedOn)
    { }
    ~Tracked() { where->store(QThread::currentThread()); }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    std::atomic<QThread*>* where;
};

TEST(ReleaseAway, TheLastReleaseOnTheMainThreadFreesOnTheReleaseThreadAndElsewhereAtOnce)
{
    std::atomic<QThread*> destroyedOn { nullptr };
    std::atomic<int> niceness { -100 };
    struct Niced : Tracked
    {
        Niced(std::atomic<QThread*>* on, std::atomic<int>* seen)
            : Tracked(on)
            , niceness(seen)
        { }
        ~Niced() { niceness->store(thisThreadNiceness()); }
        std::atomic<int>* niceness;
    };
    std::shared_ptr<const Niced> held = makeSharedReleasedAway<const Niced>(&destroyedOn, &niceness);
    std::shared_ptr<const Niced> second = held;
    held.reset();
    EXPECT_EQ(destroyedOn.load(), nullptr) << "a holder is left";
    second.reset();
    waitForReleases();
    ASSERT_NE(destroyedOn.load(), nullptr) << "freed once the release thread ran";
    EXPECT_NE(destroyedOn.load(), QThread::currentThread());
#ifdef Q_OS_LINUX
    if (thisThreadNiceness() < 19) {
        EXPECT_GT(niceness.load(), thisThreadNiceness()) << "freed below the main thread's priority";
    }
#endif

    destroyedOn = nullptr;
    std::shared_ptr<const Tracked> elsewhere = makeSharedReleasedAway<const Tracked>(&destroyedOn);
    QThread* worker = nullptr;
    std::thread([&] {
        worker = QThread::currentThread();
        elsewhere.reset();
        EXPECT_EQ(destroyedOn.load(), worker) << "freed at once on the thread that let go";
    }).join();
    EXPECT_EQ(destroyedOn.load(), worker);
}

TEST(ReleaseAway, AReleaseThreadFallenBehindHoldsABoundedQueueFreedInOrder)
{
    // The release thread is held inside one release, which counts against the bound; what is
    // handed meanwhile waits up to it, and the main thread frees the rest itself.
    QSemaphore started;
    QSemaphore gate;
    struct Blocking
    {
        Blocking(QSemaphore* s, QSemaphore* g)
            : started(s)
            , gate(g)
        { }
        ~Blocking()
        {
            started->release();
            gate->acquire();
        }
        QSemaphore* started;
        QSemaphore* gate;
    };
    makeSharedReleasedAway<const Blocking>(&started, &gate).reset();
    started.acquire();

    std::mutex orderMutex;
    std::vector<int> order;
    std::atomic<QThread*> lastOn { nullptr };
    struct Numbered
    {
        Numbered(int n, std::mutex* m, std::vector<int>* o, std::atomic<QThread*>* on)
            : number(n)
            , mutex(m)
            , order(o)
            , where(on)
        { }
        ~Numbered()
        {
            const std::lock_guard lock(*mutex);
            order->push_back(number);
            where->store(QThread::currentThread());
        }
        int number;
        std::mutex* mutex;
        std::vector<int>* order;
        std::atomic<QThread*>* where;
    };
    const int queued = int(kMaxPendingReleases) - 1; // the one being freed takes the last place
    for (int i = 0; i < queued; ++i)
        makeSharedReleasedAway<const Numbered>(i, &orderMutex, &order, &lastOn).reset();
    {
        const std::lock_guard lock(orderMutex);
        EXPECT_TRUE(order.empty()) << "all of them wait";
    }
    makeSharedReleasedAway<const Numbered>(queued, &orderMutex, &order, &lastOn).reset();
    {
        const std::lock_guard lock(orderMutex);
        // No assertion ends the test here: the held release thread must be let go below.
        EXPECT_EQ(order, std::vector<int> { queued }) << "one past the bound is freed at once";
        EXPECT_EQ(lastOn.load(), QThread::currentThread());
    }

    gate.release();
    waitForReleases();
    const std::lock_guard lock(orderMutex);
    ASSERT_EQ(order.size(), size_t(queued) + 1);
    for (int i = 0; i < queued; ++i)
        EXPECT_EQ(order.at(size_t(i) + 1), i) << "freed in the order handed";
}

} // namespace

// A program that exits after its one job leaves what it lets go last to the system: the main
// thread's releases are kept from then on, freed neither there nor on the release thread, while
// another thread's release still frees at once. In a child: the setting holds for good.
TEST(ReleaseAway, ReleasesLeftToTheExitAreKeptWhereTheMainThreadLetsGo)
{
    const int exitCode = test::exitCodeOfChild([] {
        leaveReleasesToExit();
        std::atomic<QThread*> mainDestroyedOn { nullptr };
        std::atomic<QThread*> otherDestroyedOn { nullptr };
        std::shared_ptr<const Tracked> onMain = makeSharedReleasedAway<const Tracked>(&mainDestroyedOn);
        std::shared_ptr<const Tracked> onOther = makeSharedReleasedAway<const Tracked>(&otherDestroyedOn);
        onMain.reset();
        std::thread([&] { onOther.reset(); }).join();
        // Had it been handed over, it would be freed once this returns.
        waitForReleases();
        _exit(mainDestroyedOn.load() != nullptr ? 1 : otherDestroyedOn.load() == nullptr ? 2 : 0);
    });
    EXPECT_EQ(exitCode, 0) << "1: the main thread's release was freed; 2: another thread's was not";
}

} // namespace qv::core
