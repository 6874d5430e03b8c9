/*
 * Moves the caret, finds the line or word around it and turns story ranges into areas on spreads.
 * Character, word, paragraph and story moves need only the story text, while line moves read the
 * composed blocks and leave the caret alone when there are none. For ranges, rangeRects cuts a
 * composed line into rectangles, the block and frame transforms carry them to the spread, and
 * rangeAreas groups the regions by frame for the link search. Positions passed in and out are
 * story offsets, but line and item offsets count from the paragraph start, so paragraphStart is
 * added or subtracted wherever the two meet.
 */
#include "text/query/TextNavigation.h"

#include "model/PageObject.h"
#include "model/Table.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/compose/ComposerRecords.h"
#include "text/query/QueryLines_p.h"
#include "text/results/LayoutData.h"
#include "text/results/LayoutSnapshot.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace qv::text {

namespace {

using detail::lineOf;
using detail::validLine;

/// Grapheme moves look this many code units to each side of the caret first, so that a
/// caret move does not copy the whole story; the window doubles while it may cut a cluster.
constexpr int kGraphemeWindow = 16;
/// Hyperlinks are looked for in stories nested this deep at most (cells in footnotes in ...).
constexpr int kMaxLinkDepth = 6;

/// The next (forward) or previous grapheme boundary from `y` in `story`; -1 when the finder
/// has none. The search window grows until no edge of it can have cut the cluster at the
/// caret: the window's end never splits a surrogate pair (a lone half would end the cluster
/// early), a boundary found at its end is not trusted, nor, going back, one inside the
/// first cluster after its start, which may be split where it is not. (Regional
/// indicators are two units each, so an even window keeps their pairs aligned.)
int graphemeBoundary(const qv::model::Story& story, int y, bool forward)
{
    // With y = 100 in a story of 1000, the first window is 84 to 116 and the caret sits at 16 in
    // it. A boundary found at 17 is returned as 84 + 17 = 101. One found at 32 is the window's
    // end, so the next round looks at 68 to 132.
    const int length = story.length();
    for (int radius = kGraphemeWindow;; radius *= 2) {
        const int w = std::max(0, y - radius);
        int e = std::min(length, y + radius);
        // Only the end is moved, by one unit, to take in the second half of the pair. The tests of
        // e < length and a radius of at least 16 keep both reads inside the story.
        if (e < length && story.text(e, 1).at(0).isLowSurrogate() && story.text(e - 1, 1).at(0).isHighSurrogate())
            ++e;
        const QString window = story.text(w, e - w);
        const bool whole = w == 0 && e == length;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
        finder.setPosition(y - w);
        const qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        if (found < 0)
            return -1;
        // The window is the whole story, so neither edge can have cut anything. This also ends the
        // loop: the doubling radius reaches this case at the latest, if no earlier test accepts a
        // boundary.
        if (whole)
            return w + static_cast<int>(found);
        if (forward) {
            // A boundary at the window's end counts only when that is also the story's end.
            if (w + found < e || e == length)
                return w + static_cast<int>(found);
        } else if (w == 0) {
            // The window begins at the story's start, so the offset in it is already the story
            // position.
            return static_cast<int>(found);
        } else {
            // The first boundary after the window's start closes the possibly cut cluster. Only a
            // boundary beyond it is accepted, otherwise the window grows.
            finder.toStart();
            if (found > finder.toNextBoundary())
                return w + static_cast<int>(found);
        }
    }
}

/// The next word start (forward) or previous one in paragraph text `text` from `offset`;
/// the text's end or 0 when none comes, -1 when the finder has no further boundary.
int wordBoundary(const QString& text, int offset, bool forward)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(offset);
    for (;;) {
        const qsizetype b = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        if (b < 0)
            return -1;
        // Boundaries also lie at word ends, and those are passed over. In "one two", going forward
        // from 1 passes 3 and stops at 4, and from 5 it stops at 7, the end of the text. Going
        // back from 4 it passes 3 and stops at 0.
        if ((finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) || (forward && b >= text.size())
            || (!forward && b <= 0))
            return static_cast<int>(b);
    }
}

// Stores the polygon as given, so callers map it to the spread first.
TextRegion regionOf(const FrameLayout& frame, const QPolygonF& polygon)
{
    return { frame.key, frame.spread, frame.master, polygon };
}

