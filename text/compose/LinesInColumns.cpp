#include "text/compose/LinesInColumns.h"

#include "core/SaturatingInt.h"
#include "text/compose/TextWrap.h"

#include <algorithm>
#include <cmath>

namespace qv::text::detail {

namespace {

using qv::model::FirstBaseline;

/// Positions closer than this are the same edge.
constexpr double kSameEdge = 1e-6;
/// Grid positions within this fraction of a step of a grid line are on it.
constexpr double kGridTolerance = 1e-7;
/// Bottom of a column that grows with its text.
constexpr double kNoBottom = 1e9;
/// Width of an overset line when the story has no column to take it from.
constexpr double kOversetWidth = 200;
/// Added to a virtual baseline before it is split, so that a baseline a hair above a column
/// top (the breaker's arithmetic) still counts to that column.
constexpr double kColumnSplitSlack = 1000;

/// The column a virtual baseline lies in.
int columnOfBaseline(double virtualBaseline)
{
    return qv::core::saturatingFloor((virtualBaseline + kColumnSplitSlack) / kVirtualColumnStride);
}

/// Whether `stop`, the cursor below a table, lies above the line before the one `request` asks
/// for. A table stands below its anchor line, so such a stop was set under another pass's lines
/// (the slot it is keyed by held other text then), and taking it would send this line back up
/// the columns, before the line above it.
bool stopsBeforePreviousLine(const ColumnSlots& slots, const Cursor& stop, const LineRequest& request)
{
    if (request.index == 0)
        return false;
    const int previous = columnOfBaseline(request.previousBaseline);
    if (stop.column != previous)
        return stop.column < previous;
    if (previous < 0 || previous >= int(slots.columns.size()))
        return false;
    const double previousBaseline = request.previousBaseline - previous * kVirtualColumnStride
        + slots.columns.at(previous).rect.top();
    return stop.bottom + kSameEdge < previousBaseline;
}

/// The first baseline's distance below the column top by the frame's rule.
double firstBaselineOffset(const FrameArea& frame, const LineRequest& request)
{
    double offset = request.ascent;
    switch (frame.options.firstBaseline) {
    case FirstBaseline::ascent:
        break;
    case FirstBaseline::capHeight:
        offset = request.capHeight;
        break;
    case FirstBaseline::leading:
        offset = request.leading;
        break;
    case FirstBaseline::xHeight:
        offset = request.xHeight;
        break;
    case FirstBaseline::fixed:
        offset = frame.options.firstBaselineMin;
        break;
    }
    return std::max(frame.options.firstBaselineMin, offset);
}

double snapToGrid(const FrameArea& frame, double y)
{
    const double step = frame.baselineGridStep;
    const double start = frame.baselineGridStart;
    return std::ceil((y - start) / step - kGridTolerance) * step + start;
}

} // namespace

double reservedIn(const Cursor& cursor, int column)
{
    const qsizetype index = qsizetype(column) - cursor.column;
    return index >= 0 && index < cursor.reserved.size() ? cursor.reserved.at(index) : 0.0;
}

bool reservesFrom(const Cursor& cursor, int column)
{
    for (qsizetype j = std::max<qsizetype>(0, qsizetype(column) - cursor.column); j < cursor.reserved.size(); ++j) {
        if (cursor.reserved.at(j) > 0)
            return true;
    }
    return false;
}

double reservedAt(const Cursor& start, const QList<TableStop>& stops, int column)
{
    double reserved = reservedIn(start, column);
    for (const TableStop& stop : stops)
        reserved = std::max(reserved, reservedIn(stop.cursor, column));
    return reserved;
}

double reservedAt(const ColumnSlots& slots, int column)
{
    return reservedAt(slots.start, slots.tableStops, column);
}

void trimReserved(QList<double>& reserved)
{
    while (!reserved.isEmpty() && reserved.constLast() <= 0)
        reserved.removeLast();
    // Cursors stay in every paragraph record: the room the list had for each later column of the
    // story would make a record cost as much as the story has columns.
    if (reserved.isEmpty())
        reserved = QList<double>();
    else
        reserved.squeeze();
}

void trimReserved(CompactList<double>& reserved)
{
    if (reserved.isEmpty())
        return;
    trimReserved(reserved.edit());
    reserved.settle();
}

bool sameHeights(const QList<double>& a, const QList<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (std::abs(a.at(i) - b.at(i)) > kSettledFootnoteHeight)
            return false;
    }
    return true;
}

LineInterval oversetEdges(const QList<ColumnArea>& columns)
{
    if (columns.isEmpty())
        return { 0, kOversetWidth };
    const QRectF& last = columns.constLast().rect;
    return { last.left(), last.right() };
}

