// The histogram: drawing of no data, the clipping marks, zone drags and nudges.

#include "ControlsTestSupport.h"

#include "ui/widgets/periphery/Histogram.h"
#include "ui/widgets/theme/Theme.h"

#include <QTest>

using namespace qv::ui;
using qv::ui::test::dragLeft;
using qv::ui::test::sendMouse;

namespace {

/// A histogram whose plot is 300 pixels wide, the readout row hidden.
class HistogramTest : public ::testing::Test
{
protected:
    // The plot comes out 300 pixels wide from a widget 308 wide, so the drag tests can turn pixels
    // into round fractions: 30 pixels are 0.1 of the plot.
    HistogramTest()
    {
        histogram.setShowReadout(false);
        histogram.resize(308, 108);
    }

    // Declared ahead of the spies: members are built in this order, so the widget exists when the
    // spies connect to it, and it is destroyed after them.
    HistogramWidget histogram;
    QSignalSpy toggled{&histogram, &HistogramWidget::clippingOverlayToggled};
    QSignalSpy started{&histogram, &HistogramWidget::zoneDragStarted};
    QSignalSpy dragged{&histogram, &HistogramWidget::zoneDragged};
    QSignalSpy finished{&histogram, &HistogramWidget::zoneDragFinished};
};

} // namespace

// The million at level 0 has to be replaced by its neighbour, here 0, before the smoothing passes.
// Spread first, it would leave a tall slope over the lowest levels and smoothed[0] would not be 0.
TEST(HistogramSmoothing, EndLevelsTakeTheirNeighboursAndMassIsSpread)
{
    HistogramWidget::Levels levels{};
    levels[0] = 1000000;
    levels[128] = 64;
    const auto smoothed = smoothedLevels(levels);
    EXPECT_EQ(smoothed[0], 0);
    // Three passes of (1, 2, 1) / 4 spread one level over seven: 20/64 stays at the centre.
    EXPECT_DOUBLE_EQ(smoothed[128], 20);
    // Three passes reach three levels to each side, with weights 1, 6, 15, 20, 15, 6, 1 out of 64.
    // Level 125 is the outermost of them and gets 64 * 1/64 = 1; level 124 is one step too far.
    EXPECT_DOUBLE_EQ(smoothed[125], 1);
    EXPECT_EQ(smoothed[124], 0);
}

TEST_F(HistogramTest, WithoutPixelsOnlyTheBackgroundIsDrawn)
{
    std::array<HistogramWidget::Levels, HistogramWidget::ChannelCount> counts{};
    for (auto& channel : counts)
        channel.fill(5000);
    // The levels are filled but the pixel total is 0: the total alone has to keep the curve from
    // being drawn.
    histogram.setCounts(counts, 0);
    const QImage shot = histogram.grab().toImage();
    const QColor background = Theme::color(ColorRole::HistogramBackground);
    // The middle of the plot, away from the marks and the frame.
    for (int x = 20; x < 290; x += 10)
        for (int y = 20; y < 96; y += 10)
            ASSERT_EQ(shot.pixelColor(x, y).rgb(), background.rgb()) << x << "," << y;

    // The same levels with the total that belongs to them, 256 levels of 5000 each. The check of
    // one pixel low in the plot shows that the empty picture above came from the total and not
    // from a widget that draws nothing.
    histogram.setCounts(counts, 256 * 5000);
    EXPECT_NE(histogram.grab().toImage().pixelColor(150, 90).rgb(), background.rgb());
}