// Adds the areas of the story's own links, then calls itself for the stories of footnotes, table
// cells and inline text frames. The page hint is handed down unchanged. The caller must make sure
// that the snapshot has a document, which is used here without a check.
void collectLinkAreas(const LayoutSnapshot& snapshot, qv::core::Id story, bool includeNested, qv::core::Id hint,
    int depth, QList<RangeArea>& out)
{
    const qv::model::DocumentData& document = *snapshot.document();
    const qv::model::Story* record = document.story(story);
    // The outermost story has depth 0, so depths 0 to 6 are searched. The limit also ends the
    // recursion should stories ever hold each other in a circle.
    if (!record || depth > kMaxLinkDepth)
        return;
    for (const auto& link : document.hyperlinks(story)) {
        // Each area is a copy, because rangeAreas leaves the target empty and the link is filled
        // in here. A link that runs over two frames gives two areas with the same target.
        for (RangeArea area : rangeAreas(snapshot, story, link.start, link.start + link.length, hint)) {
            area.target = link.url;
            out.append(area);
        }
    }
    if (!includeNested || !record->hasAnchors())
        return;
    for (const qv::model::TextAnchor& anchor : record->anchors(0, -1)) {
        switch (anchor.kind) {
        case qv::model::AnchorKind::footnote:
            collectLinkAreas(snapshot, anchor.id, includeNested, hint, depth + 1, out);
            break;
        case qv::model::AnchorKind::table:
            if (const qv::model::Table* table = document.table(anchor.id)) {
                for (const qv::model::TableCell& cell : table->cells) {
                    // A cell covered by a spanning neighbour is left out, as is one without a
                    // story.
                    if (cell.coveredByRow < 0 && cell.story != qv::core::kNoId)
                        collectLinkAreas(snapshot, cell.story, includeNested, hint, depth + 1, out);
                }
            }
            break;
        case qv::model::AnchorKind::inlineObject:
            if (const qv::model::PageObject* object = document.object(anchor.id);
                object && object->kind == qv::model::ObjectKind::textFrame && object->story != qv::core::kNoId)
                collectLinkAreas(snapshot, object->story, includeNested, hint, depth + 1, out);
            break;
        }
    }
}

/// Calls `visit(frameLayout, cell)` for every cell of `table` placed in the frames of the story
/// it is anchored in, in `instance` of that story or else in each of its instances; a cell split
/// over columns shows in several slices.
template<typename Visit>
void forEachPlacedCell(const LayoutData& layout, const qv::model::DocumentData& document,
    const qv::model::Table& table, const detail::StoryLayout* instance, Visit&& visit)
{
    QList<const detail::StoryLayout*> instances;
    if (instance) {
        instances.append(instance);
    } else {
        // The table may itself sit in a cell or a footnote, whose text is placed in the frames of
        // the outermost story. That is why the instances of that story are walked and not those of
        // table.story. The raw pointers stay valid because `layout` holds the story layouts.
        for (const StoryKey& key : layout.storyInstances.value(outermostStory(document, table.story)))
            instances.append(layout.stories.value(key).get());
    }
    for (const detail::StoryLayout* story : std::as_const(instances)) {
        if (!story)
            continue;
        for (const detail::FrameArea& area : story->frames) {
            // A frame of the story may have no layout, in which case it is skipped.
            const FrameLayout* frame = layout.frames.find(area.key());
            if (!frame)
                continue;
            for (const TableSlice& slice : frame->tables) {
                if (slice.table != table.id)
                    continue;
                for (const PlacedCell& placed : slice.cells)
                    visit(*frame, placed);
            }
        }
    }
}

