#include "render/furniture/Furniture_p.h"

#include "model/geometry/ObjectGeometry.h"
#include "model/snapshot/DocumentData.h"
#include "render/page/PagePainter.h"
#include "render/shapes/ShapePainter.h"
#include "text/results/FrameLayout.h"
#include "text/results/LayoutSnapshot.h"

#include <QHash>
#include <QLineF>
#include <QPainterPath>

#include <utility>

namespace qv::render {

namespace {

using core::Id;
using detail::FurnitureLayer;
using detail::furniturePen;

/// Edge colour of items on no layer (or a missing one).
const QColor kDefaultEdgeColor(79, 153, 255);
/// Arm of an overset mark's plus sign, as a share of half the mark's side.
constexpr double kOversetArm = 0.6;

bool isEmptyGraphicFrame(const model::PageObject& object)
{
    return object.kind == model::ObjectKind::graphicFrame && object.image.link.isEmpty()
        && object.content == core::kNoId;
}

/// Where an edge stroke can show: the raster image the painter draws on in spread points, and how
/// far past a segment the furniture pen reaches there. A null area keeps every edge (vector output).
struct EdgeArea
{
    QRectF area;
    double reach = 0;
};

EdgeArea edgeArea(const QPainter* painter, const FurnitureOptions& options)
{
    const double scale = painterScale(painter);
    if (!(scale > 0))
        return {};
    // A cosmetic pen's width is in device pixels; a square cap or bevel join reaches no further.
    return EdgeArea { paintableArea(*painter), options.lineWidth / scale };
}

/// The outline of one object of an item under `toSpread`, and a cross in it when it is an empty
/// graphic frame. A solid pen strokes only the segments of a long outline that can show; a dotted
/// one keeps the whole outline, whose dots are measured from its start.
void paintObjectEdge(QPainter* painter, const model::DocumentData& doc, const model::PageObject& object,
    const QTransform& toSpread, const EdgeArea& shown)
{
    const QPainterPath outline = toSpread.map(model::objectOutline(object, doc.appearance(object).corners));
    const bool cut = !shown.area.isNull() && painter->pen().style() == Qt::SolidLine;
    painter->drawPath(cut ? strokeReachingArea(outline, shown.area, shown.reach) : outline);
    if (!isEmptyGraphicFrame(object))
        return;
    const QRectF bounds = model::objectBounds(object);
    painter->save();
    painter->setClipPath(outline, Qt::IntersectClip);
    painter->drawLine(QLineF(toSpread.map(bounds.topLeft()), toSpread.map(bounds.bottomRight())));
    painter->drawLine(QLineF(toSpread.map(bounds.topRight()), toSpread.map(bounds.bottomLeft())));
    painter->restore();
}

/// The pen of an item's edges: its layer's colour, dotted for a master item on a document page.
QPen edgePen(const model::DocumentData& doc, const model::PageObject& top, bool masterItem, const FurnitureOptions& options)
{
    const model::Layer* itemLayer = doc.layer(top.layer);
    QPen pen = furniturePen(options, itemLayer ? itemLayer->color : kDefaultEdgeColor);
    if (masterItem)
        pen.setStyle(Qt::DotLine);
    return pen;
}

/// The stories whose threads are drawn: those of the selected text frames; empty means every story.
QSet<Id> storiesOfInterest(const model::DocumentData& doc, const QList<Id>& selection)
{
    QSet<Id> stories;
    for (const Id id : selection) {
        const model::PageObject* object = doc.object(id);
        if (object && object->kind == model::ObjectKind::textFrame && object->story != core::kNoId)
            stories.insert(object->story);
    }
    return stories;
}

} // namespace

void paintFrameEdges(
    QPainter* painter, const model::DocumentData& doc, const SpreadRef& spread, const FurnitureOptions& options)
{
    const FurnitureLayer layer(painter);
    const EdgeArea shown = edgeArea(painter, options);
    for (const model::DrawItem& item : paintList(doc, spread, options.items)) {
        if (options.hiddenEdges.contains(item.object))
            continue;
        const model::PageObject* top = doc.object(item.object);
        if (!top || top->hidden)
            continue;
        const QTransform offset = QTransform::fromTranslate(item.offset.x(), item.offset.y());
        bool penSet = false;
        for (const Id id : doc.objectAndContents(item.object)) {
            const model::PageObject* object = doc.object(id);
            if (!object || object->hidden || object->kind == model::ObjectKind::group)
                continue;
            // Corner effects keep within an object's bounds: what lies out of reach draws nothing.
            const QTransform toSpread = doc.sceneTransform(*object) * offset;
            if (!shown.area.isNull()
                && !boundsReachArea(toSpread.mapRect(model::objectBounds(*object)), shown.area, shown.reach))
                continue;
            if (!std::exchange(penSet, true))
                painter->setPen(edgePen(doc, *top, item.fromMaster && spread.master == core::kNoId, options));
            paintObjectEdge(painter, doc, *object, toSpread, shown);
        }
    }
}

void paintTextThreads(
    QPainter* painter, const model::DocumentData& doc, const SpreadRef& spread, const FurnitureOptions& options)
{
    QHash<Id, QPointF> offsets; // every leaf on the spread and where its item lies
    QList<Id> leaves;
    for (const model::DrawItem& item : paintList(doc, spread, options.items)) {
        for (const Id leaf : doc.leafObjects(item.object)) {
            if (!offsets.contains(leaf))
                leaves.append(leaf);
            offsets.insert(leaf, item.offset);
        }
    }
    const QSet<Id> stories = storiesOfInterest(doc, options.selection);

    const FurnitureLayer layer(painter);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(furniturePen(options, options.threadColor));
    for (const Id id : leaves) {
        const model::PageObject* frame = doc.object(id);
        if (!frame || frame->kind != model::ObjectKind::textFrame || frame->hidden)
            continue;
        if (!stories.isEmpty() && !stories.contains(frame->story))
            continue;
        const Id next = doc.nextFrame(id);
        if (next == core::kNoId || !offsets.contains(next))
            continue; // threads to other spreads are not drawn
        const SelectionHandles from = frameHandles(doc, id, offsets.value(id), options.portInset);
        const SelectionHandles to = frameHandles(doc, next, offsets.value(next), options.portInset);
        if (from.hasPorts && to.hasPorts)
            painter->drawLine(QLineF(from.outPort, to.inPort));
    }
}

void paintOversetMarks(QPainter* painter, const model::DocumentData& doc, const text::LayoutSnapshot* layout,
    const SpreadRef& spread, const FurnitureOptions& options)
{
    const double k = painterScale(painter);
    if (!layout || layout->isNull() || !(k > 0))
        return;
    const FurnitureLayer layer(painter);
    painter->setPen(furniturePen(options, options.oversetColor));
    const double h = options.handleSize / 2 / k;
    for (const model::DrawItem& item : paintList(doc, spread, options.items)) {
        // An item that is one object and no text frame holds no frame to mark: passed over here,
        // it costs no list of leaves and no second lookup, a saving a tile of thousands of shapes
        // makes once an item.
        const model::PageObject* top = doc.object(item.object);
        if (!top || (top->children.isEmpty() && top->kind != model::ObjectKind::textFrame))
            continue;
        for (const Id id : doc.leafObjects(item.object)) {
            const model::PageObject* frame = doc.object(id);
            if (!frame || frame->kind != model::ObjectKind::textFrame || frame->hidden)
                continue;
            const text::FrameLayout* composed
                = layout->frame({ id, item.fromMaster ? item.page : core::kNoId });
            if (!composed || !composed->overset)
                continue;
            const QPointF p = frameHandles(doc, id, item.offset, options.portInset).outPort;
            const QRectF box(p.x() - h, p.y() - h, 2 * h, 2 * h);
            painter->fillRect(box, Qt::white);
            painter->drawRect(box);
            const double arm = kOversetArm * h;
            painter->drawLine(QLineF(p.x() - arm, p.y(), p.x() + arm, p.y()));
            painter->drawLine(QLineF(p.x(), p.y() - arm, p.x(), p.y() + arm));
        }
    }
}

} // namespace qv::render
