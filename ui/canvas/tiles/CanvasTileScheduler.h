#pragma once

// One scheduling pass of the canvas tiles a paint needs: which tiles are missing or stale, which
// of them an edit touched and are rendered at once within a small budget (the caret's tile first,
// a tile changed in a small part repaired there), and which go to the background renderer nearest
// the widget's centre first (stale ones held back while edits overtake their renders); once every
// visible tile is there, the tiles a step away that the next page or scroll shows, in the
// background. Also the acceptance of finished background jobs into the cache. GUI thread only.

#include "ui/canvas/tiles/CanvasTileJob.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

namespace qv::ui {

class CanvasTileCache;
class CanvasTileRenderer;

/// The part of one visible spread that wants tiles.
struct TileRegion
{
    int entry = -1; ///< layout entry
    qint64 pageKey = 0; ///< its page key
    QRectF region; ///< the visible part of its band, spread points
    QPointF offset; ///< spread to board
};

/// A rectangle an edit invalidated since the last pass.
struct TileInvalidation
{
    qint64 pageKey = 0;
    QRectF rect; ///< spread points
};

/// Where the text caret lies, so that its tile renders first.
struct TileCaret
{
    int entry = -1; ///< layout entry under the caret
    QPointF point; ///< the caret's centre in that spread's points
};

/// The canvas's tile scheduling state and passes.
class CanvasTileScheduler
{
public:
    /// Makes the frame of a layout entry; called at most once an entry a pass.
    using FrameFactory = std::function<std::shared_ptr<const CanvasTileFrame>(int entry)>;
    /// Monotonic nanoseconds, for the synchronous budget.
    using Clock = std::function<qint64()>;

    /// The inputs of one pass.
    struct Pass
    {
        QList<TileRegion> regions; ///< the visible entries, in layout order
        /// Parts of spreads a step away from the view (a page up or down), rendered in the
        /// background once every visible tile is there, so that a step there shows at once.
        QList<TileRegion> ahead;
        QPointF boardCentre; ///< the board point at the widget's centre
        std::optional<TileCaret> caret; ///< the text caret, when one is shown
        double budgetMs = 4.0; ///< synchronous rendering budget; 0 renders nothing synchronously
        qint64 imageGeneration = 0; ///< the view's count of decoded images
        /// Tiles present but stale are not rendered in the background (edits come faster than
        /// their renders, which the next edit would refuse); missing tiles still are.
        bool holdStale = false;
        FrameFactory makeFrame;
    };

    CanvasTileScheduler();

    /// Records an edited rectangle: its tiles are candidates for the next pass's synchronous part.
    void invalidated(qint64 pageKey, const QRectF& rect);
    /// One pass over the cache and the renderer.
    void run(const Pass& pass, CanvasTileCache& cache, CanvasTileRenderer& renderer);
    /// Stores the renderer's finished jobs that the cache still accepts at its scale; returns how
    /// many were stored, and in `changed` when given where each stored image can differ from what
    /// it replaced. With `bound` false every job is dropped.
    int receive(CanvasTileRenderer& renderer, CanvasTileCache& cache, qint64 imageGeneration, bool bound,
        QList<TileInvalidation>* changed = nullptr);
    /// Forgets requests, invalidations and the synchronous flag (another document).
    void reset();

    /// No request was left after the last pass.
    bool allTilesPresent() const { return m_allTilesPresent; }
    /// The tiles changed scale: what the last pass found present no longer is.
    void forgetPresence() { m_allTilesPresent = false; }
    /// Whether edited rectangles wait for the synchronous part of the next pass.
    bool syncPending() const { return m_syncRender; }
    /// The requests the last pass left for later.
    const QList<CanvasTileRequest>& requests() const { return m_requests; }
    /// The tiles the last pass rendered synchronously, in order.
    const QList<TileKey>& renderedInPass() const { return m_rendered; }
    /// Where the tiles the last pass rendered synchronously changed what they replaced.
    const QList<TileInvalidation>& changedInPass() const { return m_changedInPass; }
    /// Replaces the clock (tests).
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    using FrameTable = QHash<int, std::shared_ptr<const CanvasTileFrame>>;

    /// The requests of the missing and stale tiles of `regions`, their distances from `centre`.
    static QList<CanvasTileRequest> collectRequests(
        const QList<TileRegion>& regions, QPointF centre, const CanvasTileCache& cache);
    void cancelUnwanted(CanvasTileRenderer& renderer);
    /// Renders the edited tiles within the budget, the caret's first, then nearest first.
    void renderEdited(const Pass& pass, CanvasTileCache& cache, CanvasTileRenderer& renderer, FrameTable& frames);
    /// Sorts `requests` nearest first and hands them to the renderer in that order while it has room.
    void scheduleRest(QList<CanvasTileRequest>& requests, const Pass& pass, CanvasTileCache& cache,
        CanvasTileRenderer& renderer, FrameTable& frames);
    static std::shared_ptr<CanvasTileJob> makeTileJob(const CanvasTileRequest& request, const Pass& pass,
        const CanvasTileCache& cache, FrameTable& frames);

    QList<CanvasTileRequest> m_requests;
    QList<CanvasTileRequest> m_ahead; ///< of the last pass; empty while visible tiles are missing
    QList<CanvasTileRequest> m_previousRequests;
    QList<TileInvalidation> m_invalidations;
    QList<TileKey> m_rendered;
    QList<TileInvalidation> m_changedInPass;
    bool m_syncRender = false;
    bool m_allTilesPresent = false;
    Clock m_clock;
};

} // namespace qv::ui
