// Paragraphs of a story set one after another down its columns: the break passes that settle
// break characters and kept lines, re-shaping for page facts and first-line styles, keep with
// next, and the reuse of what the previous layout still holds.

#include "core/CheckedLists.h"
#include "core/ParaFormat.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/PageNumbering.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"
#include "text/compose/BlockRecords.h"
#include "text/compose/ComposerRecords.h"
#include "text/compose/FootnoteNumbering.h"
#include "text/compose/FrameAreas.h"
#include "text/compose/FrameResults.h"
#include "text/compose/FramesAhead_p.h"
#include "text/compose/LinesInColumns.h"
#include "text/compose/Prefetch.h"
#include "text/compose/ShapedTextCache.h"
#include "text/compose/ShapingAhead_p.h"
#include "text/compose/TableComposer.h"
#include "text/linebreak/LineBreaker.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

namespace qv::text::detail {

namespace {

/// Break passes per shaping; the last pass is taken as it stands but for its tables.
constexpr int kMaxBreakPasses = 12;
/// Breaks after the last pass that only set its tables under their anchor lines. A table
/// anchor ends its line, so each break usually settles one more table: one per table plus the
/// last suffices for any paragraph but one of many tables.
constexpr int kTableSettlingBreaks = 4;
/// Shapings per paragraph. The re-shaping causes below and the footnote numbers'
/// (kFootnoteNumberReshapes) allow at most 12; this is a safety stop.
constexpr int kMaxShapingAttempts = 16;
/// Re-shapings allowed for each cause: the frame of the first line, marker positions across
/// columns, and the end of the first-line style.
constexpr int kMarkerFrameReshapes = 1;
constexpr int kMarkerPositionReshapes = 3;
constexpr int kFirstLineStyleReshapes = 4;
/// Equal composed positions.
constexpr double kSameLineOffset = 1e-9;
/// Lets footnote lines that fit exactly count as fitting despite rounding.
constexpr double kFootnoteFitSlack = 1e-6;
/// Lines of a paragraph moved down its column that end at least this far above the foot
/// stay in the column whatever the rounding: the lines are not read to tell.
constexpr double kFootClearance = 1e-6;

/// Adds the floor {line, column} unless an existing floor already holds as much.
bool addColumnFloor(QList<ColumnFloor>& floors, int line, int column)
{
    for (const ColumnFloor& floor : floors) {
        if (floor.line <= line && floor.column >= column)
            return false;
    }
    floors.append(ColumnFloor { line, column });
    return true;
}

bool columnExists(int column, int count)
{
    return column >= 0 && column < count;
}

/// The breaker gives a paragraph that ends with a break character an empty last line after
/// it. Nothing can sit on that line, and following the break it would take a line slot at the
/// top of the next column (or run overset): drop it, so that the break line ends the paragraph
/// and the break carries over to the next paragraph through the end cursor.
void dropLineAfterClosingBreak(ComposedParagraph& composed)
{
    QList<ComposedLine>& lines = composed.lines;
    if (lines.size() < 2 || lines.constLast().start != lines.constLast().end)
        return;
    ComposedLine& breakLine = lines[lines.size() - 2];
    if (!(breakLine.flags & LineFlag::forcedBreak) || !isBreakCharacter(breakLine.breakChar))
        return;
    breakLine.flags |= LineFlag::paragraphEnd;
    lines.removeLast();
}

/// A paragraph's lines with the column each stands in: its own, or the one re-placing the
/// lines with the breaks they had gave it (see replacedLines).
struct PassLines
{
    const QList<ComposedLine>& lines; ///< the lines
    const QList<LinePlace>* places = nullptr; ///< where each line stands; null: where it says

    /// The column line `i` stands in.
    int column(qsizetype i) const { return places ? places->at(i).column : lines.at(i).column; }
};

/// Lines of `placed` in `column`.
int linesIn(const PassLines& placed, int column)
{
    int in = 0;
    for (qsizetype i = 0; i < placed.lines.size(); ++i)
        in += placed.column(i) == column ? 1 : 0;
    return in;
}

/// The floor that keeping the paragraph's lines together asks for; {-1, -1} when the break holds.
ColumnFloor keepTogetherFloor(
    const qv::core::ParaFormat& format, const PassLines& placed, const Cursor& start, int count)
{
    const ColumnFloor none { -1, -1 };
    const QList<ComposedLine>& lines = placed.lines;
    if (!format.keepLinesTogether || lines.isEmpty())
        return none;
    const int f = placed.column(0);
    const int l = placed.column(lines.size() - 1);
    if (f == l || !columnExists(f, count))
        return none;
    const int n = int(lines.size());
    const int kf = format.keepFirstLines;
    const int kl = format.keepLastLines;
    if ((kf > 0 || kl > 0) && (kf <= 1 || linesIn(placed, f) >= std::min(n, kf))) {
        if (kl <= 1 || linesIn(placed, l) >= std::min(n, kl))
            return none;
        const int k = n - std::min(n, kl);
        if (k > 0 && k >= kf)
            return ColumnFloor { lines.at(k).slot, l };
    }
    // Too few lines would stay or go: the whole paragraph moves on, unless it already moved.
    const bool moved = f != start.column || (start.atColumnTop && !start.afterBlock);
    return moved ? none : ColumnFloor { 0, f + 1 };
}

/// What turns a virtual y in existing column `column` into a frame-local one.
double columnShift(const QList<ColumnArea>& columns, int column)
{
    return columns.at(column).rect.top() - column * kVirtualColumnStride;
}

/// Frame-local baseline of a line the breaker put in existing column `line.column`.
double localBaseline(const QList<ColumnArea>& columns, const ComposedLine& line)
{
    return line.baseline + columnShift(columns, line.column);
}

/// The footnote room reserved at the foot of each column from `column` on: what the start
/// cursor and `stops` hold plus the paragraph's own footnotes; no trailing zeros.
QList<double> reservedFrom(const ColumnSlots& slots, const QList<TableStop>& stops, int column)
{
    // Past the last column any of them reserves in, nothing is reserved: the walk ends there
    // rather than at the story's last column, which would make each record cost as much as the
    // story has columns.
    qsizetype end = slots.start.column + slots.start.reserved.size();
    for (const TableStop& stop : stops)
        end = std::max(end, stop.cursor.column + stop.cursor.reserved.size());
    for (qsizetype j = slots.footnoteHeights.size() - 1; j >= end; --j) {
        if (slots.footnoteHeights.at(j) > 0) {
            end = j + 1;
            break;
        }
    }
    end = std::min(end, slots.columns.size());
    QList<double> reserved;
    for (qsizetype j = column; j < end; ++j)
        reserved.append(reservedAt(slots.start, stops, j) + slots.footnoteHeights.value(j));
    trimReserved(reserved);
    return reserved;
}

bool sameStops(const QList<TableStop>& a, const QList<TableStop>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).nextLine != b.at(i).nextLine || !(a.at(i).cursor == b.at(i).cursor))
            return false;
    }
    return true;
}

/// Places the tables anchored at the ends of `lines` below them and returns the cursor after
/// each, keyed by the line that follows; collects the placements, the footnotes of the placed
/// rows and the lines that hold nothing but a table anchor.
QList<TableStop> placeTables(Composer& composer, const ColumnSlots& slots, const ShapedEntry& shaped,
    const QList<ComposedLine>& lines, QList<std::shared_ptr<const TablePlacement>>& placed,
    QList<FootnotePlacement>& footnotes, QList<int>& tableOnlyLines)
{
    const QList<ColumnArea>& columns = slots.columns;
    const int count = int(columns.size());
    QList<TableStop> stops;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ComposedLine& line = lines.at(i);
        const std::optional<qv::model::TextAnchor> table = tableAnchorEndingAt(shaped.anchors, line);
        if (!table)
            continue;
        // Stops and table-only lines go by line slot, as the line provider asks for them: a
        // slot a wrap cuts in two holds two lines.
        if (line.end - line.start <= 1)
            tableOnlyLines.append(line.slot);
        Cursor cursor;
        cursor.column = line.column;
        if (columnExists(line.column, count)) {
            const double columnTop = columns.at(line.column).rect.top();
            const bool onlyTable = slots.tableLines.contains(line.slot);
            double y = localBaseline(columns, line);
            // A table-only line carries no text: the table starts where the line stands.
            cursor.atColumnTop = onlyTable && std::abs(y - columnTop) < kSameLineOffset;
            cursor.afterBlock = !cursor.atColumnTop;
            if (!onlyTable)
                y += line.descent;
            cursor.baseline = cursor.bottom = y;
            // Only the tables above it count: the last pass's stop of this table holds its
            // own notes, which it places again, and would add them once more every pass.
            cursor.reserved = reservedFrom(slots, stops, line.column);
            if (std::shared_ptr<const TablePlacement> placement = composer.planTable(
                    table->id, slots.format, cursor, columns.at(line.column).frame, &footnotes))
                placed.append(std::move(placement));
            // The table kept clear of the paragraph's own footnotes; the lines after it add those
            // themselves, so the stop keeps only what lies below it otherwise.
            for (qsizetype j = 0; j < cursor.reserved.size(); ++j)
                cursor.reserved[j] = std::max(0.0, cursor.reserved.at(j) - slots.footnoteHeights.value(cursor.column + j));
            trimReserved(cursor.reserved);
        } else {
            cursor.column = count;
            cursor.atColumnTop = true;
        }
        stops.append(TableStop { line.slot + 1, cursor });
    }
    return stops;
}

