#pragma once

// The state of the canvas view and the operations its parts share: view state and updates
// (CanvasView.cpp), navigation (CanvasNavigation.cpp), document binding and change tracking
// (CanvasBinding.cpp), painting and tile scheduling (CanvasPainting.cpp), input routing
// (CanvasInput.cpp) and the tool registry (CanvasTools.cpp).

#include "ui/canvas/view/CanvasView.h"

#include "services/layout/LayoutView.h"
#include "ui/canvas/tiles/CanvasTileCache.h"
#include "ui/canvas/tiles/CanvasTileRenderer.h"
#include "ui/canvas/tiles/CanvasTileScheduler.h"
#include "ui/canvas/view/CanvasBackgroundTasks.h"
#include "ui/contracts/ShellContext.h"

#include "render/separations/Separations.h"

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QRegion>
#include <QTimer>

#include <optional>

class QMimeData;

namespace qv::model {
struct ChangeSet;
}

namespace qv::ui {

struct CanvasInvalidation;

/// The separations preview of one spread: the composited plates and where they lie.
struct SeparationPreview
{
    QImage image;
    QRectF rect; ///< spread points
    std::shared_ptr<const render::Separations> plates; ///< what the coverage readout reads
    quint64 settings = 0; ///< the settings value it was made with
    /// Held so that the identities in the settings value cannot be reused by a later revision.
    std::shared_ptr<const void> snapshot;
    std::shared_ptr<const void> layoutData;
};

/// A view overlay and the view pixels it covered at the last paint.
struct ViewOverlay
{
    CanvasView::ViewOverlayPainter paint;
    CanvasView::ViewOverlayReach reach; ///< may be empty: the overlay cannot tell
    QRectF painted;
};

/// What one paint event shares between its steps.
struct CanvasPaintPass
{
    QRegion region; ///< what the event repaints, view pixels
    bool paperHides = false; ///< see CanvasView::Private::paperHidesWhatIsUnder
};

/// A separations preview being made for one spread.
struct RunningSeparation
{
    QFutureWatcher<void>* watcher = nullptr;
    std::shared_ptr<SeparationPreview> result; ///< filled in by the task
};

class CanvasView::Private
{
public:
    explicit Private(CanvasView* view);

    // ---- View state (CanvasView.cpp) ----

    /// Clamps the scroll, saves zoom and scroll in the document's state, reports the visible
    /// spreads, announces the zoom when it changed, then `viewChanged` and a repaint.
    void applyView(bool zoomChanged);
    /// Hands the document spreads on screen to the layout service when they changed.
    void publishVisibleSpreads();
    /// Reads the ten switches from the preferences; a change invalidates everything.
    void loadFlags();
    /// Takes the plates and the screen mode from the UI state's properties.
    void syncFromUiState();
    /// Follows the UI state's coarse screen mode.
    void followUiScreenMode();
    /// The bound document's view state; null without a document.
    ViewState* viewState();
    /// The UI state's mode for the bound document's mode; 0 without a document.
    int mappedScreenMode() const;
    /// Re-evaluates the command table.
    void refreshCommands() const;
    /// Starts the missing or outdated separations previews of the visible spreads
    /// (CanvasSeparations.cpp).
    void updateSeparations();
    /// The settings value of a preview made now: snapshot, layout, resolution, mode and plates.
    quint64 separationSettings(double resolution) const;
    /// Starts the preview of one visible entry on the global pool.
    void startSeparation(int entry, quint64 settings, double resolution);
    /// Stores a finished preview and starts what is still missing.
    void onSeparationsFinished(qint64 key);
    /// Publishes the inks under the pointer in "qv.cursorCoverage".
    void updateCursorCoverage();
    /// Stops the running previews, waits for them and forgets them.
    void stopSeparations();
    /// The widget size in pixels.
    QSizeF viewSize() const;

    // ---- Navigation (CanvasNavigation.cpp) ----

    /// Fits a board rectangle into the view with a margin in pixels.
    void fitBoardRect(const QRectF& rect, double marginPx);
    /// The entry at a board point (by its y).
    int entryAtBoard(QPointF board) const { return layout.entryAt(board.y()); }
    /// The Selection's active page moved.
    void onActivePageChanged(core::Id page);

    // ---- Binding and change tracking (CanvasBinding.cpp) ----

