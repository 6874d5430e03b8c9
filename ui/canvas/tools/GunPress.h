#pragma once

// What the place and thread guns share: the press they remember, the click-or-drag test of its
// release, and the rectangle a drag draws.

#include "ui/canvas/tool/ToolEvent.h"

#include <QPointF>

class QPainter;

namespace qv::ui {

/// The press of a gun and the pointer since. GUI thread only.
struct GunPress
{
    /// A press and release closer than this (|dx| + |dy|, pixels) is a click.
    static constexpr double kClickSlopPx = 6;

    bool pressed = false;
    int spread = -1; ///< the press's shown spread
    QPointF point; ///< the press in that spread's points
    QPointF viewPos; ///< the press in view pixels
    QPointF currentViewPos; ///< the latest pointer position, view pixels

    /// Remembers a press.
    void press(const ToolEvent& event);
    /// Whether `pos` lies a drag away from the press.
    bool isDrag(QPointF pos) const;
    /// While pressed and dragged: the rectangle from the press to the pointer, 1 pixel in the accent colour.
    void paintDrag(QPainter* painter) const;
};

} // namespace qv::ui
