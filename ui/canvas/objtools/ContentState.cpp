/*
 * Remembers which frame's content is being edited in a canvas view, in an object kept as a named
 * direct child of that view and made on first need. Setting a frame also watches the selection,
 * and the state clears itself once that frame is no longer the sole selected object. Readers go
 * through contentEditFrame, which checks the stored id against the current selection and snapshot.
 */
#include "ui/canvas/objtools/ContentState.h"

#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "ui/canvas/view/CanvasView.h"

namespace qv::ui::objtools {

namespace {

constexpr const char* kContentStateName = "canvasContentState";

} // namespace

ContentState::ContentState(CanvasView* view)
    : QObject(view)
    , m_view(view)
{
    setObjectName(QLatin1String(kContentStateName));
    connect(view, &CanvasView::documentBound, this, [this] {
        // With no frame set there is also no selection watch to drop, so binding a document costs
        // no repaint.
        if (m_frame == core::kNoId)
            return;
        m_frame = core::kNoId;
        disconnect(m_selectionWatch);
        m_view->update();
        m_view->refreshCommands();
    });
}

ContentState::~ContentState() = default;

void ContentState::setFrame(core::Id frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    // The old watch goes first, so at most one exists; clearing the frame leaves none.
    disconnect(m_selectionWatch);
    model::Selection* selection = m_view->selection();
    if (frame != core::kNoId && selection) {
        m_selectionWatch = connect(selection, &model::Selection::objectsChanged, this, [this, selection] {
            // Adding a second object to the selection ends the editing too, as the list must equal
            // exactly this one frame.
            if (selection->objects() != QList<core::Id> { m_frame })
                setFrame(core::kNoId);
        });
    }
    m_view->update();
    m_view->refreshCommands();
}

ContentState* contentState(CanvasView* view, bool create)
{
    if (!view)
        return nullptr;
    auto* state = view->findChild<ContentState*>(QLatin1String(kContentStateName), Qt::FindDirectChildrenOnly);
    if (!state && create)
        state = new ContentState(view);
    return state;
}

core::Id contentEditFrame(const CanvasView* view)
{
    // Read-only: looking never makes the state.
    const ContentState* state = view
        ? view->findChild<ContentState*>(QLatin1String(kContentStateName), Qt::FindDirectChildrenOnly)
        : nullptr;
    const model::Selection* selection = view ? view->selection() : nullptr;
    if (!state || state->frame() == core::kNoId || !selection || selection->objects() != QList<core::Id> { state->frame() })
        return core::kNoId;
    const model::PageObject* frame = view->snapshot()->object(state->frame());
    // A stored frame that was deleted or has lost its image link reads as none, though the state
    // still holds its id.
    return frame && !frame->image.link.isEmpty() ? state->frame() : core::kNoId;
}

void setContentEditFrame(CanvasView* view, core::Id frame)
{
    // Clearing never creates the state: without one there is nothing to clear.
    if (ContentState* state = contentState(view, frame != core::kNoId))
        state->setFrame(frame);
}

} // namespace qv::ui::objtools
