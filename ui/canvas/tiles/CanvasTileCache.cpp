/*
 * Holds rendered page tiles in a hash keyed by page, column and row, and decides which may be
 * drawn, which need rendering again and which go when memory runs short. setScale comes first,
 * since the tile geometry divides by the scale. After that, each edit raises a generation number
 * and marks tiles stale, and accepts compares the number a job carries with the recorded edits.
 * store does not ask accepts itself, so that check belongs before it. One byte count covers
 * current and fallback tiles, so each insertion or removal has to adjust it.
 */
#include "ui/canvas/tiles/CanvasTileCache.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::ui {

namespace {

/// Keeps a rectangle that ends exactly on a tile edge out of the next tile.
constexpr double kEdgeEpsilon = 1e-9;
/// Tile indices are kept well inside int, whatever a damaged rectangle holds.
constexpr double kMaxTileIndex = 1 << 28;

int tileIndex(double value)
{
    // NaN passes through std::clamp unchanged, and converting it to int is undefined.
    if (!std::isfinite(value))
        return 0;
    return int(std::clamp(std::floor(value), -kMaxTileIndex, kMaxTileIndex));
}

} // namespace

bool sameScale(double a, double b)
{
    // Zero equals only zero here, so the first real scale after the initial 0 counts as a change.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

CanvasTileCache::CanvasTileCache(qint64 byteBudget)
    : m_byteBudget(byteBudget)
{ }

qint64 CanvasTileCache::byteBudgetFor(QSizeF size, double ratio)
{
    // Written as a negation so that a NaN ratio is caught too.
    if (!(ratio > 0) || !std::isfinite(ratio) || size.isEmpty())
        return kMinByteBudget;
    // A view at an offset shows one tile more each way than its size in tiles.
    const double columns = std::ceil(size.width() * ratio / kTileSize) + 1;
    const double rows = std::ceil(size.height() * ratio / kTileSize) + 1;
    const double tileBytes = double(kTileSize) * kTileSize * 4;
    const double bytes = kBudgetScreens * columns * rows * tileBytes;
    // The clamp happens in double, before the conversion, so a huge view cannot overflow qint64.
    return qint64(std::clamp(bytes, double(kMinByteBudget), double(kDefaultByteBudget)));
}

void CanvasTileCache::setByteBudget(qint64 bytes)
{
    if (bytes == m_byteBudget)
        return;
    m_byteBudget = bytes;
    evict();
}

double CanvasTileCache::tileSide() const
{
    return m_scale > 0 ? kTileSize / m_scale : 0;
}

QRectF CanvasTileCache::rectAt(const TileKey& key, double scale)
{
    const double side = kTileSize / scale;
    return QRectF(key.column * side, key.row * side, side, side);
}

TileRange CanvasTileCache::tileRange(const QRectF& rect) const
{
    TileRange range;
    if (m_scale <= 0)
        return range;
    const double side = tileSide();
    range.firstColumn = tileIndex(rect.left() / side);
    range.firstRow = tileIndex(rect.top() / side);
    // A rectangle from 0 to exactly two sides ends in column 1, not 2. The max keeps an empty
    // rectangle from ending before it starts.
    range.lastColumn = std::max(tileIndex((rect.right() - kEdgeEpsilon) / side), range.firstColumn);
    range.lastRow = std::max(tileIndex((rect.bottom() - kEdgeEpsilon) / side), range.firstRow);
    return range;
}

QRectF CanvasTileCache::tileRect(const TileKey& key) const
{
    return m_scale > 0 ? rectAt(key, m_scale) : QRectF();
}

const CanvasTile* CanvasTileCache::lookup(const TileKey& key)
{
    const auto it = m_tiles.find(key);
    if (it == m_tiles.end())
        return nullptr;
    // The counter only grows, so no two current tiles share a stamp and eviction has a strict
    // order. The pointer returned lasts only until the hash next changes.
    it->lastUse = ++m_useCounter;
    return &*it;
}

const CanvasTile* CanvasTileCache::peek(const TileKey& key) const
{
    const auto it = m_tiles.constFind(key);
    return it == m_tiles.constEnd() ? nullptr : &*it;
}

QRectF CanvasTileCache::store(const TileKey& key, const QImage& image, bool complete, bool stale)
{
    QRectF changed = rectAt(key, m_scale);
    const auto old = m_tiles.constFind(key);
    if (old != m_tiles.constEnd()) {
        // The replaced image leaves the count, and its edited area is read, before insert
        // overwrites the entry.
        m_usedBytes -= old->image.sizeInBytes();
        if (old->stale && !old->edited.isNull())
            changed = old->edited;
    }
    // The new tile carries the highest stamp, so the evict below reaches it last and stops before
    // removing it.
    m_tiles.insert(key, CanvasTile { image, complete, stale, QRectF(), ++m_useCounter });
    m_usedBytes += image.sizeInBytes();
    evict();
    return changed;
}

void CanvasTileCache::evict()
{
    // A lone current tile is kept even over budget, and the fallback with it.
    if (m_usedBytes <= m_byteBudget || m_tiles.size() <= 1)
        return;
    // The fallback goes before any current tile. With a budget of 100 and 120 used, a fallback of
    // 30 leaves 90 and ends the work; one of 10 leaves 110, and current tiles then go until at
    // most 75 remain.
    dropFallback();
    if (m_usedBytes <= m_byteBudget)
        return;
    QList<std::pair<qint64, TileKey>> byUse;
    byUse.reserve(m_tiles.size());
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it)
        byUse.append({ it->lastUse, it.key() });
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Down to three quarters of the budget in one go, so that the next stores do not evict again.
    const qint64 target = m_byteBudget - m_byteBudget / 4;
    for (const auto& [use, key] : byUse) {
        if (m_usedBytes <= target || m_tiles.size() < 2)
            break;
        m_usedBytes -= m_tiles.value(key).image.sizeInBytes();
        m_tiles.remove(key);
    }
}

