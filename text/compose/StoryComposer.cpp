// The story step: sets one story through its thread of frames, keeping what the previous layout
// still gets right. composeStory is the driver's entry point.

#include "text/compose/StoryComposer.h"

#include "core/CheckedLists.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/ChangeSet.h"
#include "model/story/Story.h"
#include "text/compose/BlockRecords.h"
#include "text/compose/FootnoteNumbering.h"
#include "text/compose/FrameAreas.h"
#include "text/compose/FrameResults.h"
#include "text/compose/FramesAhead_p.h"
#include "text/compose/Prefetch.h"
#include "text/compose/ShapedTextCache.h"
#include "text/compose/StoryRoots.h"
#include "text/compose/TableComposer.h"
#include "text/compose/TextWrap.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace qv::text::detail {

namespace {

using qv::core::Id;

/// Column limits closer than this are the same.
constexpr double kSameLimit = 1e-6;
/// Content width composition starts from in frames that take their width from their text.
constexpr double kUnboundedWidth = 100000;
/// Added to the widest line so rounding never makes it break again.
constexpr double kAutoWidthSlack = 0.01;
/// Balancing stops when the searched column height is known this closely, in points.
constexpr double kBalanceTolerance = 0.5;
/// Bisection rounds of column balancing; the tolerance is met long before on any real page.
constexpr int kMaxBalanceRounds = 14;

/// A setting in its shortest exact form, for the settings key.
QString settingText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

/// Index of the frame holding `column` of `owner`; `past` when the column lies after the last.
int frameOfColumnIn(const StoryLayout& owner, int column, int past)
{
    if (column < 0)
        return 0;
    if (column >= owner.columns.size())
        return past;
    return owner.columns.at(column).frame;
}

/// The last frame that what comes before record `tail` reaches: the frame the record starts in,
/// or a later one where footnotes of earlier paragraphs go on, whose room its start cursor keeps.
int lastFrameBeforeTail(const StoryLayout& layout, int tail, int past)
{
    const Cursor& start = layout.paragraphs.at(tail).startCursor;
    const int lastReserved = start.column + int(start.reserved.size()) - 1;
    return std::max(frameOfColumnIn(layout, start.column, past), frameOfColumnIn(layout, lastReserved, past));
}

/// Page of the frame after (`step` 1) or before (`step` -1) frame `index` of `layout`; none
/// past either end.
Id neighbourPage(const StoryLayout& layout, int index, int step)
{
    const int neighbour = index + step;
    return neighbour >= 0 && neighbour < layout.frames.size() ? layout.frames.at(neighbour).pageId : qv::core::kNoId;
}

/// Whether frame `index` of the new layout differs in geometry from frame `index` of the old one.
bool frameGeometryChanged(const StoryLayout& fresh, const StoryLayout& old, int index)
{
    const FrameArea& a = fresh.frames.at(index);
    const FrameArea& b = old.frames.at(index);
    // A page turned to the other side by new numbers sets its text towards the other edge.
    if (a.frameId != b.frameId || a.pageId != b.pageId || !sameFrameShape(a, b) || a.columnCount != b.columnCount
        || a.bounds != b.bounds || a.rightPage != b.rightPage)
        return true;
    // Next- and previous-page markers, in the text and in its notes, show the pages of the
    // frames around: a frame threaded in or out next to this one changes what they show.
    for (const int step : { -1, 1 }) {
        if (neighbourPage(fresh, index, step) != neighbourPage(old, index, step))
            return true;
    }
    for (int j = 0; j < a.columnCount; ++j) {
        const int ca = a.firstColumn + j;
        const int cb = b.firstColumn + j;
        if (ca >= fresh.columns.size() || cb >= old.columns.size())
            return true;
        const ColumnArea& x = fresh.columns.at(ca);
        const ColumnArea& y = old.columns.at(cb);
        if (x.rect.topLeft() != y.rect.topLeft() || x.rect.size() != y.rect.size()
            || !(std::abs(x.limit - y.limit) < kSameLimit) || x.growable != y.growable)
            return true;
    }
    return false;
}

/// The kind of anchor that holds a nested thing of `kind` in its story's text.
qv::model::AnchorKind anchorKindOf(StoryLinkKind kind)
{
    switch (kind) {
    case StoryLinkKind::table:
        return qv::model::AnchorKind::table;
    case StoryLinkKind::footnote:
        return qv::model::AnchorKind::footnote;
    case StoryLinkKind::anchoredObject:
        break;
    }
    return qv::model::AnchorKind::inlineObject;
}

/// The footnotes numbered one after another in text order from the first number.
QHash<Id, int> numbersInTextOrder(const QList<Id>& notes, int startAt)
{
    QHash<Id, int> numbers;
    int number = startAt;
    for (const Id id : notes)
        numbers.insert(id, number++);
    return numbers;
}

} // namespace

QString Composer::settingsSignature() const
{
    const qv::model::DocumentSettings& settings = document.settings;
    const qv::model::FootnoteOptions& notes = settings.footnotes;
    const qv::model::GridSettings& grid = settings.grid;
    // Joined rather than filled into a pattern so a "%1" in a prefix cannot be taken for a place holder.
    const QStringList parts { QString::number(static_cast<int>(notes.style)), QString::number(notes.startAt),
        notes.prefix, notes.suffix, QString::number(static_cast<int>(notes.markerPosition)),
        settingText(notes.spaceBeforeFirst), settingText(notes.spaceBetween), QString::number(notes.allowSplit ? 1 : 0),
        QString::number(notes.ruleOn ? 1 : 0), settingText(notes.ruleWeight), settingText(notes.ruleWidth),
        settings.hyphenationExceptions.join(QLatin1Char(',')), settingText(grid.baselineStart),
        settingText(grid.baselineIncrement * 10 + static_cast<int>(grid.baselineRelativeTo)) };
    return parts.join(QLatin1Char('|'));
}

namespace {

/// Where composition takes up the story again once the previous layout was weighed.
struct ReuseStart
{
    bool reuse = false; ///< the previous layout may be reused
    int kept = 0; ///< leading previous records kept as they were
    Cursor start; ///< the cursor composition starts from
    int firstFrame = 0; ///< first frame whose layout must be built again
};

/// The paragraphs a change touched, widened step by step.
struct DirtyParagraphs
{
    int lo = std::numeric_limits<int>::max(); ///< first touched paragraph
    int hi = -1; ///< last touched paragraph; -1 none
    bool all = false; ///< the analysis is in doubt: every paragraph is dirty
    bool textKnown = false; ///< the text change is known

