/*
 * Turns the view's visible regions into tile requests and settles each one in turn: tiles touched
 * by an edit are painted at once on the calling thread until the time budget is spent, the rest
 * become background jobs as far as the renderer has room. Frames are built lazily and shared
 * within a pass, so the renders of one spread read the same snapshot. Finished background jobs
 * come back through `receive`, which stores a result only if the cache still accepts the
 * generation it was made at. Requests outlive a pass so that the next one can cancel jobs the view
 * no longer wants.
 */
#include "ui/canvas/tiles/CanvasTileScheduler.h"

#include "ui/canvas/tiles/CanvasTileCache.h"
#include "ui/canvas/tiles/CanvasTileRenderer.h"

#include <QElapsedTimer>
#include <QLineF>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

/// Priority of the caret's tile: before every distance.
constexpr double kCaretPriority = -1;
constexpr double kNanosPerMilli = 1e6;
/// A tile is repaired where edits changed it while that is at most this fraction (its inverse)
/// of the tile: a larger repair costs about what the whole tile does.
constexpr qint64 kRepairAtMostOf = 2;
/// Device pixels added around an edited area before it is repaired, for its rounding to pixels.
constexpr int kRepairMarginPixels = 1;

/// The tile pixels of `edited` (spread points) in the tile at `tileRect`, rounded out and grown
/// by kRepairMarginPixels, within the tile.
QRect repairArea(const QRectF& tileRect, const QRectF& edited, double scale)
{
    const QRectF pixels((edited.left() - tileRect.left()) * scale, (edited.top() - tileRect.top()) * scale,
        edited.width() * scale, edited.height() * scale);
    // QRect takes its bottom right corner as inclusive, hence the minus one: pixels from 10.2 to
    // 20.5 give columns 10 to 20, and the margin then makes them 9 to 21.
    const QRect rounded(QPoint(int(std::floor(pixels.left())), int(std::floor(pixels.top()))),
        QPoint(int(std::ceil(pixels.right())) - 1, int(std::ceil(pixels.bottom())) - 1));
    return rounded.adjusted(-kRepairMarginPixels, -kRepairMarginPixels, kRepairMarginPixels, kRepairMarginPixels)
        .intersected(QRect(0, 0, kTileSize, kTileSize));
}

QElapsedTimer& steadyTimer()
{
    // Started on first use and shared by all schedulers; only differences between readings matter,
    // so the starting point is arbitrary.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

} // namespace

CanvasTileScheduler::CanvasTileScheduler()
    : m_clock([] { return steadyTimer().nsecsElapsed(); })
{ }

void CanvasTileScheduler::invalidated(qint64 pageKey, const QRectF& rect)
{
    m_invalidations.append(TileInvalidation { pageKey, rect });
    m_syncRender = true;
}

// Leaves the renderer alone: with the previous requests gone, `cancelUnwanted` no longer finds
// jobs started before, so these are left to `receive` to refuse or to the caller to cancel.
void CanvasTileScheduler::reset()
{
    m_requests.clear();
    m_ahead.clear();
    m_previousRequests.clear();
    m_invalidations.clear();
    m_rendered.clear();
    m_changedInPass.clear();
    m_syncRender = false;
    m_allTilesPresent = false;
}

void CanvasTileScheduler::run(const Pass& pass, CanvasTileCache& cache, CanvasTileRenderer& renderer)
{
    m_rendered.clear();
    m_changedInPass.clear();
    m_requests = collectRequests(pass.regions, pass.boardCentre, cache);
    // Tiles a step away wait until the view itself is whole.
    m_ahead.clear();
    // Decided before the synchronous part, so a pass that completes the view there still asks for
    // nothing ahead; that waits for the next pass.
    if (m_requests.isEmpty())
        m_ahead = collectRequests(pass.ahead, pass.boardCentre, cache);
    cancelUnwanted(renderer);
    FrameTable frames;
    if (m_syncRender && pass.budgetMs > 0)
        renderEdited(pass, cache, renderer, frames);
    scheduleRest(m_requests, pass, cache, renderer, frames);
    scheduleRest(m_ahead, pass, cache, renderer, frames);
    // Taken after the synchronous part, so it holds exactly what may have been handed to the
    // background, now or in an earlier pass.
    m_previousRequests = m_requests + m_ahead;
    // Edits count for one pass only: edited tiles the budget did not reach have already gone
    // through `scheduleRest` with the others.
    m_invalidations.clear();
    m_syncRender = false;
    // Tiles merely scheduled still count as wanted, so this holds only when nothing visible was
    // missing or stale, or the synchronous part dealt with all of it.
    m_allTilesPresent = m_requests.isEmpty();
    if (m_allTilesPresent)
        cache.dropFallback();
}

