#pragma once

// The canvas board: the spreads of a document (or of the master being edited) stacked top to
// bottom with their spines on x = 0, and the three coordinate systems every canvas part uses:
// spread points (as the snapshot lays a spread out), board points (a spread point plus its
// entry's offset) and view pixels ((board - scroll) x zoom x 96/72). No widgets here.

#include "core/Id.h"
#include "core/Units.h"
#include "model/snapshot/PageLayoutTypes.h"
#include "render/paint/PaintOptions.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

namespace qv::model {
class DocumentData;
}

namespace qv::ui {

/// Screen pixels in one inch at a zoom of 1.0 and a pixel ratio of 1, as desktops count them.
inline constexpr double kScreenPixelsPerInch = 96;
/// View pixels per point at a zoom of 1.0 (96 pixels an inch over 72 points an inch).
inline constexpr double kPixelsPerPoint = kScreenPixelsPerInch / core::kPointsPerInch;
/// Gap between two stacked spreads, and the board's margin above the first and below the last.
inline constexpr double kSpreadGap = 72;
/// Board beyond the widest half spread on either side of the spine.
inline constexpr double kBoardSideMargin = 288;

/// One spread placed on the board.
struct CanvasLayoutEntry
{
    render::SpreadRef ref; ///< {spread index, 0} for a document spread, {-1, master} for a master's
    model::SpreadLayout spread; ///< the spread as the snapshot lays it out, in spread points
    QPointF offset; ///< added to spread points to give board points
    QRectF placedRect; ///< the spread's bounds on the board
    QRectF bandRect; ///< the board strip of this spread: full width, half the gaps above and below
};

/// The board: one entry a placed spread, top to bottom. Entry indices hold until the next
/// recomputation; what must outlive one is keyed by `pageKey` instead.
struct CanvasPageLayout
{
    QList<CanvasLayoutEntry> entries;
    QRectF boardRect; ///< the whole board; null without entries

    /// Entry `i`; null out of range.
    const CanvasLayoutEntry* entry(int i) const;
    /// The first entry whose band ends below `boardY`, else the last; -1 without entries.
    int entryAt(double boardY) const;
    /// The entry showing `ref`; -1 when none does.
    int indexOf(const render::SpreadRef& ref) const;
    /// True when the layout shows a master's spread rather than the document spreads.
    bool showsMaster() const;
};

/// What the board is looked at with: the zoom (1.0 = 100 %) and the board point at the widget's
/// top-left corner.
struct CanvasViewGeometry
{
    double zoom = 1.0;
    QPointF scroll;

    /// View pixels per point: zoom x 96/72.
    double scale() const { return zoom * kPixelsPerPoint; }
    /// The board point under a view point.
    QPointF viewToBoard(QPointF view) const { return view / scale() + scroll; }
    /// The view point of a board point.
    QPointF boardToView(QPointF board) const { return (board - scroll) * scale(); }
    /// The board rectangle a widget of `size` pixels shows.
    QRectF visibleBoard(QSizeF size) const { return QRectF(scroll, size / scale()); }
};

/// The spreads of `doc` on the board: the master's spread alone when `master` names a master of
/// the snapshot, else every document spread; spreads without pages get no entry.
CanvasPageLayout layoutSpreads(const model::DocumentData& doc, core::Id master);

/// Scrolls so that `boardPoint` lies at the centre of a widget of `size`.
void centreOn(CanvasViewGeometry& view, QPointF boardPoint, QSizeF size);
/// Moves the scroll so that the board point at the widget's centre lies inside `board`; nothing
/// for an empty board.
void clampScroll(CanvasViewGeometry& view, const QRectF& board, QSizeF size);

/// The key naming a spread apart from entry indices: a master id with bit 63 set, else the
/// spread index + 1. Tiles, invalidations and previews are keyed by it.
qint64 pageKey(const render::SpreadRef& ref);

/// True when both name the same spread.
bool sameSpread(const render::SpreadRef& a, const render::SpreadRef& b);

} // namespace qv::ui
