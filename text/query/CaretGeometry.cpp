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

bool isBreakItem(const PlacedItem& item)
{
    return item.kind == static_cast<quint8>(ItemKind::lineBreak)
        || item.kind == static_cast<quint8>(ItemKind::flowBreak);
}

using detail::kPathCaretAscent;
using detail::kPathCaretDescent;
using detail::lineOf;
using detail::validLine;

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
    const int r = line.runOf(item);
    if (r < 0)
        return;
    const GlyphRun& run = line.runs.at(r);
    out.ascent = run.face->baselineOffset + run.face->ascent;
    out.descent = run.face->descent - run.face->baselineOffset;
}

} // namespace

CaretX caretX(const ComposedLine& line, int offset)
{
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
        if (item.start <= offset && offset < item.start + item.length) {
            out.x = edgeX(item, offset);
            takeRunMetrics(line, i, out);
            return out;
        }
        if (!first || item.start < first->start)
            first = item;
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
        out.x = first->rightToLeft ? first->x + first->width : first->x;
    }
    return out;
}

double edgeX(const PlacedItem& item, int offset)
{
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
            if (!isBreakItem(item))
                lastText = item;
            if (item.width > 0 && item.x <= x && x < item.x + item.width) {
                const double along = item.rightToLeft ? item.x + item.width - x : x - item.x;
                const double f = along / item.width * item.length;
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
    const int r = std::max(0, static_cast<int>(after - lines.cbegin()) - 1);
    if (upstream && r > 0 && position == storyStart(block, lines.at(r)) && !endsForced(lines.at(r - 1))
        && lines.at(r - 1).storedIndex == lines.at(r).storedIndex)
        return validLine(lines.at(r - 1)) ? r - 1 : -1;
    return validLine(lines.at(r)) ? r : -1;
}

int blockIndexAt(const QList<StoryBlockRef>& references, int position, bool upstream)
{
    for (qsizetype i = 0; i < references.size(); ++i) {
        const TextBlock& block = *references.at(i).block;
        if (position < block.textEnd)
            return static_cast<int>(i);
        if (position != block.textEnd)
            continue;
        if (i + 1 == references.size() || references.at(i + 1).block->textStart > position)
            return static_cast<int>(i);
        // At a block boundary an upstream caret stays at the end of a soft-wrapped paragraph.
        const TextBlock& next = *references.at(i + 1).block;
        const int nextParagraph = next.lines.isEmpty() ? 0 : next.paragraphIndex(next.lines.constFirst());
        if (upstream && !block.lines.isEmpty() && !endsForced(block.lines.constLast())
            && block.paragraphIndex(block.lines.constLast()) == nextParagraph)
            return static_cast<int>(i);
    }
    return -1;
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
    const QPointF o = transform.map(QPointF(0, 0));
    const QPointF u = transform.map(QPointF(1, 0));
    return qRadiansToDegrees(std::atan2(u.y() - o.y(), u.x() - o.x()));
}

const detail::StoryLayout* storyLayout(
    const LayoutSnapshot& snapshot, qv::core::Id story, qv::core::Id pageHint)
{
    if (!snapshot.document())
        return nullptr;
    const auto keys = snapshot.data()->storyInstances.constFind(story);
    if (keys == snapshot.data()->storyInstances.cend() || keys->isEmpty())
        return nullptr;
    const auto layoutOf = [&snapshot](StoryKey key) { return snapshot.data()->stories.value(key).get(); };
    if (keys->size() == 1)
        return layoutOf(keys->constFirst());
    if (pageHint != qv::core::kNoId) {
        if (const detail::StoryLayout* hinted
            = layoutOf({ story, snapshot.document()->spreadIndexOf(pageHint) }))
            return hinted;
    }
    if (const detail::StoryLayout* once = layoutOf({ story, -1 }))
        return once;
    return layoutOf(keys->constFirst());
}

QList<StoryBlockRef> storyBlocks(const LayoutSnapshot& snapshot, qv::core::Id story, qv::core::Id pageHint,
    const detail::StoryLayout** layout)
{
    QList<StoryBlockRef> out;
    if (layout)
        *layout = nullptr;
    if (!snapshot.document())
        return out;
    const detail::StoryLayout* root
        = storyLayout(snapshot, outermostStory(*snapshot.document(), story), pageHint);
    if (layout)
        *layout = root;
    if (!root)
        return out;
    const auto refs = root->blockRefs.constFind(story);
    if (refs == root->blockRefs.cend())
        return out;
    for (const detail::BlockRef& ref : *refs) {
        const FrameLayout* frame = snapshot.data()->frames.find(ref.frame);
        if (!frame || ref.block < 0 || ref.block >= frame->blocks.size())
            continue;
        const TextBlock& block = frame->blocks.at(ref.block);
        if (block.repeated)
            continue;
        if (!frame->shifts(block.story)) {
            out.append({ frame, &block, ref.block, nullptr });
            continue;
        }
        auto read = std::make_shared<const TextBlock>(frame->blockAsRead(block));
        out.append({ frame, read.get(), ref.block, read });
    }
    return out;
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
    const detail::StoryLayout* layout = nullptr;
    const QList<StoryBlockRef> references = storyBlocks(snapshot, position.story, pageHint, &layout);
    if (references.isEmpty()) {
        out.overset = layout != nullptr;
        return out;
    }
    int p = position.index;
    if (const qv::model::Story* story = snapshot.document()->story(position.story))
        p = std::min(p, story->length());
    p = std::max(p, 0);

    const int index = blockIndexAt(references, p, upstream);
    if (index < 0) {
        out.overset = true;
        return out;
    }
    const StoryBlockRef& reference = references.at(index);
    const FrameLayout& frame = *reference.frame;
    const TextBlock& block = *reference.block;
    out.frame = frame.key;
    out.spread = frame.spread;
    out.master = frame.master;
    out.page = frame.page;
    out.blockIndex = reference.index;
    const QTransform toSpread = block.transform * frame.toPage;

    const auto place = [&out](const QTransform& t, double x, double top, double baseline, double bottom) {
        const QPointF upper = t.map(QPointF(x, top));
        const QPointF lower = t.map(QPointF(x, bottom));
        out.found = true;
        out.caretLine = QLineF(upper, lower);
        out.baselinePoint = t.map(QPointF(x, baseline));
        out.angle = rotationDegrees(t);
        out.bounds = QRectF(upper, lower).normalized();
    };

    if (block.kind == TextBlockKind::pathText) {
        const PathGlyph* glyph = nullptr;
        bool atEnd = false;
        for (const PathGlyph& candidate : block.pathGlyphs) {
            if (candidate.length > 0 && candidate.start <= p) {
                glyph = &candidate;
                atEnd = p >= candidate.start + candidate.length;
            }
        }
        if (!glyph && !block.pathGlyphs.isEmpty())
            glyph = &block.pathGlyphs.constFirst();
        if (!glyph)
            return out;
        const double size = glyph->size;
        out.lineIndex = 0;
        place(glyph->transform * toSpread, atEnd ? glyph->advance : 0, -kPathCaretAscent * size, 0,
            kPathCaretDescent * size);
        return out;
    }

    const int line = lineIndexAt(block, p, upstream);
    if (line < 0)
        return out;
    const BlockLine& blockLine = block.lines.at(line);
    const ComposedLine& composed = lineOf(blockLine);
    const CaretX caret = caretX(composed, p - block.paragraphStart(blockLine));
    const double b = composed.baseline;
    out.lineIndex = line;
    place(toSpread, caret.x, b - caret.ascent, b, b + caret.descent);
    out.columnX = caret.x - columnLeft(reference);
    return out;
}

FrameKey frameOfPosition(const LayoutSnapshot& snapshot, const TextPosition& position, qv::core::Id pageHint)
{
    return locate(snapshot, position, false, pageHint).frame;
}

bool isOverset(const LayoutSnapshot& snapshot, const TextPosition& position)
{
    const CaretGeometry caret = locate(snapshot, position, false, qv::core::kNoId);
    return !caret.found && caret.overset;
}

} // namespace qv::text
