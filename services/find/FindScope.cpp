/*
 * Turns one document into the ordered list of story ids a search walks through, and finds the
 * object that hosts a given story. Main and path stories are filtered by their host's anchoring,
 * lock and page, then given a sort key from that page. After sorting, each goes to one shared
 * collector, which appends it and descends at once into its table cells, inline frames and
 * footnotes. The collector's set of seen ids spans the whole run, so a story reachable by several
 * routes keeps the place where it was first added.
 */
#include "services/find/FindScope.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

#include <QSet>

#include <algorithm>

namespace qv::services {

namespace {

using qv::core::Id;
using qv::model::DocumentData;

/// Sort keys of hosts off the document pages: after every document page index.
constexpr quint32 kMasterPageKey = 0x10000000;
// The keys order correctly only while page indexes stay below 0x10000000.
constexpr quint32 kPasteboardKey = 0x20000000;

/// The object that shows a main or path story on a page; 0 for stories that hang off others.
Id scopeHost(const qv::model::Story& story)
{
    if (story.kind == qv::model::StoryKind::main)
        return story.frames.isEmpty() ? qv::core::kNoId : story.frames.constFirst();
    if (story.kind == qv::model::StoryKind::pathText)
        return story.owner;
    return qv::core::kNoId;
}

/// Whether the host, its outermost group, or a frame holding either as content at any level,
/// is anchored in a story.
bool hostIsAnchored(const DocumentData& data, Id host)
{
    Id object = host;
    // The depth cap ends the climb even if the containment records form a loop.
    for (int depth = 0; object != qv::core::kNoId && depth < qv::model::kMaxNestingDepth; ++depth) {
        for (Id candidate : { object, data.topLevelObject(object) }) {
            const qv::model::PageObject* record = data.object(candidate);
            if (record && record->anchorStory != qv::core::kNoId)
                return true;
        }
        object = data.containerOf(object);
    }
    return false;
}

/// The page a host lies on: its own, or that of its outermost group or of a frame holding it.
Id hostPage(const DocumentData& data, Id host)
{
    Id object = host;
    for (int depth = 0; object != qv::core::kNoId && depth < qv::model::kMaxNestingDepth; ++depth) {
        for (Id candidate : { object, data.topLevelObject(object) }) {
            const qv::model::PageObject* record = data.object(candidate);
            // The nearest answer wins: the object's own page, then its outermost group's, then the
            // same two for the frame containing it. A page id that names no existing page is
            // passed over.
            if (record && data.page(record->page))
                return record->page;
        }
        object = data.containerOf(object);
    }
    return qv::core::kNoId;
}

/// Collects stories in output order, each once.
class NestedStories
{
public:
    NestedStories(const DocumentData& data, bool includeFootnotes)
        : m_data(data)
        , m_includeFootnotes(includeFootnotes)
    { }

    /// Adds the story (unless it is in already) followed by what hangs off it.
    void add(Id story, int depth = 0)
    {
        // The depth test comes before the story is marked as seen, so one refused for depth can
        // still be added later by a shorter route.
        if (m_seen.contains(story) || depth > qv::model::kMaxNestingDepth)
            return;
        m_seen.insert(story);
        m_out.append(story);
        appendNested(story, depth + 1);
    }

    // Empties the collector's list, so it is called once, after the last `add`.
    QList<Id> take() { return std::move(m_out); }

private:
    void appendNested(Id story, int depth)
    {
        for (Id tableId : m_data.storyTables(story)) {
            const qv::model::Table* table = m_data.table(tableId);
            if (!table)
                continue;
            for (const qv::model::TableCell& cell : table->cells) {
                // A cell covered by another has a row or column of zero or more here and is
                // skipped.
                if (cell.coveredByRow < 0 && cell.coveredByColumn < 0 && cell.story != qv::core::kNoId)
                    add(cell.story, depth);
            }
        }
        if (const qv::model::Story* record = m_data.story(story)) {
            for (const qv::model::TextAnchor& anchor : record->anchors(0, -1)) {
                if (anchor.kind != qv::model::AnchorKind::inlineObject)
                    continue;
                for (Id id : m_data.objectAndContents(anchor.id)) {
                    const qv::model::PageObject* object = m_data.object(id);
                    if (!object || object->kind != qv::model::ObjectKind::textFrame)
                        continue;
                    const qv::model::Story* shown = m_data.story(object->story);
                    // A story threaded through several frames is added at its first one only: with
                    // frames 5 and 8, meeting 8 adds nothing.
                    if (shown && !shown->frames.isEmpty() && shown->frames.constFirst() == id)
                        add(object->story, depth);
                }
            }
        }
        if (m_includeFootnotes) {
            for (Id footnote : m_data.storyFootnotes(story))
                add(footnote, depth);
        }
    }

    const DocumentData& m_data;
    bool m_includeFootnotes;
    QSet<Id> m_seen;
    QList<Id> m_out;
};

} // namespace

QList<Id> storiesToSearch(const DocumentData& data, const StoryScopeOptions& options)
{
    struct KeyedStory
    {
        quint32 key;
        Id story;
    };
    QList<KeyedStory> keyed;
    for (Id id : data.storyIds()) {
        const qv::model::Story* story = data.story(id);
        if (!story || (story->kind != qv::model::StoryKind::main && story->kind != qv::model::StoryKind::pathText))
            continue;
        const Id host = scopeHost(*story);
        quint32 key = kPasteboardKey;
        // A story without an existing host, such as a main story with no frames, skips these
        // filters and sorts with the pasteboard.
        if (data.object(host)) {
            // Adding such a story here could place it ahead of the story it is anchored in, and
            // the seen set would then keep it there.
            if (hostIsAnchored(data, host))
                continue;
            if (!options.includeLocked && data.isLocked(host))
                continue;
            const qv::model::PagePlacement placement = data.pagePlacement(hostPage(data, host));
            if (placement.page && placement.master != qv::core::kNoId) {
                if (!options.includeMasterPages)
                    continue;
                key = kMasterPageKey;
            } else if (placement.page) {
                key = quint32(placement.index);
            }
        }
        keyed.append({ key, id });
    }
    // Keys 2, 0x20000000 and 0 come out as 0, 2, 0x20000000; stories with equal keys keep their
    // `storyIds` order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const KeyedStory& a, const KeyedStory& b) { return a.key < b.key; });

    NestedStories stories(data, options.includeFootnotes);
    for (const KeyedStory& entry : std::as_const(keyed))
        stories.add(entry.story);
    return stories.take();
}

Id storyHost(const DocumentData& data, Id story)
{
    const qv::model::Story* root = data.story(data.rootStory(story));
    if (!root)
        return qv::core::kNoId;
    if (root->kind == qv::model::StoryKind::pathText)
        return root->owner;
    return root->frames.isEmpty() ? qv::core::kNoId : root->frames.constFirst();
}

} // namespace qv::services