/// The regions of story range [start, end) in one block of `frame` (read with the frame's shifts).
void appendBlockRegions(const FrameLayout& frame, const TextBlock& block, int start, int end, QList<TextRegion>& out)
{
    // A quick rejection of blocks outside the range. A block that ends exactly at `start` passes
    // here, and its lines or glyphs are then rejected by the stricter tests below.
    if (block.textStart >= end || block.textEnd < start)
        return;
    const QTransform toSpread = block.transform * frame.toPage;
    if (block.kind == TextBlockKind::pathText) {
        for (const PathGlyph& glyph : block.pathGlyphs) {
            // A glyph counts as a whole: if the range touches any part of its text, its full box
            // is added. Glyphs without text of their own are skipped.
            if (glyph.length <= 0 || glyph.start >= end || glyph.start + glyph.length <= start)
                continue;
            // The box is in the glyph's own coordinates with the baseline at 0. At size 10 it
            // reaches from -8 to 2.5, a height of 10.5.
            const QRectF box(0, -detail::kPathCaretAscent * glyph.size, glyph.advance,
                (detail::kPathCaretAscent + detail::kPathCaretDescent) * glyph.size);
            out.append(regionOf(frame, (glyph.transform * toSpread).map(QPolygonF(box))));
        }
        return;
    }
    for (const BlockLine& blockLine : block.lines) {
        if (!validLine(blockLine))
            continue;
        const ComposedLine& line = lineOf(blockLine);
        const int paragraphStart = block.paragraphStart(blockLine);
        const int lineStart = paragraphStart + line.start;
        const int lineEnd = paragraphStart + line.end;
        // Both ranges are half-open, so a line that merely touches the range at one end gives no
        // region.
        if (lineStart >= end || lineEnd <= start)
            continue;
        const QTransform lineToSpread = block.lineTransform(blockLine) * frame.toPage;
        // rangeRects works with paragraph offsets, so the paragraph's start is taken off both
        // ends. The range is not cut to the line here, as rangeRects does that item by item.
        for (const QRectF& rect : rangeRects(line, start - paragraphStart, end - paragraphStart))
            out.append(regionOf(frame, lineToSpread.map(QPolygonF(rect))));
    }
}

} // namespace

// Walks the items in stored order and cuts each one to the range, joining rectangles that touch.
// Where neighbouring items are not both in the range, a gap stays and the line yields several
// rectangles. `from` and `to` are paragraph offsets, and an empty overlap gives an empty list.
QList<QRectF> rangeRects(const ComposedLine& line, int from, int to)
{
    QList<QRectF> out;
    if (from >= line.end || line.start >= to)
        return out;
    bool lastDropCap = false;
    for (auto it = line.items.begin(); it != line.items.end(); ++it) {
        const PlacedItem item = *it;
        const qsizetype i = it.index();
        const int n = item.length;
        const double w = item.width;
        // Items without text or width would add nothing visible.
        if (n <= 0 || w <= 0)
            continue;
        const int a = std::max(from, item.start);
        const int b = std::min(to, item.start + n);
        if (a >= b)
            continue;
        // An item may be covered only in part, so the edges are asked for at the cut offsets. The
        // later offset can lie to the left of the earlier one in right-to-left text, hence the
        // minimum and maximum.
        const double m = std::min(edgeX(item, a), edgeX(item, b));
        const double v = std::max(edgeX(item, a), edgeX(item, b));
        const int r = line.runOf(i);
        const GlyphRun* run = r >= 0 ? &line.runs.at(r) : nullptr;
        const bool dropCap = run && (run->flags & GlyphRunFlag::dropCap);
        // Extends the last rectangle when this item starts where that one ends, within a small
        // tolerance for rounding. A drop cap is not joined with ordinary text, because their
        // heights differ.
        if (!out.isEmpty() && lastDropCap == dropCap && std::abs(out.constLast().right() - m) < 1e-6) {
            out.last().setRight(v);
            continue;
        }
        if (dropCap) {
            // A drop cap is sized from its own face, since the line's ascent and descent would
            // give it the height of ordinary text. The baseline offset moves its box along with
            // the glyph.
            const double top = line.baseline - (run->face->baselineOffset + run->face->ascent);
            out.append(QRectF(m, top, v - m, run->face->ascent + run->face->descent));
        } else {
            out.append(QRectF(m, line.baseline - line.ascent, v - m, line.ascent + line.descent));
        }
        lastDropCap = dropCap;
    }
    return out;
}

