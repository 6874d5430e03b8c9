#include "io/pdf/pool/PagePool.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace qv::io::pdf {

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
};

void takeIndices(PoolWork& shared)
{
    size_t doneHere = 0;
    for (size_t i = shared.next++; i < shared.count; i = shared.next++) {
        shared.work(i);
        ++doneHere;
    }
    if (doneHere == 0)
        return;
    std::lock_guard lock(shared.mutex);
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
        pool->start([shared] { takeIndices(*shared); });
    takeIndices(*shared);
    std::unique_lock lock(shared->mutex);
    shared->finished.wait(lock, [&shared] { return shared->done == shared->count; });
}

struct PoolQueue::Shared
{
    size_t window = 1; ///< items waiting or running at most
    std::mutex mutex; ///< guards the queue and the count
    std::condition_variable returned; ///< an item returned
    std::deque<std::function<void()>> waiting; ///< items no thread has started, oldest first
    size_t running = 0; ///< items being run

    /// Takes the oldest waiting item and runs it with the mutex released; false when none waits.
    bool runOne(std::unique_lock<std::mutex>& lock)
    {
        if (waiting.empty())
            return false;
        std::function<void()> item = std::move(waiting.front());
        waiting.pop_front();
        ++running;
        lock.unlock();
        item();
        item = nullptr; // what it holds is freed before the window opens again
        lock.lock();
        --running;
        returned.notify_all();
        return true;
    }
};

PoolQueue::PoolQueue(size_t window)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->window = std::max<size_t>(1, window);
}

PoolQueue::~PoolQueue()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->waiting.clear();
}

void PoolQueue::add(std::function<void()> item)
{
    Shared& shared = *m_shared;
    {
        std::unique_lock lock(shared.mutex);
        while (shared.waiting.size() + shared.running >= shared.window) {
            if (!shared.runOne(lock))
                shared.returned.wait(lock);
        }
        shared.waiting.push_back(std::move(item));
    }
    // The helper may start after the caller ran the item itself: it then finds nothing to do.
    QThreadPool::globalInstance()->start([shared = m_shared] {
        std::unique_lock lock(shared->mutex);
        shared->runOne(lock);
    });
}

void PoolQueue::finish()
{
    Shared& shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    while (shared.runOne(lock)) { }
    shared.returned.wait(lock, [&shared] { return shared.running == 0 && shared.waiting.empty(); });
}

} // namespace qv::io::pdf