    /// Widens the range by paragraph `p`.
    void widen(int p)
    {
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
};

/// Hands frames `first` to `last` of `out` to the result.
void takeFrameLayouts(ComposedStory& result, const std::vector<std::shared_ptr<const FrameLayout>>& out,
    int first, int last)
{
    const int n = int(result.frames.size());
    for (int f = std::max(first, 0); f <= last && f < n && f < int(out.size()); ++f)
        result.frames[f] = out.at(static_cast<size_t>(f));
}

/// Builds frames `first` to `last` into `out` and hands them to the result, taking those the
/// main pass built ahead where they were built from what the layout still holds.
void buildFramesInto(Composer& composer, ComposedStory& result, std::vector<std::shared_ptr<const FrameLayout>>& out,
    int first, int last)
{
    const StoryLayout& layout = *composer.layout;
    if (!composer.framesAhead || first > last) {
        buildFrameLayouts(out, composer.context, layout, first, last);
        takeFrameLayouts(result, out, first, last);
        return;
    }
    out.resize(size_t(layout.frames.size()));
    const std::vector<bool> taken = composer.framesAhead->take(first, last, out);
    int from = first;
    for (int f = first; f <= last + 1; ++f) {
        if (f <= last && !taken.at(size_t(f - first)))
            continue;
        if (from < f)
            buildFrameLayouts(out, composer.context, layout, from, f - 1);
        from = f + 1;
    }
    takeFrameLayouts(result, out, first, last);
}

/// Frames `first` to `last` of a story; empty when `last` is below `first`.
struct FrameSpan
{
    int first = 0; ///< first frame
    int last = -1; ///< last frame