// The signal carries the state of both overlays, shadows first and highlights second, so a click
// on one mark also reports the other one unchanged.
TEST_F(HistogramTest, MarksToggleTheirOverlaysAndJTogglesBoth)
{
    const QPoint shadows = histogram.shadowsMark().center();
    QTest::mouseClick(&histogram, Qt::LeftButton, {}, shadows);
    QTest::mouseClick(&histogram, Qt::LeftButton, {}, shadows);
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_EQ(toggled.at(0), (QVariantList{true, false}));
    EXPECT_EQ(toggled.at(1), (QVariantList{false, false}));

    // Eight pixels beside the centre still hit the mark.
    QTest::mouseClick(&histogram, Qt::LeftButton, {}, histogram.highlightsMark().center() + QPoint(8, 0));
    EXPECT_EQ(toggled.last(), (QVariantList{false, true}));
    // J with one overlay on turns that one off and does not add the other; only from both off does
    // it turn both on.
    QTest::keyClick(&histogram, Qt::Key_J);
    EXPECT_EQ(toggled.last(), (QVariantList{false, false}));
    QTest::keyClick(&histogram, Qt::Key_J);
    EXPECT_EQ(toggled.last(), (QVariantList{true, true}));
}

// Each report is measured from the press, not from the previous move: 30 / 300 = 0.1, then 60 /
// 300 = 0.2. Reported as increments, the second would be 0.1 again. The 3 pixels of vertical
// movement do not count.
TEST_F(HistogramTest, ZoneDragReportsTheWholeMovementAsAFraction)
{
    histogram.setZonesEnabled(true);
    ASSERT_EQ(histogram.plotRect().width(), 300);
    const QPointF start(100, 60);
    EXPECT_EQ(histogram.zoneAt(start.toPoint()), HistogramWidget::Exposure);

    // A wobble of one pixel is no drag.
    dragLeft(&histogram, start, {start + QPointF(1, 0)});
    EXPECT_EQ(started.count() + dragged.count() + finished.count(), 0);

    dragLeft(&histogram, start, {start + QPointF(30, 0), start + QPointF(60, 3)});
    ASSERT_EQ(dragged.count(), 2);
    EXPECT_EQ(started.count(), 1);
    EXPECT_DOUBLE_EQ(dragged.at(0).at(1).toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(dragged.at(1).at(1).toDouble(), 0.2);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).value<HistogramWidget::Zone>(), HistogramWidget::Exposure);

    // Without zones a press on the plot starts nothing.
    histogram.setZonesEnabled(false);
    // The count stays at the 1 left by the drag above, although 40 pixels are well past the
    // wobble.
    dragLeft(&histogram, start, {start + QPointF(40, 0)});
    EXPECT_EQ(started.count(), 1);
}

TEST_F(HistogramTest, KeysSelectZonesWithinTheirRangeAndNudge)
{
    histogram.setZonesEnabled(true);
    // The selection stops at the ends, Blacks on the left and Whites on the right.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&histogram, Qt::Key_Left);
    EXPECT_EQ(histogram.selectedZone(), HistogramWidget::Blacks);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(&histogram, Qt::Key_Right);
    EXPECT_EQ(histogram.selectedZone(), HistogramWidget::Whites);

    // A nudge by key is a whole drag of its own, with start, movement and finish, so two keys give
    // two of each signal. Shift makes the step 0.1, a plain key 0.02; Down is negative and Plus
    // positive. Both act on Whites, the zone selected last.
    QTest::keyClick(&histogram, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&histogram, Qt::Key_Plus);
    ASSERT_EQ(dragged.count(), 2);
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_DOUBLE_EQ(dragged.at(0).at(1).toDouble(), -0.1);
    EXPECT_DOUBLE_EQ(dragged.at(1).at(1).toDouble(), 0.02);
    EXPECT_EQ(dragged.at(1).at(0).value<HistogramWidget::Zone>(), HistogramWidget::Whites);
}

TEST_F(HistogramTest, SizeHintFollowsTheRows)
{
    EXPECT_EQ(histogram.sizeHint(), QSize(280, 104));
    // Readout and title together add 136 - 104 = 32 pixels of height and leave the width alone.
    histogram.setShowReadout(true);
    histogram.setTitle(QStringLiteral("Luma"));
    EXPECT_EQ(histogram.sizeHint(), QSize(280, 136));
    EXPECT_EQ(histogram.minimumSizeHint(), QSize(120, 88));
}
