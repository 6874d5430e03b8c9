/*
 * Turns Qt input on the canvas into calls on the active tool, after the view has taken what it
 * handles itself: links, panning, Space, Escape and paging. Mouse, menu and drag positions pass
 * through toolEvent, which expresses them in the coordinates of one spread. A left press pins that
 * spread, and the pin, the click count and the held flag are shared state that later moves, the
 * release, Escape and focus loss read or clear. The order of the checks in each handler decides
 * who gets an event, so moving one changes behaviour.
 */
#include "ui/canvas/view/CanvasView_p.h"

#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "text/query/CaretGeometry.h"
#include "text/query/TextNavigation.h"
#include "ui/canvas/tool/Tool.h"
#include "ui/widgets/state/UiState.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QUrl>

namespace qv::ui {

namespace {

/// Presses and moves closer than this (|dx| + |dy|, pixels) count as one place.
constexpr double kClickSlopPx = 6;
/// The most clicks a press counts: single, double, triple, quadruple.
constexpr int kMaxClickCount = 4;
/// Page Up and Page Down scroll by this part of the view's height.
constexpr double kPageScrollFraction = 0.8;

// Property names under which the view publishes on the UiState: a link to open, and the pointer
// position relative to the ruler origin.
constexpr const char* kOpenUrlProperty = "qv.openUrl";
constexpr const char* kCursorPositionProperty = "qv.cursorPosition";

// Needs no square root, and is stricter on diagonals: a move of 3 by 4 pixels measures 7 and
// exceeds a slop of 6, though it is 5 in a straight line.
double manhattan(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y());
}

bool isTypeTool(const Tool* tool)
{
    return tool && (tool->id() == QLatin1String("type") || tool->id() == QLatin1String("type-path"));
}

} // namespace

// ---- Tool events and cursors ----

ToolEvent CanvasView::toolEvent(QPointF viewPos, Qt::MouseButton button, Qt::MouseButtons buttons,
    Qt::KeyboardModifiers modifiers, int spread) const
{
    ToolEvent event;
    event.viewPos = viewPos;
    event.button = button;
    event.buttons = buttons;
    event.modifiers = modifiers;
    // An explicit spread wins, then the pinned one, then the spread under the point. With spread 2
    // pinned and the pointer over spread 3, the event is still measured in spread 2, so a drag
    // keeps one coordinate system. An index beyond the layout's entries falls back to the point.
    int index = spread >= 0 ? spread : d->pinnedSpread;
    if (index < 0 || index >= d->layout.entries.size())
        index = spreadAtViewPoint(viewPos);
    event.viewSpread = index;
    // Without an entry the event keeps its default spread and point; viewPos and viewSpread are
    // still set.
    if (const CanvasLayoutEntry* entry = d->layout.entry(index)) {
        event.spread = entry->ref;
        event.point = d->geometry.viewToBoard(viewPos) - entry->offset;
    }
    return event;
}

// Panning outranks a held Space, which outranks the tool. The tool is asked with the last recorded
// position and modifiers, so the cursor can change on a key press without a mouse move.
QCursor CanvasView::Private::currentCursor() const
{
    if (panning)
        return QCursor(Qt::ClosedHandCursor);
    if (spaceHeld)
        return QCursor(Qt::OpenHandCursor);
    if (Tool* tool = activeTool())
        return tool->cursor(q->toolEvent(lastMousePos, Qt::NoButton, QGuiApplication::mouseButtons(), lastModifiers));
    return QCursor(Qt::ArrowCursor);
}

void CanvasView::updateCursor()
{
    setCursor(d->currentCursor());
}

