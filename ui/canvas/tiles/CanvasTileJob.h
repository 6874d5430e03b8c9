#pragma once

// What one tile render is given and gives back. A frame holds everything the renders of one
// spread in one scheduling pass share and is never changed once built; a job names one tile,
// carries the generations it was made at and receives the image. Only these cross to the
// renderer's threads.

#include "render/furniture/ScreenFurniture.h"
#include "render/paint/PaintOptions.h"
#include "text/results/LayoutSnapshot.h"
#include "ui/canvas/tiles/TileKey.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>

namespace qv::model {
class DocumentData;
}

namespace qv::render {
class ColorResolver;
class ImageCache;
} // namespace qv::render

namespace qv::ui {

/// The immutable inputs of the tile renders of one spread in one pass.
struct CanvasTileFrame
{
    std::shared_ptr<const model::DocumentData> snapshot; ///< the document as it is now
    text::LayoutSnapshot layout; ///< its text layout; null when there is none yet
    render::SpreadRef ref; ///< the spread
    std::shared_ptr<render::ColorResolver> resolver; ///< the document's screen resolver, read only
    render::ImageCache* imageCache = nullptr; ///< the document's decoded images (thread-safe); may be null
    render::PaintOptions paint; ///< page painting: clip, non-printing items, quality, antialiasing
    render::FurnitureOptions furniture; ///< guides, grids, edges and marks painted into the tiles
    bool furnitureOn = false; ///< whether the furniture is painted at all
    double scale = 0; ///< device pixels per point

    /// The spread's visible items in painting order, worked out by the first render that asks
    /// and shared by the others, so that no tile sorts and filters the whole spread for its
    /// items, edges and marks.
    render::SharedPaintList paintList() const;

private:
    mutable std::once_flag m_paintListOnce;
    mutable render::SharedPaintList m_paintList;
};

/// One tile render. The GUI thread fills the inputs before handing the job over and reads the
/// results only once the renderer handed it back; the cancel flag alone is written while a worker
/// may read it.
struct CanvasTileJob
{
    std::shared_ptr<const CanvasTileFrame> frame;
    TileKey key;
    QRectF rect; ///< the tile in spread points
    qint64 cacheGeneration = 0; ///< the cache's generation when the job was made
    qint64 imageGeneration = 0; ///< the view's count of decoded images when the job was made
    std::atomic<bool> cancel { false };
    /// A repair in place of a whole render: the tile's last image (null: nothing painted), whose
    /// pixels `repair` (tile device pixels, inside the tile) alone are painted anew; an empty
    /// `repair` renders the whole tile.
    QImage base;
    QRect repair;
    QImage image; ///< the result: kTileSize square, premultiplied ARGB; null when nothing was painted
    bool complete = true; ///< nothing was missing
    bool aborted = false; ///< painting stopped early or never began
    qint64 renderTimeUs = 0;
};

/// One tile wanted by a scheduling pass.
struct CanvasTileRequest
{
    int entry = -1; ///< layout entry
    TileKey key;
    QRectF rect; ///< the tile in spread points
    double distance = 0; ///< points from the tile's centre to the board point at the widget's centre
};

/// Renders one tile into its job, on any thread.
void renderCanvasTile(CanvasTileJob& job);

} // namespace qv::ui
