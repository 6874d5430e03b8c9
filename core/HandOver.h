#pragma once

// Work handed to another thread so that the ThreadSanitizer build sees the hand-over. Qt is not
// built for the checker: the locks inside QThreadPool are out of its sight, so what the starting
// thread wrote before a start would read as racing with the task that reads it.

#include <QRunnable>
#include <QThreadPool>

#include <utility>

#if defined(__SANITIZE_THREAD__)
#define QV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QV_THREAD_SANITIZER 1
#endif
#endif

#ifdef QV_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace qv::core {

#ifdef QV_THREAD_SANITIZER
/// A task that takes over, before it runs, what the thread that made it did up to then.
template<typename Work> class HandedOverTask final : public QRunnable
{
public:
    explicit HandedOverTask(Work work)
        : m_work(std::move(work))
    {
        __tsan_release(this);
    }
    void run() override
    {
        __tsan_acquire(this);
        m_work();
    }

private:
    Work m_work;
};
#endif

/// Starts `work` on `pool` as QThreadPool::start does; in the ThreadSanitizer build the task first
/// takes over what this thread did before the start, which the pool hands over unseen.
template<typename Work> void startOnPool(QThreadPool& pool, Work&& work)
{
#ifdef QV_THREAD_SANITIZER
    pool.start(new HandedOverTask<std::decay_t<Work>>(std::forward<Work>(work)));
#else
    pool.start(std::forward<Work>(work));
#endif
}

} // namespace qv::core
