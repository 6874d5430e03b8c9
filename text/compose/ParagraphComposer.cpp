// Paragraphs of a story set one after another down its columns: the break passes that settle
// break characters and kept lines, re-shaping for page facts and first-line styles, keep with
// next, and the reuse of what the previous layout still holds.

#include "core/ParaFormat.h"
#include "model/story/PageNumbering.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"
#include "text/compose/ComposerRecords.h"
#include "text/compose/FrameAreas.h"
#include "text/compose/LinesInColumns.h"
#include "text/compose/ShapedTextCache.h"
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
/// Line flags that say a line broke its spacing limits or is overfull.
constexpr quint16 kViolationFlags = LineFlag::wordSpacingOutOfRange | LineFlag::letterSpacingOutOfRange
    | LineFlag::glyphScalingOutOfRange | LineFlag::overfull;
/// Equal composed positions.
constexpr double kSameLineOffset = 1e-9;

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
        // Tables and footnotes get placed by their own composers; until then nothing is reserved.
        const QList<double> footnoteHeights(count + 1, 0.0);
        const QList<TableStop> tableStops;
        const QList<int> tableLines;
        const ColumnSlots slots { columns, layout->frames, start, format, floors, tableStops, tableLines,
            footnoteHeights, uniformFrom, hasTables };
        const LineProvider provider = [&slots](const LineRequest& request) { return columnSlot(slots, request); };

        ComposedParagraph composed;
        for (int pass = 0; pass < kMaxBreakPasses; ++pass) {
            composed = breakParagraph(shaped->shaped, format, provider, options);
            dropLineAfterClosingBreak(composed);
            const QList<ComposedLine>& lines = composed.lines;
            if (lines.isEmpty() || pass == kMaxBreakPasses - 1)
                break;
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
        if (firstLineStyleReshapes > 0 && format.firstLineStyleLines >= 1
            && format.firstLineCharStyle != qv::core::kNoId && !lines.isEmpty()) {
            const int end = lines.at(std::min(int(lines.size()), format.firstLineStyleLines) - 1).end;
            if (end != firstLineStyleEnd) {
                --firstLineStyleReshapes;
                firstLineStyleEnd = end;
                continue;
            }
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
        const auto columnShift = [&](int column) {
            return columns.at(column).rect.top() - column * kVirtualColumnStride;
        };
        auto result = std::make_shared<ComposedParagraph>(std::move(composed));
        const int firstBreakColumn = result->lines.isEmpty() ? start.column : result->lines.constFirst().column;
        const int lastBreakColumn = result->lines.isEmpty() ? start.column : result->lines.constLast().column;
        for (qsizetype i = 0; i < result->lines.size(); ++i) {
            ComposedLine& line = result->lines[i];
            if (columnExists(line.column, count)) {
                line.baseline += columnShift(line.column);
            } else {
                line.baseline -= count * kVirtualColumnStride;
                line.column = -1;
                if (record.firstOversetLine < 0)
                    record.firstOversetLine = int(i);
            }
            record.hasViolations = record.hasViolations || (line.flags & kViolationFlags);
        }
        for (RuleBox& rule : result->rules) {
            const int column = rule.above ? firstBreakColumn : lastBreakColumn;
            if (columnExists(column, count))
                rule.rect.translate(0, columnShift(column));
        }

        Cursor end;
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
        if (columnExists(end.column, count)) {
            end.reserved.clear();
            for (int j = end.column; j < count; ++j)
                end.reserved.append(reservedAt(slots, j) + footnoteHeights.value(j));
            while (!end.reserved.isEmpty() && end.reserved.constLast() <= 0)
                end.reserved.removeLast();
        }
        record.endCursor = end;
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
