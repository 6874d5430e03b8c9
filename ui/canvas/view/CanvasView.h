#pragma once

// The canvas: the active document's spreads on the board, zoomed and scrolled, painted from
// tiles rendered in the background from snapshots, with the furniture and the tools' feedback on
// top; pointer, key, input-method and drop events go to the current tool. One per main window.

#include "core/Id.h"
#include "model/fragments/Fragments.h"
#include "render/paint/PaintOptions.h"
#include "ui/canvas/layout/CanvasPageLayout.h"
#include "ui/canvas/tool/CanvasHooks.h"
#include "ui/canvas/tool/ToolEvent.h"
#include "ui/canvas/view/ViewFlags.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace qv::color {
class ColorEngine;
}

namespace qv::model {
class Document;
class DocumentData;
class Selection;
} // namespace qv::model

namespace qv::render {
class ImageCache;
}

namespace qv::services {
class OpenDocument;
class Preferences;
class Session;
} // namespace qv::services

namespace qv::text {
class LayoutSnapshot;
}

namespace qv::ui {

class CanvasTileCache;
class Tool;
class UiState;
struct ShellContext;

/// The zoom step after `zoom` (`in`) or before it, from 5 % to 6400 %; a zoom within 10^-6 of a
/// step counts as that step.
double canvasZoomSteps(double zoom, bool in);

/// The canvas view. Follows the Session's active document and the UI state's tool once attached;
/// keeps zoom, scroll, screen mode and ruler origin per open document. GUI thread only; the tile
/// renderer's pool and the background tasks read immutable snapshots alone.
class CanvasView : public QWidget
{
    Q_OBJECT

public:
    /// What the view remembers of one open document between showings.
    struct ViewState
    {
        double zoom = 1.0;
        QPointF scroll; ///< board point at the top-left corner
        int screenMode = 0; ///< a CanvasScreenMode
        QPointF rulerOrigin; ///< ruler zero point, spread points
        bool initialised = false; ///< shown at a real size once (the first showing fits the spread)
    };

    /// Zoom limits: 5 % to 6400 %.
    static constexpr double kMinZoom = 0.05;
    static constexpr double kMaxZoom = 64.0;
    /// Margin of the fits and of `ensureVisible`, in pixels.
    static constexpr double kFitMarginPx = 24;

    /// An unattached view showing the empty board.
    explicit CanvasView(QWidget* parent = nullptr);
    /// Stops and waits for background work before anything it reads goes.
    ~CanvasView() override;

    /// Binds the view to the shell once: the UI state's tool, the Session's active document and
    /// the preferences; later calls do nothing.
    void attach(const ShellContext& context);
    /// Installs the hooks of the canvas parts (text editor, command table, place gun).
    void setHooks(const CanvasHooks& hooks);
    /// Paints a page overlay of one spread; true when it showed anything that lies where the
    /// text was composed (which follows a moved frame only once the layout has caught up).
    using PageOverlayPainter = std::function<bool(QPainter&, int entry)>;
    /// Appends a painter called for every painted spread, transformed to its points and clipped to its band.
    void addPageOverlay(PageOverlayPainter painter);
    /// Paints a view overlay in view pixels and returns the view pixels it covered (a null
    /// rectangle when it drew nothing).
    using ViewOverlayPainter = std::function<QRectF(QPainter&)>;
    /// Where a view overlay may draw, before or after the edit just made, beyond the edit's change
    /// areas (the painted bounds of the objects it changed, before and after), given what it
    /// covered at the last paint and the bounding rectangle of the areas of every edit since
    /// (several can come before one paint), in view pixels;
    /// nullopt when it cannot tell, which repaints the whole view after every edit.
    using ViewOverlayReach = std::function<std::optional<QRectF>(const QRectF& painted, const QRectF& changed)>;
    /// Appends a painter called once a paint in view pixels, after the spreads.
    void addViewOverlay(ViewOverlayPainter painter, ViewOverlayReach reach = {});

    // ---- What the parts above read ----

