#include "io/pdf/pool/PagePool.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace qv::io::pdf {

/// What the caller of runInOrder and its helpers share.
struct OrderedWork
{
    std::function<void(size_t)> produce;
    size_t count = 0;
    size_t ahead = 1;
    std::mutex mutex; ///< guards the rest
    std::condition_variable changed; ///< an item was made, or taken
    std::vector<char> made; ///< by index
    size_t next = 0; ///< the next index to make
    size_t taken = 0; ///< the items taken, in order
    size_t running = 0; ///< items being made
    bool stopped = false;

    /// Makes the next item with the mutex released; false when there is none to make now.
    bool makeOne(std::unique_lock<std::mutex>& lock)
    {
        if (stopped || next >= count || next >= taken + ahead)
            return false;
        const size_t index = next++;
        ++running;
        lock.unlock();
        produce(index);
        lock.lock();
        made[index] = 1;
        --running;
        changed.notify_all();
        return true;
    }
};

size_t itemsInFlight(qint64 itemBytes, size_t most, qint64 budget)
{
    most = std::max<size_t>(1, most);
    if (itemBytes <= 0)
        return most;
    return std::clamp<size_t>(size_t(std::max<qint64>(0, budget) / itemBytes), 1, most);
}

bool runInOrder(size_t count, size_t ahead, const std::function<void(size_t)>& produce,
    const std::function<bool(size_t)>& consume, size_t makers)
{
    auto shared = std::make_shared<OrderedWork>();
    shared->produce = produce;
    shared->count = count;
    shared->ahead = std::max<size_t>(1, ahead);
    shared->made.assign(count, 0);
    // The caller and helpers of a pool of the call's own: the global pool would hand each item to the
    // thread idle the longest, so that every one of its threads would make items in turn, each with a
    // heap and caches of its own. Its threads end with the call.
    const size_t threads = makers > 0 ? std::min(makers, shared->ahead) : shared->ahead;
    const size_t helpers = std::min({ count, threads, poolWorkers() }) - (count > 0 ? 1 : 0);
    QThreadPool helperPool;
    helperPool.setMaxThreadCount(int(std::max<size_t>(1, helpers)));
    // Each helper makes items until none is left, waiting while the items made and not yet taken
    // fill the window: one that made a single item and ended sat idle until the caller had taken an
    // item in, which the caller spends much of its time doing.
    for (size_t i = 0; i < helpers; ++i) {
        helperPool.start([shared] {
            std::unique_lock lock(shared->mutex);
            while (!shared->stopped && shared->next < shared->count) {
                if (!shared->makeOne(lock))
                    shared->changed.wait(lock);
            }
        });
    }
    for (size_t i = 0; i < count; ++i) {
        {
            std::unique_lock lock(shared->mutex);
            while (!shared->made[i]) {
                if (!shared->makeOne(lock))
                    shared->changed.wait(lock);
            }
        }
        const bool goOn = consume(i);
        std::unique_lock lock(shared->mutex);
        shared->taken = i + 1;
        shared->stopped = !goOn;
        shared->changed.notify_all(); // the room the item taken leaves, or the stop, for the helpers
        if (!goOn) {
            shared->changed.wait(lock, [&shared] { return shared->running == 0; });
            return false;
        }
    }
    return true;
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

PoolQueue::PoolQueue(size_t window, size_t threads)
    : m_shared(std::make_shared<Shared>())
    , m_threads(std::make_unique<QThreadPool>())
{
    m_shared->window = std::max<size_t>(1, window);
    const size_t helpers = threads > 0 ? std::min(threads, poolWorkers() - 1) : poolWorkers() - 1;
    m_threads->setMaxThreadCount(int(std::clamp<size_t>(helpers, 1, m_shared->window)));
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
    m_threads->start([shared = m_shared] {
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
