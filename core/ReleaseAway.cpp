#include "core/ReleaseAway.h"

#include "core/OrderedWorker.h"
#include "core/ThreadPriority.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <utility>
#include <vector>

namespace qv::core {

namespace {

using Release = std::pair<void (*)(const void*), const void*>;

/// One thread of low priority that frees what the main thread hands it, in the order handed.
/// With kMaxPendingReleases waiting or being freed, the main thread frees at once itself, so that
/// a release thread starved of processor time never lets memory pile up.
class Releaser
{
public:
    static Releaser& instance()
    {
        static Releaser releaser;
        return releaser;
    }

    /// Hands `release` over, starting the thread if need be; false when it is to be done at once
    /// (the queue is full). Called on the main thread alone, which the thread must not outrank.
    bool hand(Release release)
    {
        if (m_worker.start())
            qAddPostRoutine(&Releaser::stopInstance);
        return m_worker.hand(std::move(release), kMaxPendingReleases);
    }

    /// Waits until everything handed over so far is freed.
    void waitForIdle() { m_worker.waitForIdle(); }

private:
    /// Frees what is left and ends the thread (the application closes); a later hand starts it again.
    static void stopInstance() { instance().m_worker.stop(); }

    static void freeOne(Release& release) { release.first(release.second); }

    OrderedWorker<Release> m_worker { &Releaser::freeOne, kBackgroundNiceness };
};

/// Set by leaveReleasesToExit.
std::atomic<bool> releasesLeftToExit { false };

/// What the main thread released once releases were left to the exit: held here, where it stays
/// reachable to the end (a leak checker does not count it), and never freed. The list itself is
/// never destroyed either, lest the exit free it before the leak checker looks.
std::vector<const void*>& leftToExit()
{
    static auto* const left = new std::vector<const void*>();
    return *left;
}

} // namespace

void runAwayFromMainThread(void (*release)(const void*), const void* object)
{
    const QCoreApplication* app = QCoreApplication::instance();
    const bool onMainThread = app && QThread::currentThread() == app->thread();
    if (onMainThread && releasesLeftToExit.load(std::memory_order_relaxed)) {
        try {
            leftToExit().push_back(object);
            return;
        } catch (const std::bad_alloc&) {
            // No room to keep it in: freed as before.
        }
    }
    if (!onMainThread || QCoreApplication::closingDown()
        || !Releaser::instance().hand(Release { release, object }))
        release(object);
}

void leaveReleasesToExit()
{
    releasesLeftToExit.store(true, std::memory_order_relaxed);
}

void waitForReleases()
{
    Releaser::instance().waitForIdle();
}

} // namespace qv::core
