// The gradient ramp's gestures and operations, and the Gradient panel on a real Session: a new
// gradient is one step, ramp edits rewrite the applied swatch one step each, geometry is per object.

#include "PanelsFixture.h"
#include "UiTestSupport.h"

#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/colour/GradientPanel.h"
#include "ui/panels/colour/GradientRamp.h"

#include <QSignalSpy>
#include <QTest>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;
using qv::model::Gradient;
using qv::model::GradientStop;

namespace {

// With the shared defaults, stops differ only by position, so a test passes a swatch of its own
// when it must recognise a stop after two have changed places.
GradientStop rampStop(double position, double midpoint = 50, Id swatch = 3)
{
    GradientStop stop;
    stop.swatch = swatch;
    stop.position = position;
    stop.midpoint = midpoint;
    return stop;
}

Gradient rampOf(const QList<GradientStop>& stops)
{
    Gradient gradient;
    gradient.stops = stops;
    return gradient;
}

/// A shown ramp 216 px wide, so its ramp runs from x 8 to 215.
class GradientRampTest : public ::testing::Test
{
protected:
    GradientRampTest()
    {
        // The size fixes all the pixel positions used below. The y values in the press tests count
        // from the top of this 45 px high widget.
        ramp.resize(232, 45);
        ramp.show();
    }
    // Turns a stop position into the widget x where its marker is pressed: 0 gives 8, 1 gives 223,
    // and 0.5 gives 107.5, which rounds away from zero to 108, so 116. A change of the widget
    // width or its margins must be repeated here, or the presses miss the stops.
    int xOf(double position) const { return 8 + int(std::lround(215 * position)); }
    QList<double> positions() const
    {
        QList<double> out;
        for (const GradientStop& stop : ramp.gradient().stops)
            out.append(stop.position);
        return out;
    }

    GradientRampEditor ramp;
};

} // namespace

TEST_F(GradientRampTest, PressesAddAndDragsRemoveStops)
{
    ramp.setGradient(rampOf({ rampStop(0), rampStop(1) }));
    // The spies are made after the gradient is set, so they count nothing but what the gestures
    // emit.
    QSignalSpy changes(&ramp, &GradientRampEditor::gradientChanged);
    QSignalSpy started(&ramp, &GradientRampEditor::editingStarted);
    QTest::mousePress(&ramp, Qt::LeftButton, {}, QPoint(xOf(0.5), 25)); // on the ramp: nothing
    QTest::mouseRelease(&ramp, Qt::LeftButton, {}, QPoint(xOf(0.5), 25));
    EXPECT_EQ(changes.size(), 0);
    // One pixel below the press before. The two presses pin the border: y 25 still belongs to the
    // ramp, while from y 26 on a press adds a stop.
    QTest::mousePress(&ramp, Qt::LeftButton, {}, QPoint(xOf(0.5), 26));
    QTest::mouseRelease(&ramp, Qt::LeftButton, {}, QPoint(xOf(0.5), 26));
    ASSERT_EQ(ramp.gradient().stops.size(), 3);
    // The new stop at about 0.5 is sorted in between 0 and 1, so it gets index 1 and is selected.
    EXPECT_EQ(ramp.selectedStop(), 1);
    EXPECT_EQ(started.size(), 1);

    // Dragged below y 60 a stop goes while three remain, and stays with two.
    QTest::mousePress(&ramp, Qt::LeftButton, {}, QPoint(xOf(0.5), 33));
    // The press took hold of the stop just added, at x 116. Row 61 is the first past the limit of
    // 60, so the release removes it.
    QTest::mouseMove(&ramp, QPoint(xOf(0.5), 61));
    QTest::mouseRelease(&ramp, Qt::LeftButton, {}, QPoint(xOf(0.5), 61));
    EXPECT_EQ(ramp.gradient().stops.size(), 2);
    QTest::mousePress(&ramp, Qt::LeftButton, {}, QPoint(xOf(1), 33));
    // This goes further down than the drag before, yet the stop stays, because a gradient keeps at
    // least two.
    QTest::mouseMove(&ramp, QPoint(xOf(1), 70));
    QTest::mouseRelease(&ramp, Qt::LeftButton, {}, QPoint(xOf(1), 70));
    EXPECT_EQ(ramp.gradient().stops.size(), 2);
    QTest::keyClick(&ramp, Qt::Key_Delete); // never below two stops
    EXPECT_EQ(ramp.gradient().stops.size(), 2);
}

