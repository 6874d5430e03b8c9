#pragma once

// What is selected, painted over the pages of a canvas view under every tool: the selected ruler
// guides, each selected object's outline in its layer's colour (the key object of several
// thicker), the handle box with its handles, a text frame's ports with their thread arrows, a
// placed image's grabber or, in content editing, the image's own box, and the snap feedback.

#include "core/Id.h"
#include "render/canvas/SelectionHandles.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <memory>

class QPainter;

namespace qv::model {
class DocumentData;
}

namespace qv::ui {

class CanvasView;

/// Half the side of a handle square, pixels.
inline constexpr double kHandleHalfSizePx = 3;

/// A selected object as the overlay draws it, in spread points.
struct SelectedOutline
{
    core::Id id = core::kNoId;
    core::Id page = core::kNoId;
    QColor layerColour; ///< invalid when its layer is missing: the colour before it carries on
    render::Corners corners;
    QRectF bounds; ///< its scene bounds, which the box of several unites
};

/// The outlines of a view's selection, worked out once for a snapshot and a list of selected
/// objects: the overlay is painted again without an edit (tiles coming in, a scroll, a hover's
/// feedback), and a selection of thousands costs a lookup and a mapping of each. One per view,
/// used on the GUI thread only.
class SelectionOutlines
{
public:
    /// The selected objects of `objects` that `doc` holds, in selection order.
    const QList<SelectedOutline>& of(const std::shared_ptr<const model::DocumentData>& doc, const QList<core::Id>& objects);
    /// Forgets the selection and the snapshot.
    void clear();

private:
    std::weak_ptr<const model::DocumentData> m_doc;
    QList<core::Id> m_objects;
    QList<SelectedOutline> m_outlines;
};

/// Paints the selection of `view` in view pixels and returns the view pixels it covered; reads
/// the document and changes nothing but `outlines`, the view's own.
QRectF paintSelectionOverlay(CanvasView* view, QPainter* painter, SelectionOutlines& outlines);
/// The selected objects on one spread, in selection order, and their united scene bounds.
struct BoxedObjects
{
    QList<core::Id> ids;
    QRectF united;
};

/// The handle box the overlay draws around a selection and the selected objects it holds.
struct SelectionBox
{
    render::SelectionHandles handles; ///< invalid when there is none
    BoxedObjects boxed; ///< on the first selected object's spread; `united` is the box of several
};

/// The handle box the overlay of `view` draws around its selection outside content editing, in
/// the spread points of the first selected object's spread: one object's own handles or the united
/// bounds of the selected objects on that spread, which a gesture on its handles acts on and
/// about. `outlines` are the view's own.
SelectionBox selectionOverlayBox(const CanvasView* view, SelectionOutlines& outlines);
/// Where the selection overlay of `view` may now paint after an edit of objects, given what it
/// `painted` last and the bounding rectangle of the edit's change areas (`changed`), view
/// pixels. The snap feedback repaints itself.
QRectF selectionOverlayReach(const CanvasView* view, const QRectF& painted, const QRectF& changed);
/// A handle: the square `centre` ± `halfSize` filled in the bright text colour and framed in `colour`.
void paintHandleSquare(QPainter* painter, QPointF centre, double halfSize, const QColor& colour);
/// Closed outlines of four corners each, in view pixels in the painter's pen, in the form its
/// device draws fastest.
void paintTurnedOutlines(QPainter* painter, const QList<render::Corners>& outlines);
/// Points of layout entry `viewSpread` mapped to view pixels.
QPolygonF mapPolygonToView(const CanvasView* view, int viewSpread, const QPolygonF& points);

} // namespace qv::ui
