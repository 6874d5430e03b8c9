#include "model/story/TextAttributes.h"

namespace qv::model {

CharAttrPtr makeCharAttr(const CharAttr& attr)
{
    if (attr.style == qv::core::kNoId && attr.props.isEmpty())
        return {};
    return std::make_shared<const CharAttr>(attr);
}

ParaAttrPtr makeParaAttr(qv::core::Id style, const ParaProps& props)
{
    if (style == qv::core::kNoId && props.isEmpty())
        return {};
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
