// The background tile renderer: its pool size, its threads' priority, replaced and cancelled jobs,
// and one completion a batch.

#include "TileTestSupport.h"

#include "DocumentBuilder.h"

#include "model/document/Document.h"
#include "model/geometry/ObjectFactory.h"

#include "core/ThreadPriority.h"

#include "ui/canvas/tiles/CanvasTileRenderer.h"

#include <QPainter>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using qv::ui::CanvasTileRenderer;
using qv::ui::TileKey;

// One core is left to the GUI thread, then the result is clamped: 1 core gives 0, raised to 1, and
// 8 cores give 7, lowered to 4.
TEST(TileRendererTest, OneThreadFewerThanTheCoresFromOneToFour)
{
    EXPECT_EQ(CanvasTileRenderer::defaultThreadCount(1), 1);
    EXPECT_EQ(CanvasTileRenderer::defaultThreadCount(2), 1);
    EXPECT_EQ(CanvasTileRenderer::defaultThreadCount(3), 2);
    EXPECT_EQ(CanvasTileRenderer::defaultThreadCount(8), 4);
    CanvasTileRenderer renderer([] { }, 3);
    EXPECT_EQ(renderer.threadCount(), 3);
    // The limit is twice the thread count, so each thread can have one job running and one
    // waiting.
    EXPECT_EQ(renderer.inFlightLimit(), 6);
}

TEST(TileRendererTest, ATileRendersThePageAndItsPaper)
{
    // At 1 device pixel a point, tile (0, 0) holds the top-left of the A4 page: paper inside, the
    // pasteboard right of x = 595 transparent.
    auto job = qv::test::tileJob(qv::test::tileFrame(qv::test::onePageSnapshot(), 1.0), TileKey { 1, 1, 0 });
    // Called directly, the render runs on this thread, so the job's results can be read as soon as
    // it returns.
    qv::ui::renderCanvasTile(*job);
    ASSERT_EQ(job->image.size(), QSize(512, 512));
    EXPECT_FALSE(job->aborted);
    EXPECT_TRUE(job->complete);
    EXPECT_EQ(job->image.pixel(10, 10), qRgb(255, 255, 255)) << "x = 522 lies on the page";
    EXPECT_EQ(qAlpha(job->image.pixel(200, 10)), 0) << "x = 712 lies on the pasteboard";

    // Column 3 starts at x = 1536, well past the page. The null image is a valid result here, and
    // the aborted flag is what tells it from a render that was stopped.
    auto empty = qv::test::tileJob(job->frame, TileKey { 1, 3, 0 });
    qv::ui::renderCanvasTile(*empty);
    EXPECT_FALSE(empty->aborted);
    EXPECT_TRUE(empty->image.isNull()) << "a tile of bare pasteboard keeps no pixels";
}

