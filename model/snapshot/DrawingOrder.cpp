#include "model/snapshot/DocumentData.h"
#include "model/PageObject.h"
#include "model/snapshot/SnapshotCaches.h"

#include <QSet>

#include <algorithm>
#include <tuple>

namespace qv::model {

using core::Id;

namespace {

/// Layer index of an object whose layer is unknown: below every known layer.
constexpr int kUnknownLayer = -1;
/// Source key of a master item: below the page's own objects of the same layer.
constexpr int kSourceMaster = 0;
/// Source key of one of the page's own objects.
constexpr int kSourcePage = 1;

QHash<Id, int> layerIndices(const QList<Layer>& layers)
{
    QHash<Id, int> indices;
    indices.reserve(layers.size());
    for (int i = 0; i < layers.size(); ++i)
        indices.insert(layers.at(i).id, i);
    return indices;
}

bool isTopLevel(const PageObject& object)
{
    return object.group == core::kNoId && object.container == core::kNoId
        && object.anchorStory == core::kNoId;
}

/// Where an object stacks among its page's: layer index, z, id; bottom first.
using StackKey = std::tuple<int, qint64, Id>;
using Stack = DocumentData::ObjectOrder::Stack;

/// The stack of `page` in `order`; empty when the page has no object.
const Stack& stackOf(const DocumentData::ObjectOrder& order, Id page)
{
    static const Stack kNone;
    const Stack* stack = order.byPage.find(page);
    return stack ? *stack : kNone;
}

/// The stack key of `object` under the layer indices `layers`.
StackKey stackKeyOf(const QHash<Id, int>& layers, const PageObject& object)
{
    return StackKey(layers.value(object.layer, kUnknownLayer), object.z, object.id);
}

/// The ids of `stack`, sorted bottom first.
QList<Id> stackedIds(QList<StackKey>& stack)
{
    std::sort(stack.begin(), stack.end());
    QList<Id> ids;
    ids.reserve(stack.size());
    for (const StackKey& key : std::as_const(stack))
        ids.append(std::get<2>(key));
    return ids;
}

std::unique_ptr<DocumentData::ObjectOrder> buildObjectOrder(const DocumentData& data)
{
    auto order = std::make_unique<DocumentData::ObjectOrder>();
    const QHash<Id, int> layers = layerIndices(data.layers);
    QHash<Id, QList<StackKey>> stacks;
    for (auto it = data.objects.cbegin(); it != data.objects.cend(); ++it) {
        const PageObject& object = **it;
        if (!isTopLevel(object))
            continue;
        stacks[object.page].append(stackKeyOf(layers, object));
        if (object.masterItem != core::kNoId)
            order->overrides.insert({object.page, object.masterItem}, object.id);
    }
    for (auto it = stacks.begin(); it != stacks.end(); ++it)
        order->byPage.insert(it.key(), Stack(stackedIds(*it)));
    return order;
}

/// `order` with each page that the `moved` objects leave or enter stacked again as `newer`
/// stacks it: many objects coming at once, as a duplicate of a thousand, take one sort of their
/// pages rather than a search and an insert each, and the other pages stay as they are. Null when
/// `order` lists an object `newer` lacks.
std::unique_ptr<DocumentData::ObjectOrder> restackedPages(std::unique_ptr<DocumentData::ObjectOrder> order,
    const DocumentData& older, const DocumentData& newer, const QList<Id>& moved)
{
    const QHash<Id, int> layers = layerIndices(newer.layers);
    const QSet<Id> movedIds(moved.cbegin(), moved.cend());
    QHash<Id, QList<StackKey>> entering; // by page
    QSet<Id> pages;
    for (const Id id : moved) {
        if (const PageObject* before = older.object(id); before && isTopLevel(*before))
            pages.insert(before->page);
        if (const PageObject* after = newer.object(id); after && isTopLevel(*after)) {
            pages.insert(after->page);
            entering[after->page].append(stackKeyOf(layers, *after));
        }
    }
    for (const Id page : std::as_const(pages)) {
        QList<StackKey> stack = entering.value(page);
        for (const Id id : stackOf(*order, page)) {
            if (movedIds.contains(id))
                continue;
            const PageObject* object = newer.object(id);
            if (!object)
                return nullptr;
            stack.append(stackKeyOf(layers, *object));
        }
        if (stack.isEmpty())
            order->byPage.remove(page);
        else
            order->byPage.insert(page, Stack(stackedIds(stack)));
    }
    return order;
}

/// The master whose items show on a page: a document page's master, or a master page's parent.
Id shownMaster(const DocumentData& data, const DocumentData::PageLayout::Placement& placement)
{
    if (placement.pageIndex >= 0)
        return data.pages.at(placement.pageIndex).master;
    return data.masters.at(placement.masterIndex).basedOn;
}

/// A drawing-list item with the keys it is sorted by.
struct SortedItem
{
    DrawItem item;
    int layer = kUnknownLayer;
    int source = kSourcePage;
    int level = 0;
    qint64 z = 0;
};

/// Builds drawing lists from the two cached structures, fetched one after the other.
class DrawListBuilder
{
public:
    DrawListBuilder(const DocumentData& data, const DocumentData::PageLayout& layout,
        const DocumentData::ObjectOrder& order)
        : m_data(data)
        , m_layout(layout)
        , m_order(order)
        , m_layers(layerIndices(data.layers))
    {
    }