void CanvasView::Private::updateInputMethod() const
{
    // The application's input method serves the focused widget, so a view without focus must not
    // make it query again.
    if (q->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
}

bool CanvasView::Private::editingText() const
{
    return bound && hooks.isEditingText && hooks.isEditingText();
}

// ---- Hyperlinks ----

QString CanvasView::hyperlinkAt(QPointF viewPos) const
{
    const text::LayoutSnapshot layout = layoutSnapshot();
    const int index = spreadAtViewPoint(viewPos);
    const CanvasLayoutEntry* entry = d->layout.entry(index);
    // Also stops before entry is dereferenced: a point over no spread gives an empty string, as
    // does a miss.
    if (!d->bound || layout.isNull() || !entry)
        return {};
    const QPointF point = mapPagePoint(index, viewPos);
    const bool master = entry->ref.master != core::kNoId;
    const text::HitResult hit = master ? text::hitTestMaster(layout, entry->ref.master, point)
                                       : text::hitTest(layout, entry->ref.spread, point);
    if (!hit.found || !hit.onLine)
        return {};
    // The hit can lie in a story nested in another; the areas are looked up by the root story.
    const core::Id story = snapshot()->rootStory(hit.story);
    for (const text::RangeArea& area : text::hyperlinkAreas(layout, story, true)) {
        // A story runs over several spreads; only the areas on this one lie in these coordinates.
        if (area.spread != (master ? -1 : entry->ref.spread))
            continue;
        // Polygons, where an area has them, decide alone; its rectangles are tested only when
        // there are none.
        if (!area.polygons.isEmpty()) {
            for (const QPolygonF& polygon : area.polygons)
                if (polygon.containsPoint(point, Qt::OddEvenFill))
                    return area.target;
        } else {
            for (const QRectF& rect : area.rects)
                if (rect.contains(point))
                    return area.target;
        }
    }
    return {};
}

// Opens the link under a plain Ctrl+click and reports whether the press was consumed. The
// modifiers must equal Ctrl exactly, so Ctrl+Shift does not open one; normal screen mode, a
// temporary tool and text editing also leave the press to the tools.
bool CanvasView::Private::openLinkAt(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || event->modifiers() != Qt::ControlModifier || !context.uiState
        || temporaryTool || q->screenMode() == int(CanvasScreenMode::normal) || editingText())
        return false;
    const QString url = q->hyperlinkAt(event->position());
    if (url.isEmpty())
        return false;
    // The press that opened a link must not become the first half of a double click; the next one
    // counts as 1.
    clickCount = 0;
    // Invalid first, so that the same link clicked twice still changes the property.
    context.uiState->setProperty(kOpenUrlProperty, QVariant());
    context.uiState->setProperty(kOpenUrlProperty, url);
    event->accept();
    return true;
}

// ---- Mouse ----

void CanvasView::Private::countClick(QMouseEvent* event)
{
    // The event's own time: presses queued behind a busy paint still count as they were made.
    const qint64 now = qint64(event->timestamp());
    const QPointF pos = event->position();
    // Each press is compared with the one before it, not with the first of the series. A fifth
    // quick click stays at 4, while a pause, a jump or another button starts again at 1.
    if (event->button() == Qt::LeftButton && clickCount > 0 && now - lastClickTime <= QApplication::doubleClickInterval()
        && manhattan(pos, lastClickPos) < kClickSlopPx)
        clickCount = std::min(clickCount + 1, kMaxClickCount);
    else
        clickCount = 1;
    lastClickTime = now;
    lastClickPos = pos;
}

// Starts a pan on the middle button, or on the left button with Space held or, while a type tool
// edits text, with exactly Alt. Space does not count during editing, where it is a character to
// type, and a temporary tool keeps the left button for itself.
bool CanvasView::Private::startPanning(QMouseEvent* event)
{
    const bool editing = editingText();
    const bool typeEditing = editing && isTypeTool(currentTool);
    const bool pans = event->button() == Qt::MiddleButton
        || (event->button() == Qt::LeftButton && !temporaryTool
            && ((spaceHeld && !editing) || (typeEditing && event->modifiers() == Qt::AltModifier)));
    if (!pans)
        return false;
    panning = true;
    lastPanPos = event->position();
    q->setCursor(Qt::ClosedHandCursor);
    event->accept();
    return true;
}

