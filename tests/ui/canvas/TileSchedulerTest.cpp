// One scheduling pass: missing and stale tiles requested nearest first, edited tiles rendered at
// once within the budget, the caret's tile first, a tile edited in a small part repaired there,
// overtaken renders dropped, stale tiles held back on request.

#include "TileTestSupport.h"

#include "ui/canvas/tiles/CanvasTileCache.h"
#include "ui/canvas/tiles/CanvasTileRenderer.h"
#include "ui/canvas/tiles/CanvasTileScheduler.h"

#include <QPainter>
#include <QSemaphore>

#include <gtest/gtest.h>

namespace {

using qv::ui::CanvasTileCache;
using qv::ui::CanvasTileRenderer;
using qv::ui::CanvasTileScheduler;
using qv::ui::TileKey;

/// Half a device pixel a point: a tile is 1024 points square, so A4 needs one tile.
constexpr double kHalfScale = 0.5;
constexpr qint64 kFirstSpread = 1;

/// A scheduler, cache and renderer over a one-page document, the board centre at (0, 0).
struct SchedulingRig
{
    SchedulingRig()
        : snapshot(qv::test::onePageSnapshot())
        , renderer([this] { ++completions; }, 1)
    {
        cache.setScale(kHalfScale, false);
    }

    /// A pass over the spread's region, with a caret when given.
    CanvasTileScheduler::Pass pass(const QRectF& region, double budgetMs, std::optional<QPointF> caret = {})
    {
        CanvasTileScheduler::Pass p;
        p.regions.append(qv::ui::TileRegion { 0, kFirstSpread, region, QPointF() });
        p.budgetMs = budgetMs;
        if (caret)
            p.caret = qv::ui::TileCaret { 0, *caret };
        p.makeFrame = [this](int) {
            ++framesMade;
            return qv::test::tileFrame(snapshot, cache.scale());
        };
        return p;
    }

