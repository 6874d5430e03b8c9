#pragma once

// The selection and free-transform tools: whole objects and ruler guides selected by click and
// marquee, moved with snapping (Alt duplicates), nudged with the arrow keys, resized and rotated
// through the selection handles, the placed image of a graphic frame moved, scaled and turned in
// content editing, and double clicks that go into groups, frames, text and paths.

#include "ui/canvas/tool/Tool.h"

#include "core/Id.h"
#include "model/PageObject.h"
#include "render/canvas/SelectionHandles.h"
#include "ui/canvas/objtools/GestureMacro.h"
#include "ui/canvas/text/TextPathHandles.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <memory>

namespace qv::ui {

class SelectionOutlines;
struct SelectionBox;

/// Tools "selection" and "free-transform" (one class, two instances per view). Every pointer
/// gesture that changes the document is one undo step; Escape brings back the document as it was
/// before the press. GUI thread only.
class SelectionTool : public Tool
{
public:
    /// The running gesture.
    enum class Gesture {
        idle,
        movePending,
        moving,
        marquee,
        resizing,
        rotating,
        movingContent,
        scalingContent,
        rotatingContent,
        movingGuides,
        portPressed,
        textPathHandle,
    };

    /// A pointer gesture starts once |dx| + |dy| from the press reaches this, pixels.
    static constexpr double kDragThresholdPx = 3;
    /// A port pressed and released closer than this (|dx| + |dy|, pixels) was clicked.
    static constexpr double kPortClickPx = 6;
    /// Width of the rotation ring beyond the handle tolerance, pixels.
    static constexpr double kRotationZonePx = 16;
    static constexpr double kFreeTransformRotationZonePx = 48;
    /// The range of the arrow-key step the preferences page offers, points.
    static constexpr double kMinCursorKeyStep = 0.001;
    static constexpr double kMaxCursorKeyStep = 720;
    /// Opacity of the marquee's fill.
    static constexpr int kMarqueeAlpha = 30;

    /// The tool of `view`; "free-transform" when `freeTransform` is set, else "selection". Its
    /// hover and press find the handle box in `outlines`, the view's selection overlay's own.
    SelectionTool(CanvasView* view, bool freeTransform, std::shared_ptr<SelectionOutlines> outlines);

    void deactivate() override;
    void reset() override;
    void mousePress(const ToolEvent& event) override;
    void mouseMove(const ToolEvent& event) override;
    void mouseRelease(const ToolEvent& event) override;
    bool keyPress(QKeyEvent* event) override;
    bool cancel() override;
    void paint(QPainter* painter) override;
    std::optional<QRectF> paintBounds() override;
    QCursor cursor(const ToolEvent& event) override;

    /// The running gesture.
    Gesture gesture() const { return m_gesture; }
    /// The rotation ring's width in points at the view's zoom.
    double rotationZone() const;

    /// The rectangle a drag of handle 1..8 (clockwise from the top left) to `point` gives `start`:
    /// it never turns over and keeps at least 1 point on a moved side; `keepProportions` scales
    /// both sides by one factor, `fromCentre` keeps the centre.
    static QRectF resizeRect(const QRectF& start, quint8 handle, QPointF point, bool keepProportions, bool fromCentre);
    /// The resize cursor of a handle on a box turned by `rotation` degrees.
    static Qt::CursorShape resizeCursorShape(quint8 handle, double rotation);

private:
    // ---- Press phases (SelectionTool.cpp) ----
    void abortGesture();
    void recordPress(const ToolEvent& event);
    bool pressContent(const ToolEvent& event, bool editable);
    bool pressHandles(const ToolEvent& event);
    bool pressMasterItem(const ToolEvent& event, bool editable);
    bool pressGuide(const ToolEvent& event, bool editable);
    void pressObjects(const ToolEvent& event, bool editable);
    void goInto(const ToolEvent& event, core::Id hit, core::Id leaf, core::Id page);
    SelectionBox hitSelectionHandles(const ToolEvent& event, render::HandleHit* hit) const;
    QList<core::Id> topLevelTargets() const;
    /// Aims a gesture on the handles of `box` at the objects it holds, about its bounds; false
    /// when none of them can change.
    bool targetBox(const SelectionBox& box);
    bool dragged(const ToolEvent& event) const;
    /// The marquee is dragged far enough to show.
    bool marqueeShown() const;
    /// The text path handles the tool draws: none without a document or while content is edited.
    TextPathHandles shownPathHandles() const;

    // ---- Moves and releases (SelectionTool.cpp) ----
    void startMove(const ToolEvent& event);
    void updateMove(const ToolEvent& event);
    void updateGuides(const ToolEvent& event);
    void releaseMarquee(const ToolEvent& event);
    void finishGesture();
    void beginGestureMacro(const char* label);
    bool nudge(QPointF delta);

    // ---- Transform gestures (SelectionGestures.cpp) ----
    void updateResize(const ToolEvent& event);
    void updateRotate(const ToolEvent& event);
    void updateMoveContent(const ToolEvent& event);
    void updateScaleContent(const ToolEvent& event);
    void updateRotateContent(const ToolEvent& event);
    QCursor hoverCursor(const ToolEvent& event) const;

    bool m_freeTransform = false;
    std::shared_ptr<SelectionOutlines> m_outlines;
    Gesture m_gesture = Gesture::idle;
    objtools::GestureMacro m_macro;
    int m_pressViewSpread = -1;
    QPointF m_pressPoint;
    QPointF m_pressViewPos;
    QPointF m_lastViewPos;
    QList<core::Id> m_targets;
    QRectF m_startBounds;
    QPointF m_appliedOffset;
    QTransform m_appliedTransform;
    render::SelectionHandles m_handles;
    quint8 m_handle = 0;
    model::PageObject m_startObject;
    bool m_duplicateOnDrag = false;
    bool m_keyObjectOnRelease = false;
    bool m_deselectOnRelease = false;
    core::Id m_clickedObject = core::kNoId;
    bool m_shiftAtPress = false;
    core::Id m_portFrame = core::kNoId;
    bool m_outPort = false;
    QList<core::Id> m_draggedGuides;
    QList<double> m_guideStartPositions;
    TextPathHandleDrag m_textPathDrag;
};

} // namespace qv::ui