qint64 CanvasTileCache::bytesOf(const QHash<TileKey, CanvasTile>& tiles)
{
    qint64 bytes = 0;
    for (const CanvasTile& tile : tiles)
        bytes += tile.image.sizeInBytes();
    return bytes;
}

bool CanvasTileCache::setScale(double scale, bool keepAsFallback)
{
    if (sameScale(scale, m_scale))
        return false;
    // Without keepAsFallback an existing fallback survives: going from scale 1 to 2 to 3 that way
    // still shows the tiles of scale 1, and those of 2 are dropped.
    if (!m_tiles.isEmpty() && (keepAsFallback || m_fallback.isEmpty())) {
        m_fallback = m_tiles;
        m_fallbackScale = m_scale;
    }
    m_tiles.clear();
    m_scale = scale;
    // Only the fallback holds images now, so the count is taken afresh from it.
    m_usedBytes = bytesOf(m_fallback);
    newGeneration();
    return true;
}

bool CanvasTileCache::setFrameKey(quint64 key)
{
    if (key == m_frameKey)
        return false;
    m_frameKey = key;
    invalidateAll();
    return true;
}

void CanvasTileCache::newGeneration()
{
    m_generation += 1;
    // Jobs from before this point carry a smaller number and are refused outright, which makes the
    // individual records redundant.
    m_resetGeneration = m_generation;
    m_invalidations.clear();
}

void CanvasTileCache::invalidateAll()
{
    newGeneration();
    for (CanvasTile& tile : m_tiles)
        markStale(tile);
}

void CanvasTileCache::markStale(CanvasTile& tile)
{
    tile.stale = true;
    tile.edited = QRectF();
}

