#pragma once

// The shape tools (rectangles, ellipses and polygons, plain or as empty graphic frames) and the
// line tool: a drag makes the object once the pointer has moved and reshapes it live, inside one
// undo step; a click with a shape tool asks for a size instead.

#include "ui/canvas/tool/Tool.h"

#include "core/Id.h"
#include "ui/canvas/objtools/GestureMacro.h"

#include <QPointF>

namespace qv::ui {

/// What the shape and line tools share: the press, the drag threshold, the release and Escape.
class DrawObjectTool : public Tool
{
public:
    /// A drag starts once |dx| + |dy| from the press reaches this, pixels.
    static constexpr double kDragThresholdPx = 3;
    /// A side below this makes no object yet, points.
    static constexpr double kMinExtent = 1e-6;

    DrawObjectTool(CanvasView* view, const QString& id);

    void mousePress(const ToolEvent& event) override;
    void mouseMove(const ToolEvent& event) override;
    void mouseRelease(const ToolEvent& event) override;
    bool cancel() override;
    QCursor cursor(const ToolEvent& event) override;
    /// Nothing: the object drawn is in the document, the snap lines are the snap engine's.
    std::optional<QRectF> paintBounds() override;

protected:
    /// The undo label of a drag.
    virtual QString dragLabel() const = 0;
    /// Reshapes (or first makes) the object for the pointer at `point`, already snapped.
    virtual void dragTo(const ToolEvent& event, QPointF point) = 0;
    /// A press and release without a drag.
    virtual void click() { }

    bool m_pressed = false;
    bool m_dragging = false;
    int m_pressSpread = -1;
    QPointF m_startPoint; ///< the press, snapped; spread points
    QPointF m_pressViewPos;
    core::Id m_object = core::kNoId; ///< what the running drag made
    objtools::GestureMacro m_macro;
};

/// Tools "rectangle", "ellipse", "polygon", "frame-rect", "frame-ellipse" and "frame-polygon".
/// Shift makes the box square, Alt centres it on the press; one undo step "New Object".
class ShapeTool : public DrawObjectTool
{
public:
    /// The tool of that id.
    ShapeTool(CanvasView* view, const QString& id);

protected:
    QString dragLabel() const override;
    void dragTo(const ToolEvent& event, QPointF point) override;
    void click() override;
};

/// Tool "line": Shift keeps the line to multiples of 45 degrees, Alt centres it on the press;
/// one undo step "New Line". A click makes nothing.
class LineTool : public DrawObjectTool
{
public:
    explicit LineTool(CanvasView* view);

protected:
    QString dragLabel() const override;
    void dragTo(const ToolEvent& event, QPointF point) override;
};

} // namespace qv::ui