LinePlacement columnSlot(const ColumnSlots& slots, const LineRequest& request)
{
    const int count = int(slots.columns.size());

    int column = 0;
    bool top = false;
    bool afterBlock = false;
    double belowBlock = 0; // e: below the table or paragraph above, without the ascent
    double belowBaseline = 0; // f: the previous baseline, to which the leading adds
    double pos = 0; // where a table-only line goes when not at a column top
    double offset = 0; // g: the previous line's offset in its column

    const TableStop* stop = nullptr;
    for (const TableStop& candidate : slots.tableStops) {
        if (candidate.nextLine == request.index)
            stop = &candidate;
    }
    if (stop && stopsBeforePreviousLine(slots, stop->cursor, request))
        stop = nullptr;
    if (stop) {
        const Cursor& t = stop->cursor;
        column = t.column;
        top = t.atColumnTop;
        afterBlock = !top;
        belowBlock = belowBaseline = t.bottom + t.spaceAfter;
        pos = t.bottom;
    } else if (request.index > 0) {
        const int h = columnOfBaseline(request.previousBaseline);
        offset = request.previousBaseline - h * kVirtualColumnStride;
        column = h;
        const double columnTop = h >= 0 && h < count ? slots.columns.at(h).rect.top() : 0.0;
        pos = belowBaseline = columnTop + offset;
    } else {
        const Cursor& s = slots.start;
        column = s.column;
        top = s.atColumnTop;
        afterBlock = s.afterBlock;
        const double space = slots.format.spaceBefore + s.spaceAfter;
        belowBaseline = space + s.baseline;
        belowBlock = pos = space + s.bottom;
    }
    column = std::max(column, 0);

    int floor = 0;
    for (const ColumnFloor& f : slots.floors) {
        if (f.line <= request.index)
            floor = std::max(floor, f.column);
    }
    if (column < floor) {
        column = floor;
        top = true;
        afterBlock = false;
    }

    const bool tableOnly = slots.tableLines.contains(request.index);
    for (; column < count; ++column, top = true, afterBlock = false) {
        const ColumnArea& area = slots.columns.at(column);
        const QRectF& rect = area.rect;
        const FrameArea& frame = slots.frames.at(area.frame);
        const double virtualTop = column * kVirtualColumnStride - rect.top();

        LinePlacement answer;
        answer.left = rect.left();
        answer.right = rect.right();
        answer.column = column;
        if (tableOnly) {
            answer.baseline = (top ? rect.top() : pos) + virtualTop;
            return answer;
        }

        double w = top ? rect.top() + firstBaselineOffset(frame, request)
            : afterBlock ? belowBlock + request.ascent
                         : belowBaseline + request.leading;
        const bool snap = request.alignToGrid && frame.baselineGridStep > 0;
        const double bottom = area.growable ? kNoBottom
                                            : area.limit - reservedAt(slots, column)
                - slots.footnoteHeights.value(column);

        for (int tries = 0; tries < kMaxColumnTries; ++tries) {
            if (snap)
                w = snapToGrid(frame, w);
            if (w + request.descent > bottom + kSameEdge)
                break;
            double nextTop = 0;
            const SpanList spans
                = lineSpans(frame, area, w - request.ascent, w + request.descent, &nextTop);
            if (spans.isEmpty()) {
                w = std::max(nextTop + request.ascent, w + 1);
                continue;
            }
            answer.baseline = w + virtualTop;
            if (spans.size() == 1 && std::abs(spans.at(0).start - rect.left()) <= kSameEdge
                && std::abs(spans.at(0).end - rect.right()) <= kSameEdge) {
                answer.reusable = uniformFromColumn(slots.uniformFrom, column) && !slots.hasTables;
            } else {
                for (const Span& span : spans)
                    answer.intervals.append(LineInterval { span.start, span.end });
            }
            return answer;
        }
    }

    // No column took the line: overset lines stack by their leading past the last column.
    LinePlacement overset;
    const LineInterval edges = oversetEdges(slots.columns);
    overset.left = edges.left;
    overset.right = edges.right;
    overset.baseline = count * kVirtualColumnStride + request.leading
        + (top || request.index == 0 ? 0.0 : offset);
    overset.column = count;
    overset.reusable = true;
    return overset;
}

int firstLineStyleEndOf(const qv::core::ParaFormat& format, const QList<ComposedLine>& lines)
{
    if (format.firstLineStyleLines < 1 || format.firstLineCharStyle == qv::core::kNoId || lines.isEmpty())
        return -1;
    return lines.at(std::min(int(lines.size()), format.firstLineStyleLines) - 1).end;
}

bool FirstLineStyleEnd::moved(const qv::core::ParaFormat& format, const QList<ComposedLine>& lines)
{
    const int styleEnd = firstLineStyleEndOf(format, lines);
    if (reshapesLeft <= 0 || styleEnd < 0 || styleEnd == end)
        return false;
    --reshapesLeft;
    end = styleEnd;
    return true;
}

LinePlacement blockSlot(const BlockSlots& slots, const LineRequest& request)
{
    LinePlacement answer;
    answer.right = slots.width;
    answer.reusable = !slots.hasTables;

    const bool tableOnly = slots.tableLines.contains(request.index);
    const TableBottom* below = nullptr;
    for (const TableBottom& candidate : slots.tableBottoms) {
        if (candidate.nextLine == request.index)
            below = &candidate;
    }
    const double ascent = tableOnly ? 0.0 : request.ascent;
    if (below) {
        answer.baseline = tableOnly ? below->bottom : below->bottom + below->spaceAfter + ascent;
    } else if (request.index > 0) {
        answer.baseline = request.previousBaseline + (tableOnly ? 0.0 : request.leading);
    } else if (slots.firstParagraph) {
        // The block's first line sits at its ascent: no space before, no first-baseline rule.
        answer.baseline = ascent;
    } else {
        const double space = slots.pendingSpaceAfter + slots.format.spaceBefore;
        if (tableOnly || slots.afterTable)
            answer.baseline = slots.previousBottom + space + ascent;
        else
            answer.baseline = slots.previousBaseline + space + request.leading;
    }
    return answer;
}

} // namespace qv::text::detail
