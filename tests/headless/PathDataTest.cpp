// Path data read into Bézier points and written back: the segment conversions, the closing merge,
// the messages with their positions, and texts that must end or be refused rather than give points
// a document cannot store.

#include "HeadlessTestSupport.h"

#include "headless/codec/PathData.h"

#include <QLineF>

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

using namespace qv::headless;
using qv::model::PathPoint;
using qv::model::Subpath;

namespace {

/// The subpaths of `d`, which must read.
QList<Subpath> readPath(const char* d)
{
    QList<Subpath> subpaths;
    QString error;
    EXPECT_TRUE(readPathData(QString::fromLatin1(d), subpaths, error)) << d << ": " << error.toStdString();
    return subpaths;
}

/// The anchor points of a subpath.
QList<QPointF> anchorsOf(const Subpath& path)
{
    QList<QPointF> anchors;
    for (const PathPoint& point : path.points)
        anchors.append(point.pos);
    return anchors;
}

bool isCorner(const PathPoint& point)
{
    return point.in == point.pos && point.out == point.pos && !point.smooth;
}

/// The wrapped message of the command loop.
QString wrappedPathMessage(const QString& message, int position)
{
    return QStringLiteral("\"d\": %1 (position %2). Supported: M L H V C S Q T A Z, absolute or relative.")
        .arg(message)
        .arg(position);
}

} // namespace

TEST(PathData, LinesAndClosingGiveCornerPoints)
{
    const struct
    {
        const char* d;
        QList<QPointF> anchors;
        bool closed;
    } cases[] = {
        { "M0 0 L100 0 L100 100 Z", { { 0, 0 }, { 100, 0 }, { 100, 100 } }, true },
        // Drawn back to its start: the last point merges into the first.
        { "M0 0 L100 0 L100 100 L0 0 Z", { { 0, 0 }, { 100, 0 }, { 100, 100 } }, true },
        // The pairs after m are relative lines.
        { "m10 10 20 0 0 20", { { 10, 10 }, { 30, 10 }, { 30, 30 } }, false },
        { "M10 20 H30 v-5 h-10 V0", { { 10, 20 }, { 30, 20 }, { 30, 15 }, { 20, 15 }, { 20, 0 } }, false },
        // A second "." and a sign after a digit start the next number; commas are separators.
        { "M.5.5L10-5,,1e1 2E-1", { { 0.5, 0.5 }, { 10, -5 }, { 10, 0.2 } }, false },
        // A radius of 0 makes the arc a line.
        { "M0 0 A0 50 0 0 1 100 0", { { 0, 0 }, { 100, 0 } }, false },
    };
    for (const auto& c : cases) {
        const QList<Subpath> subpaths = readPath(c.d);
        ASSERT_EQ(subpaths.size(), 1) << c.d;
        EXPECT_EQ(anchorsOf(subpaths.first()), c.anchors) << c.d;
        EXPECT_EQ(subpaths.first().closed, c.closed) << c.d;
        for (const PathPoint& point : subpaths.first().points)
            EXPECT_TRUE(isCorner(point)) << c.d;
    }
}

TEST(PathData, CurvesBecomeCubicSegments)
{
    // S reflects the last control point about the current point.
    const QList<Subpath> smooth = readPath("M0,0 C 0,55 45,100 100,100 S 200,45 200,0");
    ASSERT_EQ(smooth.first().points.size(), 3);
    EXPECT_EQ(smooth.first().points.at(0).out, QPointF(0, 55));
    EXPECT_EQ(smooth.first().points.at(1).in, QPointF(45, 100));
    EXPECT_EQ(smooth.first().points.at(1).out, QPointF(155, 100));
    EXPECT_EQ(smooth.first().points.at(2).in, QPointF(200, 45));

    // A quadratic control lies two thirds of the way from each end.
    const QList<Subpath> quad = readPath("M0 0 Q50 100 100 0");
    ASSERT_EQ(quad.first().points.size(), 2);
    EXPECT_NEAR(quad.first().points.at(0).out.x(), 33.3333333, 1e-6);
    EXPECT_NEAR(quad.first().points.at(0).out.y(), 66.6666667, 1e-6);
    EXPECT_NEAR(quad.first().points.at(1).in.x(), 66.6666667, 1e-6);
    EXPECT_NEAR(quad.first().points.at(1).in.y(), 66.6666667, 1e-6);

    // T continues a quadratic by reflection: the same curve as an explicit Q.
    EXPECT_EQ(readPath("M0 0 Q25 50 50 0 T100 0"), readPath("M0 0 Q25 50 50 0 Q75 -50 100 0"));
}

TEST(PathData, AHalfTurnArcIsTwoQuarterPiecesEndingExactlyAtItsEnd)
{
    const QList<Subpath> arc = readPath("M0 0 A50 50 0 0 1 100 0");
    ASSERT_EQ(arc.size(), 1);
    const QList<PathPoint>& points = arc.first().points;
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points.at(2).pos.x(), 100.0);
    EXPECT_EQ(points.at(2).pos.y(), 0.0);
    EXPECT_NEAR(points.at(1).pos.x(), 50, 1e-9);
    EXPECT_NEAR(std::abs(points.at(1).pos.y()), 50, 1e-9);
    // Every handle of a quarter circle lies 4/3 tan(pi/8) of the radius off its anchor.
    const double handle = 4.0 / 3.0 * std::tan(std::numbers::pi / 8) * 50;
    EXPECT_NEAR(QLineF(points.at(0).pos, points.at(0).out).length(), handle, 1e-9);
    EXPECT_NEAR(QLineF(points.at(1).pos, points.at(1).in).length(), handle, 1e-9);
    EXPECT_NEAR(QLineF(points.at(2).pos, points.at(2).in).length(), handle, 1e-9);

    // Radii too small for the chord grow until they reach: a half turn of radius 50 again.
    const QList<Subpath> grown = readPath("M0 0 A10 10 0 0 1 100 0");
    ASSERT_EQ(grown.first().points.size(), 3);
    EXPECT_NEAR(std::abs(grown.first().points.at(1).pos.y()), 50, 1e-9);
}

