#pragma once

// The pen tool: Bezier paths drawn point by point (a click a corner, a click and drag a smooth
// point), closed on their first point and finished by Return, Enter, Escape or another tool; with
// one path selected, its points are deleted, continued from an end, converted with Alt, and added
// on a segment.

#include "ui/canvas/tool/Tool.h"

#include "core/Id.h"
#include "model/PageObject.h"
#include "ui/canvas/objtools/GestureMacro.h"

#include <QList>
#include <QPointF>

namespace qv::ui {

/// Tool "pen". A drawing run is one undo step, whatever the number of clicks; Ctrl+Z while
/// drawing takes the last point back. GUI thread only.
class PenTool : public Tool
{
public:
    /// The running drag.
    enum class Gesture { idle, draftHandles, pointHandles, convertHandles };

    /// Samples per segment when a click looks for the curve under it.
    static constexpr int kSegmentSamples = 64;
    /// Side of a painted anchor square, pixels.
    static constexpr double kAnchorSidePx = 6;

    explicit PenTool(CanvasView* view);

    void deactivate() override;
    void reset() override;
    void commitPendingGesture() override;
    void mousePress(const ToolEvent& event) override;
    void mouseMove(const ToolEvent& event) override;
    void mouseRelease(const ToolEvent& event) override;
    bool keyPress(QKeyEvent* event) override;
    bool wantsKey(QKeyEvent* event) override;
    bool cancel() override;
    void paint(QPainter* painter) override;
    QCursor cursor(const ToolEvent& event) override;

    /// The path being drawn or continued; 0 when none.
    core::Id target() const { return m_target; }
    /// Whether the first point of a new path waits for the second click.
    bool hasDraft() const { return m_draftPending; }

    /// `subpath` with a point inserted on its segment nearest to `local` within `tolerance`, the
    /// curve keeping its shape; false when no segment passes that close.
    static bool insertPointOnSegment(model::Subpath& subpath, QPointF local, double tolerance);

private:
    void beginGestureMacro(const char* label);
    void addPoint(const ToolEvent& event, QPointF snapped);
    bool editSelectedPath(const ToolEvent& event);
    void finishPath();
    void abortPath();
    void dropDraft();
    void removeLastPoint();
    void cancelConvert();
    const model::PageObject* targetObject() const;
    QPointF toLocal(QPointF spreadPoint) const;
    bool validIndices(const QList<model::Subpath>& path) const;
    void drawAnchor(QPainter* painter, QPointF spreadPoint, bool filled, const QColor& fill) const;

    Gesture m_gesture = Gesture::idle;
    bool m_draftPending = false;
    model::PathPoint m_draft;
    core::Id m_target = core::kNoId;
    int m_subpathIndex = -1;
    int m_pointIndex = 0;
    int m_pressSpread = -1;
    objtools::GestureMacro m_macro; ///< the drawing run's
    objtools::GestureMacro m_convertMacro; ///< an Alt drag out of a corner point
    int m_stepCount = 0;
    bool m_createdPath = false;
    bool m_justCreated = false;
    model::PathPoint m_firstPoint;
    QList<model::Subpath> m_savedSubpaths;
    QPointF m_hoverPoint;
};

} // namespace qv::ui
