// Shared data released away from the main thread: the last release on the main thread frees it
// on a pool thread, a release anywhere else frees it at once where it happens.

#include "core/ReleaseAway.h"

#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

TEST(ReleaseAway, TheLastReleaseOnTheMainThreadFreesOnAPoolThreadAndElsewhereAtOnce)
{
    std::atomic<QThread*> destroyedOn { nullptr };
    std::shared_ptr<const Tracked> held = makeSharedReleasedAway<const Tracked>(&destroyedOn);
    std::shared_ptr<const Tracked> second = held;
    held.reset();
    EXPECT_EQ(destroyedOn.load(), nullptr) << "a holder is left";
    second.reset();
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_NE(destroyedOn.load(), nullptr) << "freed once the pool ran";
    EXPECT_NE(destroyedOn.load(), QThread::currentThread());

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

} // namespace
} // namespace qv::core
