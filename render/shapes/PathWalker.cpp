/*
 * Cuts a painter path into single lines and curves laid end to end by arc length, then turns a
 * distance into a point and tangent angle. The constructor builds the list; `at` walks it with a
 * cursor that only moves forward, while `pointAt` searches afresh and leaves the cursor alone.
 */
#include "render/shapes/PathWalker.h"

#include <algorithm>

namespace qv::render {

PathWalker::PathWalker(const QPainterPath& path)
{
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            // A move adds no length, so distances run straight on into the next subpath.
            current = e;
            continue;
        }
        Segment segment;
        segment.path.moveTo(current);
        if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPointF c2 = path.elementAt(i + 1);
            const QPointF end = path.elementAt(i + 2);
            segment.path.cubicTo(e, c2, end);
            current = end;
            i += 2;
        } else {
            segment.path.lineTo(e);
            current = e;
        }
        segment.start = m_length;
        segment.length = segment.path.length();
        m_length += segment.length;
        m_segments.append(segment);
    }
}

// Distances must not decrease between calls: one before the cursor's segment yields that segment's
// start.
PathWalker::Point PathWalker::at(double distance)
{
    if (m_segments.isEmpty())
        return {};
    while (m_current + 1 < m_segments.size()
        && distance > m_segments.at(m_current).start + m_segments.at(m_current).length)
        ++m_current;
    return pointIn(m_segments.at(m_current), distance);
}

PathWalker::Point PathWalker::pointAt(double distance) const
{
    if (m_segments.isEmpty())
        return {};
    // The first segment that ends at or after the distance, as `at` walks to it.
    const auto holding = std::lower_bound(m_segments.cbegin(), m_segments.cend() - 1, distance,
        [](const Segment& segment, double d) { return d > segment.start + segment.length; });
    return pointIn(*holding, distance);
}

PathWalker::Point PathWalker::pointIn(const Segment& segment, double distance)
{
    // With segments of 10 and 5, distance 12 lies 2 into the second; 20 clamps to its end.
    const double local = std::clamp(distance - segment.start, 0.0, segment.length);
    const double t = segment.length > 0 ? segment.path.percentAtLength(local) : 0;
    return { segment.path.pointAtPercent(t), segment.path.angleAtPercent(t) };
}

} // namespace qv::render
