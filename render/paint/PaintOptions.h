#pragma once

// What a page painting is asked to do and what it reports back. Every output (screen tiles,
// thumbnails, plates, image export, printing, PDF) paints through the same painter and differs only
// in these options and in its colour resolver.

#include "core/Id.h"

#include <QList>
#include <QRawFont>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QPainter;

namespace qv::model {
class DocumentData;
struct DrawItem;
}

namespace qv::render {

class ColorResolver;
class ImageCache;

/// What to paint: a document spread, or a master spread.
struct SpreadRef
{
    int spread = -1; ///< index of a document spread; -1 for a master spread
    core::Id master = core::kNoId; ///< the master's id; 0 for a document spread
};

/// The visible items of one spread of one snapshot in painting order, worked out once by a caller
/// that paints the spread many times (the canvas, tile by tile); null: each painting works it out.
using SharedPaintList = std::shared_ptr<const QList<model::DrawItem>>;

/// The spread a page lies on: {-1, master} for a master page, {spread index, 0} for a document page,
/// {-1, 0} for an unknown page.
SpreadRef spreadRefForPage(const model::DocumentData& doc, core::Id page);

/// Which page boxes painting is clipped to; the numbers are stable.
enum class PageClip : int { none = 0, page = 1, bleed = 2, slug = 3 };

/// How a spread is painted. A value type: copies carry the callbacks along.
struct PaintOptions
{
    /// Asked per composed line: (story, first position, position after the last); false skips it.
    using TextFilter = std::function<bool(quint64 story, int start, int end)>;

    PageClip clip = PageClip::none; ///< clip painting to the page boxes of the spread
    int displayPerformance = 1; ///< image quality of the view: 0 fast, 1 typical, 2 high
    bool preserveObjectLevel = true; ///< a graphic frame's own display setting wins over the view's
    int proxySize = 1024; ///< longest side in device pixels of a typical-quality image (64 at least)
    ColorResolver* resolver = nullptr; ///< null: defaultResolver()
    ImageCache* imageCache = nullptr; ///< null: no image is loaded and image frames count as loading
    bool waitForImages = false; ///< ask the cache to load on the calling thread and wait
    bool output = false; ///< for output: non-printing items and placeholders left out, images at high quality
    bool hideNonPrinting = false; ///< non-printing items left out, as output would (a screen preview)
    bool vectorOutput = false; ///< the painter records vectors: effects become groups, images full size
    double effectsResolution = 4.0; ///< device pixels per point of shadows rasterised for vector output
    bool paintPaper = true; ///< fill the page boxes with the paper colour first
    bool paintText = true; ///< paint composed text
    bool paintImages = true; ///< paint placed images
    bool antialiasing = true; ///< antialiased shapes and text
    QRectF visibleRect; ///< area of interest in spread points; items missing it are skipped; null: all
    QSet<core::Id> excludedObjects; ///< top-level items not to paint
    TextFilter textFilter; ///< handed to the text frame painter
    /// Handed to the text frame painter: told the characters of glyphs that each stand for a cluster
    /// of several (a ligature) before their run is drawn, with the run's font.
    std::function<void(const QRawFont&, const QList<quint32>& glyphs, const QStringList& texts)> clusterTexts;
    std::function<void(QPainter&)> underlay; ///< painted after the paper, before the first item
    SharedPaintList items; ///< the painted spread's visible items, when known: of the same snapshot
    const std::atomic<bool>* cancel = nullptr; ///< polled before each top-level item
    std::function<void(int done, int total)> progress; ///< before each top-level item and once at the end
};

/// What a painting did.
struct PaintResult
{
    bool complete = true; ///< false when an image or text frame was left out or drawn from a placeholder
    bool cancelled = false; ///< painting stopped on the cancel flag
    int itemsPainted = 0; ///< top-level items handed to the item painter
    int imagesLoading = 0; ///< images still loading, or not asked for because there is no cache
    int imagesFailed = 0; ///< images whose load failed
    int textsPending = 0; ///< text frames whose story is not composed yet
    QList<core::Id> incompleteObjects; ///< objects drawn incompletely, each once
    QString error; ///< why an image helper made no image; empty otherwise

    /// Adds another painting's result: counters summed, flags combined, new incomplete ids appended.
    void merge(const PaintResult& other);
    /// Records an object drawn incompletely.
    void markIncomplete(core::Id object);
};

} // namespace qv::render
