#include "text/results/GlyphPoints.h"

#include <gtest/gtest.h>

#include <QList>

#include <cmath>

using qv::text::GlyphPoints;

namespace {

QList<QPointF> pointsOf(const GlyphPoints& points)
{
    QList<QPointF> out;
    for (const QPointF p : points)
        out.append(p);
    return out;
}

} // namespace

// Whatever order zero and non-zero coordinates come in, the list gives back what was put in,
// with the sign of a negative zero kept.
TEST(GlyphPoints, GivesBackEveryPointAsPut)
{
    const QList<QList<QPointF>> cases = {
        {},
        {QPointF(0, 0), QPointF(0, 0)},
        {QPointF(0, 0), QPointF(3.25, 0), QPointF(0, 0)},
        {QPointF(0, 0), QPointF(0, 0), QPointF(0, -1.5)},
        {QPointF(1, 2), QPointF(0, 0), QPointF(-0.0, 0)},
        {QPointF(0, -0.0), QPointF(7, 0)},
        // One point off the origin, last and on the baseline (a line's hyphen), and what follows it.
        {QPointF(0, 0), QPointF(0, 0), QPointF(8.5, 0)},
        {QPointF(8.5, 0), QPointF(0, 0)},
        {QPointF(8.5, 0), QPointF(9, 0)},
        {QPointF(8.5, 0), QPointF(0, 1)},
        {QPointF(-0.0, 0)},
    };
    for (const QList<QPointF>& points : cases) {
        GlyphPoints list;
        for (const QPointF& p : points)
            list.append(p);
        ASSERT_EQ(list.size(), points.size());
        for (qsizetype i = 0; i < points.size(); ++i) {
            EXPECT_EQ(std::signbit(list.at(i).x()), std::signbit(points.at(i).x()));
            EXPECT_EQ(std::signbit(list.at(i).y()), std::signbit(points.at(i).y()));
        }
        EXPECT_EQ(pointsOf(list), points);
    }
}

// Replacing, shrinking and growing: later points keep their places in both columns.
TEST(GlyphPoints, SetAndResizeKeepTheOtherPoints)
{
    GlyphPoints list = {QPointF(0, 0), QPointF(0, 0), QPointF(0, 0)};
    list.set(1, QPointF(0, 4));
    list.set(2, QPointF(5, 0));
    EXPECT_EQ(pointsOf(list), (QList<QPointF>{QPointF(0, 0), QPointF(0, 4), QPointF(5, 0)}));
    list.resize(2);
    list.append(QPointF(6, 0));
    list.resize(5);
    EXPECT_EQ(pointsOf(list),
              (QList<QPointF>{QPointF(0, 0), QPointF(0, 4), QPointF(6, 0), QPointF(0, 0), QPointF(0, 0)}));
    EXPECT_EQ(list, (GlyphPoints{QPointF(0, 0), QPointF(0, 4), QPointF(6, 0), QPointF(0, 0), QPointF(0, 0)}));
    EXPECT_FALSE(list == (GlyphPoints{QPointF(0, 0), QPointF(0, 4), QPointF(6, 0), QPointF(0, 0)}));
    EXPECT_FALSE(list == (GlyphPoints{QPointF(0, 0), QPointF(0, 4), QPointF(6, 1), QPointF(0, 0), QPointF(0, 0)}));
}

// A list whose one point off the origin is its last, on the baseline, needs no columns; copies
// written on either side, set and resize keep what the other holds.
TEST(GlyphPoints, ALastPointAloneNeedsNoColumns)
{
    GlyphPoints hyphen;
    hyphen.append(QPointF(0, 0));
    hyphen.append(QPointF(12.25, 0));
    EXPECT_EQ(hyphen.heapBytes(), 0);
    EXPECT_EQ(pointsOf(hyphen), (QList<QPointF>{QPointF(0, 0), QPointF(12.25, 0)}));

    GlyphPoints copy = hyphen;
    copy.append(QPointF(1, 2));
    EXPECT_EQ(pointsOf(hyphen), (QList<QPointF>{QPointF(0, 0), QPointF(12.25, 0)}));
    EXPECT_EQ(pointsOf(copy), (QList<QPointF>{QPointF(0, 0), QPointF(12.25, 0), QPointF(1, 2)}));

    GlyphPoints shared = copy;
    shared.set(0, QPointF(3, 0));
    EXPECT_EQ(copy.at(0), QPointF(0, 0));
    EXPECT_EQ(shared.at(0), QPointF(3, 0));

    GlyphPoints grown = hyphen;
    grown.resize(3);
    EXPECT_EQ(pointsOf(grown), (QList<QPointF>{QPointF(0, 0), QPointF(12.25, 0), QPointF(0, 0)}));
    GlyphPoints cut = hyphen;
    cut.resize(1);
    EXPECT_EQ(pointsOf(cut), (QList<QPointF>{QPointF(0, 0)}));
    GlyphPoints moved = std::move(grown);
    EXPECT_EQ(moved.size(), 3);
    EXPECT_TRUE(grown.isEmpty());
    moved = hyphen;
    EXPECT_EQ(moved, hyphen);
}