/// The footnotes of one break pass.
struct FootnoteRun
{
    QList<FootnotePlacement> placements; ///< pieces in line and column order
    QList<double> heights; ///< per column plus one, the room they take
    bool floorAdded = false; ///< a reference line must move on; the pieces are incomplete
};

/// Sets the footnotes referenced in `lines` at the feet of the columns, from the column of
/// their reference line on. A footnote that has no room under a line that is not the first in
/// its column moves that line to the next column (a floor in `floors`) when `floors` is given;
/// otherwise it is forced there, one line when it may split, else whole.
FootnoteRun placeFootnotes(Composer& composer, const ColumnSlots& slots, const ShapedEntry& shaped,
    const QList<ComposedLine>& lines, QList<ColumnFloor>* floors)
{
    const QList<ColumnArea>& columns = slots.columns;
    const int count = int(columns.size());
    const qv::model::FootnoteOptions& options = composer.document.settings.footnotes;
    FootnoteRun run;
    run.heights = qv::core::sizedList<double>(count + 1, 0.0);
    for (qsizetype a = 0; a < lines.size(); ++a) {
        const ComposedLine& line = lines.at(a);
        const int c = line.column;
        if (!columnExists(c, count))
            break;
        const double lineBottom = localBaseline(columns, line) + line.descent;
        // A line moves on with its whole slot: whether that slot is the column's first decides.
        qsizetype first = a;
        while (first > 0 && lines.at(first - 1).slot == line.slot)
            --first;
        const bool firstInColumn = first > 0 ? lines.at(first - 1).column != c
                                             : (c != slots.start.column || slots.start.atColumnTop);
        for (const qv::model::TextAnchor& anchor : shaped.anchors) {
            if (anchor.kind != qv::model::AnchorKind::footnote || anchor.pos < line.start || anchor.pos >= line.end)
                continue;
            const int number = composer.layout->footnoteNumbers.value(anchor.id, 0);
            const std::shared_ptr<const BlockLayout> block
                = composer.composeBlock(anchor.id, columns.at(c).rect.width(), columns.at(c).frame, number, 0, false);
            if (!block || block->lines.isEmpty())
                continue;
            const int total = int(block->lines.size());
            int placed = 0;
            for (int i = c; i < count && placed < total; ++i) {
                const ColumnArea& area = columns.at(i);
                const double r = reservedAt(slots, i) + run.heights.at(i);
                const double spacing = r <= 0 ? options.spaceBeforeFirst : options.spaceBetween;
                const int rest = total - placed;
                int k = rest;
                if (!area.growable) {
                    const double top = i == c ? lineBottom : area.rect.top();
                    const double room = area.limit - r - top - spacing + kFootnoteFitSlack;
                    const double firstTop = block->lineTops.value(placed);
                    k = 0;
                    while (k < rest && block->lineBottoms.value(placed + k) - firstTop <= room)
                        ++k;
                    if (!options.allowSplit && k < rest && i == c)
                        k = 0;
                }
                bool forced = false;
                if (k == 0) {
                    if (i > c)
                        continue;
                    if (!firstInColumn && floors && addColumnFloor(*floors, line.slot, c + 1)) {
                        run.floorAdded = true;
                        return run;
                    }
                    k = options.allowSplit ? 1 : rest;
                    forced = true;
                }
                FootnotePlacement piece;
                piece.story = anchor.id;
                piece.number = number;
                piece.column = i;
                piece.block = block;
                piece.firstLine = placed;
                piece.lineCount = k;
                piece.spaceBefore = spacing;
                piece.height
                    = spacing + block->lineBottoms.value(placed + k - 1) - block->lineTops.value(placed);
                piece.firstInColumn = r <= 0;
                run.heights[i] += piece.height;
                // A note forced under its line runs past the column foot. Reserving all of it
                // would push the line itself out of the column, and the note after it: reserve
                // only the room below the line, so that the line and the note stay together.
                if (forced && !area.growable)
                    run.heights[i] = std::min(run.heights[i], std::max(0.0, area.limit - reservedAt(slots, i) - lineBottom));
                run.placements.append(std::move(piece));
                placed += k;
            }
        }
    }
    return run;
}

/// What one paragraph's break passes learn, which the next pass's line provider reads.
struct BreakPasses
{
    QList<ColumnFloor> floors; ///< lowest columns by line
    /// Per column, room the paragraph's footnotes take; none past its end. Empty until a pass
    /// placed footnotes: a paragraph without them, most of a long story's, then costs nothing
    /// per column of the story.
    QList<double> footnoteHeights;
    QList<TableStop> tableStops; ///< cursors below the paragraph's tables
    QList<int> tableLines; ///< line slots holding nothing but a table anchor
    /// Tables placed in the last pass that placed them, with the footnotes of their rows.
    QList<std::shared_ptr<const TablePlacement>> tables;
    QList<FootnotePlacement> tableFootnotes;
    FootnoteRun footnotes; ///< of the last pass
    ComposedParagraph composed; ///< the last pass's lines
    int reachedColumn = 0; ///< the furthest column a pass asked a line slot of
};

/// Places the paragraph's tables below their lines; true when they stand elsewhere than the
/// pass assumed, so that the next pass breaks with the new stops.
bool tablesMoved(Composer& composer, BreakPasses& passes, const ColumnSlots& slots, const ShapedEntry& shaped)
{
    QList<std::shared_ptr<const TablePlacement>> placed;
    QList<FootnotePlacement> rowFootnotes;
    QList<int> newLines;
    const QList<TableStop> newStops
        = placeTables(composer, slots, shaped, passes.composed.lines, placed, rowFootnotes, newLines);
    passes.tables = std::move(placed);
    passes.tableFootnotes = std::move(rowFootnotes);
    if (newLines == passes.tableLines && sameStops(newStops, passes.tableStops))
        return false;
    passes.tableLines = std::move(newLines);
    passes.tableStops = newStops;
    return true;
}

/// Adds the floor a break character asks for when the line after it stands in an earlier
/// column than the one the character sends it to; true when one was added.
bool breakCharacterMoved(const Composer& composer, const PassLines& placed, QList<ColumnFloor>& floors)
{
    const int count = int(composer.layout->columns.size());
    const QList<ComposedLine>& lines = placed.lines;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const ComposedLine& line = lines.at(i);
        const int column = placed.column(i);
        if (!(line.flags & LineFlag::forcedBreak) || !isBreakCharacter(line.breakChar) || !columnExists(column, count))
            continue;
        const int target = composer.columnAfterBreak(line.breakChar, column);
        // The next line in the same slot cannot leave it; only a line in a later slot can move.
        const ComposedLine& next = lines.at(i + 1);
        if (next.slot != line.slot && placed.column(i + 1) < target && addColumnFloor(floors, next.slot, target))
            return true;
    }
    return false;
}

/// Sets the paragraph's footnotes under their reference lines; true when a line must move on
/// for one, or they take other room than the pass reserved, so that the next pass breaks again.
bool footnotesMoved(Composer& composer, BreakPasses& passes, const ColumnSlots& slots, const ShapedEntry& shaped)
{
    passes.footnotes = placeFootnotes(composer, slots, shaped, passes.composed.lines, &passes.floors);
    if (passes.footnotes.floorAdded)
        return true;
    // No room taken yet is none in every column.
    if (passes.footnoteHeights.isEmpty())
        passes.footnoteHeights = QList<double>(passes.footnotes.heights.size(), 0.0);
    if (sameHeights(passes.footnotes.heights, passes.footnoteHeights))
        return false;
    passes.footnoteHeights = passes.footnotes.heights;
    return true;
}

