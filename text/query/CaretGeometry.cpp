/*
 * Turns a story position into the caret drawn for it, and an x on a line back into a paragraph
 * offset. locate drives the main path: it clamps the position, has storyBlockAt search the story's
 * blocks, picks a line with lineIndexAt and an x with caretX, then maps the result out through the
 * frame's transform. StoryBlockReader stands under the block queries and resolves one reference at
 * a time from the snapshot. Offsets change base on the way: blocks count from the start of the
 * story, lines and items from the start of their paragraph. The upstream flag must reach both the
 * block and the line choice, since a soft wrap can fall between two blocks.
 */
#include "text/query/CaretGeometry.h"

#include "model/Table.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/compose/ComposerRecords.h"
#include "text/query/QueryLines_p.h"
#include "text/results/LayoutData.h"
#include "text/results/LayoutSnapshot.h"
#include "text/shaping/ShapedParagraph.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qv::text {

namespace {

// Breaks count as items with an edge, but caretX takes no run metrics from them and positionAtX
// does not let them be the last text of a line.
bool isBreakItem(const PlacedItem& item)
{
    return item.kind == static_cast<quint8>(ItemKind::lineBreak)
        || item.kind == static_cast<quint8>(ItemKind::flowBreak);
}

using detail::kPathCaretAscent;
using detail::kPathCaretDescent;
using detail::lineOf;
using detail::validLine;

// A line missing from its paragraph counts as starting where the paragraph does, so lineIndexAt
// can still compare it with the others.
int storyStart(const TextBlock& block, const BlockLine& blockLine)
{
    return block.paragraphStart(blockLine) + (validLine(blockLine) ? lineOf(blockLine).start : 0);
}

int endOf(const PlacedItem& item)
{
    return item.start + item.length;
}

bool endsForced(const BlockLine& blockLine)
{
    return validLine(blockLine) && (lineOf(blockLine).flags & LineFlag::forcedBreak);
}

/// Ascent and descent of the text of the run of item `item`, its baseline offset included.
void takeRunMetrics(const ComposedLine& line, qsizetype item, CaretX& out)
{
    // Without a run the caller's values stay, which in caretX are the line's own ascent and
    // descent.
    const int r = line.runOf(item);
    if (r < 0)
        return;
    const GlyphRun& run = line.runs.at(r);
    // The offset moves both ends alike: with an ascent of 8, a descent of 2 and an offset of 3 the
    // caret reaches from 11 above the line's baseline to 1 above it, a descent of -1.
    out.ascent = run.face->baselineOffset + run.face->ascent;
    out.descent = run.face->descent - run.face->baselineOffset;
}

/// A story's block references in the layout holding the story, each read only when asked.
class StoryBlockReader
{
public:
    StoryBlockReader(const LayoutSnapshot& snapshot, qv::core::Id story, qv::core::Id pageHint)
    {
        // Each early return leaves the pointers null, so size() is 0 and the loops over references
        // do not run.
        if (!snapshot.document())
            return;
        m_layout = storyLayout(snapshot, outermostStory(*snapshot.document(), story), pageHint);
        if (!m_layout)
            return;
        m_frames = &snapshot.data()->frames;
        if (const auto refs = m_layout->blockRefs.constFind(story); refs != m_layout->blockRefs.cend())
            m_refs = &refs.value();
    }

    /// The layout the blocks are found through; null when the story has none.
    const detail::StoryLayout* layout() const { return m_layout; }
    /// Number of references, left-out copies counted.
    qsizetype size() const { return m_refs ? m_refs->size() : 0; }

    /// Reference `i` as storyBlocks gives it; its block null for a repeated copy or a stale reference.
    StoryBlockRef at(qsizetype i) const
    {
        const auto [frame, block] = stored(i);
        // A repeated copy shows text that another block already shows; giving it out would answer
        // the same positions twice.
        if (!block || block->repeated)
            return {};
        if (!frame->shifts(block->story))
            return { frame, block, m_refs->at(i).block, nullptr };
        // The shifted block is a copy owned by `read`, and `block` points into it, so a caller
        // must keep the whole reference for as long as it uses the block.
        auto read = std::make_shared<const TextBlock>(frame->blockAsRead(*block));
        return { frame, read.get(), m_refs->at(i).block, read };
    }

