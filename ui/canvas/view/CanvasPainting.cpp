/*
 * Paints the canvas from cached tiles and keeps that cache filled. A paint first runs a tile pass,
 * which matches the cache to the current scale and settings, takes in finished tiles and schedules
 * wanted ones. It then fills the background, draws each visible spread with shadows, substitutes
 * for missing tiles and the tiles, and ends with live overlays, tools and a dragged guide. Outside
 * a paint, runBackgroundTilePass does the same tile work and asks for repaints. Background,
 * shadows and pages share one CanvasPaintPass, since the first two leave out pixels that the pages
 * will cover.
 */
#include "ui/canvas/view/CanvasView_p.h"

#include "core/ColorValue.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "render/ColorResolver.h"
#include "render/furniture/ScreenFurniture.h"
#include "render/page/PagePainter.h"
#include "services/links/LinkService.h"
#include "services/session/OpenDocument.h"
#include "services/settings/Preferences.h"
#include "text/query/StoryQueries.h"
#include "ui/canvas/tool/Tool.h"
#include "ui/canvas/view/CanvasChangeTracking.h"
#include "ui/widgets/theme/Theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QSet>

#include <cmath>

namespace qv::ui {

namespace {

/// Offset of the shadow under each page, in pixels.
constexpr double kPageShadowPx = 3;
/// How far ahead of the view, in view heights, tiles are kept warm up and down: a page up or
/// down scrolls four fifths of the view, and the next page at a whole page's zoom is as near.
constexpr double kAheadStepFraction = 0.8;
/// Opacity of the composition highlights.
constexpr int kHighlightAlpha = 90;
/// Side of an overset mark in tiles, in device pixels at a ratio of 1.
constexpr double kOversetMarkPx = 8;

/// The whole pixels lying wholly inside `rect`.
QRect wholePixelsInside(const QRectF& rect)
{
    // QRect's second corner is inclusive, hence the -1: a span from 0.3 to 10.7 gives pixels 1 to
    // 9. A span without a whole pixel, such as 0.2 to 0.9, ends before it starts and is empty.
    return QRect(QPoint(int(std::ceil(rect.left())), int(std::ceil(rect.top()))),
        QPoint(int(std::floor(rect.right())) - 1, int(std::floor(rect.bottom())) - 1));
}

} // namespace

/// The page painter's clip and filter for a screen mode: outside normal mode only what prints,
/// within the trimmed page, the bleed or the slug.
render::PageClip screenModeClip(int mode)
{
    // Any other value, even one outside the enumeration, ends in the default and is cut to the
    // trimmed page.
    switch (CanvasScreenMode(mode)) {
    case CanvasScreenMode::normal:
        return render::PageClip::none;
    case CanvasScreenMode::bleed:
        return render::PageClip::bleed;
    case CanvasScreenMode::slug:
        return render::PageClip::slug;
    default:
        return render::PageClip::page;
    }
}


double CanvasView::Private::deviceScale() const
{
    // Device pixels per board point, the scale handed to the tile cache.
    return q->devicePixelRatioF() * geometry.scale();
}

bool CanvasView::Private::furnitureShown() const
{
    return q->screenMode() == int(CanvasScreenMode::normal) && plates.isEmpty();
}

// Maps spread points to view pixels. With a scale of 2, an offset of 100 and a scroll of 40 the
// shift is 120, so spread point 10 lands at 140. The index must be valid, as at() does not check
// it for the caller.
QTransform CanvasView::Private::spreadTransform(int entry) const
{
    const CanvasLayoutEntry& e = layout.entries.at(entry);
    const double s = geometry.scale();
    const QPointF shift = (e.offset - geometry.scroll) * s;
    return QTransform(s, 0, 0, s, shift.x(), shift.y());
}

QList<TileRegion> CanvasView::Private::aheadRegions() const
{
    QList<TileRegion> ahead;
    if (!plates.isEmpty())
        return ahead; // the separations preview renders spreads of its own
    const QRectF visible = geometry.visibleBoard(viewSize());
    // For a view 1000 high the regions lie 800 lower and 800 higher, so each still overlaps the
    // visible part by a fifth. The lower one is listed first.
    const double step = kAheadStepFraction * visible.height();
    for (const double dy : { step, -step }) {
        const QRectF board = visible.translated(0, dy);
        for (int i = 0; i < layout.entries.size(); ++i) {
            const CanvasLayoutEntry& e = layout.entries.at(i);
            const QRectF region = board.translated(-e.offset).intersected(e.bandRect.translated(-e.offset));
            if (!region.isEmpty())
                ahead.append(TileRegion { i, pageKey(e.ref), region, e.offset });
        }
    }
    return ahead;
}

// The part of the spread's band in view, in spread coordinates. Scheduling, opaque cover and
// painting all derive their tiles from it, so they must keep using the same region.
QRectF CanvasView::Private::visibleRegion(int entry) const
{
    const CanvasLayoutEntry& e = layout.entries.at(entry);
    const QRectF visible = geometry.visibleBoard(viewSize()).translated(-e.offset);
    return visible.intersected(e.bandRect.translated(-e.offset));
}

// Hashes the settings that change how tiles look; a new key makes syncCache cancel the renders
// under way. The text thread flag is left out on purpose, because threads are painted live and not
// into tiles. A setting newly passed to tiles in makeTileFrame belongs here too.
quint64 CanvasView::Private::frameSettingsKey() const
{
    size_t key = qHashMulti(0, q->screenMode(), flags.guides, flags.frameEdges, flags.documentGrid,
        flags.baselineGrid, !plates.isEmpty());
    if (const services::Preferences* prefs = q->preferences())
        key = qHashMulti(key, int(prefs->displayPerformance()), prefs->antialiasing(), prefs->preserveObjectLevel(),
            prefs->guidesInBack(), prefs->highlightOverset());
    // 0 is the key of a cache that has seen no frame yet.
    return key == 0 ? 1 : quint64(key);
}

// Returns true if the scale or the settings changed, which makes what is on screen out of date as
// a whole.
bool CanvasView::Private::syncCache()
{
    tileCache.setByteBudget(CanvasTileCache::byteBudgetFor(viewSize(), q->devicePixelRatioF()));
    // The scheduler's answer must be read before forgetPresence() below clears what it knows about
    // the tiles of the old scale.
    const bool scaled = tileCache.setScale(deviceScale(), scheduler.allTilesPresent());
    if (scaled)
        scheduler.forgetPresence();
    const bool rekeyed = tileCache.setFrameKey(frameSettingsKey());
    // Renders still queued were made for the former scale or settings.
    if (scaled || rekeyed)
        renderer->cancelAll();
    return scaled || rekeyed;
}

QList<TileInvalidation> CanvasView::Private::receiveTiles()
{
    QList<TileInvalidation> changed;
    scheduler.receive(*renderer, tileCache, imageGeneration, bool(bound), &changed);
    return changed;
}

// The order matters: the cache takes its new scale and key before finished tiles are received, and
// only then can the scheduler tell what is missing. Without a document, without entries or while
// hidden, finished tiles are still taken in but no new ones are scheduled. The result lists the
// areas that changed, both on arrival and during scheduling.
QList<TileInvalidation> CanvasView::Private::runTilePass(bool* cacheChanged)
{
    const bool synced = syncCache();
    if (cacheChanged)
        *cacheChanged = synced;
    QList<TileInvalidation> changed = receiveTiles();
    if (!bound || layout.entries.isEmpty() || !q->isVisible())
        return changed;
    scheduleTiles();
    changed += scheduler.changedInPass();
    return changed;
}

void CanvasView::Private::runBackgroundTilePass()
{
    bool cacheChanged = false;
    const QList<TileInvalidation> changed = runTilePass(&cacheChanged);
    // A new scale or new settings affect the whole view. The single areas are requested as well,
    // and Qt merges the requests into one paint.
    if (cacheChanged)
        q->update();
    repaintTiles(changed);
}

// Gathers what a tile render needs into one shared object, so that rendering works from a fixed
// state and not from the live view. Null if the entry does not exist or no document is bound.
std::shared_ptr<const CanvasTileFrame> CanvasView::Private::makeTileFrame(int entry) const
{
    const CanvasLayoutEntry* e = layout.entry(entry);
    if (!e || !bound)
        return nullptr;
    auto frame = std::make_shared<CanvasTileFrame>();
    frame->snapshot = q->snapshot();
    frame->layout = q->layoutSnapshot();
    frame->ref = e->ref;
    frame->resolver = bound->displayResolver();
    frame->imageCache = q->imageCache();
    // The cache's scale, which tileTarget also uses to place the tiles.
    frame->scale = tileCache.scale();
    const int mode = q->screenMode();
    frame->paint.clip = screenModeClip(mode);
    frame->paint.hideNonPrinting = mode != int(CanvasScreenMode::normal);
    const services::Preferences* prefs = q->preferences();
    if (prefs) {
        frame->paint.displayPerformance = int(prefs->displayPerformance());
        frame->paint.preserveObjectLevel = prefs->preserveObjectLevel();
        frame->paint.antialiasing = prefs->antialiasing();
    }
    frame->furnitureOn = furnitureShown();
    if (frame->furnitureOn) {
        render::FurnitureOptions& f = frame->furniture;
        const double ratio = q->devicePixelRatioF();
        // Furniture in tiles is measured in device pixels. At a ratio of 2 a line is 2 wide and an
        // overset mark 16, which look like 1 and 8 on the view.
        f.lineWidth = ratio;
        f.handleSize = kOversetMarkPx * ratio;
        f.bleedAndSlug = true;
        f.margins = f.columns = f.guides = flags.guides;
        f.frameEdges = flags.frameEdges;
        f.documentGrid = flags.documentGrid;
        f.baselineGrid = flags.baselineGrid;
        f.textThreads = false; // painted live over the tiles: they follow the selection
        // Without preferences overset marks are on, while guides and grids stay in front.
        f.oversetMarks = prefs ? prefs->highlightOverset() : true;
        f.guidesInBack = f.gridsInBack = prefs && prefs->guidesInBack();
        if (prefs) {
            f.bleedColor = prefs->bleedGuideColor();
            f.slugColor = prefs->slugGuideColor();
        }
        f.threadColor = Theme::color(ColorRole::Accent);
        f.oversetColor = Theme::color(ColorRole::Error);
    }
    return frame;
}

void CanvasView::Private::scheduleTiles()
{
    CanvasTileScheduler::Pass pass;
    for (const int i : q->visibleSpreads()) {
        const CanvasLayoutEntry& e = layout.entries.at(i);
        const qint64 key = pageKey(e.ref);
        // paintCanvasPage draws this spread from its separation preview instead, so its tiles
        // would never be shown.
        if (!plates.isEmpty() && !previews.value(key).image.isNull())
            continue;
        pass.regions.append(TileRegion { i, key, visibleRegion(i), e.offset });
    }
    pass.ahead = aheadRegions();
    const QSizeF size = viewSize();
    pass.boardCentre = geometry.viewToBoard(QPointF(size.width() / 2, size.height() / 2));
    // The caret comes in view pixels and goes through the board to a spread and a point on it. It
    // is left out if it is null or lies on no spread.
    if (editingText() && hooks.caretRect) {
        const QRectF caret = hooks.caretRect();
        if (!caret.isNull()) {
            const QPointF board = geometry.viewToBoard(caret.center());
            const int entry = entryAtBoard(board);
            if (const CanvasLayoutEntry* e = layout.entry(entry))
                pass.caret = TileCaret { entry, board - e->offset };
        }
    }
    pass.budgetMs = syncBudgetMs;
    pass.imageGeneration = imageGeneration;
    pass.holdStale = heldTilesTimer.isActive();
    // A callback, so a frame is built only for an entry the scheduler asks about.
    pass.makeFrame = [this](int entry) { return makeTileFrame(entry); };
    scheduler.run(pass, tileCache, *renderer);
}

void CanvasView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!d->bound || d->layout.entries.isEmpty()) {
        painter.fillRect(rect(), Theme::color(ColorRole::Canvas));
        return;
    }
    // Run before anything is drawn, so that tiles arriving now already appear in this paint.
    const QList<TileInvalidation> received = d->runTilePass();
    const QList<int> visible = visibleSpreads();
    const CanvasPaintPass pass { event->region(), d->paperHidesWhatIsUnder() };
    // Areas inside the region being painted are left out, since requesting them would cause
    // another paint of the same pixels.
    d->repaintTiles(received, pass.region); // what this paint leaves out, in the next
    d->paintCanvasBackground(painter, visible, pass);
    for (const int i : visible)
        d->paintCanvasPage(painter, i, pass);

    // Turned on only after the pages, whose tiles and fills lie on pixel bounds or need no smooth
    // edges.
    painter.setRenderHint(QPainter::Antialiasing, true);
    d->paintPageOverlays(painter, visible);
    d->paintViewOverlays(painter);
}

