#pragma once

// Small vector helpers shared by the stroke preparations of render/shapes.

#include <QPointF>

namespace qv::render::detail {

/// The z component of the cross product of two plane vectors: positive when `b` lies
/// counter-clockwise of `a` (in y-up axes).
inline double cross(QPointF a, QPointF b)
{
    return a.x() * b.y() - a.y() * b.x();
}

} // namespace qv::render::detail
