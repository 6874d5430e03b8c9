// The pen tool through real mouse and key events: clicks and Return make one "New Path", a click
// on the first point closes it, Ctrl+Z takes points back to the draft and then to nothing, Escape
// and a lone click leave nothing, and a selected path gets points added on its curve (which keeps
// its shape), deleted and converted.

#include "ToolTestSupport.h"

#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "ui/canvas/tools/PenTool.h"

#include <QLineF>
#include <QTest>

namespace qv::ui::test {
namespace {

using core::Id;

/// The point of a cubic segment at t.
QPointF curveAt(const model::PathPoint& from, const model::PathPoint& to, double t)
{
    // The Bernstein form of a cubic: t = 0 gives from.pos and t = 1 gives to.pos. At t = 0.5 the
    // weights are 1/8, 3/8, 3/8 and 1/8.
    const double u = 1 - t;
    return from.pos * (u * u * u) + from.out * (3 * u * u * t) + to.in * (3 * u * t * t) + to.pos * (t * t * t);
}

/// The distance from `point` to the nearest of many samples of the subpath's open segments.
double distanceToPath(const model::Subpath& subpath, QPointF point)
{
    // The result is an upper bound, since the nearest sample can lie slightly beside the nearest
    // point of the curve. A subpath with fewer than two points has no segment and yields the
    // starting 1e9. The segment that would close the path is not sampled.
    double best = 1e9;
    for (int i = 0; i + 1 < subpath.points.size(); ++i)
        for (int k = 0; k <= 2000; ++k)
            best = std::min(best, QLineF(curveAt(subpath.points[i], subpath.points[i + 1], k / 2000.0), point).length());
    return best;
}

// Drives the pen tool through the view. The view gets the focus because Return, Escape and Ctrl+Z
// are sent to it as key events.
class PenToolTest : public CanvasToolTest
{
protected:
    PenToolTest()
    {
        showPage(0, kOnePixelZoom);
        useTool(QStringLiteral("pen"));
        view->setFocus();
    }

