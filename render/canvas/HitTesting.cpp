#include "render/canvas/HitTesting.h"

#include "model/geometry/ObjectGeometry.h"
#include "model/snapshot/DocumentData.h"
#include "render/page/PagePainter.h"
#include "render/shapes/ShapePainter.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace qv::render {

namespace {

using core::Id;

/// Below this many device units per local unit an object has collapsed and cannot be hit.
constexpr double kCollapsedScale = 1e-9;
/// Narrowest stroke a hit is tested against, so that a zero tolerance still finds the outline.
constexpr double kThinnestHitStroke = 1e-6;
/// How closely a stroke tested for hits follows a curve it cannot be stroked on, in object units.
constexpr double kHitFlattening = 0.01;
/// Width of the hairline a marquee must cross to take an outline that encloses no area.
constexpr double kMarqueeHairline = 0.01;
/// Growth of an outline's bounds before a marquee is tested against them, so that a flat outline
/// still has an area to intersect.
constexpr double kMarqueeBoundsGrowth = 1e-6;

/// The scale of a transform's linear part: the square root of its area factor.
double linearScale(const QTransform& t)
{
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

/// True when `point` lies on `path` stroked with `width`, round caps and joins.
bool strokeHits(const QPainterPath& path, double width, QPointF point)
{
    const double w = std::max(kThinnestHitStroke, width);
    QPainterPathStroker stroker;
    stroker.setWidth(w);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(strokablePath(path, w, kHitFlattening)).contains(point);
}

/// The corner effects `object` is drawn with: its own, else its style's. The outline needs no
/// more of its look, and resolving the whole look of each of thousands of objects costs more than
/// the outline.
model::CornerOptions cornersOf(const model::DocumentData& doc, const model::PageObject& object)
{
    return object.props.corners ? *object.props.corners : doc.objectStyleAppearance(object.style).corners;
}

/// Where a rectangle of plain corners lies in its spread moved by `offset`, when `object` is
/// one: its outline is that rectangle mapped, so its bounds are the corners' without making the
/// outline. Null otherwise.
QRectF plainRectangleBounds(const model::DocumentData& doc, const model::PageObject& object, QPointF offset)
{
    if (object.kind == model::ObjectKind::group || object.shape != model::ShapeKind::rectangle
        || !(cornersOf(doc, object) == model::CornerOptions {}))
        return {};
    const QTransform placed
        = object.transform * doc.enclosingTransform(object) * QTransform::fromTranslate(offset.x(), offset.y());
    return placed.mapRect(object.rect);
}

/// Whether an item of the paint list can be hit at all: master items only on master spreads or
/// when asked for, locked items only when asked for.
bool isHittable(const model::DocumentData& doc, const SpreadRef& spread, const model::DrawItem& item,
    const HitOptions& options)
{
    if (item.fromMaster && spread.master == core::kNoId && !options.includeMasterItems)
        return false;
    return options.includeLocked || !doc.isLocked(item.object);
}

/// The hit of a frame's content, reported as the frame or, entering frames, as the content.
ObjectHit frameContentHit(const model::DocumentData& doc, const model::PageObject& frame,
    const QTransform& transform, QPointF point, const HitOptions& options, int depth)
{
    const QTransform m = frame.transform * transform;
    bool invertible = false;
    const QTransform inverse = m.inverted(&invertible);
    if (!invertible)
        return {};
    const QPainterPath outline = model::objectOutline(frame, cornersOf(doc, frame));
    if (!outline.contains(inverse.map(point)))
        return {};
    const ObjectHit inner = hitTestItem(doc, frame.content, m, point, options, depth + 1);
    if (inner.object == core::kNoId)
        return {};
    if (!options.enterFrames)
        return { frame.id, HitKind::FrameInterior, core::kNoId, core::kNoId };
    return { inner.object, inner.kind, inner.frame != core::kNoId ? inner.frame : frame.id,
        inner.content != core::kNoId ? inner.content : frame.content };
}

/// Adds the outlines of an object's leaves (group members recursively, hidden ones too) under `transform`.
void addLeafOutlines(const model::DocumentData& doc, const model::PageObject& object, const QTransform& transform,
    QPainterPath& out, int depth)
{
    if (depth > model::kMaxNestingDepth)
        return;
    if (object.kind == model::ObjectKind::group) {
        for (const Id member : object.children)
            if (const model::PageObject* record = doc.object(member))
                addLeafOutlines(doc, *record, transform, out, depth + 1);
        return;
    }
    const QPainterPath outline = model::objectOutline(object, cornersOf(doc, object));
    out.addPath((object.transform * transform).map(outline));
}

/// `itemOutline` of a record of `doc` at hand.
QPainterPath recordOutline(const model::DocumentData& doc, const model::PageObject& object, QPointF offset)
{
    QPainterPath outline;
    addLeafOutlines(doc, object, doc.enclosingTransform(object) * QTransform::fromTranslate(offset.x(), offset.y()),
        outline, 0);
    return outline;
}

} // namespace

HitKind hitTestObject(const model::DocumentData& doc, const model::PageObject& object,
    const QTransform& transform, QPointF point, double tolerance)
{
    const model::ObjectAppearance appearance = doc.appearance(object);
    const QTransform m = object.transform * transform;
    const double scale = linearScale(m);
    if (!(scale >= kCollapsedScale))
        return HitKind::None;
    bool invertible = false;
    const QPointF local = m.inverted(&invertible).map(point);
    if (!invertible)
        return HitKind::None;

    // Coarse test first: most objects of a spread are far from the point.
    const double reach = strokeOutset(object, appearance) + tolerance;
    const double b = tolerance / scale;
    const QRectF coarse = model::objectBounds(object).adjusted(-reach, -reach, reach, reach).adjusted(-b, -b, b, b);
    if (!coarse.contains(local))
        return HitKind::None;

    const QPainterPath outline = model::objectOutline(object, appearance.corners);
    const bool closed = hasClosedOutline(object);
    const bool inside = object.kind != model::ObjectKind::line && outline.contains(local);
    if (inside) {
        const bool frame
            = object.kind == model::ObjectKind::textFrame || object.kind == model::ObjectKind::graphicFrame;
        if (frame && closed)
            return HitKind::FrameInterior;
        if (qv::model::isPaintingSwatch(appearance.fill.swatch))
            return HitKind::Fill;
    }
    if (strokeHits(outline, 2 * b, local))
        return HitKind::Stroke;

    const double w = qv::model::isPaintingSwatch(appearance.stroke.swatch) && appearance.strokeWeight > 0
        ? appearance.strokeWeight
        : 0;
    if (w == 0)
        return HitKind::None;
    const model::StrokeAlign align = closed ? appearance.strokeAlign : model::StrokeAlign::center;
    if (align == model::StrokeAlign::center)
        return strokeHits(outline, 2 * b + w, local) ? HitKind::Stroke : HitKind::None;
    // An aligned stroke lies on one side only: twice its width centred on the outline covers it.
    const bool onStrokeSide = (align == model::StrokeAlign::inside) == inside;
    return onStrokeSide && strokeHits(outline, 2 * w + 2 * b, local) ? HitKind::Stroke : HitKind::None;
}

ObjectHit hitTestItem(const model::DocumentData& doc, Id id, const QTransform& transform, QPointF point,
    const HitOptions& options, int depth)
{
    const model::PageObject* object = doc.object(id);
    if (!object || object->hidden || depth > model::kMaxNestingDepth)
        return {};
    if (object->kind == model::ObjectKind::group) {
        for (auto member = object->children.crbegin(); member != object->children.crend(); ++member) {
            const ObjectHit hit = hitTestItem(doc, *member, transform, point, options, depth + 1);
            if (hit.object != core::kNoId)
                return hit;
        }
        return {};
    }
    if (object->content != core::kNoId) {
        const ObjectHit hit = frameContentHit(doc, *object, transform, point, options, depth);
        if (hit.object != core::kNoId)
            return hit;
    }
    const HitKind kind = hitTestObject(doc, *object, transform, point, options.tolerance);
    if (kind == HitKind::None)
        return {};
    return { object->id, kind, core::kNoId, core::kNoId };
}

QList<ItemHit> itemsAt(
    const model::DocumentData& doc, const SpreadRef& spread, QPointF point, const HitOptions& options)
{
    QList<ItemHit> hits;
    const QList<model::DrawItem> items = paintList(doc, spread, options.items);
    for (auto item = items.crbegin(); item != items.crend(); ++item) {
        if (item->fromMaster && spread.master == core::kNoId && !options.includeMasterItems)
            continue;
        const QTransform offset = QTransform::fromTranslate(item->offset.x(), item->offset.y());
        const ObjectHit hit = hitTestItem(doc, item->object, offset, point, options, 0);
        // The lock is looked up only for hits: most items of a spread miss the point.
        if (hit.object == core::kNoId || !isHittable(doc, spread, *item, options))
            continue;
        const Id target = options.selectLeaf      ? hit.object
            : hit.frame != core::kNoId ? hit.content
                                       : item->object;
        hits.append({ target, hit.object, item->object, hit.frame, hit.kind, item->fromMaster, item->page,
            item->offset });
    }
    return hits;
}

ItemHit itemAt(const model::DocumentData& doc, const SpreadRef& spread, QPointF point, const HitOptions& options)
{
    const QList<ItemHit> hits = itemsAt(doc, spread, point, options);
    return hits.isEmpty() ? ItemHit() : hits.constFirst();
}

QList<Id> itemsInRect(
    const model::DocumentData& doc, const SpreadRef& spread, QRectF rect, const HitOptions& options)
{
    const QRectF marquee = rect.normalized();
    QPainterPathStroker hairline;
    hairline.setWidth(kMarqueeHairline);
    hairline.setCapStyle(Qt::RoundCap);
    hairline.setJoinStyle(Qt::RoundJoin);

    QList<Id> taken;
    for (const model::DrawItem& item : paintList(doc, spread, options.items)) {
        const model::PageObject* object = doc.object(item.object);
        if (!object || object->hidden || !isHittable(doc, spread, item, options))
            continue;
        // Most objects a marquee takes lie inside it, and most are plain rectangles: their corners
        // answer without the outline, which costs more than the rest of the test.
        if (marquee.contains(plainRectangleBounds(doc, *object, item.offset))) {
            taken.append(item.object);
            continue;
        }
        const QPainterPath outline = recordOutline(doc, *object, item.offset);
        const QRectF bounds = outline.boundingRect();
        if (bounds.isNull() && outline.isEmpty())
            continue;
        const double g = kMarqueeBoundsGrowth;
        if (!marquee.intersects(bounds.adjusted(-g, -g, g, g)))
            continue;
        if (marquee.contains(bounds) || outline.intersects(marquee)
            || hairline.createStroke(outline).intersects(marquee))
            taken.append(item.object);
    }
    return taken;
}

QPainterPath itemOutline(const model::DocumentData& doc, Id id, QPointF offset)
{
    const model::PageObject* object = doc.object(id);
    return object ? recordOutline(doc, *object, offset) : QPainterPath();
}

QRectF selectionBounds(const model::DocumentData& doc, const QList<Id>& ids, bool painted)
{
    QRectF united;
    for (const Id id : ids) {
        const QRectF bounds = painted ? sceneBoundsAt(doc, id, QPointF()) : doc.sceneBounds(id);
        if (!bounds.isNull())
            united = united.united(bounds);
    }
    return united;
}

} // namespace qv::render