void CanvasView::Private::paintViewOverlays(QPainter& painter)
{
    // Each overlay reports what it painted, and the record of changes since then starts anew,
    // because everything is fresh at this point.
    for (ViewOverlay& overlay : viewOverlays)
        overlay.painted = overlay.paint(painter);
    changedSinceOverlays = QRectF();
    // Collects the area covered by the tools. One tool that cannot tell its bounds makes the whole
    // area unknown, and the optional then stays empty even if the next tool has bounds.
    toolsPainted = QRectF();
    for (Tool* tool : { currentTool, temporaryTool }) {
        if (!tool)
            continue;
        tool->paint(&painter);
        const std::optional<QRectF> bounds = tool->paintBounds();
        if (toolsPainted && bounds)
            *toolsPainted |= *bounds;
        else
            toolsPainted.reset();
    }
    paintGuideDrag(painter);
}

void CanvasView::Private::repaintTiles(const QList<TileInvalidation>& changed, const QRegion& painting)
{
    CanvasInvalidation areas;
    for (const TileInvalidation& area : changed)
        areas.addRect(area.pageKey, area.rect);
    // The areas arrive as page keys with rectangles and become one view region, from which the
    // part already being painted is taken away.
    QRegion region = invalidationInView(areas);
    region -= painting;
    if (!region.isEmpty())
        q->update(region);
}

