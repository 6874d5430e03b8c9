#include "model/story/TextAttributes.h"

#include <QHash>

#include <mutex>

namespace qv::model {

namespace {

/// Styles whose plain record is kept for sharing; past it the table starts again (records
/// already handed out stay valid, later ones are simply not shared with them).
constexpr qsizetype kMaxSharedStyles = 4096;

/// One record per style for records of a style without overrides, the common case by far: the
/// stories of a large table or a loaded book then share a handful of records instead of one
/// each, and so do the snapshot's format caches keyed by record.
template<typename Attr>
std::shared_ptr<const Attr> sharedStyleRecord(qv::core::Id style)
{
    static std::mutex mutex;
    static QHash<qv::core::Id, std::shared_ptr<const Attr>> records;
    std::lock_guard lock(mutex);
    const auto found = records.constFind(style);
    if (found != records.cend())
        return *found;
    if (records.size() >= kMaxSharedStyles)
        records.clear();
    auto record = std::make_shared<const Attr>(Attr { style, {} });
    records.insert(style, record);
    return record;
}

} // namespace

CharAttrPtr makeCharAttr(const CharAttr& attr)
{
    if (attr.props.isEmpty())
        return attr.style == qv::core::kNoId ? CharAttrPtr() : sharedStyleRecord<CharAttr>(attr.style);
    return std::make_shared<const CharAttr>(attr);
}

ParaAttrPtr makeParaAttr(qv::core::Id style, const ParaProps& props)
{
    if (props.isEmpty())
        return style == qv::core::kNoId ? ParaAttrPtr() : sharedStyleRecord<ParaAttr>(style);
    return std::make_shared<const ParaAttr>(ParaAttr{style, props});
}

bool sameCharAttr(const CharAttrPtr& a, const CharAttrPtr& b)
{
    if (a == b)
        return true;
    return a && b && *a == *b;
}

bool sameParaAttr(const ParaAttrPtr& a, const ParaAttrPtr& b)
{
    if (a == b)
        return true;
    return a && b && *a == *b;
}

} // namespace qv::model
