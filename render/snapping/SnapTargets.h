#pragma once

// The lines of a spread that a drag, draw or resize can snap to: page edges and centres, bleed
// edges, margins, column edges, ruler guides and the edges and centres of other items.

#include "core/Id.h"
#include "render/paint/PaintOptions.h"

#include <QList>
#include <QRectF>

namespace qv::model {
class DocumentData;
}

namespace qv::render {

/// Where a snap line comes from; the numbers are stable.
enum class SnapTargetKind : quint8 {
    ObjectEdge = 0,
    ObjectCenter = 1,
    PageEdge = 2,
    PageCenter = 3,
    Margin = 4,
    Column = 5,
    Guide = 6,
    Bleed = 7,
};

/// One snap line.
struct SnapTarget
{
    double value = 0; ///< the x of a vertical line or the y of a horizontal one, in spread points
    SnapTargetKind kind = SnapTargetKind::ObjectEdge;
    core::Id source = core::kNoId; ///< the page, guide or top-level item it comes from
};

/// The snap lines of a spread.
struct SnapTargets
{
    QList<SnapTarget> vertical; ///< x values
    QList<SnapTarget> horizontal; ///< y values
};

/// Which snap lines to collect.
struct SnapTargetOptions
{
    bool objects = false;
    bool pages = false;
    bool margins = false;
    bool columns = false;
    bool guides = false;
    bool bleed = false;
    QList<core::Id> excluded; ///< items that give no lines (those being moved)
    QRectF region; ///< when valid, only items whose bounds intersect it give lines
};

/// The snap lines of a spread, page by page, then guides (masters' and locked ones included), then
/// items bottom first (locked and master items included, hidden ones not). Equal values are kept.
SnapTargets snapTargets(const model::DocumentData& doc, const SpreadRef& spread, const SnapTargetOptions& options);

} // namespace qv::render
