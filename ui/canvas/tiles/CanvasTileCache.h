#pragma once

// The rendered tiles of one canvas view at one scale, with the previous scale's tiles kept as a
// stand-in while the new ones arrive, staleness after edits, the generations that refuse renders
// an edit overtook, and a byte budget kept by dropping the least recently used tiles. GUI thread
// only: workers see nothing of it but the generation number inside their job.

#include "ui/canvas/tiles/TileKey.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

namespace qv::ui {

/// One rendered tile.
struct CanvasTile
{
    QImage image; ///< null for a tile with nothing painted: it takes no memory and draws nothing
    bool complete = true; ///< nothing was missing (no image still decoding)
    bool stale = false; ///< out of date: to be rendered again, drawn until then
    /// While stale from edits alone, the spread points they changed within the tile; null when
    /// the tile is out of date all over (or not stale).
    QRectF edited;
    qint64 lastUse = 0; ///< the use counter at the last store or lookup
};

/// A tile of the previous scale, with where it lies in spread points.
struct FallbackTile
{
    QRectF rect;
    QImage image;
};

/// The tile cache of a canvas view.
class CanvasTileCache
{
public:
    /// Default and largest byte budget: 384 MiB of tiles.
    static constexpr qint64 kDefaultByteBudget = qint64(384) * 1024 * 1024;
    /// Smallest byte budget a view gets.
    static constexpr qint64 kMinByteBudget = qint64(32) * 1024 * 1024;
    /// Screens of tiles a view's budget holds: the visible ones, the previous zoom level's and a
    /// screen more for scrolling back.
    static constexpr int kBudgetScreens = 3;

    /// The budget of a view of `size` device-independent pixels at `ratio` device pixels each:
    /// kBudgetScreens times the tiles covering it, from kMinByteBudget to kDefaultByteBudget.
    static qint64 byteBudgetFor(QSizeF size, double ratio);
    /// Invalidation records kept; a job older than the oldest forgotten one is refused whole.
    static constexpr int kMaxInvalidations = 64;

    /// An empty cache at scale 0 (which refuses every job) within `byteBudget` bytes.
    explicit CanvasTileCache(qint64 byteBudget = kDefaultByteBudget);

    /// The tiles covering `rect` (spread points) at the current scale; at least one.
    TileRange tileRange(const QRectF& rect) const;
    /// The spread rectangle of a tile at the current scale.
    QRectF tileRect(const TileKey& key) const;
    /// Side of a tile in spread points at the current scale (0 before the first scale).
    double tileSide() const;

    /// The tile at the current scale, stamped as used; null when absent.
    const CanvasTile* lookup(const TileKey& key);
    /// The tile at the current scale without stamping it; null when absent.
    const CanvasTile* peek(const TileKey& key) const;
    /// Stores a tile, then evicts down to the budget. Returns where, in spread points, the new
    /// image can differ from the one it replaces: the edited area of a tile stale from edits
    /// alone, else the whole tile.
    QRectF store(const TileKey& key, const QImage& image, bool complete, bool stale);

    /// Moves to another scale; true when it changed. The current tiles become the fallback when
    /// `keepAsFallback` or when there is no fallback yet; a new generation starts.
    bool setScale(double scale, bool keepAsFallback);
    /// Device pixels per point of the current tiles.
    double scale() const { return m_scale; }
    /// Records the settings the tiles are rendered with; a change makes every tile stale and
    /// starts a new generation. True when it changed.
    bool setFrameKey(quint64 key);

    /// Every tile stale and a new generation.
    void invalidateAll();
    /// The tiles of `pageKey` touching `rect` (spread points) stale, and jobs on them refused.
    void invalidateRect(qint64 pageKey, const QRectF& rect);
    /// Every tile of `pageKey` stale, and jobs on them refused.
    void invalidatePage(qint64 pageKey);
    /// Whether a job made at generation `generation` may still be stored for `key`.
    bool accepts(const TileKey& key, qint64 generation) const;
    /// Marks every incomplete tile stale all over (its images came in); true when any was not already.
    bool markIncompleteStale();

    /// The previous scale's tiles of `pageKey` touching `rect`.
    QList<FallbackTile> fallbackTiles(qint64 pageKey, const QRectF& rect) const;
    /// Drops the previous scale's tiles.
    void dropFallback();
    /// Empties everything and starts a new generation (another document).
    void clear();

    /// The generation a job made now carries.
    qint64 generation() const { return m_generation; }
    /// Bytes of the images held, fallback included.
    qint64 usedBytes() const { return m_usedBytes; }
    /// The byte budget.
    qint64 byteBudget() const { return m_byteBudget; }
    /// Changes the byte budget, evicting down to it when over.
    void setByteBudget(qint64 bytes);
    /// Tiles at the current scale.
    qsizetype tileCount() const { return m_tiles.size(); }
    /// Tiles of the previous scale.
    qsizetype fallbackCount() const { return m_fallback.size(); }
    /// Tiles at the current scale marked stale.
    qsizetype staleCount() const;

private:
    /// Out of date all over.
    static void markStale(CanvasTile& tile);

    struct Invalidation
    {
        qint64 generation = 0;
        qint64 pageKey = 0;
        QRectF rect;
        bool wholePage = false;
    };

    void newGeneration();
    void record(qint64 pageKey, const QRectF& rect, bool wholePage);
    void evict();
    static qint64 bytesOf(const QHash<TileKey, CanvasTile>& tiles);
    static QRectF rectAt(const TileKey& key, double scale);

    QHash<TileKey, CanvasTile> m_tiles;
    QHash<TileKey, CanvasTile> m_fallback;
    double m_scale = 0;
    double m_fallbackScale = 0;
    quint64 m_frameKey = 0;
    qint64 m_useCounter = 0;
    qint64 m_usedBytes = 0;
    qint64 m_byteBudget;
    qint64 m_generation = 1;
    qint64 m_resetGeneration = 0;
    QList<Invalidation> m_invalidations;
};

/// Equal in Qt's fuzzy sense: |a - b| x 10^12 <= min(|a|, |b|).
bool sameScale(double a, double b);

} // namespace qv::ui
