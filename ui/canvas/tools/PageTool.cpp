/*
 * Resizes the active page by its handles and reorders pages by dragging them. mousePress() chooses
 * the gesture: a hit on a handle of the active page resizes, otherwise a page under the pointer
 * may be moved, and anything else leaves the tool idle. A resize changes the document on each move
 * inside m_macro, so it can be kept or cancelled as a whole, while a page move touches the
 * document only on release. A press, a release, a commit and a cancel all end a running gesture
 * through endGesture().
 */
#include "ui/canvas/tools/PageTool.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "render/canvas/SelectionHandles.h"
#include "services/UndoMacro.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/objtools/SelectionOverlay.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/theme/Theme.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

using core::Id;

constexpr const char* kPageToolContext = "qv::ui::PageTool";
/// Pen of the active page's outline, pixels.
constexpr double kPageOutlinePx = 2;
/// The largest page side, points: what a new document allows.
constexpr double kMaxPageSide = services::NewDocumentSpec::kMaxPageSide;

double manhattanLength(QPointF p)
{
    return std::abs(p.x()) + std::abs(p.y());
}

bool movesLeftEdge(int handle)
{
    return handle == 1 || handle == 7 || handle == 8;
}

bool movesRightEdge(int handle)
{
    return handle == 3 || handle == 4 || handle == 5;
}

bool movesTopEdge(int handle)
{
    return handle == 1 || handle == 2 || handle == 3;
}

bool movesBottomEdge(int handle)
{
    return handle == 5 || handle == 6 || handle == 7;
}

/// The active page's rectangle in its layout entry; false when it is not shown.
bool activePageRect(const CanvasView* view, int& entry, QRectF& rect)
{
    const model::Selection* selection = view->selection();
    if (!selection)
        return false;
    const Id page = selection->activePage();
    entry = view->spreadOfPage(page);
    rect = view->snapshot()->pageRect(page);
    return entry >= 0 && !rect.isNull();
}

} // namespace

PageTool::PageTool(CanvasView* view)
    : Tool(view, QStringLiteral("page"))
{ }

QSizeF PageTool::resizedSize(const QSizeF& start, int handle, QPointF delta, bool keepProportions)
{
    const double w0 = start.width();
    const double h0 = start.height();
    // A left or top handle moves against the size: 10 points to the right on handle 8 make the
    // page 10 points narrower.
    double width = movesLeftEdge(handle) ? w0 - delta.x() : movesRightEdge(handle) ? w0 + delta.x() : w0;
    double height = movesTopEdge(handle) ? h0 - delta.y() : movesBottomEdge(handle) ? h0 + delta.y() : h0;
    width = std::clamp(width, kMinPageSide, kMaxPageSide);
    height = std::clamp(height, kMinPageSide, kMaxPageSide);
    if (!keepProportions)
        return QSizeF(width, height);
    // The scale comes from the sides already clamped: 600 x 800 pulled 60 points right at handle 5
    // gives max(660/600, 800/800) = 1.1, so 660 x 880. An edge handle follows its own side alone,
    // a corner the side with the larger ratio. No side of start may be zero here, as both are
    // divisors.
    double scale = 0;
    if (handle == 2 || handle == 6)
        scale = height / h0;
    else if (handle == 4 || handle == 8)
        scale = width / w0;
    else
        scale = std::max(width / w0, height / h0);
    // Neither side beyond the largest page.
    scale = std::min({ scale, kMaxPageSide / w0, kMaxPageSide / h0 });
    // The smaller side may end below kMinPageSide: 800 x 600 at width 12 is scaled by 0.015 to a
    // height of 9.
    return QSizeF(w0 * scale, h0 * scale);
}

void PageTool::mousePress(const ToolEvent& event)
{
    // A press while a gesture is still open drops it and takes its resize back, before m_page and
    // m_startRect are replaced.
    endGesture(false);
    view()->update();
    if (!view()->document() || event.viewSpread < 0)
        return;
    m_pressViewPos = m_currentViewPos = event.viewPos;
    const bool editable = objtools::canEditDocument(view());

    int entry = -1;
    QRectF pageRect;
    // Handles are tested before pages, since they lie on the outline and partly over the page;
    // otherwise a press on one would start a page move.
    if (editable && activePageRect(view(), entry, pageRect) && entry == event.viewSpread) {
        const render::HandleHit hit
            = render::rectHandles(pageRect).hitTest(event.point, objtools::handleTolerance(view()), 0, false);
        if (hit.kind == render::HandleKind::Resize) {
            m_page = view()->selection()->activePage();
            m_handle = hit.handle;
            m_startRect = pageRect;
            m_gesture = Gesture::resizing;
            return;
        }
    }
    const CanvasLayoutEntry* shown = view()->pageEntry(event.viewSpread);
    m_page = core::kNoId;
    if (!shown)
        return;
    for (qsizetype i = 0; i < shown->spread.pages.size(); ++i)
        if (shown->spread.pageRects.at(i).contains(event.point))
            m_page = shown->spread.pages.at(i);
    // A page of a master spread is remembered in m_page but starts no move, so m_gesture stays
    // idle.
    const bool documentSpread = shown->ref.master == core::kNoId;
    if (m_page != core::kNoId && editable && documentSpread)
        m_gesture = Gesture::movingPage;
}

