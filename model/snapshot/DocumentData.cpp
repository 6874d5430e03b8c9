/*
 * Gives an empty snapshot three separate cache holders, which copies of it then share.
 */
#include "model/snapshot/DocumentData.h"

#include "model/snapshot/SnapshotCaches.h"
#include "model/story/Story.h"

namespace qv::model {

// Allocated up front because `objectOrderCache` locks `objectCache->mutex` without a null check.
DocumentData::DocumentData()
    : pageCache(std::make_shared<Caches>())
    , objectCache(std::make_shared<Caches>())
    , styleCache(std::make_shared<Caches>())
{
}

DocumentData::DocumentData(const DocumentData& other) = default;
DocumentData& DocumentData::operator=(const DocumentData& other) = default;
DocumentData::~DocumentData() = default;

} // namespace qv::model
