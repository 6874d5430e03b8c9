#pragma once

// The selection commands of the canvas: select and deselect all, step to the container or the
// content of the selection and to the next object above or below. None changes the document.

#include "core/Id.h"

#include <QList>

namespace qv::ui {
class CanvasView;
}

namespace qv::ui::commands {

/// The items of the current spread a user may select, bottom first: visible, unlocked, and not
/// master items shown on a document spread.
QList<core::Id> selectableSpreadObjects(const CanvasView* view);

/// Text is edited, or the spread has selectable objects.
bool canSelectAll(const CanvasView* view);
/// The whole story while editing text, else every selectable object of the spread.
bool selectAll(CanvasView* view);
/// Objects, text, cells or guides are selected.
bool canDeselectAll(const CanvasView* view);
/// Ends text editing and clears the object and guide selection.
bool deselectAll(CanvasView* view);
/// Content editing is on, or a selected object has a group or a container.
bool canSelectContainer(const CanvasView* view);
/// Ends content editing, or selects one group level up, or the frames holding the selection.
bool selectContainer(CanvasView* view);
/// A selected object is a group or holds content, or the one selected object is an image frame.
bool canSelectContent(const CanvasView* view);
/// Selects the frames' contents, else the groups' members, else edits the one frame's image.
bool selectContent(CanvasView* view);
/// Objects are selected and the spread has more than one selectable object.
bool canSelectNextObject(const CanvasView* view);
/// Selects the next selectable object above (or below) the last selected one, wrapping around.
bool selectNextObject(CanvasView* view, bool above);

} // namespace qv::ui::commands