    /// Adds the items of the masters shown on one page, bottom master first.
    void addMasterItems(Id pageId, Id masterId, int side, const QRectF& pageRect)
    {
        const QList<Id> chain = m_data.masterChain(masterId);
        for (int level = 0; level < chain.size(); ++level) {
            const Id masterPage = m_data.masterPageId(chain.at(level), side);
            if (masterPage == core::kNoId || masterPage == pageId)
                continue;
            const QRectF masterRect = m_layout.value(masterPage).rect;
            const QPointF offset = pageRect.topLeft() - masterRect.topLeft();
            for (const Id id : stackOf(m_order, masterPage)) {
                if (m_order.overrides.contains({pageId, id}))
                    continue;
                add(DrawItem{id, pageId, true, offset}, kSourceMaster, level);
            }
        }
    }

    /// Adds the master items and then the page's own objects of every page of a spread.
    void addSpread(const SpreadLayout& spread)
    {
        for (const Id pageId : spread.pages) {
            const auto* it = m_layout.find(pageId);
            if (!it)
                continue;
            addMasterItems(pageId, shownMaster(m_data, *it), it->side, it->rect);
            for (const Id id : stackOf(m_order, pageId))
                add(DrawItem{id, pageId, false, QPointF()}, kSourcePage, 0);
        }
    }

    /// The items in drawing order, bottom first.
    QList<DrawItem> finish()
    {
        std::stable_sort(m_items.begin(), m_items.end(), [](const SortedItem& a, const SortedItem& b) {
            return std::tuple(a.layer, a.source, a.level, a.z, a.item.object)
                < std::tuple(b.layer, b.source, b.level, b.z, b.item.object);
        });
        QList<DrawItem> items;
        items.reserve(m_items.size());
        for (const SortedItem& sorted : std::as_const(m_items))
            items.append(sorted.item);
        return items;
    }

private:
    void add(const DrawItem& item, int source, int level)
    {
        SortedItem sorted{item, kUnknownLayer, source, level, 0};
        if (const PageObject* object = m_data.object(item.object)) {
            sorted.layer = m_layers.value(object->layer, kUnknownLayer);
            sorted.z = object->z;
        }
        m_items.append(sorted);
    }

