#pragma once

#include "render/ColorResolver.h"
#include "render/ImageSource.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class QThreadPool;

namespace qv::render {

/// The pool that decodes and converts images in the background. Loads never wait on the cache, so
/// a blocking request made on any other pool, however busy, sees its load finish. A load asked may
/// still be on its way to the pool: wait for loads with waitForImageLoads, not the pool's waitForDone.
QThreadPool* imageLoadPool();

/// Waits up to `msecs` (less than 0: without end) until every load asked so far has run, those
/// still on their way to the pool included; false when the time ran out first.
bool waitForImageLoads(int msecs = -1);

/// Decoded and converted placed images, shared by every thread that paints them: keyed by file
/// identity, size class and conversion, loaded once per key, evicted least recently used within a
/// byte budget. Callable from any thread.
class ImageCache : public QObject
{
    Q_OBJECT

public:
    /// What `get` answers; the numbers are stable.
    enum Status : int { Ready = 0, Loading = 1, Failed = 2 };
    /// How `get` waits.
    enum Mode : int {
        Async = 0, ///< return at once; loads run in the background
        Blocking = 1, ///< wait until the image is there; loads run on the calling thread
    };

    /// The answer of `get`.
    struct Result
    {
        Status status = Failed; ///< ready, loading (with a placeholder) or failed
        QImage image; ///< the image; for Loading a smaller ready variant or null
        QSize sourceSize; ///< full pixel size of the source
        QByteArray vectorData; ///< SVG document of a vector image
        QString message; ///< why it failed; empty otherwise
    };

    /// Key of one stored variant.
    struct Key
    {
        QString identity; ///< ImageRef::cacheKey
        quint64 fileStamp = 0; ///< ImageRef::fileStamp
        int sizeClass = 0; ///< longest side allowed; 0 is full resolution
        quint64 conversionKey = 0; ///< ImageConversion::key; 0 for the image as decoded

        /// Equal when all four fields are equal.
        friend bool operator==(const Key&, const Key&) = default;
    };

    /// Byte budget of the stored images and vector data (512 MiB).
    static constexpr qint64 kDefaultCapacity = qint64(512) << 20;
    /// Smallest size class; classes double up to kLargestSizeClass.
    static constexpr int kSmallestSizeClass = 64;
    /// Largest size class; larger requests load full resolution.
    static constexpr int kLargestSizeClass = 32768;

    /// A cache over a source (null allowed: every request then fails with "No image").
    explicit ImageCache(std::shared_ptr<ImageSource> source, QObject* parent = nullptr);
    /// The same with another byte budget.
    ImageCache(std::shared_ptr<ImageSource> source, qint64 capacity, QObject* parent);
    /// Loads still running keep the shared state alive and announce nothing.
    ~ImageCache() override;

    /// The image for a ref at a drawn size (`requestedSize`, longest side in device pixels, 0 or less
    /// for full resolution; `fullSize` the image's own longest side as recorded, 0 or less if unknown),
    /// converted by `conversion`. Async returns Loading with a placeholder while the load runs.
    Result get(const ImageRef& ref, int requestedSize, int fullSize, const ImageConversion& conversion, Mode mode);

    /// Forgets every variant of one identity, loading ones included: their results are dropped.
    void invalidate(const QString& identity);

    /// Bytes the stored variants hold.
    qint64 bytesInUse() const;
    /// The byte budget.
    qint64 capacity() const;

    /// The size class for a drawn size and the image's own size (see `get`): a power of two from
    /// kSmallestSizeClass, or 0 for full resolution when that is no larger.
    static int sizeClassFor(int requestedSize, int fullSize);

Q_SIGNALS:
    /// A load or conversion of the identity finished (also when its result was dropped); emitted on
    /// the cache's thread.
    void imageReady(const QString& identity);

public:
    struct Entry;
    struct State;

private:
    std::shared_ptr<State> m_state;
};

/// Hash of a cache key over all four fields.
size_t qHash(const ImageCache::Key& key, size_t seed = 0) noexcept;

} // namespace qv::render
