// The point control: its fields' edits as points, the pick button and Escape.

#include "ControlsTestSupport.h"

#include "ui/widgets/periphery/PointControl.h"
#include "ui/widgets/controls/ScrubValue.h"
#include "ui/widgets/controls/ScrubVector.h"

#include <QTest>
#include <QToolButton>

using namespace qv::ui;
using qv::ui::test::InteractionSpies;

namespace {

/// A parent that records the keys reaching it.
class KeyRecorder : public QWidget
{
public:
    QList<int> keys;

protected:
    // The event is not passed to the base class, so it counts as handled here. Qt hands a key to
    // the parent only when the child ignored it, so an entry in the list means the control let the
    // key through.
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

} // namespace

TEST(PointControl, DraggingAFieldReportsWholePoints)
{
    PointControl control;
    control.resize(control.sizeHint());
    control.setPoint({1.0, 2.0});
    InteractionSpies spies(&control, &PointControl::pointChanged);
    ScrubValue* x = control.vector()->fields()[0];
    x->resize(x->sizeHint());
    // Ctrl: a tenth of a step per pixel.
    QList<QPointF> path;
    // Three moves after a press at x 5. At a tenth per pixel, 8 is 3 pixels away and gives 1.3,
    // then 9 gives 1.4 and 10 gives 1.5.
    for (int px = 8; px <= 10; ++px)
        path.append({double(px), 5});
    qv::ui::test::dragLeft(x, {5, 5}, path, Qt::ControlModifier);
    EXPECT_EQ(spies.counts(), "1/3/1");
    EXPECT_EQ(spies.changes.first().at(0).toPointF(), QPointF(1.3, 2.0));
    EXPECT_EQ(spies.changes.last().at(0).toPointF(), QPointF(1.5, 2.0));
    EXPECT_EQ(control.point(), QPointF(1.5, 2.0));
}

TEST(PointControl, PickButtonRequestsAndCancelsAndEscapeOnlyCancelsAPick)
{
    KeyRecorder parent;
    auto* control = new PointControl(&parent);
    QSignalSpy requested(control, &PointControl::pickRequested);
    QSignalSpy cancelled(control, &PointControl::pickCancelled);
    QSignalSpy finished(control, &PointControl::editingFinished);

    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_EQ(parent.keys, QList<int>{Qt::Key_Escape});

    control->pickButton()->click();
    EXPECT_TRUE(control->isPicking());
    // A second click on the button calls the pick off. The third click below leaves a pick running
    // for the next steps.
    control->pickButton()->click();
    EXPECT_EQ(requested.count(), 1);
    EXPECT_EQ(cancelled.count(), 1);
    control->pickButton()->click();
    EXPECT_EQ(requested.count(), 2);

    // Picked positions open one edit; Escape closes it before the cancellation.
    InteractionSpies spies(control, &PointControl::pointChanged);
    control->setPickedPoint({10, 20});
    control->setPickedPoint({12, 20});
    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_EQ(spies.counts(), "1/2/1");
    EXPECT_EQ(cancelled.count(), 2);
    EXPECT_FALSE(control->pickButton()->isChecked());
    // Still the one key from the start: the Escape that ended the pick was consumed by the
    // control.
    EXPECT_EQ(parent.keys.size(), 1);

    // A finished pick is not a cancellation.
    control->pickButton()->click();
    control->setPickedPoint({5, 5});
    control->finishPick();
    EXPECT_EQ(cancelled.count(), 2);
    // This spy has watched since the start: one edit was closed by Escape, one by finishPick().
    // The pick cancelled by a click had no position yet and so closed no edit.
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(control->point(), QPointF(5, 5));
}