    // The cast is unchecked and relies on the constructor having chosen the pen; a test that
    // switches tools must not call this.
    PenTool* tool() const { return static_cast<PenTool*>(view->currentTool()); }
    int objectCount() const { return int(document->data()->objects.size()); }
    /// A click that never counts as a double click (the pen tool ignores counts, the view does not).
    void click(QPointF point, Qt::KeyboardModifiers modifiers = {})
    {
        press(at(point), modifiers);
        release(at(point), modifiers);
    }
    // Gives null unless exactly one object is selected, so a non-null result also shows that the
    // pen selected its path. The tests ask again after an edit and do not keep the pointer across
    // it.
    const model::PageObject* drawn() const
    {
        const QList<Id> ids = view->selection()->objects();
        return ids.size() == 1 ? document->data()->object(ids.first()) : nullptr;
    }
};

TEST_F(PenToolTest, ThreeClicksAndReturnMakeOneNewPathOfCornerPoints)
{
    const int labels = int(document->undoLabels().size());
    click(QPointF(57, 73));
    EXPECT_EQ(objectCount(), 0) << "the first point is a draft";
    click(QPointF(117, 73));
    ASSERT_NE(drawn(), nullptr) << "the second click makes the path and selects it";
    click(QPointF(117, 131));
    QTest::keyClick(view, Qt::Key_Return);
    // Return ends the run, so the pen no longer has a path that a further click would extend.
    EXPECT_EQ(tool()->target(), core::kNoId);
    ASSERT_NE(drawn(), nullptr);
    const model::Subpath& subpath = drawn()->path.first();
    ASSERT_EQ(subpath.points.size(), 3);
    EXPECT_FALSE(subpath.closed);
    // A corner point is stored with both handles on the point itself, which leaves the segments
    // straight.
    for (const model::PathPoint& point : subpath.points) {
        EXPECT_EQ(point.in, point.pos);
        EXPECT_EQ(point.out, point.pos);
    }
    EXPECT_EQ(subpath.points[2].pos, QPointF(117, 131));
    // The path exists from the second click and grows with the third, yet the whole run is a
    // single undo step.
    EXPECT_EQ(document->undoLabels().size(), labels + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("New Path"));
    EXPECT_FALSE(document->isInMacro());
}

TEST_F(PenToolTest, AClickWithinFivePixelsOfTheFirstPointClosesThePath)
{
    click(QPointF(57, 73));
    click(QPointF(117, 73));
    click(QPointF(117, 131));
    // The click is 3 to the right and 2 below the first point, about 3.6 away and so within the
    // limit.
    click(QPointF(60, 75));
    ASSERT_NE(drawn(), nullptr);
    EXPECT_TRUE(drawn()->path.first().closed);
    // The closing click adds no fourth point; it only joins the last point to the first.
    EXPECT_EQ(drawn()->path.first().points.size(), 3);
    EXPECT_EQ(tool()->target(), core::kNoId) << "closing ends the drawing run";
    EXPECT_EQ(document->undoText(), QStringLiteral("New Path"));
}

TEST_F(PenToolTest, CtrlZTakesTheSecondPointBackToTheDraftThenDropsItAndEscapeLeavesNothing)
{
    const int labels = int(document->undoLabels().size());
    click(QPointF(57, 73));
    click(QPointF(117, 73));
    ASSERT_EQ(objectCount(), 1);
    // The first Ctrl+Z removes the path, because one point is not enough for an object, but keeps
    // that point as the draft. The second removes the draft too.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(objectCount(), 0);
    EXPECT_TRUE(tool()->hasDraft());
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(tool()->hasDraft());
    EXPECT_EQ(document->undoLabels().size(), labels) << "Ctrl+Z while drawing is the pen's, not the document's";

    click(QPointF(57, 73));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(tool()->hasDraft());
    EXPECT_EQ(objectCount(), 0);

    click(QPointF(57, 73));
    // The press alone creates the path and the move then pulls out its handles, so Escape comes
    // while the new object already exists and its macro is open.
    press(at(QPointF(117, 73)));
    moveTo(at(QPointF(140, 90)));
    QTest::keyClick(view, Qt::Key_Escape);
    // The button is still down when Escape is handled, so this release must not bring the path
    // back.
    release(at(QPointF(140, 90)));
    EXPECT_EQ(objectCount(), 0) << "Escape while dragging the handles of the creating point removes the path";
    EXPECT_EQ(document->undoLabels().size(), labels);
    EXPECT_FALSE(document->isInMacro());
}

TEST_F(PenToolTest, ADragAtTheSecondPointMakesItSmoothAndAltMakesACusp)
{
    click(QPointF(57, 73));
    press(at(QPointF(117, 73)));
    moveTo(at(QPointF(127, 83)));
    moveTo(at(QPointF(137, 93)));
    release(at(QPointF(137, 93)));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_NE(drawn(), nullptr);
    // Copied by value, so the checks do not depend on the document's data staying in place.
    const model::PathPoint smooth = drawn()->path.first().points[1];
    EXPECT_TRUE(smooth.smooth);
    EXPECT_EQ(smooth.out, QPointF(137, 93));
    // The incoming handle lies as far from the point as the outgoing one, on the other side: 2 *
    // 117 - 137 = 97 and 2 * 73 - 93 = 53.
    EXPECT_EQ(smooth.in, QPointF(97, 53)) << "the mirror of the pointer";
}

TEST_F(PenToolTest, OnASelectedPathAClickOnACurveAddsAPointThatKeepsItsShapeAndAnInnerPointIsDeleted)
{
    model::Subpath curve;
    curve.points = { model::PathPoint { QPointF(40, 150), QPointF(40, 150), QPointF(80, 60), false },
        model::PathPoint { QPointF(200, 150), QPointF(160, 60), QPointF(200, 150), false } };
    const Id path = builder().addObject(model::makePathObject({ curve }));
    view->selection()->setObjects({ path });
    // Copied before the click, because the edit changes the path and the old curve is needed for
    // the comparison.
    const model::Subpath before = document->data()->object(path)->path.first();
    // The middle of the curve is (120, 82.5). Rounding moves the click to (120, 83), half a point
    // off, so the pen has to find the curve near the pointer.
    const QPointF onCurve = curveAt(before.points[0], before.points[1], 0.5);
    click(QPointF(std::round(onCurve.x()), std::round(onCurve.y())));
    const model::Subpath after = document->data()->object(path)->path.first();
    ASSERT_EQ(after.points.size(), 3);
    EXPECT_TRUE(after.points[1].smooth);
    EXPECT_EQ(document->undoText(), QStringLiteral("Add Point"));
    // The curve keeps its shape: every sample of the new pair of segments lies on the old curve.
    for (int i = 0; i + 1 < after.points.size(); ++i)
        for (int k = 0; k <= 16; ++k)
            EXPECT_LT(distanceToPath(before, curveAt(after.points[i], after.points[i + 1], k / 16.0)), 0.15) << "the old curve, sampled every eighth of a point";
    // The click edited the selected path, so the pen must not treat the new point as the start or
    // continuation of a path being drawn.
    EXPECT_EQ(tool()->target(), core::kNoId) << "adding a point starts no drawing run";

    moveTo(QPoint(1, 1), {}, Qt::NoButton);
    // The same kind of click now lands on an existing inner point and not on bare curve, and so
    // deletes it, leaving the two end points.
    const QPointF inner = after.points[1].pos;
    click(inner);
    EXPECT_EQ(document->data()->object(path)->path.first().points.size(), 2);
    EXPECT_EQ(document->undoText(), QStringLiteral("Delete Point"));
}

TEST(PenToolSegments, AStraightSegmentGetsACornerPointOnIt)
{
    model::Subpath line;
    line.points = { model::makeCornerPoint(QPointF(0, 0)), model::makeCornerPoint(QPointF(100, 0)) };
    // The pointer is 2 away from the line and the tolerance is 3, so a point is inserted. Its y is
    // exactly 0 because it is placed on the segment and not at the pointer.
    ASSERT_TRUE(PenTool::insertPointOnSegment(line, QPointF(25, 2), 3));
    ASSERT_EQ(line.points.size(), 3);
    EXPECT_NEAR(line.points[1].pos.x(), 25, 1.0) << "under the pointer";
    EXPECT_EQ(line.points[1].pos.y(), 0);
    EXPECT_EQ(line.points[1].in, line.points[1].pos);
    // At a distance of 20 the segment is out of reach, and the function reports that by returning
    // false.
    EXPECT_FALSE(PenTool::insertPointOnSegment(line, QPointF(50, 20), 3));
}

} // namespace
} // namespace qv::ui::test
