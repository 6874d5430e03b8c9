#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>

namespace qv::model {

/// Points along a painter path at increasing distances, each found in the one segment that holds it:
/// a walk over n points costs the segments once plus n, where asking the whole path each time would
/// cost n times the segments.
class PathWalker
{
public:
    /// A point on the path and the path's direction there.
    struct Point
    {
        QPointF point;
        double angle = 0; ///< degrees, counter-clockwise from +x as QPainterPath measures it
    };

    /// Splits the path into its line and curve segments.
    explicit PathWalker(const QPainterPath& path);

    /// Total length of the segments.
    double length() const { return m_length; }

    /// The point at `distance` along the path; distances must not decrease from call to call.
    Point at(double distance);
    /// The point at `distance` along the path, distances in any order: a search over the segments.
    Point pointAt(double distance) const;

private:
    /// One line or cubic curve of the path. The painter path of the segment alone is made only
    /// when a point is asked of it: a path of many thousand segments is walked for a few points.
    struct Segment
    {
        QPointF from;
        QPointF control1; ///< curves only
        QPointF control2; ///< curves only
        QPointF to;
        bool curve = false;
        double start = 0; ///< distance along the path where it begins
        double length = 0;

        /// The segment alone as a painter path.
        QPainterPath path() const;
    };

    /// The point at `distance` in `segment`.
    static Point pointIn(const Segment& segment, double distance);

    QList<Segment> m_segments;
    qsizetype m_current = 0;
    double m_length = 0;
};

} // namespace qv::model