/// Places the paragraph's tables under the anchor lines of the last pass and breaks again
/// below them until they stay, at most kTableSettlingBreaks times; nothing else moves lines.
/// Tables that do not stay leave the last pass as it was: a table can keep moving its own
/// anchor line, when the slot its stop sets is one the breaker then fills before the anchor,
/// and lines broken for one of its places would run over it in the other.
void settleTables(Composer& composer, BreakPasses& passes, const ColumnSlots& slots,
    const ShapedEntry& shaped, const LineProvider& provider, const BreakOptions& options)
{
    BreakPasses last = passes;
    for (int round = 0; round < kTableSettlingBreaks; ++round) {
        if (!tablesMoved(composer, passes, slots, shaped))
            return;
        passes.composed = breakParagraph(shaped.shaped, shaped.format, provider, options);
        dropLineAfterClosingBreak(passes.composed);
        if (passes.composed.lines.isEmpty())
            break;
    }
    const int reached = passes.reachedColumn;
    passes = std::move(last);
    passes.reachedColumn = reached;
}

/// Breaks the paragraph pass after pass until its tables, break characters, kept lines and
/// footnotes stay where the pass before left them; the last pass allowed is taken as it stands,
/// its tables placed again under its lines where they settle there.
void runBreakPasses(Composer& composer, BreakPasses& passes, const ColumnSlots& slots, const ShapedEntry& shaped,
    const BreakOptions& options, bool hasTables, bool hasFootnotes)
{
    const LineProvider provider = [&slots, &passes](const LineRequest& request) {
        LinePlacement placement = columnSlot(slots, request);
        passes.reachedColumn = std::max(passes.reachedColumn, placement.column);
        return placement;
    };
    const int count = int(slots.columns.size());
    for (int pass = 0; pass < kMaxBreakPasses; ++pass) {
        passes.composed = breakParagraph(shaped.shaped, shaped.format, provider, options);
        dropLineAfterClosingBreak(passes.composed);
        passes.footnotes = FootnoteRun {};
        const QList<ComposedLine>& lines = passes.composed.lines;
        if (lines.isEmpty())
            return;
        if (pass == kMaxBreakPasses - 1) {
            // Passes did not settle: keep the lines as they are, with their footnotes forced
            // where the lines stand. Their tables were placed under an earlier pass's lines,
            // which may hold the anchors elsewhere: placed again under these lines, and the
            // lines after each table broken again below it, where that settles.
            if (hasTables)
                settleTables(composer, passes, slots, shaped, provider, options);
            if (hasFootnotes) {
                passes.footnotes = placeFootnotes(composer, slots, shaped, lines, nullptr);
                passes.footnoteHeights = passes.footnotes.heights;
            }
            return;
        }
        if (hasTables && tablesMoved(composer, passes, slots, shaped))
            continue;
        if (breakCharacterMoved(composer, { lines }, passes.floors))
            continue;
        const ColumnFloor kept = keepTogetherFloor(shaped.format, { lines }, slots.start, count);
        if (kept.line >= 0 && addColumnFloor(passes.floors, kept.line, kept.column))
            continue;
        if (hasFootnotes && footnotesMoved(composer, passes, slots, shaped))
            continue;
        return;
    }
}

/// Asks for the headers of the lists `lines` share with their copies, all at once: copying the
/// lines counts a reference in each, in memory another thread wrote.
void prefetchLineLists(const QList<ComposedLine>& lines)
{
    for (const ComposedLine& line : lines) {
        if (const void* items = line.items.constData())
            prefetch(static_cast<const char*>(items) - sizeof(QArrayData));
        for (const GlyphRun& run : line.runs) {
            if (const void* glyphs = run.glyphs.constData())
                prefetch(static_cast<const char*>(glyphs) - sizeof(QArrayData));
        }
    }
}

/// Whether breaking the paragraph of `old`, a record of the previous layout shaped alike, from
/// `slots.start` gives the lines of `old` again but for their columns and baselines. The
/// breaker sees a line slot as its width (and its left and right edges, which the lines keep):
/// it does when the columns from both starts on are plain, unwrapped and of one width, in this
/// layout and, where frames changed since, in the previous one, every line of `old` had a slot
/// of its own there or past the last column (whose slots take the last column's edges; not on
/// a baseline grid, where those lines were stacked off it), and
/// nothing in the paragraph looks at more than the width: no anchors, tabs, indent-here, drop
/// cap or rules, no break character closing it (its empty line after is dropped unseen), and
/// the same page side where the alignment asks. So a paragraph that ran past the last frame
/// flows on into frames threaded on after it without being broken again.
bool breaksHoldAt(
    const Composer& composer, const ParaRecord& old, const ColumnSlots& slots, const BreakOptions& options)
{
    const StoryLayout* previous = composer.previous;
    const std::shared_ptr<const ComposedParagraph>& composed = old.composed;
    if (!previous || !composed || composed->lines.isEmpty() || !old.holdsOnlyLines()
        || !composed->rules.isEmpty() || composed->dropCapLines != 0 || !old.shaped
        || old.shaped->hasIndentHere)
        return false;
    const int from = std::max(0, std::min(old.startCursor.column, slots.start.column));
    if (!uniformFromColumn(composer.uniformFrom, from))
        return false;
    // The breaks weighed the slots of the columns as they were then.
    if (composer.firstChangedFrame != kNoFrame && !uniformFromColumn(previous->preparedUniformFrom, from))
        return false;
    // Lines past the last column were stacked by their leading, off the grid: snapped to it in
    // a new frame each would move by its own offset, a text block each, so a grid paragraph
    // holding them is broken again as a fresh layout sets it.
    if (old.firstOversetLine >= 0 && slots.format.alignToBaselineGrid)
        return false;
    const QList<ComposedLine>& lines = composed->lines;
    const int oldCount = int(previous->columns.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ComposedLine& line = lines.at(i);
        const bool overset = old.firstOversetLine >= 0 && i >= old.firstOversetLine;
        if (line.slot != i || (line.flags & LineFlag::hasTabs)
            || (!overset && !columnExists(columnOf(old, i), oldCount)))
            return false;
    }
    const ComposedLine& last = lines.constLast();
    if ((last.flags & LineFlag::forcedBreak) && isBreakCharacter(last.breakChar))
        return false;
    const ColumnArea& oldSide = previous->columns.at(std::clamp(old.startCursor.column, 0, oldCount - 1));
    const bool oldRightPage = previous->frames.at(oldSide.frame).rightPage;
    return oldRightPage == options.rightHandPage
        || resolveAlignment(slots.format.alignment, true) == resolveAlignment(slots.format.alignment, false);
}

/// Where the lines of `broken`, set in `brokenIn` and whose breaks hold (see breaksHoldAt and
/// aheadBreaksHold), go in the slots breaking them again asks the column provider for, pass
/// after pass as runBreakPasses checks break characters and kept lines, so that `passes` ends as
/// those passes would leave it but for its lines: `places` gets each line's column and virtual
/// baseline, the column count for a line past the last column. The lines stood in the columns
/// `brokenRecord` places them in, or in their own when it is null, or past the last one. False,
/// with `passes` as it was, when a line would land in a slot with other edges than the one it
/// was set in: then the paragraph is to be broken.
bool replacedLines(const Composer& composer, BreakPasses& passes, const ColumnSlots& slots,
    const ComposedParagraph& broken, const ParaRecord* brokenRecord, const QList<ColumnArea>& brokenIn,
    QList<LinePlace>& places)
{
    const QList<ColumnFloor> startFloors = passes.floors;
    const QList<ComposedLine>& lines = broken.lines;
    const int count = int(slots.columns.size());
    places.resize(lines.size());
    for (int pass = 0; pass < kMaxBreakPasses; ++pass) {
        // The breaker probes the first slot before it knows the first line.
        const bool grid = slots.format.alignToBaselineGrid;
        const LinePlacement probe = columnSlot(slots, lineRequest(0, 0, broken.probeMetrics, grid, true));
        passes.reachedColumn = std::max(passes.reachedColumn, probe.column);
        double previousBaseline = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const ComposedLine& line = lines.at(i);
            const SlotMetrics metrics { line.leading, line.ascent, line.descent, line.capHeight, line.xHeight };
            const LinePlacement placement
                = columnSlot(slots, lineRequest(int(i), previousBaseline, metrics, grid));
            passes.reachedColumn = std::max(passes.reachedColumn, placement.column);
            const int wasColumn = brokenRecord ? columnOf(*brokenRecord, i) : line.column;
            const LineInterval was = columnExists(wasColumn, int(brokenIn.size()))
                ? LineInterval { brokenIn.at(wasColumn).rect.left(), brokenIn.at(wasColumn).rect.right() }
                : oversetEdges(brokenIn);
            if (!placement.intervals.isEmpty() || placement.left != was.left || placement.right != was.right) {
                passes.floors = startFloors;
                passes.reachedColumn = 0;
                return false;
            }
            places[i] = LinePlace { placement.column, placement.baseline };
            previousBaseline = placement.baseline;
        }
        if (pass == kMaxBreakPasses - 1)
            return true;
        const PassLines set { lines, &places };
        if (breakCharacterMoved(composer, set, passes.floors))
            continue;
        const ColumnFloor kept = keepTogetherFloor(slots.format, set, slots.start, count);
        if (kept.line >= 0 && addColumnFloor(passes.floors, kept.line, kept.column))
            continue;
        return true;
    }
    return true;
}

