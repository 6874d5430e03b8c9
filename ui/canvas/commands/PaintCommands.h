#pragma once

// The fill and stroke commands of the canvas: which of the two has the focus, a swatch or
// [None] applied to it, the default paint, fill and stroke swapped, and the colours the tools
// panel shows kept in step with the selection.

#include "core/Id.h"
#include "ui/canvas/objtools/ObjectTools.h"

#include <QColor>

#include <optional>

namespace qv::ui {
class CanvasView;
}

namespace qv::ui::commands {

/// The colour controls edit the stroke rather than the fill; false without a UI state.
using objtools::strokeFocus;
/// Gives the focus to the stroke (`on`) or the fill.
void setStrokeFocus(CanvasView* view, bool on);
/// Makes the given swatches those of new objects and applies them to the unlocked selection
/// (not while text is edited); false without a UI state.
bool applyFillStroke(CanvasView* view, std::optional<core::Id> fill, std::optional<core::Id> stroke);
/// `applyFillStroke` with the stroke (`stroke`) or the fill alone.
bool applySwatch(CanvasView* view, bool stroke, core::Id swatch);
/// Applies the last swatch other than [None] to the focused attribute; [Black] at first or when it is gone.
bool applyColor(CanvasView* view);
/// Applies [None] to the focused attribute.
bool applyNone(CanvasView* view);
/// No fill and a [Black] stroke.
bool defaultFillAndStroke(CanvasView* view);
/// Each unlocked selected object gets its own stroke as fill and its own fill as stroke, as one
/// step; new objects get the swapped swatches.
bool swapFillAndStroke(CanvasView* view);
/// The fill (or stroke) swatch of the first selected object that paints, else the one for new
/// objects; [None] for no paint.
core::Id selectionSwatch(const CanvasView* view, bool stroke);
/// The screen colour of a swatch at full tint; invalid for none or without a document.
QColor swatchDisplayColor(const CanvasView* view, core::Id swatch);
/// Shows the selection's fill and stroke colours in the UI state.
void syncFillStrokeToUiState(CanvasView* view);

} // namespace qv::ui::commands
