#pragma once

// The pointer event a canvas tool receives: already placed on a spread of the board, with the
// position in that spread's points.

#include "render/paint/PaintOptions.h"

#include <QPointF>
#include <Qt>

namespace qv::ui {

/// Built by the canvas view for every pointer event it hands a tool; tools only read it.
struct ToolEvent
{
    QPointF viewPos; ///< pointer position in widget pixels
    /// Index of the shown spread: the press's spread while a left-button gesture runs, else the
    /// first spread whose band reaches below the pointer, or the last; -1 only without spreads.
    int viewSpread = -1;
    render::SpreadRef spread; ///< identity of that spread; {-1, 0} without one
    QPointF point; ///< the position in that spread's points; (0, 0) without one
    Qt::MouseButton button = Qt::NoButton; ///< left for presses and releases, right for the context menu
    Qt::MouseButtons buttons; ///< buttons held
    Qt::KeyboardModifiers modifiers; ///< keyboard modifiers
    int clickCount = 1; ///< 1 to 4 on a press (single to quadruple click), 1 otherwise
};

} // namespace qv::ui
