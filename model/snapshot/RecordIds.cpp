/*
 * Gathers the ids in a snapshot through one walk, which the search for the largest id reuses and
 * the choice of the next counter value builds on, so a record list left out of the walk is also
 * ignored when new ids are chosen.
 */
#include "model/snapshot/RecordIds.h"

#include "model/snapshot/DocumentData.h"

#include <algorithm>

namespace qv::model {

using qv::core::Id;

void forEachRecordId(const DocumentData& data, const std::function<void(Id)>& visit)
{
    const auto visitList = [&visit](const auto& list) {
        for (const auto& record : list)
            visit(record.id);
    };
    const auto visitKeys = [&visit](const auto& map) {
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            visit(it.key());
    };
    visitKeys(data.objects);
    visitKeys(data.stories);
    visitKeys(data.tables);
    visitList(data.pages);
    for (const Master& master : data.masters) {
        visit(master.id);
        visitList(master.pages);
    }
    visitList(data.layers);
    visitList(data.guides);
    visitList(data.swatches);
    visitList(data.paragraphStyles);
    visitList(data.characterStyles);
    visitList(data.objectStyles);
    visitList(data.settings.tocs);
    visitKeys(data.embedded);
}

Id maxUsedId(const DocumentData& data)
{
    Id largest = qv::core::kNoId;
    forEachRecordId(data, [&largest](Id id) {
        // The strict bound keeps `maxUsedId(data) + 1` in `nextFreeId` from passing kMaxExactId.
        if (id < qv::core::kMaxExactId)
            largest = std::max(largest, id);
    });
    return largest;
}

Id nextFreeId(const DocumentData& data)
{
    // A stored counter past the bound becomes kNoId, which `maxUsedId(data) + 1` always exceeds,
    // so it drops out of the maximum.
    const Id stored = data.nextId <= qv::core::kMaxExactId ? data.nextId : qv::core::kNoId;
    // With a stored 30 and a largest id of 41, the result is 42, provided kFirstFreeId is no
    // higher.
    return std::max({ stored, maxUsedId(data) + 1, qv::core::kFirstFreeId });
}

} // namespace qv::model