void CanvasView::Private::activatePageAt(const ToolEvent& event)
{
    const CanvasLayoutEntry* entry = layout.entry(event.viewSpread);
    model::Selection* selection = q->selection();
    if (!entry || !selection)
        return;
    const core::Id page = q->snapshot()->pageAt(entry->spread, event.point);
    if (page == core::kNoId || page == selection->activePage())
        return;
    // Raised only while setActivePage runs and put back on return, so a page activated by pressing
    // on it is marked as one not to scroll to.
    const QScopedValueRollback suppress(suppressPageScroll, true);
    selection->setActivePage(page);
}

void CanvasView::mousePressEvent(QMouseEvent* event)
{
    // Comes before the click count and the focus change, so a press that opens a link affects
    // neither.
    if (d->openLinkAt(event))
        return;
    d->countClick(event);
    setFocus(Qt::MouseFocusReason);
    d->lastMousePos = event->position();
    d->lastModifiers = event->modifiers();
    if (!d->bound) {
        event->ignore();
        return;
    }
    // Comes before the pin and the held flag, so a pan is no pointer gesture and the tool never
    // sees its press.
    if (d->startPanning(event))
        return;
    if (event->button() != Qt::LeftButton)
        return;
    // toolEvent prefers a pinned spread, so a leftover pin has to go before this press is placed.
    d->pinnedSpread = -1;
    ToolEvent toolEv = toolEvent(event->position(), event->button(), event->buttons(), event->modifiers());
    toolEv.clickCount = d->clickCount;
    // Moves up to the release are now measured in the pressed spread, even when the pointer
    // crosses into another.
    d->pinnedSpread = toolEv.viewSpread;
    d->activatePageAt(toolEv);
    // Set before the tool runs, so isPointerGestureLive already answers true inside its
    // mousePress.
    d->pointerHeld = true;
    if (Tool* tool = d->activeTool())
        tool->mousePress(toolEv);
    setCursor(d->currentCursor());
    d->updateInputMethod();
    update();
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Counted as a press: double, triple and quadruple clicks come from the click count.
    mousePressEvent(event);
}

void CanvasView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    d->lastMousePos = pos;
    d->lastModifiers = event->modifiers();
    Q_EMIT mouseMoved(pos);
    if (d->panning) {
        if (pos != d->lastPanPos) {
            // The scroll is in board units, hence the division: at a scale of 2, dragging 10
            // pixels right lowers scroll x by 5, and the content follows the pointer.
            d->geometry.scroll += (d->lastPanPos - pos) / d->geometry.scale();
            d->applyView(false);
        }
        d->lastPanPos = pos;
        return;
    }
    if (!d->bound)
        return;
    // Leaving the spot ends the click series for good: going 8 pixels away and back within the
    // double-click interval still makes the next press a single click.
    if (manhattan(pos, d->lastClickPos) >= kClickSlopPx)
        d->clickCount = 0;
    const ToolEvent toolEv = toolEvent(pos, Qt::NoButton, event->buttons(), event->modifiers());
    if (UiState* ui = d->context.uiState)
        ui->setProperty(kCursorPositionProperty, mapPagePoint(currentSpread(), pos) - rulerOrigin());
    if (Tool* tool = d->activeTool())
        tool->mouseMove(toolEv);
    // A running timer is left alone, so a steady stream of moves cannot keep pushing its timeout
    // back.
    if (!d->plates.isEmpty() && !d->coverageTimer.isActive())
        d->coverageTimer.start();
    updateCursor();
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    d->lastMousePos = event->position();
    d->lastModifiers = event->modifiers();
    // A pan ends here without reaching the tool, which was not told of the press either.
    if (d->panning) {
        d->panning = false;
        updateCursor();
        return;
    }
    // Without a document no gesture is live: one begins only with a press on a bound view, and
    // letting the document go ends it (unbindCurrent).
    if (event->button() != Qt::LeftButton || !d->bound)
        return;
    // Built while the pin still holds, so the tool gets the release in the same spread as the
    // press; only then is the pin dropped.
    const ToolEvent toolEv = toolEvent(event->position(), Qt::LeftButton, event->buttons(), event->modifiers());
    d->pinnedSpread = -1;
    if (Tool* tool = d->activeTool())
        tool->mouseRelease(toolEv);
    d->endPointerGesture();
    updateCursor();
    update();
}

