/*
 * Moves the view over the board by changing two shared values, the scroll (the board point at the
 * view's top left corner) and the zoom, and tells where spreads and points lie under them.
 * Positions pass through view pixels, board points and spread points, the last being board points
 * less the layout entry's offset. Movers check their input, write scroll or zoom, then call
 * applyView, with true where the zoom may have changed and false otherwise. Page commands set the
 * active page in the selection first, and onActivePageChanged relayouts or scrolls to match it.
 */
#include "ui/canvas/view/CanvasView_p.h"

#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"

#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::ui {

namespace {

/// The zoom steps of zoom in and out: 5 % to 6400 %.
constexpr std::array<double, 19> kCanvasZoomSteps { 0.05, 0.125, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0,
    6.0, 8.0, 12.0, 16.0, 24.0, 32.0, 48.0, 64.0 };
/// A zoom this close to a step counts as that step.
constexpr double kStepTolerance = 1e-6;
/// Angle units of one wheel notch, and the pixels it scrolls.
constexpr double kWheelNotch = 120;
constexpr double kPixelsPerNotch = 48;
/// Zoom factor of one Ctrl+wheel notch.
constexpr double kWheelZoomFactor = 1.2;

double clampZoom(double zoom)
{
    return std::max(std::min(zoom, CanvasView::kMaxZoom), CanvasView::kMinZoom);
}

bool finite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

bool fuzzyEqual(double a, double b)
{
    // The tolerance is relative to the smaller value, so against zero only an exact zero is equal.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

} // namespace

// Gives the next listed step strictly beyond `zoom`: from 1.1, in gives 1.25 and out gives 1.0.
// The tolerance keeps a zoom of 0.9999999 from stepping in to 1.0, which would look like no step
// at all. Past either end of the list the last step in that direction is returned.
double canvasZoomSteps(double zoom, bool in)
{
    if (in) {
        for (const double step : kCanvasZoomSteps)
            if (step > zoom + kStepTolerance)
                return step;
        return kCanvasZoomSteps.back();
    }
    for (auto it = kCanvasZoomSteps.rbegin(); it != kCanvasZoomSteps.rend(); ++it)
        if (*it < zoom - kStepTolerance)
            return *it;
    return kCanvasZoomSteps.front();
}

// ---- Lookups and mappings ----

const CanvasLayoutEntry* CanvasView::pageEntry(int i) const
{
    return d->layout.entry(i);
}

render::SpreadRef CanvasView::spreadRef(int i) const
{
    const CanvasLayoutEntry* entry = d->layout.entry(i);
    return entry ? entry->ref : render::SpreadRef {};
}

int CanvasView::spreadAtViewPoint(QPointF viewPos) const
{
    return d->entryAtBoard(d->geometry.viewToBoard(viewPos));
}

int CanvasView::spreadOfPage(core::Id page) const
{
    if (!d->bound)
        return -1;
    const std::shared_ptr<const model::DocumentData> doc = snapshot();
    if (!doc->page(page))
        return -1;
    return d->layout.indexOf(render::spreadRefForPage(*doc, page));
}

int CanvasView::viewSpreadIndex(const render::SpreadRef& ref) const
{
    return d->layout.indexOf(ref);
}

int CanvasView::currentSpread() const
{
    if (d->layout.entries.isEmpty())
        return -1;
    if (!d->bound)
        return 0;
    // A page that is not in the layout, as while a master is shown, counts as the first entry. So
    // -1 is returned only for an empty layout.
    return std::max(spreadOfPage(selection()->activePage()), 0);
}

QList<int> CanvasView::visibleSpreads() const
{
    QList<int> visible;
    const QRectF board = d->geometry.visibleBoard(d->viewSize());
    // QRectF::intersects is false for rectangles that merely touch or are empty, so a view without
    // area sees no spread. The indices come out in ascending order.
    for (int i = 0; i < d->layout.entries.size(); ++i)
        if (d->layout.entries.at(i).bandRect.intersects(board))
            visible.append(i);
    return visible;
}

QPointF CanvasView::mapPagePoint(int i, QPointF viewPos) const
{
    const CanvasLayoutEntry* entry = d->layout.entry(i);
    return entry ? d->geometry.viewToBoard(viewPos) - entry->offset : QPointF();
}

QPointF CanvasView::spreadToView(int i, QPointF spreadPos) const
{
    const CanvasLayoutEntry* entry = d->layout.entry(i);
    return entry ? d->geometry.boardToView(entry->offset + spreadPos) : QPointF();
}

QRectF CanvasView::spreadRectToView(int i, const QRectF& spreadRect) const
{
    // The size is scaled whether or not entry `i` exists, so pass an index that is in the layout.
    return QRectF(spreadToView(i, spreadRect.topLeft()), spreadRect.size() * d->geometry.scale());
}

// The whole view in the coordinates of spread `i`, not cut to the spread or its pages. Use it to
// test spread geometry for visibility.
QRectF CanvasView::pageRectInView(int i) const
{
    const CanvasLayoutEntry* entry = d->layout.entry(i);
    return entry ? d->geometry.visibleBoard(d->viewSize()).translated(-entry->offset) : QRectF();
}

// ---- Zoom ----

void CanvasView::setZoom(double zoom)
{
    setZoomAbout(zoom, QPointF(width() * 0.5, height() * 0.5));
}

void CanvasView::setZoomAbout(double zoom, QPointF viewAnchor)
{
    // The shell calls this by name with whatever a field held: NaN would pass the clamps below.
    if (!std::isfinite(zoom) || !finite(viewAnchor))
        return;
    const double z = clampZoom(zoom);
    const double old = d->geometry.zoom;
    if (fuzzyEqual(z, old))
        return;
    // The board point under the anchor is scroll + anchor / scale, and it must be the same before
    // and after. Going from zoom 1 to 2 about x = 400 moves the scroll right by 200 /
    // kPixelsPerPoint.
    d->geometry.scroll += viewAnchor / (old * kPixelsPerPoint) - viewAnchor / (z * kPixelsPerPoint);
    d->geometry.zoom = z;
    d->applyView(true);
}

void CanvasView::zoomIn()
{
    setZoom(canvasZoomSteps(d->geometry.zoom, true));
}

void CanvasView::zoomOut()
{
    setZoom(canvasZoomSteps(d->geometry.zoom, false));
}

void CanvasView::actualSize()
{
    setZoom(1.0);
}

// Sets zoom and scroll only; the caller must call applyView afterwards. An empty rectangle or view
// leaves both as they were.
void CanvasView::Private::fitBoardRect(const QRectF& rect, double marginPx)
{
    const QSizeF size = viewSize();
    if (rect.isEmpty() || size.isEmpty())
        return;
    // The tighter side decides. A view 1000 pixels wide with margins of 20 fits a width of 480 at
    // 2 pixels per point, which is then divided down to a zoom. The floor of 1 pixel keeps the
    // zoom positive when the margins exceed the view.
    const double fit = std::min(std::max(size.width() - 2 * marginPx, 1.0) / rect.width(),
                           std::max(size.height() - 2 * marginPx, 1.0) / rect.height())
        / kPixelsPerPoint;
    geometry.zoom = clampZoom(fit);
    // Read again after the clamp, so that the rectangle is centred even when the zoom limit kept
    // it from fitting.
    const double s = geometry.scale();
    geometry.scroll = rect.center() - QPointF(size.width() / (2 * s), size.height() / (2 * s));
}

void CanvasView::fitSpread()
{
    const CanvasLayoutEntry* entry = d->layout.entry(currentSpread());
    if (!entry)
        return;
    d->fitBoardRect(entry->placedRect, kFitMarginPx);
    d->applyView(true);
}

void CanvasView::fitPage()
{
    const int i = currentSpread();
    const CanvasLayoutEntry* entry = d->layout.entry(i);
    if (!entry || !d->bound)
        return;
    // An active page outside this spread falls back to the spread's first page. Without any page
    // rectangle, value() gives an empty one, which fitBoardRect ignores.
    const qsizetype at = entry->spread.pages.indexOf(selection()->activePage());
    const QRectF page = entry->spread.pageRects.value(at >= 0 ? at : 0);
    d->fitBoardRect(page.translated(entry->offset), kFitMarginPx);
    d->applyView(true);
}

void CanvasView::zoomToRect(int spread, QRectF spreadRect)
{
    const CanvasLayoutEntry* entry = d->layout.entry(spread);
    // isValid() is not just the opposite of isEmpty() here: a NaN size passes the first test and
    // fails the second.
    if (!entry || spreadRect.isEmpty() || !spreadRect.isValid())
        return;
    d->fitBoardRect(spreadRect.translated(entry->offset), 0);
    d->applyView(true);
}

// ---- Scrolling ----

void CanvasView::scrollByPixels(QPointF delta)
{
    if (delta.isNull() || !finite(delta))
        return;
    d->geometry.scroll += delta / d->geometry.scale();
    d->applyView(false);
}

void CanvasView::setScroll(QPointF boardPoint)
{
    if (boardPoint == d->geometry.scroll || !finite(boardPoint))
        return;
    d->geometry.scroll = boardPoint;
    d->applyView(false);
}

void CanvasView::ensureVisible(int spread, QRectF spreadRect)
{
    ensureVisible(spread, spreadRect, kFitMarginPx);
}

void CanvasView::ensureVisible(int spread, QRectF spreadRect, double marginPx)
{
    const CanvasLayoutEntry* entry = d->layout.entry(spread);
    if (!entry || !std::isfinite(marginPx))
        return;
    const double grow = marginPx / d->geometry.scale();
    const QRectF r = spreadRect.translated(entry->offset).adjusted(-grow, -grow, grow, grow);
    const QRectF v = d->geometry.visibleBoard(d->viewSize());
    // Each axis moves on its own and by the least needed. With 0 to 100 in view, a target from 80
    // to 120 scrolls to 20. A target as large as the view or larger is aligned at its left or top
    // edge.
    QPointF scroll = d->geometry.scroll;
    if (r.width() >= v.width() || r.left() < v.left())
        scroll.setX(r.left());
    else if (r.right() > v.right())
        scroll.setX(r.right() - v.width());
    if (r.height() >= v.height() || r.top() < v.top())
        scroll.setY(r.top());
    else if (r.bottom() > v.bottom())
        scroll.setY(r.bottom() - v.height());
    if (scroll == d->geometry.scroll)
        return;
    d->geometry.scroll = scroll;
    d->applyView(false);
}

// ---- Pages and spreads ----

void CanvasView::goToPageId(core::Id pageId)
{
    if (!d->bound || !snapshot()->page(pageId))
        return;
    {
        // While this is set, onActivePageChanged does not scroll to the page itself, which would
        // call back into this method.
        const QScopedValueRollback suppress(d->suppressPageScroll, true);
        selection()->setActivePage(pageId);
    }
    // Looked up only after the selection has changed, because that change may replace a master
    // layout with the page spreads.
    const int i = spreadOfPage(pageId);
    const CanvasLayoutEntry* entry = d->layout.entry(i);
    if (!entry)
        return;
    const qsizetype at = entry->spread.pages.indexOf(pageId);
    const QRectF r = (at >= 0 ? entry->spread.pageRects.at(at) : entry->spread.bounds).translated(entry->offset);
    const double s = d->geometry.scale();
    const QSizeF view = d->viewSize() / s;
    const double margin = kFitMarginPx / s;
    // A page higher than the view shows its top edge below a margin; otherwise it is centred. A
    // page from 100 to 900 in a view 1000 high gives a scroll of 0. The width is decided
    // separately in the same way.
    const double y = view.height() < r.height() ? r.top() - margin : r.center().y() - view.height() / 2;
    const double x = view.width() < r.width() ? r.left() - margin : r.center().x() - view.width() / 2;
    d->geometry.scroll = QPointF(x, y);
    d->applyView(false);
}

void CanvasView::goToPage(int pageIndex)
{
    if (!d->bound)
        return;
    const std::shared_ptr<const model::DocumentData> doc = snapshot();
    // Indices out of range are ignored here, which lets nextPage pass one past the end and
    // lastPage pass -1 for a document without pages.
    if (pageIndex >= 0 && pageIndex < doc->pages.size())
        goToPageId(doc->pages.at(pageIndex).id);
}

void CanvasView::nextPage()
{
    if (d->bound)
        goToPage(snapshot()->pageIndex(selection()->activePage()) + 1);
}

void CanvasView::previousPage()
{
    if (!d->bound)
        return;
    const int k = snapshot()->pageIndex(selection()->activePage());
    if (k > 0)
        goToPage(k - 1);
}

void CanvasView::firstPage()
{
    goToPage(0);
}

void CanvasView::lastPage()
{
    if (d->bound)
        goToPage(int(snapshot()->pages.size()) - 1);
}

void CanvasView::nextSpread()
{
    const CanvasLayoutEntry* entry = d->layout.entry(currentSpread() + 1);
    // Stepping works between page spreads only, and constFirst() needs the spread to hold at least
    // one page.
    if (d->bound && entry && entry->ref.master == core::kNoId)
        goToPageId(entry->spread.pages.constFirst());
}

void CanvasView::previousSpread()
{
    const CanvasLayoutEntry* entry = d->layout.entry(currentSpread() - 1);
    if (d->bound && entry && entry->ref.master == core::kNoId)
        goToPageId(entry->spread.pages.constFirst());
}

void CanvasView::Private::onActivePageChanged(core::Id page)
{
    const bool showsMaster = layout.showsMaster();
    const core::Id wanted = q->selection() ? q->selection()->activeMaster() : core::kNoId;
    // Changing between pages and a master, or from one master to another, needs a new layout and a
    // fresh fit, whatever suppressPageScroll says. With the layout unchanged, the view scrolls
    // only if the page's spread is wholly out of sight.
    if (showsMaster != (wanted != core::kNoId)) {
        relayoutKeepingCentre();
        q->fitSpread();
    } else if (showsMaster && layout.entries.constFirst().ref.master != wanted) {
        relayoutKeepingCentre();
        q->fitSpread();
        Q_EMIT q->viewChanged();
        q->update();
        return;
    } else if (!suppressPageScroll) {
        const int i = q->spreadOfPage(page);
        if (i >= 0 && !q->visibleSpreads().contains(i))
            q->goToPageId(page);
    }
    Q_EMIT q->viewChanged();
    q->update();
}

// ---- Wheel and resize ----

void CanvasView::wheelEvent(QWheelEvent* event)
{
    if (!d->bound) {
        event->ignore();
        return;
    }
    event->accept();
    d->lastModifiers = event->modifiers();
    if (event->modifiers() & Qt::ControlModifier) {
        // One notch of 120 units multiplies the zoom by 1.2, and half a notch by about 1.095, so
        // fine wheels zoom smoothly. A purely horizontal turn has no steps and leaves the zoom
        // alone.
        const double steps = event->angleDelta().y() / kWheelNotch;
        if (std::abs(steps) > 1e-12)
            setZoomAbout(d->geometry.zoom * std::pow(kWheelZoomFactor, steps), event->position());
        return;
    }
    // Pixel deltas of a touchpad are used as they are; otherwise a notch of 120 units makes 48
    // pixels. Shift swaps the axes, and the sign is turned because a wheel moved up must lower the
    // scroll.
    QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                 : QPointF(event->angleDelta()) / kWheelNotch * kPixelsPerNotch;
    if (event->modifiers() & Qt::ShiftModifier)
        delta = QPointF(delta.y(), delta.x());
    delta = -delta;
    if (!delta.isNull()) {
        d->geometry.scroll += delta / d->geometry.scale();
        d->applyView(false);
    }
}

void CanvasView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The pending fit waits for a size of at least one pixel each way and is cleared first, so it
    // happens once. Later resizes keep scroll and zoom, and so the top left board point stays put.
    if (d->bound && d->pendingFit && width() >= 1 && height() >= 1) {
        d->pendingFit = false;
        if (ViewState* state = d->viewState())
            state->initialised = true;
        fitSpread();
        return;
    }
    d->applyView(false);
}

} // namespace qv::ui