/// `broken` with its lines moved to `places` (see replacedLines).
ComposedParagraph linesMovedTo(const ComposedParagraph& broken, const QList<LinePlace>& places)
{
    prefetchLineLists(broken.lines);
    ComposedParagraph placed = broken;
    for (qsizetype i = 0; i < places.size(); ++i) {
        ComposedLine& line = placed.lines[i];
        line.column = places.at(i).column;
        line.baseline = places.at(i).baseline;
    }
    placed.boundByLines();
    return placed;
}

/// The page side lines are broken ahead for: they hold on the other side only where the
/// alignment does not look at the side.
constexpr bool kAheadRightHandPage = true;

/// The lines of `shaped` broken, on any thread, as a column of the edges of `rect` (column
/// `column`) asks for them, slot after slot down one endless column: what breaking it in columns
/// of that width gives but for the lines' columns and baselines, which the composer sets again
/// once aheadBreaksHold says the breaks hold where the paragraph lands.
std::shared_ptr<const ComposedParagraph> breakAhead(
    const ShapedEntry& shaped, const QRectF& rect, int column, Hyphenator* hyphenator)
{
    const LineProvider provider = [&rect, column](const LineRequest& request) {
        LinePlacement placement;
        placement.baseline = request.index == 0 ? request.ascent : request.previousBaseline + request.leading;
        placement.left = rect.left();
        placement.right = rect.right();
        placement.column = column;
        placement.reusable = true;
        return placement;
    };
    BreakOptions options;
    options.rightHandPage = kAheadRightHandPage;
    options.hyphenator = hyphenator;
    auto composed = std::make_shared<ComposedParagraph>(
        breakParagraph(shaped.shaped, shaped.format, provider, options));
    dropLineAfterClosingBreak(*composed);
    return composed;
}

/// Whether breaking `shaped` from `slots.start` gives its lines `broken` ahead (see breakAhead)
/// again but for their columns and baselines: as for a paragraph pushed across columns (see
/// breaksHoldAt), the columns from the start on are plain, unwrapped and of one width, every line
/// had a slot of its own, nothing in the paragraph looks at more than the width, and the page
/// side is the one broken for or one the alignment ignores. The edges are checked line by line
/// as the lines are set (replacedLines).
bool aheadBreaksHold(const Composer& composer, const ComposedParagraph& broken, const ShapedEntry& shaped,
    const ColumnSlots& slots, const BreakOptions& options)
{
    if (broken.lines.isEmpty() || !broken.rules.isEmpty() || broken.dropCapLines != 0 || !shaped.anchors.isEmpty()
        || shaped.hasMarkers || shaped.hasIndentHere)
        return false;
    const int from = std::max(0, slots.start.column);
    if (!uniformFromColumn(composer.uniformFrom, from))
        return false;
    const QList<ComposedLine>& lines = broken.lines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).slot != i || (lines.at(i).flags & LineFlag::hasTabs))
            return false;
    }
    const ComposedLine& last = lines.constLast();
    if ((last.flags & LineFlag::forcedBreak) && isBreakCharacter(last.breakChar))
        return false;
    return options.rightHandPage == kAheadRightHandPage
        || resolveAlignment(slots.format.alignment, true) == resolveAlignment(slots.format.alignment, false);
}

/// The page facts a paragraph's marker characters were shaped with, as re-shaping settles them.
struct MarkerFacts
{
    int frameIndex = -1; ///< frame of the paragraph's first line
    QHash<int, int> frames; ///< by paragraph offset, the frame of each marker set in another frame
    int frameReshapes = kMarkerFrameReshapes; ///< re-shapings left for the first line's frame
    int positionReshapes = kMarkerPositionReshapes; ///< and for markers in other frames

    /// True when `lines` put the first line, or markers, in other frames than the shaping
    /// assumed and a re-shaping is left: the facts move there.
    bool moved(const QList<ComposedLine>& lines, const QList<ColumnArea>& columns, const QString& text)
    {
        const int count = int(columns.size());
        if (lines.isEmpty())
            return false;
        const int firstColumn = lines.constFirst().column;
        if (frameReshapes > 0 && columnExists(firstColumn, count) && columns.at(firstColumn).frame != frameIndex) {
            --frameReshapes;
            frameIndex = columns.at(firstColumn).frame;
            return true;
        }
        if (positionReshapes <= 0 || lines.constLast().column == firstColumn)
            return false;
        QHash<int, int> found;
        for (const ComposedLine& line : lines) {
            if (!columnExists(line.column, count) || columns.at(line.column).frame == frameIndex)
                continue;
            for (int offset = line.start; offset < line.end && offset < text.size(); ++offset) {
                if (qv::model::isMarker(text.at(offset)))
                    found.insert(offset, columns.at(line.column).frame);
            }
        }
        if (found == frames)
            return false;
        --positionReshapes;
        frames = std::move(found);
        return true;
    }
};

/// Turns the lines' virtual baselines into frame-local ones, and the rules' with them; lines
/// past the last column become overset. Notes the first overset line and spacing violations.
void toFrameBaselines(ComposedParagraph& result, const QList<ColumnArea>& columns, int startColumn, ParaRecord& record)
{
    const int count = int(columns.size());
    const int firstBreakColumn = result.lines.isEmpty() ? startColumn : result.lines.constFirst().column;
    const int lastBreakColumn = result.lines.isEmpty() ? startColumn : result.lines.constLast().column;
    for (qsizetype i = 0; i < result.lines.size(); ++i) {
        ComposedLine& line = result.lines[i];
        if (columnExists(line.column, count)) {
            line.baseline += columnShift(columns, line.column);
        } else {
            line.baseline -= count * kVirtualColumnStride;
            line.column = -1;
            if (record.firstOversetLine < 0)
                record.firstOversetLine = int(i);
        }
        record.hasViolations = record.hasViolations || (line.flags & kViolationLineFlags);
    }
    for (RuleBox& rule : result.rules) {
        const int column = rule.above ? firstBreakColumn : lastBreakColumn;
        if (columnExists(column, count))
            rule.rect.translate(0, columnShift(columns, column));
    }
}

/// The cursor below `last`, a paragraph's last line, which stands in existing column `column`
/// at frame-local `baseline`.
Cursor cursorBelowLine(
    const Composer& composer, const qv::core::ParaFormat& format, const ComposedLine& last, int column, double baseline)
{
    Cursor end;
    end.column = column;
    end.atColumnTop = false;
    end.baseline = baseline;
    end.bottom = baseline + last.descent;
    end.spaceAfter = format.spaceAfter;
    if ((last.flags & LineFlag::forcedBreak) && isBreakCharacter(last.breakChar))
        end.breakColumn = composer.columnAfterBreak(last.breakChar, column);
    return end;
}

/// The cursor after the paragraph, whose last line was broken into `lastBreakColumn`: below its
/// closing table or its last line, past the columns when overset. Sets the paragraph's bounds.
Cursor endCursorOf(const Composer& composer, ComposedParagraph& result, const BreakPasses& passes,
    const ColumnSlots& slots, int lastBreakColumn, int& firstOversetLine)
{
    const int count = int(slots.columns.size());
    const qv::core::ParaFormat& format = slots.format;
    if (result.lines.isEmpty())
        return slots.start;
    const ComposedLine& last = result.lines.constLast();
    const bool endsWithTable = !passes.tableStops.isEmpty() && passes.tableStops.constLast().nextLine == last.slot + 1;
    result.boundByLines();
    Cursor end;
    if (!columnExists(lastBreakColumn, count)) {
        end.column = count;
        end.atColumnTop = true;
    } else if (endsWithTable) {
        end = passes.tableStops.constLast().cursor;
        end.spaceAfter += format.spaceAfter;
        end.breakColumn = 0;
        if (!columnExists(end.column, count)) {
            end.column = count;
            end.atColumnTop = true;
            if (firstOversetLine < 0)
                firstOversetLine = int(result.lines.size());
        }
    } else {
        end = cursorBelowLine(composer, format, last, lastBreakColumn, last.baseline);
    }
    return end;
}

