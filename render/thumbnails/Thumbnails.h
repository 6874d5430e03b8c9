#pragma once

// Small images of the pages of one document for the Pages panel. A request answers at once with
// the image at hand (possibly stale or null); when the page's content key changed since that image
// was made, the page joins a bounded queue that the object's own pool renders newest first, and
// thumbnailReady(page) asks the caller to request again. A view scrolled past many pages thus
// renders what it shows now, and the pages it passed fall out of the queue.

#include "core/Id.h"
#include "text/results/LayoutSnapshot.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <memory>

namespace qv::model {
class DocumentData;
}

namespace qv::render {

class ColorResolver;
class ImageCache;
class ThumbnailsPrivate;

/// A hash of everything on a page that can change its look: the page, its master, the swatch and
/// style revisions, the layers, and every item painted on or reaching into the page with its
/// contents, stories and composed frames. Never 0 for a page the snapshot holds; 0 otherwise.
quint64 thumbnailContentKey(const model::DocumentData& doc, const text::LayoutSnapshot* layout, core::Id page);

/// What a thumbnail service has done and holds, for benchmarks and tests.
struct ThumbnailStatistics
{
    qint64 rendersStarted = 0; ///< renders handed to the pool since construction
    qint64 requestsDropped = 0; ///< queued requests that newer ones pushed out
    int queued = 0; ///< requests waiting for a render thread now
    int running = 0; ///< renders running now
    qint64 keptBytes = 0; ///< bytes of the images held now
};

/// The page thumbnails of one document. Lives on the GUI thread.
class Thumbnails : public QObject
{
    Q_OBJECT

public:
    /// How many requests wait for a render thread unless `setQueueLimit` says otherwise.
    static constexpr int kDefaultQueueLimit = 64;

    /// Creates the render pool of `threads` threads; 0: half the ideal thread count, at least one.
    explicit Thumbnails(QObject* parent = nullptr, int threads = 0);
    /// Stops running renders, waits for them and delivers no signal afterwards.
    ~Thumbnails() override;

    /// The snapshot, layout, resolver and image cache (not owned) thumbnails are painted from.
    /// A different resolver or cache makes every thumbnail stale; entries of vanished pages go.
    void setDocument(std::shared_ptr<const model::DocumentData> snapshot, const text::LayoutSnapshot& layout,
        std::shared_ptr<ColorResolver> resolver, ImageCache* cache);

    /// The page's image fitted into `size` device pixels. When it is missing, stale or of another
    /// size and no render runs for the page, the page is queued (or moved to the queue's newest
    /// end) for a render at this size. Null for an unknown page or an empty size.
    QImage thumbnail(core::Id page, const QSize& size);
    /// The image held for the page, whatever its content key or size, without queuing a render;
    /// null when none was made yet.
    QImage heldThumbnail(core::Id page) const;

    /// At most `limit` requests (at least 1) wait for a render thread; the oldest go first. A
    /// view sets it to what it can show on two screens.
    void setQueueLimit(int limit);
    /// The limit of the queue.
    int queueLimit() const;
    /// What the service has done and holds.
    ThumbnailStatistics statistics() const;

Q_SIGNALS:
    /// A new image for the page was stored.
    void thumbnailReady(qv::core::Id page);

private:
    /// Hands the newest queued requests to free render threads.
    void startRenders();
    /// Renders one page on the pool; the result comes back to the GUI thread.
    void startRender(core::Id page, const QSize& size, quint64 key);

    std::unique_ptr<ThumbnailsPrivate> d;
};

} // namespace qv::render
