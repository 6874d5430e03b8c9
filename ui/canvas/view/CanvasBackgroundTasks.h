#pragma once

// The view's tasks on Qt's global pool (the separations previews): each gets a cancel flag of its
// own that the painter polls, so that the view can stop them before it waits for them when it
// binds another document or goes away.

#include <QFuture>
#include <QList>

#include <atomic>
#include <functional>
#include <memory>

namespace qv::ui {

/// Background tasks that can be stopped. GUI thread only; the tasks run on the global pool.
class CanvasBackgroundTasks
{
public:
    /// The flag a task receives: set when the view no longer wants its result.
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;

    CanvasBackgroundTasks() = default;
    /// Cancels and waits.
    ~CanvasBackgroundTasks();

    CanvasBackgroundTasks(const CanvasBackgroundTasks&) = delete;
    CanvasBackgroundTasks& operator=(const CanvasBackgroundTasks&) = delete;

    /// Runs `task` on the global pool with its cancel flag (hand it to the painter's `cancel`).
    QFuture<void> start(std::function<void(const std::atomic<bool>& cancel)> task);
    /// Sets every task's cancel flag, then waits for all of them and forgets them.
    void cancelAndWait();
    /// Forgets the tasks that have finished.
    void prune();
    /// Tasks not yet finished (or not yet pruned).
    qsizetype count() const { return m_tasks.size(); }

private:
    struct Running
    {
        QFuture<void> future;
        CancelFlag cancel;
    };
    QList<Running> m_tasks;
};

} // namespace qv::ui
