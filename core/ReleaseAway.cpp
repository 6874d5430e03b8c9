#include "core/ReleaseAway.h"

#include "core/ThreadPriority.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace qv::core {

namespace {

using Release = std::pair<void (*)(const void*), const void*>;

/// One thread of low priority that frees what the main thread hands it, in the order handed.
/// The main thread only appends under a lock held for that alone, and wakes the thread only when
/// it sleeps; with kMaxPendingReleases waiting or being freed, it frees at once itself, so that
/// a release thread starved of processor time never lets memory pile up.
class Releaser
{
public:
    static Releaser& instance()
    {
        static Releaser releaser;
        return releaser;
    }

    /// Hands `release` over; false when it is to be done at once (the queue is full).
    bool hand(const Release& release)
    {
        bool wake = false;
        {
            const std::lock_guard lock(m_mutex);
            if (m_pending.size() + m_freeing >= kMaxPendingReleases)
                return false;
            if (!m_thread.joinable()) {
                m_stopping = false;
                m_thread = std::thread([this] { run(); });
                qAddPostRoutine(&Releaser::stopInstance);
            }
            m_pending.push_back(release);
            wake = std::exchange(m_sleeping, false);
        }
        if (wake)
            m_wake.notify_one();
        return true;
    }

    /// Waits until everything handed over so far is freed.
    void waitForIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_pending.empty() && m_freeing == 0; });
    }

    /// Frees what is left and ends the thread (the application closes); a later hand starts it again.
    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_thread.joinable())
                return;
            m_stopping = true;
            m_sleeping = false;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    ~Releaser() { stop(); }

private:
    static void stopInstance() { instance().stop(); }

    void run()
    {
        lowerThisThreadPriority(kBackgroundNiceness);
        std::vector<Release> batch;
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
            m_freeing = batch.size();
            lock.unlock();
            for (const Release& release : batch)
                release.first(release.second);
            batch.clear();
            lock.lock();
            m_freeing = 0;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<Release> m_pending;
    std::size_t m_freeing = 0; // the batch the thread frees now, outside the lock
    bool m_sleeping = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

void runAwayFromMainThread(void (*release)(const void*), const void* object)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QCoreApplication::closingDown() || QThread::currentThread() != app->thread()
        || !Releaser::instance().hand(Release { release, object }))
        release(object);
}

void waitForReleases()
{
    Releaser::instance().waitForIdle();
}

} // namespace qv::core
