#pragma once

// One background thread that runs what it is handed, in the order handed.

#include "core/ThreadPriority.h"

#include <QDeadlineTimer>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace qv::core {

/// One thread that runs each job handed to it with `run`, in the order handed. A hand only
/// appends under a lock held for that alone and wakes the thread only when it sleeps; the thread
/// takes what waits as one batch and runs it outside the lock. The thread is started by `start`
/// alone, on the thread that calls it, since a new thread inherits its creator's priority.
template<typename Job> class OrderedWorker
{
public:
    /// Runs one job on the worker's thread.
    using Run = void (*)(Job&);

    /// A worker running its jobs with `run`, its thread lowered by `niceness` (0 keeps the priority
    /// of the thread that starts it).
    OrderedWorker(Run run, int niceness)
        : m_run(run)
        , m_niceness(niceness)
    { }

    /// Runs what is left and ends the thread.
    ~OrderedWorker() { stop(); }

    OrderedWorker(const OrderedWorker&) = delete;
    OrderedWorker& operator=(const OrderedWorker&) = delete;

    /// Starts the thread from the calling one unless it runs; true when this call started it.
    bool start()
    {
        const std::lock_guard lock(m_mutex);
        if (m_alive)
            return false;
        m_alive = true;
        m_stopping = false;
        m_thread = std::thread([this] { runJobs(); });
        return true;
    }

    /// Hands `job` over; false, leaving it with the caller, when the thread does not run (never
    /// started, or stopping) or `limit` jobs already wait or run.
    bool hand(Job&& job, std::size_t limit = std::numeric_limits<std::size_t>::max())
    {
        bool wake = false;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_alive || m_stopping || m_pending.size() + m_running >= limit)
                return false;
            m_pending.push_back(std::move(job));
            wake = std::exchange(m_sleeping, false);
        }
        if (wake)
            m_wake.notify_one();
        return true;
    }

    /// Waits until every job handed so far has run, or until `deadline`; false when it passed
    /// first. Never to be called from a job, which would wait for itself.
    bool waitForIdle(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever))
    {
        std::unique_lock lock(m_mutex);
        const auto idle = [this] { return m_pending.empty() && m_running == 0; };
        if (deadline.isForever()) {
            m_idle.wait(lock, idle);
            return true;
        }
        return m_idle.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()), idle);
    }

    /// Runs what is left and ends the thread; later hands are refused until `start` again.
    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_alive || m_stopping)
                return;
            m_stopping = true;
            m_sleeping = false;
        }
        m_wake.notify_one();
        m_thread.join();
        // Alive until joined, so that a start meanwhile cannot replace the thread being joined.
        const std::lock_guard lock(m_mutex);
        m_alive = false;
    }

    /// Whether `stop` was asked since the last `start`: from then on hands are refused.
    bool stopping() const
    {
        const std::lock_guard lock(m_mutex);
        return m_stopping;
    }

private:
    void runJobs()
    {
        lowerThisThreadPriority(m_niceness);
        std::vector<Job> batch;
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_pending.empty()) {
                m_idle.notify_all();
                if (m_stopping)
                    return;
                m_sleeping = true;
                // Whoever wakes the thread clears m_sleeping.
                m_wake.wait(lock, [this] { return !m_pending.empty() || m_stopping; });
                continue;
            }
            batch.swap(m_pending);
            m_running = batch.size();
            lock.unlock();
            for (Job& job : batch)
                m_run(job);
            batch.clear();
            lock.lock();
            m_running = 0;
        }
    }

    const Run m_run;
    const int m_niceness;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<Job> m_pending;
    std::size_t m_running = 0; // the batch the thread runs now, outside the lock
    bool m_sleeping = false;
    bool m_stopping = false;
    bool m_alive = false; // started and not yet joined; m_thread itself is touched by start and stop alone
    std::thread m_thread;
};

} // namespace qv::core
