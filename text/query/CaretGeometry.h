#pragma once

// Caret geometry and hit testing on a finished layout: the result records of the
// LayoutSnapshot queries and the line, block and frame operations they stand on.

#include "core/Id.h"
#include "text/results/FrameLayout.h"
#include "text/results/LayoutSnapshot.h"
#include "text/results/LayoutTypes.h"

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <memory>

namespace qv::text {

namespace detail {
struct StoryLayout;
}

/// A position between characters of a story, in UTF-16 code units from 0 to the story length.
struct TextPosition
{
    qv::core::Id story = qv::core::kNoId; ///< the story
    int index = 0; ///< the offset in the story

    /// Equal when story and index are.
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

/// Where the caret of a text position is drawn.
struct CaretGeometry
{
    bool found = false; ///< the position lies on a composed line or path glyph
    bool overset = false; ///< the story has a layout but the position is in no composed block
    FrameKey frame; ///< the frame instance showing the position
    int spread = -1; ///< document spread of that instance; -1 on a master spread
    qv::core::Id master = qv::core::kNoId; ///< master whose spread holds it; 0 on document spreads
    qv::core::Id page = qv::core::kNoId; ///< page of the instance
    int blockIndex = -1; ///< block in the frame layout
    int lineIndex = 0; ///< line in the block
    QLineF caretLine; ///< from the caret's top to its bottom, spread coordinates
    QPointF baselinePoint; ///< caret x on the baseline, spread coordinates
    double angle = 0; ///< direction of the baseline, degrees
    QRectF bounds; ///< normalised rectangle of the caret line's ends
    double columnX = 0; ///< caret x from the block column's left edge; 0 on a path
};

/// A table cell named by its table, row and column.
struct CellIndex
{
    qv::core::Id table = qv::core::kNoId; ///< the table
    int row = -1; ///< row, -1 none
    int column = -1; ///< column, -1 none