// The spread's band in view pixels, cut to the widget. It is empty when the spread is out of
// sight.
QRectF CanvasView::Private::bandInView(int entry) const
{
    const CanvasLayoutEntry& e = layout.entries.at(entry);
    return q->spreadRectToView(entry, e.bandRect.translated(-e.offset)).intersected(q->rect());
}

// Rounds the origin of the spread, not each tile, so all its tiles share one grid of device
// pixels. At a ratio of 2 an origin at device pixel 31 puts column 0 at 15.5 on the view, which is
// still a whole device pixel.
QRectF CanvasView::Private::tileTarget(int entry, int column, int row) const
{
    const CanvasLayoutEntry& e = layout.entries.at(entry);
    const double ratio = q->devicePixelRatioF();
    const double s = tileCache.scale();
    // Whole device pixels, halves away from zero, so that neighbouring tiles meet without a seam.
    const double gx = std::round((e.offset.x() - geometry.scroll.x()) * s);
    const double gy = std::round((e.offset.y() - geometry.scroll.y()) * s);
    return QRectF((column * kTileSize + gx) / ratio, (row * kTileSize + gy) / ratio, kTileSize / ratio,
        kTileSize / ratio);
}

// The view pixels that tiles will paint with full opacity. Only RGB32 tiles count, because that
// format has no alpha; others may let the background through. A spread shown as a separation
// preview draws no tiles and so covers nothing.
QRegion CanvasView::Private::opaqueTileCover(int entry) const
{
    const CanvasLayoutEntry& e = layout.entries.at(entry);
    const QRectF band = bandInView(entry);
    if (band.isEmpty() || (!plates.isEmpty() && !previews.value(pageKey(e.ref)).image.isNull()))
        return {};
    // Only pixels wholly inside both the tile and the band's clip take the tile's colour.
    const QRect clip = wholePixelsInside(band);
    const qint64 key = pageKey(e.ref);
    const TileRange range = tileCache.tileRange(visibleRegion(entry));
    QRegion cover;
    for (int row = range.firstRow; row <= range.lastRow; ++row)
        for (int column = range.firstColumn; column <= range.lastColumn; ++column)
            if (const CanvasTile* tile = tileCache.peek(TileKey { key, column, row });
                tile && tile->image.format() == QImage::Format_RGB32)
                cover += wholePixelsInside(tileTarget(entry, column, row)).intersected(clip);
    return cover;
}