/// Adds the inline objects of the lines that landed in a column to the record; those on lines
/// that did not fit are not shown.
void addInlineObjects(Composer& composer, ParaRecord& record, const ComposedParagraph& result,
    const ShapedEntry& shaped, int paragraphStart, int frameIndex)
{
    const int count = int(composer.layout->columns.size());
    QList<AnchoredPlacement> objects;
    composer.placeInlineObjects(objects, result.lines, shaped, composer.story->id, paragraphStart, frameIndex, 0);
    for (AnchoredPlacement& placement : objects) {
        const int column = result.lines.value(placement.line).column;
        if (!columnExists(column, count))
            continue;
        for (TextBlock& block : placement.content) {
            record.inlineFrames.append(std::move(block));
            record.inlineFrameColumns.append(column);
        }
        placement.content.clear();
        record.anchored.append(std::move(placement));
        record.anchoredColumns.append(column);
    }
}

/// The lines of `earlier` (records the paragraph had in the previous layout, any null) when they
/// are `composed` line for line, else `composed`. Frames compare their lines by the paragraph
/// holding them: a paragraph composed again to the same lines (the one holding a table whose
/// cell was typed in, or one whose new options changed nothing) then leaves the frames showing
/// it unchanged.
std::shared_ptr<const ComposedParagraph> sameAsEarlier(
    std::shared_ptr<const ComposedParagraph> composed, std::initializer_list<const ParaRecord*> earlier)
{
    for (const ParaRecord* record : earlier) {
        if (record && record->composed && *record->composed == *composed)
            return record->composed;
    }
    return composed;
}

/// The record of `paragraph`, shaped as `shaped` and set from `slots.start` in passes that
/// reached as far as `passes` says: what it takes from its format, its lines still to come.
ParaRecord recordOf(const BreakPasses& passes, const ColumnSlots& slots,
    const std::shared_ptr<const ShapedEntry>& shaped, const qv::model::StoryParagraph& paragraph)
{
    const qv::core::ParaFormat& format = shaped->format;
    ParaRecord record;
    record.shaped = shaped;
    record.length = paragraph.length;
    record.startCursor = slots.start;
    record.keepWithNext = format.keepWithNextLines > 0;
    record.keepWithNextLines = format.keepWithNextLines;
    record.reachedColumn = passes.reachedColumn;
    return record;
}

/// The record of a paragraph whose passes and shaping settled: its lines frame-local, the cursor
/// after it, its tables, footnotes and inline objects. `earlier` are the records it had in the
/// previous layout (any null), whose lines it keeps when it is composed to the same.
ParaRecord settledRecord(Composer& composer, BreakPasses& passes, const ColumnSlots& slots,
    const std::shared_ptr<const ShapedEntry>& shaped, const qv::model::StoryParagraph& paragraph,
    int frameIndex, std::initializer_list<const ParaRecord*> earlier)
{
    ParaRecord record = recordOf(passes, slots, shaped, paragraph);
    const std::shared_ptr<ComposedParagraph> result = composer.keepComposed(std::move(passes.composed));
    const int lastBreakColumn = result->lines.isEmpty() ? slots.start.column : result->lines.constLast().column;
    toFrameBaselines(*result, slots.columns, slots.start.column, record);
    // Only the placements the passes settled on get their slices built.
    for (const std::shared_ptr<const TablePlacement>& placement : std::as_const(passes.tables))
        record.tables.append(composer.finishTable(placement));
    record.footnotes = passes.tableFootnotes + passes.footnotes.placements;
    Cursor end = endCursorOf(composer, *result, passes, slots, lastBreakColumn, record.firstOversetLine);
    if (columnExists(end.column, int(slots.columns.size())))
        end.reserved = reservedFrom(slots, slots.tableStops, end.column);
    record.endCursor = end;
    addInlineObjects(composer, record, *result, *shaped, paragraph.start, frameIndex);
    record.composed = sameAsEarlier(std::move(result), earlier);
    notePlacedLines(record);
    return record;
}

/// Has `record`, whose lines it shares, place them at `places`, frame-local: by its line shift
/// alone when every line keeps its own column and all move alike (as a paragraph set back where
/// it was does), else place by place.
void placeSharedLines(ParaRecord& record, QList<LinePlace>&& places)
{
    const QList<ComposedLine>& lines = record.composed->lines;
    const double shift = places.constFirst().baseline - lines.constFirst().baseline;
    bool alike = true;
    for (qsizetype i = 0; i < lines.size() && alike; ++i) {
        alike = places.at(i).column == lines.at(i).column
            && std::abs(places.at(i).baseline - (lines.at(i).baseline + shift)) <= kSameLineOffset;
    }
    record.lineShift = alike && std::abs(shift) > kSameLineOffset ? shift : 0;
    if (!alike)
        record.linePlaces = std::move(places);
}

/// The record of a paragraph set again with the lines of `old`, its record in the previous
/// layout, at `places` as replacedLines found them: it shares those lines and keeps where they
/// stand now beside them.
ParaRecord replacedRecord(const Composer& composer, const BreakPasses& passes, const ColumnSlots& slots,
    const std::shared_ptr<const ShapedEntry>& shaped, const qv::model::StoryParagraph& paragraph,
    const ParaRecord& old, QList<LinePlace>&& places)
{
    ParaRecord record = recordOf(passes, slots, shaped, paragraph);
    record.composed = old.composed;
    // The old record's lines: their spacing violations are its.
    record.hasViolations = old.hasViolations;
    const int count = int(slots.columns.size());
    for (qsizetype i = 0; i < places.size(); ++i) {
        LinePlace& place = places[i];
        if (columnExists(place.column, count)) {
            place.baseline += columnShift(slots.columns, place.column);
            continue;
        }
        // Past the last column, as toFrameBaselines leaves a line that did not fit.
        place.baseline -= count * kVirtualColumnStride;
        place.column = -1;
        if (record.firstOversetLine < 0)
            record.firstOversetLine = int(i);
    }
    const LinePlace last = places.constLast();
    if (last.column < 0) {
        record.endCursor.column = count;
        record.endCursor.atColumnTop = true;
    } else {
        record.endCursor = cursorBelowLine(composer, slots.format, record.composed->lines.constLast(), last.column,
            last.baseline);
        record.endCursor.reserved = reservedFrom(slots, slots.tableStops, last.column);
    }
    placeSharedLines(record, std::move(places));
    notePlacedLines(record);
    return record;
}

bool hasAnchorOfKind(const ShapedEntry& shaped, qv::model::AnchorKind kind)
{
    return std::any_of(shaped.anchors.cbegin(), shaped.anchors.cend(),
        [kind](const qv::model::TextAnchor& anchor) { return anchor.kind == kind; });
}

/// Whether composing from `a` and from `b` sets the first line the same way but for its
/// height: both lie below a line of one column, with the same space, break and footnote room.
bool sameButHeight(const Cursor& a, const Cursor& b)
{
    return a.column == b.column && !a.atColumnTop && !b.atColumnTop && !a.afterBlock && !b.afterBlock
        && a.breakColumn == 0 && b.breakColumn == 0 && a.spaceAfter == b.spaceAfter && a.reserved == b.reserved
        && a.noteCount == b.noteCount;
}

/// Whether composing from `a` and from `b` sets a paragraph whose lines all stand in `column`
/// alike but for where its first line goes: each starts in that column or at the foot of the
/// one before, neither below a table or at a break character, with no footnote room reserved
/// and the same footnote count. One of them may stand at the column top, where the first line
/// takes its place from the frame rather than from the line above.
bool sameButFirstLine(const Cursor& a, const Cursor& b, int column)
{
    const auto startsNear = [column](const Cursor& c) {
        return (c.column == column || c.column == column - 1) && !c.afterBlock && c.breakColumn == 0
            && c.reserved.isEmpty();
    };
    return startsNear(a) && startsNear(b) && a.noteCount == b.noteCount;
}