    /// Drops what belongs to the bound document: temporary tool, tile work, tasks, connections.
    void unbindCurrent();
    /// Ends a live pointer gesture, announcing it once.
    void endPointerGesture();
    /// Schedules the tiles a drag held back at once: its gesture ended or was cancelled.
    void letHeldTilesGo();
    /// Connects the bound document's signals.
    void connectDocument();
    /// Restores or initialises the bound document's view state.
    void restoreViewState();
    void onDocumentChanged(const model::ChangeSet& change);
    void onLayoutChanged(const QList<services::FrameKey>& frames);
    void onImageReady();
    void onLinkImageChanged(core::Id object);
    /// Rebuilds the layout keeping the spread under the centre in place.
    void relayoutKeepingCentre();
    /// Applies a computed invalidation.
    void apply(const CanvasInvalidation& invalidation);
    /// The view pixels an edit or a layout pass changed: its change areas, and the overlays'
    /// reach before and after; nullopt when anything shown may follow it elsewhere (text editing,
    /// text threads, separations, an overlay or tool that cannot tell), which repaints everything.
    std::optional<QRegion> repaintRegion(const CanvasInvalidation& invalidation);
    /// Repaints `region`, or everything without one.
    void repaintChanged(const std::optional<QRegion>& region);
    /// The view pixels of the invalidation's rectangles on the entries shown.
    QRegion invalidationInView(const CanvasInvalidation& invalidation) const;
    /// The layout entry showing `pageKey`; -1 when none.
    int entryOfPageKey(qint64 pageKey) const;
    /// Repaints where the tiles just stored changed, but for what is `painting` now.
    void repaintTiles(const QList<TileInvalidation>& changed, const QRegion& painting = {});
    /// The selected text frames whose threads show while text threads are off.
    QList<core::Id> threadedSelection() const;
    /// The tiles a rectangle touches stale, and their edit rendered at once on the next paint.
    void invalidateRect(qint64 key, const QRectF& rect);
    /// Every tile stale (still drawn until replaced) and the previews dropped.
    void invalidateAll();
    /// Drops the selected guides that no longer exist.
    void pruneSelectedGuides();

    // ---- Painting (CanvasPainting.cpp) ----

    /// Scale and settings of the cache follow the view; a change cancels every job and returns true.
    bool syncCache();
    /// Takes the renderer's finished jobs into the cache; where the images stored changed what
    /// the view shows.
    QList<TileInvalidation> receiveTiles();
    /// One scheduling pass.
    void scheduleTiles();
    /// What a paint and a finished tile job both do: the cache follows the view, the finished
    /// tiles come in and, while pages show, the next are scheduled; where the tiles stored changed
    /// what the view shows. `cacheChanged`, when given, tells whether the cache's scale or
    /// settings moved, which leaves nothing shown as it was.
    QList<TileInvalidation> runTilePass(bool* cacheChanged = nullptr);
    /// A tile pass outside a paint (a batch of tiles came in, or held tiles are let go): repaints
    /// what it changed, everything when the cache moved.
    void runBackgroundTilePass();
    /// The tile frame of a layout entry.
    std::shared_ptr<const CanvasTileFrame> makeTileFrame(int entry) const;
    /// A value that changes whenever a setting that changes tile content changes.
    quint64 frameSettingsKey() const;
    /// The canvas colour everywhere but under the opaque tiles and paper that the pages then draw.
    void paintCanvasBackground(QPainter& painter, const QList<int>& visible, const CanvasPaintPass& pass);
    /// The whole view pixels the opaque tiles of entry `i` cover once drawn.
    QRegion opaqueTileCover(int entry) const;
    /// Whether the pages' paper is opaque where they are drawn: no separations shown instead.
    bool paperHidesWhatIsUnder() const;
    /// The whole view pixels inside the pages of entry `i`, which opaque paper covers whether
    /// its tiles are there or not.
    QRegion paperCover(int entry) const;
    /// Where the tile at a column and row of entry `i` is drawn, in view pixels.
    QRectF tileTarget(int entry, int column, int row) const;
    /// The part of entry `i`'s band inside the view, in view pixels; tiles are clipped to it.
    QRectF bandInView(int entry) const;
    /// Page shadows and content of one entry.
    void paintCanvasPage(QPainter& painter, int entry, const CanvasPaintPass& pass);
    /// The shadow the pages of spread `entry` cast to the right and below.
    void paintPageShadows(QPainter& painter, int entry, const CanvasPaintPass& pass);
    /// The view overlays, the tools' overlays and the guide being dragged, each recording what it covered.
    void paintViewOverlays(QPainter& painter);
    /// The composition highlights of one entry, on the spread-transformed painter; true when it drew any.
    bool paintCompositionHighlights(QPainter& painter, int entry);
    /// Threads, composition highlights and the tools' page overlays of the visible entries.
    void paintPageOverlays(QPainter& painter, const QList<int>& visible);
    /// The ruler guide being dragged out.
    void paintGuideDrag(QPainter& painter);
    /// The painter transform from entry `i`'s spread points to view pixels.
    QTransform spreadTransform(int entry) const;
    /// The visible part of entry `i`'s band in its spread points; empty when none.
    QRectF visibleRegion(int entry) const;
    /// The parts of spreads a page up and a page down away from the view, whose tiles are kept warm.
    QList<TileRegion> aheadRegions() const;
    /// Whether guides, edges and the other furniture show: normal mode and no plates.
    bool furnitureShown() const;
    /// Device pixels per point of the tiles.
    double deviceScale() const;