// Renders the same tile twice after an edit, once whole and once by redrawing only a band over the
// old image, and demands equal pixels. A repair that clipped or antialiased differently at the
// band's edges would leave visible seams.
TEST(TileRendererTest, ARepairedTileIsPixelForPixelTheWholeTileRenderedAnew)
{
    // Antialiased edges of an ellipse and of a turned square cross the repaired band's edges; the
    // edit, a bar added between them, lies inside the band.
    qv::model::Document document(qv::model::NewDocumentOptions {});
    DocumentBuilder builder(document);
    qv::model::Paint black;
    black.swatch = qv::model::kBlackSwatch;
    // The ellipse runs from y = 40.7 to 130.7, so its outline passes through both the top and the
    // bottom edge of the band. The fractional coordinates make its edge pixels partly covered.
    qv::model::PageObject ellipse = qv::model::makeEllipseObject(qv::model::ObjectKind::shape, QRectF(30.3, 40.7, 200, 90));
    ellipse.props.fill = black;
    builder.addObject(ellipse);
    qv::model::PageObject turned = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(260.2, 50.4, 80, 80));
    turned.props.stroke = black;
    turned.props.strokeWeight = 1.3;
    // QTransform applies the last call first: the square is moved to the origin, turned, and moved
    // back, so it turns about (300, 90), close to its own centre.
    turned.transform = QTransform().translate(300, 90).rotate(17).translate(-300, -90);
    builder.addObject(turned);
    // Taken before the bar is added, and it must keep the old state, since the old tile is
    // rendered from it only later.
    const std::shared_ptr<const qv::model::DocumentData> before = document.data();
    qv::model::PageObject added = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(233.5, 80.5, 22, 5));
    added.props.fill = black;
    builder.addObject(added);
    const std::shared_ptr<const qv::model::DocumentData> after = document.data();

    // At this scale a tile covers 384 points, so all three objects lie in tile (0, 0).
    const double scale = 4.0 / 3.0;
    const TileKey key { 1, 0, 0 };
    auto old = qv::test::tileJob(qv::test::tileFrame(before, scale), key);
    qv::ui::renderCanvasTile(*old);
    auto whole = qv::test::tileJob(qv::test::tileFrame(after, scale), key);
    // The reference image, drawn without a base. The bar at y = 80.5 to 85.5 lands on pixels 107
    // to 114, inside the band's rows 100 to 126.
    qv::ui::renderCanvasTile(*whole);
    // The band from y = 75 to 95 points, in tile pixels.
    const QRect band(0, 100, 512, 27);
    auto repaired = qv::test::tileJob(whole->frame, key);
    // The base supplies the pixels outside the band, so it must be the same tile at the same
    // scale, and the band must cover everything that changed.
    repaired->base = old->image;
    repaired->repair = band;
    qv::ui::renderCanvasTile(*repaired);
    ASSERT_FALSE(repaired->aborted);
    // QImage equality also compares the format, so both sides are brought to one format first.
    EXPECT_EQ(repaired->image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
        whole->image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // Guards the check above: if the bar did not show, a repair that merely returned its base
    // would pass too.
    EXPECT_NE(old->image.copy(band), whole->image.copy(band)) << "the edit lies in the band";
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
    // A tile has at most one job in flight, so the newer one cancels the older and takes its
    // place, and the count stays at one.
    EXPECT_TRUE(first->cancel.load());
    EXPECT_EQ(renderer.inFlightCount(), 1);
    for (int i = 1; i <= 10; ++i)
        renderer.schedule(qv::test::tileJob(frame, TileKey { 1, i, 0 }));
    renderer.waitForDone(); // every job finishes before the GUI thread looks
    // The completion reaches this thread through its event loop, so waiting for the pool alone is
    // not enough.
    EXPECT_TRUE(qv::test::processEventsUntil([&] { return completions > 0; }));
    // One more turn of the loop, so that a surplus completion would be counted before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 1);
    const QList<std::shared_ptr<qv::ui::CanvasTileJob>> finished = renderer.takeFinished();
    // The ten neighbours and the second job. That is more than the in-flight limit of 4 for two
    // threads: schedule does not enforce the limit, the caller has to.
    EXPECT_EQ(finished.size(), 11);
    EXPECT_FALSE(finished.contains(first));
    EXPECT_TRUE(finished.contains(second));
    EXPECT_EQ(renderer.inFlightCount(), 0);
}

TEST(TileRendererTest, CancelAllStopsWhatHasNotStarted)
{
    // A single thread makes the order certain: while the first job blocks, the second can only
    // wait in the queue.
    CanvasTileRenderer renderer([] { }, 1);
    // The underlays capture these semaphores by reference, so the test must wait for the pool
    // before it returns.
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
    // Wait until the first job is really running. Cancelled earlier, it could be dropped from the
    // queue as well, and the test would not cover a running job.
    started.acquire();
    renderer.cancelAll();
    EXPECT_TRUE(running->cancel.load());
    // Must come before waitForDone, which would otherwise wait forever for the blocked thread.
    release.release();
    renderer.waitForDone();
    EXPECT_EQ(underlays.load(), 0) << "the queued job never ran";
    EXPECT_TRUE(queued->image.isNull());
    EXPECT_TRUE(renderer.takeFinished().isEmpty()) << "the running one finished and was dropped";
}

#ifdef Q_OS_LINUX
// On Linux a higher niceness means a lower priority, so the tile threads must show a larger number
// than the GUI thread.
TEST(TileRendererTest, TilesRenderBelowTheGuiThreadWhichKeepsItsPriority)
{
    // A move waits for no tile: sharing a core evenly with the tile threads, or being preempted
    // each time one wakes, made the slowest moves of a large drag miss their frame.
    const int gui = qv::core::thisThreadNiceness();
    if (gui >= qv::core::kLowestNiceness)
        GTEST_SKIP() << "the test runs at the lowest priority already";
    CanvasTileRenderer renderer([] { }, 2);
    // Starts above any real niceness, which ends at 19, so the first job to run replaces it.
    std::atomic<int> lowest { 100 };
    auto frame = qv::test::tileFrame(qv::test::onePageSnapshot(), 0.5);
    frame->paint.underlay = [&](QPainter&) {
        int seen = lowest.load();
        const int own = qv::core::thisThreadNiceness();
        // Keeps the minimum across threads. A failed exchange reloads seen with the current value,
        // so the loop tries again only while its own value is still lower.
        while (own < seen && !lowest.compare_exchange_weak(seen, own)) { }
    };
    for (int i = 0; i < 6; ++i)
        renderer.schedule(qv::test::tileJob(frame, TileKey { 1, i, 0 }));
    renderer.waitForDone();
    // Checking the minimum covers every job that ran: one left at the GUI thread's niceness would
    // pull it down to that value.
    EXPECT_GT(lowest.load(), gui) << "every tile job ran niced";
    EXPECT_EQ(qv::core::thisThreadNiceness(), gui) << "the GUI thread itself is not lowered";
}
#endif

} // namespace
