#pragma once

// Which items of a spread lie under a point or inside a marquee, and the outline and bounds of a
// selection: the geometric questions of the canvas and its tools, in spread coordinates (points).
// Free functions over an immutable snapshot; they keep no state and run on any thread.

#include "core/Id.h"
#include "render/paint/PaintOptions.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace qv::model {
class DocumentData;
struct PageObject;
}

namespace qv::render {

/// How an object is hit; the numbers are stable.
enum class HitKind : quint8 {
    None = 0,
    Fill = 1, ///< inside a filled closed outline
    Stroke = 2, ///< on the outline or its stroke
    FrameInterior = 3, ///< inside a text or graphic frame
};

/// What a hit test looks at.
struct HitOptions
{
    double tolerance = 0; ///< points
    bool includeLocked = false; ///< locked items can be hit
    bool includeMasterItems = false; ///< master items shown on a document page can be hit
    bool selectLeaf = false; ///< act on the object hit rather than its top-level item
    bool enterFrames = false; ///< hits inside a frame's content report the content
    SharedPaintList items; ///< the spread's visible items, when known: of the same snapshot
};

/// The answer of `hitTestItem`.
struct ObjectHit
{
    core::Id object = core::kNoId; ///< the object hit; 0 for no hit
    HitKind kind = HitKind::None;
    core::Id frame = core::kNoId; ///< innermost frame whose content was hit; else 0
    core::Id content = core::kNoId; ///< that frame's content; else 0
};

/// One item under a point, as `itemsAt` lists it.
struct ItemHit
{
    core::Id object = core::kNoId; ///< what to act on (see `itemsAt`)
    core::Id leaf = core::kNoId; ///< the object actually hit
    core::Id item = core::kNoId; ///< the top-level item of the paint list
    core::Id frame = core::kNoId; ///< as in ObjectHit
    HitKind kind = HitKind::None;
    bool fromMaster = false; ///< a master item shown on a document page
    core::Id page = core::kNoId; ///< the page the item is shown on
    QPointF offset; ///< the item's offset in the spread
};

/// How one object that is not a group is hit; `transform` maps its parent's space to the spread.
HitKind hitTestObject(const model::DocumentData& doc, const model::PageObject& object,
    const QTransform& transform, QPointF point, double tolerance);

/// How an object with its group members and frame content is hit; no hit beyond the nesting limit.
ObjectHit hitTestItem(const model::DocumentData& doc, core::Id id, const QTransform& transform, QPointF point,
    const HitOptions& options, int depth = 0);

/// Every item of the spread under the point, topmost first. `object` is the leaf with `selectLeaf`,
/// else the frame's content for a hit inside a frame, else the top-level item.
QList<ItemHit> itemsAt(
    const model::DocumentData& doc, const SpreadRef& spread, QPointF point, const HitOptions& options);

/// The topmost entry of `itemsAt`, or an empty hit.
ItemHit itemAt(const model::DocumentData& doc, const SpreadRef& spread, QPointF point, const HitOptions& options);

/// The top-level items a marquee touches, in painting order; only the options' lock and master
/// switches are used.
QList<core::Id> itemsInRect(
    const model::DocumentData& doc, const SpreadRef& spread, QRectF rect, const HitOptions& options);

/// The outline of an item (every leaf, hidden ones too) in spread coordinates, moved by `offset`.
QPainterPath itemOutline(const model::DocumentData& doc, core::Id id, QPointF offset);

/// The united bounds of objects: painted (stroke, arrowheads and shadow) or geometric; null when
/// none of them is an object with bounds.
QRectF selectionBounds(const model::DocumentData& doc, const QList<core::Id>& ids, bool painted);

} // namespace qv::render
