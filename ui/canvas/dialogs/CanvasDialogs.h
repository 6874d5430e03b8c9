#pragma once

// The canvas's own small dialogs: Create Guides, Go to Page, Insert Anchored Object, Ruler
// Guides, Step and Repeat and Transform. Each run function builds its dialog over the view's
// window, runs it through `execCanvasDialog` and, on OK, hands what was entered to one canvas
// command or text editor operation, which makes the undo step; the dialogs edit nothing
// themselves. Each returns true when the dialog was accepted. GUI thread only.

namespace qv::ui {

class CanvasView;

/// What the Transform dialog does.
enum class TransformDialogKind { move = 0, rotate = 1, scale = 2, shear = 3 };

/// Rows and columns of guides on the active page ("canvas.createGuides").
bool runCreateGuidesDialog(CanvasView* view);
/// The view sent to a page by label, number or "+n" ("canvas.goToPage"); stays open on a page
/// that does not exist.
bool runGoToPageDialog(CanvasView* view);
/// A frame anchored at the text caret ("canvas.anchoredObject.insert"); false at once when the
/// caret cannot take one or the document is read-only.
bool runInsertAnchoredObjectDialog(CanvasView* view);
/// Colour, position and lock of the selected guides, or the document's guide colour when none
/// is selected ("canvas.rulerGuides").
bool runRulerGuidesDialog(CanvasView* view);
/// Copies of the selection in a row ("canvas.stepAndRepeat").
bool runStepAndRepeatDialog(CanvasView* view);
/// Moves, rotates, scales or shears the selection, or copies of it ("canvas.transform.move",
/// ".rotate", ".scale", ".shear"); stays open while a field cannot be read.
bool runTransformDialog(CanvasView* view, TransformDialogKind kind);

} // namespace qv::ui
