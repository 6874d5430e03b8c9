#pragma once

// The gradient tool: the direction, length and centre of the gradient in the selected objects'
// fill (or stroke, with the stroke focused) set by dragging a vector across them.

#include "ui/canvas/tool/Tool.h"

#include "core/Id.h"

#include <QPointF>

namespace qv::ui {

/// Tool "gradient". An object without a gradient gets the document's first gradient swatch, made
/// when the document has none; the whole drag is one undo step "Gradient".
class GradientTool : public Tool
{
public:
    /// Drags shorter than this, in view pixels, change nothing.
    static constexpr double kMinDragPx = 3;

    explicit GradientTool(CanvasView* view);

    void commitPendingGesture() override;
    void mousePress(const ToolEvent& event) override;
    void mouseMove(const ToolEvent& event) override;
    void mouseRelease(const ToolEvent& event) override;
    bool cancel() override;
    void paint(QPainter* painter) override;
    QCursor cursor(const ToolEvent& event) override;

private:
    /// The end of the vector for a pointer event: its point, along 45-degree steps with Shift.
    QPointF endFor(const ToolEvent& event) const;
    /// Ends the drag and applies the vector when it is long enough.
    void finish();
    /// Sets the gradient of every target on the press spread from `start` to `end`.
    void applyGradient(QPointF start, QPointF end);
    /// The document's first gradient swatch, made ([Paper] to [Black]) when there is none.
    core::Id gradientSwatch();

    bool m_active = false;
    int m_pressSpread = -1;
    QPointF m_startPoint; ///< points of the press spread
    QPointF m_endPoint;
};

} // namespace qv::ui