bool CanvasView::isPointerGestureLive() const
{
    return d->pointerHeld;
}

// Does nothing when no gesture is held, so the release and a loss of focus may both call it and
// the signal goes out once. The flag falls first, so listeners already see the gesture as over.
void CanvasView::Private::endPointerGesture()
{
    if (!pointerHeld)
        return;
    pointerHeld = false;
    letHeldTilesGo();
    Q_EMIT q->pointerGestureEnded();
}

// Ends the wait of held tiles early; with the timer idle there is nothing to release and no
// repaint is asked for.
void CanvasView::Private::letHeldTilesGo()
{
    if (!heldTilesTimer.isActive())
        return;
    heldTilesTimer.stop();
    q->update(); // the paint's pass schedules them
}

// ---- Keys and focus ----

bool CanvasView::event(QEvent* event)
{
    // Qt asks this before matching shortcuts. Accepting makes the key arrive as an ordinary key
    // press, so Escape or a key the tool wants is not taken by a shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        Tool* tool = d->activeTool();
        const bool escapeClaimed = key->key() == Qt::Key_Escape && (d->temporaryTool || d->guideDrag.active);
        if (escapeClaimed || (tool && tool->wantsKey(key))) {
            key->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        Tool* tool = d->activeTool();
        // QWidget::event would use Tab and Backtab to move the focus, so a tool that wants them
        // gets them before that.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && tool && tool->wantsKey(key)) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void CanvasView::keyPressEvent(QKeyEvent* event)
{
    d->lastModifiers = event->modifiers();
    // One Escape ends one thing: the guide drag, else the temporary tool's work, else the current
    // tool's. If none applies, the key goes on to the handling below.
    if (event->key() == Qt::Key_Escape) {
        if (d->guideDrag.active) {
            hideGuideDrag();
            event->accept();
            return;
        }
        if (d->temporaryTool) {
            // A temporary tool that had something to cancel stays active; one with nothing to
            // cancel is put away, so leaving it in mid-action takes two presses.
            if (!d->temporaryTool->cancel())
                setTemporaryTool(nullptr);
            d->letHeldTilesGo();
            update();
            event->accept();
            return;
        }
        if (d->currentTool && d->currentTool->cancel()) {
            d->pinnedSpread = -1;
            d->letHeldTilesGo(); // the revert's tiles render now, not after a pause
            update();
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && !d->editingText()
        && !d->temporaryTool) {
        // Repeats of a held Space are swallowed too, or they would reach the tool as key presses.
        if (!event->isAutoRepeat()) {
            d->spaceHeld = true;
            updateCursor();
        }
        event->accept();
        return;
    }
    // The tool is asked before paging, so it can use Page Up and Page Down itself.
    if (Tool* tool = d->activeTool(); tool && tool->keyPress(event)) {
        event->accept();
        updateCursor();
        d->updateInputMethod();
        update();
        return;
    }
    const bool paging = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (paging && event->modifiers() == Qt::NoModifier && d->bound) {
        // In a view 500 pixels high one press scrolls 400, leaving a fifth of the old view
        // visible.
        const double step = kPageScrollFraction * height();
        scrollByPixels(QPointF(0, event->key() == Qt::Key_PageUp ? -step : step));
        event->accept();
        return;
    }
    setCursor(d->currentCursor());
    QWidget::keyPressEvent(event);
}

void CanvasView::keyReleaseEvent(QKeyEvent* event)
{
    d->lastModifiers = event->modifiers();
    // Auto-repeat can send releases while the key is still down; only the real one ends the hand
    // cursor.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && d->spaceHeld) {
        d->spaceHeld = false;
        updateCursor();
        event->accept();
        return;
    }
    Tool* tool = d->activeTool();
    if (tool && tool->keyRelease(event)) {
        event->accept();
        update();
        return;
    }
    updateCursor();
    QWidget::keyReleaseEvent(event);
}

void CanvasView::focusOutEvent(QFocusEvent* event)
{
    // The release of Space would go to the widget that now has the focus, leaving the view stuck
    // in hand mode.
    d->spaceHeld = false;
    // The pending work is committed while the gesture still counts as live; pointerGestureEnded
    // follows it.
    commitPendingGesture();
    d->endPointerGesture();
    updateCursor();
    update();
    QWidget::focusOutEvent(event);
}

// ---- Input methods ----

void CanvasView::inputMethodEvent(QInputMethodEvent* event)
{
    Tool* tool = d->activeTool();
    if (tool && tool->acceptsInputMethod())
        tool->inputMethodEvent(event);
    else
        event->ignore();
}

QVariant CanvasView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    Tool* tool = d->activeTool();
    const bool accepts = tool && tool->acceptsInputMethod();
    // Answered here for the tool, and false without one; every other query goes to an accepting
    // tool first and falls back to QWidget when its answer is invalid.
    if (query == Qt::ImEnabled)
        return accepts;
    if (accepts) {
        const QVariant answer = tool->inputMethodQuery(query);
        if (answer.isValid())
            return answer;
    }
    return QWidget::inputMethodQuery(query);
}

// ---- Context menu, drag and drop ----

void CanvasView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!d->bound)
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("canvasContextMenu"));
    const ToolEvent toolEv = toolEvent(event->pos(), Qt::RightButton, Qt::RightButton, d->lastModifiers);
    if (Tool* tool = d->activeTool())
        tool->contextMenu(menu, toolEv);
    if (d->hooks.populateContextMenu)
        d->hooks.populateContextMenu(menu, toolEv);
    // A menu that is never shown never closes, so WA_DeleteOnClose would not free it; it would
    // stay until the view itself is destroyed.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once while the menu stays open, so the menu must be on the heap and delete itself
    // on closing.
    menu->popup(event->globalPos());
    event->accept();
}

