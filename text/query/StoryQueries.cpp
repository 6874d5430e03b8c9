/*
 * Answers questions about a story, a frame or the whole document from a layout snapshot: what
 * overflows or still waits, the counters, the fonts and the problems to highlight. The snapshot is
 * only read, and one that lacks the data a query needs gives an empty list, zero counters, false,
 * -1 or no value. Story-wide lists walk the laid-out stories and drop the duplicates that several
 * instances of one story bring. Frame highlights start from one frame and go down through its
 * blocks to lines and glyph runs, with each area mapped to spread coordinates on the way.
 */
#include "text/query/StoryQueries.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/compose/ComposerRecords.h"
#include "text/compose/WordCount.h"
#include "text/fonts/FontRegistry.h"
#include "text/query/CaretGeometry.h"
#include "text/query/QueryLines_p.h"
#include "text/results/LayoutData.h"

#include <QRectF>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace qv::text {

namespace {

/// The line flags that mark a composition problem.
constexpr quint16 kProblemLineFlags = LineFlag::wordSpacingOutOfRange | LineFlag::letterSpacingOutOfRange
    | LineFlag::glyphScalingOutOfRange | LineFlag::overfull;

/// The overlays of one line of a block mapped to the spread by `toSpread`.
void appendLineOverlays(const TextBlock& block, const BlockLine& blockLine, const QTransform& toSpread, FrameKey frame,
    QList<FrameOverlay>& out)
{
    // Must come first: lineOf() indexes the paragraph without a check of its own.
    if (!detail::validLine(blockLine))
        return;
    const ComposedLine& line = detail::lineOf(blockLine);
    // The box hangs from the baseline: with baseline 100, ascent 9 and descent 3 it starts at 91
    // and is 12 high. The font overlays below share it.
    const double top = line.baseline - line.ascent;
    const double height = line.ascent + line.descent;
    if (line.flags & kProblemLineFlags) {
        FrameOverlay overlay;
        // A line gets at most one overlay for its flags. Overfull wins over the spacing flags when
        // several are set.
        overlay.kind = (line.flags & LineFlag::overfull) ? FrameOverlayKind::overfull : FrameOverlayKind::spacing;
        overlay.frame = frame;
        overlay.story = block.story;
        // Line offsets count from the start of the paragraph, so the paragraph's story position is
        // added to get a story position.
        overlay.start = block.paragraphStart(blockLine) + line.start;
        overlay.length = line.end - line.start;
        // The width is at least 1, so that a line of zero width still has an area to highlight.
        overlay.polygon = toSpread.map(QPolygonF(QRectF(line.x, top, std::max(1.0, line.width), height)));
        out.append(overlay);
    }
    const QList<qv::core::CharFormat>& formats = blockLine.paragraph->formats;
    for (qsizetype r = 0; r < line.runs.size(); ++r) {
        const GlyphRun& run = line.runs.at(r);
        // The order of the tests matters: the run's face is read only once the run is known to
        // have glyphs, and the format only once its index is in range. Families are compared
        // without foundry and case, so a difference in those alone is no substitution.
        if (run.glyphs.isEmpty() || run.format < 0 || run.format >= formats.size()
            || familyWithoutFoundry(run.face->family)
                    .compare(familyWithoutFoundry(formats.at(run.format).fontFamily), Qt::CaseInsensitive)
                == 0)
            continue;
        // -1 means that no item with text has been seen yet. The first one sets all four bounds,
        // so that the zeros here never take part in a minimum.
        int first = -1;
        int end = 0;
        double left = 0;
        double right = 0;
        const PlacedItems::const_iterator runEnd = line.items.from(line.runItemsEnd(r));
        for (auto it = line.items.from(run.firstItem); it != runEnd; ++it) {
            const PlacedItem item = *it;
            if (item.length <= 0)
                continue;
            if (first < 0) {
                first = item.start;
                end = item.start + item.length;
                left = item.x;
                right = item.x + item.width;
                continue;
            }
            // Text order and x order can differ, so both ranges grow in both directions. Items at
            // 5 to 7 with x 40 to 50 and at 3 to 5 with x 50 to 58 give text 3 to 7 and x 40 to
            // 58.
            first = std::min(first, item.start);
            end = std::max(end, item.start + item.length);
            left = std::min(left, item.x);
            right = std::max(right, item.x + item.width);
        }
        // The run holds only items without text, so there is nothing to point at.
        if (first < 0)
            continue;
        FrameOverlay overlay;
        overlay.kind = FrameOverlayKind::substitutedFont;
        overlay.frame = frame;
        overlay.story = block.story;
        overlay.start = block.paragraphStart(blockLine) + first;
        overlay.length = end - first;
        overlay.polygon = toSpread.map(QPolygonF(QRectF(left, top, right - left, height)));
        out.append(overlay);
    }
}

} // namespace

