/*
 * Cuts a painter path once into lines and cubics, each stored with the distance at which it
 * starts, and answers a query by rebuilding the one segment that holds the distance. Both kinds of
 * query pick a segment and leave the rest to pointIn. The walking query keeps its place in
 * m_current and moves only forward, while the const query searches the list and leaves that place
 * alone.
 */
#include "model/geometry/PathWalker.h"

#include <QLineF>

#include <algorithm>

namespace qv::model {

QPainterPath PathWalker::Segment::path() const
{
    QPainterPath alone(from);
    if (curve)
        alone.cubicTo(control1, control2, to);
    else
        alone.lineTo(to);
    return alone;
}

PathWalker::PathWalker(const QPainterPath& path)
{
    m_segments.reserve(path.elementCount());
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // A jump between subpaths adds no segment and no length.
        if (e.isMoveTo()) {
            current = e;
            continue;
        }
        Segment segment;
        segment.from = current;
        if (e.isCurveTo() && i + 2 < path.elementCount()) {
            segment.curve = true;
            segment.control1 = e;
            segment.control2 = path.elementAt(i + 1);
            segment.to = path.elementAt(i + 2);
            // The curve's length as the painter path measures it.
            segment.length = segment.path().length();
            i += 2;
        } else {
            segment.to = e;
            // What QPainterPath::length adds up for a line.
            segment.length = QLineF(segment.from, segment.to).length();
        }
        current = segment.to;
        segment.start = m_length;
        m_length += segment.length;
        m_segments.append(segment);
    }
}

PathWalker::Point PathWalker::at(double distance)
{
    if (m_segments.isEmpty())
        return {};
    // With segments 10 and 5 long, distance 10 stays at the end of the first, 12 lies 2 into the
    // second, and 99 ends on the second.
    while (m_current + 1 < m_segments.size()
        && distance > m_segments.at(m_current).start + m_segments.at(m_current).length)
        ++m_current;
    return pointIn(m_segments.at(m_current), distance);
}

PathWalker::Point PathWalker::pointAt(double distance) const
{
    // The search leaves out the last segment and falls back on it, so the list must not be empty.
    if (m_segments.isEmpty())
        return {};
    // The first segment that ends at or after the distance, as `at` walks to it.
    const auto holding = std::lower_bound(m_segments.cbegin(), m_segments.cend() - 1, distance,
        [](const Segment& segment, double d) { return d > segment.start + segment.length; });
    return pointIn(*holding, distance);
}

PathWalker::Point PathWalker::pointIn(const Segment& segment, double distance)
{
    const QPainterPath alone = segment.path();
    const double local = std::clamp(distance - segment.start, 0.0, segment.length);
    // A segment of no length is answered at its start.
    const double t = segment.length > 0 ? alone.percentAtLength(local) : 0;
    return { alone.pointAtPercent(t), alone.angleAtPercent(t) };
}

} // namespace qv::model
