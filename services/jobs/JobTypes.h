#pragma once

// What a background job is given, what it returns and how the queue shows it.

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>

namespace qv::services {

/// The pool a job runs on.
enum class JobMode {
    Serial = 0, ///< one thread, jobs one after another in start order (every output job)
    Parallel = 1, ///< a pool of several threads; every value other than 0 selects it
};

/// Where a job stands; `JobInfo::state` holds it as an int.
enum class JobState {
    Queued = 0, ///< handed to a pool, not yet reported as started
    Running = 1, ///< the worker has reported its start
    Succeeded = 2, ///< finished with `ok`
    Failed = 3, ///< finished without `ok` and without `cancelled`
    Cancelled = 4, ///< finished with `cancelled`
};

/// What a job returns.
struct JobResult
{
    bool ok = false; ///< the job did its work
    bool cancelled = false; ///< the job stopped because cancellation was asked for
    QString message; ///< the error on failure; notes (one a line) on success
    QVariant value; ///< a job-defined result, such as the path of the file written
};

/// What a running job receives: the cancel flag to poll and the progress to report. Owned by
/// the queue; the job gets it by reference on its worker thread.
struct JobContext
{
    /// Set by the queue when the job is cancelled; a job polls it or hands it down to its work.
    std::atomic<bool> cancelRequested { false };
    /// Installed by the queue; `setProgress` calls it.
    std::function<void(double fraction, const QString& text)> progress;

    /// Reports progress: `fraction` clamped to 0..1 (not a number counts as 0); an empty `text`
    /// keeps the last one shown. Cheap enough to call in a tight loop: reports are coalesced.
    void setProgress(double fraction, const QString& text = {});
    /// True once cancellation was asked for.
    bool isCancelled() const { return cancelRequested.load(std::memory_order_relaxed); }
};

/// The public copy of a job; the all-zero record for an id no job has.
struct JobInfo
{
    int id = 0; ///< from 1 on, never reused
    QString title; ///< as given to `start`
    int state = int(JobState::Queued); ///< a JobState
    double progress = 0; ///< 0..1
    QString progressText; ///< the last non-empty progress text
    JobResult result; ///< the outcome once finished
};

/// The function a job runs on its pool thread.
using JobFunction = std::function<JobResult(JobContext&)>;

} // namespace qv::services

Q_DECLARE_METATYPE(qv::services::JobResult)
