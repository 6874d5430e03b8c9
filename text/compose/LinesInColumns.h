#pragma once

// The line providers that let a paragraph's lines flow down a story's columns or stack in one
// block of fixed width (a table cell, a footnote).

#include "core/ParaFormat.h"
#include "text/compose/ComposerRecords.h"
#include "text/linebreak/LineSlots.h"

#include <QBitArray>
#include <QList>

namespace qv::text::detail {

/// Baselines travel between the breaker and the column provider as column * this + offset
/// from the column top, so that one number orders lines across columns.
inline constexpr double kVirtualColumnStride = 1000000;

/// Whether bit `column` of `uniformFrom` is set: the columns from it on are plain, unwrapped and
/// of one width.
inline bool uniformFromColumn(const QBitArray& uniformFrom, int column)
{
    return column >= 0 && column < uniformFrom.size() && uniformFrom.testBit(column);
}

/// Most places tried for one line in one column. Each try moves down at least one point, and
/// a column that grows with its text has no bottom, so this is what ends the search there;
/// after it the line leaves the column.
inline constexpr int kMaxColumnTries = 4000;

/// From line slot `line` on, lines start in column `column` or later.
struct ColumnFloor
{
    int line = 0; ///< first line slot the floor holds for, as the line provider numbers them
    int column = 0; ///< lowest column those lines may use

    /// Member by member.
    friend bool operator==(const ColumnFloor&, const ColumnFloor&) = default;
};

/// The cursor after a table anchored at the end of a line, keyed by the line slot after it.
struct TableStop
{
    int nextLine = 0; ///< the line slot that follows the table
    Cursor cursor; ///< where composition stands below the table
};

/// What the column provider reads of one paragraph's composition; everything by reference,
/// so that a new break pass sees the floors and heights the previous one added.
struct ColumnSlots
{
    const QList<ColumnArea>& columns; ///< the story's columns
    const QList<FrameArea>& frames; ///< the story's frames
    const Cursor& start; ///< where the paragraph starts
    const qv::core::ParaFormat& format; ///< the paragraph's format
    const QList<ColumnFloor>& floors; ///< lowest columns by line
    const QList<TableStop>& tableStops; ///< cursors below the paragraph's tables
    const QList<int>& tableLines; ///< line slots holding nothing but a table anchor
    const QList<double>& footnoteHeights; ///< per column, room the paragraph's footnotes take
    const QBitArray& uniformFrom; ///< bit j: columns j.. are plain and of one width
    bool hasTables = false; ///< the paragraph anchors a table
};

/// The footnote height reserved at the foot of column `column` by `cursor`, which counts its
/// `reserved` entries from its own column.
double reservedIn(const Cursor& cursor, int column);

/// Whether `cursor` reserves footnote room at the foot of `column` or a later column: a note
/// before it goes on there.
bool reservesFrom(const Cursor& cursor, int column);

/// The larger of what `start` and each of `stops` reserve at the foot of `column`.
double reservedAt(const Cursor& start, const QList<TableStop>& stops, int column);

/// The larger of what the start cursor and every table stop reserve at the foot of `column`.
double reservedAt(const ColumnSlots& slots, int column);

/// Drops the trailing columns that reserve nothing, as cursors keep them (they compare by size).
void trimReserved(QList<double>& reserved);
/// trimReserved of a cursor's list.
void trimReserved(CompactList<double>& reserved);

/// Footnote heights closer than this are settled.
inline constexpr double kSettledFootnoteHeight = 1e-6;

/// True when two lists of footnote heights have one size and settled values.
bool sameHeights(const QList<double>& a, const QList<double>& b);

/// The edges of the slots of lines past the last column: those of the last column, so that a
/// line that did not fit is the very line a further column of its edges would take.
LineInterval oversetEdges(const QList<ColumnArea>& columns);

/// The slot of the line `request` asks for: the first place down the columns, from where the
/// previous line (or the start cursor, or a table) left off, that the line fits into; a slot
/// past the last column when none does. Baselines are virtual (see kVirtualColumnStride).
LinePlacement columnSlot(const ColumnSlots& slots, const LineRequest& request);

/// Paragraph offset where the first-line character style of a paragraph in `format` broken into
/// `lines` ends; -1 when the format sets no such style or there are no lines.
int firstLineStyleEndOf(const qv::core::ParaFormat& format, const QList<ComposedLine>& lines);

/// The end of a paragraph's first-line character style as re-shaping settles it: the end the
/// paragraph is shaped with, and the re-shapings left to move it.
struct FirstLineStyleEnd
{
    explicit FirstLineStyleEnd(int reshapes) : reshapesLeft(reshapes) { }

    /// True when `lines` end the style elsewhere and a re-shaping is left: `end` moves there,
    /// and the paragraph is to be shaped and broken again.
    bool moved(const qv::core::ParaFormat& format, const QList<ComposedLine>& lines);

    int end = 0; ///< paragraph offset the first-line style ends at in the current shaping
    int reshapesLeft = 0; ///< re-shapings still allowed
};

/// Line flags that say a line broke its spacing limits or is overfull.
inline constexpr quint16 kViolationLineFlags = LineFlag::wordSpacingOutOfRange | LineFlag::letterSpacingOutOfRange
    | LineFlag::glyphScalingOutOfRange | LineFlag::overfull;

/// The bottom of a table placed inside a block paragraph, keyed by the line after it.
struct TableBottom
{
    int nextLine = 0; ///< the line that follows the table
    double bottom = 0; ///< bottom of the table, block-local
    double spaceAfter = 0; ///< the table's space after
};

/// What the block provider reads of one paragraph of a block and of the paragraph before it.
struct BlockSlots
{
    double width = 1; ///< the block width
    const qv::core::ParaFormat& format; ///< the paragraph's format
    const QList<int>& tableLines; ///< lines holding nothing but a table anchor
    const QList<TableBottom>& tableBottoms; ///< bottoms of the paragraph's tables
    bool firstParagraph = true; ///< nothing stands above the paragraph in the block
    double previousBottom = 0; ///< bottom of the paragraph or table above
    double previousBaseline = 0; ///< last baseline of the paragraph above
    double pendingSpaceAfter = 0; ///< space after of what stands above, still to add
    bool afterTable = false; ///< the paragraph above ended with a table
    bool hasTables = false; ///< the paragraph anchors a table
};

/// The slot of the line `request` asks for in a block: lines stacked from y 0 at the block's
/// full width, the first at its ascent, below a table at the table's bottom and space after.
LinePlacement blockSlot(const BlockSlots& slots, const LineRequest& request);

} // namespace qv::text::detail
