#pragma once

// An object's outline made together with a walker along it: what text on a path is set along and
// what its handles are placed on.

#include "model/PageObject.h"
#include "model/PropertyValues.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/geometry/PathWalker.h"

#include <QPainterPath>

namespace qv::model {

/// An object's outline, the key it was made for and a walker along it. Making one costs a walk
/// over every point of the path, so callers keep the last one while its key holds; once made it
/// is only read (the walker through its const queries), so any thread may read it.
struct WalkedOutline
{
    OutlineKey key; ///< what the outline was made from
    QPainterPath outline; ///< `objectOutline` of the object drawn with its corner options
    PathWalker walk; ///< along `outline`
};

/// The outline of `object` drawn with `corners`, its key and its walker.
WalkedOutline walkedOutline(const PageObject& object, const CornerOptions& corners);

} // namespace qv::model