QList<CanvasTileRequest> CanvasTileScheduler::collectRequests(
    const QList<TileRegion>& regions, QPointF centre, const CanvasTileCache& cache)
{
    QList<CanvasTileRequest> requests;
    for (const TileRegion& region : regions) {
        if (region.region.isEmpty())
            continue;
        const TileRange range = cache.tileRange(region.region);
        for (int row = range.firstRow; row <= range.lastRow; ++row) {
            for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
                const TileKey key { region.pageKey, column, row };
                const CanvasTile* tile = cache.peek(key);
                // A stale tile is requested just like a missing one.
                if (tile && !tile->stale)
                    continue;
                const QRectF rect = cache.tileRect(key);
                // The offset moves the tile's centre from spread to board points, the space
                // `centre` is in.
                const double distance = QLineF(rect.center() + region.offset, centre).length();
                requests.append(CanvasTileRequest { region.entry, key, rect, distance });
            }
        }
    }
    return requests;
}

void CanvasTileScheduler::cancelUnwanted(CanvasTileRenderer& renderer)
{
    if (renderer.inFlightCount() == 0)
        return;
    QSet<TileKey> wanted;
    for (const CanvasTileRequest& request : std::as_const(m_requests))
        wanted.insert(request.key);
    for (const CanvasTileRequest& request : std::as_const(m_ahead))
        wanted.insert(request.key);
    // Since `m_ahead` is empty while visible tiles are wanted, jobs for tiles a step away are
    // cancelled here and leave the threads to the view.
    for (const CanvasTileRequest& previous : std::as_const(m_previousRequests))
        if (!wanted.contains(previous.key))
            renderer.cancel(previous.key);
}

std::shared_ptr<CanvasTileJob> CanvasTileScheduler::makeTileJob(
    const CanvasTileRequest& request, const Pass& pass, const CanvasTileCache& cache, FrameTable& frames)
{
    auto frame = frames.constFind(request.entry);
    // A null frame is kept in the table too, so a failing factory is not called again for the same
    // entry in this pass.
    if (frame == frames.constEnd())
        frame = frames.insert(request.entry, pass.makeFrame(request.entry));
    if (!*frame)
        return nullptr;
    auto job = std::make_shared<CanvasTileJob>();
    job->frame = *frame;
    job->key = request.key;
    job->rect = request.rect;
    job->cacheGeneration = cache.generation();
    job->imageGeneration = pass.imageGeneration;
    // A tile that edits changed in a small part is repaired there, a line typed into costing a
    // strip of pixels rather than the whole tile.
    if (const CanvasTile* held = cache.peek(request.key); held && held->stale && !held->edited.isNull()) {
        const QRect area = repairArea(request.rect, held->edited, cache.scale());
        // A strip across the full width qualifies up to half the tile's height. The product is
        // taken in 64 bits.
        if (!area.isEmpty() && qint64(area.width()) * area.height() * kRepairAtMostOf <= qint64(kTileSize) * kTileSize) {
            job->base = held->image;
            job->repair = area;
        }
    }
    return job;
}

