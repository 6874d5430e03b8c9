/*
 * Computes the rectangles that clipping, culling and image sizes rest on: page boxes with bleed or
 * slug, and the area an object paints. Page boxes start from the page's place in its spread and
 * grow just where an edge faces out. For object bounds, sceneBounds looks up the record and
 * recordSceneBounds measures it, calling back into sceneBounds for group members. A null rectangle
 * stands for nothing to measure, such as an unknown id or an empty group.
 */
#include "render/page/PagePainter.h"

#include "model/geometry/ObjectGeometry.h"
#include "model/snapshot/DocumentData.h"
#include "render/effects/Compositing.h"
#include "render/shapes/ShapePainter.h"

#include <algorithm>

namespace qv::render {

namespace {

/// Growth of a painted area with no width or height, so that a hairline still has an area to cull by.
constexpr double kFlatBoundsGrowth = 0.5;
/// Extra reach of a shadow beyond its blur, for antialiasing.
constexpr double kShadowMargin = 1;

/// The four outward extensions of a page box, inside and outside placed on the page's sides.
core::Sides sidesForPage(core::Sides sides, int side)
{
    // The stored left value is the inside edge, which lies on the right of a left page. Left 0 and
    // right 9 become left 9 and right 0 there.
    if (side == model::kPageSideLeft)
        std::swap(sides.left, sides.right);
    return sides;
}

/// The page grown by the bleed (and the slug when `withSlug`) on the edges that face out of its spread.
QRectF pageBoxWithBleed(const model::DocumentData& doc, core::Id page, bool withSlug)
{
    const model::PagePlacement placement = doc.pagePlacement(page);
    if (!placement.page)
        return {};
    const model::SpreadLayout spread = doc.spreadOf(page);
    core::Sides grow = sidesForPage(doc.settings.bleed, placement.side);
    // Bleed and slug both count from the page edge, so the larger one wins instead of their sum:
    // bleed 9 with slug 20 gives 20, with slug 5 it gives 9.
    if (withSlug) {
        const core::Sides slug = sidesForPage(doc.settings.slug, placement.side);
        grow.top = std::max(grow.top, slug.top);
        grow.bottom = std::max(grow.bottom, slug.bottom);
        grow.left = std::max(grow.left, slug.left);
        grow.right = std::max(grow.right, slug.right);
    }
    // Edges shared with a neighbour do not grow, or the box would reach into the next page. Of
    // three pages, the first keeps its left growth, the last its right, and the middle one just
    // top and bottom.
    if (placement.position != 0)
        grow.left = 0;
    if (placement.position != spread.pages.size() - 1)
        grow.right = 0;
    return placement.rect.adjusted(-grow.left, -grow.top, grow.right, grow.bottom);
}

} // namespace

QRectF bleedBox(const model::DocumentData& doc, core::Id page)
{
    return pageBoxWithBleed(doc, page, false);
}

QRectF slugBox(const model::DocumentData& doc, core::Id page)
{
    return pageBoxWithBleed(doc, page, true);
}

QRectF pageBox(const model::DocumentData& doc, core::Id page, PageClip clip)
{
    switch (clip) {
    case PageClip::bleed:
        return bleedBox(doc, page);
    case PageClip::slug:
        return slugBox(doc, page);
    default:
        return doc.pageRect(page);
    }
}

namespace {

/// `sceneBounds` of a record at hand.
QRectF recordSceneBounds(const model::DocumentData& doc, const model::PageObject& object, const QTransform& transform,
    bool withEffects, int depth)
{
    const model::ObjectAppearance appearance = doc.appearance(object);
    QRectF bounds;
    if (object.kind == model::ObjectKind::group) {
        for (const core::Id member : object.children) {
            // Members are measured with their effects even when `withEffects` is false. The flag
            // leaves out this object's own shadow, while the members' shadows are part of what the
            // group paints.
            const QRectF b = sceneBounds(doc, member, transform, true, depth + 1);
            if (!b.isNull())
                bounds = bounds.united(b);
        }
    } else {
        // Added before the transform, so the stroke's reach scales and turns with the object.
        const double outset = strokeOutset(object, appearance);
        const QRectF local = model::objectBounds(object).adjusted(-outset, -outset, outset, outset);
        bounds = (object.transform * transform).mapRect(local);
        // A line of 100 × 0 becomes 101 × 1. A single point also stops being a null rectangle,
        // which callers would take for nothing to paint.
        if (bounds.width() == 0 || bounds.height() == 0)
            bounds.adjust(-kFlatBoundsGrowth, -kFlatBoundsGrowth, kFlatBoundsGrowth, kFlatBoundsGrowth);
    }
    const model::DropShadow& shadow = appearance.shadow;
    if (withEffects && shadow.on && !bounds.isNull()) {
        // The offset is applied after the object's transform, so rotating the object does not turn
        // its shadow. For bounds from (0, 0) to (100, 50), offset (7, 7) and blur 5, the reach is
        // 6, the shadow covers (1, 1) to (113, 63), and the union ends at (113, 63).
        const double reach = shadowBlur(shadow) + kShadowMargin;
        bounds
            = bounds.united(bounds.translated(shadowOffset(shadow)).adjusted(-reach, -reach, reach, reach));
    }
    return bounds;
}

} // namespace

QRectF sceneBounds(
    const model::DocumentData& doc, core::Id id, const QTransform& transform, bool withEffects, int depth)
{
    const model::PageObject* object = doc.object(id);
    // Uses the same depth limit as paintItem, which also ends a group that contains itself.
    if (!object || depth > model::kMaxNestingDepth)
        return {};
    return recordSceneBounds(doc, *object, transform, withEffects, depth);
}

QRectF sceneBoundsAt(const model::DocumentData& doc, core::Id id, QPointF offset)
{
    const model::PageObject* object = doc.object(id);
    return object ? sceneBoundsAt(doc, *object, offset) : QRectF();
}

QRectF sceneBoundsAt(const model::DocumentData& doc, const model::PageObject& object, QPointF offset)
{
    // Covers the object's parents alone; recordSceneBounds puts the object's own transform in
    // front of it.
    const QTransform enclosing = doc.enclosingTransform(object);
    return recordSceneBounds(doc, object, enclosing * QTransform::fromTranslate(offset.x(), offset.y()), true, 0);
}

} // namespace qv::render
