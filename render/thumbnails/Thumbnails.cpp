#include "render/thumbnails/Thumbnails.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "render/ColorResolver.h"
#include "render/page/PagePainter.h"

#include <QHash>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <deque>

namespace qv::render {

namespace {

using core::Id;

/// Where every content key starts.
constexpr size_t kThumbnailKeySeed = 1374496523;

/// Folds values into a 64-bit key, one after another (the combination step of Qt's qHashMulti).
class KeyBuilder
{
public:
    template<typename T>
    KeyBuilder& operator<<(const T& value)
    {
        m_key ^= qHash(value, 0) + 0x9e3779b9 + (m_key << 6) + (m_key >> 2);
        return *this;
    }
    quint64 key() const { return quint64(m_key) | 1; }

private:
    size_t m_key = kThumbnailKeySeed;
};

/// The story whose text an object shows: a text frame's, or the story of its text on a path.
Id storyShownBy(const model::PageObject& object)
{
    return object.kind == model::ObjectKind::textFrame ? object.story : object.textPath.story;
}

/// An item with its contents: ids, revisions, their stories and their composed frames.
void addItemContent(KeyBuilder& key, const model::DocumentData& doc, const text::LayoutSnapshot* layout,
    const model::DrawItem& item)
{
    key << item.object << item.offset.x() << item.offset.y() << int(item.fromMaster);
    for (const Id id : doc.objectAndContents(item.object)) {
        const model::PageObject* object = doc.object(id);
        if (!object)
            continue;
        key << id << object->revision;
        const Id storyId = storyShownBy(*object);
        if (const model::Story* story = doc.story(storyId))
            key << storyId << story->revision;
        if (layout && storyId != core::kNoId)
            key << layout->frameSequence({ id, item.fromMaster ? item.page : core::kNoId });
    }
}

/// The largest rendering of a page that fits into `size` device pixels; null when there is none.
QImage renderThumbnail(const std::shared_ptr<const model::DocumentData>& snapshot,
    const text::LayoutSnapshot* layout, Id page, const QSize& size, PaintOptions options)
{
    if (!snapshot || size.isEmpty())
        return {};
    const QSizeF pageSize = snapshot->pageSize(page);
    if (pageSize.isEmpty())
        return {};
    const double scale = std::min(size.height() / pageSize.height(), size.width() / pageSize.width());
    options.clip = PageClip::page;
    return renderPageImage(snapshot, layout, page, scale, options, nullptr);
}

} // namespace

quint64 thumbnailContentKey(const model::DocumentData& doc, const text::LayoutSnapshot* layout, Id page)
{
    const model::PagePlacement placement = doc.pagePlacement(page);
    if (!placement.page)
        return 0;
    if (layout && layout->isNull())
        layout = nullptr;
    KeyBuilder key;
    key << page << placement.rect.width() << placement.rect.height() << placement.page->master
        << doc.swatchRevision << doc.styleRevision;
    for (const model::Layer& layer : doc.layers)
        key << layer.id << int(layer.visible) << int(layer.printable);
    for (const model::DrawItem& item : paintList(doc, spreadRefForPage(doc, page))) {
        if (item.page == page || sceneBoundsAt(doc, item.object, item.offset).intersects(placement.rect))
            addItemContent(key, doc, layout, item);
    }
    return key.key();
}

/// One page's thumbnail as last rendered, and its request.
struct ThumbnailEntry
{
    QImage image; ///< null until the first render finishes
    quint64 renderedKey = 0; ///< content key the image was rendered for; 0: stale
    QSize renderedSize; ///< size it was requested at
    QSize wantedSize; ///< size of the queued request
    bool running = false; ///< a render for the page runs
    bool queued = false; ///< the page waits in the queue
};

class ThumbnailsPrivate
{
public:
    std::shared_ptr<const model::DocumentData> snapshot;
    text::LayoutSnapshot layout;
    std::shared_ptr<ColorResolver> resolver;
    ImageCache* imageCache = nullptr;
    int displayPerformance = 1;
    QHash<Id, ThumbnailEntry> entries;
    QHash<Id, quint64> keys; ///< content keys of the current snapshot
    /// Pages waiting for a render thread, the newest request at the back. Kept on the GUI thread
    /// alone, so that a request is taken up only when a thread is free and can still be dropped.
    std::deque<Id> queue;
    int queueLimit = Thumbnails::kDefaultQueueLimit;
    int running = 0;
    qint64 rendersStarted = 0;
    qint64 requestsDropped = 0;
    /// Bumped whenever every thumbnail turns stale; a render started before stores a stale image.
    quint64 generation = 0;
    QThreadPool pool;
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);

    quint64 keyOf(Id page)
    {
        if (!snapshot)
            return 0;
        const auto memo = keys.constFind(page);
        if (memo != keys.constEnd())
            return *memo;
        const quint64 key = thumbnailContentKey(*snapshot, &layout, page);
        keys.insert(page, key);
        return key;
    }