QList<qv::core::Id> oversetStories(const LayoutSnapshot& snapshot)
{
    QList<qv::core::Id> ids;
    const LayoutData* data = snapshot.data().get();
    if (!data)
        return ids;
    // With a kept index of overset keys the cost follows the number of overset stories; without
    // it, each story layout has to be tested. Both ways may yield a story more than once.
    if (data->oversetKept) {
        for (auto it = data->oversetKeys.cbegin(); it != data->oversetKeys.cend(); ++it)
            ids.append(it.key().story);
    } else {
        for (const std::shared_ptr<const detail::StoryLayout>& layout : data->stories) {
            if (layout && detail::leavesOverset(*layout))
                ids.append(layout->key.story);
        }
    }
    // A story laid out in several instances is listed once; sorted first, so that a document
    // whose stories are all overset costs no more than a sort.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

QList<qv::core::Id> pendingStoryIds(const LayoutSnapshot& snapshot)
{
    QList<qv::core::Id> ids;
    if (!snapshot.data())
        return ids;
    // The set answers whether a story was seen, while the list keeps the order: waiting keys of
    // stories A, B, A give A, B.
    QSet<qv::core::Id> listed;
    for (const StoryKey& key : snapshot.data()->pendingStories) {
        if (!listed.contains(key.story)) {
            listed.insert(key.story);
            ids.append(key.story);
        }
    }
    return ids;
}

bool isComposed(const LayoutSnapshot& snapshot, qv::core::Id story)
{
    if (!snapshot.data())
        return false;
    // One waiting instance is enough to make the whole story count as not composed, even when
    // another instance already has its layout.
    const bool pending = std::any_of(snapshot.data()->pendingStories.cbegin(),
        snapshot.data()->pendingStories.cend(), [story](const StoryKey& key) { return key.story == story; });
    return !pending && snapshot.data()->storyInstances.contains(story);
}

int composedPageIndex(const LayoutSnapshot& snapshot, qv::core::Id story)
{
    const detail::StoryLayout* layout = storyLayout(snapshot, story, qv::core::kNoId);
    if (!layout || layout->paragraphs.isEmpty() || layout->columns.isEmpty() || !snapshot.document())
        return -1;
    // A cursor past the last column is overset: its text ends in the last frame.
    const int column = std::min(layout->paragraphs.constLast().endCursor.column, int(layout->columns.size()) - 1);
    // A column stores an index into the layout's own frame list, not a frame id, and the index is
    // checked before use. With 3 columns, an end cursor in column 3 was first cut back to column
    // 2.
    const int frame = layout->columns.at(column).frame;
    if (frame < 0 || frame >= layout->frames.size())
        return -1;
    return snapshot.document()->pageIndex(layout->frames.at(frame).pageId);
}

int oversetCount(const LayoutSnapshot& snapshot, qv::core::Id story)
{
    const detail::StoryLayout* layout = storyLayout(snapshot, story, qv::core::kNoId);
    return layout ? layout->oversetLength : 0;
}

TextStatistics textStatistics(const LayoutSnapshot& snapshot, qv::core::Id story)
{
    TextStatistics counts;
    const qv::model::DocumentData* doc = snapshot.document();
    if (!doc)
        return counts;
    // Looked up through the outermost story because only that one carries a ready summary. Without
    // its layout the counters stay at their defaults, also for a nested story.
    const qv::core::Id root = outermostStory(*doc, story);
    const detail::StoryLayout* rootLayout = storyLayout(snapshot, root, qv::core::kNoId);
    if (!rootLayout)
        return counts;
    if (root == story)
        return rootLayout->statistics;

    // A cell, footnote or inline-frame story has no summary of its own: count its text and blocks.
    if (const qv::model::Story* record = doc->story(story)) {
        counts.paragraphs = record->paragraphCount();
        // A separator stands between two paragraphs, so there is one fewer than paragraphs: a
        // length of 11 in 3 paragraphs gives 11 - 3 + 1 = 9 characters.
        counts.characters = record->length() - counts.paragraphs + 1; // separators are not characters
        counts.words = countWords(record->plainText());
    }
    // Lines and overset blocks come from the layout, not the text, so they cover only what has
    // been composed so far.
    for (const StoryBlockRef& ref : storyBlocks(snapshot, story, qv::core::kNoId)) {
        counts.lines += static_cast<int>(ref.block->lines.size());
        if (ref.block->overset)
            ++counts.oversetBlocks;
    }
    return counts;
}

QList<FontUse> fontsUsed(const LayoutSnapshot& snapshot, qv::core::Id story)
{
    QList<FontUse> uses;
    if (!snapshot.data())
        return uses;
    for (const std::shared_ptr<const detail::StoryLayout>& layout : snapshot.data()->stories) {
        // kNoId lets each story through. Otherwise all instances of the one story match, and their
        // equal entries are merged below.
        if (!layout || (story != qv::core::kNoId && layout->key.story != story))
            continue;
        for (const FontUse& use : layout->fontsUsed) {
            if (!uses.contains(use))
                uses.append(use);
        }
    }
    // Every field takes part so that the order never depends on how the stories were walked.
    std::sort(uses.begin(), uses.end(), [](const FontUse& a, const FontUse& b) {
        return std::tie(a.requestedFamily, a.requestedStyle, a.family, a.style, a.familyMissing)
            < std::tie(b.requestedFamily, b.requestedStyle, b.family, b.style, b.familyMissing);
    });
    return uses;
}

QList<FaceKey> usedFonts(const LayoutSnapshot& snapshot)
{
    QList<FaceKey> faces;
    if (!snapshot.data())
        return faces;
    for (const std::shared_ptr<const detail::StoryLayout>& layout : snapshot.data()->stories) {
        if (!layout)
            continue;
        // Faces repeat from story to story. The linear search costs little as long as the list of
        // distinct faces stays short.
        for (const FaceKey& face : layout->fontFaces) {
            if (!faces.contains(face))
                faces.append(face);
        }
    }
    std::sort(faces.begin(), faces.end(),
        [](const FaceKey& a, const FaceKey& b) { return std::tie(a.family, a.style) < std::tie(b.family, b.style); });
    return faces;
}

QList<AutoSizeChange> autoSizeChanges(const LayoutSnapshot& snapshot)
{
    QList<AutoSizeChange> changes;
    if (!snapshot.data())
        return changes;
    // The layout service asks after every edit: the frames moved along their story are not made.
    const LayoutData& data = *snapshot.data();
    // Both walks below go through this filter, so a frame named by the kept index is still left
    // out when its layout asks for no change.
    const auto add = [&changes](const FrameLayout& layout) {
        if (layout.autoSizeChanged)
            changes.append({ layout.key, layout.autoSizeRect, layout.autoSizeRect.size() });
    };
    if (data.autoSizedKept) {
        for (auto it = data.autoSizedFrames.cbegin(); it != data.autoSizedFrames.cend(); ++it) {
            // A key in the index may have no stored layout, in which case it is skipped.
            if (const FrameLayout* layout = data.frames.stored(it.key()))
                add(*layout);
        }
    } else {
        data.frames.forEachStored([&add](const FrameKey&, const FrameLayout& layout) { add(layout); });
    }
    // Sorting makes the result independent of which of the two walks supplied the frames.
    std::sort(changes.begin(), changes.end(), [](const AutoSizeChange& a, const AutoSizeChange& b) {
        return std::tie(a.frame.frame, a.frame.page) < std::tie(b.frame.frame, b.frame.page);
    });
    return changes;
}

QList<FrameOverlay> frameOverlays(const LayoutSnapshot& snapshot, FrameKey key)
{
    QList<FrameOverlay> overlays;
    const FrameLayout* layout = snapshot.frame(key);
    if (!layout)
        return overlays;
    // This problem concerns the frame as a whole, so it gives one overlay over its full text
    // range, with the column areas united into one polygon.
    if (layout->verticalJustifyFallback) {
        FrameOverlay overlay;
        overlay.kind = FrameOverlayKind::verticalAlignment;
        overlay.frame = layout->key;
        overlay.story = layout->story;
        overlay.start = layout->textStart;
        overlay.length = layout->textEnd - layout->textStart;
        for (const FrameColumn& column : layout->columns)
            overlay.polygon = overlay.polygon.united(layout->toPage.map(QPolygonF(column.rect)));
        overlays.append(overlay);
    }
    for (const TextBlock& held : layout->blocks) {
        // Blocks are stored without the frame's shifts. Taking positions from `held` directly
        // could place the overlay at outdated story positions.
        const TextBlock block = layout->blockAsRead(held);
        // Qt applies the left factor first: from the line through the block to the frame, then by
        // toPage to the spread.
        for (const BlockLine& line : block.lines)
            appendLineOverlays(block, line, block.lineTransform(line) * layout->toPage, layout->key, overlays);
    }
    return overlays;
}

std::optional<qv::model::AnchoredShowing> anchoredObjectShowing(const LayoutSnapshot& snapshot, qv::core::Id object)
{
    const qv::model::DocumentData* document = snapshot.document();
    const qv::model::PageObject* record = document ? document->object(object) : nullptr;
    if (!record || record->anchorStory == qv::core::kNoId)
        return std::nullopt;
    bool invertible = false;
    // The object's own transform has to be undone before the placement is applied. One that cannot
    // be inverted, such as a scale of zero, gives no result.
    const QTransform fromOwn = record->transform.inverted(&invertible);
    const qv::model::Story* root = document->story(outermostStory(*document, record->anchorStory));
    if (!invertible || !root)
        return std::nullopt;
    // Inline objects of nested frames are placed in the frame of the story holding them all.
    for (const qv::core::Id frameId : root->frames) {
        // Looks up the frame without a page, and the first placement found in the order of the
        // story's frames wins.
        const FrameLayout* frame = snapshot.frame(FrameKey { frameId, qv::core::kNoId });
        if (!frame)
            continue;
        for (const AnchoredPlacement& placed : frame->anchored) {
            if (placed.object == object)
                return qv::model::AnchoredShowing { frame->page, fromOwn * placed.transform * frame->toPage };
        }
    }
    return std::nullopt;
}

} // namespace qv::text
