// Paragraphs of a story set one after another down its columns: the break passes that settle
// break characters and kept lines, re-shaping for page facts and first-line styles, keep with
// next, and the reuse of what the previous layout still holds.

#include "core/ParaFormat.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/PageNumbering.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"
#include "text/compose/BlockRecords.h"
#include "text/compose/ComposerRecords.h"
#include "text/compose/FrameAreas.h"
#include "text/compose/LinesInColumns.h"
#include "text/compose/ShapedTextCache.h"
#include "text/compose/TableComposer.h"
#include "text/linebreak/LineBreaker.h"

#include <algorithm>
#include <cmath>

namespace qv::text::detail {

namespace {

/// Break passes per shaping; the last pass is taken as it stands.
constexpr int kMaxBreakPasses = 12;
/// Shapings per paragraph. The re-shaping causes below allow at most 9; this is a safety stop.
constexpr int kMaxShapingAttempts = 12;
/// Re-shapings allowed for each cause: the frame of the first line, marker positions across
/// columns, and the end of the first-line style.
constexpr int kMarkerFrameReshapes = 1;
constexpr int kMarkerPositionReshapes = 3;
constexpr int kFirstLineStyleReshapes = 4;
/// Equal composed positions.
constexpr double kSameLineOffset = 1e-9;
/// Lets footnote lines that fit exactly count as fitting despite rounding.
constexpr double kFootnoteFitSlack = 1e-6;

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

/// Whether two records composed the same, so that the new one may keep the old generation.
bool sameComposition(const ParaRecord& a, const ParaRecord& b)
{
    if (a.shaped != b.shaped || !a.composed || !b.composed || !(a.startCursor == b.startCursor)
        || !(a.endCursor == b.endCursor) || !a.tables.isEmpty() || !b.tables.isEmpty()
        || a.firstOversetLine != b.firstOversetLine || a.footnotes.size() != b.footnotes.size()
        || a.anchored.size() != b.anchored.size() || a.inlineFrames.size() != b.inlineFrames.size()
        || a.composed->lines.size() != b.composed->lines.size())
        return false;
    for (qsizetype i = 0; i < a.composed->lines.size(); ++i) {
        const ComposedLine& x = a.composed->lines.at(i);
        const ComposedLine& y = b.composed->lines.at(i);
        if (x.end != y.end || x.column != y.column || x.flags != y.flags
            || std::abs(x.baseline - y.baseline) > kSameLineOffset || std::abs(x.x - y.x) > kSameLineOffset
            || std::abs(x.width - y.width) > kSameLineOffset)
            return false;
    }
    for (qsizetype i = 0; i < a.footnotes.size(); ++i) {
        const FootnotePlacement& x = a.footnotes.at(i);
        const FootnotePlacement& y = b.footnotes.at(i);
        if (x.story != y.story || x.number != y.number || x.column != y.column || x.block != y.block
            || x.firstLine != y.firstLine || x.lineCount != y.lineCount
            || std::abs(x.spaceBefore - y.spaceBefore) > kSameLineOffset)
            return false;
    }
    for (qsizetype i = 0; i < a.anchored.size(); ++i) {
        if (a.anchored.at(i).object != b.anchored.at(i).object
            || a.anchored.at(i).transform != b.anchored.at(i).transform)
            return false;
    }
    for (qsizetype i = 0; i < a.inlineFrames.size(); ++i) {
        const TextBlock& x = a.inlineFrames.at(i);
        const TextBlock& y = b.inlineFrames.at(i);
        if (x.transform != y.transform || x.lines.size() != y.lines.size()
            || (!x.lines.isEmpty() && x.lines.constFirst().paragraph != y.lines.constFirst().paragraph))
            return false;
    }
    return true;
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

/// Lines of `lines` in `column`.
int linesIn(const QList<ComposedLine>& lines, int column)
{
    return int(std::count_if(
        lines.cbegin(), lines.cend(), [column](const ComposedLine& line) { return line.column == column; }));
}

/// The floor that keeping the paragraph's lines together asks for; {-1, -1} when the break holds.
ColumnFloor keepTogetherFloor(
    const qv::core::ParaFormat& format, const QList<ComposedLine>& lines, const Cursor& start, int count)
{
    const ColumnFloor none { -1, -1 };
    if (!format.keepLinesTogether || lines.isEmpty())
        return none;
    const int f = lines.constFirst().column;
    const int l = lines.constLast().column;
    if (f == l || !columnExists(f, count))
        return none;
    const int n = int(lines.size());
    const int kf = format.keepFirstLines;
    const int kl = format.keepLastLines;
    if ((kf > 0 || kl > 0) && (kf <= 1 || linesIn(lines, f) >= std::min(n, kf))) {
        if (kl <= 1 || linesIn(lines, l) >= std::min(n, kl))
            return none;
        const int k = n - std::min(n, kl);
        if (k > 0 && k >= kf)
            return ColumnFloor { k, l };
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
/// cursor and the table stops hold plus the paragraph's own footnotes; no trailing zeros.
QList<double> reservedFrom(const ColumnSlots& slots, int column)
{
    QList<double> reserved;
    for (int j = column; j < slots.columns.size(); ++j)
        reserved.append(reservedAt(slots, j) + slots.footnoteHeights.value(j));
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
        if (line.end - line.start <= 1)
            tableOnlyLines.append(int(i));
        Cursor cursor;
        cursor.column = line.column;
        if (columnExists(line.column, count)) {
            const double columnTop = columns.at(line.column).rect.top();
            const bool onlyTable = slots.tableLines.contains(int(i));
            double y = localBaseline(columns, line);
            // A table-only line carries no text: the table starts where the line stands.
            cursor.atColumnTop = onlyTable && std::abs(y - columnTop) < kSameLineOffset;
            cursor.afterBlock = !cursor.atColumnTop;
            if (!onlyTable)
                y += line.descent;
            cursor.baseline = cursor.bottom = y;
            cursor.reserved = reservedFrom(slots, line.column);
            if (std::shared_ptr<const TablePlacement> placement = composer.placeTable(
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
        stops.append(TableStop { int(i) + 1, cursor });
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
    run.heights = QList<double>(count + 1, 0.0);
    for (qsizetype a = 0; a < lines.size(); ++a) {
        const ComposedLine& line = lines.at(a);
        const int c = line.column;
        if (!columnExists(c, count))
            break;
        const double lineBottom = localBaseline(columns, line) + line.descent;
        const bool firstInColumn
            = a > 0 ? lines.at(a - 1).column != c : (c != slots.start.column || slots.start.atColumnTop);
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
                    if (!firstInColumn && floors && addColumnFloor(*floors, int(a), c + 1)) {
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

} // namespace

ParaRecord Composer::composeParagraph(int paragraphIndex, const Cursor& start, int minColumn)
{
    const qv::model::StoryParagraph paragraph = story->paragraph(paragraphIndex);
    const QList<ColumnArea>& columns = layout->columns;
    const int count = int(columns.size());
    const auto previousRecord = [this](int index) -> const ParaRecord* {
        if (!previous || index < 0 || index >= previous->paragraphs.size())
            return nullptr;
        return &previous->paragraphs.at(index);
    };
    const ParaRecord* shifted = previousRecord(paragraphIndex - paragraphDelta);
    const ParaRecord* sameIndex = previousRecord(paragraphIndex);
    const std::shared_ptr<const ShapedEntry> candidate1 = shifted ? shifted->shaped : nullptr;
    const std::shared_ptr<const ShapedEntry> candidate2 = sameIndex ? sameIndex->shaped : nullptr;

    int frameIndex = frameOfColumn(start.column);
    QHash<int, int> markerFrames;
    int firstLineStyleEnd = 0;
    int markerFrameReshapes = kMarkerFrameReshapes;
    int markerPositionReshapes = kMarkerPositionReshapes;
    int firstLineStyleReshapes = kFirstLineStyleReshapes;
    const int sideFrame = frameOfColumn(std::min(start.column, count - 1));
    BreakOptions options;
    options.rightHandPage = sideFrame < 0 || layout->frames.at(sideFrame).rightPage;
    options.hyphenator = context.hyphenator;

    for (int attempt = 0; attempt < kMaxShapingAttempts; ++attempt) {
        const std::shared_ptr<const ShapedEntry> shaped = shapedFor(*story, paragraph, frameIndex,
            labelTexts.value(paragraphIndex), 0, candidate1, candidate2, firstLineStyleEnd, markerFrames);
        if (attempt == 0 && previous && reusing && firstChangedFrame == kNoFrame && minColumn == 0
            && shaped->anchors.isEmpty() && !shaped->hasMarkers && shifted && shifted->shaped == shaped
            && shifted->composed && shifted->startCursor == start) {
            ParaRecord copy = *shifted;
            copy.paragraph = paragraphIndex;
            copy.start = paragraph.start;
            return copy;
        }

        const qv::core::ParaFormat& format = shaped->format;
        if (format.listType != qv::core::ListType::none)
            listsSeen = true;
        const bool hasTables = std::any_of(shaped->anchors.cbegin(), shaped->anchors.cend(),
            [](const qv::model::TextAnchor& anchor) { return anchor.kind == qv::model::AnchorKind::table; });

        const int s0 = std::max({ start.column, start.breakColumn, minColumn });
        QList<ColumnFloor> floors { ColumnFloor { 0, std::max(s0, startColumn(format.start, start, s0)) } };
        QList<double> footnoteHeights(count + 1, 0.0);
        QList<TableStop> tableStops;
        QList<int> tableLines;
        const ColumnSlots slots { columns, layout->frames, start, format, floors, tableStops, tableLines,
            footnoteHeights, uniformFrom, hasTables };
        const LineProvider provider = [&slots](const LineRequest& request) { return columnSlot(slots, request); };
        const bool hasFootnotes = std::any_of(shaped->anchors.cbegin(), shaped->anchors.cend(),
            [](const qv::model::TextAnchor& anchor) { return anchor.kind == qv::model::AnchorKind::footnote; });
        // Tables placed in the last pass that placed them, with the footnotes of their rows.
        QList<std::shared_ptr<const TablePlacement>> tables;
        QList<FootnotePlacement> tableFootnotes;
        FootnoteRun footnotes;

        ComposedParagraph composed;
        for (int pass = 0; pass < kMaxBreakPasses; ++pass) {
            composed = breakParagraph(shaped->shaped, format, provider, options);
            dropLineAfterClosingBreak(composed);
            footnotes = FootnoteRun {};
            const QList<ComposedLine>& lines = composed.lines;
            if (lines.isEmpty())
                break;
            if (pass == kMaxBreakPasses - 1) {
                // Passes did not settle: keep the lines as they are, with their footnotes forced
                // where the lines stand.
                if (hasFootnotes) {
                    footnotes = placeFootnotes(*this, slots, *shaped, lines, nullptr);
                    footnoteHeights = footnotes.heights;
                }
                break;
            }
            if (hasTables) {
                QList<std::shared_ptr<const TablePlacement>> placed;
                QList<FootnotePlacement> rowFootnotes;
                QList<int> newLines;
                const QList<TableStop> newStops
                    = placeTables(*this, slots, *shaped, lines, placed, rowFootnotes, newLines);
                tables = std::move(placed);
                tableFootnotes = std::move(rowFootnotes);
                if (newLines != tableLines || !sameStops(newStops, tableStops)) {
                    tableLines = std::move(newLines);
                    tableStops = newStops;
                    continue;
                }
            }
            bool floorAdded = false;
            for (qsizetype i = 0; i + 1 < lines.size() && !floorAdded; ++i) {
                const ComposedLine& line = lines.at(i);
                if (!(line.flags & LineFlag::forcedBreak) || !isBreakCharacter(line.breakChar)
                    || !columnExists(line.column, count))
                    continue;
                const int target = columnAfterBreak(line.breakChar, line.column);
                if (lines.at(i + 1).column < target)
                    floorAdded = addColumnFloor(floors, int(i) + 1, target);
            }
            if (floorAdded)
                continue;
            const ColumnFloor kept = keepTogetherFloor(format, lines, start, count);
            if (kept.line >= 0 && addColumnFloor(floors, kept.line, kept.column))
                continue;
            if (hasFootnotes) {
                footnotes = placeFootnotes(*this, slots, *shaped, lines, &floors);
                if (footnotes.floorAdded)
                    continue;
                if (!sameHeights(footnotes.heights, footnoteHeights)) {
                    footnoteHeights = footnotes.heights;
                    continue;
                }
            }
            break;
        }

        // Page facts and the first-line style depend on where the lines landed: shape again
        // when they differ from what this shaping assumed.
        const QList<ComposedLine>& lines = composed.lines;
        if (shaped->hasMarkers && !lines.isEmpty()) {
            const int firstColumn = lines.constFirst().column;
            if (markerFrameReshapes > 0 && columnExists(firstColumn, count)
                && columns.at(firstColumn).frame != frameIndex) {
                --markerFrameReshapes;
                frameIndex = columns.at(firstColumn).frame;
                continue;
            }
            if (markerPositionReshapes > 0 && lines.constLast().column != firstColumn) {
                QHash<int, int> frames;
                for (const ComposedLine& line : lines) {
                    if (!columnExists(line.column, count) || columns.at(line.column).frame == frameIndex)
                        continue;
                    for (int offset = line.start; offset < line.end && offset < shaped->text.size(); ++offset) {
                        if (qv::model::isMarker(shaped->text.at(offset)))
                            frames.insert(offset, columns.at(line.column).frame);
                    }
                }
                if (frames != markerFrames) {
                    --markerPositionReshapes;
                    markerFrames = frames;
                    continue;
                }
            }
        }
        const int styleEnd = firstLineStyleEndOf(format, lines);
        if (firstLineStyleReshapes > 0 && styleEnd >= 0 && styleEnd != firstLineStyleEnd) {
            --firstLineStyleReshapes;
            firstLineStyleEnd = styleEnd;
            continue;
        }

        ParaRecord record;
        record.shaped = shaped;
        record.paragraph = paragraphIndex;
        record.start = paragraph.start;
        record.length = paragraph.length;
        record.startCursor = start;
        record.keepWithNext = format.keepWithNextLines > 0;
        record.keepWithNextLines = format.keepWithNextLines;
        record.generation = context.sequence;

        // Virtual baselines back to frame-local ones; lines past the last column are overset.
        auto result = std::make_shared<ComposedParagraph>(std::move(composed));
        const int firstBreakColumn = result->lines.isEmpty() ? start.column : result->lines.constFirst().column;
        const int lastBreakColumn = result->lines.isEmpty() ? start.column : result->lines.constLast().column;
        for (qsizetype i = 0; i < result->lines.size(); ++i) {
            ComposedLine& line = result->lines[i];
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
        for (RuleBox& rule : result->rules) {
            const int column = rule.above ? firstBreakColumn : lastBreakColumn;
            if (columnExists(column, count))
                rule.rect.translate(0, columnShift(columns, column));
        }

        record.tables = tables;
        record.footnotes = tableFootnotes + footnotes.placements;

        Cursor end;
        const int lineCount = int(result->lines.size());
        const bool endsWithTable = !tableStops.isEmpty() && tableStops.constLast().nextLine == lineCount;
        if (!result->lines.isEmpty()) {
            const ComposedLine& first = result->lines.constFirst();
            const ComposedLine& last = result->lines.constLast();
            result->firstBaseline = first.baseline;
            result->lastBaseline = last.baseline;
            result->top = first.baseline - first.ascent;
            result->bottom = last.baseline + last.descent;
            if (!columnExists(lastBreakColumn, count)) {
                end.column = count;
                end.atColumnTop = true;
            } else if (endsWithTable) {
                end = tableStops.constLast().cursor;
                end.spaceAfter += format.spaceAfter;
                end.breakColumn = 0;
                if (!columnExists(end.column, count)) {
                    end.column = count;
                    end.atColumnTop = true;
                    if (record.firstOversetLine < 0)
                        record.firstOversetLine = lineCount;
                }
            } else {
                end.column = lastBreakColumn;
                end.atColumnTop = false;
                end.baseline = last.baseline;
                end.bottom = last.baseline + last.descent;
                end.spaceAfter = format.spaceAfter;
                if ((last.flags & LineFlag::forcedBreak) && isBreakCharacter(last.breakChar))
                    end.breakColumn = columnAfterBreak(last.breakChar, lastBreakColumn);
            }
        } else {
            end = start;
        }
        if (columnExists(end.column, count))
            end.reserved = reservedFrom(slots, end.column);
        record.endCursor = end;

        // Inline objects travel with their lines; those on lines that did not fit are not shown.
        QList<AnchoredPlacement> objects;
        placeInlineObjects(objects, result->lines, *shaped, story->id, paragraph.start, frameIndex, 0);
        for (AnchoredPlacement& placement : objects) {
            const int column = result->lines.value(placement.line).column;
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
        record.composed = std::move(result);
        return record;
    }

    // Shaping never settled: show the paragraph as text that did not fit rather than an
    // empty record, which would count as fitting and hide it.
    ParaRecord unsettled;
    unsettled.paragraph = paragraphIndex;
    unsettled.start = paragraph.start;
    unsettled.length = paragraph.length;
    unsettled.startCursor = start;
    unsettled.endCursor.column = count;
    unsettled.firstOversetLine = 0;
    unsettled.generation = context.sequence;
    return unsettled;
}

void Composer::composeParagraphs(int firstParagraph, Cursor& cursor, bool reuseTail)
{
    QList<ParaRecord>& records = layout->paragraphs;
    records.resize(std::min(records.size(), qsizetype(std::max(firstParagraph, 0))));
    layout->fits = true;
    layout->aborted = false;
    tailStart = -1;
    QHash<int, int> keepFloors;

    const int count = int(layout->columns.size());
    const int paragraphs = story ? story->paragraphCount() : 0;
    int handled = 0;
    int g = int(records.size());
    while (g < paragraphs) {
        if (cursor.column >= count) {
            layout->fits = false;
            break;
        }
        if (interruptible && handled > 0 && context.timeUp
            && frameOfColumn(cursor.column) >= job.minimumFrames && context.timeUp()) {
            layout->aborted = true;
            layout->fits = false;
            return;
        }

        const int oldIndex = g - paragraphDelta;
        if (reuseTail && previous && lastDirtyParagraph < g && firstChangedFrame == kNoFrame && oldIndex >= 0
            && oldIndex < previous->paragraphs.size()
            && previous->paragraphs.at(oldIndex).startCursor == cursor) {
            for (qsizetype i = oldIndex; i < previous->paragraphs.size(); ++i) {
                ParaRecord copy = previous->paragraphs.at(i);
                copy.paragraph += paragraphDelta;
                copy.start += lengthDelta;
                records.append(std::move(copy));
            }
            tailStart = g;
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

        ParaRecord record = composeParagraph(g, cursor, keepFloors.value(g, 0));
        ++handled;

        if (g > 0 && !records.isEmpty()) {
            const ParaRecord& prev = records.constLast();
            const QList<ComposedLine>* prevLines = prev.composed ? &prev.composed->lines : nullptr;
            const QList<ComposedLine>* newLines = record.composed ? &record.composed->lines : nullptr;
            if (prev.keepWithNext && !keepFloors.contains(g - 1) && record.tables.isEmpty() && newLines
                && !newLines->isEmpty() && prevLines && !prevLines->isEmpty()) {
                const int n = std::min(int(newLines->size()), std::max(1, prev.keepWithNextLines));
                const int c = prevLines->constLast().column;
                int t = newLines->constFirst().column;
                for (int i = 0; i < n; ++i) {
                    if (newLines->at(i).column != c) {
                        t = newLines->at(i).column;
                        break;
                    }
                }
                // An overset line has column -1: count it past every column.
                if (t < 0)
                    t = count;
                if (c >= 0 && prevLines->constFirst().column == c && t > c
                    && prevLines->constFirst().column == prev.startCursor.column && !prev.startCursor.atColumnTop) {
                    keepFloors.insert(g - 1, t);
                    cursor = prev.startCursor;
                    records.removeLast();
                    --g;
                    continue;
                }
            }
        }

        if (previous && reusing && oldIndex >= 0 && oldIndex < previous->paragraphs.size()
            && sameComposition(previous->paragraphs.at(oldIndex), record))
            record.generation = previous->paragraphs.at(oldIndex).generation;

        cursor = record.endCursor;
        const bool overset = record.firstOversetLine >= 0;
        records.append(std::move(record));
        if (overset) {
            layout->fits = false;
            break;
        }
        ++g;
    }
    if (records.size() < paragraphs
        || (!records.isEmpty() && records.constLast().firstOversetLine >= 0))
        layout->fits = false;
}

} // namespace qv::text::detail
