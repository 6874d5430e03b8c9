/*
 * Turns pointer events into scrolling and zooming of the view, with no change to the document.
 * Both tools keep a flag from press to release or cancel, and moves without it are ignored. The
 * hand scrolls on every move, while the zoom tool only records the drag and zooms at release.
 */
#include "ui/canvas/tools/ViewTools.h"

#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/theme/Theme.h"

#include <QPainter>

#include <cmath>
#include <utility>

namespace qv::ui {

// ---- Hand ----

HandTool::HandTool(CanvasView* view)
    : Tool(view, QStringLiteral("hand"))
{ }

void HandTool::commitPendingGesture()
{
    // A drag ends where it is: the view has scrolled all along.
    m_dragging = false;
}

void HandTool::mousePress(const ToolEvent& event)
{
    m_dragging = true;
    m_last = event.viewPos;
}

void HandTool::mouseMove(const ToolEvent& event)
{
    if (!m_dragging)
        return;
    // The delta runs from the new position to the old: a pointer going from x 100 to 90 scrolls by
    // +10. Storing the position afterwards makes the next move scroll only by its own travel.
    view()->scrollByPixels(m_last - event.viewPos);
    m_last = event.viewPos;
}

void HandTool::mouseRelease(const ToolEvent&)
{
    m_dragging = false;
}

bool HandTool::cancel()
{
    return std::exchange(m_dragging, false);
}

QCursor HandTool::cursor(const ToolEvent&)
{
    return QCursor(m_dragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

// ---- Zoom ----

ZoomTool::ZoomTool(CanvasView* view)
    : Tool(view, QStringLiteral("zoom"))
{ }

void ZoomTool::commitPendingGesture()
{
    // Losing the focus mid-press zooms nowhere: a zoom the user did not finish would surprise.
    cancel();
}

void ZoomTool::mousePress(const ToolEvent& event)
{
    m_pressed = true;
    m_marquee = false;
    m_pressPos = m_currentPos = event.viewPos;
}

void ZoomTool::mouseMove(const ToolEvent& event)
{
    if (!m_pressed)
        return;
    m_currentPos = event.viewPos;
    const QPointF travel = m_currentPos - m_pressPos;
    // Moving 3 right and 2 down gives 5, past the slop of 4. The flag then stays set even if the
    // pointer returns to the press point.
    if (std::abs(travel.x()) + std::abs(travel.y()) > kMarqueeSlopPx)
        m_marquee = true;
    view()->update();
}

void ZoomTool::mouseRelease(const ToolEvent& event)
{
    // After a cancel the flag is already clear, so the release that follows zooms nowhere.
    if (!std::exchange(m_pressed, false))
        return;
    if (m_marquee) {
        const QRectF marquee = QRectF(m_pressPos, event.viewPos).normalized();
        // A drag of 40 by 3 pixels ends here without zooming, and does not count as a click
        // either.
        if (marquee.width() > kMarqueeSlopPx && marquee.height() > kMarqueeSlopPx) {
            const QPointF topLeft = view()->mapPagePoint(event.viewSpread, marquee.topLeft());
            const QPointF bottomRight = view()->mapPagePoint(event.viewSpread, marquee.bottomRight());
            view()->zoomToRect(event.viewSpread, QRectF(topLeft, bottomRight));
        }
    } else {
        // Alt counts as it is at the release, not at the press.
        const bool out = event.modifiers.testFlag(Qt::AltModifier);
        view()->setZoomAbout(canvasZoomSteps(view()->zoom(), !out), event.viewPos);
    }
    m_marquee = false;
    view()->update();
}

bool ZoomTool::cancel()
{
    const bool was = std::exchange(m_pressed, false);
    m_marquee = false;
    view()->update();
    return was;
}

void ZoomTool::paint(QPainter* painter)
{
    if (!m_pressed || !m_marquee)
        return;
    painter->save();
    painter->setPen(QPen(QBrush(Theme::color(ColorRole::Accent)), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(m_pressPos, m_currentPos).normalized());
    painter->restore();
}

QCursor ZoomTool::cursor(const ToolEvent&)
{
    return QCursor(Qt::CrossCursor);
}

} // namespace qv::ui