    /// The Session; null before `attach`.
    services::Session* session() const;
    /// The UI state; null before `attach`.
    UiState* uiState() const;
    /// The main window as a widget; null before `attach`.
    QWidget* mainWindow() const;
    /// Shows a toast through the shell; nothing before `attach`.
    void showHint(const QString& text) const;
    /// Opens a registered dialog of the shell by id; nothing before `attach`.
    void openDialog(const QString& dialogId) const;
    /// Re-evaluates the command table's enabled and checked states (nothing without one).
    void refreshCommands() const;
    /// The bound document; null when none.
    services::OpenDocument* openDocument() const;
    /// The bound document's Document; null when none.
    model::Document* document() const;
    /// The bound document's Selection; null when none.
    model::Selection* selection() const;
    /// The bound document's current snapshot, or the shared empty document.
    std::shared_ptr<const model::DocumentData> snapshot() const;
    /// The bound document's current text layout; null without one.
    text::LayoutSnapshot layoutSnapshot() const;
    /// The Session's preferences; null before `attach`.
    services::Preferences* preferences() const;
    /// True without a document, else the document's read-only flag.
    bool isReadOnly() const;
    /// The bound document's screen mode (a CanvasScreenMode); normal without one.
    int screenMode() const;
    /// A copy of the bound document's colour engine; the default engine without one.
    color::ColorEngine colorEngine() const;
    /// The bound document's decoded images; null without one.
    render::ImageCache* imageCache() const;
    /// The display and snap switches.
    ViewFlags flags() const;
    /// The zoom, 1.0 = 100 % (one point is zoom x 4/3 pixels).
    double zoom() const;
    /// The board point at the top-left corner.
    QPointF scroll() const;
    /// The separation plates previewed; empty for none.
    QStringList plates() const;
    /// Whether separations previews are being made.
    bool separationsRunning() const;
    /// The selected ruler guides.
    QList<core::Id> selectedGuides() const;
    /// Stores the selected guides when they differ, and announces it.
    void setSelectedGuides(const QList<core::Id>& ids);
    /// The bound document's ruler zero point in spread points; (0, 0) without one.
    QPointF rulerOrigin() const;
    /// Stores the ruler zero point when it differs, and announces it; nothing without a document.
    void setRulerOrigin(QPointF origin);
    /// The last pointer position, view pixels.
    QPointF mousePosition() const;

    // ---- Tools ----

    /// Takes ownership of a tool, replacing (deactivated when current, then deleted) one of the same id.
    void registerTool(Tool* tool);
    /// The registered tool of that id; null when none.
    Tool* tool(const QString& id) const;
    /// Makes `tool` (owned from now on) the temporary tool taking every input; null ends it.
    void setTemporaryTool(Tool* tool);
    /// The tool the UI state names; null when none is registered under that id.
    Tool* currentTool() const;
    /// The temporary tool; null when none.
    Tool* temporaryTool() const;
    /// The tool about to become current while the current one deactivates; null at other times.
    Tool* incomingTool() const;
    /// The pointer record for a view point; `spread` -1 lets the view choose the entry.
    ToolEvent toolEvent(QPointF viewPos, Qt::MouseButton button, Qt::MouseButtons buttons,
        Qt::KeyboardModifiers modifiers, int spread = -1) const;
    /// Sets the cursor: closed hand while panning, open hand while Space is held, else the tool's.
    void updateCursor();
    /// The link under a view point; empty when none.
    QString hyperlinkAt(QPointF viewPos) const;
    /// Shows the line of a guide being dragged out of a ruler (orientation 1 horizontal, 2 vertical).
    void showGuideDrag(int orientation, QPointF viewPos);
    /// Hides the guide drag line.
    void hideGuideDrag();
    /// Whether the guide drag line shows.
    bool isGuideDragShown() const;
    /// Ends the guide drag and adds its guide (orientation 1 horizontal, 2 vertical) where it was
    /// released: on the page under `viewPos`, or across the spread with Control or off the pages,
    /// in one undo step. The new guide's id, selected alone; 0 when nothing was added (no writable
    /// document, a point outside the view, a refused guide).
    core::Id dropGuide(int orientation, QPointF viewPos, Qt::KeyboardModifiers modifiers);

    // ---- The board ----

    /// The page layout of the board.
    const CanvasPageLayout& pageLayout() const;
    /// Layout entry `i`; null out of range.
    const CanvasLayoutEntry* pageEntry(int i) const;
    /// The spread entry `i` shows; {-1, 0} out of range.
    render::SpreadRef spreadRef(int i) const;
    /// The entry at a view point's board position; -1 for an empty layout.
    int spreadAtViewPoint(QPointF viewPos) const;
    /// The entry showing the page's spread; -1 when none.
    int spreadOfPage(core::Id page) const;
    /// The entry showing that spread; -1 when none.
    int viewSpreadIndex(const render::SpreadRef& ref) const;
    /// The entry holding the active page: -1 for an empty layout, 0 when the page shows nowhere.
    int currentSpread() const;
    /// The entries whose band meets the visible board, in order.
    QList<int> visibleSpreads() const;
    /// A view point in entry `i`'s spread points; (0, 0) for a bad index.
    QPointF mapPagePoint(int i, QPointF viewPos) const;
    /// A point of entry `i`'s spread in view pixels; (0, 0) for a bad index.
    QPointF spreadToView(int i, QPointF spreadPos) const;
    /// A rectangle of entry `i`'s spread in view pixels (top-left (0, 0) for a bad index).
    QRectF spreadRectToView(int i, const QRectF& spreadRect) const;
    /// The part of entry `i`'s spread the view shows, spread points; null for a bad index.
    QRectF pageRectInView(int i) const;