    // ---- Input (CanvasInput.cpp, CanvasTools.cpp) ----

    /// The temporary tool, else the current tool; null when none.
    Tool* activeTool() const { return temporaryTool ? temporaryTool : currentTool; }
    /// The text editor holds a caret or a range.
    bool editingText() const;
    /// Opens a link instead of handing a Ctrl+click to the tool; true when it did.
    bool openLinkAt(QMouseEvent* event);
    /// Counts a press into `clickCount`.
    void countClick(QMouseEvent* event);
    /// Starts panning for a press that pans; true when it did.
    bool startPanning(QMouseEvent* event);
    /// Makes the page under a press the active page, without scrolling.
    void activatePageAt(const ToolEvent& event);
    /// The cursor the view shows now.
    QCursor currentCursor() const;
    /// Tells the platform's input method (IBus, Fcitx) what the active tool now answers: whether it
    /// takes text and where its caret is.
    void updateInputMethod() const;
    /// Drops the temporary tool (deactivated, deleted later); false when there was none.
    bool dropTemporaryTool();
    /// Lets the active tool decide on a drag or drop of data other than files (CanvasInput.cpp).
    template<typename Event> void offerToTool(Event* event, bool (Tool::*decide)(Event*, const ToolEvent&));
    /// The local files a drag or drop carries, in order.
    static QStringList localFiles(const QMimeData* mime);

    CanvasView* q;
    ShellContext context;
    QPointer<services::OpenDocument> bound;
    services::OpenDocument* boundKey = nullptr; ///< the bound document as the view states know it
    CanvasPageLayout layout;
    CanvasViewGeometry geometry;
    ViewFlags flags;
    QStringList plates;
    QList<core::Id> selectedGuides;
    QHash<QString, Tool*> tools;
    Tool* currentTool = nullptr;
    Tool* temporaryTool = nullptr;
    Tool* incomingTool = nullptr; ///< set by switchTool while the current tool deactivates
    QList<CanvasView::PageOverlayPainter> pageOverlayPainters;
    /// The last paint showed composition highlights or page overlays placed by the text layout.
    bool layoutOverlaysPainted = true;
    /// The last paint drew text threads, which run between frames a change need not name; they
    /// show or go with the selection, a story's frames and the switches, which repaint everything.
    bool threadsPainted = true;
    QList<ViewOverlay> viewOverlays;
    /// The bounds, in view pixels, of what the edits and layout passes since the view overlays
    /// last painted changed: several can come before one paint.
    QRectF changedSinceOverlays;
    /// What the tools' overlays covered at the last paint; nullopt when a tool could not tell.
    std::optional<QRectF> toolsPainted;
    CanvasHooks hooks;

    bool spaceHeld = false;
    bool panning = false;
    bool pointerHeld = false; ///< see CanvasView::isPointerGestureLive
    QPointF lastPanPos;
    int pinnedSpread = -1;
    QPointF lastMousePos;
    Qt::KeyboardModifiers lastModifiers;
    int clickCount = 0;
    qint64 lastClickTime = 0;
    QPointF lastClickPos;
    bool suppressPageScroll = false;

    QHash<services::OpenDocument*, ViewState> viewStates;
    CanvasTileCache tileCache;
    CanvasTileScheduler scheduler;
    std::shared_ptr<const model::DocumentData> lastSnapshot;
    QList<QMetaObject::Connection> documentConnections;
    bool pendingFit = false;
    qint64 imageGeneration = 0;
    double syncBudgetMs = 4.0;

    struct GuideDrag
    {
        bool active = false;
        int orientation = 2;
        QPointF position; ///< view pixels
    } guideDrag;

    QHash<qint64, SeparationPreview> previews; ///< by page key
    CanvasBackgroundTasks separationTasks;
    QHash<qint64, RunningSeparation> runningSeparations; ///< by page key, at most one each
    QTimer coverageTimer;
    /// Runs while the pointer is held and edits of too many objects to render within a paint
    /// keep coming, restarted by each: their stale tiles wait for it to run out, or for the
    /// gesture to end, instead of rendering what the next edit would refuse.
    QTimer heldTilesTimer;

    // Declared last: made last and destroyed first, its pool stopped before the state it reads.
    std::unique_ptr<CanvasTileRenderer> renderer;
};

/// The page painter's clip for a screen mode: none in normal mode, else the trimmed page, the bleed
/// or the slug (CanvasPainting.cpp).
render::PageClip screenModeClip(int mode);

/// The document shown without a bound one: a new document of default settings, built once.
std::shared_ptr<const model::DocumentData> sharedEmptyDocument();

} // namespace qv::ui
