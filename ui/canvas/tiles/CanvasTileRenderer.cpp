#include "ui/canvas/tiles/CanvasTileRenderer.h"

#include "core/ThreadPriority.h"
#include "render/page/PagePainter.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QPainter>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace qv::ui {

namespace {

/// Most threads a view renders tiles on: the GUI thread and the layout keep cores of their own.
constexpr int kMaxTileThreads = 4;
/// Device pixels painted beyond each tile edge, so antialiased edges of items just outside it show.
constexpr double kTileBleedPixels = 2;
/// Device pixels of room the tile is painted with on every side and then cut from: the raster
/// engine clips a path at the image's edge with a coverage a step or two off from the same edge
/// painted inside a larger image, which would show as a seam between two tiles.
constexpr int kTilePadPixels = 2;

/// Lowers the calling pool thread below the GUI thread, once; each thread of the renderer's own
/// pool sets it for itself, so no other thread of the program is touched.
void runBelowTheGuiThread()
{
    thread_local bool lowered = false;
    if (!lowered)
        core::lowerThisThreadPriority(core::kBackgroundNiceness);
    lowered = true;
}

/// What a premultiplied tile holds: nothing at all, or nothing but opaque pixels.
struct TileCoverage
{
    bool empty = true;
    bool opaque = true;
};

TileCoverage coverageOf(const QImage& image)
{
    TileCoverage coverage;
    const int width = image.width();
    for (int y = 0; y < image.height() && (coverage.empty || coverage.opaque); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        quint32 any = 0;
        quint32 all = 0xff000000u;
        for (int x = 0; x < width; ++x) {
            any |= line[x];
            all &= line[x];
        }
        coverage.empty = coverage.empty && any == 0;
        coverage.opaque = coverage.opaque && (all & 0xff000000u) == 0xff000000u;
    }
    return coverage;
}

} // namespace

struct CanvasTileRenderer::Channel
{
    std::mutex mutex;
    std::vector<std::shared_ptr<CanvasTileJob>> finished;
    bool notified = false;
    /// Tasks started and not yet finished or dropped from the pool's queue.
    std::atomic<int> unfinished { 0 };
};

namespace {

/// One job on the pool: render unless already cancelled, hand the job to the channel, and post
/// the completion when this job opens a batch.
class TileTask : public QRunnable
{
public:
    TileTask(std::shared_ptr<CanvasTileJob> job, std::shared_ptr<CanvasTileRenderer::Channel> channel,
        QObject* context, std::function<void()> completion)
        : m_job(std::move(job))
        , m_channel(std::move(channel))
        , m_context(context)
        , m_completion(std::move(completion))
    {
        ++m_channel->unfinished;
    }

    /// A task the pool drops from its queue unrun (cancelAll clears it) finishes here.
    ~TileTask() override { finish(); }

    TileTask(const TileTask&) = delete;
    TileTask& operator=(const TileTask&) = delete;

    void run() override
    {
        runBelowTheGuiThread();
        if (m_job->cancel.load())
            m_job->aborted = true;
        else
            renderCanvasTile(*m_job);
        // Before the job is handed over, so that the completion it posts sees room for another.
        finish();
        bool wasNotified = false;
        {
            const std::lock_guard lock(m_channel->mutex);
            m_channel->finished.push_back(m_job);
            wasNotified = std::exchange(m_channel->notified, true);
        }
        if (!wasNotified)
            QMetaObject::invokeMethod(m_context, m_completion, Qt::QueuedConnection);
    }

private:
    void finish()
    {
        if (std::exchange(m_counted, false))
            --m_channel->unfinished;
    }

    std::shared_ptr<CanvasTileJob> m_job;
    std::shared_ptr<CanvasTileRenderer::Channel> m_channel;
    QObject* m_context; // lives until the pool has finished
    std::function<void()> m_completion;
    bool m_counted = true;
};

} // namespace

int CanvasTileRenderer::defaultThreadCount(int idealThreads)
{
    return std::max(1, std::min(idealThreads - 1, kMaxTileThreads));
}

CanvasTileRenderer::CanvasTileRenderer(std::function<void()> completion, int threads)
    : m_completion(std::move(completion))
    , m_channel(std::make_shared<Channel>())
    , m_context(std::make_unique<QObject>())
    , m_pool(std::make_unique<QThreadPool>())
{
    const int count = threads > 0 ? threads : defaultThreadCount(QThread::idealThreadCount());
    m_pool->setMaxThreadCount(count);
    m_pool->setExpiryTimeout(-1);
    m_inFlightLimit = 2 * count;
}

CanvasTileRenderer::~CanvasTileRenderer()
{
    cancelAll();
    m_pool->waitForDone();
}

int CanvasTileRenderer::unfinishedCount() const
{
    return m_channel->unfinished.load();
}

int CanvasTileRenderer::threadCount() const
{
    return m_pool->maxThreadCount();
}

void CanvasTileRenderer::schedule(const std::shared_ptr<CanvasTileJob>& job)
{
    if (!job)
        return;
    cancel(job->key);
    m_inFlight.insert(job->key, job);
    start(job);
}

void CanvasTileRenderer::start(const std::shared_ptr<CanvasTileJob>& job)
{
    m_pool->start(new TileTask(job, m_channel, m_context.get(), m_completion));
}

void CanvasTileRenderer::cancel(const TileKey& key)
{
    const std::shared_ptr<CanvasTileJob> job = m_inFlight.take(key);
    if (job)
        job->cancel.exchange(true);
}