    std::shared_ptr<const qv::model::DocumentData> snapshot;
    CanvasTileCache cache;
    CanvasTileScheduler scheduler;
    int completions = 0;
    int framesMade = 0;
    CanvasTileRenderer renderer;
};

TEST(TileSchedulerTest, MissingTilesGoToTheRendererNearestFirstWithinTheLimit)
{
    SchedulingRig rig;
    rig.scheduler.run(rig.pass(QRectF(-3000, -1000, 6000, 2000), 4), rig.cache, rig.renderer);
    EXPECT_FALSE(rig.scheduler.allTilesPresent());
    EXPECT_EQ(rig.renderer.inFlightCount(), 2) << "twice the one thread";
    EXPECT_EQ(rig.scheduler.requests().size(), 12);
    EXPECT_EQ(rig.framesMade, 1) << "one frame an entry a pass";
    EXPECT_TRUE(rig.renderer.inFlight(TileKey { kFirstSpread, -1, -1 }));
    EXPECT_TRUE(rig.renderer.inFlight(TileKey { kFirstSpread, 0, -1 })) << "the four around the centre are equally near";

    // Passes go on as batches complete, until every tile is there.
    for (int pass = 0; pass < 20 && !rig.scheduler.allTilesPresent(); ++pass) {
        rig.renderer.waitForDone();
        QCoreApplication::processEvents();
        rig.scheduler.receive(rig.renderer, rig.cache, 0, true);
        rig.scheduler.run(rig.pass(QRectF(-3000, -1000, 6000, 2000), 4), rig.cache, rig.renderer);
    }
    EXPECT_TRUE(rig.scheduler.allTilesPresent());
    EXPECT_EQ(rig.cache.tileCount(), 12);
}

TEST(TileSchedulerTest, TilesAStepAwayAreRenderedOnlyOnceTheViewIsWhole)
{
    // The view over tile (0, 0), the step below over tile (0, 1): at half a pixel a point a tile
    // is 1024 points square.
    SchedulingRig rig;
    const QRectF view(0, 0, 500, 500);
    const auto pass = [&] {
        CanvasTileScheduler::Pass p = rig.pass(view, 4);
        p.ahead.append(qv::ui::TileRegion { 0, kFirstSpread, QRectF(0, 1100, 500, 500), QPointF() });
        return p;
    };
    rig.scheduler.run(pass(), rig.cache, rig.renderer);
    EXPECT_TRUE(rig.renderer.inFlight(TileKey { kFirstSpread, 0, 0 }));
    EXPECT_FALSE(rig.renderer.inFlight(TileKey { kFirstSpread, 0, 1 })) << "the view's own tiles first";
    for (int i = 0; i < 20 && rig.cache.tileCount() < 2; ++i) {
        rig.renderer.waitForDone();
        QCoreApplication::processEvents();
        rig.scheduler.receive(rig.renderer, rig.cache, 0, true);
        rig.scheduler.run(pass(), rig.cache, rig.renderer);
        EXPECT_TRUE(rig.scheduler.allTilesPresent() || rig.cache.tileCount() == 0)
            << "tiles out of view never count as missing";
    }
    EXPECT_TRUE(rig.cache.peek(TileKey { kFirstSpread, 0, 1 })) << "rendered ahead";
    EXPECT_TRUE(rig.scheduler.allTilesPresent());

    // A tile ahead that is no longer wanted stops rendering like one scrolled out of view.
    rig.cache.invalidateRect(kFirstSpread, QRectF(0, 1100, 10, 10));
    rig.scheduler.run(pass(), rig.cache, rig.renderer);
    const auto job = rig.renderer.inFlight(TileKey { kFirstSpread, 0, 1 });
    ASSERT_TRUE(job);
    rig.scheduler.run(rig.pass(view, 4), rig.cache, rig.renderer);
    EXPECT_TRUE(job->cancel.load());
}

TEST(TileSchedulerTest, CancelledTasksStillQueuedCountAgainstTheLimit)
{
    // A cancelled job leaves the in-flight list at once, but its task waits in the pool's queue
    // holding its frame until a thread gets to it: with the threads busy, passes that counted only
    // the in-flight list kept queueing more without bound.
    SchedulingRig rig;
    QSemaphore started;
    QSemaphore release;
    auto blocking = qv::test::tileFrame(rig.snapshot, kHalfScale);
    blocking->paint.underlay = [&](QPainter&) {
        started.release();
        release.acquire();
    };
    rig.renderer.schedule(qv::test::tileJob(blocking, TileKey { 99, 0, 0 }));
    started.acquire();
    rig.renderer.schedule(qv::test::tileJob(blocking, TileKey { 99, 1, 0 }));
    rig.renderer.cancel(TileKey { 99, 1, 0 });
    EXPECT_EQ(rig.renderer.inFlightCount(), 1);
    EXPECT_EQ(rig.renderer.unfinishedCount(), 2) << "the cancelled task still waits in the queue";

    rig.scheduler.run(rig.pass(QRectF(-3000, -1000, 6000, 2000), 4), rig.cache, rig.renderer);
    EXPECT_EQ(rig.renderer.unfinishedCount(), 2) << "no task is added while two are unfinished";

    release.release(2);
    rig.renderer.waitForDone();
    EXPECT_EQ(rig.renderer.unfinishedCount(), 0);
    rig.scheduler.run(rig.pass(QRectF(-3000, -1000, 6000, 2000), 4), rig.cache, rig.renderer);
    EXPECT_EQ(rig.renderer.inFlightCount(), 2) << "room again once the queue drained";

    // Tasks the pool drops unrun finish too.
    rig.renderer.schedule(qv::test::tileJob(blocking, TileKey { 99, 2, 0 }));
    rig.renderer.cancelAll();
    release.release(3);
    rig.renderer.waitForDone();
    EXPECT_EQ(rig.renderer.unfinishedCount(), 0);
}

TEST(TileSchedulerTest, EditedTilesRenderAtOnceTheCaretTileFirstAndABudgetOfZeroLeavesThemToTheRenderer)
{
    SchedulingRig rig;
    const QRectF region(0, 0, 3000, 1000);
    // Fill the cache first: three tiles in a row.
    for (int i = 0; i < 3; ++i)
        rig.cache.store(TileKey { kFirstSpread, i, 0 }, QImage(512, 512, QImage::Format_ARGB32_Premultiplied), true, false);

    // An edit over all three, with a clock that never runs out: all three are rendered in the
    // pass, so that the edited line shows whole at once, the caret's tile first.
    rig.cache.invalidateRect(kFirstSpread, region);
    rig.scheduler.invalidated(kFirstSpread, region);
    rig.scheduler.setClock([] { return qint64(0); });
    rig.scheduler.run(rig.pass(region, 4, QPointF(2500, 500)), rig.cache, rig.renderer);
    EXPECT_EQ(rig.scheduler.renderedInPass(),
        (QList<TileKey> { { kFirstSpread, 2, 0 }, { kFirstSpread, 0, 0 }, { kFirstSpread, 1, 0 } }))
        << "the caret's, then the nearest";
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(rig.cache.peek(TileKey { kFirstSpread, i, 0 })->stale) << i;
    EXPECT_FALSE(rig.scheduler.syncPending());

    // Within a budget that lets one tile through, the rest goes to the renderer and is drawn stale
    // until it comes back.
    rig.renderer.cancelAll();
    rig.renderer.waitForDone();
    rig.cache.invalidateRect(kFirstSpread, region);
    rig.scheduler.invalidated(kFirstSpread, region);
    int ticks = 0;
    rig.scheduler.setClock([&] { return ticks++ < 2 ? qint64(0) : qint64(1e9); });
    rig.scheduler.run(rig.pass(region, 4), rig.cache, rig.renderer);
    ASSERT_EQ(rig.scheduler.renderedInPass().size(), 1);
    EXPECT_TRUE(rig.cache.peek(TileKey { kFirstSpread, 2, 0 })->stale);
    EXPECT_EQ(rig.renderer.inFlightCount(), 2);
    EXPECT_FALSE(rig.scheduler.syncPending());

    rig.renderer.cancelAll();
    rig.renderer.waitForDone();
    rig.cache.invalidateRect(kFirstSpread, region);
    rig.scheduler.invalidated(kFirstSpread, region);
    rig.scheduler.run(rig.pass(region, 0, QPointF(2500, 500)), rig.cache, rig.renderer);
    EXPECT_TRUE(rig.scheduler.renderedInPass().isEmpty()) << "a budget of 0 renders nothing on the GUI thread";
    EXPECT_EQ(rig.renderer.inFlightCount(), 2);
}

TEST(TileSchedulerTest, ARenderOvertakenByAnEditIsDroppedAndRequestedAgain)
{
    SchedulingRig rig;
    const QRectF region(0, 0, 500, 500);
    rig.scheduler.run(rig.pass(region, 4), rig.cache, rig.renderer);
    ASSERT_EQ(rig.renderer.inFlightCount(), 1);
    rig.cache.invalidateRect(kFirstSpread, QRectF(10, 10, 10, 10));
    rig.renderer.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.scheduler.receive(rig.renderer, rig.cache, 0, true), 0);
    EXPECT_EQ(rig.cache.tileCount(), 0);
    rig.scheduler.run(rig.pass(region, 0), rig.cache, rig.renderer);
    EXPECT_EQ(rig.renderer.inFlightCount(), 1) << "requested again";
    rig.renderer.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.scheduler.receive(rig.renderer, rig.cache, 0, false), 0) << "nothing is stored once unbound";
}