    const DocumentData& m_data;
    const DocumentData::PageLayout& m_layout;
    const DocumentData::ObjectOrder& m_order;
    QHash<Id, int> m_layers;
    QList<SortedItem> m_items;
};

QList<DrawItem> filterItems(const DocumentData& data, QList<DrawItem> items, int filter)
{
    if (filter == kItemFilterAll)
        return items;
    // The same walk as the visibility and printing queries: hidden or non-printing ancestors and
    // the top object's layer decide.
    items.removeIf([&](const DrawItem& item) {
        return filter == kItemFilterVisible ? !data.isVisible(item.object) : !data.isPrinted(item.object);
    });
    return items;
}

/// Exactly what buildObjectOrder reads of an object.
auto orderKey(const PageObject& object)
{
    return std::make_tuple(isTopLevel(object), object.page, object.layer, object.z, object.masterItem);
}

/// Where in `stack`, ordered as `data` stacks its objects, an object of `data` with the stack key
/// `key` goes: the first place whose object stacks at or above it.
qsizetype stackPlace(const Stack& stack, const DocumentData& data, const QHash<Id, int>& layers, const StackKey& key)
{
    const auto at = std::lower_bound(stack.cbegin(), stack.cend(), key, [&](Id other, const StackKey& wanted) {
        const PageObject* object = data.object(other);
        return object && stackKeyOf(layers, *object) < wanted;
    });
    return at - stack.cbegin();
}

/// Whether an object, absent from one snapshot or not, stands elsewhere in the other's order.
bool movesInOrder(const PageObject* before, const PageObject* after)
{
    return !before || !after || orderKey(*before) != orderKey(*after);
}

} // namespace

bool sameObjectOrder(const DocumentData& older, const DocumentData& newer, const QList<Id>& differing)
{
    for (const Id id : differing) {
        if (movesInOrder(older.object(id), newer.object(id)))
            return false;
    }
    return true;
}

std::unique_ptr<DocumentData::ObjectOrder> patchedObjectOrder(
    const DocumentData& older, const DocumentData& newer, const QList<Id>& differing, bool olderGoes)
{
    // Past this many objects that come, go or restack, their pages are stacked again in one sort.
    constexpr qsizetype kMostPatched = 64;
    QList<Id> moved;
    for (const Id id : differing) {
        const PageObject* before = older.object(id);
        const PageObject* after = newer.object(id);
        if (!movesInOrder(before, after))
            continue;
        // Two overrides of one master item keep the one the build meets last: leave that to it.
        if ((before && before->masterItem != core::kNoId) || (after && after->masterItem != core::kNoId))
            return nullptr;
        moved.append(id);
    }
    std::unique_ptr<DocumentData::ObjectOrder> order;
    {
        // The commit that asks runs on the GUI thread, which must not wait while a render thread
        // builds this very order (milliseconds among thousands of objects): the new snapshot
        // then builds its own when asked.
        std::unique_lock lock(older.objectCache->mutex, std::try_to_lock);
        if (!lock.owns_lock() || !older.objectCache->objectOrder)
            return nullptr; // nothing built to patch: the new snapshot builds its own when asked
        if (olderGoes && older.objectCache.use_count() == 1) {
            // Its stacks then have one holder each, and a patch adds to them in place.
            order = std::move(older.objectCache->objectOrder);
        } else {
            order = std::make_unique<DocumentData::ObjectOrder>(*older.objectCache->objectOrder);
        }
    }
    if (moved.size() > kMostPatched)
        return restackedPages(std::move(order), older, newer, moved);
    // Out first, so that every id left stacks alike in both snapshots; then each goes in where
    // the new snapshot stacks it. Both layer lists are equal, and each stack is sorted as the
    // snapshot it is taken from stacks its objects: an object is found by a search of its stack.
    const QHash<Id, int> layers = layerIndices(newer.layers);
    for (const Id id : std::as_const(moved)) {
        const PageObject* before = older.object(id);
        if (!before || !isTopLevel(*before))
            continue;
        const Stack* stack = order->byPage.find(before->page);
        if (!stack)
            return nullptr;
        qsizetype at = stackPlace(*stack, older, layers, stackKeyOf(layers, *before));
        if (at >= stack->size() || stack->at(at) != id)
            at = stack->indexOf(id); // an order not sorted as expected: still exact
        if (at < 0)
            return nullptr;
        if (stack->size() == 1) {
            order->byPage.remove(before->page);
            continue;
        }
        order->byPage[before->page].removeAt(at);
    }
    for (const Id id : std::as_const(moved)) {
        const PageObject* after = newer.object(id);
        if (!after || !isTopLevel(*after))
            continue;
        Stack& ids = order->byPage[after->page];
        ids.insert(stackPlace(std::as_const(ids), newer, layers, stackKeyOf(layers, *after)), id);
    }
    return order;
}

const DocumentData::ObjectOrder& DocumentData::objectOrderCache() const
{
    // The structure is never changed once stored, so readers use it after unlocking.
    std::lock_guard lock(objectCache->mutex);
    if (!objectCache->objectOrder)
        objectCache->objectOrder = buildObjectOrder(*this);
    return *objectCache->objectOrder;
}

QList<Id> DocumentData::objectsOnPage(Id pageId) const
{
    return stackOf(objectOrderCache(), pageId).toList();
}

Id DocumentData::masterItemOverride(Id pageId, Id masterItem) const
{
    return objectOrderCache().overrides.value({pageId, masterItem}, core::kNoId);
}

QList<Id> DocumentData::overridesOnPage(Id pageId) const
{
    QList<Id> result;
    for (const Id id : stackOf(objectOrderCache(), pageId)) {
        const PageObject* found = object(id);
        if (found && found->masterItem != core::kNoId)
            result.append(id);
    }
    return result;
}

QList<DrawItem> DocumentData::masterItemsOfPage(Id pageId) const
{
    const PageLayout& layout = pageLayoutCache();
    const ObjectOrder& order = objectOrderCache();
    const auto* it = layout.find(pageId);
    if (!it)
        return {};
    DrawListBuilder builder(*this, layout, order);
    builder.addMasterItems(pageId, shownMaster(*this, *it), it->side, it->rect);
    return builder.finish();
}

QList<DrawItem> DocumentData::spreadItems(int index) const
{
    const PageLayout& layout = pageLayoutCache();
    const ObjectOrder& order = objectOrderCache();
    DrawListBuilder builder(*this, layout, order);
    builder.addSpread(layout.spreads.value(index));
    return builder.finish();
}

QList<DrawItem> DocumentData::spreadItems(int index, int filter) const
{
    return filterItems(*this, spreadItems(index), filter);
}

QList<DrawItem> DocumentData::masterSpreadItems(Id masterId) const
{
    const PageLayout& layout = pageLayoutCache();
    const ObjectOrder& order = objectOrderCache();
    DrawListBuilder builder(*this, layout, order);
    builder.addSpread(layout.masterSpreads.value(masterId));
    return builder.finish();
}

QList<DrawItem> DocumentData::masterSpreadItems(Id masterId, int filter) const
{
    return filterItems(*this, masterSpreadItems(masterId), filter);
}

} // namespace qv::model