CaretMoveResult moveCaret(const LayoutSnapshot& snapshot, const TextPosition& position, CaretMove move,
    double desiredX, bool upstream, qv::core::Id pageHint)
{
    // `stay` returns the caller's position, side and x untouched, with moved false. `out` starts
    // with upstream false, so a move that needs the other side has to set it before calling
    // land().
    const CaretMoveResult stay { position, upstream, desiredX, false };
    const qv::model::DocumentData* data = snapshot.document();
    const qv::model::Story* story = data ? data->story(position.story) : nullptr;
    if (!story)
        return stay;
    const int length = story->length();
    const int y = std::clamp(position.index, 0, length);
    CaretMoveResult out { position, false, desiredX, false };
    // Clamps the target to the story and compares it with the position passed in, not with the
    // clamped y. An index of 50 in a story of 40 therefore counts as moved once it lands on 40.
    const auto land = [&](int index) {
        out.position = { position.story, std::clamp(index, 0, length) };
        out.moved = out.position != position;
        return out;
    };

    switch (move) {
    case CaretMove::charRight:
    case CaretMove::charLeft: {
        const bool forward = move == CaretMove::charRight;
        if (forward ? y >= length : y <= 0)
            return land(y);
        const int boundary = graphemeBoundary(*story, y, forward);
        // When the finder has no boundary, the caret still advances by one code unit, so that it
        // cannot get stuck.
        return land(boundary < 0 ? y + (forward ? 1 : -1) : boundary);
    }
    case CaretMove::wordRight:
    case CaretMove::wordLeft: {
        const bool forward = move == CaretMove::wordRight;
        const qv::model::StoryParagraph paragraph = story->paragraph(story->paragraphAt(y));
        const int s = paragraph.start;
        const int n = paragraph.length;
        // The word search sees one paragraph only, so crossing its edge is handled here. From the
        // end of a paragraph at 10 with length 5, the caret goes from 15 over the separator to 16.
        // Going left, s - 1 is the end of the paragraph before.
        if (forward && y >= s + n)
            return land(paragraph.endsWithSeparator ? s + n + 1 : s + n);
        if (!forward && y <= s)
            return land(std::max(s - 1, 0));
        // The finder works on paragraph text, so the start is taken off before and added back
        // after. Without a boundary the caret goes to the paragraph's edge.
        const int boundary = wordBoundary(story->text(s, n), y - s, forward);
        return land(s + (boundary >= 0 ? boundary : (forward ? n : 0)));
    }
    case CaretMove::paragraphUp:
    case CaretMove::paragraphDown: {
        const int index = story->paragraphAt(y);
        const qv::model::StoryParagraph paragraph = story->paragraph(index);
        if (move == CaretMove::paragraphUp) {
            // Inside a paragraph the first press goes to its own start, and only from there does
            // the next one reach the paragraph before. Moving down does the same with paragraph
            // ends.
            if (y <= paragraph.start && index > 0)
                return land(story->paragraph(index - 1).start);
            return land(paragraph.start);
        }
        if (y >= paragraph.start + paragraph.length && index + 1 < story->paragraphCount()) {
            const qv::model::StoryParagraph next = story->paragraph(index + 1);
            return land(next.start + next.length);
        }
        return land(paragraph.start + paragraph.length);
    }
    case CaretMove::storyStart:
        return land(0);
    case CaretMove::storyEnd:
        return land(length);
    case CaretMove::lineUp:
    case CaretMove::lineDown:
    case CaretMove::lineStart:
    case CaretMove::lineEnd:
        break;
    }

    // The moves left from here depend on the composed lines. `upstream` decides which line the
    // caret belongs to when its position is both the end of one line and the start of the next.
    const StoryBlockAt at = storyBlockAt(snapshot, position.story, pageHint, y, upstream);
    if (!at.reference.block)
        return stay;
    const StoryBlockRef& reference = at.reference;
    const TextBlock& block = *reference.block;
    // Text on a path is treated as one line: start and end go to the limits of the block, and up
    // and down do nothing.
    if (block.kind == TextBlockKind::pathText) {
        if (move == CaretMove::lineStart)
            return land(block.textStart);
        if (move == CaretMove::lineEnd)
            return land(block.textEnd);
        return stay;
    }
    const int lineIndex = lineIndexAt(block, y, upstream);
    if (lineIndex < 0)
        return stay;
    const BlockLine& blockLine = block.lines.at(lineIndex);
    const ComposedLine& line = lineOf(blockLine);
    const int paragraphStart = block.paragraphStart(blockLine);
    if (move == CaretMove::lineStart)
        return land(paragraphStart + line.start);
    if (move == CaretMove::lineEnd) {
        // After a forced break the caret has to stop before the break character, hence the 1 taken
        // off. At an ordinary wrap the line's end is also the start of the next line, and upstream
        // keeps the caret on this one.
        const bool forced = line.flags & LineFlag::forcedBreak;
        out.upstream = !(forced || (line.flags & LineFlag::paragraphEnd));
        return land(paragraphStart + line.end - (forced ? 1 : 0));
    }

    const bool up = move == CaretMove::lineUp;
    // The x is measured only when the caller brings none, marked by NaN or a negative value.
    // Returning it in the result lets repeated moves keep their column across short lines. It is
    // relative to the column's left edge: x 130 in a column at 100 gives 30, which becomes 330 in
    // a column at 300.
    if (std::isnan(desiredX) || desiredX < 0)
        desiredX = caretX(line, y - paragraphStart).x - columnLeft(reference);
    out.desiredX = desiredX;
    // The line above or below: in the block, else the nearest line of the blocks before or after it.
    const qsizetype targetIndex = lineIndex + (up ? -1 : 1);
    const StoryBlockAt target = targetIndex >= 0 && targetIndex < block.lines.size()
        ? at
        : adjacentStoryBlockWithLines(snapshot, position.story, pageHint, at, !up);
    if (target.reference.block) {
        const StoryBlockRef& targetRef = target.reference;
        const QList<BlockLine>& targetLines = targetRef.block->lines;
        // An equal order means that the target is still the same block, where targetIndex is
        // valid. In another block the nearest line is its last one when going up and its first one
        // when going down.
        const BlockLine& targetLine = target.order == at.order ? targetLines.at(targetIndex)
            : up                                               ? targetLines.constLast()
                                                               : targetLines.constFirst();
        if (!validLine(targetLine))
            return stay;
        const ComposedLine& composed = lineOf(targetLine);
        const LineHit hit = positionAtX(composed, columnLeft(targetRef) + desiredX);
        // A hit at the end of a wrapped line needs upstream, or the caret would show at the start
        // of the line after it. At a paragraph end there is no such doubt.
        out.upstream = hit.offset == composed.end && !(composed.flags & LineFlag::paragraphEnd);
        return land(targetRef.block->paragraphStart(targetLine) + hit.offset);
    }

    // Outside a cell, moving up from the first line goes to the story's start and moving down from
    // the last one to its end.
    if (story->kind != qv::model::StoryKind::cell)
        return land(up ? 0 : length);
    // First or last line of a cell: on to the cell above or below, else out of the table.
    const qv::model::Table* table = data->table(story->owner);
    int row = -1;
    int column = -1;
    if (!table || !table->cellOfStory(position.story, &row, &column))
        return stay;
    const int columns = static_cast<int>(table->columnWidths.size());
    const int rowSpan = std::max(1, table->cells.value(row * columns + column).rowSpan);
    // Moving down skips the rows the cell itself spans: from row 2 with a span of 3 the next row
    // is 5. A span below 1 is read as 1, so that the row always changes.
    const int newRow = row + (up ? -1 : rowSpan);
    if (newRow >= 0 && newRow < table->rows.size()) {
        // The slot at the new row may be covered by a merged cell, which then supplies the story.
        // Cells are stored row by row, so with 4 columns the cell in row 2, column 1 has index 9.
        const auto [coverRow, coverColumn] = table->coveringCell(newRow, column);
        const qv::core::Id cellStory = table->cells.value(coverRow * columns + coverColumn).story;
        const QList<StoryBlockRef> cellBlocks = storyBlocks(snapshot, cellStory, pageHint);
        if (!cellBlocks.isEmpty() && !cellBlocks.constFirst().block->lines.isEmpty()) {
            const TextBlock& cellBlock = *cellBlocks.constFirst().block;
            const QList<BlockLine>& cellLines = cellBlock.lines;
            const BlockLine& cellLine = up ? cellLines.constLast() : cellLines.constFirst();
            if (validLine(cellLine)) {
                const LineHit hit = positionAtX(lineOf(cellLine), desiredX);
                out.position = { cellStory, cellBlock.paragraphStart(cellLine) + hit.offset };
                out.moved = true;
                return out;
            }
        }
    }
    const qv::model::Story* holder = data->story(table->story);
    const int anchor = holder ? holder->anchorPosition(qv::model::AnchorKind::table, table->id) : -1;
    if (anchor < 0)
        return stay;
    // Leaves the table in the story that holds it: before the anchor character when going up,
    // after it when going down.
    out.position = { table->story, up ? anchor : anchor + 1 };
    out.moved = true;
    return out;
}