void CanvasTileCache::record(qint64 pageKey, const QRectF& rect, bool wholePage)
{
    m_generation += 1;
    m_invalidations.append(Invalidation { m_generation, pageKey, rect, wholePage });
    if (m_invalidations.size() > kMaxInvalidations) {
        // Forgetting a record of generation 7 refuses all jobs up to 6; a job made at 7 already
        // saw that edit and still passes.
        m_resetGeneration = std::max(m_resetGeneration, m_invalidations.constFirst().generation);
        m_invalidations.removeFirst();
    }
}

void CanvasTileCache::invalidateRect(qint64 pageKey, const QRectF& rect)
{
    // Nothing needs recording without a scale: accepts refuses every job until setScale, which
    // starts a new generation.
    if (m_scale <= 0)
        return;
    record(pageKey, rect, false);
    for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it) {
        if (it.key().pageKey != pageKey)
            continue;
        const QRectF tileRect = rectAt(it.key(), m_scale);
        if (!tileRect.intersects(rect))
            continue;
        if (!it->stale) {
            // An incomplete tile changes all over once its images come in, so the edit alone
            // cannot say where it differs.
            it->stale = true;
            // For a complete tile spanning 0 to 100, an edit from 90 to 120 leaves 90 to 100.
            // Later edits widen this to a bounding rectangle, while a tile already stale all over
            // stays so.
            it->edited = it->complete ? tileRect.intersected(rect) : QRectF();
        } else if (!it->edited.isNull()) {
            it->edited |= tileRect.intersected(rect);
        }
    }
}

void CanvasTileCache::invalidatePage(qint64 pageKey)
{
    record(pageKey, QRectF(), true);
    for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it)
        if (it.key().pageKey == pageKey)
            markStale(*it);
}

bool CanvasTileCache::accepts(const TileKey& key, qint64 generation) const
{
    if (generation < m_resetGeneration || m_scale <= 0)
        return false;
    // Records are in rising order, so the walk from the newest can stop at the first one the job
    // already includes. A job of generation 5 meets records 7 and 6 but not 5.
    for (qsizetype i = m_invalidations.size() - 1; i >= 0; --i) {
        const Invalidation& record = m_invalidations.at(i);
        if (record.generation <= generation)
            break;
        if (record.pageKey == key.pageKey && (record.wholePage || record.rect.intersects(rectAt(key, m_scale))))
            return false;
    }
    return true;
}

bool CanvasTileCache::markIncompleteStale()
{
    bool any = false;
    for (CanvasTile& tile : m_tiles) {
        // Tiles stale only from edits are widened to stale all over and count as a change. The
        // generation stays, so jobs under way remain acceptable.
        if (!tile.complete && (!tile.stale || !tile.edited.isNull())) {
            markStale(tile);
            any = true;
        }
    }
    return any;
}

qsizetype CanvasTileCache::staleCount() const
{
    return std::count_if(m_tiles.cbegin(), m_tiles.cend(), [](const CanvasTile& tile) { return tile.stale; });
}

QList<FallbackTile> CanvasTileCache::fallbackTiles(qint64 pageKey, const QRectF& rect) const
{
    QList<FallbackTile> out;
    if (m_fallback.isEmpty() || m_fallbackScale <= 0)
        return out;
    for (auto it = m_fallback.cbegin(); it != m_fallback.cend(); ++it) {
        if (it.key().pageKey != pageKey)
            continue;
        // Spread points do not depend on scale, so old tiles can be matched against the same
        // rectangle as current ones.
        const QRectF tileRect = rectAt(it.key(), m_fallbackScale);
        if (tileRect.intersects(rect))
            out.append(FallbackTile { tileRect, it->image });
    }
    return out;
}

void CanvasTileCache::dropFallback()
{
    m_usedBytes -= bytesOf(m_fallback);
    m_fallback.clear();
    m_fallbackScale = 0;
}

void CanvasTileCache::clear()
{
    // The scale and frame key stay as they were, so tiles can be stored again without another
    // setScale.
    m_tiles.clear();
    m_fallback.clear();
    m_fallbackScale = 0;
    m_usedBytes = 0;
    newGeneration();
}

} // namespace qv::ui