TEST_F(GradientRampTest, OperationsKeepTheStopsInOrder)
{
    ramp.setGradient(rampOf({ rampStop(0, 20), rampStop(0.3, 70), rampStop(1) }));
    // Each position p becomes 1 - p. A midpoint belongs to the gap after its stop, so it is
    // mirrored and moves to the stop that now opens that gap: the gaps 20 and 70 become 100 - 70 =
    // 30 and 100 - 20 = 80. The last stop opens no gap and shows the default 50.
    ramp.reverseStops();
    EXPECT_EQ(positions(), (QList<double> { 0, 0.7, 1 }));
    EXPECT_EQ(ramp.gradient().stops.at(0).midpoint, 30);
    EXPECT_EQ(ramp.gradient().stops.at(1).midpoint, 80);
    EXPECT_EQ(ramp.gradient().stops.at(2).midpoint, 50);

    // Midpoints are held between 13 and 87, so 95 and 5 end on the limits instead of being
    // refused.
    ramp.setMidpoint(0, 95);
    EXPECT_EQ(ramp.gradient().stops.at(0).midpoint, 87);
    ramp.setMidpoint(0, 5);
    EXPECT_EQ(ramp.gradient().stops.at(0).midpoint, 13);
    // The spy starts here so that the two clamped edits above are not counted. Neither call that
    // follows changes anything, so neither may emit.
    QSignalSpy changes(&ramp, &GradientRampEditor::gradientChanged);
    ramp.setMidpoint(2, 40); // the last stop has no midpoint
    ramp.setGradient(ramp.gradient());
    EXPECT_EQ(changes.size(), 0);

    // Onto a neighbour's position: before it moving left, after it moving right.
    ramp.setGradient(rampOf({ rampStop(0.2), rampStop(0.5) }));
    // The stop at 0.5 comes from the right and lands before the equal one, so it takes index 0,
    // and the selection goes with it.
    ramp.setStopPosition(1, 0.2);
    EXPECT_EQ(ramp.selectedStop(), 0);
    // Swatch 2 marks the moving stop. Both stops end at 0.5, so position alone could not show
    // which one came last.
    ramp.setGradient(rampOf({ rampStop(0.2, 50, 2), rampStop(0.5) }));
    ramp.setStopPosition(0, 0.5);
    EXPECT_EQ(ramp.gradient().stops.at(1).swatch, 2u);
    EXPECT_EQ(ramp.selectedStop(), 1);

    ramp.setGradient(rampOf({ rampStop(0.005), rampStop(1) }));
    ramp.setSelectedStop(0);
    // The stop starts so near the edge that a step left must end at exactly 0 and not at a
    // negative position.
    QTest::keyClick(&ramp, Qt::Key_Left);
    EXPECT_EQ(ramp.gradient().stops.at(0).position, 0);
}

namespace {

class GradientPanelTest : public PanelsTest
{
protected:
    void SetUp() override
    {
        open = newDocument();
        DocumentBuilder builder(*open->document());
        frame = builder.addRect(QRectF(0, 0, 50, 50));
        panel.attach(context);
        ASSERT_TRUE(showAndSettle(panel.widget()));
    }
    qv::model::Document* document() const { return open->document(); }
    template<typename T> T* child(const char* name) const
    {
        // The names must match the object names the panel gives its widgets, and T must match the
        // widget's class, because findChild returns null otherwise.
        return panel.widget()->findChild<T*>(QString::fromLatin1(name));
    }

    qv::services::OpenDocument* open = nullptr;
    Id frame = qv::core::kNoId;
    GradientPanel panel;
};

} // namespace

TEST_F(GradientPanelTest, NewGradientIsOneStepAndRampEditsRewriteTheSwatch)
{
    EXPECT_FALSE(child<QWidget>("gradientPanelNew")->isEnabled()); // nothing selected
    open->selection()->setObjects({ frame });
    // The rectangle built in SetUp may already have added steps, so the test counts from here and
    // not from zero.
    const int steps = document()->undoIndex();
    panel.newGradient();
    EXPECT_EQ(document()->undoIndex(), steps + 1);
    EXPECT_EQ(document()->undoText(), QStringLiteral("New Gradient"));
    const Id applied = panel.appliedGradient();
    ASSERT_NE(applied, qv::core::kNoId);
    EXPECT_EQ(document()->data()->swatch(applied)->name, QStringLiteral("New Gradient Swatch"));
    EXPECT_EQ(document()->data()->appearanceOf(frame).fill.swatch, applied);
    // The frame now has a gradient, so there is no new one to make for it.
    EXPECT_FALSE(child<QWidget>("gradientPanelNew")->isEnabled());
    EXPECT_EQ(child<ValueField>("gradientPanelLength")->displayText(), QStringLiteral("Auto"));

    // A midpoint moved and the stops reversed: one step each, on the swatch.
    panel.ramp()->setMidpoint(0, 30);
    // The midpoint is changed on the ramp alone, yet the step appears in the document: the panel
    // passes ramp edits on to the applied swatch.
    EXPECT_EQ(document()->undoText(), QStringLiteral("Edit Gradient"));
    QTest::mouseClick(child<QWidget>("gradientPanelReverse"), Qt::LeftButton);
    EXPECT_EQ(document()->undoIndex(), steps + 3);
    // The pointer leads into the current document data, so it is read before the undo below
    // replaces that data.
    const qv::model::Swatch* reversed = document()->data()->swatch(applied);
    EXPECT_EQ(reversed->gradient.stops.at(0).swatch, qv::model::kBlackSwatch);
    // The reverse mirrors the midpoint set above: 100 - 30 = 70.
    EXPECT_EQ(reversed->gradient.stops.at(0).midpoint, 70);

    // An outside undo puts the ramp back.
    document()->undo();
    // Lets a refresh the panel may have queued run before the ramp is read. The undo took back the
    // reverse alone, so paper is first again.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.ramp()->gradient().stops.at(0).swatch, qv::model::kPaperSwatch);

    panel.applyAngle(45);
    EXPECT_EQ(document()->undoText(), QStringLiteral("Gradient Angle"));
    // The angle is stored in the frame's own fill and not in the swatch, so other objects with the
    // same swatch keep theirs.
    EXPECT_EQ(document()->data()->appearanceOf(frame).fill.gradientAngle, 45);
    // A radial gradient has no direction, so the angle field is disabled, but it still has a
    // length.
    panel.ramp()->setGradientType(qv::model::GradientType::radial);
    EXPECT_FALSE(child<QWidget>("gradientPanelAngle")->isEnabled());
    EXPECT_TRUE(child<QWidget>("gradientPanelLength")->isEnabled());
}
