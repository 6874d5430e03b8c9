#pragma once

// The arrange, group, lock and visibility commands of the canvas: each one document operation
// with the document's own undo label, followed by a selection change. None acts while text is
// edited.

#include "core/Id.h"

#include <QList>

namespace qv::ui {
class CanvasView;
}

namespace qv::ui::commands {

/// Which own flag `spreadObjectsWithFlag` looks for.
enum class ObjectFlag { locked, hidden };

/// The objects of the current spread's pages, each followed by its group members, page after page.
QList<core::Id> spreadObjects(const CanvasView* view);
/// The `spreadObjects` whose own flag is set (not one inherited from a group or layer).
QList<core::Id> spreadObjectsWithFlag(const CanvasView* view, ObjectFlag flag);

/// Restacks the unlocked selection (0 front, 1 forward, 2 backward, 3 back); true when the stack changed.
bool arrange(CanvasView* view, int mode);
/// At least two unlocked objects are selected.
bool canGroup(const CanvasView* view);
/// Groups the unlocked selection and selects the group; a refusal shows the document's reason.
bool group(CanvasView* view);
/// An unlocked selected object is a group.
bool canUngroup(const CanvasView* view);
/// Ungroups the selected groups; the other objects and the former members stay selected.
bool ungroup(CanvasView* view);
/// Locks the unlocked selection and clears the selection.
bool lockSelection(CanvasView* view);
/// Hides the unlocked selection and clears the selection.
bool hideSelection(CanvasView* view);
/// An object of the spread is locked by its own flag.
bool hasLockedOnSpread(const CanvasView* view);
/// Unlocks the spread's own-locked objects and selects them (their outermost groups).
bool unlockAllOnSpread(CanvasView* view);
/// An object of the spread is hidden by its own flag.
bool hasHiddenOnSpread(const CanvasView* view);
/// Shows the spread's own-hidden objects and selects them (their outermost groups).
bool showAllOnSpread(CanvasView* view);

} // namespace qv::ui::commands
