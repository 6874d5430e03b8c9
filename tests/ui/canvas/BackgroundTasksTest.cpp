// The view's background tasks stop on their cancel flag before the view waits for them.

#include "ui/canvas/view/CanvasBackgroundTasks.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(BackgroundTasksTest, CancelAndWaitStopsTasksThatWouldRunOn)
{
    qv::ui::CanvasBackgroundTasks tasks;
    std::atomic<int> stopped { 0 };
    for (int i = 0; i < 2; ++i) {
        tasks.start([&](const std::atomic<bool>& cancel) {
            // A plate render that would take minutes, polling its flag between items.
            for (int step = 0; step < 600000 && !cancel.load(); ++step)
                QThread::usleep(100);
            ++stopped;
        });
    }
    EXPECT_EQ(tasks.count(), 2);
    QElapsedTimer timer;
    timer.start();
    tasks.cancelAndWait();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(stopped.load(), 2);
    EXPECT_EQ(tasks.count(), 0);
}

} // namespace