    /// Where the text of reference `i` ends in the story, repeated copies too; nothing for a
    /// stale reference.
    std::optional<int> textEnd(qsizetype i) const
    {
        const auto [frame, block] = stored(i);
        if (!block)
            return std::nullopt;
        // The shift is added to the end alone, which spares the search in storyBlockAt a copy of
        // every block it probes.
        return block->textEnd + (frame->shifts(block->story) ? frame->positionShift : 0);
    }

private:
    /// The frame and its block that reference `i` names; both null when the layout has none.
    std::pair<const FrameLayout*, const TextBlock*> stored(qsizetype i) const
    {
        const detail::BlockRef& ref = m_refs->at(i);
        const FrameLayout* frame = m_frames->find(ref.frame);
        if (!frame || ref.block < 0 || ref.block >= frame->blocks.size())
            return { nullptr, nullptr };
        return { frame, &frame->blocks.at(ref.block) };
    }

    const detail::StoryLayout* m_layout = nullptr;
    const FrameTable* m_frames = nullptr;
    const detail::BlockRefs* m_refs = nullptr;
};

/// The first reference from `i` on, walking forward or back, whose block storyBlocks gives;
/// `order` -1 when none is.
StoryBlockAt nextShownBlock(const StoryBlockReader& reader, qsizetype i, bool forward)
{
    // A start of -1 or of size() is allowed and finds nothing, so callers can step past either end
    // without a check of their own.
    for (; i >= 0 && i < reader.size(); i += forward ? 1 : -1) {
        if (StoryBlockRef reference = reader.at(i); reference.block)
            return { std::move(reference), static_cast<int>(i), true };
    }
    // `laidOut` is set without asking the reader; storyBlockAt makes sure of a layout before it
    // comes here.
    return { {}, -1, true };
}

} // namespace

CaretX caretX(const ComposedLine& line, int offset)
{
    // These values stand for a line without items that have length.
    CaretX out { line.x, line.ascent, line.descent };
    // Items come in visual order: the caret stands at the leading edge of the character at the
    // offset, or else at the trailing edge of the one that ends last before it, which in a
    // right-to-left word are their right and left edges.
    std::optional<PlacedItem> first;
    std::optional<PlacedItem> ended;
    qsizetype endedBefore = -1;
    for (auto it = line.items.begin(); it != line.items.end(); ++it) {
        const PlacedItem item = *it;
        const qsizetype i = it.index();
        if (item.length <= 0)
            continue;
        // For an item at x 100, 30 wide, holding offsets 5 to 7, offset 6 gives 110, or 120 when
        // it runs right to left. Offset 8 is not inside and falls to the trailing edge below.
        if (item.start <= offset && offset < item.start + item.length) {
            out.x = edgeX(item, offset);
            takeRunMetrics(line, i, out);
            return out;
        }
        if (!first || item.start < first->start)
            first = item;
        // On equal ends the item later in visual order wins.
        if (endOf(item) <= offset && (!ended || endOf(item) >= endOf(*ended))) {
            ended = item;
            endedBefore = i;
        }
    }
    if (ended) {
        out.x = ended->rightToLeft ? ended->x : ended->x + ended->width;
        if (!isBreakItem(*ended))
            takeRunMetrics(line, endedBefore, out);
    } else if (first) {
        // Reached when every item with length starts after the offset; the caret then keeps the
        // line's ascent and descent.
        out.x = first->rightToLeft ? first->x + first->width : first->x;
    }
    return out;
}

double edgeX(const PlacedItem& item, int offset)
{
    // An item without length has no share to divide, so its caret stands at its leading edge.
    const double along = item.length > 0 ? (offset - item.start) * item.width / item.length : 0.0;
    return item.rightToLeft ? item.x + item.width - along : item.x + along;
}

