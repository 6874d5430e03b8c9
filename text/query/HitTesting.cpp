#include "text/query/CaretGeometry.h"

#include "text/query/QueryLines_p.h"
#include "text/results/LayoutData.h"
#include "text/results/LayoutSnapshot.h"

#include <algorithm>
#include <cmath>

namespace qv::text {

namespace {

/// Start of every running minimum: farther than any point of a page.
constexpr double kRunningMinimumStart = 1e300;

using detail::lineOf;
using detail::validLine;

/// The baseline of a valid block line in its block's coordinates.
double blockBaseline(const BlockLine& blockLine)
{
    return lineOf(blockLine).baseline + blockLine.shift;
}

/// The bottom of a valid block line in its block's coordinates.
double lineBottom(const BlockLine& blockLine)
{
    return blockBaseline(blockLine) + lineOf(blockLine).descent;
}

/// Distance from a point to a rectangle; 0 inside.
double distanceTo(const QRectF& rect, QPointF point)
{
    const double dx = std::max({ rect.left() - point.x(), 0.0, point.x() - rect.right() });
    const double dy = std::max({ rect.top() - point.y(), 0.0, point.y() - rect.bottom() });
    return std::hypot(dx, dy);
}

/// Horizontal distance from `x` to the span [left, right]; 0 inside.
double distanceTo(double left, double right, double x)
{
    return std::max({ left - x, 0.0, x - right });
}

bool hasLines(const TextBlock& block)
{
    return !block.lines.isEmpty() && validLine(block.lines.constLast());
}

/// Among the blocks `candidates` (in order), the first with a line that ends below the point,
/// else the last of them; -1 when there are none. The blocks of a column answer as one block of
/// all their lines would (see nearestLine): a line that reaches far down, below an inline
/// object, ends below lines after it, which may stand in a block of their own.
int blockBelow(const FrameLayout& frame, const QList<int>& candidates, QPointF point)
{
    for (int index : candidates) {
        const TextBlock& block = frame.blocks.at(index);
        const QPointF local = block.transform.inverted().map(point);
        const auto endsBelow = [&local](const BlockLine& line) { return validLine(line) && lineBottom(line) > local.y(); };
        if (std::any_of(block.lines.cbegin(), block.lines.cend(), endsBelow))
            return index;
    }
    return candidates.isEmpty() ? -1 : candidates.constLast();
}

/// Answers `result` from block `index` for a point in frame coordinates.
HitResult answerFromBlock(const FrameLayout& frame, int index, QPointF point, HitResult result)
{
    const TextBlock block = frame.blockAsRead(frame.blocks.at(index));
    result.blockIndex = index;
    hitTest(block, block.transform.inverted().map(point), result);
    return result;
}

HitResult hitTestPath(const FrameLayout& frame, QPointF point, HitResult result)
{
    double best = kRunningMinimumStart;
    const PathGlyph* winner = nullptr;
    int winnerBlock = -1;
    for (qsizetype b = 0; b < frame.blocks.size(); ++b) {
        for (const PathGlyph& glyph : frame.blocks.at(b).pathGlyphs) {
            if (glyph.length <= 0)
                continue;
            const QPointF s = glyph.transform.map(QPointF(0, 0));
            const QPointF e = glyph.transform.map(QPointF(glyph.advance, 0));
            const double distance = QLineF(point, (s + e) / 2).length();
            if (distance < best) {
                best = distance;
                winner = &glyph;
                winnerBlock = static_cast<int>(b);
            }
        }
    }
    if (!winner)
        return result;
    const QPointF s = winner->transform.map(QPointF(0, 0));
    const QPointF e = winner->transform.map(QPointF(winner->advance, 0));
    if (QLineF(point, e).length() < QLineF(point, s).length()) {
        result.index = winner->start + winner->length;
        result.trailing = true;
    } else {
        result.index = winner->start;
    }
    result.blockIndex = winnerBlock;
    result.onLine = best < winner->size;
    return result;
}

/// A frame met by a spread hit test: the point in its coordinates, its distance to the
/// content and whether the content holds it.
struct HitCandidate
{
    const FrameLayout* frame = nullptr;
    QPointF local;
    double distance = kRunningMinimumStart;
    bool inside = false;
};

HitCandidate measure(const FrameLayout& frame, QPointF point)
{
    const QPointF local = frame.toPage.inverted().map(point);
    const QRectF content = contentRect(frame);
    return { &frame, local, distanceTo(content, local), content.contains(local) };
}

} // namespace

QRectF contentRect(const FrameLayout& frame)
{
    QRectF rect;
    for (const FrameColumn& column : frame.columns)
        rect = rect.united(column.rect);
    if (rect.isNull() || frame.onPath)
        rect = frame.contentBounds;
    return rect;
}

int nearestLine(const TextBlock& block, QPointF point)
{
    const QList<BlockLine>& lines = block.lines;
    if (lines.isEmpty())
        return -1;
    int found = static_cast<int>(lines.size()) - 1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (validLine(lines.at(i)) && lineBottom(lines.at(i)) > point.y()) {
            found = static_cast<int>(i);
            break;
        }
    }
    if (!validLine(lines.at(found)))
        return found;
    // Pieces of one line slot split around an obstacle share the baseline exactly.
    const auto baselineOf = [&lines](qsizetype i) {
        return blockBaseline(lines.at(i));
    };
    const double baseline = baselineOf(found);
    qsizetype first = found;
    qsizetype last = found;
    while (first > 0 && validLine(lines.at(first - 1)) && baselineOf(first - 1) == baseline)
        --first;
    while (last + 1 < lines.size() && validLine(lines.at(last + 1)) && baselineOf(last + 1) == baseline)
        ++last;
    double best = kRunningMinimumStart;
    for (qsizetype i = first; i <= last; ++i) {
        const ComposedLine& line = lineOf(lines.at(i));
        const double distance = distanceTo(line.left, line.right, point.x());
        if (distance < best) {
            best = distance;
            found = static_cast<int>(i);
        }
    }
    return found;
}

