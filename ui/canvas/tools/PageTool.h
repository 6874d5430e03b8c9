#pragma once

// The page tool: the active page outlined with eight handles; a handle drag gives the page a size
// of its own, a drag of a page onto another moves it to that page's place in the page order.

#include "ui/canvas/tool/Tool.h"

#include "core/Id.h"
#include "ui/canvas/objtools/GestureMacro.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace qv::ui {

/// Tool "page". A resize drag is one undo step "Resize Page"; a move is the document's "Move Page".
class PageTool : public Tool
{
public:
    /// Drags shorter than this (|dx| + |dy|, pixels) resize nothing; a page drag counts from 6.
    static constexpr double kResizeSlopPx = 3;
    static constexpr double kMoveSlopPx = 6;
    /// The smallest side a handle drag leaves without Shift, points.
    static constexpr double kMinPageSide = 12;
    /// Side of a painted handle square, and the opacity of the dragged page's shadow.
    static constexpr double kHandleSidePx = 6;
    static constexpr int kDragAlpha = 60;

    explicit PageTool(CanvasView* view);

    void commitPendingGesture() override;
    void mousePress(const ToolEvent& event) override;
    void mouseMove(const ToolEvent& event) override;
    void mouseRelease(const ToolEvent& event) override;
    bool cancel() override;
    void paint(QPainter* painter) override;
    QCursor cursor(const ToolEvent& event) override;

    /// The page size a drag of handle 1..8 by (dx, dy) points gives a page of `start` size, within
    /// 12 points and the largest page side (proportional with `keepProportions`).
    static QSizeF resizedSize(const QSizeF& start, int handle, QPointF delta, bool keepProportions);

private:
    enum class Gesture { idle, resizing, movingPage };

    void resizeTo(const ToolEvent& event);
    void movePageTo(const ToolEvent& event);
    /// Back to idle; the resize macro ended (kept) or cancelled.
    void endGesture(bool keep);

    Gesture m_gesture = Gesture::idle;
    objtools::GestureMacro m_macro;
    bool m_moved = false;
    QPointF m_pressViewPos;
    QPointF m_currentViewPos;
    core::Id m_page = core::kNoId;
    int m_handle = 0; ///< 1 top-left, clockwise to 8 left
    QRectF m_startRect; ///< spread points
};

} // namespace qv::ui
