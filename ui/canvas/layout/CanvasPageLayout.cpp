/*
 * Stacks the chosen spreads into one column: spineOf gives each its sideways shift, and placeBands
 * cuts the column into strips once all are placed. The result is a plain value computed from the
 * snapshot passed in, so a changed document needs a new layout. centreOn and clampScroll change
 * only the view's scroll, taking widget sizes in pixels and board positions in points. pageKey and
 * sameSpread identify a spread by its reference, not by its place in the list.
 */
#include "ui/canvas/layout/CanvasPageLayout.h"

#include "model/snapshot/DocumentData.h"

#include <algorithm>

namespace qv::ui {

namespace {

/// The bit that marks a master's page key.
constexpr quint64 kMasterKeyBit = quint64(1) << 63;

/// The x of the spine in spread points: where the spread meets the board's centre line.
double spineOf(const model::DocumentData& doc, const model::SpreadLayout& spread)
{
    const QRectF& bounds = spread.bounds;
    if (!doc.settings.facingPages)
        return bounds.center().x();
    // The first page's right edge is the spine, however many pages follow. With 600-point pages at
    // x 0 and 600 it is 600, which the layout then shifts to 0.
    if (spread.pages.size() >= 2)
        return spread.pageRects.constFirst().right();
    // A lone page stays on its own side of the spine: a right-hand page has the spine at its left
    // edge.
    switch (doc.pageSide(spread.pages.constFirst())) {
    case model::kPageSideRight:
        return bounds.left();
    case model::kPageSideLeft:
        return bounds.right();
    default:
        return bounds.center().x();
    }
}

/// The spreads the layout shows, in order.
QList<model::SpreadLayout> chosenSpreads(const model::DocumentData& doc, core::Id master)
{
    QList<model::SpreadLayout> spreads;
    // An id that names no master of this snapshot falls through to the document spreads.
    if (master != core::kNoId && doc.master(master)) {
        spreads.append(doc.masterSpread(master));
        return spreads;
    }
    const int count = doc.spreadCount();
    spreads.reserve(count);
    for (int i = 0; i < count; ++i)
        spreads.append(doc.spread(i));
    return spreads;
}

/// Gives every entry its band: from halfway into the gap above to halfway into the gap below, the
/// first and last reaching a whole gap beyond their spread; all as wide as the board.
void placeBands(QList<CanvasLayoutEntry>& entries, double halfWidth)
{
    const double left = -(halfWidth + kBoardSideMargin);
    const double width = 2 * (halfWidth + kBoardSideMargin);
    const qsizetype n = entries.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QRectF& placed = entries.at(i).placedRect;
        // Neighbours compute the same midpoint, so bands meet without a hole. Two 800-point
        // spreads placed at 0 to 800 and 872 to 1672 get bands from -72 to 836 and 836 to 1744.
        const double top = i == 0 ? placed.top() - kSpreadGap
                                  : (entries.at(i - 1).placedRect.bottom() + placed.top()) / 2;
        const double bottom = i == n - 1 ? placed.bottom() + kSpreadGap
                                         : (placed.bottom() + entries.at(i + 1).placedRect.top()) / 2;
        entries[i].bandRect = QRectF(left, top, width, bottom - top);
    }
}

} // namespace

const CanvasLayoutEntry* CanvasPageLayout::entry(int i) const
{
    return i >= 0 && i < entries.size() ? &entries.at(i) : nullptr;
}

int CanvasPageLayout::entryAt(double boardY) const
{
    if (entries.isEmpty())
        return -1;
    // Bands run top to bottom, so the first match is enough. A y exactly on a shared edge belongs
    // to the lower spread, and a y above the board gives entry 0.
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries.at(i).bandRect.bottom() > boardY)
            return int(i);
    return int(entries.size() - 1);
}

int CanvasPageLayout::indexOf(const render::SpreadRef& ref) const
{
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (sameSpread(entries.at(i).ref, ref))
            return int(i);
    return -1;
}

bool CanvasPageLayout::showsMaster() const
{
    return !entries.isEmpty() && entries.constFirst().ref.master != core::kNoId;
}

CanvasPageLayout layoutSpreads(const model::DocumentData& doc, core::Id master)
{
    CanvasPageLayout layout;
    double top = 0;
    double halfWidth = 0;
    for (const model::SpreadLayout& spread : chosenSpreads(doc, master)) {
        // Must come before spineOf, which reads the first page. A skipped spread takes no height
        // either, so entry indices can fall behind spread indices.
        if (spread.pages.isEmpty())
            continue;
        CanvasLayoutEntry entry;
        entry.ref = spread.master != core::kNoId ? render::SpreadRef { -1, spread.master }
                                                 : render::SpreadRef { spread.index, core::kNoId };
        entry.spread = spread;
        entry.offset = QPointF(-spineOf(doc, spread), top - spread.bounds.top());
        entry.placedRect = spread.bounds.translated(entry.offset);
        // The larger reach on either side counts, which keeps the board symmetric about x = 0 even
        // when a lone page lies on one side.
        halfWidth = std::max({ halfWidth, entry.placedRect.right(), -entry.placedRect.left() });
        layout.entries.append(entry);
        top += spread.bounds.height() + kSpreadGap;
    }
    if (layout.entries.isEmpty())
        return layout;
    // Bands need the final half width and both neighbours' places, so they wait until the loop is
    // done.
    placeBands(layout.entries, halfWidth);
    const QRectF& first = layout.entries.constFirst().bandRect;
    const QRectF& last = layout.entries.constLast().bandRect;
    layout.boardRect = QRectF(first.left(), first.top(), first.width(), last.bottom() - first.top());
    return layout;
}

void centreOn(CanvasViewGeometry& view, QPointF boardPoint, QSizeF size)
{
    const double s = view.scale();
    // Half the widget is converted from pixels to points: at zoom 1.0 an 800-pixel width spans 600
    // points, so centring x = 0 scrolls to -300.
    view.scroll = QPointF(boardPoint.x() - size.width() / (2 * s), boardPoint.y() - size.height() / (2 * s));
}

void clampScroll(CanvasViewGeometry& view, const QRectF& board, QSizeF size)
{
    if (board.isEmpty())
        return;
    const double s = view.scale();
    const QPointF centre = view.scroll + QPointF(size.width() / (2 * s), size.height() / (2 * s));
    // Only the centre is held inside, so up to half the widget may still show space beyond the
    // board.
    const QPointF clamped(std::max(std::min(centre.x(), board.right()), board.left()),
        std::max(std::min(centre.y(), board.bottom()), board.top()));
    view.scroll += clamped - centre;
}

qint64 pageKey(const render::SpreadRef& ref)
{
    if (ref.master != core::kNoId)
        return qint64(quint64(ref.master) | kMasterKeyBit);
    // The + 1 gives the first spread key 1, leaving 0 to a reference that names nothing ({-1, no
    // master}). Master keys are negative through bit 63, so the two kinds can't collide.
    return qint64(ref.spread) + 1;
}

bool sameSpread(const render::SpreadRef& a, const render::SpreadRef& b)
{
    return a.spread == b.spread && a.master == b.master;
}

} // namespace qv::ui
