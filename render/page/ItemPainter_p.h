#pragma once

// The routines that paint one item of a spread, shared by the page painter's files.

#include "core/Id.h"
#include "model/ObjectAppearance.h"
#include "model/PageObject.h"
#include "render/GroupRequest.h"
#include "render/paint/PaintContext.h"

#include <QString>
#include <QTransform>

#include <cmath>
#include <functional>

class QPainter;

namespace qv::render::detail {

/// Paints an object (a group with its members) under `transform`; `masterPage` is the document page a
/// master item is shown on, else 0.
void paintItem(const Context& ctx, QPainter& painter, core::Id id, const QTransform& transform,
    core::Id masterPage, int depth);

/// Paints a non-group object: fill, image, frame content, stroke and text.
void paintObjectBody(const Context& ctx, QPainter& painter, const model::PageObject& object,
    const model::ObjectAppearance& appearance, const QTransform& transform, core::Id masterPage, int depth);

/// Paints a graphic frame's placed image; the painter carries the object's transform.
void paintImage(const Context& ctx, QPainter& painter, const model::PageObject& object,
    const model::ObjectAppearance& appearance);

/// The gray box with crossed diagonals shown where an image is missing; nothing for output.
void paintPlaceholder(
    const Context& ctx, QPainter& painter, const model::PageObject& object, const QString& label);

/// Paints the composed text of a text frame or text path, in the coordinates its transform is relative to.
void paintText(const Context& ctx, QPainter& painter, const model::PageObject& object,
    const QTransform& transform, core::Id masterPage, int depth);

/// Paints an item's body with its opacity, blend mode and shadow: directly, as a group the resolver
/// may take over (vector output), or through an offscreen layer (raster output).
void paintWithEffects(const Context& ctx, QPainter& painter, const GroupRequest& request,
    const model::ObjectAppearance& appearance, const QTransform& transform,
    const std::function<void(const Context&, QPainter&)>& body);

/// How many device pixels a point spans under a transform: the square root of its area factor.
inline double deviceScale(const QTransform& t)
{
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

/// Saves the painter and restores it when the scope ends.
class PainterSave
{
public:
    explicit PainterSave(QPainter& painter);
    ~PainterSave();
    PainterSave(const PainterSave&) = delete;
    PainterSave& operator=(const PainterSave&) = delete;

private:
    QPainter& m_painter;
};

} // namespace qv::render::detail
