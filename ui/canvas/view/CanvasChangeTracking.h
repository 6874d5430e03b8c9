#pragma once

// Which parts of the board an edit or a layout pass touched: each changed object's outermost
// group (with the frames of its story), each changed story's path, and each frame whose layout
// changed, in the spread that shows them (past a few hundred places, their union in each spread),
// or everything when the change reaches the whole document or cannot be placed.

#include "core/Id.h"
#include "services/layout/LayoutView.h"
#include "ui/canvas/tiles/CanvasTileScheduler.h"

#include <QList>

namespace qv::model {
class DocumentData;
struct ChangeSet;
} // namespace qv::model

namespace qv::ui {

struct CanvasPageLayout;

/// Past this many rectangles a change keeps one rectangle a page key, uniting its areas there:
/// each rectangle is walked against every tile and request, and a move of thousands of objects
/// would stall the view.
inline constexpr int kMaxChangeRects = 256;

/// Screen pixels around a changed item, for antialiasing and furniture drawn at its edges.
inline constexpr double kChangeMarginPixels = 20;
/// Points added to that margin around an object.
inline constexpr double kObjectMarginPoints = 4;
/// Points added around a story's frames, for overset marks, ports and threads.
inline constexpr double kFrameMarginPoints = 24;

/// What a change invalidates.
struct CanvasInvalidation
{
    bool all = false; ///< every tile
    bool united = false; ///< past kMaxChangeRects: one rectangle a page key
    QList<TileInvalidation> rects; ///< rectangles in spread points of a page key
    QList<qint64> pages; ///< whole spreads by page key

    /// Adds a rectangle; past kMaxChangeRects each page key's rectangles become their union.
    void addRect(qint64 pageKey, const QRectF& rect);
    /// Everything, and no rectangle or spread.
    void invalidateAll();
};

/// The areas an edit, undo, redo or reset touched, between the snapshots before and after it, on
/// a board laid out as `layout` and shown at `zoom`. A story's text frames are left to
/// layoutInvalidation, which names those whose layout the edit changed.
CanvasInvalidation changeInvalidation(const model::ChangeSet& change, const model::DocumentData& older,
    const model::DocumentData& newer, const CanvasPageLayout& layout, double zoom);

/// The areas a finished layout pass changed: each laid-out frame instance on its page's spread.
CanvasInvalidation layoutInvalidation(const QList<services::FrameKey>& frames, const model::DocumentData& snapshot,
    const CanvasPageLayout& layout, double zoom);

} // namespace qv::ui