void hitTest(const TextBlock& block, QPointF point, HitResult& result)
{
    result.story = block.story;
    result.index = block.textStart;
    const int index = nearestLine(block, point);
    if (index < 0 || !validLine(block.lines.at(index)))
        return;
    const BlockLine& blockLine = block.lines.at(index);
    const ComposedLine& line = lineOf(blockLine);
    const LineHit hit = positionAtX(line, point.x());
    result.index = block.paragraphStart(blockLine) + hit.offset;
    result.trailing = hit.trailing;
    if (hit.hit) {
        const double baseline = blockBaseline(blockLine);
        result.onLine = baseline - line.ascent <= point.y() && point.y() <= baseline + line.descent;
    }
}

HitResult hitTest(const FrameLayout& frame, QPointF point)
{
    HitResult result;
    result.found = true;
    result.story = frame.story;
    result.index = frame.textStart;
    result.frame = frame.key;
    if (frame.onPath)
        return hitTestPath(frame, point, result);

    for (const AnchoredPlacement& placement : frame.anchored) {
        if (placement.bounds.contains(point)) {
            result.onObject = true;
            result.object = placement.object;
        }
    }

    // Inline text frames lie over the text that anchors them: the topmost holding the point.
    // Content follows what holds it in the block list, so a frame in a cell comes after the
    // cell's text, and the cells of a table in a frame after the frame's text.
    int inlineFrame = -1;
    for (qsizetype b = frame.blocks.size() - 1; b >= 0 && inlineFrame < 0; --b) {
        const TextBlock& block = frame.blocks.at(b);
        if (block.kind == TextBlockKind::nestedFrameText && !block.repeated
            && block.clip.contains(block.transform.inverted().map(point)))
            inlineFrame = static_cast<int>(b);
    }
    const auto answerFromInlineFrame = [&] {
        result.onObject = false;
        return answerFromBlock(frame, inlineFrame, point, result);
    };

    // Slices of tables nested in cells follow the slice holding them, so the last answers first;
    // a slice whose cells miss the point (a gap or the border) leaves it to the one before.
    for (qsizetype s = frame.tables.size() - 1; s >= 0; --s) {
        const TableSlice& slice = frame.tables.at(s);
        if (!slice.rect.contains(point))
            continue;
        for (const PlacedCell& cell : slice.cells) {
            if (!cell.rect.contains(point))
                continue;
            if (inlineFrame > cell.blockIndex && cell.blockIndex >= 0)
                return answerFromInlineFrame();
            result.cell = { cell.table, cell.row, cell.column };
            result.cellStory = cell.story;
            result.story = cell.story;
            result.index = 0;
            if (cell.blockIndex < 0 || cell.blockIndex >= frame.blocks.size())
                return result;
            return answerFromBlock(frame, cell.blockIndex, point, result);
        }
    }
    if (inlineFrame >= 0)
        return answerFromInlineFrame();

    for (const FootnoteArea& area : frame.footnoteAreas) {
        if (!area.rect.contains(point))
            continue;
        QList<int> candidates;
        for (qsizetype b = 0; b < frame.blocks.size(); ++b) {
            const TextBlock& block = frame.blocks.at(b);
            if (block.kind == TextBlockKind::footnoteText && block.column == area.column && hasLines(block))
                candidates.append(static_cast<int>(b));
        }
        if (!candidates.isEmpty())
            return answerFromBlock(frame, blockBelow(frame, candidates, point), point, result);
    }

    // The column nearest in x answers, the first one on ties.
    int bestColumn = -1;
    double best = kRunningMinimumStart;
    QList<QList<int>> columnBlocks(frame.columns.size());
    for (qsizetype b = 0; b < frame.blocks.size(); ++b) {
        const TextBlock& block = frame.blocks.at(b);
        if (block.kind == TextBlockKind::frameText && hasLines(block) && block.column >= 0
            && block.column < frame.columns.size())
            columnBlocks[block.column].append(static_cast<int>(b));
    }
    for (qsizetype c = 0; c < frame.columns.size(); ++c) {
        if (columnBlocks.at(c).isEmpty())
            continue;
        const QRectF& rect = frame.columns.at(c).rect;
        const double distance = distanceTo(rect.left(), rect.right(), point.x());
        if (distance < best) {
            best = distance;
            bestColumn = static_cast<int>(c);
        }
    }
    if (bestColumn < 0)
        return result;
    return answerFromBlock(frame, blockBelow(frame, columnBlocks.at(bestColumn), point), point, result);
}