LineHit positionAtX(const ComposedLine& line, double x)
{
    LineHit out { line.start, false, false };
    std::optional<PlacedItem> first;
    std::optional<PlacedItem> lastText;
    for (const PlacedItem item : line.items) {
        if (item.length > 0) {
            if (!first)
                first = item;
            // Leaving breaks out puts a point right of the line before the break, not after it,
            // where the next line would begin.
            if (!isBreakItem(item))
                lastText = item;
            if (item.width > 0 && item.x <= x && x < item.x + item.width) {
                const double along = item.rightToLeft ? item.x + item.width - x : x - item.x;
                const double f = along / item.width * item.length;
                // Rounding picks the nearer edge of the character. With x 100, width 40, start 10
                // and length 4, x 127 gives f 2.7, so offset 13 and trailing; x 122 gives 2.2, so
                // offset 12 and not trailing.
                out.offset = item.start + std::clamp(static_cast<int>(std::lround(f)), 0, int(item.length));
                out.trailing = f - std::floor(f) >= 0.5;
                out.hit = true;
                return out;
            }
        } else if (item.x <= x && x < item.x + item.width) {
            out.offset = item.start;
            out.hit = true;
            return out;
        }
    }
    // Beyond the line's ends, the offset whose caret stands at that end: the end of a
    // right-to-left word lies at its left.
    if (first && x < first->x) {
        out.offset = first->rightToLeft ? first->start + first->length : first->start;
        out.trailing = first->rightToLeft;
    } else if (lastText) {
        // At the right end a right-to-left word shows its start, so no character of it lies before
        // the offset and trailing is false.
        out.offset = lastText->rightToLeft ? lastText->start : lastText->start + lastText->length;
        out.trailing = !lastText->rightToLeft;
    }
    return out;
}

int lineIndexAt(const TextBlock& block, int position, bool upstream)
{
    const QList<BlockLine>& lines = block.lines;
    if (lines.isEmpty())
        return -1;
    // Last line starting at or before the position; lines are in text order.
    const auto after = std::upper_bound(lines.cbegin(), lines.cend(), position,
        [&block](int p, const BlockLine& line) { return p < storyStart(block, line); });
    // A position before the first line still answers with that line.
    const int r = std::max(0, static_cast<int>(after - lines.cbegin()) - 1);
    if (upstream && r > 0 && position == storyStart(block, lines.at(r)) && !endsForced(lines.at(r - 1))
        && lines.at(r - 1).storedIndex == lines.at(r).storedIndex)
        return validLine(lines.at(r - 1)) ? r - 1 : -1;
    return validLine(lines.at(r)) ? r : -1;
}

bool blockShowsPosition(const TextBlock& block, const TextBlock* next, int position, bool upstream)
{
    if (position < block.textEnd)
        return true;
    if (position != block.textEnd)
        return false;
    // When the next block starts later, or there is none, no other block can take the end
    // position.
    if (!next || next->textStart > position)
        return true;
    // At a block boundary an upstream caret stays at the end of a soft-wrapped paragraph.
    const int nextParagraph = next->lines.isEmpty() ? 0 : next->paragraphIndex(next->lines.constFirst());
    return upstream && !block.lines.isEmpty() && !endsForced(block.lines.constLast())
        && block.paragraphIndex(block.lines.constLast()) == nextParagraph;
}

double columnLeft(const StoryBlockRef& reference)
{
    if (!reference.frame || !reference.block || reference.block->kind != TextBlockKind::frameText)
        return 0;
    const int column = reference.block->column;
    if (column < 0 || column >= reference.frame->columns.size())
        return 0;
    return reference.frame->columns.at(column).rect.left();
}

double rotationDegrees(const QTransform& transform)
{
    // Subtracting the mapped origin removes the translation, so only the direction is left,
    // between -180 and 180.
    const QPointF o = transform.map(QPointF(0, 0));
    const QPointF u = transform.map(QPointF(1, 0));
    return qRadiansToDegrees(std::atan2(u.y() - o.y(), u.x() - o.x()));
}