    /// Drops the oldest requests beyond the limit.
    void trimQueue()
    {
        while (int(queue.size()) > queueLimit) {
            const auto entry = entries.find(queue.front());
            if (entry != entries.end())
                entry->queued = false;
            queue.pop_front();
            ++requestsDropped;
        }
    }

    /// Moves `page` to the newest end of the queue, or appends it.
    void enqueue(Id page, ThumbnailEntry& entry)
    {
        if (entry.queued)
            queue.erase(std::find(queue.begin(), queue.end(), page));
        entry.queued = true;
        queue.push_back(page);
        trimQueue();
    }
};

Thumbnails::Thumbnails(QObject* parent, int threads)
    : QObject(parent)
    , d(std::make_unique<ThumbnailsPrivate>())
{
    d->pool.setMaxThreadCount(threads > 0 ? threads : std::max(1, QThread::idealThreadCount() / 2));
}

Thumbnails::~Thumbnails()
{
    // Completions already posted to this object are dropped with it; none is posted after the wait.
    d->cancel->store(true);
    d->pool.waitForDone();
}

void Thumbnails::setDocument(std::shared_ptr<const model::DocumentData> snapshot,
    const text::LayoutSnapshot& layout, std::shared_ptr<ColorResolver> resolver, ImageCache* cache)
{
    const bool stale = resolver != d->resolver || cache != d->imageCache;
    d->snapshot = std::move(snapshot);
    d->layout = layout;
    d->resolver = std::move(resolver);
    d->imageCache = cache;
    d->keys.clear();
    if (stale) {
        ++d->generation;
        for (ThumbnailEntry& entry : d->entries)
            entry.renderedKey = 0;
    }
    if (!d->snapshot)
        return;
    for (auto it = d->entries.begin(); it != d->entries.end();) {
        if (!it->running && !d->snapshot->page(it.key()))
            it = d->entries.erase(it);
        else
            ++it;
    }
    std::erase_if(d->queue, [this](Id page) { return !d->entries.contains(page); });
}

QImage Thumbnails::thumbnail(Id page, const QSize& size)
{
    const quint64 key = d->keyOf(page);
    if (key == 0 || size.isEmpty())
        return {};
    ThumbnailEntry& entry = d->entries[page];
    if ((entry.renderedKey == key && entry.renderedSize == size) || entry.running)
        return entry.image;
    entry.wantedSize = size;
    const QImage image = entry.image;
    d->enqueue(page, entry);
    startRenders();
    return image;
}

QImage Thumbnails::heldThumbnail(Id page) const
{
    const auto found = d->entries.constFind(page);
    return found == d->entries.constEnd() ? QImage() : found->image;
}

void Thumbnails::setQueueLimit(int limit)
{
    d->queueLimit = std::max(1, limit);
    d->trimQueue();
}

int Thumbnails::queueLimit() const
{
    return d->queueLimit;
}

ThumbnailStatistics Thumbnails::statistics() const
{
    ThumbnailStatistics figures;
    figures.rendersStarted = d->rendersStarted;
    figures.requestsDropped = d->requestsDropped;
    figures.queued = int(d->queue.size());
    figures.running = d->running;
    for (const ThumbnailEntry& entry : std::as_const(d->entries))
        figures.keptBytes += entry.image.sizeInBytes();
    return figures;
}

void Thumbnails::startRenders()
{
    while (d->running < d->pool.maxThreadCount() && !d->queue.empty()) {
        const Id page = d->queue.back();
        d->queue.pop_back();
        const auto found = d->entries.find(page);
        if (found == d->entries.end())
            continue;
        found->queued = false;
        // The key of the snapshot at hand now, which may be newer than the request's.
        const quint64 key = d->keyOf(page);
        if (key == 0 || (found->renderedKey == key && found->renderedSize == found->wantedSize))
            continue;
        found->running = true;
        ++d->running;
        ++d->rendersStarted;
        startRender(page, found->wantedSize, key);
    }
}

void Thumbnails::startRender(Id page, const QSize& size, quint64 key)
{
    PaintOptions options;
    options.resolver = d->resolver.get();
    options.imageCache = d->imageCache;
    options.displayPerformance = d->displayPerformance;
    options.waitForImages = true;
    options.cancel = d->cancel.get();
    // The task holds its own references: the snapshot, layout, resolver and cancel flag outlive any
    // later setDocument; the cache outlives this object, which waits for the task.
    (void)QtConcurrent::run(&d->pool,
        [this, page, size, key, generation = d->generation, snapshot = d->snapshot, layout = d->layout,
            resolver = d->resolver, cancel = d->cancel, options] {
            const QImage image
                = renderThumbnail(snapshot, layout.isNull() ? nullptr : &layout, page, size, options);
            if (cancel->load())
                return;
            QMetaObject::invokeMethod(
                this,
                [this, page, size, key, generation, image] {
                    --d->running;
                    ThumbnailEntry& done = d->entries[page];
                    done.running = false;
                    done.image = image;
                    done.renderedKey = generation == d->generation ? key : 0;
                    done.renderedSize = size;
                    Q_EMIT thumbnailReady(page);
                    startRenders();
                },
                Qt::QueuedConnection);
        });
}

} // namespace qv::render