/// Frame-local baseline the first line of `record` takes in `column` when the paragraph starts
/// from `start`, asked of the column slots as breaking it asks; none when the line goes
/// elsewhere, the paragraph's start option moves it on, it starts on another page side than
/// before and its alignment looks at the side, or the column it starts from is not plain and of
/// the width of the ones after.
std::optional<double> firstBaselineFrom(
    const Composer& composer, const ParaRecord& record, const Cursor& start, int column)
{
    const qv::core::ParaFormat& format = record.shaped->format;
    const QList<ColumnArea>& columns = composer.layout->columns;
    const QList<FrameArea>& frames = composer.layout->frames;
    const int before = record.startCursor.column;
    if (format.start != qv::core::ParagraphStart::anywhere || start.column < 0 || before < 0
        || !uniformFromColumn(composer.uniformFrom, start.column))
        return std::nullopt;
    // Lines are broken for the page side of the frame their paragraph starts in.
    if (frames.at(columns.at(start.column).frame).rightPage != frames.at(columns.at(before).frame).rightPage
        && resolveAlignment(format.alignment, true) != resolveAlignment(format.alignment, false))
        return std::nullopt;
    const QList<ColumnFloor> floors { ColumnFloor { 0, start.column } };
    const QList<TableStop> noStops;
    const QList<int> noTableLines;
    const QList<double> noNoteHeights;
    const ColumnSlots slots { columns, frames, start, format, floors, noStops, noTableLines,
        noNoteHeights, composer.uniformFrom, false };
    const ComposedLine& first = record.composed->lines.constFirst();
    const SlotMetrics metrics { first.leading, first.ascent, first.descent, first.capHeight, first.xHeight };
    const LinePlacement placement = columnSlot(slots, lineRequest(0, 0, metrics, format.alignToBaselineGrid));
    if (placement.column != column || !placement.intervals.isEmpty())
        return std::nullopt;
    return placement.baseline + columnShift(columns, column);
}

/// `record`, composed of plain text wholly inside one column, moved down or up that column to
/// start from `start` when that is what composing it there gives: the column is plain,
/// unwrapped and off the baseline grid, so the breaks depend on nothing vertical, and every
/// line still fits. Onto or off the column top, or from the foot of the column before, every
/// line moves as far as the first does.
std::optional<ParaRecord> movedRecord(const Composer& composer, const ParaRecord& record, const Cursor& start)
{
    const std::shared_ptr<const ComposedParagraph>& composed = record.composed;
    const int column = record.endCursor.column;
    const QList<ColumnArea>& columns = composer.layout->columns;
    if (!composed || composed->lines.isEmpty() || !columnExists(column, int(columns.size()))
        || !uniformFromColumn(composer.uniformFrom, column)
        || record.firstOversetLine >= 0 || !composed->rules.isEmpty() || composed->dropCapLines != 0
        || !record.holdsOnlyLines())
        return std::nullopt;
    // Below a line of the same column both times, the first line moves as far as the cursor.
    const bool belowALine = start.column == column && sameButHeight(record.startCursor, start);
    if (!belowALine && !sameButFirstLine(record.startCursor, start, column))
        return std::nullopt;
    const ColumnArea& area = columns.at(column);
    const FrameArea& frame = composer.layout->frames.at(area.frame);
    // The frame first: most have no grid, and the format is memory long unread.
    if (frame.baselineGridStep > 0 && record.shaped->format->alignToBaselineGrid)
        return std::nullopt;
    double dy = start.baseline - record.startCursor.baseline;
    if (!belowALine) {
        const std::optional<double> first = firstBaselineFrom(composer, record, start, column);
        if (!first)
            return std::nullopt;
        dy = *first - baselineOf(record, 0);
    }
    const double bottom = area.growable ? std::numeric_limits<double>::infinity() : area.limit - reservedIn(start, column);
    // What the record noted of its lines decides but at the foot of the column, where the
    // lines themselves are weighed as a fresh layout weighs them.
    const PlacedLines& placed = record.placed;
    const bool clear = placed.column == column && placed.lowest + record.lineShift + dy < bottom - kFootClearance;
    if (!clear) {
        for (qsizetype i = 0; i < composed->lines.size(); ++i) {
            if (columnOf(record, i) != column || baselineOf(record, i) + dy + composed->lines.at(i).descent > bottom)
                return std::nullopt;
        }
    }
    // Its lines stay as they are, shared: the record says how far they moved.
    ParaRecord out = record;
    out.lineShift = record.lineShift + dy;
    out.startCursor = start;
    if (placed.column >= 0) {
        out.endCursor.baseline = placed.lastBaseline + out.lineShift;
        out.endCursor.bottom = out.endCursor.baseline + placed.lastDescent;
    } else {
        const qsizetype last = composed->lines.size() - 1;
        out.endCursor.baseline = baselineOf(out, last);
        out.endCursor.bottom = out.endCursor.baseline + composed->lines.at(last).descent;
    }
    return out;
}

/// The previous layout's record `oldIndex` for paragraph `paragraphIndex`, kept or moved to start
/// from `start`, when composing the paragraph would give just that: what composeParagraph finds
/// for a paragraph past those the change reached, of plain text shaped from this very source
/// (no markers, objects or anchors, the label it has now, no first-line style to settle) and
/// not moved on to keep with the next. Decided from the record alone: neither the story's
/// paragraph nor its shaping is read.
std::optional<ParaRecord> recordMovedUnread(
    const Composer& composer, int paragraphIndex, int oldIndex, const Cursor& start, int minColumn)
{
    const StoryLayout* previous = composer.previous;
    if (!composer.reusing || !previous || minColumn != 0 || composer.firstChangedFrame != kNoFrame
        || paragraphIndex <= composer.lastDirtyParagraph || oldIndex < 0 || oldIndex >= previous->paragraphs.size())
        return std::nullopt;
    const ParaRecord& record = previous->paragraphs.at(oldIndex);
    const ShapedEntry* shaped = record.shaped.get();
    if (!shaped || !record.composed || record.keepFloor != 0 || shaped->hasMarkers || shaped->hasObjects
        || !shaped->anchors.isEmpty() || shaped->textLength != record.length
        || shaped->key != composer.labelTexts.value(paragraphIndex))
        return std::nullopt;
    if (record.startCursor == start)
        return record;
    return movedRecord(composer, record, start);
}

/// Asks for what composing the paragraphs after the one of old record `oldIndex` reads of the
/// previous layout's records, step by step, each step reading only what an earlier one asked
/// for: the record six ahead; the entry of the record two ahead and the count of its lines,
/// which a record moved on takes a reference to; then the format and attribute that entry
/// points to, and the lines of the one ahead when they are read. Records moved on by an edit
/// are read once each, long after they were made, and would each wait for memory.
void prefetchAhead(const StoryLayout* previous, int oldIndex)
{
    constexpr int kRecordsAhead = 6;
    if (!previous || oldIndex < -kRecordsAhead)
        return;
    const qsizetype count = previous->paragraphs.size();
    if (oldIndex + kRecordsAhead >= 0 && oldIndex + kRecordsAhead < count)
        prefetch(&previous->paragraphs.at(oldIndex + kRecordsAhead), sizeof(ParaRecord));
    if (oldIndex + 2 >= 0 && oldIndex + 2 < count) {
        const ParaRecord& far = previous->paragraphs.at(oldIndex + 2);
        if (const ShapedEntry* entry = far.shaped.get())
            prefetch(entry, 4 * kCacheLine);
        // The lines' owner with the count in front of it.
        if (far.composed)
            prefetch(reinterpret_cast<const char*>(far.composed.get()) - kCacheLine / 4, kCacheLine);
    }
    if (oldIndex + 1 >= 0 && oldIndex + 1 < count) {
        const ParaRecord& near = previous->paragraphs.at(oldIndex + 1);
        if (near.shaped) {
            prefetch(&near.shaped->format->alignToBaselineGrid);
            // The paragraph's attribute, whose reference the story counts when it is looked up:
            // it was made with its count in front of it.
            if (const void* attr = near.shaped->paraAttr.get())
                prefetch(static_cast<const char*>(attr) - kCacheLine / 4, kCacheLine);
        }
        // Lines in one column that a move takes along are not read.
        if (near.composed && near.placed.column < 0) {
            for (const ComposedLine& line : near.composed->lines) {
                prefetch(&line, 2 * kCacheLine); // its place and extent
                prefetch(&line.runs, sizeof line.runs + sizeof line.items + sizeof line.decorations);
            }
        }
    }
}

/// Whether `a` adds to the story's summary what `b` adds: the same shaped paragraph, length and
/// lines (but for where they stand), no tables or footnotes.
bool summedAlike(const ParaRecord& a, const ParaRecord& b)
{
    if (a.shaped != b.shaped || !a.shaped || a.length != b.length || !a.composed || !b.composed
        || a.firstOversetLine != b.firstOversetLine || !a.tables.isEmpty() || !b.tables.isEmpty()
        || !a.footnotes.isEmpty() || !b.footnotes.isEmpty())
        return false;
    // A record moved on shares its lines.
    if (a.composed == b.composed)
        return true;
    const QList<ComposedLine>& x = a.composed->lines;
    const QList<ComposedLine>& y = b.composed->lines;
    if (x.size() != y.size() || a.composed->faces != b.composed->faces)
        return false;
    const qsizetype placed
        = a.firstOversetLine >= 0 ? std::min<qsizetype>(a.firstOversetLine, x.size()) : x.size();
    return (placed == 0 || x.at(placed - 1).end == y.at(placed - 1).end)
        && (placed >= x.size() || x.at(placed).start == y.at(placed).start);
}