    /// Whether frame `f` lies in the span.
    bool contains(int f) const { return f >= first && f <= last; }
};

/// A block reference with the index of its frame in the thread, to order by.
struct ThreadRef
{
    int frame = 0; ///< index of the frame in the story's frame list
    BlockRef ref; ///< the reference
};

/// The frame index of each of `refs`, which are in thread order, among `frames`; -1 when a
/// frame is not there. Walks both lists together when `frames` is the list they were made for.
QList<int> threadIndices(const BlockRefs& refs, const QList<FrameArea>& frames, bool sameFrames,
    const QHash<FrameKey, int>& order)
{
    QList<int> indices;
    indices.reserve(refs.size());
    int f = 0;
    const int n = int(frames.size());
    for (const BlockRef& ref : refs) {
        if (!sameFrames) {
            indices.append(order.value(ref.frame, -1));
            continue;
        }
        while (f < n && !(frames.at(f).key() == ref.frame))
            ++f;
        indices.append(f < n ? f : -1);
    }
    return indices;
}

/// Whether the previous layout's block references hold for the new frames: the frames are the
/// same, and each new layout but the moved ones (which keep their blocks) shows the stories
/// the published one showed, block by block.
bool sameBlockRefs(const Composer& composer, const ComposedStory& result, const FrameSpan& moved)
{
    const StoryLayout& layout = *composer.layout;
    const auto* published = composer.job.previousFrames;
    if (!published || !layout.frames.isSharedWith(composer.job.previous->frames))
        return false;
    for (qsizetype f = 0; f < result.frames.size(); ++f) {
        const std::shared_ptr<const FrameLayout>& frame = result.frames.at(f);
        if (!frame || moved.contains(int(f)))
            continue;
        const std::shared_ptr<const FrameLayout> before = published->value(frame->key);
        // A frame taken over as it was published holds its blocks: a long table's frames
        // would otherwise be read block by block on every keystroke.
        if (before == frame)
            continue;
        if (!before || before->blocks.size() != frame->blocks.size())
            return false;
        for (qsizetype j = 0; j < frame->blocks.size(); ++j) {
            if (before->blocks.at(j).story != frame->blocks.at(j).story)
                return false;
        }
    }
    return true;
}

/// Calls `visit(frame, story, ref)` for every block of the frames built into `result`, in thread
/// and block order.
template<typename Visit>
void forEachBuiltBlock(const ComposedStory& result, Visit visit)
{
    // Blocks asked for ahead of reading their story: a long table's frames hold more blocks
    // than the cache, each read once here.
    constexpr qsizetype kBlocksAhead = 8;
    for (int f = 0; f < int(result.frames.size()); ++f) {
        const std::shared_ptr<const FrameLayout>& frame = result.frames.at(f);
        if (!frame)
            continue;
        const QList<TextBlock>& blocks = frame->blocks;
        for (qsizetype j = 0; j < blocks.size(); ++j) {
            if (j + kBlocksAhead < blocks.size())
                prefetch(&blocks.at(j + kBlocksAhead).story);
            visit(f, blocks.at(j).story, BlockRef { frame->key, int(j) });
        }
    }
}

/// The previous layout's block references that lie in frames not rebuilt, by story, each with
/// its frame's index.
QHash<Id, QList<ThreadRef>> keptBlockRefs(const StoryLayout& layout, const StoryLayout& old, const ComposedStory& result)
{
    QHash<Id, QList<ThreadRef>> refs;
    // Frames taken over as they were are in the order the references were made in.
    const bool sameFrames = layout.frames.isSharedWith(old.frames);
    QHash<FrameKey, int> order;
    if (!sameFrames) {
        for (int f = 0; f < int(layout.frames.size()); ++f)
            order.insert(layout.frames.at(f).key(), f);
    }
    for (auto it = old.blockRefs.cbegin(); it != old.blockRefs.cend(); ++it) {
        const QList<int> indices = threadIndices(it.value(), layout.frames, sameFrames, order);
        for (qsizetype i = 0; i < indices.size(); ++i) {
            const int f = indices.at(i);
            if (f >= 0 && !result.frames.at(f))
                refs[it.key()].append({ f, it.value().at(i) });
        }
    }
    return refs;
}

/// Keeps the previous block references of the frames not rebuilt, adds those of the rebuilt
/// ones and orders each story's list by frame and block. Frames in `moved` kept their blocks.
void updateBlockRefs(Composer& composer, const ComposedStory& result, bool reuse, const FrameSpan& moved = {})
{
    StoryLayout& layout = *composer.layout;
    const StoryLayout* old = composer.job.previous;
    if (reuse && sameBlockRefs(composer, result, moved)) {
        layout.blockRefs = old->blockRefs;
        return;
    }
    if (!reuse) {
        // Each story's references come in order, with nothing to merge or sort. A long table's
        // cells are a story each: the hash is made once at their count rather than grown to it.
        qsizetype blocks = 0;
        for (const std::shared_ptr<const FrameLayout>& frame : result.frames)
            blocks += frame ? frame->blocks.size() : 0;
        if (blocks > 0)
            layout.blockRefs.reserve(blocks);
        forEachBuiltBlock(result, [&](int, Id story, BlockRef ref) { layout.blockRefs[story].append(ref); });
        return;
    }
    QHash<Id, QList<ThreadRef>> refs = keptBlockRefs(layout, *old, result);
    forEachBuiltBlock(result, [&](int f, Id story, BlockRef ref) { refs[story].append({ f, ref }); });
    for (auto it = refs.begin(); it != refs.end(); ++it) {
        QList<ThreadRef>& list = it.value();
        std::stable_sort(list.begin(), list.end(), [](const ThreadRef& a, const ThreadRef& b) {
            return a.frame != b.frame ? a.frame < b.frame : a.ref.block < b.ref.block;
        });
        BlockRefs& out = layout.blockRefs[it.key()];
        out.reserve(list.size());
        for (const ThreadRef& entry : std::as_const(list))
            out.append(entry.ref);
    }
}

/// Builds every frame layout of a story composed whole (no columns, or set on a path).
void buildAllFrames(Composer& composer, ComposedStory& result)
{
    std::vector<std::shared_ptr<const FrameLayout>> out;
    const int n = int(result.frames.size());
    buildFrameLayouts(out, composer.context, *composer.layout, 0);
    takeFrameLayouts(result, out, 0, n - 1);
    updateBlockRefs(composer, result, false);
}

/// Whether `story` anchors what `old` anchored, in the same order: the search for footnotes
/// reads of a story's text no more than that.
bool sameAnchorsInOrder(const qv::model::Story& story, const qv::model::Story& old)
{
    // Chunks both versions hold anchor the same items: only the span between them is read.
    int start = 0;
    int length = 0;
    int oldLength = 0;
    if (story.sharesTextWith(old) || !story.firstDifference(old, &start, &length, &oldLength))
        return true;
    const QList<qv::model::TextAnchor> now = story.anchors(start, start + length);
    const QList<qv::model::TextAnchor> before = old.anchors(start, start + oldLength);
    const auto sameItem = [](const qv::model::TextAnchor& a, const qv::model::TextAnchor& b) {
        return a.kind == b.kind && a.id == b.id;
    };
    return std::equal(now.cbegin(), now.cend(), before.cbegin(), before.cend(), sameItem);
}

/// Whether searching the story for footnotes would find what the previous layout's search found:
/// the story anchors what it anchored then, no other story the change touched held or holds
/// anchors, and the tables searched kept their cells. A keystroke in one cell of a long table,
/// or in the text around it, then does not search every cell again.
bool footnotesAsBefore(const Composer& composer, const StoryLayout* old)
{
    const StoryJob& job = composer.job;
    // A cell edit stamps the story holding the table anew, with the very text it had.
    if (!old || old->aborted || !old->footnoteSearch.searched || !job.changedStories || !job.changedTables
        || !old->story || !sameAnchorsInOrder(*composer.story, *old->story))
        return false;
    const FootnoteSearch& before = old->footnoteSearch;
    for (const Id id : *job.changedStories) {
        if (id == composer.story->id)
            continue; // its anchors were compared above
        if (before.anchoredStories.contains(id))
            return false;
        const qv::model::Story* now = composer.document.story(id);
        if (now && now->hasAnchors())
            return false;
    }
    for (const Id id : *job.changedTables) {
        const auto searched = before.tables.constFind(id);
        if (searched == before.tables.cend())
            continue;
        const qv::model::Table* now = composer.document.table(id);
        if (!now || !sameTable(searched->get(), *now))
            return false;
    }
    return true;
}

/// Numbers the footnotes in text order. Those that restart each page, spread or section are
/// numbered again as their paragraphs are composed: the records kept from the last run keep
/// the numbers it gave them.
void numberFootnotes(Composer& composer, const StoryLayout* old)
{
    const qv::model::FootnoteOptions& notes = composer.document.settings.footnotes;
    FootnoteSearch& search = composer.layout->footnoteSearch;
    if (footnotesAsBefore(composer, old))
        search = old->footnoteSearch;
    else
        search = searchFootnotes(composer.document, composer.story->id, composer.cellStories);
    QHash<Id, int> numbers = numbersInTextOrder(search.notes, notes.startAt);
    if (notes.restart != qv::model::FootnoteRestart::never && old) {
        for (auto it = numbers.begin(); it != numbers.end(); ++it)
            it.value() = old->footnoteNumbers.value(it.key(), it.value());
    }
    composer.layout->footnoteNumbers.insert(numbers);
}

/// Restarting footnotes of the paragraphs composition did not reach, after text that did not
/// fit: numbered on from the last record as in the last frame, where they go once it has room.
void numberFootnotesPastRecords(Composer& composer)
{
    StoryLayout& layout = *composer.layout;
    const int first = int(layout.paragraphs.size());
    if (!footnotesRestart(composer) || layout.aborted || first >= composer.story->paragraphCount())
        return;
    const FootnoteGroups& groups = composer.footnoteGroups();
    const qint64 last = groups.groupOf(int(layout.columns.size()));
    FootnoteCount count = first > 0 ? layout.paragraphs.constLast().endCursor.noteCount : FootnoteCount {};
    const QList<qv::model::TextAnchor> anchors
        = composer.story->anchors(composer.story->paragraph(first).start, composer.story->length());
    for (const Id note : paragraphFootnotes(layout.footnoteSearch, anchors))
        setFootnoteNumber(layout.footnoteNumbers, note, groups.next(count, last));
}

/// Whether some frame of the story takes its width from its text.
bool hasAutoWidth(const StoryLayout& layout)
{
    return std::any_of(layout.frames.cbegin(), layout.frames.cend(), [](const FrameArea& area) {
        return area.options.autoSize == qv::model::AutoSize::width
            || area.options.autoSize == qv::model::AutoSize::both;
    });
}

/// Whether the previous layout was made under the same settings, styles and colours.
bool mayReuse(const Composer& composer, const StoryLayout* old, bool autoWidth)
{
    const StoryLayout& layout = *composer.layout;
    return composer.job.reuseAllowed && old && old->story && !autoWidth && !old->pathText
        && old->settingsKey == layout.settingsKey && old->styleRevision == layout.styleRevision
        && old->story->id == composer.story->id && old->swatchRevision == layout.swatchRevision;
}

/// The first frame of `fresh` whose geometry differs from `old`'s; kNoFrame when none does.
int firstChangedFrameOf(const StoryLayout& fresh, const StoryLayout& old)
{
    const int n = int(fresh.frames.size());
    const int oldFrames = int(old.frames.size());
    // Frames and columns taken over as they were cannot differ.
    if (fresh.frames.isSharedWith(old.frames) && fresh.columns.isSharedWith(old.columns))
        return kNoFrame;
    for (int i = 0; i < std::min(oldFrames, n); ++i) {
        if (frameGeometryChanged(fresh, old, i))
            return i;
    }
    return oldFrames != n ? std::min(oldFrames, n) : kNoFrame;
}

/// Sets the composer's first frame whose geometry differs from the previous layout's.
void findChangedFrame(Composer& composer, const StoryLayout& old)
{
    if (composer.firstChangedFrame == kNoFrame)
        composer.firstChangedFrame = firstChangedFrameOf(*composer.layout, old);
}

/// Lowers the composer's first changed frame to the frame from which the footnote counts that
/// `old`'s records carry may no longer hold. Notes that restart each page, spread or section
/// count on from a cursor only while a later column lies in the group of the last note, so the
/// count a record ends with depends on every frame after it: a frame threaded onto a page
/// whose notes came earlier in the thread makes the records between count on where they had
/// dropped the count.
void findRenumberedFrame(Composer& composer, const StoryLayout& old)
{
    const StoryLayout& layout = *composer.layout;
    // Frames and columns taken over as they were share their groups.
    if (!footnotesRestart(composer) || layout.frames.isSharedWith(old.frames) || old.frames.isEmpty())
        return;
    const FootnoteGroups& now = composer.footnoteGroups();
    const bool sameKind = old.footnoteGroups && old.footnoteGroups->restart() == now.restart()
        && old.footnoteGroups->startAt() == now.startAt();
    const int column = sameKind ? now.firstColumnCountingOtherwise(*old.footnoteGroups)
                                : now.firstColumnCountingOtherwise(FootnoteGroups(composer.document, old));
    if (column < old.columns.size())
        composer.firstChangedFrame = std::min(composer.firstChangedFrame, old.columns.at(column).frame);
}

/// The first and last paragraphs of `story` that differ from `old`, which differ only in
/// [start, start + inserted) here and [start, start + removed) there. The model reports whole
/// chunks: paragraphs of the span that hold what they held are left out, so that a paragraph
/// sharing a chunk with the one typed in (a long table's, say) is not composed again.
std::pair<int, int> changedParagraphs(
    const qv::model::Story& story, const qv::model::Story& old, int start, int inserted, int removed)
{
    int first = story.paragraphAt(std::clamp(start, 0, story.length()));
    int last = story.paragraphAt(std::clamp(start + inserted, 0, story.length()));
    const int oldLast = old.paragraphAt(std::clamp(start + removed, 0, old.length()));
    // Before the span both stories are alike: the leading paragraphs pair up by index, the
    // trailing ones by their distance from the end.
    const int shift = last - oldLast;
    while (first < last && first < oldLast && story.sameParagraph(first, old, first))
        ++first;
    while (last > first && last - shift > first && story.sameParagraph(last, old, last - shift))
        --last;
    return { first, last };
}

/// Widens by the text change the model reported, else by a comparison of the two stories.
void widenByText(const Composer& composer, const qv::model::Story& oldStory, DirtyParagraphs& dirty)
{
    const qv::model::Story& story = *composer.story;
    int changeStart = 0;
    int removed = 0;
    int inserted = 0;
    bool hasRange = false;
    const qv::model::StoryChange* change = composer.job.textChange;
    if (change && change->textChanged && (change->removedLength >= 1 || change->insertedLength >= 1)) {
        changeStart = change->start;
        removed = change->removedLength;
        inserted = change->insertedLength;
        hasRange = true;
    } else if (!story.sharesTextWith(oldStory)) {
        hasRange = story.firstDifference(oldStory, &changeStart, &inserted, &removed);
    }
    if (!hasRange)
        return;
    if (inserted - removed == composer.lengthDelta) {
        const auto [first, last] = changedParagraphs(story, oldStory, changeStart, inserted, removed);
        dirty.widen(first);
        dirty.widen(last);
    } else {
        dirty.all = true;
    }
    dirty.textKnown = true;
}

/// Widens by the paragraphs anchoring the nested things the driver reported changed.
void widenByLinks(const Composer& composer, const qv::model::Story& oldStory, DirtyParagraphs& dirty)
{
    const qv::model::Story& story = *composer.story;
    const QList<StoryLink>& links = composer.job.changedLinks;
    if (story.revision == oldStory.revision && links.isEmpty())
        return;
    bool ok = story.revision == oldStory.revision ? true : (!links.isEmpty() || dirty.textKnown);
    for (const StoryLink& link : links) {
        const int pos = story.anchorPosition(anchorKindOf(link.kind), link.id);
        if (pos < 0)
            ok = false;
        else
            dirty.widen(story.paragraphAt(pos));
    }
    if (!ok)
        dirty.all = true;
}

/// Widens by the anchors of nested stories edited since, reached by walking up to this story.
void widenByNestedStories(const Composer& composer, const StoryLayout& old, DirtyParagraphs& dirty)
{
    const qv::model::Story& story = *composer.story;
    for (auto it = old.nestedRevisions.cbegin(); it != old.nestedRevisions.cend(); ++it) {
        const qv::model::Story* nested = composer.document.story(it.key());
        if (!nested || nested->revision == it.value())
            continue;
        QHash<Id, QList<StoryLink>> links;
        const Id root = rootStoryOf(composer.document, it.key(), links);
        const QList<StoryLink> steps = links.value(root);
        if (root != story.id || steps.isEmpty()) {
            dirty.all = true;
            continue;
        }
        const StoryLink& step = steps.constLast();
        const int pos = story.anchorPosition(anchorKindOf(step.kind), step.id);
        if (pos < 0)
            dirty.all = true;
        else
            dirty.widen(story.paragraphAt(pos));
    }
}

/// Widens by the footnotes whose number moved: they show another marker.
void widenByFootnoteNumbers(const Composer& composer, const StoryLayout& old, DirtyParagraphs& dirty)
{
    const QHash<Id, int>& numbers = composer.layout->footnoteNumbers;
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it) {
        if (old.footnoteNumbers.value(it.key(), -1) == it.value())
            continue;
        const int pos = composer.story->anchorPosition(qv::model::AnchorKind::footnote, it.key());
        if (pos < 0)
            dirty.all = true;
        else
            dirty.widen(composer.story->paragraphAt(pos));
    }
}

/// Widens by the first paragraph after the change whose list label moved (a renumbered list).
void widenByLabels(Composer& composer, const StoryLayout& old, DirtyParagraphs& dirty)
{
    StoryLayout& layout = *composer.layout;
    const int paragraphCount = composer.story->paragraphCount();
    if (!old.hasLists) {
        // Every label is empty: the previous list serves when it has the length.
        layout.labels = old.labels.size() == paragraphCount ? old.labels : QStringList(paragraphCount);
        layout.hasLists = false;
        return;
    }
    composer.buildLabels();
    for (int i = paragraphCount - 1; i >= (dirty.hi >= 0 ? dirty.hi + 1 : 0); --i) {
        const int j = i - composer.paragraphDelta;
        if (j < 0 || j >= old.labels.size() || layout.labels.value(i) != old.labels.at(j)) {
            dirty.widen(i);
            break;
        }
    }
}

/// The first of the records before `end` whose line breaking asked a slot of `column` or a later
/// one, or `end`: its breaks weighed those slots, so a change there can move its lines too.
int firstRecordAsking(const ParaRecordList& records, int column, int end)
{
    int index = 0;
    for (auto it = records.begin(); index < end && it != records.end(); ++it, ++index) {
        if (it->reachedColumn >= column)
            return index;
    }
    return end;
}

/// Where composition from record `index` of `records` (or from their end) takes up again:
/// paragraphs kept with the next are moved on by what follows them, so at the first of a run of
/// them that reaches up to `index`, as a fresh layout composes it.
int startOfKeptRun(const ParaRecordList& records, int index)
{
    while (index > 0 && index <= records.size() && records.at(index - 1).keepWithNext)
        --index;
    return index;
}

/// Copies the previous records before the first dirty one (and before the first changed frame)
/// and says where composition takes up again.
ReuseStart keepRecords(Composer& composer, const StoryLayout& old, const DirtyParagraphs& dirty)
{
    StoryLayout& layout = *composer.layout;
    const int n = int(layout.frames.size());
    const int paragraphCount = composer.story->paragraphCount();
    composer.lastDirtyParagraph = dirty.all ? paragraphCount - 1 : dirty.hi;
    const int firstDirty = dirty.all ? 0 : dirty.lo;
    composer.unchanged = composer.lastDirtyParagraph < 0 && composer.firstChangedFrame == kNoFrame;

    ReuseStart at;
    at.reuse = true;
    const int oldCount = int(old.paragraphs.size());
    // The paragraph before the first dirty one is composed again too: its last lines may move.
    at.kept = composer.lastDirtyParagraph < 0 ? oldCount : std::max(0, firstDirty - 1);
    if (composer.firstChangedFrame != kNoFrame) {
        const int c = composer.firstChangedFrame < old.frames.size()
            ? old.frames.at(composer.firstChangedFrame).firstColumn
            : int(old.columns.size());
        // What reaches the frame was set for its old shape, a footnote going on there included;
        // the paragraph before it is composed again too: its last lines may move into the frame.
        // So is a paragraph before it whose breaks weighed slots there.
        const int firstInFrame = int(firstRecordReaching(old, c));
        const int firstAsking = firstRecordAsking(old.paragraphs, c, firstInFrame);
        at.kept = std::min({ at.kept, std::max(0, firstInFrame - 1), firstAsking });
    }
    // An edit past the last record may let a paragraph that was not placed fit now, and the
    // last ones, moved on past the frames to keep with it, come back: their run is composed
    // again too. With nothing dirty they stay where they are.
    at.kept = std::min(at.kept, oldCount);
    if (at.kept < oldCount || composer.lastDirtyParagraph >= 0)
        at.kept = startOfKeptRun(old.paragraphs, at.kept);
    layout.paragraphs.append(old.paragraphs, 0, at.kept, 0);
    composer.sources.prefix = &old;
    composer.sources.prefixCount = at.kept;

    if (at.kept > 0)
        at.start = at.kept < oldCount ? old.paragraphs.at(at.kept).startCursor
                                      : old.paragraphs.at(at.kept - 1).endCursor;
    const int columns = int(layout.columns.size());
    if (at.kept > 0 && at.kept == oldCount)
        at.firstFrame = frameOfColumnIn(layout, at.start.column, n);
    else
        at.firstFrame = frameOfColumnIn(layout, std::min(at.start.column, columns - 1), n);
    at.firstFrame = std::min(at.firstFrame, composer.firstChangedFrame);
    return at;
}

/// Whether `old` was cut by the budget and nothing changed since, so that composition goes on
/// where it stopped with the layout it was reusing. Its frames count too: a frame resized or
/// wrapped while the story waited holds records set for its old shape.
bool resumesCutLayout(const Composer& composer, const StoryLayout& old, bool autoWidth)
{
    if (!old.aborted || !old.resumeBase || old.story != composer.layout->story || composer.job.textChange
        || !composer.job.changedLinks.isEmpty() || old.footnoteNumbers != composer.layout->footnoteNumbers
        || !mayReuse(composer, old.resumeBase.get(), autoWidth)
        || firstChangedFrameOf(*composer.layout, old) != kNoFrame)
        return false;
    for (const StoryLayout* layout : { &old, old.resumeBase.get() }) {
        for (auto it = layout->nestedRevisions.cbegin(); it != layout->nestedRevisions.cend(); ++it) {
            const qv::model::Story* nested = composer.document.story(it.key());
            if (nested && nested->revision != it.value())
                return false;
        }
    }
    return true;
}

/// Goes on after a run the budget cut: keeps its records and reuses the layout it reused.
ReuseStart resumeCutLayout(Composer& composer, const StoryLayout& old)
{
    StoryLayout& layout = *composer.layout;
    const StoryLayout& base = *old.resumeBase;
    composer.previous = &base;
    findChangedFrame(composer, base);
    composer.lengthDelta = composer.story->length() - base.story->length();
    composer.paragraphDelta = composer.story->paragraphCount() - base.story->paragraphCount();
    composer.lastDirtyParagraph = old.resumeDirtyParagraph;
    if (old.hasLists) {
        composer.buildLabels();
    } else {
        layout.labels = QStringList(composer.story->paragraphCount());
        layout.hasLists = false;
    }
    ReuseStart at;
    at.reuse = true;
    at.kept = int(old.paragraphs.size());
    layout.paragraphs = old.paragraphs;
    composer.sources.prefix = &old;
    composer.sources.prefixCount = at.kept;
    if (at.kept > 0)
        at.start = old.paragraphs.constLast().endCursor;
    at.firstFrame = std::min(frameOfColumnIn(layout, at.start.column, int(layout.frames.size())),
        composer.firstChangedFrame);
    return at;
}

/// A layout the budget cut keeps the complete layout whose records it was reusing, for the
/// run that goes on.
void keepResumeBase(Composer& composer, const ReuseStart& at)
{
    StoryLayout& layout = *composer.layout;
    const StoryLayout* old = composer.job.previous;
    if (!layout.aborted || !at.reuse || !old || !composer.previous)
        return;
    if (composer.previous == old && !old->aborted)
        layout.resumeBase = composer.job.previousHeld;
    else if (old->resumeBase && composer.previous == old->resumeBase.get())
        layout.resumeBase = old->resumeBase;
    if (layout.resumeBase)
        layout.resumeDirtyParagraph = composer.lastDirtyParagraph;
}

/// Has the paragraph loop, which cannot go on from `old`, a layout the budget cut, compose
/// past the frames `old` had reached before the budget may cut it again: those frames were
/// published, the spreads on screen among them, and a run cut sooner would take their text
/// away until later runs came back to it. A frame whose shape reads otherwise than in `old`
/// (its wrap, say) makes composition start over rather than go on.
void keepCutFramesShown(Composer& composer, const StoryLayout& old)
{
    if (!old.aborted || old.paragraphs.isEmpty() || old.frames.isEmpty())
        return;
    const int column = old.paragraphs.constLast().endCursor.column;
    const int frame = column >= 0 && column < old.columns.size() ? old.columns.at(column).frame
                                                                  : int(old.frames.size()) - 1;
    composer.minimumFrames = std::max(composer.minimumFrames, frame + 1);
}

/// Weighs the previous layout against the story now: what may be kept and where to start.
ReuseStart analyseReuse(Composer& composer, const StoryLayout* old, bool autoWidth)
{
    if (old && resumesCutLayout(composer, *old, autoWidth))
        return resumeCutLayout(composer, *old);
    if (old)
        keepCutFramesShown(composer, *old);
    if (!mayReuse(composer, old, autoWidth)) {
        composer.buildLabels();
        return {};
    }
    composer.previous = old;
    findChangedFrame(composer, *old);
    findRenumberedFrame(composer, *old);
    const qv::model::Story& oldStory = *old->story;
    composer.lengthDelta = composer.story->length() - oldStory.length();
    composer.paragraphDelta = composer.story->paragraphCount() - oldStory.paragraphCount();
    DirtyParagraphs dirty;
    widenByText(composer, oldStory, dirty);
    widenByLinks(composer, oldStory, dirty);
    widenByNestedStories(composer, *old, dirty);
    widenByFootnoteNumbers(composer, *old, dirty);
    widenByLabels(composer, *old, dirty);
    return keepRecords(composer, *old, dirty);
}

/// Composes the whole story from its start, dropping what was composed.
void composeFromStart(Composer& composer)
{
    Cursor cursor;
    composer.composeParagraphs(0, cursor, false);
}

/// Composes the whole story again without the previous layout's records; every frame from the
/// first on is built again.
void composeAllAgain(Composer& composer, int& firstFrame)
{
    composer.previous = nullptr;
    composeFromStart(composer);
    firstFrame = 0;
}

/// Frames that take their width from their text: composes unbounded, measures the widest line
/// or table, and composes again at that width.
void composeAutoWidth(Composer& composer)
{
    StoryLayout& layout = *composer.layout;
    composer.prepareFrames(kUnboundedWidth);
    composeFromStart(composer);
    double width = 1;
    for (const ParaRecord& record : std::as_const(layout.paragraphs)) {
        const double leftIndent = record.shaped ? record.shaped->format->leftIndent : 0;
        const double rightIndent = record.shaped ? record.shaped->format->rightIndent : 0;
        if (record.composed) {
            for (qsizetype i = 0; i < record.composed->lines.size(); ++i) {
                const ComposedLine& line = record.composed->lines.at(i);
                const int column = columnOf(record, i);
                if (column < 0 || column >= layout.columns.size())
                    continue;
                width = std::max(width,
                    line.left - layout.columns.at(column).rect.left() + line.naturalWidth + rightIndent
                        + kAutoWidthSlack);
            }
        }
        for (const std::shared_ptr<const TablePlacement>& table : record.tables) {
            if (!table)
                continue;
            for (const TableSlice& slice : table->slices)
                width = std::max(width, slice.rect.width() + leftIndent);
        }
    }
    layout.paragraphs.clear();
    composer.prepareFrames(std::ceil(width * 100) / 100);
    composeFromStart(composer);
}

/// The main pass: composes from where the analysis left off, interruptible by the budget.
void composeChanged(Composer& composer, const ReuseStart& at)
{
    composer.interruptible = true;
    composer.reusing = at.reuse;
    Cursor cursor = at.start;
    composer.composeParagraphs(at.kept, cursor, composer.reusing);
    composer.interruptible = false;
    composer.reusing = false;
}

/// Labels only found to be needed while composing: composes again with them in front. A run
/// the budget cut composes again only from the paragraph before the first label on (or from
/// the start of the paragraphs kept with the next that reach it), cut as its main pass was:
/// starting over would take the text off the frames it has shown, the visible spread among
/// them, until the runs after it reached them again.
void composeLateLabels(Composer& composer, int& firstFrame)
{
    StoryLayout& layout = *composer.layout;
    if (!composer.listsSeen || layout.hasLists)
        return;
    composer.buildLabels();
    if (!layout.aborted) {
        composer.labelsRebuilt = true;
        composeAllAgain(composer, firstFrame);
        return;
    }
    const qsizetype firstLabel = std::find_if(layout.labels.cbegin(), layout.labels.cend(),
                                     [](const QString& label) { return !label.isEmpty(); })
        - layout.labels.cbegin();
    int from = int(std::clamp<qsizetype>(firstLabel - 1, 0, layout.paragraphs.size()));
    if (from >= layout.paragraphs.size())
        return; // nothing composed shows a label
    from = startOfKeptRun(layout.paragraphs, from);
    composer.previous = nullptr;
    composer.labelsRebuilt = true;
    layout.resumeBase = nullptr; // its records no longer go on from the base's
    ReuseStart again;
    again.kept = from;
    again.start = layout.paragraphs.at(from).startCursor;
    firstFrame = std::min(firstFrame, frameOfColumnIn(layout, again.start.column, int(layout.frames.size())));
    composeChanged(composer, again);
}

/// Story column of the last line of the last record; -1 when there is none.
int lastLineColumn(const StoryLayout& layout)
{
    const ParaRecord* tail = layout.paragraphs.isEmpty() ? nullptr : &layout.paragraphs.constLast();
    if (!tail || !tail->composed || tail->composed->lines.isEmpty())
        return -1;
    return columnOf(*tail, tail->composed->lines.size() - 1);
}

/// Evens the columns of the frame the story ends in by bisecting their common height; returns
/// that frame's index, kNoFrame when balancing does not apply.
int balanceLastFrame(Composer& composer)
{
    StoryLayout& layout = *composer.layout;
    const int lastColumn = lastLineColumn(layout);
    if (!layout.fits || layout.aborted || lastColumn < 0 || lastColumn >= layout.columns.size())
        return kNoFrame;
    const int f = layout.columns.at(lastColumn).frame;
    const FrameArea& frame = layout.frames.at(f);
    if (!frame.options.balanceColumns || frame.columnCount <= 1 || !frame.plainRectangle
        || layout.columns.at(frame.firstColumn).growable)
        return kNoFrame;
    int from = 0;
    while (from < layout.paragraphs.size() && layout.paragraphs.at(from).endCursor.column < frame.firstColumn)
        ++from;
    const Cursor cursor0 = layout.paragraphs.value(from).startCursor;
    const double top = layout.columns.at(frame.firstColumn).rect.top();
    QList<double> saved;
    for (int j = 0; j < frame.columnCount; ++j)
        saved.append(layout.columns.at(frame.firstColumn + j).limit);
    const auto setLimits = [&](double height) {
        for (int j = 0; j < frame.columnCount; ++j)
            layout.columns[frame.firstColumn + j].limit = std::min(top + height, saved.at(j));
    };
    const auto composeFrame = [&]() {
        Cursor cursor = cursor0;
        composer.composeParagraphs(from, cursor, false);
    };
    double hi = saved.constFirst() - top;
    double lo = 0;
    double best = hi;
    const StoryLayout* aside = composer.previous;
    composer.previous = nullptr;
    for (int round = 0; round < kMaxBalanceRounds && hi - lo > kBalanceTolerance; ++round) {
        const double mid = (hi + lo) * 0.5;
        setLimits(mid);
        composeFrame();
        const int column = lastLineColumn(layout);
        if (layout.fits && column >= frame.firstColumn && column < frame.firstColumn + frame.columnCount) {
            hi = mid;
            best = mid;
        } else {
            lo = mid;
        }
    }
    setLimits(best);
    composeFrame();
    composer.previous = aside;
    composer.tailStart = -1;
    return f;
}

/// The published layout `old` of a frame that holds only records of the previous layout's tail,
/// with this story's text positions and paragraph indices moved as the tail moved: what building
/// the frame again gives, at the cost of a copy that shares the blocks' lines.
std::shared_ptr<const FrameLayout> movedFrame(const FrameLayout& old, const Composer& composer)
{
    const StoryLayout& layout = *composer.layout;
    // The frame's shifts move what the blocks and objects of its story hold (a published frame
    // the driver takes up is always its story's).
    auto frame = movedAlongStory(old, composer.lengthDelta, composer.paragraphDelta);
    if (frame->lastFrame) {
        frame->overset = !layout.fits && !layout.aborted;
        frame->oversetCharacters = layout.oversetLength;
    }
    return frame;
}

/// The published layout of frame `f` as stored, when the story instance being composed made it;
/// null otherwise. What a pending shift leaves alone (story, spread, line count) reads the same
/// as published. A master frame's instances share its key by page, so when a page moves to
/// another spread and back while a layout waits, the frame published under the key can be
/// another instance's, showing that spread's page numbers and overset text.
const FrameLayout* storedFrame(const Composer& composer, int f)
{
    const FrameTable* published = composer.job.previousFrames;
    if (!published)
        return nullptr;
    const StoryLayout& layout = *composer.layout;
    const FrameLayout* frame = published->stored(layout.frames.at(f).key());
    if (frame
        && (frame->story != layout.key.story
            || (layout.key.instance >= 0 && frame->spread != layout.key.instance)))
        return nullptr;
    return frame;
}

/// The published layout of frame `f` as it reads, when the story instance being composed made
/// it; null otherwise.
std::shared_ptr<const FrameLayout> publishedFrame(const Composer& composer, int f)
{
    if (!storedFrame(composer, f))
        return nullptr;
    return composer.job.previousFrames->value(composer.layout->frames.at(f).key());
}

/// The last of the frames from `first` that hold nothing but records of the previous layout's
/// tail, or nothing at all past the story's end, and can be moved en bloc, their published
/// layouts shifted rather than copied one by one; below `first` when none can. Only frames this
/// instance published under the same frames qualify, and never the last frame, which speaks for
/// the overset text. A frame without lines stands at the text position of the lines after it,
/// or at the end of the story: it moves with them.
int lastFrameToShift(const Composer& composer, int first, int last)
{
    const StoryLayout& layout = *composer.layout;
    const StoryLayout* old = composer.job.previous;
    const int n = int(layout.frames.size());
    const int end = std::min(last, n - 2);
    if (!old || end < first || layout.key.instance >= 0 || layout.frameStamp == 0
        || layout.frameStamp != old->frameStamp || !layout.frames.isSharedWith(old->frames)
        || !storedFrame(composer, first) || !storedFrame(composer, end))
        return first - 1;
    return end;
}

/// Builds frames `first` to `last` into the result, but for those that receive what they
/// received in the previous layout: they keep their published layouts.
void buildAlteredFrames(Composer& composer, ComposedStory& result,
    std::vector<std::shared_ptr<const FrameLayout>>& out, int first, int last)
{
    const StoryLayout& layout = *composer.layout;
    const StoryLayout* old = composer.job.previous;
    const auto* published = composer.job.previousFrames;
    const QList<bool> alike = old && published ? framesAsBefore(layout, *old, first, last) : QList<bool>();
    int from = first;
    for (int f = first; f <= last + 1; ++f) {
        std::shared_ptr<const FrameLayout> kept;
        if (f <= last && alike.value(f - first, false))
            kept = publishedFrame(composer, f);
        if (!kept && f <= last)
            continue;
        // Frames from `from` up to here changed: build them.
        if (from < f)
            buildFramesInto(composer, result, out, from, f - 1);
        if (kept)
            result.frames[f] = kept;
        from = f + 1;
    }
}

/// Builds frames `first` to `last` into the result. Past the frame where the previous tail was
/// taken up, frames hold nothing but that tail: their published layouts are moved instead.
/// Returns the frames moved.
FrameSpan buildFrameRange(Composer& composer, ComposedStory& result, bool reuse, int first, int last)
{
    const StoryLayout& layout = *composer.layout;
    const StoryLayout* old = composer.job.previous;
    const int n = int(layout.frames.size());
    const int tail = composer.tailStart;
    int builtTo = last;
    if (reuse && composer.job.previousFrames && !old->aborted && !layout.aborted && tail >= 0
        && tail < layout.paragraphs.size() && composer.firstChangedFrame == kNoFrame)
        builtTo = std::max(first, lastFrameBeforeTail(layout, tail, n));
    std::vector<std::shared_ptr<const FrameLayout>> out;
    buildAlteredFrames(composer, result, out, first, builtTo);
    FrameSpan moved { builtTo + 1, builtTo };
    int from = builtTo + 1;
    if (reuse && builtTo < last) {
        // A keystroke moves every frame after it: their published layouts stay, shifted.
        const int shifted = lastFrameToShift(composer, from, last);
        if (shifted >= from) {
            result.shifted = { from, shifted, composer.lengthDelta, composer.paragraphDelta };
            moved.last = shifted;
            from = shifted + 1;
        }
    }
    for (int f = from; f <= last; ++f) {
        const std::shared_ptr<const FrameLayout> published = publishedFrame(composer, f);
        // A frame without lines takes its text position from frames before it: build the rest.
        if (!published || published->lineCount == 0) {
            buildFramesInto(composer, result, out, f, last);
            return moved;
        }
        result.frames[f] = movedFrame(*published, composer);
        moved.last = f;
    }
    return moved;
}

/// Whether `built` and `before` are layouts of a frame that shows no text, alike but for the
/// story positions where it stands and the count of characters that did not fit: an empty
/// frame after the story's end, which moves along with the text before it.
bool sameEmptyFrame(const FrameLayout& built, const FrameLayout& before)
{
    if (built.lineCount != 0 || before.lineCount != 0 || !built.blocks.isEmpty() || !before.blocks.isEmpty())
        return false;
    FrameLayout moved = built;
    moved.textStart = before.textStart;
    moved.textEnd = before.textEnd;
    moved.oversetCharacters = before.oversetCharacters;
    return moved == before;
}

/// Builds the frames not built this time whose published layout another instance made: the
/// driver would keep that layout for them. They are reported changed.
void buildFramesTakenOver(Composer& composer, ComposedStory& result)
{
    const auto* published = composer.job.previousFrames;
    if (!published)
        return;
    const StoryLayout& layout = *composer.layout;
    // Frames taken over from a layout prepared under this very stamp: nothing moved pages or
    // threads since that layout published them, so no other instance made them.
    const StoryLayout* old = composer.job.previous;
    if (old && layout.frameStamp != 0 && layout.frameStamp == old->frameStamp
        && layout.frames.isSharedWith(old->frames))
        return;
    std::vector<std::shared_ptr<const FrameLayout>> out;
    for (int f = 0; f < int(result.frames.size()); ++f) {
        if (result.frames.at(f) || (result.shifted.first <= f && f <= result.shifted.last)
            || !published->contains(layout.frames.at(f).key()) || storedFrame(composer, f))
            continue;
        buildFrameLayouts(out, composer.context, layout, f, f);
        takeFrameLayouts(result, out, f, f);
        result.changed[f] = true;
    }
}

/// Builds the frames outside `first` to `last` whose area differs from the previous layout's
/// though their text stays: a frame moved or turned on its spread, or its options changed in
/// what only building the frame reads. Returns them.
QList<int> buildFramesPlacedAnew(Composer& composer, ComposedStory& result, const ReuseStart& at, int first, int last)
{
    const StoryLayout& layout = *composer.layout;
    const StoryLayout* old = composer.job.previous;
    QList<int> placed;
    // Frames taken over as they were stand where they stood.
    if (!at.reuse || !old || layout.frames.isSharedWith(old->frames))
        return placed;
    // A frame threaded in or out moves the others in the list: each is compared with its own
    // area, found by its key, then.
    const bool sameList = old->frames.size() == layout.frames.size();
    QHash<FrameKey, qsizetype> oldIndex;
    if (!sameList) {
        for (qsizetype i = 0; i < old->frames.size(); ++i)
            oldIndex.insert(old->frames.at(i).key(), i);
    }
    std::vector<std::shared_ptr<const FrameLayout>> out;
    for (int f = 0; f < int(layout.frames.size()); ++f) {
        if (f >= first && f <= last)
            continue;
        const qsizetype before = sameList ? f : oldIndex.value(layout.frames.at(f).key(), -1);
        if (before >= 0 && sameArea(layout.frames.at(f), old->frames.at(before)))
            continue;
        buildFrameLayouts(out, composer.context, layout, f, f);
        takeFrameLayouts(result, out, f, f);
        placed.append(f);
    }
    return placed;
}

/// Builds the frames that can have changed; a frame built alike to the one published before
/// keeps that layout and is not reported changed, so readers holding it see no change.
/// Returns the frames moved along the story.
FrameSpan buildChangedFrames(Composer& composer, ComposedStory& result, const ReuseStart& at, int firstFrame)
{
    const StoryLayout& layout = *composer.layout;
    const StoryLayout* old = composer.job.previous;
    const int n = int(layout.frames.size());
    int first = std::clamp(firstFrame, 0, n);
    int last = n - 1;
    if (!at.reuse)
        first = 0;
    else if (composer.unchanged && !old->aborted)
        first = n;
    // Past the frame where the previous tail was taken up again nothing moved, not even a
    // text position, when the length and paragraph count stayed; unless the frames published
    // last were cut short by the budget.
    const int recordCount = int(layout.paragraphs.size());
    if (at.reuse && !old->aborted && composer.tailStart >= 0 && composer.tailStart < recordCount
        && composer.lengthDelta == 0 && composer.paragraphDelta == 0) {
        last = std::min(last, lastFrameBeforeTail(layout, composer.tailStart, n));
    }
    // The last frame speaks for the overset text, which an edit past the frames changes while
    // nothing before it is composed again.
    if (at.reuse && n > 0 && !sameOverset(layout, *old)) {
        first = std::min(first, n - 1);
        last = n - 1;
    }
    FrameSpan moved;
    if (first <= last)
        moved = buildFrameRange(composer, result, at.reuse, first, last);
    const QList<int> placed = buildFramesPlacedAnew(composer, result, at, first, last);
    // A moved frame shows its lines at other story positions or paragraph indices.
    const bool movedDiffer = composer.lengthDelta != 0 || composer.paragraphDelta != 0;
    for (int f = 0; f < n; ++f) {
        const std::shared_ptr<const FrameLayout>& built = result.frames.at(f);
        if (((f < first || f > last) && !placed.contains(f)) || !built) {
            // Not rebuilt: the driver keeps the frame's previous layout.
            result.changed[f] = false;
            continue;
        }
        if (movedDiffer && moved.contains(f)) {
            // Its lines moved along the story, not on the page: the frame shows what it showed,
            // but for the overset mark the last frame carries. It was moved from its published
            // layout, which is there.
            if (f == n - 1) {
                const FrameLayout* before = storedFrame(composer, f);
                result.changed[f] = !before || before->overset != built->overset;
            } else {
                result.changed[f] = false;
            }
            continue;
        }
        const std::shared_ptr<const FrameLayout> before = publishedFrame(composer, f);
        if (before && (before == built || *before == *built)) {
            result.frames[f] = before;
            result.changed[f] = false;
        } else if (before && sameEmptyFrame(*built, *before)) {
            // Published anew for its positions, but not reported: its picture stays.
            result.changed[f] = false;
        }
    }
    buildFramesTakenOver(composer, result);
    return moved;
}

} // namespace

