#include "render/ImageCache.h"

#include "core/OrderedWorker.h"
#include "core/ThreadPriority.h"
#include "model/ImageLink.h"
#include "model/snapshot/DocumentData.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHashFunctions>
#include <QMetaObject>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace qv::render {

namespace {

constexpr int kFileSizeShift = 20; // the size moves above the millisecond bits that change most
constexpr int kFullClassRank = 1 << 30; // class 0 (full resolution) outranks every real class
constexpr int kMinLoadThreads = 2; // one slow file must not hold up every other

QString noImage()
{
    return QStringLiteral("No image");
}

} // namespace

/// One stored variant.
struct ImageCache::Entry
{
    /// Where the variant stands; private to the cache, distinct from Status.
    enum class Phase { loading, ready, failed };

    Phase state = Phase::loading;
    quint64 token = 0; ///< the load that owns a loading entry
    QImage image;
    color::Profile profile;
    QSize sourceSize;
    QByteArray vectorData;
    QString message;
    qint64 bytes = 0; ///< accounted size
    quint64 lastUse = 0; ///< use tick of the last hit or store
};

/// Shared by the cache object and every load in flight; the last of them frees it.
struct ImageCache::State
{
    std::mutex mutex;
    std::condition_variable changed; ///< woken after every completion and invalidation
    ImageCache* owner = nullptr; ///< receives imageReady; cleared when the cache goes
    std::shared_ptr<ImageSource> source;
    QHash<Key, ImageCache::Entry> entries;
    qint64 capacity = kDefaultCapacity;
    qint64 bytesInUse = 0;
    quint64 useTick = 0;
    quint64 nextToken = 1;

    /// Stores an entry under a key and evicts the least recently used ready entries beyond the budget.
    void store(const Key& key, ImageCache::Entry entry);
};

namespace {

using Entry = ImageCache::Entry;

/// What a completion needs to store one load's result.
struct Completion
{
    std::shared_ptr<ImageCache::State> state;
    ImageCache::Key key;
    ImageCache::Key sourceKey;
    ImageConversion::Function convert;
    quint64 token = 0;

    void run(const Entry& input) const;
};

Entry entryFromData(ImageData data)
{
    Entry e;
    if (!data.ok || (data.image.isNull() && data.vectorData.isEmpty())) {
        e.state = Entry::Phase::failed;
        e.message = data.error;
        return e;
    }
    e.state = Entry::Phase::ready;
    e.image = std::move(data.image);
    e.profile = std::move(data.profile);
    e.sourceSize = data.sourceSize;
    e.vectorData = std::move(data.vectorData);
    return e;
}

bool isLoading(const QHash<ImageCache::Key, Entry>& entries, const ImageCache::Key& key, quint64 token)
{
    const auto it = entries.constFind(key);
    return it != entries.constEnd() && it->state == Entry::Phase::loading && it->token == token;
}

void Completion::run(const Entry& input) const
{
    const bool converting = key.conversionKey != 0;
    Entry output = input;
    if (converting && input.state == Entry::Phase::ready && !input.image.isNull() && convert) {
        output.image = convert(input.image, input.profile);
        output.profile = color::Profile();
    }
    const std::lock_guard lock(state->mutex);
    if (converting && isLoading(state->entries, sourceKey, token))
        state->store(sourceKey, input);
    // A missing entry or another token means the entry was invalidated: the result is dropped.
    if (isLoading(state->entries, key, token))
        state->store(key, std::move(output));
    state->changed.notify_all();
    if (ImageCache* owner = state->owner) {
        QMetaObject::invokeMethod(
            owner, [owner, identity = key.identity] { Q_EMIT owner->imageReady(identity); }, Qt::QueuedConnection);
    }
}

ImageCache::Result resultOf(const Entry& e)
{
    ImageCache::Result r;
    if (e.state == Entry::Phase::failed) {
        r.message = e.message;
        return r;
    }
    r.status = ImageCache::Ready;
    r.image = e.image;
    r.sourceSize = e.sourceSize;
    r.vectorData = e.vectorData;
    return r;
}

} // namespace

void ImageCache::State::store(const Key& key, Entry entry)
{
    if (const auto it = entries.constFind(key); it != entries.constEnd())
        bytesInUse -= it->bytes;
    entry.bytes = entry.image.sizeInBytes() + entry.vectorData.size();
    entry.lastUse = ++useTick;
    bytesInUse += entry.bytes;
    entries.insert(key, std::move(entry));
    while (bytesInUse > capacity) {
        auto oldest = entries.end();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->state == Entry::Phase::ready && !(it.key() == key)
                && (oldest == entries.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        }
        if (oldest == entries.end())
            break;
        bytesInUse -= oldest->bytes;
        entries.erase(oldest);
    }
}