/// The records at the end of a story layout's list that sum up as the previous layout's records
/// `paragraphDelta` indices before them do: moved on alike, or taken over. Their summaries are
/// taken from the previous layout's.
class AlikeRecords
{
public:
    /// After `record` was appended as record `index`, which stands for the previous layout's
    /// record `index - shift` of `previous` (null: none).
    void appended(const StoryLayout* previous, int index, int shift, const ParaRecord& record)
    {
        const int old = index - shift;
        const bool alike = previous && old >= 0 && old < previous->paragraphs.size()
            && summedAlike(record, previous->paragraphs.at(old));
        if (!alike)
            m_from = -1;
        else if (m_from < 0)
            m_from = index;
    }
    /// After the list was cut to `size` records.
    void truncated(int size)
    {
        if (m_from >= size)
            m_from = -1;
    }
    /// The first record of the run that reaches `end`, or `end` when none does.
    int from(int end) const { return m_from >= 0 ? m_from : end; }
    /// Names the run, which ends at `end`, as taken over from `previous` in `sources`.
    void note(RecordSources& sources, const StoryLayout* previous, int end, int shift) const
    {
        if (m_from < 0 || !previous || m_from >= end)
            return;
        sources.tail = previous;
        sources.tailFrom = m_from;
        sources.tailTo = end;
        sources.tailShift = shift;
    }

private:
    int m_from = -1;
};

/// Lends the composer a paragraph loop's paragraphs shaped ahead for as long as the loop runs.
class ScopedShapingAhead
{
public:
    ScopedShapingAhead(Composer& composer, ShapingAhead* ahead) : m_composer(composer)
    {
        m_composer.shapingAhead = ahead;
    }
    ~ScopedShapingAhead() { m_composer.shapingAhead = nullptr; }
    ScopedShapingAhead(const ScopedShapingAhead&) = delete;
    ScopedShapingAhead& operator=(const ScopedShapingAhead&) = delete;

private:
    Composer& m_composer;
};

} // namespace

std::shared_ptr<ComposedParagraph> Composer::keepComposed(ComposedParagraph&& composed)
{
    recentFaces.share(composed.faces);
    return std::make_shared<ComposedParagraph>(std::move(composed));
}

ParaRecord Composer::composeParagraph(
    const qv::model::StoryParagraph& paragraph, const Cursor& start, int minColumn)
{
    const int paragraphIndex = paragraph.index;
    const QList<ColumnArea>& columns = layout->columns;
    const int count = int(columns.size());
    const auto previousRecord = [this](int index) -> const ParaRecord* {
        if (!previous || index < 0 || index >= previous->paragraphs.size())
            return nullptr;
        return &previous->paragraphs.at(index);
    };
    const ParaRecord* shifted = previousRecord(paragraphIndex - paragraphDelta);
    const ParaRecord* sameIndex = previousRecord(paragraphIndex);
    // Referred to, not copied: a copy would count a reference in each entry, long unread.
    static const std::shared_ptr<const ShapedEntry> kNoEntry;
    std::shared_ptr<const ShapedEntry> ahead;
    std::shared_ptr<const ComposedParagraph> aheadLines;
    if (!shifted && !sameIndex && shapingAhead) {
        AheadParagraph taken = shapingAhead->take(paragraphIndex);
        if (taken.entry) {
            shareFormats(*taken.entry);
            ahead = std::move(taken.entry);
            aheadLines = std::move(taken.lines);
        }
    }
    const std::shared_ptr<const ShapedEntry>& candidate1 = shifted ? shifted->shaped : ahead ? ahead : kNoEntry;
    const std::shared_ptr<const ShapedEntry>& candidate2 = sameIndex ? sameIndex->shaped : kNoEntry;

    MarkerFacts markers;
    markers.frameIndex = frameOfColumn(start.column);
    FirstLineStyleEnd style(kFirstLineStyleReshapes);
    const int sideFrame = frameOfColumn(std::min(start.column, count - 1));
    BreakOptions options;
    options.rightHandPage = sideFrame < 0 || layout->frames.at(sideFrame).rightPage;
    options.hyphenator = context.hyphenator;
    ParagraphFootnotes notes(*this, paragraph);
    notes.numberInColumn(start.noteCount, std::max({ start.column, start.breakColumn, minColumn }));

    // Past the paragraphs the change reached, the previous record was shaped from this very
    // paragraph: the records taken up unread after an edit rest on the same. So does an entry
    // shaped ahead, from this paragraph of this very story.
    const bool sourceUnchanged
        = (reusing && previous && shifted && paragraphIndex > lastDirtyParagraph) || (ahead && candidate1 == ahead);
    for (int attempt = 0; attempt < kMaxShapingAttempts; ++attempt) {
        const std::shared_ptr<const ShapedEntry> shaped = shapedFor(*story, paragraph, markers.frameIndex,
            labelTexts.value(paragraphIndex), 0, candidate1, candidate2, style.end, markers.frames, sourceUnchanged);
        if (attempt == 0 && previous && reusing && firstChangedFrame == kNoFrame && minColumn == 0
            && shaped->anchors.isEmpty() && !shaped->hasMarkers && shifted && shifted->shaped == shaped
            && shifted->keepFloor == 0) {
            // Shaped alike from the same place: the previous record holds, moved to its new index.
            if (shifted->composed && shifted->startCursor == start)
                return *shifted;
            // Shaped alike from higher or lower in the same column: its lines move with it.
            if (std::optional<ParaRecord> moved = movedRecord(*this, *shifted, start))
                return *std::move(moved);
        }

        const qv::core::ParaFormat& format = shaped->format;
        if (format.listType != qv::core::ListType::none)
            listsSeen = true;
        const bool hasTables = hasAnchorOfKind(*shaped, qv::model::AnchorKind::table);
        const int s0 = std::max({ start.column, start.breakColumn, minColumn });
        BreakPasses passes;
        passes.floors = { ColumnFloor { 0, std::max(s0, startColumn(format.start, start, s0)) } };
        const ColumnSlots slots { columns, layout->frames, start, format, passes.floors, passes.tableStops,
            passes.tableLines, passes.footnoteHeights, uniformFrom, hasTables };
        // Shaped alike and moved across columns of one width, or run on into frames of that width
        // threaded on after the last: its breaks hold, only the slots of its lines are asked for
        // again.
        QList<LinePlace> places;
        const bool replaced = attempt == 0 && previous && reusing && shaped->anchors.isEmpty()
            && !shaped->hasMarkers && shifted && shifted->shaped == shaped
            && breaksHoldAt(*this, *shifted, slots, options)
            && replacedLines(*this, passes, slots, *shifted->composed, shifted, previous->columns, places);
        // Shaped and broken ahead for a column of the edges it lands in: its breaks hold too.
        const bool brokeAhead = !replaced && attempt == 0 && aheadLines && shaped == ahead
            && aheadBreaksHold(*this, *aheadLines, *shaped, slots, options)
            && replacedLines(*this, passes, slots, *aheadLines, nullptr, columns, places);
        if (brokeAhead)
            passes.composed = linesMovedTo(*aheadLines, places);
        // An entry kept from an earlier layout let its items go: it is broken from the shaping
        // its record made again, else shaped again, and the record keeps the entry it is equal to.
        std::shared_ptr<const ShapedEntry> full = shaped;
        if (!replaced && !brokeAhead && shaped->itemsReleased) {
            if (shifted && shifted->shaped == shaped && shifted->breakable)
                full = shifted->breakable;
            else if (sameIndex && sameIndex->shaped == shaped && sameIndex->breakable)
                full = sameIndex->breakable;
            else
                full = shapedFor(*story, paragraph, markers.frameIndex, labelTexts.value(paragraphIndex), 0,
                    kNoEntry, kNoEntry, style.end, markers.frames);
        }
        if (!replaced && !brokeAhead)
            runBreakPasses(*this, passes, slots, *full, options, hasTables,
                hasAnchorOfKind(*shaped, qv::model::AnchorKind::footnote));

        // Page facts and the first-line style depend on where the lines landed: shape again
        // when they differ from what this shaping assumed. Lines set again with their breaks
        // are those of the record they came from, in the columns of `places`: they hold no
        // markers and no anchors, so only their ends are read here.
        const QList<ComposedLine>& lines = replaced ? shifted->composed->lines : passes.composed.lines;
        if (shaped->hasMarkers && markers.moved(lines, columns, shaped->text))
            continue;
        if (style.moved(format, lines))
            continue;
        if (notes.moved(start.noteCount, *shaped, lines, passes.tableFootnotes))
            continue;
        ParaRecord record = replaced
            ? replacedRecord(*this, passes, slots, shaped, paragraph, *shifted, std::move(places))
            : settledRecord(*this, passes, slots, shaped, paragraph, markers.frameIndex,
                  { shifted, sameIndex != shifted ? sameIndex : nullptr });
        record.endCursor.noteCount = notes.countAfter(start.noteCount, record.endCursor.column);
        if (full != shaped)
            record.breakable = full;
        return record;
    }

    // Shaping never settled: show the paragraph as text that did not fit rather than an
    // empty record, which would count as fitting and hide it.
    ParaRecord unsettled;
    unsettled.length = paragraph.length;
    unsettled.startCursor = start;
    unsettled.endCursor.column = count;
    unsettled.endCursor.noteCount = notes.countAfter(start.noteCount, count);
    unsettled.firstOversetLine = 0;
    return unsettled;
}