// Shared by drag moves and drops, which differ only in the event type and the Tool method passed
// as decide; without a tool the event is ignored.
template<typename Event>
void CanvasView::Private::offerToTool(Event* event, bool (Tool::*decide)(Event*, const ToolEvent&))
{
    Tool* tool = activeTool();
    const ToolEvent toolEv = q->toolEvent(event->position(), Qt::NoButton, event->buttons(), event->modifiers());
    if (tool && (tool->*decide)(event, toolEv))
        event->accept();
    else
        event->ignore();
}

QStringList CanvasView::Private::localFiles(const QMimeData* mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    // Web and other non-local addresses are skipped, so a drag carrying only those yields an empty
    // list and is offered to the tool instead.
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

void CanvasView::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void CanvasView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!d->bound || isReadOnly()) {
        event->ignore();
        return;
    }
    // Local files come before the tool, and dropEvent tests in the same order, so what the drag
    // promised is decided the same way at the drop.
    if (!Private::localFiles(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    d->offerToTool(event, &Tool::dragMove);
}

void CanvasView::dropEvent(QDropEvent* event)
{
    if (!d->bound || isReadOnly()) {
        event->ignore();
        return;
    }
    const QStringList files = Private::localFiles(event->mimeData());
    if (!files.isEmpty()) {
        // The hook decides whether the files are taken; even when it declines, they are not
        // offered to the tool.
        if (d->hooks.dropFiles && d->hooks.dropFiles(files, event->position())) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        }
        return;
    }
    d->offerToTool(event, &Tool::drop);
}

// ---- The guide drag line ----

void CanvasView::showGuideDrag(int orientation, QPointF viewPos)
{
    d->guideDrag = { true, orientation, viewPos };
    update();
}

void CanvasView::hideGuideDrag()
{
    // Callers need not check first: without a shown line there is no repaint.
    if (!d->guideDrag.active)
        return;
    d->guideDrag.active = false;
    update();
}

bool CanvasView::isGuideDragShown() const
{
    return d->guideDrag.active;
}

} // namespace qv::ui
