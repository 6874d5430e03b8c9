// The background tile renderer: its pool size, its threads' priority, replaced and cancelled jobs,
// and one completion a batch.

#include "TileTestSupport.h"

#include "core/ThreadPriority.h"

#include "ui/canvas/tiles/CanvasTileRenderer.h"

#include <QPainter>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using qv::ui::CanvasTileRenderer;
using qv::ui::TileKey;

TEST(TileRendererTest, OneThreadFewerThanTheCoresFromOneToFour)
{
    EXPECT_EQ(CanvasTileRenderer::defaultThreadCount(1), 1);
    EXPECT_EQ(CanvasTileRenderer::defaultThreadCount(2), 1);
    EXPECT_EQ(CanvasTileRenderer::defaultThreadCount(3), 2);
    EXPECT_EQ(CanvasTileRenderer::defaultThreadCount(8), 4);
    CanvasTileRenderer renderer([] { }, 3);
    EXPECT_EQ(renderer.threadCount(), 3);
    EXPECT_EQ(renderer.inFlightLimit(), 6);
}

TEST(TileRendererTest, ATileRendersThePageAndItsPaper)
{
    // At 1 device pixel a point, tile (0, 0) holds the top-left of the A4 page: paper inside, the
    // pasteboard right of x = 595 transparent.
    auto job = qv::test::tileJob(qv::test::tileFrame(qv::test::onePageSnapshot(), 1.0), TileKey { 1, 1, 0 });
    qv::ui::renderCanvasTile(*job);
    ASSERT_EQ(job->image.size(), QSize(512, 512));
    EXPECT_FALSE(job->aborted);
    EXPECT_TRUE(job->complete);
    EXPECT_EQ(job->image.pixel(10, 10), qRgb(255, 255, 255)) << "x = 522 lies on the page";
    EXPECT_EQ(qAlpha(job->image.pixel(200, 10)), 0) << "x = 712 lies on the pasteboard";

    auto empty = qv::test::tileJob(job->frame, TileKey { 1, 3, 0 });
    qv::ui::renderCanvasTile(*empty);
    EXPECT_FALSE(empty->aborted);
    EXPECT_TRUE(empty->image.isNull()) << "a tile of bare pasteboard keeps no pixels";
}

TEST(TileRendererTest, ASecondJobForATileReplacesTheFirstAndABatchCompletesOnce)
{
    int completions = 0;
    CanvasTileRenderer renderer([&] { ++completions; }, 2);
    const auto frame = qv::test::tileFrame(qv::test::onePageSnapshot(), 0.5);
    const auto first = qv::test::tileJob(frame, TileKey { 1, 0, 0 });
    const auto second = qv::test::tileJob(frame, TileKey { 1, 0, 0 });
    renderer.schedule(first);
    renderer.schedule(second);
    EXPECT_TRUE(first->cancel.load());
    EXPECT_EQ(renderer.inFlightCount(), 1);
    for (int i = 1; i <= 10; ++i)
        renderer.schedule(qv::test::tileJob(frame, TileKey { 1, i, 0 }));
    renderer.waitForDone(); // every job finishes before the GUI thread looks
    EXPECT_TRUE(qv::test::processEventsUntil([&] { return completions > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 1);
    const QList<std::shared_ptr<qv::ui::CanvasTileJob>> finished = renderer.takeFinished();
    EXPECT_EQ(finished.size(), 11);
    EXPECT_FALSE(finished.contains(first));
    EXPECT_TRUE(finished.contains(second));
    EXPECT_EQ(renderer.inFlightCount(), 0);
}

TEST(TileRendererTest, CancelAllStopsWhatHasNotStarted)
{
    CanvasTileRenderer renderer([] { }, 1);
    QSemaphore started;
    QSemaphore release;
    std::atomic<int> underlays { 0 };
    auto blocking = qv::test::tileFrame(qv::test::onePageSnapshot(), 0.5);
    blocking->paint.underlay = [&](QPainter&) {
        started.release();
        release.acquire();
    };
    auto counting = qv::test::tileFrame(qv::test::onePageSnapshot(), 0.5);
    counting->paint.underlay = [&](QPainter&) { ++underlays; };
    const auto running = qv::test::tileJob(blocking, TileKey { 1, 0, 0 });
    const auto queued = qv::test::tileJob(counting, TileKey { 1, 1, 0 });
    renderer.schedule(running);
    renderer.schedule(queued);
    started.acquire();
    renderer.cancelAll();
    EXPECT_TRUE(running->cancel.load());
    release.release();
    renderer.waitForDone();
    EXPECT_EQ(underlays.load(), 0) << "the queued job never ran";
    EXPECT_TRUE(queued->image.isNull());
    EXPECT_TRUE(renderer.takeFinished().isEmpty()) << "the running one finished and was dropped";
}

#ifdef Q_OS_LINUX
TEST(TileRendererTest, TilesRenderBelowTheGuiThreadWhichKeepsItsPriority)
{
    // A move waits for no tile: sharing a core evenly with the tile threads, or being preempted
    // each time one wakes, made the slowest moves of a large drag miss their frame.
    const int gui = qv::core::thisThreadNiceness();
    if (gui >= qv::core::kLowestNiceness)
        GTEST_SKIP() << "the test runs at the lowest priority already";
    CanvasTileRenderer renderer([] { }, 2);
    std::atomic<int> lowest { 100 };
    auto frame = qv::test::tileFrame(qv::test::onePageSnapshot(), 0.5);
    frame->paint.underlay = [&](QPainter&) {
        int seen = lowest.load();
        const int own = qv::core::thisThreadNiceness();
        while (own < seen && !lowest.compare_exchange_weak(seen, own)) { }
    };
    for (int i = 0; i < 6; ++i)
        renderer.schedule(qv::test::tileJob(frame, TileKey { 1, i, 0 }));
    renderer.waitForDone();
    EXPECT_GT(lowest.load(), gui) << "every tile job ran niced";
    EXPECT_EQ(qv::core::thisThreadNiceness(), gui) << "the GUI thread itself is not lowered";
}
#endif

} // namespace