void Composer::composeParagraphs(int firstParagraph, Cursor& cursor, bool reuseTail)
{
    ParaRecordList& records = layout->paragraphs;
    records.truncate(firstParagraph);
    layout->fits = true;
    layout->aborted = false;
    tailStart = -1;
    sources.prefixCount = std::min(sources.prefixCount, int(records.size()));
    sources.tail = nullptr;
    QHash<int, int> keepFloors;
    AlikeRecords alike;

    const int count = int(layout->columns.size());
    const int paragraphs = story ? story->paragraphCount() : 0;
    int handled = 0;
    const int firstComposed = int(records.size());
    // A story laid out from nothing has no entries to reuse: shape its paragraphs ahead on the
    // pool's threads while this one breaks lines, and break them there too for the column the run
    // starts in when the columns from it on are of one width (as a book's are).
    std::optional<ShapingAhead> ahead;
    if (!previous && story && !job.pathText && ShapingAhead::worthwhile(paragraphs - firstComposed)) {
        const qv::model::DocumentData& snapshot = document;
        const qv::model::Story& shapedStory = *story;
        // A copy: the labels may be built again on this thread while the pool reads them.
        const QStringList labels = labelTexts;
        const int aheadColumn = cursor.column;
        const bool breaking
            = aheadColumn >= 0 && aheadColumn < count && uniformFromColumn(uniformFrom, aheadColumn);
        const QRectF aheadRect = breaking ? layout->columns.at(aheadColumn).rect : QRectF();
        Hyphenator* const hyphenator = context.hyphenator;
        ahead.emplace(firstComposed, paragraphs,
            [&snapshot, &shapedStory, labels, breaking, aheadRect, aheadColumn, hyphenator](int index) {
                AheadParagraph made;
                if (!labels.value(index).isEmpty())
                    return made;
                made.entry = shapeAhead(snapshot, shapedStory, index);
                if (made.entry && breaking)
                    made.lines = breakAhead(*made.entry, aheadRect, aheadColumn, hyphenator);
                return made;
            });
    }
    const ScopedShapingAhead scopedAhead(*this, ahead ? &*ahead : nullptr);
    // The last paragraph given a floor: the floors live only in this run, so the run is not cut,
    // nor a previous run's records taken up, before every paragraph up to it has its new record.
    int floorsUpTo = -1;
    int g = int(records.size());
    // A run from the start sets nothing after a paragraph with a line that did not fit, even
    // when lines after that one found room: a run starting later does not either.
    if (!records.isEmpty() && records.constLast().firstOversetLine >= 0)
        g = paragraphs;
    while (g < paragraphs) {
        if (cursor.column >= count) {
            layout->fits = false;
            break;
        }
        // A paragraph kept with the next stays where it is set only once the next one was set:
        // a run cut before that would publish it where the next check may still move it from.
        const bool keepPending
            = !records.isEmpty() && records.constLast().keepWithNext && records.constLast().keepFloor == 0;
        const std::function<bool()>& timeUp
            = context.paragraphsTimeUp ? context.paragraphsTimeUp : context.timeUp;
        if (interruptible && handled > 0 && g > floorsUpTo && !keepPending && timeUp
            && frameOfColumn(cursor.column) >= minimumFrames && timeUp()) {
            layout->aborted = true;
            layout->fits = false;
            alike.note(sources, reusing ? previous : nullptr, int(records.size()), paragraphDelta);
            return;
        }

        const int oldIndex = g - paragraphDelta;
        // The previous run's records are taken up only where that skips no keep-with-next check:
        // not after a paragraph kept with the next, nor from a record moved on to keep with its next.
        if (reuseTail && previous && lastDirtyParagraph < g && firstChangedFrame == kNoFrame && g > floorsUpTo
            && oldIndex >= 0 && oldIndex < previous->paragraphs.size()
            && previous->paragraphs.at(oldIndex).startCursor == cursor
            && previous->paragraphs.at(oldIndex).keepFloor == 0
            && (records.isEmpty() || !records.constLast().keepWithNext)) {
            records.append(previous->paragraphs, oldIndex, previous->paragraphs.size(), lengthDelta);
            tailStart = g;
            sources.tail = previous;
            sources.tailFrom = alike.from(g);
            sources.tailTo = int(records.size());
            sources.tailShift = paragraphDelta;
            cursor = records.constLast().endCursor;
            if (previous->aborted) {
                // The previous run stopped early: go on after what it had composed.
                reuseTail = false;
                g = int(records.size());
                continue;
            }
            layout->fits = previous->fits;
            break;
        }

        const int floor = keepFloors.value(g, 0);
        if (reusing)
            prefetchAhead(previous, oldIndex);
        std::optional<ParaRecord> unread = recordMovedUnread(*this, g, oldIndex, cursor, floor);
        int paragraphStart = 0;
        // Made in place: every record an edit moves on passes here, and a record is large.
        ParaRecord record = [&] {
            if (unread) {
                // Past the change the text only moved by its length.
                paragraphStart = previous->paragraphs.start(oldIndex) + lengthDelta;
                return *std::move(unread);
            }
            const qv::model::StoryParagraph paragraph = story->paragraph(g);
            paragraphStart = paragraph.start;
            return composeParagraph(paragraph, cursor, floor);
        }();
        record.keepFloor = floor;
        // Its lines are broken: what only breaking reads goes, lest every paragraph keep its
        // shaping beside its lines.
        if (record.shaped && !record.shaped->itemsReleased)
            record.shaped = withItemsReleased(*record.shaped);
        ++handled;

        if (g > 0 && !records.isEmpty()) {
            const ParaRecord& prev = records.constLast();
            const QList<ComposedLine>* prevLines = prev.composed ? &prev.composed->lines : nullptr;
            const QList<ComposedLine>* newLines = record.composed ? &record.composed->lines : nullptr;
            if (prev.keepWithNext && prev.keepFloor == 0 && record.tables.isEmpty() && newLines
                && !newLines->isEmpty() && prevLines && !prevLines->isEmpty()) {
                const int n = std::min(int(newLines->size()), std::max(1, prev.keepWithNextLines));
                const int c = columnOf(prev, prevLines->size() - 1);
                int t = columnOf(record, 0);
                for (int i = 0; i < n; ++i) {
                    if (columnOf(record, i) != c) {
                        t = columnOf(record, i);
                        break;
                    }
                }
                // An overset line has column -1: count it past every column.
                if (t < 0)
                    t = count;
                if (c >= 0 && columnOf(prev, 0) == c && t > c && columnOf(prev, 0) == prev.startCursor.column
                    && !prev.startCursor.atColumnTop) {
                    keepFloors.insert(g - 1, t);
                    floorsUpTo = std::max(floorsUpTo, g - 1);
                    cursor = prev.startCursor;
                    records.removeLast();
                    sources.prefixCount = std::min(sources.prefixCount, int(records.size()));
                    sources.tailTo = std::min(sources.tailTo, int(records.size()));
                    alike.truncated(int(records.size()));
                    --g;
                    continue;
                }
            }
        }

        cursor = record.endCursor;
        const bool overset = record.firstOversetLine >= 0;
        alike.appended(reusing ? previous : nullptr, g, paragraphDelta, record);
        records.append(std::move(record), paragraphStart);
        // What comes after starts in the cursor's column: the frames before it can be built.
        if (framesAhead && reusing)
            framesAhead->passed(cursor.column);
        if (overset) {
            layout->fits = false;
            break;
        }
        ++g;
    }
    if (!sources.tail)
        alike.note(sources, reusing ? previous : nullptr, int(records.size()), paragraphDelta);
    if (records.size() < paragraphs
        || (!records.isEmpty() && records.constLast().firstOversetLine >= 0))
        layout->fits = false;
}

} // namespace qv::text::detail