void CanvasView::Private::paintCanvasBackground(QPainter& painter, const QList<int>& visible, const CanvasPaintPass& pass)
{
    const QColor canvas = Theme::color(ColorRole::Canvas);
    // With a translucent canvas colour nothing is left out and the whole region is filled.
    if (canvas.alpha() != 255) {
        for (const QRect& part : pass.region)
            painter.fillRect(part, canvas);
        return;
    }
    // The pages draw their opaque tiles, and opaque paper, over the canvas colour: filling under
    // them too would fill most of the view twice each paint.
    QRegion background = pass.region;
    for (const int i : visible) {
        background -= opaqueTileCover(i);
        if (pass.paperHides)
            background -= paperCover(i);
    }
    for (const QRect& part : background)
        painter.fillRect(part, canvas);
}

// Needs a bound document. Both papers must be opaque because any page pixel may come from a tile
// or from the fill that replaces a missing one. With plates chosen the answer is no, as the pages
// are then not filled with paper.
bool CanvasView::Private::paperHidesWhatIsUnder() const
{
    const std::shared_ptr<render::DisplayColorResolver> resolver = bound->displayResolver();
    if (!plates.isEmpty() || !resolver)
        return false;
    // The paper the view fills where tiles are missing, and the paper the tiles are painted on.
    const QColor missing = resolver->color(core::paperColor(), render::ColorUse {});
    const QColor tiled = resolver->color(core::paperColor(), { render::ColorUse::paper, false, core::kNoId });
    return missing.isValid() && missing.alpha() == 255 && tiled.isValid() && tiled.alpha() == 255;
}