void PageTool::mouseMove(const ToolEvent& event)
{
    if (!event.buttons.testFlag(Qt::LeftButton) || m_gesture == Gesture::idle)
        return;
    m_currentViewPos = event.viewPos;
    if (m_gesture == Gesture::movingPage) {
        // Judged anew on every move, so a page brought back to less than 6 pixels from the press
        // is no longer moved on release.
        m_moved = manhattanLength(event.viewPos - m_pressViewPos) >= kMoveSlopPx;
        view()->update();
        return;
    }
    resizeTo(event);
}

void PageTool::resizeTo(const ToolEvent& event)
{
    const QPointF travel = event.viewPos - m_pressViewPos;
    // The slop counts only until the macro has started; after that a drag can come back to the
    // size it started from.
    if (!m_macro.isStarted() && manhattanLength(travel) < kResizeSlopPx)
        return;
    // The whole travel since the press is applied to m_startRect, not the step since the last
    // move, so rounding and clamping do not add up. At zoom 2, 80 pixels are 30 points.
    const QPointF delta = travel / (view()->zoom() * 4.0 / 3.0);
    const QSizeF size
        = resizedSize(m_startRect.size(), m_handle, delta, event.modifiers.testFlag(Qt::ShiftModifier));
    m_macro.begin(view()->document(), QCoreApplication::translate(kPageToolContext, "Resize Page"),
        services::UndoMacro::kImmediate);
    view()->document()->setPageSize({ m_page }, size);
}

void PageTool::movePageTo(const ToolEvent& event)
{
    const int entry = view()->spreadAtViewPoint(event.viewPos);
    const CanvasLayoutEntry* target = view()->pageEntry(entry);
    if (!target || target->ref.master != core::kNoId)
        return;
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    const Id onto = doc->pageAt(target->spread, view()->mapPagePoint(entry, event.viewPos));
    const int to = doc->pageIndex(onto);
    // A drop on the page itself, or with no valid index for either page, changes nothing.
    if (onto != m_page && to >= 0 && doc->pageIndex(m_page) >= 0)
        view()->document()->movePages({ m_page }, to);
}

void PageTool::mouseRelease(const ToolEvent& event)
{
    // Tested before endGesture(), which resets both conditions.
    if (m_gesture == Gesture::movingPage && m_moved)
        movePageTo(event);
    endGesture(true);
    view()->update();
}

void PageTool::commitPendingGesture()
{
    // A resize keeps the size it reached as one step; a page drag not dropped moves nothing.
    if (m_gesture == Gesture::idle)
        return;
    endGesture(true);
    view()->update();
}

bool PageTool::cancel()
{
    if (m_gesture == Gesture::idle)
        return false;
    endGesture(false);
    view()->update();
    return true;
}

void PageTool::endGesture(bool keep)
{
    if (keep)
        m_macro.end();
    else
        m_macro.cancel();
    m_gesture = Gesture::idle;
    m_moved = false;
}

void PageTool::paint(QPainter* painter)
{
    int entry = -1;
    QRectF pageRect;
    if (!activePageRect(view(), entry, pageRect))
        return;
    const QRectF shown = view()->spreadRectToView(entry, pageRect);
    const QColor accent = Theme::color(ColorRole::Accent);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(accent, kPageOutlinePx));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(shown);
    for (const QPointF& handle : render::rectHandles(shown).handles)
        paintHandleSquare(painter, handle, kHandleSidePx / 2, accent);
    if (m_gesture == Gesture::movingPage && m_moved) {
        QColor shadow = accent;
        shadow.setAlpha(kDragAlpha);
        painter->fillRect(shown.translated(m_currentViewPos - m_pressViewPos), shadow);
    }
    painter->restore();
}

QCursor PageTool::cursor(const ToolEvent&)
{
    return QCursor(m_moved ? Qt::ClosedHandCursor : Qt::ArrowCursor);
}

} // namespace qv::ui