std::pair<int, int> lineRange(const LayoutSnapshot& snapshot, const TextPosition& position, bool upstream)
{
    // An empty range at the position itself is the answer when no composed line is found.
    std::pair<int, int> out { position.index, position.index };
    const StoryBlockAt at = storyBlockAt(snapshot, position.story, qv::core::kNoId, position.index, upstream);
    if (!at.reference.block)
        return out;
    const TextBlock& block = *at.reference.block;
    const int lineIndex = lineIndexAt(block, position.index, upstream);
    if (lineIndex < 0)
        return out;
    const BlockLine& blockLine = block.lines.at(lineIndex);
    const int paragraphStart = block.paragraphStart(blockLine);
    // The end is the line's full end. It keeps the character of a forced break, which the lineEnd
    // move stops before.
    return { paragraphStart + lineOf(blockLine).start, paragraphStart + lineOf(blockLine).end };
}

std::pair<int, int> wordRange(const LayoutSnapshot& snapshot, const TextPosition& position)
{
    std::pair<int, int> out { position.index, position.index };
    const qv::model::DocumentData* data = snapshot.document();
    const qv::model::Story* story = data ? data->story(position.story) : nullptr;
    if (!story)
        return out;
    const int index = std::clamp(position.index, 0, story->length());
    const qv::model::StoryParagraph paragraph = story->paragraph(story->paragraphAt(index));
    const QString text = story->text(paragraph.start, paragraph.length);
    const int size = static_cast<int>(text.size());
    int f = std::clamp(index - paragraph.start, 0, size);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(f);
    // Inside a word the start moves back to the word's first boundary, and so it does at the
    // paragraph's end, where no word follows. In "one two", index 5 and index 7 both give 4 to 7,
    // while index 3 gives the space, 3 to 4. The lower limit of 0 catches a finder without an
    // earlier boundary, as in an empty paragraph.
    if (!finder.isAtBoundary() || f == size)
        f = std::max(0, static_cast<int>(finder.toPreviousBoundary()));
    finder.setPosition(f);
    const qsizetype next = finder.toNextBoundary();
    const int l = next < 0 ? size : static_cast<int>(next);
    return { paragraph.start + f, paragraph.start + std::max(l, f) };
}