TEST(TileSchedulerTest, TilesScrolledOutOfViewStopRendering)
{
    SchedulingRig rig;
    rig.scheduler.run(rig.pass(QRectF(0, 0, 500, 500), 4), rig.cache, rig.renderer);
    const auto job = rig.renderer.inFlight(TileKey { kFirstSpread, 0, 0 });
    ASSERT_TRUE(job);
    rig.scheduler.run(rig.pass(QRectF(5000, 0, 500, 500), 4), rig.cache, rig.renderer);
    EXPECT_TRUE(job->cancel.load());
    EXPECT_FALSE(rig.renderer.inFlight(TileKey { kFirstSpread, 0, 0 }));
    EXPECT_TRUE(rig.renderer.inFlight(TileKey { kFirstSpread, 4, 0 }));
}

TEST(TileSchedulerTest, AHoldingPassLeavesStaleTilesAsTheyAreButRendersMissingOnes)
{
    SchedulingRig rig;
    const QRectF two(0, 0, 1500, 500); // tiles (0, 0) and (1, 0)
    for (int pass = 0; pass < 10 && !rig.scheduler.allTilesPresent(); ++pass) {
        rig.scheduler.run(rig.pass(two, 0), rig.cache, rig.renderer);
        rig.renderer.waitForDone();
        QCoreApplication::processEvents();
        rig.scheduler.receive(rig.renderer, rig.cache, 0, true);
    }
    ASSERT_EQ(rig.cache.tileCount(), 2);
    rig.cache.invalidateRect(kFirstSpread, QRectF(10, 10, 10, 10));

    CanvasTileScheduler::Pass holding = rig.pass(QRectF(0, 0, 2500, 500), 0); // and (2, 0), missing
    holding.holdStale = true;
    rig.scheduler.run(holding, rig.cache, rig.renderer);
    EXPECT_FALSE(rig.renderer.inFlight(TileKey { kFirstSpread, 0, 0 })) << "stale: held";
    EXPECT_TRUE(rig.renderer.inFlight(TileKey { kFirstSpread, 2, 0 })) << "missing: rendered";
    EXPECT_FALSE(rig.scheduler.allTilesPresent());

    rig.scheduler.run(rig.pass(QRectF(0, 0, 2500, 500), 0), rig.cache, rig.renderer);
    EXPECT_TRUE(rig.renderer.inFlight(TileKey { kFirstSpread, 0, 0 })) << "let go";
}

} // namespace