void CanvasTileRenderer::cancelAll()
{
    for (const std::shared_ptr<CanvasTileJob>& job : std::as_const(m_inFlight))
        job->cancel.exchange(true);
    m_inFlight.clear();
    m_pool->clear();
}

QList<std::shared_ptr<CanvasTileJob>> CanvasTileRenderer::takeFinished()
{
    std::vector<std::shared_ptr<CanvasTileJob>> finished;
    {
        const std::lock_guard lock(m_channel->mutex);
        finished.swap(m_channel->finished);
        m_channel->notified = false;
    }
    QList<std::shared_ptr<CanvasTileJob>> current;
    for (const std::shared_ptr<CanvasTileJob>& job : finished) {
        const auto it = m_inFlight.constFind(job->key);
        if (it == m_inFlight.constEnd() || it->get() != job.get())
            continue;
        m_inFlight.erase(it);
        current.append(job);
    }
    return current;
}

void CanvasTileRenderer::waitForDone()
{
    m_pool->waitForDone();
}

render::SharedPaintList CanvasTileFrame::paintList() const
{
    std::call_once(m_paintListOnce, [this] {
        if (snapshot)
            m_paintList = std::make_shared<const QList<model::DrawItem>>(render::paintList(*snapshot, ref));
    });
    return m_paintList;
}

namespace {

/// Paints the job's spread into `target`, whose pixel (0, 0) is tile pixel `origin` of the job's
/// tile moved by `pad` pixels, over the spread points `visible`; false when it was cancelled.
bool paintTileArea(CanvasTileJob& job, QImage& target, QPoint origin, int pad, const QRectF& visible)
{
    const CanvasTileFrame& frame = *job.frame;
    QPainter painter(&target);
    painter.translate(pad - double(kTileSize) * job.key.column - origin.x(),
        pad - double(kTileSize) * job.key.row - origin.y());
    painter.scale(frame.scale, frame.scale);
    render::PaintOptions options = frame.paint;
    const double bleed = kTileBleedPixels / frame.scale;
    options.visibleRect = visible.adjusted(-bleed, -bleed, bleed, bleed);
    options.cancel = &job.cancel;
    options.resolver = frame.resolver.get();
    options.imageCache = frame.imageCache;
    options.items = frame.paintList();
    render::FurnitureOptions furniture = frame.furniture;
    furniture.items = options.items;
    const bool behind = furniture.guidesInBack || furniture.gridsInBack;
    if (frame.furnitureOn && behind) {
        options.underlay = [&frame, &furniture](QPainter& under) {
            render::paintFurnitureBehind(&under, *frame.snapshot, frame.ref, furniture);
        };
    }
    const text::LayoutSnapshot* layout = frame.layout.isNull() ? nullptr : &frame.layout;
    const render::PaintResult result = render::paintPage(painter, frame.snapshot, layout, frame.ref, options);
    job.aborted = result.cancelled || job.cancel.load();
    job.complete = result.complete;
    if (!job.aborted && frame.furnitureOn) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        render::paintFurniture(&painter, *frame.snapshot, layout, frame.ref, furniture);
    }
    return !job.aborted;
}

/// The whole tile, painted with room on every side and cut from it.
QImage paintWholeTile(CanvasTileJob& job)
{
    QImage padded(kTileSize + 2 * kTilePadPixels, kTileSize + 2 * kTilePadPixels, QImage::Format_ARGB32_Premultiplied);
    padded.fill(Qt::transparent);
    paintTileArea(job, padded, QPoint(), kTilePadPixels, job.rect);
    return padded.copy(kTilePadPixels, kTilePadPixels, kTileSize, kTileSize);
}

/// The job's base tile with its `repair` pixels painted anew: the area is painted with the room
/// a whole tile has and cut from it the same way, so its pixels are those a whole tile gets.
QImage repairTile(CanvasTileJob& job)
{
    const QRect area = job.repair;
    QImage patch(area.width() + 2 * kTilePadPixels, area.height() + 2 * kTilePadPixels,
        QImage::Format_ARGB32_Premultiplied);
    patch.fill(Qt::transparent);
    const double side = double(kTileSize) / job.frame->scale;
    const QRectF visible(job.rect.left() + area.left() * side / kTileSize, job.rect.top() + area.top() * side / kTileSize,
        area.width() * side / kTileSize, area.height() * side / kTileSize);
    if (!paintTileArea(job, patch, area.topLeft(), kTilePadPixels, visible))
        return {};
    QImage image = job.base.isNull() ? QImage() : job.base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        image = QImage(kTileSize, kTileSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft(), patch, QRect(kTilePadPixels, kTilePadPixels, area.width(), area.height()));
    return image;
}

} // namespace

void renderCanvasTile(CanvasTileJob& job)
{
    QElapsedTimer timer;
    timer.start();
    const CanvasTileFrame& frame = *job.frame;
    if (!frame.snapshot || frame.scale <= 0) {
        job.aborted = true;
        return;
    }
    const bool repairing = !job.repair.isEmpty() && QRect(0, 0, kTileSize, kTileSize).contains(job.repair);
    job.image = repairing ? repairTile(job) : paintWholeTile(job);
    job.base = QImage();
    if (job.aborted)
        return;
    const TileCoverage coverage = coverageOf(job.image);
    if (coverage.empty) {
        // Most tiles of the pasteboard hold nothing: kept as a null image they take no memory.
        job.image = QImage();
    } else if (coverage.opaque) {
        // The same bits read as opaque pixels, which the view copies instead of blending.
        job.image.reinterpretAsFormat(QImage::Format_RGB32);
    }
    job.renderTimeUs = timer.nsecsElapsed() / 1000;
}

} // namespace qv::ui
