#pragma once

// Small images of the pages of one document for the Pages panel. A request answers at once with
// the image at hand (possibly stale or null); when the page's content key changed since that image
// was made, a render starts on the object's own pool and thumbnailReady(page) asks the caller to
// request again.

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

/// The page thumbnails of one document. Lives on the GUI thread.
class Thumbnails : public QObject
{
    Q_OBJECT

public:
    /// Creates the render pool: half the ideal thread count, at least one thread.
    explicit Thumbnails(QObject* parent = nullptr);
    /// Stops running renders, waits for them and delivers no signal afterwards.
    ~Thumbnails() override;

    /// The snapshot, layout, resolver and image cache (not owned) thumbnails are painted from.
    /// A different resolver or cache makes every thumbnail stale; entries of vanished pages go.
    void setDocument(std::shared_ptr<const model::DocumentData> snapshot, const text::LayoutSnapshot& layout,
        std::shared_ptr<ColorResolver> resolver, ImageCache* cache);

    /// The page's image fitted into `size` device pixels; starts a render when it is missing, stale
    /// or of another size and none runs for the page. Null for an unknown page or an empty size.
    QImage thumbnail(core::Id page, const QSize& size);

Q_SIGNALS:
    /// A new image for the page was stored.
    void thumbnailReady(qv::core::Id page);

private:
    std::unique_ptr<ThumbnailsPrivate> d;
};

} // namespace qv::render
