#pragma once

// Work spread over the global thread pool with the calling thread taking part: the pages the
// finisher rewrites, the pages the export finishes while it paints on, and the content the
// self-check reads.

#include "core/WorkOnPool.h"

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <memory>

class QThreadPool;

namespace qv::io::pdf {

/// Pages a thread has in flight at a time in a batch, which waits for its slowest page: enough to
/// keep every thread busy, few enough to hold.
inline constexpr size_t kPagesInFlightPerWorker = 4;
/// Items a thread has waiting or running at a time in a PoolQueue, which the caller refills as each
/// returns: one running and one waiting keep every thread busy, and each holds a page as painted.
inline constexpr size_t kQueuedItemsPerWorker = 2;

/// Bytes an output run holds at most in each kind of its pages in flight (painted, rewritten and
/// deflated) beside what it keeps: what is in flight is bounded by memory, not by the threads there
/// are, so that a machine of many cores holds no more than one of a few. Items beyond it wait for a
/// place. The 1 000-page book's export peaks at 125 MiB on fifteen cores with 4 MiB, 127 with 6.
inline constexpr qint64 kBytesInFlight = qint64(4) << 20;

/// What a page being rewritten and deflated holds: its content as painted and rewritten, zlib's
/// state and the deflated stream.
inline constexpr qint64 kPageInFlightBytes = qint64(384) << 10;

/// Items of `itemBytes` each an output run has in flight at once: as many as `budget` holds, at least
/// one, and no more than `most`, which keep every thread busy.
size_t itemsInFlight(qint64 itemBytes, size_t most, qint64 budget = kBytesInFlight);

using core::poolWorkers;
using core::runOnPool;

/// Calls `produce(i)` for every i below `count` on threads of a pool of its own and on the calling
/// one, and `consume(i)` on the calling thread in the order of i, each once its `produce(i)` returned:
/// the items are made side by side and taken in order, at most `ahead` of them made and not yet taken,
/// so what they hold stays bounded. At most `makers` threads make them, the caller included (0: as
/// many as `ahead`), however many cores there are, so that no more threads than that warm heaps and
/// caches of their own for the items; each helper makes one item after another while there is room.
/// The caller makes items itself while it waits for the next, so it never waits for a helper that
/// has not started. When `consume` returns false no further item is started, and the call returns
/// false once those running have returned.
bool runInOrder(size_t count, size_t ahead, const std::function<void(size_t)>& produce,
    const std::function<bool(size_t)>& consume, size_t makers = 0);

/// Items of work handed to threads of the queue's own one at a time while the caller goes on with
/// its own, with at most a window of them waiting or running: the caller runs waiting items itself
/// when the window is full and when it waits for the rest, so it never waits for a helper that has
/// not started, and what the items hold stays bounded. No more threads than the window has items
/// run them, whatever the pool has. An item must own what it reads or writes.
class PoolQueue
{
public:
    /// A queue of at most `window` items waiting or running (at least one), run by at most `threads`
    /// threads of its own beside the caller (0: as many as the pool has).
    explicit PoolQueue(size_t window, size_t threads = 0);
    /// Drops the items no thread has started and waits for those running.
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
    std::unique_ptr<QThreadPool> m_threads; ///< the helpers' threads, no more than the window's items
};

} // namespace qv::io::pdf