    // ---- Tiles ----

    /// Milliseconds of synchronous rendering per paint for edited tiles; 0 renders them in the background only.
    double syncBudgetMs() const;
    /// Sets the synchronous budget (negative or non-finite values count as 0).
    void setSyncBudgetMs(double ms);
    /// The tile cache, for inspection.
    const CanvasTileCache& tileCache() const;
    /// True when the last scheduling pass left no tile to render.
    bool allTilesPresent() const;
    /// For inspection: a drag's edits of too many objects to render within a paint hold back the
    /// stale tiles they leave until its moves pause or it ends.
    bool tilesHeld() const;

    /// The input method's questions go to a tool that takes input-method text.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public Q_SLOTS:
    /// Zooms about the view's centre.
    void setZoom(double zoom);
    /// Zooms keeping the board point under `viewAnchor` in place.
    void setZoomAbout(double zoom, QPointF viewAnchor);
    /// The next zoom step.
    void zoomIn();
    /// The previous zoom step.
    void zoomOut();
    /// Fits the active page with a 24-pixel margin.
    void fitPage();
    /// Fits the active page's spread with a 24-pixel margin.
    void fitSpread();
    /// 100 %.
    void actualSize();
    /// Fits a rectangle of entry `spread` without margin.
    void zoomToRect(int spread, QRectF spreadRect);
    /// Scrolls by a distance in view pixels.
    void scrollByPixels(QPointF delta);
    /// Shows `boardPoint` at the top-left corner.
    void setScroll(QPointF boardPoint);
    /// Scrolls as little as shows the rectangle with a margin in pixels.
    void ensureVisible(int spread, QRectF spreadRect, double marginPx);
    /// The same with a 24-pixel margin.
    void ensureVisible(int spread, QRectF spreadRect);
    /// Goes to the document page of that index.
    void goToPage(int pageIndex);
    /// Makes the page active and brings it into view.
    void goToPageId(qv::core::Id pageId);
    void nextPage();
    void previousPage();
    void firstPage();
    void lastPage();
    void nextSpread();
    void previousSpread();
    /// Shows the bound document in a mode; presentation only asks for the presentation window.
    void setScreenMode(qv::ui::CanvasScreenMode mode);
    /// Applies a whole set of switches and saves them.
    void setFlags(qv::ui::ViewFlags flags);
    /// Chooses the separation plates to preview.
    void setPlates(QStringList plates);
    /// Loads the place gun with files.
    void beginPlace(QStringList files);
    /// Loads the place gun with styled text and a name to show.
    void beginPlaceText(qv::model::StoryFragment text, QString label);
    /// Loads the place gun with styled text.
    void beginPlaceText(qv::model::StoryFragment text);
    /// Finishes a gesture waiting for more input: the temporary tool's, then the current tool's.
    void commitPendingGesture();
    /// Whether a left-button press handed to a tool is still held: a drag may be changing the
    /// document move by move.
    bool isPointerGestureLive() const;
    /// Shows another document, or none.
    void bindDocument(qv::services::OpenDocument* document);
    /// Makes the registered tool of that id current (none when no tool has it).
    void switchTool(const QString& toolId);

Q_SIGNALS:
    /// Another document (or none) is shown.
    void documentBound(qv::services::OpenDocument* document);
    /// Zoom, scroll, layout, ruler origin or units changed.
    void viewChanged();
    /// The zoom changed.
    void zoomChanged(double zoom);
    /// The screen mode changed, or another document is shown.
    void screenModeChanged();
    /// The switches changed.
    void flagsChanged();
    /// The ruler zero point changed.
    void rulerOriginChanged();
    /// The selected guides changed.
    void selectedGuidesChanged();
    /// The pointer moved over the view.
    void mouseMoved(QPointF viewPos);
    /// The presentation window is asked for.
    void presentationRequested();
    /// The press of a live pointer gesture was released, or the view let go of it (focus lost,
    /// another document shown).
    void pointerGestureEnded();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    class Private;
    friend class Private;
    std::unique_ptr<Private> d;
};

} // namespace qv::ui