HitResult hitTest(const LayoutSnapshot& snapshot, int spreadIndex, QPointF point, FrameKey restrict)
{
    if (!snapshot.data())
        return {};
    const bool restricted = restrict.frame != qv::core::kNoId;
    const QList<FrameKey> candidates = restricted ? QList<FrameKey> { snapshot.resolveFrameKey(restrict) }
                                                  : snapshot.framesOnSpread(spreadIndex);
    HitCandidate nearest;
    for (qsizetype i = candidates.size() - 1; i >= 0; --i) {
        const FrameLayout* frame = snapshot.data()->frames.find(candidates.at(i));
        if (!frame)
            continue;
        const HitCandidate candidate = measure(*frame, point);
        if (restricted || candidate.inside)
            return qv::text::hitTest(*frame, candidate.local);
        if (candidate.distance < nearest.distance)
            nearest = candidate;
    }
    if (!nearest.frame)
        return {};
    HitResult result = qv::text::hitTest(*nearest.frame, nearest.local);
    result.onLine = false;
    return result;
}

HitResult hitTestMaster(const LayoutSnapshot& snapshot, qv::core::Id master, QPointF point)
{
    if (!snapshot.data())
        return {};
    const QList<FrameKey> candidates = snapshot.framesOnMaster(master);
    for (qsizetype i = candidates.size() - 1; i >= 0; --i) {
        const FrameLayout* frame = snapshot.data()->frames.find(candidates.at(i));
        if (!frame)
            continue;
        const QPointF local = frame->toPage.inverted().map(point);
        if (contentRect(*frame).contains(local))
            return qv::text::hitTest(*frame, local);
    }
    return {};
}

CellHit cellAt(const LayoutSnapshot& snapshot, int spreadIndex, QPointF point)
{
    const HitResult hit = hitTest(snapshot, spreadIndex, point, {});
    return { hit.cell, hit.cellStory };
}

} // namespace qv::text
