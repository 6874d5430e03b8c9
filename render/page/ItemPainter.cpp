/*
 * Paints one object, found by its id, together with what it holds: the members of a group or the
 * content of a frame. paintItem drops what must not show, works out opacity and effects, and gives
 * paintWithEffects a callback that paints the body. That callback recurses over group members or
 * calls paintObjectBody, which lays fill, image, content, stroke and text from back to front. The
 * depth grows by one per nesting level, so a chain that loops back on itself still ends.
 */
#include "render/page/ItemPainter_p.h"

#include "model/geometry/ObjectGeometry.h"
#include "model/snapshot/DocumentData.h"
#include "render/shapes/ShapePainter.h"

#include <QPainter>

#include <algorithm>

namespace qv::render::detail {

namespace {

GroupRequest groupRequestFor(
    const model::PageObject& object, const model::ObjectAppearance& appearance, double opacity, int depth)
{
    GroupRequest request;
    request.object = object.id;
    // A group wins over a container: a group member inside a frame reports the group as its
    // parent, and isContent below is then false.
    request.parent = object.group != core::kNoId ? object.group : object.container;
    request.isGroup = object.kind == model::ObjectKind::group;
    request.isContent = object.container != core::kNoId && object.group == core::kNoId;
    request.depth = depth;
    request.opacity = opacity;
    request.blendMode = appearance.blendMode;
    // A shadow that is on at 0 % opacity does not count, so such an item can still be painted
    // directly, without a layer.
    request.hasShadow = appearance.shadow.on && appearance.shadow.opacity > 0;
    return request;
}

/// Clips to a frame: its rect when it is a plain rectangle, else its outline.
void clipToFrame(QPainter& painter, const model::PageObject& object,
    const model::ObjectAppearance& appearance, const QPainterPath& outline)
{
    if (isPlainRectangle(object, appearance))
        painter.setClipRect(object.rect, Qt::IntersectClip);
    else
        painter.setClipPath(outline, Qt::IntersectClip);
}

} // namespace

void paintItem(const Context& ctx, QPainter& painter, core::Id id, const QTransform& transform,
    core::Id masterPage, int depth)
{
    const model::PageObject* object = ctx.doc->object(id);
    if (!object || object->hidden || depth > model::kMaxNestingDepth
        || (ctx.options->output && object->nonPrinting))
        return;
    const model::ObjectAppearance appearance = ctx.doc->appearance(*object);
    const double opacity = std::clamp(appearance.opacity, 0.0, 100.0) / 100;
    // Written as a negated comparison so that an undefined opacity, which passes through the
    // clamp, is dropped as well.
    if (!(opacity > 0))
        return;
    const GroupRequest request = groupRequestFor(*object, appearance, opacity, depth);
    // The body may run twice, once into an offscreen image for a vector shadow and once on the
    // real painter. It must therefore use `bodyCtx` and `target`, not the outer context and
    // painter.
    paintWithEffects(
        ctx, painter, request, appearance, transform, [&](const Context& bodyCtx, QPainter& target) {
            if (object->kind != model::ObjectKind::group) {
                paintObjectBody(bodyCtx, target, *object, appearance, transform, masterPage, depth);
                return;
            }
            // Members get the same `transform` as the group: the group's own transform is not
            // applied to them.
            for (const core::Id member : object->children)
                paintItem(bodyCtx, target, member, transform, masterPage, depth + 1);
        });
}

void paintObjectBody(const Context& ctx, QPainter& painter, const model::PageObject& object,
    const model::ObjectAppearance& appearance, const QTransform& transform, core::Id masterPage, int depth)
{
    const PaintOptions& options = *ctx.options;
    const QPainterPath outline = model::objectOutline(object, appearance.corners);
    // Taken before the object's transform is applied, as the starting point for nested content.
    const QTransform world = painter.worldTransform();
    {
        const PainterSave saved(painter);
        painter.setTransform(object.transform * transform, true);
        paintFill(ctx, painter, object, appearance, outline);
        if (options.paintImages && object.kind == model::ObjectKind::graphicFrame
            && !object.image.link.isEmpty())
            paintImage(ctx, painter, object, appearance);
        if (object.content != core::kNoId) {
            const PainterSave content(painter);
            // The outline is in the object's coordinates, so the clip is set while the painter
            // still carries the object's transform. The painter then goes back to `world`, because
            // paintItem applies the frame's transform again through its argument. With a frame
            // moved by 10 and content by 5, the content lands at 15; without the reset it would
            // land at 25.
            clipToFrame(painter, object, appearance, outline);
            painter.setWorldTransform(world);
            paintItem(ctx, painter, object.content, object.transform * transform, masterPage, depth + 1);
        }
        // Comes after the content, which would otherwise cover the part of the stroke inside the
        // frame.
        paintStroke(ctx, painter, object, appearance, outline);
    }
    // Runs after the restore, because paintText expects a painter without the object's transform.
    if (options.paintText
        && (object.kind == model::ObjectKind::textFrame || object.textPath.story != core::kNoId))
        paintText(ctx, painter, object, transform, masterPage, depth);
}

} // namespace qv::render::detail