// The pixels that paper is sure to cover. A page from 10.4 to 200.6 is first drawn in to 11.4 and
// 199.6, which leaves pixels 12 to 198.
QRegion CanvasView::Private::paperCover(int entry) const
{
    const CanvasLayoutEntry& e = layout.entries.at(entry);
    const QRect clip = wholePixelsInside(bandInView(entry));
    QRegion cover;
    // A pixel in from each edge: a tile's grid is rounded to whole pixels, so its page edge may
    // lie up to a pixel from where the view puts it.
    for (const QRectF& page : e.spread.pageRects)
        cover += wholePixelsInside(q->spreadRectToView(entry, page).adjusted(1, 1, -1, -1)).intersected(clip);
    return cover;
}

void CanvasView::Private::paintCanvasPage(QPainter& painter, int entry, const CanvasPaintPass& pass)
{
    const CanvasLayoutEntry& e = layout.entries.at(entry);
    const QRectF band = bandInView(entry);
    if (band.isEmpty() || !pass.region.intersects(band.toAlignedRect()))
        return;
    painter.save();
    painter.setClipRect(band);
    const std::shared_ptr<const model::DocumentData> doc = q->snapshot();
    const int mode = q->screenMode();
    // Shadows go first, so that paper and tiles hide the part under the page.
    if (mode == int(CanvasScreenMode::normal))
        paintPageShadows(painter, entry, pass);
    const qint64 key = pageKey(e.ref);
    if (!plates.isEmpty()) {
        const SeparationPreview preview = previews.value(key);
        if (!preview.image.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(q->spreadRectToView(entry, preview.rect), preview.image);
            painter.restore();
            return;
        }
    }

    const QRectF region = visibleRegion(entry);
    const TileRange range = tileCache.tileRange(region);

    // A region of whole pixels clips far faster than a path; a pixel more at a fractional
    // ratio is painted over by the tile that is there.
    QRegion missing;
    for (int row = range.firstRow; row <= range.lastRow; ++row)
        for (int column = range.firstColumn; column <= range.lastColumn; ++column)
            if (!tileCache.peek(TileKey { key, column, row }))
                missing += tileTarget(entry, column, row).toAlignedRect();
    if (!missing.isEmpty()) {
        painter.save();
        // Intersecting keeps the band's clip in force; replacing it would let substitutes spill
        // beyond the spread.
        painter.setClipRegion(missing, Qt::IntersectClip);
        if (plates.isEmpty()) {
            const std::shared_ptr<render::DisplayColorResolver> resolver = bound->displayResolver();
            const QColor paper = resolver ? resolver->color(core::paperColor(), render::ColorUse {}) : QColor();
            if (paper.isValid() && paper.alpha() > 0)
                for (const core::Id page : e.spread.pages)
                    painter.fillRect(q->spreadRectToView(entry, render::pageBox(*doc, page, screenModeClip(mode))), paper);
        }
        // Substitute tiles are stretched to their rectangle on the spread, so they are smoothed.
        // They go over the paper, which shows where no substitute exists.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        for (const FallbackTile& tile : tileCache.fallbackTiles(key, region))
            painter.drawImage(q->spreadRectToView(entry, tile.rect), tile.image);
        painter.restore();
    }

    // Proper tiles sit on whole device pixels through tileTarget and need no smoothing.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int row = range.firstRow; row <= range.lastRow; ++row)
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
            const QRectF target = tileTarget(entry, column, row);
            if (!pass.region.intersects(target.toAlignedRect()))
                continue;
            if (const CanvasTile* tile = tileCache.lookup(TileKey { key, column, row }); tile && !tile->image.isNull())
                painter.drawImage(target, tile->image);
        }
    painter.restore();
}

