#pragma once

// The canvas tools registered with a view when it is built, in the view's order.

namespace qv::ui {

class CanvasView;

/// Registers the view tools: hand, then zoom.
void registerViewTools(CanvasView* view);
/// Registers the object tools (selection, free transform, direct selection, the shapes, line, pen, eyedropper, page, gradient) and installs the selection overlay, which paints
/// the selection and the snap feedback under every tool.
void registerObjectTools(CanvasView* view);

} // namespace qv::ui