TEST(PathData, RefusalsNameTheMessageAndThePosition)
{
    const struct
    {
        const char* d;
        QString error;
    } cases[] = {
        { "M10 10", "\"d\" describes no line or curve." },
        { "M0 0 M5 5", "\"d\" describes no line or curve." },
        { "10 10", wrappedPathMessage("path data must start with M", 0) },
        { "L10 10", wrappedPathMessage("path data must start with M", 1) },
        { "M 10", wrappedPathMessage("M needs x y", 4) },
        { "M0 0 L5", wrappedPathMessage("L needs x y", 7) },
        { "M0 0 C1 2 3", wrappedPathMessage("C needs x1 y1 x2 y2 x y", 11) },
        { "M0 0 L 5 -", wrappedPathMessage("L needs x y", 10) },
        { "M0 0 X5", wrappedPathMessage("unknown command \"X\"", 6) },
        // Z reads no numbers, so text after it that is no command would repeat it for ever.
        { "M0 0 L5 5 Z 3", wrappedPathMessage("a command letter must follow Z", 12) },
        { "M0 0 L5 5 z#", wrappedPathMessage("a command letter must follow Z", 11) },
        // Radii scaled up to reach a chord of 1e200 overflow into points that are not finite.
        { "M0 0 A1 1 0 0 1 1e200 0", wrappedPathMessage("the coordinates are too large to draw", 23) },
        { "M1e308 0 l1e308 0", wrappedPathMessage("the coordinates are too large to draw", 17) },
    };
    for (const auto& c : cases) {
        QList<Subpath> subpaths;
        QString error;
        EXPECT_FALSE(readPathData(QString::fromLatin1(c.d), subpaths, error)) << c.d;
        EXPECT_EQ(error, c.error) << c.d;
    }
}

TEST(PathData, HugeRadiiGiveFinitePointsOrARefusal)
{
    for (const char* d : { "M0 0 A1e200 1e200 0 0 1 100 0", "M0 0 A1e200 1e200 45 1 0 3e200 1e200",
             "M0 0 A1e200 1e-200 30 0 1 100 100", "M0 0 A1e308 1e308 0 0 1 1e308 1e308" }) {
        QList<Subpath> subpaths;
        QString error;
        if (!readPathData(QString::fromLatin1(d), subpaths, error)) {
            EXPECT_EQ(error, wrappedPathMessage("the coordinates are too large to draw", int(qstrlen(d))))
                << d;
            continue;
        }
        for (const Subpath& path : subpaths) {
            for (const PathPoint& point : path.points) {
                for (const QPointF& p : { point.pos, point.in, point.out })
                    EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y())) << d;
            }
        }
    }
}

TEST(PathData, TheWriterLeavesOutTheClosingLineAndRoundsToFourDecimals)
{
    Subpath square;
    for (const QPointF& p : { QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100) })
        square.points.append(PathPoint { p, p, p, false });
    square.closed = true;
    EXPECT_EQ(pathDataText({ square }), "M 0 0 L 100 0 L 100 100 L 0 100 Z");
    EXPECT_EQ(
        pathDataText({ square }, QTransform::fromTranslate(-10, 5)), "M -10 5 L 90 5 L 90 105 L -10 105 Z");

    const QPointF third(1.0 / 3.0, -0.00001);
    Subpath line { { PathPoint { {}, {}, {}, false }, PathPoint { third, third, third, false } }, false };
    EXPECT_EQ(pathDataText({ line }), "M 0 0 L 0.3333 0");

    // Coordinates too large for four decimals to matter are written as they are.
    Subpath far { { PathPoint { {}, {}, {}, false },
                      PathPoint { { 1e308, 0 }, { 1e308, 0 }, { 1e308, 0 }, false } },
        false };
    EXPECT_EQ(pathDataText({ far }), "M 0 0 L 1e+308 0");
}

TEST(PathData, WrittenPathsReadBackToTheSamePoints)
{
    for (const char* d : { "M0 0 C 0 55 45 100 100 100 Z", "M0 0 A50 30 20 1 0 100 40 L 10 80 Z m 5 5 l 10 0",
             "M 10 10 Q 60 100 110 10 T 210 10", "M0 0 L100 0 C 100 50 50 100 0 0 Z" }) {
        const QList<Subpath> first = readPath(d);
        const QString written = pathDataText(first);
        const QList<Subpath> second = readPath(written.toLatin1().constData());
        ASSERT_EQ(second.size(), first.size()) << written.toStdString();
        for (qsizetype i = 0; i < first.size(); ++i) {
            EXPECT_EQ(second.at(i).closed, first.at(i).closed);
            ASSERT_EQ(second.at(i).points.size(), first.at(i).points.size()) << written.toStdString();
            // Six significant digits of coordinates below 1000 keep three decimals.
            for (qsizetype j = 0; j < first.at(i).points.size(); ++j) {
                const PathPoint& a = first.at(i).points.at(j);
                const PathPoint& b = second.at(i).points.at(j);
                EXPECT_LT(QLineF(a.pos, b.pos).length(), 1e-3);
                EXPECT_LT(QLineF(a.in, b.in).length(), 1e-3);
                EXPECT_LT(QLineF(a.out, b.out).length(), 1e-3);
            }
        }
    }
}