namespace {

/// The image load pool. A pool thread is made, when none is idle, by the thread that starts a
/// load, and inherits its priority for the rest of its life: a load asked on a lowered thread (a
/// tile render) is therefore started by the starter, a thread of normal priority made by a thread
/// of normal priority, in the order asked, lest every later load run lowered too. Each cache starts
/// the starter when made: caches are made on threads of normal priority before a lowered thread asks
/// one for a load, so such a load finds the starter running.
class LoadPool : public QThreadPool
{
public:
    static LoadPool& instance()
    {
        // Lives to the end of the process and, like the global pool, lets running loads finish
        // then; the starter, a member, hands over what waits before the pool's own end waits.
        static LoadPool pool;
        return pool;
    }

    /// Starts `task` from a thread of normal priority.
    void startLoad(QRunnable* task)
    {
        // A hand is refused while the starter is not running: not yet started from a
        // normal-priority thread, or stopping or stopped at close. The load then starts here, as
        // it would without a starter.
        if (core::isThisThreadLowered() && m_starter.hand(std::move(task)))
            return;
        start(task);
    }

    /// Starts the starter, when the calling thread is of normal priority and it is not running.
    void startStarterHere()
    {
        if (!core::isThisThreadLowered() && m_starter.start())
            qAddPostRoutine(&LoadPool::stopStarter);
    }

    /// Waits for the starter, then for the pool.
    bool waitForLoads(QDeadlineTimer deadline)
    {
        return m_starter.waitForIdle(deadline) && waitForDone(deadline);
    }

private:
    LoadPool() { setMaxThreadCount(std::max(kMinLoadThreads, QThread::idealThreadCount())); }

    /// Hands over what waits and ends the starter (the application closes).
    static void stopStarter() { instance().m_starter.stop(); }

    /// Starts one load on the pool, on the starter's thread.
    static void startOnPool(QRunnable*& task) { instance().start(task); }

    // Stopped, handing over what waits, before the QThreadPool base waits for the loads at its end.
    core::OrderedWorker<QRunnable*> m_starter { &LoadPool::startOnPool, 0 };
};

} // namespace

QThreadPool* imageLoadPool()
{
    return &LoadPool::instance();
}

bool waitForImageLoads(int msecs)
{
    return LoadPool::instance().waitForLoads(QDeadlineTimer(msecs));
}

QString ImageRef::cacheKey() const
{
    if (embedded)
        return QStringLiteral("embedded:%1").arg(embeddedId);
    return path();
}

quint64 ImageRef::fileStamp() const
{
    if (embedded)
        return quint64(data.size());
    return (quint64(fileSize) << kFileSizeShift) ^ quint64(modifiedMs);
}

QString ImageRef::displayName() const
{
    if (embedded && !name.isEmpty())
        return name;
    return QFileInfo(path()).fileName();
}

ImageRef imageRefFor(const model::DocumentData& data, const model::ImageLink& link)
{
    ImageRef ref;
    ref.absolutePath = link.absolutePath;
    ref.relativePath = link.relativePath;
    ref.embedded = link.embedded;
    ref.embeddedId = link.embeddedId;
    ref.modifiedMs = link.modifiedMs;
    ref.fileSize = link.fileSize;
    if (link.embedded) {
        if (const auto it = data.embedded.constFind(link.embeddedId); it != data.embedded.constEnd()) {
            ref.data = it->data;
            ref.name = it->name;
        }
    }
    return ref;
}

void ImageSource::loadAsync(const ImageRef& ref, int sizeClass, Done done)
{
    LoadPool::instance().startLoad(QRunnable::create([self = weak_from_this().lock(), ref, sizeClass, done = std::move(done)]() {
        if (self)
            done(self->load(ref, sizeClass));
    }));
}

size_t qHash(const ImageCache::Key& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.identity, key.fileStamp, key.sizeClass, key.conversionKey);
}

ImageCache::ImageCache(std::shared_ptr<ImageSource> source, QObject* parent)
    : ImageCache(std::move(source), kDefaultCapacity, parent)
{
}