QList<TextRegion> rangeRegions(
    const LayoutSnapshot& snapshot, qv::core::Id story, int start, int end, qv::core::Id pageHint)
{
    QList<TextRegion> out;
    const qv::model::DocumentData* data = snapshot.document();
    if (!data || start >= end)
        return out;
    const detail::StoryLayout* instance = nullptr;
    // Besides the blocks, storyBlocks reports the story instance they came from. The table walk
    // below uses it so that text and cells belong to the same instance.
    for (const StoryBlockRef& reference : storyBlocks(snapshot, story, pageHint, &instance))
        appendBlockRegions(*reference.frame, *reference.block, start, end, out);
    const qv::model::Story* record = data->story(story);
    if (!record || !record->hasAnchors())
        return out;
    for (const qv::model::TextAnchor& anchor : record->anchors(start, end)) {
        const qv::model::Table* table = anchor.kind == qv::model::AnchorKind::table ? data->table(anchor.id) : nullptr;
        if (!table)
            continue;
        // One walk over the slices for the whole table, in the instance the text came from, then
        // the cells in order.
        const int columns = static_cast<int>(table->columnWidths.size());
        // The key is the cell's index in table->cells, row times columns plus column, so the loop
        // afterwards can fetch regions by index. Collecting first gives the cells in table order,
        // whatever order the slices place them in.
        QHash<qint64, QList<TextRegion>> regions;
        forEachPlacedCell(*snapshot.data(), *data, *table, instance,
            [&](const FrameLayout& frame, const PlacedCell& placed) {
                // Repeated placements of a cell are left out, so that only its original place is
                // marked.
                if (!placed.repeated)
                    regions[qint64(placed.row) * columns + placed.column].append(
                        regionOf(frame, frame.toPage.map(QPolygonF(placed.rect))));
            });
        for (qsizetype i = 0; i < table->cells.size(); ++i) {
            if (table->cells.at(i).coveredByRow < 0 && columns > 0)
                out.append(regions.value(i));
        }
    }
    return out;
}