void CanvasView::Private::paintPageShadows(QPainter& painter, int entry, const CanvasPaintPass& pass)
{
    const CanvasLayoutEntry& e = layout.entries.at(entry);
    const QColor shadow = Theme::color(ColorRole::Border);
    // Opaque paper hides the shadow under the page but for its edge pixels: the shadow is only
    // filled outside the page's inner whole pixels, which saves a fill of the whole page each paint.
    const bool hidden = pass.paperHides;
    for (const QRectF& page : e.spread.pageRects) {
        // The shadow is offset in view pixels, so it looks the same at any zoom. A page from 100
        // to 500 casts from 103 to 503. With opaque paper, inner pixels 101 to 498 are skipped,
        // which leaves the edge pixels and the strips to the right and below.
        const QRectF onView = q->spreadRectToView(entry, page);
        const QRectF cast = onView.translated(kPageShadowPx, kPageShadowPx);
        const QRect inner = wholePixelsInside(onView.adjusted(1, 1, -1, -1));
        if (!hidden || inner.isEmpty()) {
            painter.fillRect(cast, shadow);
            continue;
        }
        painter.save();
        painter.setClipRegion(QRegion(cast.toAlignedRect()).subtracted(QRegion(inner)), Qt::IntersectClip);
        painter.fillRect(cast, shadow);
        painter.restore();
    }
}

void CanvasView::Private::paintPageOverlays(QPainter& painter, const QList<int>& visible)
{
    const bool furniture = furnitureShown();
    render::FurnitureOptions threads;
    bool paintThreads = false;
    const std::shared_ptr<const model::DocumentData> doc = q->snapshot();
    if (furniture) {
        threads.lineWidth = 1;
        threads.textThreads = true;
        threads.threadColor = Theme::color(ColorRole::Accent);
        // With the flag on, all threads of the spread are drawn; otherwise only those of selected
        // objects, and none if no selected object is threaded.
        if (flags.textThreads) {
            paintThreads = true;
        } else {
            threads.selection = threadedSelection();
            paintThreads = !threads.selection.isEmpty();
        }
    }
    // Records for later whether this paint drew any overlay or thread, so it starts from false
    // each time.
    layoutOverlaysPainted = false;
    threadsPainted = paintThreads;
    for (const int i : visible) {
        const CanvasLayoutEntry& e = layout.entries.at(i);
        painter.save();
        // The clip is given in view pixels and must be set before the transform below switches the
        // painter to spread coordinates.
        painter.setClipRect(q->spreadRectToView(i, e.bandRect.translated(-e.offset)));
        painter.setTransform(spreadTransform(i));
        if (furniture) {
            layoutOverlaysPainted |= paintCompositionHighlights(painter, i);
            if (paintThreads)
                render::paintTextThreads(&painter, *doc, e.ref, threads);
        }
        // The |= runs every painter. A short-circuiting || would stop calling them once one had
        // drawn something.
        for (const auto& overlay : std::as_const(pageOverlayPainters))
            layoutOverlaysPainted |= overlay(painter, i);
        painter.restore();
    }
}

