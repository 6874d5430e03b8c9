#pragma once

#include "core/Id.h"
#include "model/CharProps.h"
#include "model/ParaProps.h"

#include <memory>

namespace qv::model {

/// The formatting of a run: a character style and the run's own overrides.
/// Shared between runs, chunks and snapshots; never changed once shared.
struct CharAttr
{
    qv::core::Id style = qv::core::kNoId;
    CharProps props;

    /// Same style and equal property sets.
    friend bool operator==(const CharAttr&, const CharAttr&) = default;
};

/// The formatting of a paragraph: a paragraph style and its own overrides.
struct ParaAttr
{
    qv::core::Id style = qv::core::kNoId;
    ParaProps props;

    /// Same style and equal property sets.
    friend bool operator==(const ParaAttr&, const ParaAttr&) = default;
};

/// A shared run attribute; empty means no style and no overrides.
using CharAttrPtr = std::shared_ptr<const CharAttr>;
/// A shared paragraph attribute; empty means no style and no overrides.
using ParaAttrPtr = std::shared_ptr<const ParaAttr>;

/// A shared copy of `attr`, or an empty pointer when it has no style and no field set; a style
/// without overrides gets the one record kept for that style.
CharAttrPtr makeCharAttr(const CharAttr& attr);
/// A shared record of `style` and `props`, or an empty pointer when both are empty; a style
/// without overrides gets the one record kept for that style.
ParaAttrPtr makeParaAttr(qv::core::Id style, const ParaProps& props);

/// True for the same pointer (both empty included) or two records with equal
/// style and props; an empty pointer never equals a record.
bool sameCharAttr(const CharAttrPtr& a, const CharAttrPtr& b);
/// The paragraph counterpart of sameCharAttr.
bool sameParaAttr(const ParaAttrPtr& a, const ParaAttrPtr& b);

} // namespace qv::model
