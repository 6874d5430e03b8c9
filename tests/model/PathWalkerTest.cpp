// The walk along a painter path: in either order it finds the points the whole path's own
// percentages give, on lines and curves, across the jump to a second subpath.

#include "model/geometry/PathWalker.h"

#include <QLineF>

#include <gtest/gtest.h>

#include <algorithm>

namespace qv::model {
namespace {

TEST(PathWalkerTest, PointsInAnyOrderMatchTheForwardWalkAndThePath)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(100, 0);
    path.cubicTo(150, 0, 150, 80, 100, 80);
    path.lineTo(0, 80);
    // A second subpath: the jump to it adds no length.
    path.moveTo(0, 120);
    path.lineTo(60, 120);
    PathWalker forward(path);
    const PathWalker any(path);
    const double length = forward.length();
    QList<double> distances;
    for (int i = 0; i <= 20; ++i)
        distances.append(length * i / 20);
    for (const double d : distances) {
        const PathWalker::Point walked = forward.at(d);
        const QPointF whole = path.pointAtPercent(path.percentAtLength(d));
        EXPECT_LT(QLineF(walked.point, whole).length(), 1e-6) << d;
    }
    std::reverse(distances.begin(), distances.end());
    for (const double d : distances) {
        const PathWalker::Point found = any.pointAt(d);
        EXPECT_LT(QLineF(found.point, path.pointAtPercent(path.percentAtLength(d))).length(), 1e-6) << d;
        EXPECT_NEAR(found.angle, path.angleAtPercent(path.percentAtLength(d)), 1e-6) << d;
    }
    EXPECT_EQ(any.pointAt(-5).point, QPointF(0, 0));
    EXPECT_EQ(any.pointAt(length + 5).point, QPointF(60, 120));
}

} // namespace
} // namespace qv::model
