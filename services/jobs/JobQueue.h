#pragma once

// The background job runner: long work (exports, packaging, printing) away from the GUI thread,
// with progress, cancellation and results reported back to it as signals.

#include "services/jobs/JobTypes.h"

#include <QObject>
#include <QString>

#include <memory>

namespace qv::services {

/// Runs jobs on a serial pool of one thread or on a parallel pool, keeps a public record of every
/// job for its own life (or until `dropFinished`), and reports each job's start, progress and end as signals on the GUI
/// thread. Progress is coalesced: however often a job reports, at most one delivery per job waits
/// in the GUI thread's queue. Every operation is called on the GUI thread.
class JobQueue : public QObject
{
    Q_OBJECT

public:
    /// An idle queue with its two pools.
    explicit JobQueue(QObject* parent = nullptr);
    /// Asks every job to stop, lets the running ones end (queued ones never start) and returns;
    /// no signal is emitted for any of them.
    ~JobQueue() override;

    /// Queues `fn` under `title` on the pool of `mode`; the new job's id. An empty function
    /// fails when it runs.
    int start(const QString& title, JobFunction fn, JobMode mode = JobMode::Serial);
    /// Asks a job to stop. A job that no thread has taken up yet ends at once as cancelled
    /// without ever starting; a running one sees the request and its end is reported as
    /// cancelled unless it succeeds. Unknown ids and finished jobs are ignored.
    void cancel(int jobId);
    /// `cancel` for every job, in start order.
    void cancelAll();
    /// The public record of a job; the all-zero record for an unknown id.
    JobInfo job(int jobId) const;
    /// True while a job is queued or running.
    bool isBusy() const;
    /// Forgets every finished job (succeeded, failed or cancelled), so that a long run does not
    /// keep their records; queued and running jobs keep their order, and ids are never reused.
    /// Emits nothing.
    void dropFinished();
    /// Keeps the GUI thread's events flowing until no job is queued or running, or until
    /// `msecs` have passed (below 0: no limit); true when idle.
    bool waitForIdle(int msecs);

Q_SIGNALS:
    /// A job was queued.
    void jobAdded(int jobId);
    /// A job's worker began.
    void jobStarted(int jobId);
    /// A job's latest progress.
    void jobProgress(int jobId, double fraction, const QString& text);
    /// A job ended (succeeded, failed or cancelled).
    void jobFinished(int jobId, const qv::services::JobResult& result);
    /// The queue went from idle to busy or back.
    void busyChanged(bool busy);

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace qv::services
