/*
 * Grants byte shares of one process-wide budget: a mutex guards the total, and a per-thread count
 * decides whether a request that does not fit waits or is refused.
 */
#include "render/paint/RasterBudget.h"

#include <condition_variable>
#include <mutex>

namespace qv::render {

namespace {

struct PaintBudget
{
    std::mutex mutex;
    std::condition_variable released;
    qint64 inUse = 0;
};

PaintBudget& paintBudget()
{
    static PaintBudget budget;
    return budget;
}

/// Shares the calling thread holds now.
thread_local int t_sharesHeld = 0;

} // namespace

RasterReservation::RasterReservation(qint64 bytes)
{
    // A larger request could never fit and would wait forever.
    if (bytes < 0 || bytes > kPaintRasterBudget)
        return;
    PaintBudget& budget = paintBudget();
    std::unique_lock lock(budget.mutex);
    const auto fits = [&] { return budget.inUse + bytes <= kPaintRasterBudget; };
    if (t_sharesHeld == 0)
        budget.released.wait(lock, fits);
    else if (!fits())
        return;
    budget.inUse += bytes;
    m_bytes = bytes;
    ++t_sharesHeld;
}

RasterReservation::~RasterReservation()
{
    if (m_bytes < 0)
        return;
    PaintBudget& budget = paintBudget();
    {
        const std::lock_guard lock(budget.mutex);
        budget.inUse -= m_bytes;
    }
    // Counted per thread, so a share must end on the thread that took it.
    --t_sharesHeld;
    // Waiters differ in size; waking one might pick one that still cannot fit.
    budget.released.notify_all();
}

qint64 RasterReservation::bytesInUse()
{
    PaintBudget& budget = paintBudget();
    const std::lock_guard lock(budget.mutex);
    return budget.inUse;
}

} // namespace qv::render
