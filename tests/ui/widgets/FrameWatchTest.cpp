// The frame watch: a frame reported once a window's paint has been flushed, with the widgets it
// painted, and a start step run once after the first frame or, for a window never shown, after
// its limit.

#include "UiTestSupport.h"

#include "ui/widgets/state/FrameWatch.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using qv::ui::FlushedFrame;
using qv::ui::FrameWatch;

/// A limit never reached when the frame comes.
constexpr int kNoFrameLimitMs = 60000;

TEST(FrameWatchTest, AFrameIsReportedAfterItsPaintWithTheWidgetsItPainted)
{
    QWidget window;
    window.resize(200, 100);
    auto* label = new QLabel(QStringLiteral("Text"), &window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(label);
    QList<FlushedFrame> frames;
    new FrameWatch(&window, [&](const FlushedFrame& frame) { frames.append(frame); });
    ASSERT_TRUE(qv::ui::test::showAndSettle(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.isEmpty(); }));
    EXPECT_TRUE(frames.constFirst().painted.contains(label));
    EXPECT_LE(frames.constFirst().startedNs, frames.constFirst().flushedNs);

    // A repaint of the label alone is a frame of the label (and what lies under it).
    frames.clear();
    label->setText(QStringLiteral("Other"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.isEmpty(); }));
    EXPECT_TRUE(frames.constLast().painted.contains(label));
    EXPECT_EQ(frames.constLast().painted.size(), frames.constLast().paintedRects.size());
}

TEST(FrameWatchTest, AStartStepRunsOnceAfterTheFirstFrameOrAfterItsLimit)
{
    QWidget shown;
    shown.resize(100, 100);
    int ran = 0;
    bool framed = false;
    new FrameWatch(&shown, [&](const FlushedFrame&) { framed = true; });
    qv::ui::afterFirstFrame(&shown, kNoFrameLimitMs, [&] {
        EXPECT_TRUE(framed) << "after the frame, not before it";
        ++ran;
    });
    EXPECT_EQ(ran, 0);
    ASSERT_TRUE(qv::ui::test::showAndSettle(&shown));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran > 0; }));
    shown.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1) << "once";

    // A window never shown: the step runs at its limit all the same.
    QWidget hidden;
    int late = 0;
    qv::ui::afterFirstFrame(&hidden, 0, [&] { ++late; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return late > 0; }));
    EXPECT_EQ(late, 1);
}

} // namespace