// The selected objects whose story runs through more than one frame, in the order of the
// selection.
QList<core::Id> CanvasView::Private::threadedSelection() const
{
    QList<core::Id> threaded;
    const model::Selection* selection = q->selection();
    if (!selection)
        return threaded;
    const std::shared_ptr<const model::DocumentData> doc = q->snapshot();
    const QList<core::Id> selected = selection->objects();
    // With fewer stories than objects selected, the frames of the threaded stories tell which
    // selected objects to read: most selections hold no threaded frame at all.
    const bool fromStories = doc->stories.size() < selected.size();
    QSet<core::Id> threadedFrames;
    if (fromStories) {
        for (const std::shared_ptr<const model::Story>& story : doc->stories) {
            if (story->frames.size() > 1) {
                for (const core::Id frame : story->frames)
                    threadedFrames.insert(frame);
            }
        }
        if (threadedFrames.isEmpty())
            return threaded;
    }
    for (const core::Id id : selected) {
        if (fromStories && !threadedFrames.contains(id))
            continue;
        // An id that is no longer in the snapshot gives no object and is passed over.
        const model::PageObject* object = doc->object(id);
        const model::Story* story = object ? doc->story(object->story) : nullptr;
        if (story && story->frames.size() > 1)
            threaded.append(id);
    }
    return threaded;
}

// Expects the painter in spread coordinates, as paintPageOverlays sets it. Returns whether
// anything was drawn, so highlights out of view count as none.
bool CanvasView::Private::paintCompositionHighlights(QPainter& painter, int entry)
{
    const services::Preferences* prefs = q->preferences();
    if (!prefs)
        return false;
    const bool hj = prefs->highlightHjViolations();
    const bool substituted = prefs->highlightSubstitutedFonts();
    if (!hj && !substituted)
        return false;
    const text::LayoutSnapshot layoutSnapshot = q->layoutSnapshot();
    if (layoutSnapshot.isNull())
        return false;
    const CanvasLayoutEntry& e = layout.entries.at(entry);
    const QList<services::FrameKey> frames = e.ref.master != core::kNoId ? layoutSnapshot.framesOnMaster(e.ref.master)
                                                                         : layoutSnapshot.framesOnSpread(e.ref.spread);
    const QRectF visible = q->pageRectInView(entry);
    const QColor warning = Theme::color(ColorRole::Warning);
    const QColor error = Theme::color(ColorRole::Error);
    bool drew = false;
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const services::FrameKey& key : frames) {
        for (const text::FrameOverlay& overlay : text::frameOverlays(layoutSnapshot, key)) {
            // Stays invalid for kinds whose highlight is switched off or that have none, and the
            // test below then skips the overlay.
            QColor colour;
            if (hj && (overlay.kind == text::FrameOverlayKind::spacing || overlay.kind == text::FrameOverlayKind::overfull))
                colour = warning;
            else if (substituted && overlay.kind == text::FrameOverlayKind::substitutedFont)
                colour = error;
            if (!colour.isValid() || !overlay.polygon.boundingRect().intersects(visible))
                continue;
            colour.setAlpha(kHighlightAlpha);
            painter.setBrush(colour);
            painter.drawPolygon(overlay.polygon, Qt::OddEvenFill);
            drew = true;
        }
    }
    painter.restore();
    return drew;
}

void CanvasView::Private::paintGuideDrag(QPainter& painter)
{
    if (!guideDrag.active)
        return;
    const services::Preferences* prefs = q->preferences();
    const QColor colour = prefs ? prefs->rulerGuideColor() : Theme::color(ColorRole::Accent);
    painter.save();
    // The position is in view pixels, so any transform left on the painter must go. Smoothing is
    // off to keep the line one sharp pixel wide.
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QBrush(colour), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // Orientation 2 is a vertical line over the full height at the pointer's x; any other value
    // gives a horizontal one.
    if (guideDrag.orientation == 2)
        painter.drawLine(QPointF(guideDrag.position.x(), 0), QPointF(guideDrag.position.x(), q->height()));
    else
        painter.drawLine(QPointF(0, guideDrag.position.y()), QPointF(q->width(), guideDrag.position.y()));
    painter.restore();
}

} // namespace qv::ui
