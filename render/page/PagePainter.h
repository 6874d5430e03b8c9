#pragma once

// The one painter of pages: a spread of an immutable document snapshot, with its composed text,
// onto any QPainter, every colour and image mapped through a colour resolver. Re-entrant; runs on
// any thread.

#include "core/Id.h"
#include "model/snapshot/PageLayoutTypes.h"
#include "render/paint/PaintOptions.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <memory>

class QPainter;

namespace qv::model {
struct PageObject;
}

namespace qv::text {
class LayoutSnapshot;
}

namespace qv::render {

/// Paints one spread in the painter's coordinate system, where one unit is one point and (0, 0) is
/// the spread's top-left corner. The painter's state is saved and restored.
PaintResult paintPage(QPainter& painter, const std::shared_ptr<const model::DocumentData>& doc,
    const text::LayoutSnapshot* layout, const SpreadRef& spread, const PaintOptions& options);

/// One page at `scale` device pixels per point, cut to the options' page box; a null image (with
/// the reason in the result's `error` where there is one) for a missing snapshot, an unknown page,
/// a scale of 0 or less, or an image over kMaxPageImagePixels.
QImage renderPageImage(const std::shared_ptr<const model::DocumentData>& doc,
    const text::LayoutSnapshot* layout, core::Id page, double scale, const PaintOptions& options,
    PaintResult* result);

/// The given objects (their outermost groups) at `scale`, cut to their painted bounds; `origin`
/// receives the image's top-left in points. A null image when there is nothing to paint or the image
/// would exceed kMaxLayerPixels.
QImage renderObjects(const std::shared_ptr<const model::DocumentData>& doc,
    const text::LayoutSnapshot* layout, const QList<core::Id>& objects, double scale,
    const PaintOptions& options, QPointF* origin, PaintResult* result);

/// The page's rectangle for a clip: the bleed box, the slug box or the page itself; null when unknown.
QRectF pageBox(const model::DocumentData& doc, core::Id page, PageClip clip);
/// The page grown by the document bleed on its outer edges; null when unknown.
QRectF bleedBox(const model::DocumentData& doc, core::Id page);
/// The page grown by the larger of bleed and slug on its outer edges; null when unknown.
QRectF slugBox(const model::DocumentData& doc, core::Id page);

/// The visible items of a document spread or master spread, in painting order.
QList<model::DrawItem> paintList(const model::DocumentData& doc, const SpreadRef& spread);
/// `known` when the caller worked the list out already, else the same as above.
QList<model::DrawItem> paintList(const model::DocumentData& doc, const SpreadRef& spread, const SharedPaintList& known);
/// The master spread when `master` is set, else the document spread.
model::SpreadLayout spreadLayoutOf(const model::DocumentData& doc, const SpreadRef& spread);

/// The painted bounds of an object under `transform`: its outline grown by its stroke, a group's
/// members united, with the drop shadow when `withEffects`; null for a missing object.
QRectF sceneBounds(const model::DocumentData& doc, core::Id id, const QTransform& transform, bool withEffects,
    int depth = 0);
/// The painted bounds of an object with effects, where it lies in its spread moved by `offset`.
QRectF sceneBoundsAt(const model::DocumentData& doc, core::Id id, QPointF offset);
/// The same of a record of `doc` at hand, without looking it up again.
QRectF sceneBoundsAt(const model::DocumentData& doc, const model::PageObject& object, QPointF offset);

} // namespace qv::render