ImageCache::ImageCache(std::shared_ptr<ImageSource> source, qint64 capacity, QObject* parent)
    : QObject(parent)
    , m_state(std::make_shared<State>())
{
    m_state->owner = this;
    m_state->source = std::move(source);
    m_state->capacity = capacity;
    // Made on a thread of normal priority before any load is asked: the load pool's starter starts here.
    LoadPool::instance().startStarterHere();
}

ImageCache::~ImageCache()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->owner = nullptr;
}

int ImageCache::sizeClassFor(int requestedSize, int fullSize)
{
    if (requestedSize <= 0)
        return 0;
    int sizeClass = kSmallestSizeClass;
    while (sizeClass < requestedSize && sizeClass < kLargestSizeClass)
        sizeClass *= 2;
    if (sizeClass < requestedSize)
        return 0;
    if (fullSize > 0 && sizeClass >= fullSize)
        return 0;
    return sizeClass;
}

ImageCache::Result ImageCache::get(
    const ImageRef& ref, int requestedSize, int fullSize, const ImageConversion& conversion, Mode mode)
{
    Result result;
    State& s = *m_state;
    if (ref.isEmpty() || !s.source) {
        result.message = noImage();
        return result;
    }
    Key key { ref.cacheKey(), ref.fileStamp(), sizeClassFor(requestedSize, fullSize),
        conversion.convert ? conversion.key : 0 };
    Key sourceKey = key;
    sourceKey.conversionKey = 0;
    const bool converting = key.conversionKey != 0;

    std::unique_lock lock(s.mutex);
    for (;;) {
        if (const auto it = s.entries.find(key); it != s.entries.end()) {
            if (it->state != Entry::Phase::loading) {
                it->lastUse = ++s.useTick;
                return resultOf(*it);
            }
            if (mode == Async)
                break;
            s.changed.wait(lock);
            continue;
        }
        std::optional<Entry> input; // the decoded source, when a conversion finds it at hand
        if (converting) {
            if (const auto it = s.entries.find(sourceKey); it != s.entries.end()) {
                if (it->state == Entry::Phase::loading) {
                    if (mode == Async)
                        break;
                    s.changed.wait(lock);
                    continue;
                }
                it->lastUse = ++s.useTick;
                input = *it;
            }
        }
        const Completion completion { m_state, key, sourceKey, conversion.convert, s.nextToken++ };
        Entry loading;
        loading.token = completion.token;
        s.entries.insert(key, loading);
        if (converting && !input && conversion.perPlate)
            s.entries.insert(sourceKey, loading);
        const std::shared_ptr<ImageSource> source = s.source;
        lock.unlock();
        if (mode == Blocking) {
            completion.run(input ? *input : entryFromData(source->load(ref, key.sizeClass)));
            lock.lock();
            continue;
        }
        if (input)
            LoadPool::instance().startLoad(QRunnable::create([completion, entry = std::move(*input)] { completion.run(entry); }));
        else
            source->loadAsync(ref, key.sizeClass, [completion](ImageData data) { completion.run(entryFromData(std::move(data))); });
        lock.lock();
        if (const auto it = s.entries.constFind(key); it != s.entries.constEnd() && it->state != Entry::Phase::loading)
            continue; // the source finished at once
        break;
    }

    // Loading: show the largest ready variant of the same file and conversion meanwhile.
    result.status = Loading;
    int bestRank = -1;
    for (auto it = s.entries.cbegin(); it != s.entries.cend(); ++it) {
        const Key& k = it.key();
        if (it->state != Entry::Phase::ready || it->image.isNull() || k.identity != key.identity
            || k.fileStamp != key.fileStamp || k.conversionKey != key.conversionKey)
            continue;
        const int rank = k.sizeClass == 0 ? kFullClassRank : k.sizeClass;
        if (rank > bestRank) {
            bestRank = rank;
            result.image = it->image;
            result.sourceSize = it->sourceSize;
        }
    }
    return result;
}

void ImageCache::invalidate(const QString& identity)
{
    State& s = *m_state;
    const std::lock_guard lock(s.mutex);
    for (auto it = s.entries.begin(); it != s.entries.end();) {
        if (it.key().identity == identity) {
            s.bytesInUse -= it->bytes;
            it = s.entries.erase(it);
        } else {
            ++it;
        }
    }
    s.changed.notify_all();
}

qint64 ImageCache::bytesInUse() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->bytesInUse;
}

qint64 ImageCache::capacity() const
{
    return m_state->capacity;
}

} // namespace qv::render
