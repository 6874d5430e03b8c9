/*
 * Connects the canvas to the session, preferences and UI state, and keeps the switches, plates and
 * per-document view state. Once attach has run, changes arrive through signals and through dynamic
 * properties of the UI state, and setters store the new value before they announce it. Several
 * values travel both ways, so the setters and sync methods compare first and stop when nothing
 * differs, which ends the echo. Without a bound document the accessors fall back to null, defaults
 * or a shared empty document.
 */
#include "ui/canvas/view/CanvasView_p.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "services/layout/LayoutService.h"
#include "services/links/LinkService.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/tool/Tool.h"
#include "ui/widgets/state/UiState.h"
#include "ui/widgets/theme/Theme.h"

#include <QEvent>
#include <QVariant>

#include <array>
#include <cmath>

namespace qv::ui {

namespace {

/// Interval of the ink-coverage readout under the cursor while plates are previewed.
constexpr int kCoverageIntervalMs = 66;
/// Milliseconds without an edit after which a drag counts as paused and the tiles it left stale
/// render: three frames at 60 Hz, longer than the gap between the moves of a steady drag.
constexpr int kEditPauseMs = 50;
/// Smallest view a user can still work in.
constexpr QSize kMinimumViewSize(120, 80);

/// One switch kept under a canvas key.
struct FlagKey
{
    const char* key;
    // A pointer to member lets one table drive both the loading and the saving of the switches.
    bool ViewFlags::*member;
    bool defaultValue;
};

/// The nine switches with keys of their own (hidden characters go through the preferences' typed key).
constexpr std::array<FlagKey, 9> kFlagKeys { {
    { "canvas/rulers", &ViewFlags::rulers, true },
    { "canvas/guides", &ViewFlags::guides, true },
    { "canvas/frameEdges", &ViewFlags::frameEdges, true },
    { "canvas/textThreads", &ViewFlags::textThreads, false },
    { "canvas/documentGrid", &ViewFlags::documentGrid, false },
    { "canvas/baselineGrid", &ViewFlags::baselineGrid, false },
    { "canvas/snapToGuides", &ViewFlags::snapToGuides, true },
    { "canvas/snapToGrid", &ViewFlags::snapToGrid, false },
    { "canvas/smartGuides", &ViewFlags::smartGuides, true },
} };

/// The screen modes by value, with their names.
constexpr std::array<const char*, 5> kScreenModeNames { "normal", "preview", "bleed", "slug", "presentation" };
/// The UI state's mode for each screen mode.
constexpr std::array<int, 5> kUiStateModes { 0, 1, 2, 2, 1 };

// Names of dynamic properties on the UI state. Plates and screen mode are read back through
// eventFilter, stroke focus and reference point only cause a repaint, and zoom and coverage are
// published for others.
constexpr const char* kPlatesProperty = "qv.plates";
constexpr const char* kScreenModeProperty = "qv.screenMode";
// Must stay the same text as kCursorCoverageProperty in CanvasSeparations.cpp, which fills the
// value that setPlates clears here.
constexpr const char* kCoverageProperty = "qv.cursorCoverage";
constexpr const char* kZoomProperty = "qv.zoom";
constexpr const char* kStrokeFocusProperty = "qv.strokeFocus";
constexpr const char* kReferencePointProperty = "qv.referencePoint";

} // namespace

QString screenModeName(int mode)
{
    const int index = mode >= 0 && mode < int(kScreenModeNames.size()) ? mode : 0;
    return QString::fromLatin1(kScreenModeNames.at(index));
}

// The match is exact and case-sensitive; -1 lets the caller tell an unknown name from normal mode,
// which is 0.
int screenModeFromName(const QString& name)
{
    for (int i = 0; i < int(kScreenModeNames.size()); ++i)
        if (name == QLatin1String(kScreenModeNames.at(i)))
            return i;
    return -1;
}

// Several modes share one UI value: bleed (2) and slug (3) both give 2, and presentation (4) gives
// 1 like preview.
int uiStateScreenMode(int mode)
{
    return mode >= 0 && mode < int(kUiStateModes.size()) ? kUiStateModes.at(mode) : 0;
}

// Not a full inverse of uiStateScreenMode: a UI value of 2 gives bleed, even if it was set from
// slug.
CanvasScreenMode screenModeFromUiState(int uiMode)
{
    switch (uiMode) {
    case 0:
        return CanvasScreenMode::normal;
    case 1:
        return CanvasScreenMode::preview;
    default:
        return CanvasScreenMode::bleed;
    }
}

// Built on first use and then shared, so callers of snapshot() need no special case for a view
// without a document.
std::shared_ptr<const model::DocumentData> sharedEmptyDocument()
{
    static const std::shared_ptr<const model::DocumentData> empty
        = std::make_shared<const model::DocumentData>(model::NewDocumentOptions {});
    return empty;
}

CanvasView::Private::Private(CanvasView* view)
    : q(view)
{ }

CanvasView::CanvasView(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<Private>(this))
{
    setObjectName(QStringLiteral("canvasView"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    // Qt then skips erasing the background, so painting has to cover every exposed pixel.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAcceptDrops(true);
    setMinimumSize(kMinimumViewSize);
    Theme::updateOnChange(this);
    // Registered so that these types can travel as arguments of queued signals.
    qRegisterMetaType<CanvasScreenMode>();
    qRegisterMetaType<ViewFlags>();

    // Single shot: each start gives one readout, so at most about 15 a second (1000 / 66).
    d->coverageTimer.setSingleShot(true);
    d->coverageTimer.setInterval(kCoverageIntervalMs);
    connect(&d->coverageTimer, &QTimer::timeout, this, [this] { d->updateCursorCoverage(); });
    // While this timer runs, tilesHeld() is true; its timeout starts the tile pass that renders
    // what was held back.
    d->heldTilesTimer.setSingleShot(true);
    d->heldTilesTimer.setInterval(kEditPauseMs);
    connect(&d->heldTilesTimer, &QTimer::timeout, this, [this] { d->runBackgroundTilePass(); });
    // The pass hands the next tiles to the renderer, which takes only a few at a time, even when
    // nothing of those received shows.
    d->renderer = std::make_unique<CanvasTileRenderer>([this] { d->runBackgroundTilePass(); });
}

// The order is temporary tool, document, current tool, then all registered tools. It happens in
// the body because the tools may still call the view's accessors, which need d.
CanvasView::~CanvasView()
{
    // Let go of the document first, quietly: the tools then leave as if no document were open,
    // so the view's going changes neither the document nor its selection (ending text editing
    // here would tell every listener of the selection while the view is half destroyed).
    if (Tool* temporary = std::exchange(d->temporaryTool, nullptr)) {
        // The document is still bound at this point, so the temporary tool is reset and not
        // deactivated.
        temporary->reset();
        delete temporary;
    }
    d->unbindCurrent();
    // From here the accessors answer as for an empty view, which is what the current tool sees
    // when it is deactivated below.
    d->bound = nullptr;
    d->boundKey = nullptr;
    if (Tool* current = std::exchange(d->currentTool, nullptr))
        current->deactivate();
    // The current tool is still in this map, so it is deleted here and not separately.
    qDeleteAll(d->tools);
    d->tools.clear();
}

void CanvasView::attach(const ShellContext& context)
{
    // A context with neither a session nor a UI state does not count as attached, so a later call
    // can still bind the view.
    if (d->context.session || d->context.uiState)
        return;
    d->context = context;
    if (UiState* state = d->context.uiState) {
        // Dynamic properties have no change signal, so their changes are caught as events.
        state->installEventFilter(this);
        connect(state, &UiState::toolChanged, this, &CanvasView::switchTool);
        connect(state, &UiState::screenModeChanged, this, [this] { d->followUiScreenMode(); });
        switchTool(state->toolId());
    }
    if (services::Session* session = d->context.session) {
        connect(session, &services::Session::activeDocumentChanged, this, &CanvasView::bindDocument);
        connect(session, &services::Session::documentAboutToClose, this, [this](services::OpenDocument* doc) {
            // Unbinding comes before the state is removed, while the entry for the closing
            // document still exists. The removal matters because the states are keyed by pointer:
            // a later document at the same address would otherwise inherit this one's zoom and
            // scroll.
            if (doc == d->boundKey)
                bindDocument(nullptr);
            d->viewStates.remove(doc);
        });
        if (services::Preferences* prefs = session->preferences()) {
            const auto repaintAll = [this] { d->invalidateAll(); };
            connect(prefs, &services::Preferences::displayChanged, this, repaintAll);
            connect(prefs, &services::Preferences::guidesAndGridChanged, this, repaintAll);
            connect(prefs, &services::Preferences::compositionChanged, this, repaintAll);
            // The hidden characters switch is read from the preferences, so a type change reloads
            // the whole set; loadFlags returns early when none differs.
            connect(prefs, &services::Preferences::typeChanged, this, [this] { d->loadFlags(); });
            connect(prefs, &services::Preferences::unitsChanged, this, &CanvasView::viewChanged);
        }
        // The switches are loaded before the document is bound, so it is first shown with the
        // saved ones.
        d->loadFlags();
        bindDocument(session->activeDocument());
    }
    // Comes last because a screen mode named by the UI state is ignored while no document is
    // bound.
    d->syncFromUiState();
}

void CanvasView::setHooks(const CanvasHooks& hooks)
{
    d->hooks = hooks;
}

void CanvasView::addPageOverlay(PageOverlayPainter painter)
{
    d->pageOverlayPainters.append(std::move(painter));
}

void CanvasView::addViewOverlay(ViewOverlayPainter painter, ViewOverlayReach reach)
{
    d->viewOverlays.append(ViewOverlay { std::move(painter), std::move(reach), QRectF() });
}

// ---- Accessors ----

services::Session* CanvasView::session() const
{
    return d->context.session;
}

UiState* CanvasView::uiState() const
{
    return d->context.uiState;
}

QWidget* CanvasView::mainWindow() const
{
    return d->context.mainWindow;
}

void CanvasView::showHint(const QString& text) const
{
    if (d->context.showHint)
        d->context.showHint(text);
}

void CanvasView::openDialog(const QString& dialogId) const
{
    if (d->context.openDialog)
        d->context.openDialog(dialogId);
}

void CanvasView::refreshCommands() const
{
    d->refreshCommands();
}

services::OpenDocument* CanvasView::openDocument() const
{
    return d->bound.data();
}

model::Document* CanvasView::document() const
{
    return d->bound ? d->bound->document() : nullptr;
}

model::Selection* CanvasView::selection() const
{
    return d->bound ? d->bound->selection() : nullptr;
}

std::shared_ptr<const model::DocumentData> CanvasView::snapshot() const
{
    return d->bound ? d->bound->document()->data() : sharedEmptyDocument();
}

text::LayoutSnapshot CanvasView::layoutSnapshot() const
{
    // The layout may be absent even with a document bound, so callers have to expect a null
    // snapshot.
    if (!d->bound || !d->bound->layoutService())
        return {};
    const text::LayoutSnapshot* layout = d->bound->layoutService()->documentLayout();
    return layout ? *layout : text::LayoutSnapshot();
}

services::Preferences* CanvasView::preferences() const
{
    return d->context.session ? d->context.session->preferences() : nullptr;
}

bool CanvasView::isReadOnly() const
{
    return !d->bound || d->bound->isReadOnly();
}

int CanvasView::screenMode() const
{
    // A const lookup, so asking for the mode never creates a state for a document that has none.
    const auto it = d->viewStates.constFind(d->boundKey);
    return d->bound && it != d->viewStates.constEnd() ? it->screenMode : 0;
}

color::ColorEngine CanvasView::colorEngine() const
{
    return d->bound ? d->bound->colorEngine() : color::ColorEngine();
}

render::ImageCache* CanvasView::imageCache() const
{
    return d->bound && d->bound->linkService() ? d->bound->linkService()->imageCache() : nullptr;
}

ViewFlags CanvasView::flags() const
{
    return d->flags;
}

double CanvasView::zoom() const
{
    return d->geometry.zoom;
}

QPointF CanvasView::scroll() const
{
    return d->geometry.scroll;
}

QStringList CanvasView::plates() const
{
    return d->plates;
}

QList<core::Id> CanvasView::selectedGuides() const
{
    return d->selectedGuides;
}

QPointF CanvasView::mousePosition() const
{
    return d->lastMousePos;
}

const CanvasPageLayout& CanvasView::pageLayout() const
{
    return d->layout;
}

double CanvasView::syncBudgetMs() const
{
    return d->syncBudgetMs;
}

void CanvasView::setSyncBudgetMs(double ms)
{
    d->syncBudgetMs = std::isfinite(ms) && ms > 0 ? ms : 0;
}

const CanvasTileCache& CanvasView::tileCache() const
{
    return d->tileCache;
}

bool CanvasView::tilesHeld() const
{
    return d->heldTilesTimer.isActive();
}

bool CanvasView::allTilesPresent() const
{
    return d->scheduler.allTilesPresent();
}

void CanvasView::setSelectedGuides(const QList<core::Id>& ids)
{
    // The order counts: the same ids in another order are stored and announced as a change.
    if (ids == d->selectedGuides)
        return;
    d->selectedGuides = ids;
    Q_EMIT selectedGuidesChanged();
    d->refreshCommands();
    update();
}

QPointF CanvasView::rulerOrigin() const
{
    const auto it = d->viewStates.constFind(d->boundKey);
    return d->bound && it != d->viewStates.constEnd() ? it->rulerOrigin : QPointF();
}

void CanvasView::setRulerOrigin(QPointF origin)
{
    // The finite checks below are needed besides the comparison, since NaN equals nothing and
    // would otherwise be stored.
    ViewState* state = d->viewState();
    // QPointF compares fuzzily.
    if (!state || state->rulerOrigin == origin || !std::isfinite(origin.x()) || !std::isfinite(origin.y()))
        return;
    state->rulerOrigin = origin;
    Q_EMIT rulerOriginChanged();
    Q_EMIT viewChanged();
}

// ---- Switches and screen modes ----

void CanvasView::Private::loadFlags()
{
    services::Preferences* prefs = q->preferences();
    if (!prefs)
        return;
    // Read into a fresh set and compared as a whole, so that an unrelated preference change
    // neither discards tiles nor emits a signal.
    ViewFlags loaded;
    for (const FlagKey& key : kFlagKeys)
        loaded.*key.member = prefs->value(QString::fromLatin1(key.key), key.defaultValue).toBool();
    loaded.hiddenCharacters = prefs->showHiddenCharacters();
    if (loaded == flags)
        return;
    flags = loaded;
    invalidateAll();
    Q_EMIT q->flagsChanged();
    refreshCommands();
}

void CanvasView::setFlags(ViewFlags flags)
{
    if (flags == d->flags)
        return;
    d->flags = flags;
    if (services::Preferences* prefs = preferences()) {
        // The view is the writer: no change signal of these writes may come back to it or others.
        const bool blocked = prefs->blockSignals(true);
        // Unblocked, a signal after the first write could reach loadFlags while the other keys
        // still hold their old values, and undo part of the change.
        for (const FlagKey& key : kFlagKeys)
            prefs->setValue(QString::fromLatin1(key.key), flags.*key.member);
        prefs->setShowHiddenCharacters(flags.hiddenCharacters);
        // Restores the earlier state instead of unblocking, in case the caller had already blocked
        // the signals.
        prefs->blockSignals(blocked);
    }
    d->invalidateAll();
    Q_EMIT flagsChanged();
    d->refreshCommands();
}

void CanvasView::setScreenMode(CanvasScreenMode mode)
{
    // Presentation is never stored as a document's mode; the request goes out and the current mode
    // stays.
    if (mode == CanvasScreenMode::presentation) {
        Q_EMIT presentationRequested();
        return;
    }
    const int value = int(mode);
    ViewState* state = d->viewState();
    if (!state || value < 0 || value > int(CanvasScreenMode::slug) || state->screenMode == value)
        return;
    // Stored before the UI state is told, because its signal comes straight back to
    // followUiScreenMode. For slug, 3 is stored and the UI gets 2; the mapped mode is then also 2,
    // so the echo stops. In the other order it would end in bleed.
    state->screenMode = value;
    if (UiState* ui = d->context.uiState) {
        ui->setScreenMode(uiStateScreenMode(value));
        // The name carries what the UI number cannot, such as slug as distinct from bleed.
        ui->setProperty(kScreenModeProperty, screenModeName(value));
    }
    d->invalidateAll();
    // The screen mode is part of the settings hash, so the stored previews no longer match and are
    // rendered again.
    d->updateSeparations();
    Q_EMIT screenModeChanged();
    d->refreshCommands();
}

void CanvasView::Private::followUiScreenMode()
{
    UiState* ui = context.uiState;
    // Compares mapped values, not modes: with slug shown and the UI at 2 nothing happens, while a
    // UI value of 1 switches to preview.
    if (!ui || mappedScreenMode() == ui->screenMode())
        return;
    q->setScreenMode(screenModeFromUiState(ui->screenMode()));
}

int CanvasView::Private::mappedScreenMode() const
{
    return uiStateScreenMode(q->screenMode());
}

void CanvasView::setPlates(QStringList plates)
{
    if (plates == d->plates)
        return;
    d->plates = plates;
    // The stored images were composited for the old plates. A render still running may add its
    // result later, but its hash differs and it is replaced.
    d->previews.clear();
    if (plates.isEmpty()) {
        d->coverageTimer.stop();
        // An invalid variant removes the dynamic property, so no old readout is left behind.
        if (d->context.uiState)
            d->context.uiState->setProperty(kCoverageProperty, QVariant());
    }
    // The tiles follow through the frame settings key, which counts whether plates are chosen.
    d->updateSeparations();
    update();
}

void CanvasView::Private::syncFromUiState()
{
    UiState* ui = context.uiState;
    if (!ui)
        return;
    // A missing property reads as an empty list, which ends the plate preview.
    q->setPlates(ui->property(kPlatesProperty).toStringList());
    const QVariant named = ui->property(kScreenModeProperty);
    if (!named.isValid() || !bound)
        return;
    const int mode = screenModeFromName(named.toString());
    // An unknown name gives -1 and is ignored. The name of the presentation mode passes this test
    // and makes setScreenMode emit the request.
    if (mode >= 0 && mode != q->screenMode())
        q->setScreenMode(CanvasScreenMode(mode));
}

bool CanvasView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == d->context.uiState && event->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        // Both properties lead to the same full sync, because the value that did not change is
        // dropped by the comparisons there.
        if (name == kPlatesProperty || name == kScreenModeProperty)
            d->syncFromUiState();
        else if (name == kStrokeFocusProperty || name == kReferencePointProperty)
            update();
    }
    // The event is only observed here; the base class lets it go on to the UI state.
    return QWidget::eventFilter(watched, event);
}

// ---- View updates ----

CanvasView::ViewState* CanvasView::Private::viewState()
{
    // Null without a document or a stored state. The result points into viewStates, so use it at
    // once and do not keep it across changes to that container.
    if (!bound)
        return nullptr;
    const auto it = viewStates.find(boundKey);
    return it == viewStates.end() ? nullptr : &*it;
}

QSizeF CanvasView::Private::viewSize() const
{
    return QSizeF(q->width(), q->height());
}

void CanvasView::Private::applyView(bool zoomChanged)
{
    // Clamping comes first, because the stored state, the visible spreads and the signals below
    // all have to use the final scroll position.
    clampScroll(geometry, layout.boardRect, viewSize());
    if (ViewState* state = viewState()) {
        state->zoom = geometry.zoom;
        state->scroll = geometry.scroll;
    }
    publishVisibleSpreads();
    if (zoomChanged) {
        // Published as a percentage: a zoom of 1.5 becomes 150.
        if (context.uiState)
            context.uiState->setProperty(kZoomProperty, geometry.zoom * 100);
        Q_EMIT q->zoomChanged(geometry.zoom);
        // The zoom sets the preview resolution, so a change makes the stored separations outdated.
        updateSeparations();
    }
    Q_EMIT q->viewChanged();
    q->update();
}

void CanvasView::Private::publishVisibleSpreads()
{
    if (!bound || !bound->layoutService())
        return;
    // The layout service composes pages first, not spreads: hand it the pages of the spreads on screen.
    QList<int> pages;
    // One snapshot serves the whole loop, so that all page indexes refer to the same state of the
    // document.
    const std::shared_ptr<const model::DocumentData> doc = q->snapshot();
    for (const int i : q->visibleSpreads()) {
        const CanvasLayoutEntry& entry = layout.entries.at(i);
        // Master spreads are skipped, as their pages are not pages of the document's own sequence.
        if (entry.ref.master != core::kNoId)
            continue;
        for (const core::Id page : entry.spread.pages) {
            // The index is negative for a page the snapshot does not contain; such a page is left
            // out.
            const int index = doc->pageIndex(page);
            if (index >= 0)
                pages.append(index);
        }
    }
    services::LayoutService* service = bound->layoutService();
    // Scrolling within the same spreads gives the same list, and the service is then left
    // undisturbed.
    if (pages != service->visiblePages())
        service->setVisiblePages(pages);
}

void CanvasView::Private::refreshCommands() const
{
    if (hooks.refreshCommands)
        hooks.refreshCommands();
}

} // namespace qv::ui
