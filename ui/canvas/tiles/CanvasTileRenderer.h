#pragma once

// The background renderer of one canvas view: tile jobs run on a pool of its own, below the GUI
// thread's priority, the GUI thread cancels the ones it no longer wants, and finished jobs come
// back in batches with one queued notification a batch.

#include "ui/canvas/tiles/CanvasTileJob.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <functional>
#include <memory>

class QObject;
class QThreadPool;

namespace qv::ui {

/// Runs tile jobs in the background. Every member is called on the GUI thread; the completion
/// runs there too, once for each batch of jobs finished before the GUI thread took them.
class CanvasTileRenderer
{
public:
    /// Shared with every running task: the jobs finished so far and whether a notification is queued.
    struct Channel;

    /// Threads of the pool on a machine of `idealThreads` cores: one fewer, from 2 to 4 (1 on one core).
    static int defaultThreadCount(int idealThreads);

    /// A renderer calling `completion` after each batch; `threads` below 1 takes the default.
    explicit CanvasTileRenderer(std::function<void()> completion, int threads = 0);
    /// Cancels everything and waits for the pool.
    ~CanvasTileRenderer();

    CanvasTileRenderer(const CanvasTileRenderer&) = delete;
    CanvasTileRenderer& operator=(const CanvasTileRenderer&) = delete;

    /// Starts a job; a job in flight for the same tile is flagged and forgotten first.
    void schedule(const std::shared_ptr<CanvasTileJob>& job);
    /// Flags and forgets the job in flight for a tile.
    void cancel(const TileKey& key);
    /// Flags and forgets every job in flight; jobs not started yet never run.
    void cancelAll();
    /// The finished jobs still in flight as the very jobs scheduled, in finishing order; they are
    /// forgotten. Cancelled and replaced jobs are dropped here.
    QList<std::shared_ptr<CanvasTileJob>> takeFinished();
    /// Waits for the pool without a deadline.
    void waitForDone();

    /// The job in flight for a tile; null when none.
    std::shared_ptr<CanvasTileJob> inFlight(const TileKey& key) const { return m_inFlight.value(key); }
    /// Jobs in flight.
    int inFlightCount() const { return int(m_inFlight.size()); }
    /// Tasks on the pool not finished yet, cancelled ones waiting in its queue among them: each
    /// holds its frame, and with it a move's document and layout snapshots.
    int unfinishedCount() const;
    /// The scheduler starts no job while the in-flight or the unfinished count has reached this:
    /// twice the threads.
    int inFlightLimit() const { return m_inFlightLimit; }
    /// Whether a new job waits: counting cancelled tasks still queued, so that a busy pool whose
    /// jobs a drag keeps cancelling does not gather more of them without bound.
    bool isFull() const { return std::max(inFlightCount(), unfinishedCount()) >= m_inFlightLimit; }
    /// Threads of the pool.
    int threadCount() const;

private:
    void start(const std::shared_ptr<CanvasTileJob>& job);

    std::function<void()> m_completion;
    std::shared_ptr<Channel> m_channel;
    QHash<TileKey, std::shared_ptr<CanvasTileJob>> m_inFlight;
    int m_inFlightLimit = 2;
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<QThreadPool> m_pool;
};

} // namespace qv::ui
