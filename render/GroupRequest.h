#pragma once

#include "core/Id.h"
#include "model/PropertyValues.h"

#include <QRectF>

namespace qv::render {

/// An object the painter is about to paint as one group, with the effects that apply to it as a whole.
struct GroupRequest
{
    core::Id object = core::kNoId; ///< the object painted
    core::Id parent = core::kNoId; ///< its group, else the frame holding it as content, else 0
    bool isGroup = false; ///< the object is a group
    bool isContent = false; ///< the object sits in a frame as content, not in a group
    int depth = 0; ///< nesting depth below the top-level item
    double opacity = 1; ///< 0..1
    model::BlendMode blendMode = model::BlendMode::normal; ///< how the group blends with what lies below
    bool hasShadow = false; ///< the object casts a drop shadow
    QRectF bounds; ///< painted bounds without effects, before the item transform; null on the direct path
};

} // namespace qv::render