const detail::StoryLayout* storyLayout(
    const LayoutSnapshot& snapshot, qv::core::Id story, qv::core::Id pageHint)
{
    if (!snapshot.document())
        return nullptr;
    const QList<StoryKey> keys = snapshot.data()->storyInstances.value(story);
    if (keys.isEmpty())
        return nullptr;
    const auto layoutOf = [&snapshot](StoryKey key) { return snapshot.data()->stories.value(key).get(); };
    // A single instance answers whatever the hint says. With several, the hinted spread comes
    // first, then the instance under spread -1, then the first one listed.
    if (keys.size() == 1)
        return layoutOf(keys.constFirst());
    if (pageHint != qv::core::kNoId) {
        if (const detail::StoryLayout* hinted
            = layoutOf({ story, snapshot.document()->spreadIndexOf(pageHint) }))
            return hinted;
    }
    if (const detail::StoryLayout* once = layoutOf({ story, -1 }))
        return once;
    return layoutOf(keys.constFirst());
}

QList<StoryBlockRef> storyBlocks(const LayoutSnapshot& snapshot, qv::core::Id story, qv::core::Id pageHint,
    const detail::StoryLayout** layout)
{
    const StoryBlockReader reader(snapshot, story, pageHint);
    if (layout)
        *layout = reader.layout();
    QList<StoryBlockRef> out;
    for (qsizetype i = 0; i < reader.size(); ++i) {
        if (StoryBlockRef reference = reader.at(i); reference.block)
            out.append(std::move(reference));
    }
    return out;
}

StoryBlockAt storyBlockAt(const LayoutSnapshot& snapshot, qv::core::Id story, qv::core::Id pageHint, int position,
    bool upstream)
{
    const StoryBlockReader reader(snapshot, story, pageHint);
    if (!reader.layout())
        return {};
    // The first reference whose text ends at or after the position: every block before it ends
    // before the position, which is all that blockShowsPosition asks of them.
    qsizetype low = 0;
    qsizetype high = reader.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        const std::optional<int> end = reader.textEnd(middle);
        if (!end) {
            // A reference the layout does not hold: the walk from the first block, which leaves it out.
            low = 0;
            break;
        }
        // Needs text ends that do not fall from one reference to the next. With ends 40, 80, 80 (a
        // repeated copy) and 120, position 80 stops at the first 80; the walk below then skips the
        // copy and moves on to the last block if that starts at 80 and the caret is not upstream.
        if (*end < position)
            low = middle + 1;
        else
            high = middle;
    }
    StoryBlockAt current = nextShownBlock(reader, low, true);
    while (current.reference.block) {
        StoryBlockAt next = nextShownBlock(reader, current.order + 1, true);
        if (blockShowsPosition(*current.reference.block, next.reference.block, position, upstream))
            return current;
        current = std::move(next);
    }
    return { {}, -1, true };
}

StoryBlockAt adjacentStoryBlockWithLines(
    const LayoutSnapshot& snapshot, qv::core::Id story, qv::core::Id pageHint, const StoryBlockAt& from, bool forward)
{
    const StoryBlockReader reader(snapshot, story, pageHint);
    if (from.order < 0)
        return { {}, -1, reader.layout() != nullptr };
    // `order` counts left-out copies too, so it can serve directly as an index into the
    // references.
    StoryBlockAt found = nextShownBlock(reader, from.order + (forward ? 1 : -1), forward);
    while (found.reference.block && found.reference.block->lines.isEmpty())
        found = nextShownBlock(reader, found.order + (forward ? 1 : -1), forward);
    return found;
}

void frameTextRange(const LayoutSnapshot& snapshot, FrameKey key, int& start, int& end)
{
    const FrameLayout* layout = snapshot.frame(key);
    start = layout ? layout->textStart : 0;
    end = layout ? layout->textEnd : 0;
}

QList<double> rowHeights(const LayoutSnapshot& snapshot, qv::core::Id table)
{
    const qv::model::DocumentData* data = snapshot.document();
    const qv::model::Table* record = data ? data->table(table) : nullptr;
    if (!record)
        return {};
    const detail::StoryLayout* layout
        = storyLayout(snapshot, outermostStory(*data, record->story), qv::core::kNoId);
    return layout ? layout->tableRowHeights.value(table) : QList<double>();
}

