/*
 * Starts callables on Qt's global pool and keeps each future paired with its cancel flag until it
 * is pruned or waited for.
 */
#include "ui/canvas/view/CanvasBackgroundTasks.h"

#include <QtConcurrent/QtConcurrentRun>

namespace qv::ui {

CanvasBackgroundTasks::~CanvasBackgroundTasks()
{
    cancelAndWait();
}

QFuture<void> CanvasBackgroundTasks::start(std::function<void(const std::atomic<bool>& cancel)> task)
{
    prune();
    CancelFlag cancel = std::make_shared<std::atomic<bool>>(false);
    // The lambda shares ownership of the flag, so the reference the task polls stays valid
    // whatever happens to the list entry.
    QFuture<void> future = QtConcurrent::run([task = std::move(task), cancel] { task(*cancel); });
    m_tasks.append(Running { future, cancel });
    return future;
}

void CanvasBackgroundTasks::cancelAndWait()
{
    // Every flag first, so that the tasks stop together rather than one after another.
    for (const Running& running : std::as_const(m_tasks))
        running.cancel->store(true);
    for (Running& running : m_tasks)
        running.future.waitForFinished();
    m_tasks.clear();
}

void CanvasBackgroundTasks::prune()
{
    m_tasks.removeIf([](const Running& running) { return running.future.isFinished(); });
}

} // namespace qv::ui
