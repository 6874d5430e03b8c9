/*
 * Stacks slots downward from the previous baseline at one left edge, counting a negative width as
 * zero.
 */
#include "text/linebreak/LineSlots.h"

#include <algorithm>

namespace qv::text {

LinePlacement SimpleLineProvider::operator()(const LineRequest& request) const
{
    const double w = widthFor ? widthFor(request.index) : width;
    LinePlacement placement;
    placement.left = left;
    placement.right = std::max(0.0, w) + left;
    placement.baseline = request.previousBaseline
        + (request.index == 0 && firstLineUsesAscent ? request.ascent : request.leading);
    if (snap && request.alignToGrid)
        placement.baseline = snap(placement.baseline);
    // With `widthFor` the next slot may be wider or narrower, so this answer cannot stand for it.
    placement.reusable = !widthFor;
    placement.column = 0;
    return placement;
}

} // namespace qv::text
