#include "core/WorkOnPool.h"

#include "core/HandOver.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace qv::core {

namespace {

/// What the caller and its helpers share. A helper that starts after the last index was taken finds
/// nothing to do and never calls the work, whose captures may be gone by then.
struct PoolWork
{
    std::function<void(size_t)> work;
    size_t count = 0;
    std::atomic<size_t> next = 0;
    std::mutex mutex;
    std::condition_variable finished;
    size_t done = 0;
    std::exception_ptr failure; ///< the first exception a call threw, under `mutex`
};

void takeIndices(PoolWork& shared)
{
    size_t doneHere = 0;
    std::exception_ptr failure;
    for (size_t i = shared.next++; i < shared.count; i = shared.next++) {
        // A call that throws (memory running out) ends the work: the indices nobody took are
        // counted done uncalled, and the caller rethrows once every call running has returned,
        // where a helper's exception would end the process and the caller's would free the
        // captures of calls still running.
        try {
            shared.work(i);
        } catch (...) {
            failure = std::current_exception();
            const size_t taken = std::min(shared.next.exchange(shared.count), shared.count);
            doneHere += shared.count - taken;
        }
        ++doneHere;
    }
    if (doneHere == 0)
        return;
    std::lock_guard lock(shared.mutex);
    if (failure && !shared.failure)
        shared.failure = failure;
    shared.done += doneHere;
    if (shared.done == shared.count)
        shared.finished.notify_all();
}

} // namespace

size_t poolWorkers()
{
    return size_t(std::max(0, QThreadPool::globalInstance()->maxThreadCount())) + 1;
}

void runOnPool(size_t count, const std::function<void(size_t)>& work)
{
    if (count == 0)
        return;
    auto shared = std::make_shared<PoolWork>();
    shared->work = work;
    shared->count = count;
    const size_t helpers = std::min(count, poolWorkers()) - 1;
    QThreadPool* pool = QThreadPool::globalInstance();
    for (size_t i = 0; i < helpers; ++i)
        startOnPool(*pool, [shared] { takeIndices(*shared); });
    takeIndices(*shared);
    std::unique_lock lock(shared->mutex);
    shared->finished.wait(lock, [&shared] { return shared->done == shared->count; });
    if (shared->failure)
        std::rethrow_exception(shared->failure);
}

} // namespace qv::core
