/*
 * Answers questions about the structure of a snapshot's stories: the order of threaded frames,
 * anchored footnotes and tables, the outermost story around a cell or footnote, and the ranges
 * that carry overrides or links. The queries look records up by id and give an empty answer (no
 * id, false or an empty list) when the story is missing. Frame order comes from the story's frame
 * list, not from the frames. The override queries read only the attribute records' own properties,
 * so formatting that comes from a style does not count.
 */
#include "core/CharFormat.h"
#include "model/snapshot/DocumentData.h"
#include "model/PageObject.h"
#include "model/story/Story.h"
#include "model/Table.h"

#include <limits>

namespace qv::model {

using core::Id;

namespace {

/// Position of `frame` in its story's thread, with the thread; -1 when not threaded.
std::pair<const QList<Id>*, qsizetype> threadPosition(const DocumentData& data, Id frame)
{
    const PageObject* found = data.object(frame);
    if (!found)
        return {nullptr, -1};
    const Story* story = data.story(found->story);
    if (!story)
        return {nullptr, -1};
    // The index is -1 beside a valid thread when the story does not list the frame, so callers
    // test the position as well as the pointer.
    return {&story->frames, story->frames.indexOf(frame)};
}

QList<Id> anchoredIds(const Story* story, AnchorKind kind)
{
    QList<Id> ids;
    if (!story)
        return ids;
    for (const TextAnchor& anchor : story->anchors(0, -1)) {
        if (anchor.kind == kind)
            ids.append(anchor.id);
    }
    return ids;
}

} // namespace

Id DocumentData::nextFrame(Id frame) const
{
    const auto [thread, position] = threadPosition(*this, frame);
    if (!thread || position < 0 || position + 1 >= thread->size())
        return core::kNoId;
    return thread->at(position + 1);
}

Id DocumentData::previousFrame(Id frame) const
{
    const auto [thread, position] = threadPosition(*this, frame);
    // Position 0 is the first frame and -1 an unlisted one; neither has a frame before it.
    if (!thread || position <= 0)
        return core::kNoId;
    return thread->at(position - 1);
}

QList<Id> DocumentData::storyFootnotes(Id storyId) const
{
    return anchoredIds(story(storyId), AnchorKind::footnote);
}

QList<Id> DocumentData::storyTables(Id storyId) const
{
    return anchoredIds(story(storyId), AnchorKind::table);
}

Id DocumentData::rootStory(Id storyId) const
{
    Id current = storyId;
    // The step limit ends the walk when owners form a circle; the story reached by then is
    // returned.
    for (int steps = 0; steps < kMaxNestingDepth; ++steps) {
        const Story* found = story(current);
        if (!found)
            return core::kNoId;
        if (found->kind == StoryKind::cell) {
            const Table* owner = table(found->owner);
            // A cell story whose table is missing counts as its own root, while a missing story
            // gives no id at all.
            if (!owner)
                return current;
            current = owner->story;
        } else if (found->kind == StoryKind::footnote) {
            current = found->owner;
        } else {
            break;
        }
    }
    return current;
}

bool DocumentData::hasCharOverrides(Id storyId, int start, int length) const
{
    const Story* found = story(storyId);
    if (!found || length <= 0)
        return false;
    // A negative end would mean "to the story end" to the run walk; a range ending before 0 is empty.
    const qint64 end = std::min<qint64>(qint64(start) + length, std::numeric_limits<int>::max());
    if (end <= 0)
        return false;
    bool overridden = false;
    found->forEachRun(start, int(end), [&](const StoryRun& run) {
        if (run.attr && !run.attr->props.isEmpty())
            overridden = true;
    });
    return overridden;
}

bool DocumentData::hasParaOverrides(Id storyId, int start, int length) const
{
    const Story* found = story(storyId);
    if (!found)
        return false;
    const auto [first, last] = found->paragraphSpan(start, length);
    for (int paragraph = first; paragraph <= last; ++paragraph) {
        const ParaAttrPtr attr = found->paraAttr(paragraph);
        if (attr && !attr->props.isEmpty())
            return true;
    }
    return false;
}

QList<DocumentData::HyperlinkRange> DocumentData::hyperlinks(Id storyId) const
{
    QList<HyperlinkRange> ranges;
    const Story* found = story(storyId);
    if (!found)
        return ranges;
    found->forEachRun(0, -1, [&](const StoryRun& run) {
        if (!run.attr)
            return;
        // Without a paragraph attribute: links set only in a paragraph style's characters do not count.
        const QString url = charFormat(ParaAttrPtr(), run.attr).hyperlink;
        if (url.isEmpty())
            return;
        // Runs that touch and share a URL become one range: {0, 5} followed by a run at 5 of
        // length 4 gives {0, 9}. A gap or another URL starts a new range.
        if (!ranges.isEmpty() && ranges.constLast().start + ranges.constLast().length == run.start
            && ranges.constLast().url == url) {
            ranges.last().length += run.length;
        } else {
            ranges.append(HyperlinkRange{run.start, run.length, url});
        }
    });
    return ranges;
}

} // namespace qv::model
