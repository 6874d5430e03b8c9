#pragma once

// The direct selection tool: the innermost object under the pointer (a group member, a frame's
// content) selected and moved alone, the placed image of a graphic frame moved inside it, and the
// anchors and direction handles of one selected line or path selected, dragged and nudged.

#include "ui/canvas/tool/Tool.h"

#include "core/Id.h"
#include "model/PageObject.h"
#include "ui/canvas/objtools/GestureMacro.h"

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSet>

namespace qv::ui {

/// A point of a path: its subpath and its place in that subpath.
struct PathPointRef
{
    int subpath = 0;
    int point = 0;

    /// Both indices equal.
    friend bool operator==(const PathPointRef&, const PathPointRef&) = default;
};

/// Hashed from the two indices.
inline size_t qHash(const PathPointRef& ref, size_t seed = 0)
{
    return qHashMulti(seed, ref.subpath, ref.point);
}

/// Tool "direct-selection". Every pointer gesture is one undo step; Escape brings the document
/// back as it was before the press. The selected points are indices into the path: they are
/// dropped when the path changes other than through this tool. GUI thread only.
class DirectSelectionTool : public Tool
{
public:
    /// The running gesture.
    enum class Gesture { idle, movingPoints, movingHandle, movingContent, moving };

    /// A drag starts once |dx| + |dy| from the press reaches this, pixels.
    static constexpr double kDragThresholdPx = 3;
    /// Side of a painted anchor square and radius of a painted handle, pixels.
    static constexpr double kAnchorSidePx = 6;
    static constexpr double kHandleRadiusPx = 3;

    explicit DirectSelectionTool(CanvasView* view);

    void deactivate() override;
    void reset() override;
    void mousePress(const ToolEvent& event) override;
    void mouseMove(const ToolEvent& event) override;
    void mouseRelease(const ToolEvent& event) override;
    bool keyPress(QKeyEvent* event) override;
    bool cancel() override;
    void paint(QPainter* painter) override;
    QCursor cursor(const ToolEvent& event) override;

    /// The running gesture.
    Gesture gesture() const { return m_gesture; }
    /// The selected points of the path target (after dropping those of a path changed elsewhere).
    QSet<PathPointRef> selectedPoints();
    /// The one selected line or path; 0 when the selection is not exactly one.
    core::Id pathTarget() const;

private:
    bool pressPoints(const ToolEvent& event, bool editable);
    void pressObject(const ToolEvent& event, bool editable);
    void updatePoints(QPointF local);
    void updateHandle(QPointF local, bool corner);
    void updateMove(const ToolEvent& event, QPointF delta);
    /// Edits the target's path and remembers it as this tool's.
    bool editPath(const QList<model::Subpath>& path);
    /// Drops the point selection when the target or its path is no longer the one this tool knew.
    void validatePoints();
    void beginGestureMacro(const char* label);

    Gesture m_gesture = Gesture::idle;
    objtools::GestureMacro m_macro;
    int m_pressViewSpread = -1;
    QPointF m_pressPoint;
    QPointF m_pressViewPos;
    core::Id m_target = core::kNoId;
    model::PageObject m_startObject;
    QSet<PathPointRef> m_selectedPoints;
    core::Id m_pointsObject = core::kNoId; ///< the path the selected points belong to
    QList<model::Subpath> m_knownPath; ///< its path as this tool last saw or made it
    int m_handleSubpath = 0;
    int m_handlePoint = 0;
    bool m_inHandle = false;
    QPointF m_appliedOffset;
    QRectF m_startBounds;
    bool m_moveStarted = false;
};

} // namespace qv::ui