void CanvasTileScheduler::renderEdited(
    const Pass& pass, CanvasTileCache& cache, CanvasTileRenderer& renderer, FrameTable& frames)
{
    struct Candidate
    {
        double priority = 0;
        // Index into `m_requests`, which must therefore stay unchanged until the loop over the
        // candidates is done.
        qsizetype position = 0;
    };
    QList<Candidate> candidates;
    for (qsizetype i = 0; i < m_requests.size(); ++i) {
        const CanvasTileRequest& request = m_requests.at(i);
        const bool edited = std::any_of(m_invalidations.cbegin(), m_invalidations.cend(),
            [&](const TileInvalidation& inv) { return inv.pageKey == request.key.pageKey && inv.rect.intersects(request.rect); });
        if (!edited)
            continue;
        const bool caretTile = pass.caret && pass.caret->entry == request.entry && request.rect.contains(pass.caret->point);
        candidates.append(Candidate { caretTile ? kCaretPriority : request.distance, i });
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // Position breaks ties, because std::sort alone would leave equally distant tiles in no
        // defined order.
        return a.priority != b.priority ? a.priority < b.priority : a.position < b.position;
    });
    const qint64 start = m_clock();
    const double budgetNanos = pass.budgetMs * kNanosPerMilli;
    QSet<qsizetype> done;
    for (const Candidate& candidate : std::as_const(candidates)) {
        // Checked between tiles, never during one, so the last may overrun: with 4 ms and tiles of
        // 3 ms each, the second starts at 3 ms and ends at 6, and the third is left to the
        // background.
        if (double(m_clock() - start) >= budgetNanos)
            break;
        const CanvasTileRequest& request = m_requests.at(candidate.position);
        // A background job for this tile would only repeat the work; once forgotten, its result is
        // dropped by `takeFinished`.
        renderer.cancel(request.key);
        const std::shared_ptr<CanvasTileJob> job = makeTileJob(request, pass, cache, frames);
        if (!job)
            continue;
        renderCanvasTile(*job);
        if (!job->aborted) {
            const bool stale = !job->complete && pass.imageGeneration != job->imageGeneration;
            m_changedInPass.append(
                TileInvalidation { job->key.pageKey, cache.store(job->key, job->image, job->complete, stale) });
        }
        m_rendered.append(request.key);
        done.insert(candidate.position);
    }
    if (done.isEmpty())
        return;
    QList<CanvasTileRequest> rest;
    for (qsizetype i = 0; i < m_requests.size(); ++i)
        if (!done.contains(i))
            rest.append(m_requests.at(i));
    m_requests = rest;
}

void CanvasTileScheduler::scheduleRest(QList<CanvasTileRequest>& requests, const Pass& pass,
    CanvasTileCache& cache, CanvasTileRenderer& renderer, FrameTable& frames)
{
    std::stable_sort(requests.begin(), requests.end(),
        [](const CanvasTileRequest& a, const CanvasTileRequest& b) { return a.distance < b.distance; });
    for (const CanvasTileRequest& request : std::as_const(requests)) {
        if (const std::shared_ptr<CanvasTileJob> running = renderer.inFlight(request.key)) {
            // A running job is kept while its result can still be stored; otherwise it would only
            // be refused on return, so it makes way for a new one.
            if (cache.accepts(request.key, running->cacheGeneration))
                continue;
            renderer.cancel(request.key);
        }
        if (pass.holdStale && cache.peek(request.key))
            continue; // drawn stale meanwhile, as it is while its render runs
        // Goes on rather than stopping, so that outdated jobs of tiles further out are still
        // cancelled.
        if (renderer.isFull())
            continue;
        renderer.schedule(makeTileJob(request, pass, cache, frames));
    }
}

int CanvasTileScheduler::receive(CanvasTileRenderer& renderer, CanvasTileCache& cache, qint64 imageGeneration,
    bool bound, QList<TileInvalidation>* changed)
{
    int count = 0;
    // Taking the jobs empties the renderer's batch, so those refused below are gone and their
    // tiles must be requested again.
    for (const std::shared_ptr<CanvasTileJob>& job : renderer.takeFinished()) {
        if (job->aborted || !bound || !cache.accepts(job->key, job->cacheGeneration)
            || !sameScale(job->frame->scale, cache.scale()))
            continue;
        // An incomplete tile is worth another render only if images were decoded since: made at
        // count 7 and received at 9 it is stored stale and requested again, received at 7 it is
        // left as it is.
        const bool stale = !job->complete && imageGeneration != job->imageGeneration;
        const QRectF area = cache.store(job->key, job->image, job->complete, stale);
        if (changed)
            changed->append(TileInvalidation { job->key.pageKey, area });
        ++count;
    }
    return count;
}

} // namespace qv::ui