QList<TextRegion> frameRangeRegions(
    const LayoutSnapshot& snapshot, FrameKey key, qv::core::Id story, int start, int end)
{
    QList<TextRegion> out;
    const qv::model::DocumentData* data = snapshot.document();
    const FrameLayout* frame = snapshot.frame(key);
    if (!data || !frame || start >= end)
        return out;
    // The block is copied with its shifts applied only when the frame has shifts for this story;
    // otherwise it is read in place.
    const bool shifted = frame->shifts(story);
    for (const TextBlock& block : frame->blocks) {
        if (block.story != story || block.repeated)
            continue;
        if (shifted)
            appendBlockRegions(*frame, frame->blockAsRead(block), start, end, out);
        else
            appendBlockRegions(*frame, block, start, end, out);
    }
    const qv::model::Story* record = data->story(story);
    if (!record || !record->hasAnchors() || frame->tables.isEmpty())
        return out;
    for (const qv::model::TextAnchor& anchor : record->anchors(start, end)) {
        if (anchor.kind != qv::model::AnchorKind::table)
            continue;
        // Only the slices in this one frame are looked at, in placement order, so a table that
        // runs over several frames is marked here just in part.
        for (const TableSlice& slice : frame->tables) {
            if (slice.table != anchor.id)
                continue;
            for (const PlacedCell& placed : slice.cells)
                if (!placed.repeated)
                    out.append(regionOf(*frame, frame->toPage.map(QPolygonF(placed.rect))));
        }
    }
    return out;
}

QList<TextRegion> cellRegions(const LayoutSnapshot& snapshot, const CellReference& cell, bool includeRepeated)
{
    QList<TextRegion> out;
    const qv::model::DocumentData* data = snapshot.document();
    const qv::model::Table* table = data ? data->table(cell.table) : nullptr;
    if (!table)
        return out;
    // No instance is given, so the cell is reported in each instance of the outermost story, and
    // once per slice when it is split over columns.
    forEachPlacedCell(
        *snapshot.data(), *data, *table, nullptr, [&](const FrameLayout& frame, const PlacedCell& placed) {
            if (placed.row == cell.row && placed.column == cell.column
                && (includeRepeated || !placed.repeated))
                out.append(regionOf(frame, frame.toPage.map(QPolygonF(placed.rect))));
        });
    return out;
}

QList<RangeArea> rangeAreas(
    const LayoutSnapshot& snapshot, qv::core::Id story, int start, int end, qv::core::Id pageHint)
{
    QList<RangeArea> out;
    if (!snapshot.document() || start >= end)
        return out;
    for (const TextRegion& region : rangeRegions(snapshot, story, start, end, pageHint)) {
        // Only neighbouring regions are grouped. Regions in frames A, B, A give three areas, which
        // keeps the order of the regions.
        if (out.isEmpty() || !(out.constLast().frame == region.frame)) {
            const FrameLayout* layout = snapshot.frame(region.frame);
            out.append({ QString(), story, start, end - start, region.frame, region.spread,
                layout ? layout->page : qv::core::kNoId, {}, {} });
        }
        // Both lists grow together, so the rectangle at an index bounds the polygon at that same
        // index.
        out.last().polygons.append(region.polygon);
        out.last().rects.append(region.polygon.boundingRect());
    }
    return out;
}

QList<RangeArea> hyperlinkAreas(
    const LayoutSnapshot& snapshot, qv::core::Id story, bool includeNested, qv::core::Id pageHint)
{
    QList<RangeArea> out;
    // The document is checked here once for the whole recursion, which starts at depth 0.
    if (snapshot.document())
        collectLinkAreas(snapshot, story, includeNested, pageHint, 0, out);
    return out;
}

} // namespace qv::text
