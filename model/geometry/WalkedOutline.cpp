/*
 * Builds the outline first and the walker from it, before the outline is moved into the result.
 */
#include "model/geometry/WalkedOutline.h"

namespace qv::model {

WalkedOutline walkedOutline(const PageObject& object, const CornerOptions& corners)
{
    QPainterPath outline = objectOutline(object, corners);
    PathWalker walk(outline);
    return { OutlineKey::of(object, corners), std::move(outline), std::move(walk) };
}

} // namespace qv::model
