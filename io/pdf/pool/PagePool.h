#pragma once

// Work spread over the global thread pool with the calling thread taking part: the pages the
// finisher rewrites, the pages the export finishes while it paints on, and the content the
// self-check reads.

#include "core/WorkOnPool.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace qv::io::pdf {

/// Pages a thread has in flight at a time in a batch, which waits for its slowest page: enough to
/// keep every thread busy, few enough to hold.
inline constexpr size_t kPagesInFlightPerWorker = 4;
/// Items a thread has waiting or running at a time in a PoolQueue, which the caller refills as each
/// returns: one running and one waiting keep every thread busy, and each holds a page as painted.
inline constexpr size_t kQueuedItemsPerWorker = 2;

using core::poolWorkers;
using core::runOnPool;

/// Calls `produce(i)` for every i below `count` on the global thread pool's threads and the calling
/// one, and `consume(i)` on the calling thread in the order of i, each once its `produce(i)` returned:
/// the items are made side by side and taken in order, at most `ahead` of them made and not yet taken,
/// so what they hold stays bounded. The caller makes items itself while it waits for the next, so it
/// never waits for a helper queued behind other work. When `consume` returns false no further item
/// is started, and the call returns false once those running have returned.
bool runInOrder(size_t count, size_t ahead, const std::function<void(size_t)>& produce,
    const std::function<bool(size_t)>& consume);

/// Items of work handed to the global thread pool one at a time while the caller goes on with its
/// own, with at most a window of them waiting or running: the caller runs waiting items itself when
/// the window is full and when it waits for the rest, so it never waits for a helper queued behind
/// other work, and what the items hold stays bounded. An item must own what it reads or writes.
class PoolQueue
{
public:
    /// A queue of at most `window` items waiting or running (at least one).
    explicit PoolQueue(size_t window);
    /// Drops the items no thread has started; those running finish on their own.
    ~PoolQueue();
    PoolQueue(const PoolQueue&) = delete;
    PoolQueue& operator=(const PoolQueue&) = delete;

    /// Queues `item`; while the window is full, runs waiting items on the calling thread or waits
    /// for a running one to return.
    void add(std::function<void()> item);
    /// Returns when every item added has returned, running those still waiting on the calling thread.
    void finish();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace qv::io::pdf
