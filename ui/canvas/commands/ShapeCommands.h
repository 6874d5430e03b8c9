#pragma once

// The shape, thread and master-item commands of the canvas: outlines converted to a rectangle,
// ellipse or polygon; text frames threaded, cut and taken out of their thread; master items
// cleared of their local overrides or detached from their master.

#include "core/Id.h"
#include "model/PageObject.h"

#include <QList>

namespace qv::ui {
class CanvasView;
}

namespace qv::ui::commands {

/// The unlocked selected objects whose outline can change: neither lines nor groups.
QList<core::Id> convertibleObjects(const CanvasView* view);
/// The selected text frames, in selection order.
QList<core::Id> selectedTextFrames(const CanvasView* view);
/// The selected objects and their group members that override a master item and are not locked.
QList<core::Id> overriddenMasterItems(const CanvasView* view);

/// Something of the selection can change its outline.
bool canConvertShape(const CanvasView* view);
/// Converts the outlines to `kind` (polygons with the UI state's sides and inset), as one step
/// "Convert Shape"; objects the document refuses are skipped.
bool convertShape(CanvasView* view, model::ShapeKind kind);
/// Two or more text frames and nothing else are selected.
bool canThreadFrames(const CanvasView* view);
/// Threads the frames in selection order as one step "Thread Text Frames"; all or nothing, a
/// refusal shows the document's reason.
bool threadSelectedFrames(CanvasView* view);
/// Exactly one selected text frame, and it has a next frame.
bool canBreakThread(const CanvasView* view);
/// Cuts the thread after the selected frame.
bool breakThreadAfterFrame(CanvasView* view);
/// Exactly one selected text frame, and it is threaded.
bool canRemoveFromThread(const CanvasView* view);
/// Takes the selected frame out of its thread.
bool removeFrameFromThread(CanvasView* view);
/// The selection holds unlocked local overrides of master items.
bool hasMasterOverrides(const CanvasView* view);
/// Removes the local overrides of those items.
bool removeLocalOverrides(CanvasView* view);
/// Detaches those items from their master.
bool detachFromMaster(CanvasView* view);

} // namespace qv::ui::commands
