/*
 * Moves object geometry into page coordinates by subtracting the page's top-left corner, either as
 * a box with its rotation or as a complete transform.
 */
#include "headless/describe/ObjectBox.h"

#include "model/geometry/TransformMath.h"
#include "model/snapshot/DocumentData.h"

#include <cmath>

namespace qv::headless {

ObjectBox objectGeometry(const qv::model::DocumentData& snapshot, const qv::model::PageObject& object)
{
    const QPointF origin = snapshot.pageRect(object.page).topLeft();
    if (object.kind == qv::model::ObjectKind::group) {
        const QRectF bounds = snapshot.bounds(object.id).translated(-origin);
        return { bounds.x(), bounds.y(), bounds.width(), bounds.height(), 0 };
    }
    const qv::model::TransformParts parts = qv::model::decomposeTransform(object.transform);
    const double width = object.rect.width() * std::abs(parts.scaleX);
    const double height = object.rect.height() * std::abs(parts.scaleY);
    const QPointF center = object.transform.map(object.rect.center()) - origin;
    // The box is rebuilt around the mapped centre: a 100 by 50 rectangle scaled by 2 and centred
    // at (200, 100) on the page gives x 100, y 50, width 200, height 100.
    return { center.x() - width / 2, center.y() - height / 2, width, height, parts.rotation };
}

QTransform pageTransform(const qv::model::DocumentData& snapshot, const qv::model::PageObject& object)
{
    const QPointF origin = snapshot.pageRect(object.page).topLeft();
    // In a QTransform product the left factor applies first, so the shift is not scaled or turned
    // by the object's own transform.
    return object.transform * QTransform::fromTranslate(-origin.x(), -origin.y());
}

} // namespace qv::headless
