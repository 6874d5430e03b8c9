#include "services/jobs/JobQueue.h"

#include "services/EventWait.h"
#include "services/PostBack.h"

#include <QMutex>
#include <QPointer>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace qv::services {

namespace {

/// Who took a queued job: nobody yet, its runnable (it runs), or a cancel (it never runs). One
/// atomic decides, so a job cancelled while queued can never start and publish its output.
enum JobClaim : int { kUnclaimed, kClaimedByRunnable, kClaimedByCancel };

/// The smallest parallel pool, whatever the machine reports.
constexpr int kMinParallelThreads = 2;

QString jobQueueText(const char* text)
{
    return QCoreApplication::translate("qv::services::JobQueue", text);
}

bool isFinishedState(int state)
{
    return state >= int(JobState::Succeeded);
}

} // namespace

void JobContext::setProgress(double fraction, const QString& text)
{
    if (!progress)
        return;
    // NaN would otherwise pass both bounds and reach the progress bars as it is.
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    progress(clamped, text);
}

class JobQueue::Private
{
public:
    /// One job. Shared by the entry list, the runnable and every queued delivery, so that it
    /// outlives whichever of them ends last. `info` is the GUI thread's alone.
    struct Entry : std::enable_shared_from_this<Entry>
    {
        JobInfo info;
        JobFunction fn;
        JobContext context;
        JobMode mode = JobMode::Serial;
        std::atomic<int> claim { kUnclaimed };
        QMutex progressMutex; ///< guards the three pending fields
        double pendingFraction = 0;
        QString pendingText;
        bool progressPosted = false; ///< a progress delivery waits in the GUI thread's queue
    };

    explicit Private(JobQueue* queue)
        : q(queue)
    {
        serialPool.setMaxThreadCount(1);
        parallelPool.setMaxThreadCount(std::max(kMinParallelThreads, QThread::idealThreadCount()));
    }

    /// The entry of an id; null for an id never handed out or dropped. Ids grow in list order.
    Entry* find(int jobId) const
    {
        const auto it = std::lower_bound(entries.cbegin(), entries.cend(), jobId,
            [](const std::shared_ptr<Entry>& entry, int id) { return entry->info.id < id; });
        return it != entries.cend() && (*it)->info.id == jobId ? it->get() : nullptr;
    }

    // ---- Worker side ----

    /// The body of a job's runnable on its pool thread.
    static void run(const std::shared_ptr<Entry>& entry, const QPointer<JobQueue>& queue)
    {
        int unclaimed = kUnclaimed;
        if (!entry->claim.compare_exchange_strong(unclaimed, kClaimedByRunnable))
            return;
        postBack(queue, [entry](JobQueue& target) { target.d->deliverStart(*entry); });
        JobResult result = runFunction(*entry);
        if (!result.ok && entry->context.isCancelled())
            result.cancelled = true;
        postBack(queue, [entry, result](JobQueue& target) { target.d->deliverFinish(*entry, result); });
    }

    /// The job function's result; exceptions never leave the worker.
    static JobResult runFunction(Entry& entry)
    {
        if (entry.context.isCancelled())
            return { false, true, {}, {} };
        if (!entry.fn)
            return { false, false, jobQueueText("No job function."), {} };
        try {
            return entry.fn(entry.context);
        } catch (const std::exception& error) {
            return { false, false, QString::fromUtf8(error.what()), {} };
        } catch (...) {
            return { false, false, jobQueueText("The job failed unexpectedly."), {} };
        }
    }

    /// Folds a report into the pending progress; posts a delivery only when none waits.
    static void postProgress(
        Entry& entry, const QPointer<JobQueue>& queue, double fraction, const QString& text)
    {
        bool posted = false;
        {
            const QMutexLocker lock(&entry.progressMutex);
            entry.pendingFraction = fraction;
            if (!text.isEmpty())
                entry.pendingText = text;
            posted = std::exchange(entry.progressPosted, true);
        }
        if (!posted) {
            postBack(queue, [shared = entry.shared_from_this()](JobQueue& target) {
                target.d->deliverProgress(*shared);
            });
        }
    }

    // ---- GUI side ----

    void deliverStart(Entry& entry)
    {
        if (isFinishedState(entry.info.state))
            return;
        entry.info.state = int(JobState::Running);
        Q_EMIT q->jobStarted(entry.info.id);
    }

