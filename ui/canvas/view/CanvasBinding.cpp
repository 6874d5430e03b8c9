#include "ui/canvas/view/CanvasView_p.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/DocumentData.h"
#include "render/ImageCache.h"
#include "render/page/PagePainter.h"
#include "services/layout/LayoutService.h"
#include "services/links/LinkService.h"
#include "services/session/OpenDocument.h"
#include "ui/canvas/tool/Tool.h"
#include "ui/canvas/view/CanvasChangeTracking.h"
#include "ui/widgets/state/UiState.h"

namespace qv::ui {

void CanvasView::bindDocument(services::OpenDocument* document)
{
    if (document == d->bound.data() && document == d->boundKey)
        return;
    d->unbindCurrent();
    d->bound = document;
    d->boundKey = document;
    d->tileCache.clear();
    d->lastSnapshot = snapshot();
    if (document)
        d->connectDocument();
    const core::Id master = document ? selection()->activeMaster() : core::kNoId;
    d->layout = layoutSpreads(*snapshot(), master);
    if (document)
        d->restoreViewState();
    if (d->currentTool)
        d->currentTool->activate();
    d->publishVisibleSpreads();
    Q_EMIT documentBound(document);
    Q_EMIT screenModeChanged();
    Q_EMIT viewChanged();
    d->refreshCommands();
    d->updateSeparations();
    update();
}

void CanvasView::Private::unbindCurrent()
{
    endPointerGesture();
    dropTemporaryTool();
    for (Tool* tool : std::as_const(tools))
        tool->reset();
    // Tile jobs and separations tasks read the old document's snapshot, engine and images: stop
    // them and wait before anything of it is let go.
    renderer->cancelAll();
    renderer->waitForDone();
    renderer->takeFinished();
    scheduler.reset();
    stopSeparations();
    previews.clear();
    if (ViewState* state = viewState()) {
        state->zoom = geometry.zoom;
        state->scroll = geometry.scroll;
    }
    for (const QMetaObject::Connection& connection : std::as_const(documentConnections))
        QObject::disconnect(connection);
    documentConnections.clear();
    selectedGuides.clear();
    pinnedSpread = -1;
    panning = false;
    guideDrag.active = false;
    pendingFit = false;
}

void CanvasView::Private::connectDocument()
{
    services::OpenDocument* doc = bound.data();
    QList<QMetaObject::Connection>& c = documentConnections;
    c.append(QObject::connect(doc->document(), &model::Document::changed, q,
        [this](const model::ChangeSet& change) { onDocumentChanged(change); }));
    if (services::LayoutService* layoutService = doc->layoutService()) {
        c.append(QObject::connect(layoutService, &services::LayoutService::layoutChanged, q,
            [this](const QList<core::Id>&, const QList<services::FrameKey>& frames, bool) { onLayoutChanged(frames); }));
    }
    c.append(QObject::connect(doc->selection(), &model::Selection::selectionChanged, q, [this] {
        q->update();
        q->updateCursor();
    }));
    c.append(QObject::connect(doc->selection(), &model::Selection::activePageChanged, q,
        [this](core::Id page) { onActivePageChanged(page); }));
    c.append(QObject::connect(doc, &services::OpenDocument::colorEngineChanged, q, [this] { invalidateAll(); }));
    if (services::LinkService* links = doc->linkService()) {
        if (render::ImageCache* cache = links->imageCache())
            c.append(QObject::connect(cache, &render::ImageCache::imageReady, q, [this] { onImageReady(); }));
        c.append(QObject::connect(links, &services::LinkService::imageChanged, q,
            [this](core::Id object) { onLinkImageChanged(object); }));
    }
}

void CanvasView::Private::restoreViewState()
{
    ViewState& state = viewStates[boundKey];
    if (state.initialised) {
        geometry.zoom = state.zoom;
        geometry.scroll = state.scroll;
        applyView(true);
    } else if (q->isVisible() && q->width() > 0 && q->height() > 0) {
        state.initialised = true;
        q->fitSpread();
    } else {
        pendingFit = true;
        applyView(true);
    }
    if (UiState* ui = context.uiState) {
        ui->setScreenMode(uiStateScreenMode(state.screenMode));
        ui->setProperty("qv.screenMode", screenModeName(state.screenMode));
    }
}

void CanvasView::Private::onDocumentChanged(const model::ChangeSet& change)
{
    const std::shared_ptr<const model::DocumentData> older = lastSnapshot ? lastSnapshot : sharedEmptyDocument();
    const std::shared_ptr<const model::DocumentData> newer = q->snapshot();
    lastSnapshot = newer;
    if (change.kind == model::ChangeSet::reset || change.settings || change.pages || change.masters)
        relayoutKeepingCentre();
    const CanvasInvalidation invalidation = changeInvalidation(change, *older, *newer, layout, geometry.zoom);
    apply(invalidation);
    pruneSelectedGuides();
    updateSeparations();
    // Text frames show what the layout sets, and the editor's caret and ranges follow it: they
    // are repainted when the layout pass reports them.
    repaintChanged(change.stories.isEmpty() ? repaintRegion(invalidation) : std::nullopt);
}

void CanvasView::Private::repaintChanged(const std::optional<QRegion>& region)
{
    if (region)
        q->update(*region);
    else
        q->update();
}

namespace {

/// Past this many rectangles in a spread, the repaint takes their bounding rectangle: a region
/// of many overlapping rectangles costs more to build and clip to than the pixels it saves.
constexpr int kMaxRepaintRects = 16;

/// Whole view pixels covering `rect`, a pixel more all round for the antialiased edges of what
/// was drawn along it.
QRect coveringPixels(const QRectF& rect)
{
    return rect.isEmpty() ? QRect() : rect.toAlignedRect().adjusted(-1, -1, 1, 1);
}

} // namespace

int CanvasView::Private::entryOfPageKey(qint64 key) const
{
    for (int i = 0; i < layout.entries.size(); ++i)
        if (pageKey(layout.entries.at(i).ref) == key)
            return i;
    return -1;
}

QRegion CanvasView::Private::invalidationInView(const CanvasInvalidation& invalidation) const
{
    QHash<int, QList<QRect>> byEntry;
    // The rectangles of one spread mostly come one after the other: its entry is found once.
    qint64 lastKey = 0;
    int lastEntry = -1;
    for (const TileInvalidation& rect : invalidation.rects) {
        if (rect.pageKey != lastKey || lastEntry < 0) {
            lastKey = rect.pageKey;
            lastEntry = entryOfPageKey(rect.pageKey);
        }
        if (lastEntry >= 0 && !rect.rect.isNull())
            byEntry[lastEntry].append(coveringPixels(q->spreadRectToView(lastEntry, rect.rect)));
    }
    QRegion region;
    for (auto it = byEntry.cbegin(); it != byEntry.cend(); ++it) {
        if (it->size() <= kMaxRepaintRects) {
            for (const QRect& rect : *it)
                region += rect;
            continue;
        }
        QRect bounds;
        for (const QRect& rect : *it)
            bounds |= rect;
        region += bounds;
    }
    return region.intersected(q->rect());
}

std::optional<QRegion> CanvasView::Private::repaintRegion(const CanvasInvalidation& invalidation)
{
    // Threads run between frames the change does not name, the text editor's caret and ranges
    // follow every edit, and a separations preview is a whole spread.
    if (invalidation.all || !invalidation.pages.isEmpty() || editingText() || !plates.isEmpty() || threadsPainted
        || !toolsPainted)
        return std::nullopt;
    QRegion region = invalidationInView(invalidation);
    // An overlay painted last before the edits since: its new reach follows from all of them.
    changedSinceOverlays |= QRectF(region.boundingRect());
    for (const ViewOverlay& overlay : viewOverlays) {
        const std::optional<QRectF> reach
            = overlay.reach ? overlay.reach(overlay.painted, changedSinceOverlays) : std::nullopt;
        if (!reach)
            return std::nullopt;
        region += coveringPixels(overlay.painted);
        region += coveringPixels(*reach);
    }
    for (Tool* tool : { currentTool, temporaryTool }) {
        if (!tool)
            continue;
        const std::optional<QRectF> bounds = tool->paintBounds();
        if (!bounds)
            return std::nullopt;
        region += coveringPixels(*bounds);
    }
    region += coveringPixels(*toolsPainted);
    return region.intersected(q->rect());
}

void CanvasView::Private::pruneSelectedGuides()
{
    if (selectedGuides.isEmpty())
        return;
    const std::shared_ptr<const model::DocumentData> doc = q->snapshot();
    QList<core::Id> kept;
    for (const core::Id id : std::as_const(selectedGuides))
        if (doc->guide(id))
            kept.append(id);
    if (kept == selectedGuides)
        return;
    selectedGuides = kept;
    Q_EMIT q->selectedGuidesChanged();
    refreshCommands();
    q->update();
}

void CanvasView::Private::apply(const CanvasInvalidation& invalidation)
{
    if (invalidation.all) {
        invalidateAll();
        return;
    }
    // The union of a change of hundreds of objects is no small edit to render within the paint:
    // its tiles come from the background, drawn stale until then. While a drag makes such
    // changes move after move, each would refuse the renders the one before started: they
    // start once the moves pause or the gesture ends.
    if (invalidation.united && pointerHeld)
        heldTilesTimer.start();
    for (const TileInvalidation& rect : invalidation.rects) {
        if (invalidation.united)
            tileCache.invalidateRect(rect.pageKey, rect.rect);
        else
            invalidateRect(rect.pageKey, rect.rect);
    }
    for (const qint64 page : invalidation.pages)
        tileCache.invalidatePage(page);
}

void CanvasView::Private::invalidateRect(qint64 key, const QRectF& rect)
{
    tileCache.invalidateRect(key, rect);
    scheduler.invalidated(key, rect);
}

void CanvasView::Private::invalidateAll()
{
    tileCache.invalidateAll();
    previews.clear();
    updateSeparations();
    q->update();
}

void CanvasView::Private::onLayoutChanged(const QList<services::FrameKey>& frames)
{
    const CanvasInvalidation invalidation = layoutInvalidation(frames, *q->snapshot(), layout, geometry.zoom);
    apply(invalidation);
    updateSeparations();
    // Marks placed where the text was composed (hidden characters, spelling, composition
    // highlights) leave a moved frame's old place only now, which the layout does not name.
    repaintChanged(layoutOverlaysPainted ? std::nullopt : repaintRegion(invalidation));
}

void CanvasView::Private::onImageReady()
{
    imageGeneration += 1;
    if (tileCache.markIncompleteStale())
        q->update();
    previews.clear();
    updateSeparations();
}

void CanvasView::Private::onLinkImageChanged(core::Id object)
{
    const std::shared_ptr<const model::DocumentData> doc = q->snapshot();
    const model::PageObject* found = doc->object(object);
    if (!found)
        return;
    const model::PageObject& top = doc->topLevelRecord(*found);
    const render::SpreadRef ref = render::spreadRefForPage(*doc, top.page);
    if (layout.indexOf(ref) < 0) {
        invalidateAll();
        return;
    }
    invalidateRect(pageKey(ref), render::sceneBoundsAt(*doc, top, QPointF()));
    q->update();
}

void CanvasView::Private::relayoutKeepingCentre()
{
    const QSizeF size = viewSize();
    const QPointF centre = geometry.viewToBoard(QPointF(size.width() / 2, size.height() / 2));
    const CanvasLayoutEntry* before = layout.entry(entryAtBoard(centre));
    const render::SpreadRef ref = before ? before->ref : render::SpreadRef {};
    const QPointF spreadPoint = before ? centre - before->offset : QPointF();

    layout = layoutSpreads(*q->snapshot(), q->selection() ? q->selection()->activeMaster() : core::kNoId);
    if (const CanvasLayoutEntry* after = layout.entry(layout.indexOf(ref)); after && before)
        centreOn(geometry, spreadPoint + after->offset, size);

    pinnedSpread = -1;
    invalidateAll();
    clampScroll(geometry, layout.boardRect, size);
    if (ViewState* state = viewState()) {
        state->zoom = geometry.zoom;
        state->scroll = geometry.scroll;
    }
    publishVisibleSpreads();
    Q_EMIT q->viewChanged();
    q->update();
}

} // namespace qv::ui
