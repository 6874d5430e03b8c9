// The tone curve editor: adding, taking, dragging out and back, nudging and deleting points,
// the identity as an empty list, and the monotone evaluation.

#include "ControlsTestSupport.h"

#include "ui/widgets/containers/SegmentedControl.h"
#include "ui/widgets/periphery/ToneCurve.h"

#include <QTest>

#include <limits>

using namespace qv::ui;
using qv::ui::test::dragLeft;
using qv::ui::test::InteractionSpies;
using qv::ui::test::sendMouse;

namespace {

using Points = QList<QPointF>;
// The middle point lies off the diagonal, so this list is a real curve; without that point only
// the identity is left.
const Points kThree{{0, 0}, {0.5, 0.7}, {1, 1}};

/// An editor at its size hint.
class ToneCurveTest : public ::testing::Test
{
protected:
    ToneCurveTest() { curve.resize(curve.sizeHint()); }

    // The signal carries the channel first and the points second. At least one change must have
    // been recorded before this is called.
    Points lastPoints() const { return spies.changes.last().at(1).value<Points>(); }
    void press(const QPointF& pos) { sendMouse(&curve, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton); }
    // A move is caused by no button but reports the left one as held; a release is the reverse,
    // caused by the left button with none held any more.
    void moveTo(const QPointF& pos) { sendMouse(&curve, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton); }
    void release(const QPointF& pos)
    {
        sendMouse(&curve, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    }

    ToneCurveWidget curve;
    // counts() reads started/changed/finished, so "1/1/0" is an edit still open after one change.
    InteractionSpies spies{&curve, &ToneCurveWidget::curveChanged};
};

} // namespace

TEST(ToneCurveEvaluation, MonotoneFlatOutsideAndTolerantOfMessyInput)
{
    EXPECT_EQ(evaluateToneCurve({}, 0.3), 0.3);
    // Flat ends would give 0.9 here. Points that all lie on the diagonal count as the identity, so
    // the input comes back.
    EXPECT_EQ(evaluateToneCurve({{0.2, 0.2}, {0.9, 0.9}}, 0.95), 0.95);
    const Points steep{{0.1, 0.05}, {0.3, 0.8}, {0.35, 0.82}, {0.9, 0.95}};
    EXPECT_EQ(evaluateToneCurve(steep, 0), 0.05);
    EXPECT_EQ(evaluateToneCurve(steep, 1), 0.95);
    // The slope drops from 3.75 to 0.4 at x = 0.3, where a plain smooth curve would overshoot and
    // dip. The 1e-12 allows for rounding only.
    double previous = 0;
    for (int i = 0; i <= 1000; ++i) {
        const double y = evaluateToneCurve(steep, i / 1000.0);
        ASSERT_GE(y, previous - 1e-12) << i;
        ASSERT_LE(y, 0.95 + 1e-12) << i;
        previous = y;
    }
    // Unsorted, with a near-duplicate input, gives the same curve.
    const Points messy{{0.9, 0.95}, {0.3, 0.8}, {0.1, 0.05}, {0.3 + 1e-9, 0.1}, {0.35, 0.82}};
    // Of the two inputs 1e-9 apart, (0.3, 0.8) survives and the one with height 0.1 is dropped, so
    // the results match exactly.
    EXPECT_EQ(evaluateToneCurve(messy, 0.42), evaluateToneCurve(steep, 0.42));
    // Both points share one input and merge, which leaves too few for a curve: the input is
    // returned unchanged.
    EXPECT_EQ(evaluateToneCurve({{0.5, 0.2}, {0.5, 0.9}}, 0.7), 0.7);
}

TEST_F(ToneCurveTest, PressOnTheDiagonalAddsAPointAndReleaseEndsTheEdit)
{
    // The stored list is empty, yet the editor works on the two end points of the diagonal.
    EXPECT_EQ(curve.workingPoints(), (Points{{0, 0}, {1, 1}}));
    const QPointF at = curve.mapToWidget({0.5, 0.5});
    press(at);
    EXPECT_EQ(spies.counts(), "1/1/0");
    const Points added = lastPoints();
    ASSERT_EQ(added.size(), 3);
    EXPECT_NEAR(added[1].x(), 0.5, 0.005);
    EXPECT_NEAR(added[1].y(), 0.5, 0.005);
    EXPECT_EQ(curve.selectedPoint(), 1);
    release(at);
    EXPECT_EQ(spies.counts(), "1/1/1");

    // Within 0.01 of that point, far from it in height, a press takes it instead.
    const QPointF near = curve.mapToWidget({added[1].x() + 0.008, 0.1});
    press(near);
    release(near);
    // Taking a point without moving it changes nothing, so the count stays at one.
    EXPECT_EQ(spies.changes.count(), 1);
    EXPECT_EQ(curve.selectedPoint(), 1);
}

TEST_F(ToneCurveTest, PointDraggedFarOutIsRemovedAndComesBackOnReturn)
{
    curve.setCurve(ToneCurveWidget::Rgb, kThree);
    const QRect plot = curve.plotRect();
    const QPointF point = curve.mapToWidget(kThree[1]);
    press(point);
    // At 20 pixels outside the plot the point is only held at its limit; at 40 it is removed. The
    // threshold lies between them.
    moveTo(QPointF(plot.right() + 20, point.y()));
    EXPECT_EQ(curve.curve(ToneCurveWidget::Rgb).size(), 3);
    moveTo(QPointF(plot.right() + 40, point.y()));
    // The two left are the identity: an empty list.
    EXPECT_EQ(lastPoints(), Points());
    // This one move reports two changes: the point is put back, then moved to the mouse. That
    // makes five in all.
    moveTo(point);
    EXPECT_EQ(lastPoints(), kThree);
    moveTo(QPointF(point.x(), plot.bottom() + 45));
    release(QPointF(point.x(), plot.bottom() + 45));
    // Released while outside, the point stays removed and nothing is selected.
    EXPECT_EQ(curve.curve(ToneCurveWidget::Rgb), Points());
    EXPECT_EQ(curve.selectedPoint(), -1);
    // Moved to the limit, out, back in, moved back, out again: one edit.
    EXPECT_EQ(spies.counts(), "1/5/1");
}

TEST_F(ToneCurveTest, EndPointsAreNeverDeletedButMove)
{
    curve.setCurve(ToneCurveWidget::Rgb, kThree);
    const QPointF end = curve.mapToWidget({1, 1});
    sendMouse(&curve, QEvent::MouseButtonDblClick, end, Qt::LeftButton, Qt::LeftButton);
    QTest::keyClick(&curve, Qt::Key_Right, Qt::ControlModifier); // selects point 0
    QTest::keyClick(&curve, Qt::Key_Delete);
    QTest::keyClick(&curve, Qt::Key_Backspace);
    EXPECT_EQ(curve.curve(ToneCurveWidget::Rgb), kThree);

    // Dragged far out, an end point only moves, also sideways, to its limit.
    const QRect plot = curve.plotRect();
    // Neighbours keep 0.01 apart in x, so the end point stops at 0.5 + 0.01 = 0.51, while y is
    // held at 0.
    dragLeft(&curve, end, {QPointF(plot.left() - 50, plot.bottom() + 50)});
    EXPECT_EQ(curve.curve(ToneCurveWidget::Rgb), (Points{{0, 0}, {0.5, 0.7}, {0.51, 0}}));

    // The middle point goes by a double click.
    sendMouse(&curve, QEvent::MouseButtonDblClick, curve.mapToWidget(kThree[1]), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(curve.curve(ToneCurveWidget::Rgb), (Points{{0, 0}, {0.51, 0}}));
}

TEST_F(ToneCurveTest, NudgesStopAtTheNeighbourAndEndAfterThePause)
{
    curve.setCurve(ToneCurveWidget::Rgb, {{0, 0}, {0.488, 0.5}, {0.5, 0.6}, {1, 1}});
    // With nothing selected, this key only picks a point; the two changes counted below come from
    // the nudges after it.
    QTest::keyClick(&curve, Qt::Key_Up); // selects point 1
    QTest::keyClick(&curve, Qt::Key_Right);
    // The neighbour at 0.5 limits x to 0.5 - 0.01 = 0.49, so the step from 0.488 is cut short.
    EXPECT_EQ(curve.curve(ToneCurveWidget::Rgb)[1], QPointF(0.49, 0.5));
    QTest::keyClick(&curve, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(curve.curve(ToneCurveWidget::Rgb)[1], QPointF(0.49, 0.5392));
    // Both nudges belong to one edit, which stays open until the timer fires.
    EXPECT_EQ(spies.counts(), "1/2/0");
    // A new interval restarts a running timer, so the edit ends on the next pass of the event loop
    // instead of after the real pause.
    qv::ui::test::finishTimerOf(&curve)->setInterval(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spies.finished.count() == 1; }));
}

TEST_F(ToneCurveTest, BackToTheDiagonalReportsAnEmptyList)
{
    curve.setCurve(ToneCurveWidget::Rgb, {{0, 0}, {1, 0.998}});
    QTest::keyClick(&curve, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(&curve, Qt::Key_Right, Qt::ControlModifier);
    // The end point is selected now. One step from 0.998 reaches the top and is held at 1, which
    // puts both points on the diagonal.
    QTest::keyClick(&curve, Qt::Key_Up);
    ASSERT_EQ(spies.changes.count(), 1);
    EXPECT_EQ(lastPoints(), Points());
}

TEST_F(ToneCurveTest, InsertSplitsTheWidestGapOrNothingWhenAllAreNarrow)
{
    QTest::keyClick(&curve, Qt::Key_Insert);
    // A third point on the diagonal is kept: only the two bare end points are reported as an empty
    // list.
    EXPECT_EQ(lastPoints(), (Points{{0, 0}, {0.5, 0.5}, {1, 1}}));
    // An insertion by key is a whole edit at once, with no pause to wait for.
    EXPECT_EQ(spies.counts(), "1/1/1");

    Points dense;
    // The gaps are 1/80 = 0.0125 wide; halves of 0.00625 would break the 0.01 spacing.
    for (int i = 0; i <= 80; ++i)
        dense.append({i / 80.0, i / 80.0});
    curve.setCurve(ToneCurveWidget::Green, dense);
    curve.setChannel(ToneCurveWidget::Green);
    QTest::keyClick(&curve, Qt::Key_Insert);
    // Still the one change from the first insertion: setCurve and setChannel report none either.
    EXPECT_EQ(spies.changes.count(), 1);
}

TEST_F(ToneCurveTest, SelectorSwitchesTheChannelEditedAndNonFinitePointsAreRefused)
{
    QSignalSpy channels(&curve, &ToneCurveWidget::channelChanged);
    SegmentedControl* selector = curve.channelSelector();
    // The channel's enum value serves as the index of its segment.
    QTest::mouseClick(selector, Qt::LeftButton, {}, selector->segmentRect(ToneCurveWidget::Blue).center());
    ASSERT_EQ(channels.count(), 1);
    EXPECT_EQ(channels.at(0).at(0).value<ToneCurveWidget::Channel>(), ToneCurveWidget::Blue);
    press(curve.mapToWidget({0.25, 0.25}));
    EXPECT_EQ(spies.changes.last().at(0).value<ToneCurveWidget::Channel>(), ToneCurveWidget::Blue);
    EXPECT_TRUE(curve.curve(ToneCurveWidget::Rgb).isEmpty());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    curve.setCurve(ToneCurveWidget::Red, {{0, 0}, {nan, 0.5}, {0.5, 2}, {1, 1}});
    // The point with a NaN is dropped, while the height of 2 is pulled down to 1.
    EXPECT_EQ(curve.curve(ToneCurveWidget::Red), (Points{{0, 0}, {0.5, 1}, {1, 1}}));

    EXPECT_EQ(curve.heightForWidth(264), 306);
    curve.setChannelSelectorVisible(false);
    // This is 278, so the selector's row accounts for 28 of the 306 above.
    EXPECT_EQ(curve.heightForWidth(264), 6 + 252 + 20);
}
