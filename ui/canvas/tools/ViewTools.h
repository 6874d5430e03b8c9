#pragma once

// The two tools that change only the view: the hand scrolls by dragging, the zoom tool zooms a
// step about a click (out with Alt) or to a dragged rectangle.

#include "ui/canvas/tool/Tool.h"

#include <QPointF>

namespace qv::ui {

/// Tool "hand": the page follows the pointer while the button is down.
class HandTool : public Tool
{
public:
    explicit HandTool(CanvasView* view);

    void commitPendingGesture() override;
    void mousePress(const ToolEvent& event) override;
    void mouseMove(const ToolEvent& event) override;
    void mouseRelease(const ToolEvent& event) override;
    bool cancel() override;
    QCursor cursor(const ToolEvent& event) override;

private:
    bool m_dragging = false;
    QPointF m_last; ///< view pixels
};

/// Tool "zoom": a click zooms one step in (Alt: out) about the pointer; a drag zooms to its marquee.
class ZoomTool : public Tool
{
public:
    /// Pointer travel (|dx| + |dy|, pixels) beyond which a press becomes a marquee, and the side a
    /// marquee must exceed to zoom.
    static constexpr double kMarqueeSlopPx = 4;

    explicit ZoomTool(CanvasView* view);

    void commitPendingGesture() override;
    void mousePress(const ToolEvent& event) override;
    void mouseMove(const ToolEvent& event) override;
    void mouseRelease(const ToolEvent& event) override;
    bool cancel() override;
    void paint(QPainter* painter) override;
    QCursor cursor(const ToolEvent& event) override;

private:
    bool m_pressed = false;
    bool m_marquee = false;
    QPointF m_pressPos; ///< view pixels
    QPointF m_currentPos;
};

} // namespace qv::ui