    void deliverProgress(Entry& entry)
    {
        double fraction = 0;
        QString text;
        {
            const QMutexLocker lock(&entry.progressMutex);
            entry.progressPosted = false;
            fraction = entry.pendingFraction;
            text = entry.pendingText;
        }
        if (isFinishedState(entry.info.state))
            return;
        entry.info.progress = fraction;
        entry.info.progressText = text;
        Q_EMIT q->jobProgress(entry.info.id, fraction, text);
    }

    void deliverFinish(Entry& entry, const JobResult& result)
    {
        if (!isFinishedState(entry.info.state))
            finish(entry, result);
    }

    /// Records the end of a job, lets its function go (and what it captured) and announces it.
    void finish(Entry& entry, const JobResult& result)
    {
        entry.info.result = result;
        entry.info.state = int(
            result.ok ? JobState::Succeeded : (result.cancelled ? JobState::Cancelled : JobState::Failed));
        if (result.ok)
            entry.info.progress = 1.0;
        entry.fn = nullptr;
        --unfinished;
        Q_EMIT q->jobFinished(entry.info.id, result);
        updateBusy();
    }

    void updateBusy()
    {
        const bool nowBusy = unfinished > 0;
        if (nowBusy == busy)
            return;
        busy = nowBusy;
        Q_EMIT q->busyChanged(busy);
    }

    JobQueue* const q;
    QList<std::shared_ptr<Entry>> entries;
    int nextId = 1;
    int unfinished = 0; ///< entries queued or running
    bool busy = false; ///< the state last announced
    QThreadPool serialPool;
    QThreadPool parallelPool;
};

JobQueue::JobQueue(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{
    qRegisterMetaType<JobResult>("qv::services::JobResult");
}

JobQueue::~JobQueue()
{
    for (const std::shared_ptr<Private::Entry>& entry : std::as_const(d->entries)) {
        entry->context.cancelRequested = true;
        int unclaimed = kUnclaimed;
        entry->claim.compare_exchange_strong(unclaimed, kClaimedByCancel);
    }
    // Runnables not yet begun find their jobs claimed and return at once.
    d->serialPool.waitForDone();
    d->parallelPool.waitForDone();
}

int JobQueue::start(const QString& title, JobFunction fn, JobMode mode)
{
    auto entry = std::make_shared<Private::Entry>();
    entry->info.id = d->nextId++;
    entry->info.title = title;
    entry->fn = std::move(fn);
    entry->mode = mode;
    d->entries.append(entry);
    ++d->unfinished;
    const QPointer<JobQueue> self(this);
    // The entry owns its context, and so this callback: a plain pointer, or the two would keep
    // each other alive. The runnable holds the entry while the job can report.
    Private::Entry* const reporter = entry.get();
    entry->context.progress = [reporter, self](double fraction, const QString& text) {
        Private::postProgress(*reporter, self, fraction, text);
    };
    const int id = entry->info.id;
    Q_EMIT jobAdded(id);
    d->updateBusy();
    QThreadPool& pool = mode == JobMode::Serial ? d->serialPool : d->parallelPool;
    pool.start(QRunnable::create([entry, self] { Private::run(entry, self); }));
    return id;
}

void JobQueue::cancel(int jobId)
{
    Private::Entry* const entry = d->find(jobId);
    if (!entry || isFinishedState(entry->info.state))
        return;
    entry->context.cancelRequested = true;
    int unclaimed = kUnclaimed;
    if (entry->claim.compare_exchange_strong(unclaimed, kClaimedByCancel))
        d->finish(*entry, { false, true, {}, {} });
}

void JobQueue::cancelAll()
{
    const QList<std::shared_ptr<Private::Entry>> entries = d->entries;
    for (const std::shared_ptr<Private::Entry>& entry : entries)
        cancel(entry->info.id);
}

JobInfo JobQueue::job(int jobId) const
{
    const Private::Entry* const entry = d->find(jobId);
    return entry ? entry->info : JobInfo();
}

bool JobQueue::isBusy() const
{
    return d->unfinished > 0;
}

void JobQueue::dropFinished()
{
    d->entries.removeIf(
        [](const std::shared_ptr<Private::Entry>& entry) { return isFinishedState(entry->info.state); });
}

bool JobQueue::waitForIdle(int msecs)
{
    return waitProcessingEvents(msecs, [this] { return d->unfinished == 0; });
}

} // namespace qv::services