    /// Equal when all three are.
    friend bool operator==(const CellIndex&, const CellIndex&) = default;
};

/// The text position under a point.
struct HitResult
{
    bool found = false; ///< a frame answered
    qv::core::Id story = qv::core::kNoId; ///< story of the position
    int index = 0; ///< offset in that story
    bool trailing = false; ///< the point lies on the trailing half of the character before `index`
    bool onLine = false; ///< the point lies on the glyphs of a line
    FrameKey frame; ///< the frame instance that answered
    int blockIndex = -1; ///< block in that frame layout
    CellIndex cell; ///< table cell under the point
    qv::core::Id cellStory = qv::core::kNoId; ///< story of that cell
    bool onObject = false; ///< the point lies on an anchored object
    qv::core::Id object = qv::core::kNoId; ///< that object
};

/// The table cell under a point and its story.
struct CellHit
{
    CellIndex cell; ///< the cell; row and column -1 when none
    qv::core::Id story = qv::core::kNoId; ///< the cell's story
};

/// One block that shows a story; the pointers live as long as the snapshot they came from.
struct StoryBlockRef
{
    const FrameLayout* frame = nullptr; ///< the frame layout holding the block
    /// The block as its positions read (FrameLayout::blockAsRead): the frame's own, or `read`.
    const TextBlock* block = nullptr;
    int index = -1; ///< the block's index in the frame layout
    /// The block with the shifts of a frame moved along its story, when it has them.
    std::shared_ptr<const TextBlock> read;
};

/// Caret x on a line with the ascent and descent of the text there.
struct CaretX
{
    double x = 0; ///< block coordinates
    double ascent = 0; ///< above the baseline
    double descent = 0; ///< below the baseline
};

/// A paragraph offset found on a line by x.
struct LineHit
{
    int offset = 0; ///< paragraph offset
    bool trailing = false; ///< on the trailing half of the character before `offset`
    bool hit = false; ///< x lies on an item
};

/// Caret x of paragraph offset `offset` on `line`: the leading edge of the character there (the
/// right edge in a right-to-left word).
CaretX caretX(const ComposedLine& line, int offset);
/// The x of the caret before paragraph offset `offset`, from the start to the end of `item`;
/// its characters share its width evenly, from its right edge when it runs right to left.
double edgeX(const PlacedItem& item, int offset);
/// The paragraph offset under `x` on `line`; items of several characters share their width evenly.
LineHit positionAtX(const ComposedLine& line, double x);

/// The line of `block` that shows story position `position`; -1 without lines (or when the
/// line found is missing from its paragraph). With `upstream` a position at a soft wrap
/// belongs to the line before.
int lineIndexAt(const TextBlock& block, int position, bool upstream);
/// The line of `block` nearest to a point in block coordinates; -1 without lines.
int nearestLine(const TextBlock& block, QPointF point);
/// Fills story, index, trailing and onLine of `result` from a point in block coordinates.
void hitTest(const TextBlock& block, QPointF point, HitResult& result);
/// The text position under a point in frame coordinates.
HitResult hitTest(const FrameLayout& frame, QPointF point);

/// Whether `block` is the one that shows `position`, the blocks before it having ended before
/// it; `next` is the block after it, null for the last.
bool blockShowsPosition(const TextBlock& block, const TextBlock* next, int position, bool upstream);
/// Left edge of the column of a frame-text block; 0 for other blocks.
double columnLeft(const StoryBlockRef& reference);
/// Direction of the x axis under `transform`, degrees.
double rotationDegrees(const QTransform& transform);
/// Union of a frame's column rectangles; its content bounds when that is null or on a path.
QRectF contentRect(const FrameLayout& frame);

// Queries of a layout snapshot. Each answers its empty result on a null snapshot.

/// The story range a frame instance shows; 0 and 0 when it is not laid out.
void frameTextRange(const LayoutSnapshot& snapshot, FrameKey key, int& start, int& end);
/// Row heights of a table as its story layout recorded them; empty when unknown.
QList<double> rowHeights(const LayoutSnapshot& snapshot, qv::core::Id table);
/// The layout of a story, the instance on `pageHint`'s spread preferred; null when none.
const detail::StoryLayout* storyLayout(
    const LayoutSnapshot& snapshot, qv::core::Id story, qv::core::Id pageHint);
/// The blocks that show a story, in text order, repeated copies left out; `layout` (when given)
/// receives the story layout they were found through.
QList<StoryBlockRef> storyBlocks(const LayoutSnapshot& snapshot, qv::core::Id story, qv::core::Id pageHint,
    const detail::StoryLayout** layout = nullptr);
/// The block of a story that shows a position: the first of storyBlocks that blockShowsPosition
/// says shows it.
struct StoryBlockAt
{
    StoryBlockRef reference; ///< the block; its `block` null when none shows the position
    int order = -1; ///< its index among the story's blocks in the layout, left-out copies counted
    bool laidOut = false; ///< the story has a layout: without a block the position is overset
};
/// The block of `story` that shows `position`. A story's blocks stand in text order, so it is
/// searched for rather than found by a walk over every block of a story a thousand pages long.
StoryBlockAt storyBlockAt(const LayoutSnapshot& snapshot, qv::core::Id story, qv::core::Id pageHint, int position,
    bool upstream);
/// The nearest block with lines before (`forward` false) or after `from`, a block storyBlockAt
/// found in `story`'s blocks; its `block` null when none is.
StoryBlockAt adjacentStoryBlockWithLines(
    const LayoutSnapshot& snapshot, qv::core::Id story, qv::core::Id pageHint, const StoryBlockAt& from, bool forward);
/// Where the caret of a text position is drawn; `upstream` keeps it at the end of the previous line.
CaretGeometry locate(
    const LayoutSnapshot& snapshot, const TextPosition& position, bool upstream, qv::core::Id pageHint = 0);
/// The frame instance that shows a text position; a zero key when none.
FrameKey frameOfPosition(
    const LayoutSnapshot& snapshot, const TextPosition& position, qv::core::Id pageHint = 0);
/// True when the story has a layout but the position lies in no composed block.
bool isOverset(const LayoutSnapshot& snapshot, const TextPosition& position);
/// The text position under a point of a document spread; outside every frame the nearest frame
/// answers. A `restrict` naming a frame asks that frame alone.
HitResult hitTest(const LayoutSnapshot& snapshot, int spreadIndex, QPointF point, FrameKey restrict = {});
/// The text position under a point of a master spread; nothing outside its frames.
HitResult hitTestMaster(const LayoutSnapshot& snapshot, qv::core::Id master, QPointF point);
/// The table cell under a point of a document spread.
CellHit cellAt(const LayoutSnapshot& snapshot, int spreadIndex, QPointF point);

} // namespace qv::text