ComposedStory Composer::layOutStory()
{
    // New layout with its change keys.
    const qv::model::FootnoteOptions& notes = document.settings.footnotes;
    layout->settingsKey = settingsSignature()
        + QStringLiteral("|%1|%2|%3")
              .arg(QString::number(static_cast<int>(notes.restart)), settingText(notes.ruleOffset),
                  settingText(notes.ruleLeftIndent));
    ComposedStory result;
    result.layout = layout;
    if (!story)
        return result;

    // Frames and columns.
    prepareFrames(0);
    const int n = int(layout->frames.size());
    result.frames = qv::core::sizedList<std::shared_ptr<const FrameLayout>>(n);
    result.changed = qv::core::sizedList<bool>(n, true);
    if (n == 0 || layout->columns.isEmpty()) {
        const int length = story->length();
        layout->fits = length == 0;
        layout->oversetLength = length;
        // The frames still show, empty, with the last one reporting the overset text.
        summarizeStory();
        buildAllFrames(*this, result);
        return result;
    }
    if (job.pathText) {
        composePathText();
        summarizeStory();
        buildAllFrames(*this, result);
        return result;
    }

    // What the previous layout still gets right, then composition from there.
    const StoryLayout* old = job.previous;
    const bool autoWidth = hasAutoWidth(*layout);
    numberFootnotes(*this, old);
    const ReuseStart at = analyseReuse(*this, old, autoWidth);
    int firstFrame = at.firstFrame;
    // Frames after the change are built while the main pass composes on; built last, they would
    // keep its caller waiting for a thousand of them after a line added early in a long thread.
    std::optional<FramesAhead> ahead;
    if (!autoWidth && at.reuse && FramesAhead::worthwhile(*layout, firstFrame)) {
        ahead.emplace(context, *layout, firstFrame);
        framesAhead = &*ahead;
    }
    if (autoWidth) {
        composeAutoWidth(*this);
    } else {
        composeChanged(*this, at);
        keepResumeBase(*this, at);
        // On any reuse run that kept the text's length and paragraph count (frames threaded on
        // after the last, or any other change that left them), the frames before the first one
        // whose lines could differ show what they showed: the paragraph running on into new
        // frames included. Safe for every such run: the raise stops at firstChangedFrame, and
        // firstFrameReceivingOtherwise gives 0 unless each record from the kept ones on shares
        // its lines, shaping, shift and cursors with the old one up to the first line that
        // moved, and stops at that line's column and at the first frame of other areas.
        if (at.reuse && old && previous == old && lengthDelta == 0 && paragraphDelta == 0) {
            firstFrame = std::max(
                firstFrame, std::min(firstChangedFrame, firstFrameReceivingOtherwise(*layout, *old, at.kept)));
        }
    }
    composeLateLabels(*this, firstFrame);
    firstFrame = std::min(firstFrame, balanceLastFrame(*this));
    numberFootnotesPastRecords(*this);

    // Summary and frame results.
    summarizeStory();
    const FrameSpan moved = buildChangedFrames(*this, result, at, firstFrame);
    framesAhead = nullptr;
    updateBlockRefs(*this, result, at.reuse, moved);
    return result;
}

ComposedStory composeStory(ComposerContext& context, const StoryJob& job)
{
    if (!context.document)
        return {};
    Composer composer(context, job);
    return composer.layOutStory();
}

} // namespace qv::text::detail