CaretGeometry locate(
    const LayoutSnapshot& snapshot, const TextPosition& position, bool upstream, qv::core::Id pageHint)
{
    CaretGeometry out;
    if (!snapshot.document())
        return out;
    int p = position.index;
    if (const qv::model::Story* story = snapshot.document()->story(position.story))
        p = std::min(p, story->length());
    // The lower bound comes last and holds for an unknown story as well, which has no length to
    // clamp to.
    p = std::max(p, 0);

    const StoryBlockAt at = storyBlockAt(snapshot, position.story, pageHint, p, upstream);
    if (!at.reference.block) {
        // Without a block, the position is overset only if the story was laid out at all.
        out.overset = at.laidOut;
        return out;
    }
    const StoryBlockRef& reference = at.reference;
    const FrameLayout& frame = *reference.frame;
    const TextBlock& block = *reference.block;
    out.frame = frame.key;
    out.spread = frame.spread;
    out.master = frame.master;
    out.page = frame.page;
    out.blockIndex = reference.index;
    // QTransform products apply the left factor first: block to frame, then the frame's own
    // placement.
    const QTransform toSpread = block.transform * frame.toPage;

    const auto place = [&out](const QTransform& t, double x, double top, double baseline, double bottom) {
        const QPointF upper = t.map(QPointF(x, top));
        const QPointF lower = t.map(QPointF(x, bottom));
        out.found = true;
        out.caretLine = QLineF(upper, lower);
        out.baselinePoint = t.map(QPointF(x, baseline));
        out.angle = rotationDegrees(t);
        // An upright caret gives a rectangle of zero width, which QRectF counts as empty;
        // normalising keeps width and height from turning negative under rotation.
        out.bounds = QRectF(upper, lower).normalized();
    };

    if (block.kind == TextBlockKind::pathText) {
        const PathGlyph* glyph = nullptr;
        bool atEnd = false;
        for (const PathGlyph& candidate : block.pathGlyphs) {
            // The last glyph starting at or before the position wins. With one-unit glyphs at 0
            // and 1, position 2 takes the second and stands at its far end.
            if (candidate.length > 0 && candidate.start <= p) {
                glyph = &candidate;
                atEnd = p >= candidate.start + candidate.length;
            }
        }
        if (!glyph && !block.pathGlyphs.isEmpty())
            glyph = &block.pathGlyphs.constFirst();
        // From here on a failed answer still names the frame and block, with `found` and `overset`
        // both false.
        if (!glyph)
            return out;
        const double size = glyph->size;
        out.lineIndex = 0;
        // The glyph's baseline is y 0 and y grows downward, hence the negative top.
        place(glyph->transform * toSpread, atEnd ? glyph->advance : 0, -kPathCaretAscent * size, 0,
            kPathCaretDescent * size);
        return out;
    }

    const int line = lineIndexAt(block, p, upstream);
    if (line < 0)
        return out;
    const BlockLine& blockLine = block.lines.at(line);
    const ComposedLine& composed = lineOf(blockLine);
    // lineIndexAt gives only valid lines, so lineOf can be read here; subtracting the paragraph
    // start turns the story offset into the paragraph offset caretX expects.
    const CaretX caret = caretX(composed, p - block.paragraphStart(blockLine));
    const double b = composed.baseline;
    out.lineIndex = line;
    place(block.lineTransform(blockLine) * frame.toPage, caret.x, b - caret.ascent, b, b + caret.descent);
    // Measured before any transform, so the value does not depend on how the frame is turned.
    out.columnX = caret.x - columnLeft(reference);
    return out;
}

FrameKey frameOfPosition(const LayoutSnapshot& snapshot, const TextPosition& position, qv::core::Id pageHint)
{
    // `found` is not asked: a block without a usable line still yields its frame.
    return locate(snapshot, position, false, pageHint).frame;
}

bool isOverset(const LayoutSnapshot& snapshot, const TextPosition& position)
{
    const CaretGeometry caret = locate(snapshot, position, false, qv::core::kNoId);
    return !caret.found && caret.overset;
}

} // namespace qv::text
