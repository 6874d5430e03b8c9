#pragma once

// What is selected, painted over the pages of a canvas view under every tool: the selected ruler
// guides, each selected object's outline in its layer's colour (the key object of several
// thicker), the handle box with its handles, a text frame's ports with their thread arrows, a
// placed image's grabber or, in content editing, the image's own box, and the snap feedback.

#include "render/canvas/SelectionHandles.h"

#include <QColor>
#include <QList>

#include <functional>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

class QPainter;

namespace qv::ui {

class CanvasView;

/// Half the side of a handle square, pixels.
inline constexpr double kHandleHalfSizePx = 3;

/// Paints the selection of `view` in view pixels and returns the view pixels it covered; reads
/// the document and changes nothing.
QRectF paintSelectionOverlay(CanvasView* view, QPainter* painter);
/// Where the selection overlay of `view` may now paint after an edit of objects, given what it
/// `painted` last and the bounding rectangle of the edit's change areas (`changed`), view
/// pixels. The snap feedback repaints itself.
QRectF selectionOverlayReach(const CanvasView* view, const QRectF& painted, const QRectF& changed);
/// A handle: the square `centre` ± `halfSize` filled in the bright text colour and framed in `colour`.
void paintHandleSquare(QPainter* painter, QPointF centre, double halfSize, const QColor& colour);
/// Closed outlines of four corners each, in view pixels in the painter's pen, in the form its
/// device draws fastest.
void paintTurnedOutlines(QPainter* painter, const QList<render::Corners>& outlines);
/// Runs `paint` under a clip rectangle of the painter's own for each rectangle of the region it
/// may paint in (the paint event's, else its device's), handing it that rectangle in the
/// painter's coordinates when there are several and null when there is one; once, unclipped and
/// with null, when the painter clips already, maps more than a whole-pixel shift or paints a
/// region of a great many rectangles. The pixels are the same: Qt's 1-pixel line rasteriser
/// merely fills the spans of lines it clipped to a rectangle directly, where under a paint
/// region alone it tests each span against it, which takes about twice as long.
void paintInClipRects(QPainter* painter, const std::function<void(const QRectF* part)>& paint);
/// Points of layout entry `viewSpread` mapped to view pixels.
QPolygonF mapPolygonToView(const CanvasView* view, int viewSpread, const QPolygonF& points);

} // namespace qv::ui
