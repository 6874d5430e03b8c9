#pragma once

// The selection queries every canvas command, the command table, the control bar and the canvas
// dialogs share. Each gives an empty result or false without a view or a bound document.

#include "core/Id.h"

#include <QList>
#include <QPointF>
#include <QRectF>

namespace qv::ui {
class CanvasView;
}

namespace qv::ui::commands {

/// A document is bound and the view may change it.
bool canEdit(const CanvasView* view);
/// A document is bound and the text editor holds a caret, a text range or cells.
bool isEditingText(const CanvasView* view);
/// The selected ids that name objects of the current snapshot, in selection order.
QList<core::Id> selectedObjects(const CanvasView* view);
/// The `selectedObjects` that are not locked (themselves, above or by their layer), when `canEdit`.
QList<core::Id> transformTargets(const CanvasView* view);
/// What one walk over the `selectedObjects` found among them. The command table asks many
/// questions of a selection of thousands after each change; each that can only answer yes when
/// the selection holds such an object skips its own walk when it holds none.
struct SelectionFacts
{
    bool anyTextFrame = false; ///< a selected object is a text frame
    bool anyGroup = false; ///< a selected object is a group
    bool grouped = false; ///< a selected object lies in a group
    bool framed = false; ///< a selected object, itself or by its outermost group, lies in a frame
    bool holdingContent = false; ///< a selected object holds a frame's content
    bool anyImageFrame = false; ///< a selected object or a member of a selected group holds an image
    bool anyMasterItem = false; ///< a selected object or a member of a selected group overrides a master item
};
/// The facts of the view's selection, worked out once a snapshot and selection.
SelectionFacts selectionFacts(const CanvasView* view);
/// The united scene bounds of the `selectedObjects`; null when nothing is selected.
QRectF selectionBounds(const CanvasView* view);
/// The reference point 0..8 of the transforms; 4 (the centre) when unset or out of range.
int referencePoint(const CanvasView* view);
/// The reference point in scene coordinates: on a single object's own outline (so a rotated
/// frame turns about its own corner), else on the selection's bounds.
QPointF referencePosition(const CanvasView* view);

} // namespace qv::ui::commands
