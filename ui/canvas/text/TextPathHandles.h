#pragma once

// The three handles of text on a path, shown by the type and selection tools: a start and an end
// bracket across the outline and a centre handle sticking out on the side the text sits on.
// Dragging a bracket moves the start or end of the text along the outline; dragging the centre
// handle across the outline flips the text to the other side. The geometry is computed on demand
// from the current snapshot, so it follows undo, redo and panels.

#include "core/Id.h"
#include "model/PageObject.h"
#include "model/geometry/PathWalker.h"
#include "ui/canvas/objtools/GestureMacro.h"

#include <QLineF>
#include <QPainterPath>
#include <QPointF>
#include <QTransform>

#include <memory>

class QPainter;

namespace qv::ui {

class CanvasView;
struct ToolEvent;

/// The handles of the path text shown, in view pixels; invalid when none is shown.
struct TextPathHandles
{
    bool valid = false;
    core::Id object = core::kNoId; ///< the object whose path text is shown
    int viewSpread = -1; ///< the shown spread holding its page
    QPainterPath outline; ///< the object's outline, its own coordinates
    QTransform transform; ///< outline to spread points
    model::TextPathOptions options; ///< the object's path text options
    std::shared_ptr<const model::PathWalker> walk; ///< along `outline`
    QLineF startBracket; ///< view pixels
    QLineF endBracket; ///< view pixels
    QLineF centreHandle; ///< view pixels; the second point is the grip
};

/// What a press on the handles found.
namespace TextPathHandle {
inline constexpr int none = 0;
inline constexpr int start = 1;
inline constexpr int end = 2;
inline constexpr int centre = 3;
} // namespace TextPathHandle

/// The handles of the object whose path text holds the caret, else of the one selected object
/// with path text; only in the normal screen mode.
TextPathHandles textPathHandles(const CanvasView* view);
/// A line across the outline at fraction `fraction`, from `back` pixels behind to `forward` pixels
/// ahead on the text's side, in view pixels.
QLineF textPathBracket(const CanvasView* view, const TextPathHandles& handles, double fraction, double back, double forward);
/// Distance from `point` to the segment `line`.
double distanceToSegment(const QLineF& line, QPointF point);
/// The handle under the event's position: a TextPathHandle value.
int hitTextPathHandle(const CanvasView* view, const TextPathHandles& handles, const ToolEvent& event);
/// Paints the handles in view pixels.
void paintTextPathHandles(QPainter* painter, const TextPathHandles& handles);

/// The drag of one path text handle, one undo step "Type on a Path" (Escape restores the options).
class TextPathHandleDrag
{
public:
    /// A drag in `view`.
    explicit TextPathHandleDrag(CanvasView* view);

    /// True when a handle lies under the press (it is taken when the object may be edited).
    bool press(const ToolEvent& event);
    /// Moves the held handle.
    void move(const ToolEvent& event);
    /// Ends the drag; true when it recorded an undo step.
    bool release();
    /// Undoes the drag; true when a handle was held.
    bool cancel();
    /// The handle held: a TextPathHandle value.
    int handle() const { return m_handle; }

private:
    CanvasView* m_view;
    int m_handle = TextPathHandle::none;
    core::Id m_object = core::kNoId;
    objtools::GestureMacro m_macro;
};

} // namespace qv::ui
