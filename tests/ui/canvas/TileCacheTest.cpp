// The tile cache: ranges at tile edges, generations that refuse overtaken renders, the previous
// scale as fallback, and eviction within the budget.

#include "ui/canvas/tiles/CanvasTileCache.h"

#include <gtest/gtest.h>

namespace {

using qv::ui::CanvasTileCache;
using qv::ui::TileKey;
using qv::ui::TileRange;

/// One device pixel a point: a tile is 512 points square.
constexpr double kUnitScale = 1.0;
// Two ids are enough to show that tiles with the same column and row on different spreads are kept
// apart.
constexpr qint64 kSpreadA = 1;
constexpr qint64 kSpreadB = 2;

// The fill matters because a QImage made from a size starts with undefined pixels.
QImage tileImage(int side = qv::ui::kTileSize)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Measured on a real image, so the budgets below follow the tile size and format: 512 x 512 pixels
// of 4 bytes make 1,048,576 bytes.
qint64 tileBytes()
{
    return tileImage().sizeInBytes();
}

// The last column and row are inclusive, so a range of one tile has equal first and last values.
bool sameRange(const TileRange& r, int c0, int r0, int c1, int r1)
{
    return r.firstColumn == c0 && r.firstRow == r0 && r.lastColumn == c1 && r.lastRow == r1;
}

TEST(TileCacheTest, RangesStopAtTileEdgesAndCoverAtLeastOneTile)
{
    CanvasTileCache cache;
    cache.setScale(kUnitScale, false);
    // The right edge is exclusive: 1024 / 512 is exactly 2, yet column 2 is not touched and the
    // range ends at column 1.
    EXPECT_TRUE(sameRange(cache.tileRange(QRectF(0, 0, 1024, 10)), 0, 0, 1, 0)) << "right = 2 x side";
    EXPECT_TRUE(sameRange(cache.tileRange(QRectF(0, 0, 0, 0)), 0, 0, 0, 0));
    // Negative positions round down, not towards zero: x from -1 to 1 gives columns -1 and 0, and
    // y from -600 to -598 gives row -2 alone.
    EXPECT_TRUE(sameRange(cache.tileRange(QRectF(-1, -600, 2, 2)), -1, -2, 0, -2));
    EXPECT_EQ(cache.tileRect(TileKey { kSpreadA, -1, 2 }), QRectF(-512, 1024, 512, 512));
    EXPECT_TRUE(sameRange(cache.tileRange(QRectF(0, 0, qInf(), 10)), 0, 0, 0, 0)) << "a damaged rectangle";
    // 1e300 / 512 does not fit an int, so the column is clamped before the conversion, which would
    // otherwise be undefined.
    EXPECT_TRUE(sameRange(cache.tileRange(QRectF(0, 0, 1e300, 10)), 0, 0, 1 << 28, 0)) << "stays within int";
}

TEST(TileCacheTest, AnInvalidationRefusesOnlyTheJobsItOvertook)
{
    CanvasTileCache cache;
    EXPECT_FALSE(cache.accepts(TileKey { kSpreadA, 0, 0 }, cache.generation())) << "no scale yet";
    cache.setScale(kUnitScale, false);
    // Stands for the generation a render job notes when it is made, to be compared once its result
    // arrives.
    const qint64 before = cache.generation();
    cache.invalidateRect(kSpreadA, QRectF(10, 10, 20, 20));
    EXPECT_FALSE(cache.accepts(TileKey { kSpreadA, 0, 0 }, before)) << "intersecting";
    // Tile (3, 3) starts at 1536 points, far from the edit that ends at 30, so its older render is
    // still good.
    EXPECT_TRUE(cache.accepts(TileKey { kSpreadA, 3, 3 }, before)) << "elsewhere on the spread";
    EXPECT_TRUE(cache.accepts(TileKey { kSpreadB, 0, 0 }, before)) << "another spread";
    EXPECT_TRUE(cache.accepts(TileKey { kSpreadA, 0, 0 }, cache.generation())) << "made afterwards";

    const qint64 beforePage = cache.generation();
    cache.invalidatePage(kSpreadB);
    // A page invalidation has no rectangle to test against, so even a tile 20480 points away is
    // refused.
    EXPECT_FALSE(cache.accepts(TileKey { kSpreadB, 40, 40 }, beforePage));
    EXPECT_TRUE(cache.accepts(TileKey { kSpreadA, 3, 3 }, beforePage));
}

TEST(TileCacheTest, ForgottenInvalidationsRefuseEveryOlderJob)
{
    CanvasTileCache cache;
    cache.setScale(kUnitScale, false);
    const qint64 old = cache.generation();
    // These edits lie on the other spread, so they can never refuse the tile checked below by
    // intersecting it. Only a lost record can.
    for (int i = 0; i < CanvasTileCache::kMaxInvalidations; ++i)
        cache.invalidateRect(kSpreadA, QRectF(5000, 5000, 1, 1));
    EXPECT_TRUE(cache.accepts(TileKey { kSpreadB, 0, 0 }, old)) << "64 records are all remembered";
    cache.invalidateRect(kSpreadA, QRectF(5000, 5000, 1, 1));
    // Once a record is dropped, the cache can no longer tell whether it touched an older job's
    // tile, so it refuses that job whatever its spread.
    EXPECT_FALSE(cache.accepts(TileKey { kSpreadB, 0, 0 }, old)) << "the 65th forgets the oldest";
    EXPECT_TRUE(cache.accepts(TileKey { kSpreadB, 0, 0 }, cache.generation()));
}

// The rectangle returned by store is in spread points. It is narrowed to the edits only when they
// are the sole reason the tile was stale; in each other case here it is the whole tile.
TEST(TileCacheTest, AStoredTileSaysWhereItCanDifferFromTheOneItReplaces)
{
    CanvasTileCache cache;
    cache.setScale(kUnitScale, false);
    const TileKey key { kSpreadA, 0, 0 };
    const QRectF whole(0, 0, 512, 512);
    EXPECT_EQ(cache.store(key, tileImage(), true, false), whole) << "a tile that was missing";
    EXPECT_EQ(cache.store(key, tileImage(), true, false), whole) << "a tile that was not stale";

    cache.invalidateRect(kSpreadA, QRectF(10, 10, 20, 20));
    cache.invalidateRect(kSpreadA, QRectF(500, 100, 40, 10)); // reaches the next tile
    cache.invalidateRect(kSpreadB, QRectF(0, 0, 512, 512));
    // The second edit is cut at the tile's edge, x = 512. United with the first, it spans x 10 to
    // 512 and y 10 to 110, hence 502 by 100. The edit on the other spread adds nothing.
    EXPECT_EQ(cache.store(key, tileImage(), true, false), QRectF(10, 10, 502, 100)) << "the edits within it";

    cache.invalidateRect(kSpreadA, QRectF(10, 10, 20, 20));
    // Placed between two small edits to show that neither an earlier nor a later rectangle narrows
    // a whole-page invalidation.
    cache.invalidatePage(kSpreadA);
    cache.invalidateRect(kSpreadA, QRectF(10, 10, 20, 20));
    EXPECT_EQ(cache.store(key, tileImage(), true, false), whole) << "a whole page made stale";
    cache.invalidateRect(kSpreadA, QRectF(10, 10, 20, 20));
    cache.invalidateAll();
    EXPECT_EQ(cache.store(key, tileImage(), true, false), whole) << "every tile made stale";
    // The third argument says whether the image is complete. With false, pixels may change
    // anywhere once decoding ends, so no edit rectangle can bound the difference.
    cache.store(key, tileImage(), false, false);
    ASSERT_TRUE(cache.markIncompleteStale());
    EXPECT_EQ(cache.store(key, tileImage(), true, false), whole) << "an image that was still decoding";
    cache.store(key, tileImage(), false, false);
    cache.invalidateRect(kSpreadA, QRectF(10, 10, 20, 20));
    EXPECT_EQ(cache.store(key, tileImage(), true, false), whole) << "an edit beside an image still decoding";
}

TEST(TileCacheTest, StoresStaleMarksAndTheNextScale)
{
    CanvasTileCache cache;
    cache.setScale(kUnitScale, false);
    const TileKey edited { kSpreadA, 0, 0 };
    const TileKey other { kSpreadA, 1, 0 };
    cache.store(edited, tileImage(), true, false);
    cache.store(other, tileImage(), false, false);
    cache.invalidateRect(kSpreadA, QRectF(0, 0, 100, 100));
    EXPECT_TRUE(cache.peek(edited)->stale);
    EXPECT_FALSE(cache.peek(other)->stale);
    EXPECT_TRUE(cache.markIncompleteStale());
    EXPECT_TRUE(cache.peek(other)->stale);
    // Returns true only when it newly marks a tile, so a repeated call with nothing left to mark
    // reports false.
    EXPECT_FALSE(cache.markIncompleteStale());
    EXPECT_FALSE(cache.setFrameKey(0));
    EXPECT_TRUE(cache.setFrameKey(7));

    // Zooming: the tiles become the fallback; a second zoom before the new scale is complete
    // keeps the older, complete fallback.
    EXPECT_FALSE(cache.setScale(kUnitScale * (1 + 1e-14), true)) << "the same scale";
    // The flag tells whether the scale being left was complete. True turns its tiles into the
    // fallback; false, as in the zoom to 4.0 below, discards them and keeps the earlier fallback.
    EXPECT_TRUE(cache.setScale(2.0, true));
    EXPECT_EQ(cache.tileCount(), 0);
    EXPECT_EQ(cache.fallbackTiles(kSpreadA, QRectF(0, 0, 600, 10)).size(), 2);
    EXPECT_EQ(cache.fallbackTiles(kSpreadA, QRectF(0, 0, 600, 10)).at(0).rect.width(), 512);
    EXPECT_TRUE(cache.fallbackTiles(kSpreadB, QRectF(0, 0, 600, 10)).isEmpty());
    cache.store(TileKey { kSpreadA, 0, 0 }, tileImage(), true, false);
    EXPECT_TRUE(cache.setScale(4.0, false));
    const QList<qv::ui::FallbackTile> kept = cache.fallbackTiles(kSpreadA, QRectF(0, 0, 600, 10));
    ASSERT_EQ(kept.size(), 2);
    // The width tells the scales apart: a tile of scale 2 would cover only 256 points.
    EXPECT_EQ(kept.at(0).rect.width(), 512) << "still the scale-1 tiles";
    // Fallback tiles count towards the used bytes, while the single tile stored at scale 2 has
    // been freed.
    EXPECT_EQ(cache.usedBytes(), 2 * tileBytes());
    cache.dropFallback();
    EXPECT_EQ(cache.usedBytes(), 0);
    EXPECT_TRUE(cache.fallbackTiles(kSpreadA, QRectF(0, 0, 600, 10)).isEmpty());
}

TEST(TileCacheTest, EvictionDropsTheFallbackThenTheLeastUsedDownToThreeQuarters)
{
    CanvasTileCache cache(8 * tileBytes());
    cache.setScale(kUnitScale, false);
    for (int i = 0; i < 4; ++i)
        cache.store(TileKey { kSpreadA, i, 0 }, tileImage(), true, false);
    // The fifth store at the new scale makes 4 + 5 = 9 tiles against a budget of 8, and dropping
    // the fallback brings it back under. Eight tiles exactly are within the budget.
    cache.setScale(2.0, true); // four tiles of fallback
    for (int i = 0; i < 8; ++i)
        cache.store(TileKey { kSpreadB, i, 0 }, tileImage(), true, false);
    EXPECT_EQ(cache.fallbackCount(), 0) << "over budget: the fallback goes first";
    EXPECT_EQ(cache.tileCount(), 8);

    // A lookup counts as a use. Without it tile 0 would be the first to go.
    cache.lookup(TileKey { kSpreadB, 0, 0 }); // the oldest store, looked at again
    cache.store(TileKey { kSpreadB, 8, 0 }, tileImage(), true, false);
    // Nine tiles exceed the budget of eight, and eviction goes on to 6 rather than stopping at 8,
    // so that not every following store has to evict again. Tiles 1, 2 and 3 go.
    EXPECT_EQ(cache.tileCount(), 6) << "down to three quarters of eight tiles";
    EXPECT_NE(cache.peek(TileKey { kSpreadB, 0, 0 }), nullptr) << "recently used";
    EXPECT_EQ(cache.peek(TileKey { kSpreadB, 1, 0 }), nullptr);
    EXPECT_EQ(cache.peek(TileKey { kSpreadB, 2, 0 }), nullptr);
    EXPECT_EQ(cache.peek(TileKey { kSpreadB, 3, 0 }), nullptr);
    EXPECT_NE(cache.peek(TileKey { kSpreadB, 8, 0 }), nullptr);

    // Six tiles exceed four, and three quarters of four is three.
    cache.setByteBudget(4 * tileBytes());
    EXPECT_EQ(cache.tileCount(), 3) << "a smaller budget evicts at once";
    cache.store(TileKey { kSpreadA, 0, 0 }, QImage(), true, false);
    EXPECT_EQ(cache.usedBytes(), 3 * tileBytes()) << "an empty tile costs nothing";

    CanvasTileCache tiny(10);
    tiny.setScale(kUnitScale, false);
    tiny.store(TileKey { kSpreadA, 0, 0 }, tileImage(), true, false);
    // If the only tile could be evicted, a budget below one tile would leave nothing to draw.
    EXPECT_EQ(tiny.tileCount(), 1) << "the last tile stays however large";
}

TEST(TileCacheTest, AViewsBudgetHoldsThreeScreensOfTiles)
{
    const qint64 tile = tileBytes();
    // 1600 / 512 rounds up to 4 columns and 1000 / 512 to 2 rows. One more of each, for a view
    // that straddles tile edges, makes 5 x 3 tiles, taken three times.
    EXPECT_EQ(CanvasTileCache::byteBudgetFor(QSizeF(1600, 1000), 1), 3 * 5 * 3 * tile);
    EXPECT_EQ(CanvasTileCache::byteBudgetFor(QSizeF(100, 100), 1), CanvasTileCache::kMinByteBudget);
    // At 2 pixels a point this needs 16 x 10 tiles, three times over: 480 MiB, which is cut to the
    // upper limit.
    EXPECT_EQ(CanvasTileCache::byteBudgetFor(QSizeF(3840, 2160), 2), CanvasTileCache::kDefaultByteBudget);
    // A scale that is not a number falls back to the minimum instead of reaching the arithmetic.
    EXPECT_EQ(CanvasTileCache::byteBudgetFor(QSizeF(800, 600), qQNaN()), CanvasTileCache::kMinByteBudget);
}

} // namespace
