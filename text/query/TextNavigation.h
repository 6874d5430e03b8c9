#pragma once

// Selection and text navigation on a finished layout: caret moves, word and line ranges,
// and the spread-space regions that cover text ranges, table cells and hyperlinks.

#include "core/Id.h"
#include "text/query/CaretGeometry.h"
#include "text/results/FrameLayout.h"
#include "text/results/LayoutTypes.h"

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <utility>

namespace qv::text {

/// A caret move; right and left mean forward and backward in text order.
enum class CaretMove : int {
    charRight = 0,
    charLeft = 1,
    wordRight = 2,
    wordLeft = 3,
    lineUp = 4,
    lineDown = 5,
    lineStart = 6,
    lineEnd = 7,
    paragraphUp = 8,
    paragraphDown = 9,
    storyStart = 10,
    storyEnd = 11,
};

/// Where a caret move lands.
struct CaretMoveResult
{
    TextPosition position; ///< the new position
    bool upstream = false; ///< the caret belongs to the end of the previous line
    double desiredX = -1; ///< x kept for line moves; -1 none
    bool moved = false; ///< the position or its story differs from the input
};

/// A polygon covering part of a text range, a cell or a link, in spread coordinates.
struct TextRegion
{
    FrameKey frame; ///< the frame instance it lies in
    int spread = -1; ///< document spread of the instance; -1 on a master spread
    qv::core::Id master = qv::core::kNoId; ///< master whose spread holds it; 0 on document spreads
    QPolygonF polygon; ///< a mapped rectangle: top-left, top-right, bottom-right, bottom-left, top-left
};

/// The regions of a range that lie in one frame, one after another.
struct RangeArea
{
    QString target; ///< the link target; empty for plain ranges
    qv::core::Id story = qv::core::kNoId; ///< the story
    int start = 0; ///< first position of the range
    int length = 0; ///< length of the range
    FrameKey frame; ///< the frame instance
    int spread = -1; ///< its document spread; -1 on a master spread
    qv::core::Id page = qv::core::kNoId; ///< its page; 0 when the frame is not laid out
    QList<QRectF> rects; ///< bounding rectangle of each polygon, same order
    QList<QPolygonF> polygons; ///< the regions' polygons
};

/// A table cell and its story.
struct CellReference
{
    qv::core::Id table = qv::core::kNoId; ///< the table
    int row = -1; ///< row of the cell
    int column = -1; ///< column of the cell
    qv::core::Id story = qv::core::kNoId; ///< the cell's story
};

/// Rectangles (block coordinates) covering paragraph offsets [from, to) on `line`; adjacent
/// items share one rectangle, drop-cap items get their own, taller one.
QList<QRectF> rangeRects(const ComposedLine& line, int from, int to);

/// Where a caret move from `position` lands; `desiredX` (-1 none) keeps x over line moves.
CaretMoveResult moveCaret(const LayoutSnapshot& snapshot, const TextPosition& position, CaretMove move,
    double desiredX, bool upstream, qv::core::Id pageHint = 0);
/// Start and end of the line that shows a position; the position twice when none does.
std::pair<int, int> lineRange(const LayoutSnapshot& snapshot, const TextPosition& position, bool upstream);
/// Start and end of the word or the gap between words at a position.
std::pair<int, int> wordRange(const LayoutSnapshot& snapshot, const TextPosition& position);
/// The regions covering story range [start, end), tables anchored in it included.
QList<TextRegion> rangeRegions(
    const LayoutSnapshot& snapshot, qv::core::Id story, int start, int end, qv::core::Id pageHint = 0);
/// The regions of story range [start, end) that one frame instance shows, the cells of tables
/// anchored in the range included: what painting a frame needs of a range however long its story.
QList<TextRegion> frameRangeRegions(
    const LayoutSnapshot& snapshot, FrameKey frame, qv::core::Id story, int start, int end);
/// The regions of a table cell in every frame that shows it.
QList<TextRegion> cellRegions(
    const LayoutSnapshot& snapshot, const CellReference& cell, bool includeRepeated);
/// The regions of story range [start, end), one area per run of regions in one frame.
QList<RangeArea> rangeAreas(
    const LayoutSnapshot& snapshot, qv::core::Id story, int start, int end, qv::core::Id pageHint = 0);
/// The areas of a story's hyperlinks; with `includeNested` those of its cells, footnotes and
/// inline text frames too.
QList<RangeArea> hyperlinkAreas(
    const LayoutSnapshot& snapshot, qv::core::Id story, bool includeNested, qv::core::Id pageHint = 0);

} // namespace qv::text
