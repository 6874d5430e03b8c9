#pragma once

// The graphic frame of a canvas view whose placed image is being edited (moved, scaled, turned
// inside its frame) rather than the frame itself.

#include "core/Id.h"

#include <QMetaObject>
#include <QObject>

namespace qv::ui {
class CanvasView;
}

namespace qv::ui::objtools {

/// The content-edit state of one view: a direct child of it named "canvasContentState", made the
/// first time content editing starts. Editing ends when the selection is no longer exactly the
/// frame, and when the view shows another document. GUI thread only.
class ContentState : public QObject
{
    Q_OBJECT

public:
    /// The state of `view`, with no frame.
    explicit ContentState(CanvasView* view);
    ~ContentState() override;

    /// The frame whose content is being edited; 0 when none.
    core::Id frame() const { return m_frame; }
    /// Starts editing the content of `frame`, or ends it (0); repaints and refreshes the commands.
    void setFrame(core::Id frame);

private:
    CanvasView* m_view;
    core::Id m_frame = core::kNoId;
    QMetaObject::Connection m_selectionWatch;
};

/// The view's content-edit state; made when `create` is set and there is none, else null then.
ContentState* contentState(CanvasView* view, bool create);
/// The frame whose placed image is being edited: while it is exactly the selection, exists and
/// still holds an image; else 0.
core::Id contentEditFrame(const CanvasView* view);
/// Starts editing the content of `frame`, or ends it (0, which never makes a state).
void setContentEditFrame(CanvasView* view, core::Id frame);

} // namespace qv::ui::objtools
