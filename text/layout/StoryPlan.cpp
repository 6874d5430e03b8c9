#include "core/MemoryReserve.h"
#include "model/ObjectAppearance.h"
#include "model/PageObject.h"
#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/layout/DocumentLayout_p.h"
#include "text/layout/ObjectReach.h"

#include <algorithm>

// The story plan: which story keys a snapshot holds, with their frames, built from every object
// or patched for the objects and stories a change reaches.

namespace qv::text::detail {

using qv::core::Id;
using qv::model::DocumentData;
using qv::model::DrawItem;
using qv::model::PageObject;

namespace {

/// `PlanOrder::source` of a master item, below a page's own items of the same layer.
constexpr int kSourceMaster = 0;
/// `PlanOrder::source` of a page's own item.
constexpr int kSourcePage = 1;
/// `PlanOrder::kind` of a frame's text.
constexpr int kKindText = 0;
/// `PlanOrder::kind` of an object's text path.
constexpr int kKindPath = 1;
/// Layer index of an object whose layer is unknown, as the drawing order takes it.
constexpr int kUnknownLayer = -1;

/// Orders `frames` as the story threads them, frames outside its thread last, keeping the order
/// of equals. Each frame's place is looked up once: a long thread is not searched per comparison.
void sortByThread(QList<FramePlacement>& frames, const QList<Id>& thread)
{
    QHash<Id, qsizetype> place;
    place.reserve(thread.size());
    for (qsizetype i = thread.size() - 1; i >= 0; --i)
        place.insert(thread.at(i), i); // a frame listed twice keeps its first place
    QList<std::pair<qsizetype, qsizetype>> order; // (place in the thread, index in `frames`)
    order.reserve(frames.size());
    for (qsizetype i = 0; i < frames.size(); ++i)
        order.append({ place.value(frames.at(i).frame, thread.size()), i });
    std::stable_sort(order.begin(), order.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<FramePlacement> sorted;
    sorted.reserve(frames.size());
    for (const auto& entry : std::as_const(order))
        sorted.append(std::move(frames[entry.second]));
    frames = std::move(sorted);
}

/// Each layer's index in `document`.
QHash<Id, int> layerIndices(const DocumentData& document)
{
    QHash<Id, int> indices;
    indices.reserve(document.layers.size());
    for (int i = 0; i < document.layers.size(); ++i)
        indices.insert(document.layers.at(i).id, i);
    return indices;
}

/// Whether `object` wraps the text of frames below it.
bool wrapsText(const DocumentData& document, const PageObject& object)
{
    return document.appearance(object).textWrap.mode != qv::model::WrapMode::none;
}

/// The order of an item of document spread `spread` drawn from `top`, its top-level object; a
/// master item (`fromMaster`) is placed by its layer alone.
PlanOrder itemOrder(const QHash<Id, int>& layers, const PageObject* top, int spread, bool fromMaster)
{
    PlanOrder order;
    order.area = spread;
    order.layer = top ? layers.value(top->layer, kUnknownLayer) : kUnknownLayer;
    order.source = fromMaster ? kSourceMaster : kSourcePage;
    if (!fromMaster && top) {
        order.z = top->z;
        order.object = top->id;
    }
    return order;
}

/// Adds the frames of one spread's items to the plan.
class StoryPlanBuilder
{
public:
    StoryPlanBuilder(const DocumentData& document, StoryPlan& plan)
        : m_document(document)
        , m_plan(plan)
        , m_layers(layerIndices(document))
    { }

    /// Files the text frames and text paths among `items` under their story keys and lists their
    /// instances in `keys`; `master` is 0 for a document spread, whose index `spread` is, and
    /// `area` orders the spread among all.
    void addSpread(const QList<DrawItem>& items, int spread, Id master, int area, FrameKeys& keys)
    {
        // One list per spread that every frame's items above point into.
        const std::shared_ptr<const SpreadItems> shared = spreadItems(items);
        if (master == qv::core::kNoId)
            m_plan.spreadItems[spread] = shared;
        for (qsizetype a = 0; a < items.size(); ++a) {
            const DrawItem& item = items.at(a);
            // A master item shown on a document spread gets a layout of its own per spread:
            // page numbers and other page-dependent text differ.
            const int instance = item.fromMaster && master == qv::core::kNoId ? spread : -1;
            const bool fromMaster = item.fromMaster || master != qv::core::kNoId;
            // On a master spread every item is placed by the spread alone.
            const PlanOrder itemPlace = master == qv::core::kNoId
                ? itemOrder(m_layers, m_document.object(item.object), area, fromMaster)
                : PlanOrder { area };
            const QList<Id> leaves = m_document.leafObjects(item.object);
            for (qsizetype l = 0; l < leaves.size(); ++l) {
                const Id leaf = leaves.at(l);
                const PageObject* object = m_document.object(leaf);
                if (!object)
                    continue;
                PlanOrder order = itemPlace;
                if (!fromMaster)
                    order.leaf = int(l);
                FramePlacement placement;
                placement.frame = leaf;
                placement.page = item.page;
                placement.offset = item.offset;
                placement.spread = spread;
                placement.master = master;
                const FrameKey key { leaf, item.page };
                bool listed = false;
                if (object->kind == qv::model::ObjectKind::textFrame && m_document.story(object->story)) {
                    FramePlacement framed = placement;
                    framed.itemsAbove = ItemsAbove(shared, a + 1);
                    record({ object->story, instance }, false, order).frames.append(framed);
                    keys.append(key);
                    listed = true;
                    if (fromMaster)
                        m_plan.masterStories.insert(object->story);
                }
                if (m_document.story(object->textPath.story)) {
                    if (!fromMaster)
                        order.kind = kKindPath;
                    record({ object->textPath.story, instance }, true, order).frames.append(placement);
                    if (!listed)
                        keys.append(key);
                    if (fromMaster)
                        m_plan.masterStories.insert(object->textPath.story);
                }
            }
        }
    }

private:
    /// `items` with the positions of those that have a leaf wrapping text.
    std::shared_ptr<const SpreadItems> spreadItems(const QList<DrawItem>& items) const
    {
        auto spread = std::make_shared<SpreadItems>();
        spread->items = items;
        for (qsizetype a = 0; a < items.size(); ++a) {
            const QList<Id> leaves = m_document.leafObjects(items.at(a).object);
            if (std::any_of(leaves.cbegin(), leaves.cend(), [this](Id leaf) {
                    const PageObject* object = m_document.object(leaf);
                    return object && wrapsText(m_document, *object);
                }))
                spread->wrapping.append(a);
        }
        return spread;
    }

    /// The plan's record of `key`, appended with `pathText` and `first` when new.
    StoryRecord& record(StoryKey key, bool pathText, const PlanOrder& first)
    {
        const auto found = m_index.constFind(key);
        if (found != m_index.constEnd())
            return m_plan.records[*found];
        m_index.insert(key, m_plan.records.size());
        m_plan.firstOf.insert(key, first);
        m_plan.keysOfStory[key.story].append(key);
        m_plan.records.append(StoryRecord { key, pathText, {}, first });
        return m_plan.records.last();
    }

    const DocumentData& m_document;
    StoryPlan& m_plan;
    const QHash<Id, int> m_layers;
    QHash<StoryKey, qsizetype> m_index;
};

/// Where one object of a snapshot stands as a frame of the plan.
struct PlannedFrame
{
    bool listed = false; ///< a page's own item on a document spread with a text or path story
    bool text = false; ///< a text frame whose story exists
    bool path = false; ///< its text path's story exists
    int spread = -1; ///< its document spread
    Id page = qv::core::kNoId; ///< its page
    PlanOrder order; ///< where it stands, as its text
};

/// The position in `list` of the first entry not before `order`, each entry placed by `orderOf`
/// (false when it cannot place one); -1 when one could not be placed.
template<typename List, typename OrderOf>
qsizetype lowerBound(const List& list, const PlanOrder& order, OrderOf orderOf)
{
    qsizetype low = 0;
    qsizetype high = list.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        PlanOrder at;
        if (!orderOf(list.at(middle), at))
            return -1;
        if (at < order)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

/// Patches one plan for one change; see patchStoryPlan.
class StoryPlanPatcher
{
public:
    StoryPlanPatcher(StoryPlan& plan, const DocumentData& before, const DocumentData& after, PlanPatch& patch)
        : m_plan(plan)
        , m_before(before)
        , m_after(after)
        , m_layersBefore(layerIndices(before))
        , m_layersAfter(layerIndices(after))
        , m_patch(patch)
    { }

    /// Runs the phases in order; false as soon as one cannot follow the change.
    bool run(const qv::model::ChangeSet& change)
    {
        return collect(change) && takeOutRecords() && refileFrames() && placeRecords();
    }

private:
    /// Gathers the objects that changed for the plan and the stories they and the change reach.
    bool collect(const qv::model::ChangeSet& change)
    {
        // A change that reaches many of the stories costs less as one pass over every object:
        // it is told before any object is looked at.
        if ((change.objects.size() + change.stories.size()) * kPatchShare > m_plan.records.size() + kAlwaysPatched)
            return false;
        for (const qv::model::ObjectChange& changed : change.objects) {
            const PageObject* older = m_before.object(changed.id);
            const PageObject* newer = m_after.object(changed.id);
            if (older && newer && sameForLayout(m_before, *older, m_after, *newer))
                continue;
            if ((older && !followable(m_before, *older)) || (newer && !followable(m_after, *newer)))
                return false;
            for (const PageObject* object : { older, newer }) {
                if (!object)
                    continue;
                for (const Id story : { object->story, object->textPath.story }) {
                    if (story != qv::core::kNoId) {
                        m_stories.insert(story);
                        m_candidates[story].insert(changed.id);
                    }
                }
            }
            m_changed.insert(changed.id);
            m_frames.insert(changed.id);
        }
        for (const qv::model::StoryChange& story : change.stories) {
            if (story.added || story.removed || story.framesChanged)
                m_stories.insert(story.id);
        }
        return true;
    }

    /// A change may name objects and stories up to a quarter of the plan's records, and a
    /// quarter of this many more, before the plan is built again instead: each record patched
    /// costs a search and a move of the records after it.
    static constexpr qsizetype kPatchShare = 4;
    static constexpr qsizetype kAlwaysPatched = 256;

    /// Whether the patch can follow a change of `object`: not in or of a group, whose leaves
    /// stack as one item, and wrapping no text, which every frame below it on its spread reads.
    static bool followable(const DocumentData& document, const PageObject& object)
    {
        return object.group == qv::core::kNoId && object.kind != qv::model::ObjectKind::group
            && object.children.isEmpty() && !wrapsText(document, object);
    }

    /// Takes the records of the reached stories out, noting their frames.
    bool takeOutRecords()
    {
        for (const Id story : std::as_const(m_stories)) {
            if (m_plan.masterStories.contains(story))
                return false;
            const QList<StoryKey> keys = m_plan.keysOfStory.take(story);
            for (const StoryKey& key : keys) {
                const qsizetype index = m_plan.indexOf(key);
                if (index < 0)
                    return false;
                for (const FramePlacement& placement : m_plan.records.at(index).frames) {
                    m_frames.insert(placement.frame);
                    m_candidates[story].insert(placement.frame);
                    // A text frame's placement comes before its path's (buildStoryPlan).
                    if (!m_oldAbove.contains(placement.frame))
                        m_oldAbove.insert(placement.frame, placement.itemsAbove);
                }
                m_plan.records.removeAt(index);
                m_plan.firstOf.remove(key);
                m_patch.removed.insert(key);
            }
            if (const qv::model::Story* record = m_after.story(story)) {
                for (const Id frame : record->frames) {
                    m_frames.insert(frame);
                    m_candidates[story].insert(frame);
                }
            }
        }
        return true;
    }

    /// Where `id` stands in `document` as a frame of the plan; `followed` turns false when the
    /// patch cannot tell (a group's leaf, a frame on a master page).
    static PlannedFrame plannedFrame(
        const DocumentData& document, const QHash<Id, int>& layers, Id id, bool& followed)
    {
        PlannedFrame frame;
        const PageObject* object = document.object(id);
        if (!object)
            return frame;
        frame.text = object->kind == qv::model::ObjectKind::textFrame && document.story(object->story);
        frame.path = document.story(object->textPath.story) != nullptr;
        if (!frame.text && !frame.path)
            return frame;
        if (object->group != qv::core::kNoId) {
            followed = false;
            return frame;
        }
        // Placed in a frame or anchored in text, it is drawn as no item of its own.
        if (object->container != qv::core::kNoId || object->anchorStory != qv::core::kNoId)
            return frame;
        const qv::model::PagePlacement page = document.pagePlacement(object->page);
        if (!page.page)
            return frame;
        if (page.spread < 0) {
            followed = false;
            return frame;
        }
        frame.listed = true;
        frame.spread = page.spread;
        frame.page = object->page;
        frame.order = itemOrder(layers, object, page.spread, false);
        return frame;
    }

    /// The order of `key`, listed on document spread `spread`, as `document` draws it.
    static bool keyOrder(const DocumentData& document, const QHash<Id, int>& layers, int spread, const FrameKey& key,
        PlanOrder& order)
    {
        const PageObject* object = document.object(key.frame);
        if (!object)
            return false;
        const PageObject& top = document.topLevelRecord(*object);
        // A master item is listed under the document page that shows it.
        const bool fromMaster = top.page != key.page;
        order = itemOrder(layers, &top, spread, fromMaster);
        if (!fromMaster && top.id != object->id)
            order.leaf = int(document.leafObjects(top.id).indexOf(object->id));
        return true;
    }

    /// Takes each frame out of the frame lists as `before` lists it and puts it in as `after` does.
    bool refileFrames()
    {
        QList<std::pair<Id, PlannedFrame>> entering;
        for (const Id id : std::as_const(m_frames)) {
            bool followed = true;
            // An object both snapshots share, whose stories came or went in neither, is filed alike.
            if (const PageObject* same = m_before.object(id); same && same == m_after.object(id)
                && !m_changed.contains(id) && storiesAlike(*same)) {
                m_planned.insert(id, plannedFrame(m_after, m_layersAfter, id, followed));
                if (!followed)
                    return false;
                continue;
            }
            const PlannedFrame older = plannedFrame(m_before, m_layersBefore, id, followed);
            const PlannedFrame newer = plannedFrame(m_after, m_layersAfter, id, followed);
            if (!followed)
                return false;
            m_planned.insert(id, newer);
            if (!m_changed.contains(id) && older.listed == newer.listed && older.page == newer.page
                && older.order == newer.order)
                continue;
            if (older.listed && !unlist(id, older))
                return false;
            if (newer.listed)
                entering.append({ id, newer });
        }
        // Out first, so that every frame left stands alike in both snapshots.
        for (const auto& [id, frame] : std::as_const(entering)) {
            FrameKeys& keys = m_plan.framesBySpread[frame.spread];
            const qsizetype at = lowerBound(keys, frame.order, [this, &frame](const FrameKey& key, PlanOrder& order) {
                return keyOrder(m_after, m_layersAfter, frame.spread, key, order);
            });
            if (at < 0)
                return false;
            keys.insert(at, FrameKey { id, frame.page });
        }
        return true;
    }

    /// Whether the text and path stories of `object` are in both snapshots or in neither.
    bool storiesAlike(const PageObject& object) const
    {
        return (m_before.story(object.story) != nullptr) == (m_after.story(object.story) != nullptr)
            && (m_before.story(object.textPath.story) != nullptr) == (m_after.story(object.textPath.story) != nullptr);
    }

    /// Takes `id`, listed as `frame` in `before`, out of its spread's frame list.
    bool unlist(Id id, const PlannedFrame& frame)
    {
        if (frame.spread >= m_plan.framesBySpread.size())
            return false;
        FrameKeys& keys = m_plan.framesBySpread[frame.spread];
        const auto orderOf = [this, &frame](const FrameKey& key, PlanOrder& order) {
            return keyOrder(m_before, m_layersBefore, frame.spread, key, order);
        };
        const qsizetype at = lowerBound(keys, frame.order, orderOf);
        if (at < 0 || at >= keys.size() || !(keys.at(at) == FrameKey { id, frame.page }))
            return false;
        keys.removeAt(at);
        return true;
    }

    /// The items drawn above `frame` that may wrap its text, as the build would give them.
    bool itemsAbove(const PlannedFrame& frame, ItemsAbove& above) const
    {
        const std::shared_ptr<const SpreadItems> items = m_plan.spreadItems.value(frame.spread);
        if (!items)
            return false;
        // No item that wraps came, went or moved: those of the spread's list are as they were.
        const qsizetype at = lowerBound(items->wrapping, frame.order, [this, &items, &frame](qsizetype position, PlanOrder& order) {
            const DrawItem& item = items->items.at(position);
            const PageObject* top = m_after.object(item.object);
            order = itemOrder(m_layersAfter, top, frame.spread, item.fromMaster);
            return top != nullptr;
        });
        if (at < 0)
            return false;
        above = ItemsAbove(items, at < items->wrapping.size() ? items->wrapping.at(at) : items->items.size());
        return true;
    }

    /// Makes the records of the reached stories that `after` holds and puts them in.
    bool placeRecords()
    {
        for (const Id id : std::as_const(m_stories)) {
            const qv::model::Story* story = m_after.story(id);
            if (!story)
                continue;
            QList<std::pair<PlanOrder, FramePlacement>> visits;
            for (const Id frame : m_candidates.value(id)) {
                const PlannedFrame planned = m_planned.value(frame);
                if (!planned.listed)
                    continue;
                const PageObject* object = m_after.object(frame);
                FramePlacement placement;
                placement.frame = frame;
                placement.page = planned.page;
                placement.spread = planned.spread;
                if (planned.text && object->story == id) {
                    FramePlacement framed = placement;
                    // An object that did not change stands where it stood, below the same items
                    // that wrap: its placement's items above are exact.
                    const auto kept = m_oldAbove.constFind(frame);
                    if (kept != m_oldAbove.cend() && !m_changed.contains(frame) && object == m_before.object(frame))
                        framed.itemsAbove = *kept;
                    else if (!itemsAbove(planned, framed.itemsAbove))
                        return false;
                    visits.append({ planned.order, framed });
                }
                if (planned.path && object->textPath.story == id) {
                    PlanOrder order = planned.order;
                    order.kind = kKindPath;
                    visits.append({ order, placement });
                }
            }
            if (visits.isEmpty())
                continue;
            std::sort(visits.begin(), visits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            StoryRecord record { { id, -1 }, visits.constFirst().first.kind == kKindPath, {}, visits.constFirst().first };
            record.frames.reserve(visits.size());
            for (auto& visit : visits)
                record.frames.append(std::move(visit.second));
            if (!record.pathText && record.frames.size() > 1)
                sortByThread(record.frames, story->frames);
            const auto at = std::lower_bound(m_plan.records.begin(), m_plan.records.end(), record.first,
                [](const StoryRecord& other, const PlanOrder& order) { return other.first < order; });
            m_plan.firstOf.insert(record.key, record.first);
            m_plan.keysOfStory.insert(id, { record.key });
            m_patch.placed.insert(record.key);
            m_plan.records.insert(at, std::move(record));
        }
        return true;
    }

    StoryPlan& m_plan;
    const DocumentData& m_before;
    const DocumentData& m_after;
    const QHash<Id, int> m_layersBefore;
    const QHash<Id, int> m_layersAfter;
    PlanPatch& m_patch;
    QSet<Id> m_stories; ///< stories whose records are made again
    QSet<Id> m_changed; ///< objects that changed for the plan
    QSet<Id> m_frames; ///< objects whose place in the frame lists may have changed
    QHash<Id, QSet<Id>> m_candidates; ///< per reached story, the objects that may be its frames
    QHash<Id, PlannedFrame> m_planned; ///< each of `m_frames` as `after` places it
    QHash<Id, ItemsAbove> m_oldAbove; ///< the items above each frame of the records taken out
};

} // namespace

qsizetype StoryPlan::indexOf(const StoryKey& key) const
{
    const auto first = firstOf.constFind(key);
    if (first == firstOf.cend())
        return -1;
    auto it = std::lower_bound(records.cbegin(), records.cend(), *first,
        [](const StoryRecord& record, const PlanOrder& order) { return record.first < order; });
    // Master records are placed by their layer alone: several may share an order.
    for (; it != records.cend() && it->first == *first; ++it) {
        if (it->key == key)
            return it - records.cbegin();
    }
    return -1;
}

StoryPlan buildStoryPlan(const DocumentData& document)
{
    StoryPlan plan;
    StoryPlanBuilder builder(document, plan);
    const int spreads = document.spreadCount();
    plan.framesBySpread.resize(spreads);
    plan.spreadItems.resize(spreads);
    for (int s = 0; s < spreads; ++s) {
        qv::core::MemoryReserve::throwIfSpent(); // a plan of many spreads stops where memory ran out
        builder.addSpread(document.spreadItems(s), s, qv::core::kNoId, s, plan.framesBySpread[s]);
    }
    for (int m = 0; m < document.masters.size(); ++m) {
        const qv::model::Master& master = document.masters.at(m);
        FrameKeys& keys = plan.framesByMaster[master.id];
        builder.addSpread(document.masterSpreadItems(master.id), -1, master.id, spreads + m, keys);
    }
    for (StoryRecord& record : plan.records) {
        const qv::model::Story* story = document.story(record.key.story);
        if (!story || record.pathText || record.frames.size() < 2)
            continue;
        sortByThread(record.frames, story->frames);
    }
    return plan;
}

bool patchStoryPlan(StoryPlan& plan, const DocumentData& before, const DocumentData& after,
    const qv::model::ChangeSet& change, PlanPatch& patch)
{
    return StoryPlanPatcher(plan, before, after, patch).run(change);
}

} // namespace qv::text::detail
