#include "ui/canvas/objtools/SelectionOverlay.h"

#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "render/canvas/SelectionHandles.h"
#include "render/canvas/SpreadGuides.h"
#include "text/results/FrameLayout.h"
#include "text/results/LayoutSnapshot.h"
#include "ui/canvas/objtools/ContentState.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/snap/SnapEngine.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/theme/Theme.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace qv::ui {

namespace {

using core::Id;

/// Pen widths: selected guides, the key object's outline among several, other outlines.
constexpr double kGuidePenPx = 2;
constexpr double kKeyOutlinePx = 3;
constexpr double kOutlinePx = 1;
/// Half the side of a port square, and the corners of its thread arrow around its centre, pixels.
constexpr double kPortHalfSizePx = 4.5;
constexpr double kArrowBackPx = 2.5;
constexpr double kArrowTipPx = 3;
constexpr double kArrowHalfHeightPx = 3;
/// The arm of the overset plus in an out port, pixels: as the page's overset mark draws it.
constexpr double kOversetArmPx = 3;
/// The content grabber's two rings, pixels, and the opacity of their pen.
constexpr double kGrabberOuterPx = 9;
constexpr double kGrabberInnerPx = 4;
constexpr double kGrabberPenPx = 2;
constexpr int kGrabberAlpha = 200;
/// Past this many rectangles in the paint region the outlines are drawn under the region itself:
/// each outline would be weighed against each rectangle.
constexpr int kMaxClipRects = 32;

/// `rect` grown by `grow` on every side.
QRectF grown(const QRectF& rect, double grow)
{
    return rect.adjusted(-grow, -grow, grow, grow);
}

/// The selected ruler guides as view lines.
QList<QLineF> selectedGuideLines(const CanvasView* view, const model::DocumentData& doc)
{
    QList<QLineF> lines;
    const QList<Id> selected = view->selectedGuides();
    if (selected.isEmpty())
        return lines;
    const QSet<Id> wanted(selected.cbegin(), selected.cend());
    for (const int entry : view->visibleSpreads()) {
        for (const render::GuideLine& line : render::spreadGuides(doc, view->spreadRef(entry), view->pageRectInView(entry)))
            if (wanted.contains(line.guide))
                lines.append(QLineF(view->spreadToView(entry, line.line.p1()), view->spreadToView(entry, line.line.p2())));
    }
    return lines;
}

/// The view pixels that lines drawn with a pen of `width` cover.
QRectF linesExtent(const QList<QLineF>& lines, double width)
{
    QRectF extent;
    for (const QLineF& line : lines)
        extent |= grown(QRectF(line.p1(), line.p2()).normalized(), width);
    return extent;
}

/// Draws the selected guides; returns what they cover.
QRectF paintSelectedGuides(const CanvasView* view, QPainter* painter, const model::DocumentData& doc)
{
    const QList<QLineF> lines = selectedGuideLines(view, doc);
    if (lines.isEmpty())
        return {};
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(Theme::color(ColorRole::Accent), kGuidePenPx, Qt::SolidLine));
    for (const QLineF& line : lines)
        painter->drawLine(line);
    return linesExtent(lines, kGuidePenPx);
}

/// The layer colour of an object (a group's first leaf's); invalid when its layer is missing.
QColor layerColour(const model::DocumentData& doc, Id id, const model::PageObject& object)
{
    Id layer = object.layer;
    if (object.kind == model::ObjectKind::group) {
        const QList<Id> leaves = doc.leafObjects(id);
        const model::PageObject* leaf = leaves.isEmpty() ? nullptr : doc.object(leaves.constFirst());
        layer = leaf ? leaf->layer : core::kNoId;
    }
    const model::Layer* found = doc.layer(layer);
    return found ? found->color : QColor();
}

/// What the steps of the overlay share.
struct OverlayContext
{
    CanvasView* view;
    QPainter* painter;
    const model::DocumentData& doc;
    const model::Selection& selection;
    const QList<SelectedOutline>& outlines; ///< the selected objects' outlines
    QColor colour; ///< carried from one object's layer to the next
    QRectF painted = {}; ///< what was drawn so far, view pixels
};

/// Outlines of one colour and width: upright ones as rectangles on whole pixels, turned ones
/// antialiased, four corners each.
struct OutlineBatch
{
    QColor colour;
    double width = kOutlinePx;
    QList<QRectF> upright;
    QList<render::Corners> turned;
};

/// Whether a mapped outline is an upright rectangle.
bool isUpright(const render::Corners& outline)
{
    return outline[0].y() == outline[1].y() && outline[1].x() == outline[2].x() && outline[2].y() == outline[3].y()
        && outline[3].x() == outline[0].x();
}

/// The rectangle `QPolygonF::boundingRect` gives for the corners.
QRectF cornersBounds(const render::Corners& outline)
{
    double left = outline[0].x();
    double right = left;
    double top = outline[0].y();
    double bottom = top;
    for (const QPointF& corner : outline) {
        left = std::min(left, corner.x());
        right = std::max(right, corner.x());
        top = std::min(top, corner.y());
        bottom = std::max(bottom, corner.y());
    }
    return QRectF(left, top, right - left, bottom - top);
}

OutlineBatch& batchFor(QList<OutlineBatch>& batches, const QColor& colour, double width)
{
    for (OutlineBatch& batch : batches)
        if (batch.colour == colour && batch.width == width)
            return batch;
    batches.append(OutlineBatch { colour, width, {}, {} });
    return batches.last();
}

/// The outlines of `outlines` that reach into `part`, view pixels: all of them when it is null.
template<typename Outlines, typename Bounds>
Outlines reachingInto(const Outlines& outlines, const QRectF* part, double width, Bounds bounds)
{
    if (!part)
        return outlines;
    // Antialiasing reaches a pixel beyond the pen.
    const double reach = width + 1;
    Outlines reaching;
    for (const auto& outline : outlines)
        if (grown(bounds(outline), reach).intersects(*part))
            reaching.append(outline);
    return reaching;
}

/// How far each side's line runs on past its corners, in halves of the pen: at a right angle the
/// two ends then fill as much of the corner's outer square as a bevelled join's triangle does.
constexpr double kCornerRunOn = 1 - 1 / std::numbers::sqrt2;
/// The corners of an outline.
constexpr int kOutlineCorners = int(std::tuple_size_v<render::Corners>);

/// Appends the sides of a closed outline as lines that a flat-capped pen of `width` draws as a
/// pen of that width with bevelled joins strokes the outline, to within the antialiasing of the
/// pixels at its corners. The outline must stand as lines (`standsAsLines`).
void appendOutlineLines(QList<QLineF>& lines, const render::Corners& outline, double width)
{
    const double runOn = kCornerRunOn * width / 2;
    for (int i = 0; i < kOutlineCorners; ++i) {
        const QPointF from = outline[i];
        const QPointF to = outline[(i + 1) % kOutlineCorners];
        const QPointF along = to - from;
        const QPointF past = along * (runOn / std::hypot(along.x(), along.y()));
        lines.append(QLineF(from - past, to + past));
    }
}

/// Whether the lines of `appendOutlineLines` stand for `outline` stroked with a pen of `width`:
/// not when a corner is repeated (a level line turned has corners A, B, B, A) or two of its sides
/// lie closer than the pen is wide, where the lines would overlap and lay their colour on twice
/// where the stroke fills once.
bool standsAsLines(const render::Corners& outline, double width)
{
    for (int i = 0; i < kOutlineCorners; ++i) {
        const QPointF from = outline[i];
        const QPointF along = outline[(i + 1) % kOutlineCorners] - from;
        const double length = std::hypot(along.x(), along.y());
        if (!(length > 0))
            return false;
        // The distance of the two corners off this side from its line.
        for (const int ahead : { 2, 3 }) {
            const QPointF to = outline[(i + ahead) % kOutlineCorners] - from;
            if (std::abs(along.x() * to.y() - along.y() * to.x()) / length < width)
                return false;
        }
    }
    return true;
}

/// Draws one batch: upright outlines on whole pixels, turned ones antialiased; with `part`, only
/// those that reach into it.
void paintBatch(QPainter* painter, const OutlineBatch& batch, const QRectF* part)
{
    painter->setPen(QPen(batch.colour, batch.width));
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawRects(reachingInto(batch.upright, part, batch.width, [](const QRectF& rect) { return rect; }));
    painter->setRenderHint(QPainter::Antialiasing, true);
    paintTurnedOutlines(painter, reachingInto(batch.turned, part, batch.width, cornersBounds));
}

/// Runs `paint` under a clip rectangle of the painter's own for each rectangle of the region it
/// may paint in, handing it that rectangle in the painter's coordinates when there are several and
/// null when there is one; once, unclipped and with null, when there is no paint region, the
/// painter clips already or turns, or the region has a great many rectangles. The pixels are the
/// same (but for up to three levels where Qt's line rasteriser cuts a turned outline's side at a
/// clip's edge before it draws it, at a pixel ratio above 1): Qt's rasterisers merely fill the
/// spans of what they clipped to a rectangle directly, where under a paint region alone they test
/// each span against it, which takes about twice as long.
void paintInClipRects(QPainter* painter, const std::function<void(const QRectF* part)>& paint)
{
    const QTransform device = painter->deviceTransform();
    const QPaintEngine* engine = painter->paintEngine();
    const QRegion region = engine ? engine->systemClip() : QRegion();
    // Without a paint region the device's own rectangle clips, as directly.
    if (region.isEmpty() || painter->hasClipping() || device.type() > QTransform::TxScale
        || region.rectCount() > kMaxClipRects) {
        paint(nullptr);
        return;
    }
    QList<QRectF> clips;
    const QTransform toPainter = device.inverted();
    // A rectangle of the region is whole device pixels; mapped back under a transform that only
    // scales and moves, it clips exactly those pixels again.
    for (const QRect& rect : region)
        clips.append(toPainter.mapRect(QRectF(rect)));
    const bool several = clips.size() > 1;
    for (const QRectF& clip : std::as_const(clips)) {
        painter->setClipRect(clip, Qt::ReplaceClip);
        paint(several ? &clip : nullptr);
    }
    // Pen and hints stay as `paint` left them, as they would unclipped.
    painter->setClipping(false);
}

/// The selected objects of `outlines` on layout entry `first`, whose box the overlay draws.
BoxedObjects boxedOn(const CanvasView* view, const QList<SelectedOutline>& outlines, int first)
{
    BoxedObjects boxed;
    objtools::SpreadOfPage spreadOf(view);
    for (const SelectedOutline& selected : outlines) {
        if (spreadOf(selected.page) != first)
            continue;
        boxed.ids.append(selected.id);
        if (!selected.bounds.isNull())
            boxed.united = boxed.united.united(selected.bounds);
    }
    return boxed;
}

/// The handle box of `boxed`: one object's own handles, the united bounds of several.
render::SelectionHandles boxHandles(const model::DocumentData& doc, const BoxedObjects& boxed)
{
    return boxed.ids.size() == 1 ? render::selectionBoxHandles(doc, boxed.ids) : render::unitedBoxHandles(boxed.united);
}

/// The outline of every selected object on its own spread.
void paintOutlines(OverlayContext& ctx, const QList<Id>& objects)
{
    const bool several = objects.size() > 1;
    const Id key = ctx.selection.keyObject();
    QList<OutlineBatch> batches;
    objtools::SpreadOfPage spreadOf(ctx.view);
    const QRectF viewRect = ctx.view->rect();
    for (const SelectedOutline& selected : ctx.outlines) {
        const int entry = spreadOf(selected.page);
        if (entry < 0)
            continue;
        const Id id = selected.id;
        if (selected.layerColour.isValid())
            ctx.colour = selected.layerColour;
        render::Corners outline = selected.corners;
        for (QPointF& corner : outline)
            corner = ctx.view->spreadToView(entry, corner);
        const QRectF extent = grown(cornersBounds(outline), kKeyOutlinePx);
        if (!extent.intersects(viewRect))
            continue; // off screen
        ctx.painted |= extent;
        OutlineBatch& batch = batchFor(batches, ctx.colour, several && id == key ? kKeyOutlinePx : kOutlinePx);
        if (isUpright(outline))
            batch.upright.append(QRectF(outline[0], outline[2]).normalized());
        else
            batch.turned.append(outline);
    }
    ctx.painter->setBrush(Qt::NoBrush);
    // The key object's thick outline last, over the others.
    std::stable_sort(batches.begin(), batches.end(), [](const OutlineBatch& a, const OutlineBatch& b) { return a.width < b.width; });
    paintInClipRects(ctx.painter, [&](const QRectF* part) {
        for (const OutlineBatch& batch : std::as_const(batches))
            paintBatch(ctx.painter, batch, part);
    });
}

/// The view pixels a handle box covers: its outline, handles, ports and content grabber.
QRectF handlesExtent(const CanvasView* view, int entry, const render::SelectionHandles& handles)
{
    QRectF extent = grown(mapPolygonToView(view, entry, handles.outline).boundingRect(), kOutlinePx);
    for (const QPointF& handle : handles.handles)
        extent |= grown(QRectF(view->spreadToView(entry, handle), QSizeF()), kHandleHalfSizePx + kOutlinePx);
    if (handles.hasPorts)
        for (const QPointF& port : { handles.inPort, handles.outPort })
            extent |= grown(QRectF(view->spreadToView(entry, port), QSizeF()), kPortHalfSizePx + kOutlinePx);
    if (handles.hasContent)
        extent |= grown(QRectF(view->spreadToView(entry, handles.contentHandle), QSizeF()), kGrabberOuterPx + kGrabberPenPx);
    return extent;
}

void paintHandles(const OverlayContext& ctx, int entry, const std::array<QPointF, 8>& handles, const QColor& colour)
{
    for (const QPointF& handle : handles)
        paintHandleSquare(ctx.painter, ctx.view->spreadToView(entry, handle), kHandleHalfSizePx, colour);
}

void paintContentBox(OverlayContext& ctx, Id frame, int entry)
{
    const render::SelectionHandles handles = objtools::contentHandles(ctx.doc, frame);
    if (!handles.valid)
        return;
    ctx.painted |= handlesExtent(ctx.view, entry, handles);
    const QColor warning = Theme::color(ColorRole::Warning);
    ctx.painter->setPen(QPen(warning, kOutlinePx));
    ctx.painter->setBrush(Qt::NoBrush);
    ctx.painter->drawPolygon(mapPolygonToView(ctx.view, entry, handles.outline));
    ctx.painter->setRenderHint(QPainter::Antialiasing, false);
    paintHandles(ctx, entry, handles.handles, warning);
}

/// What a port square shows.
enum class PortMark { empty, threaded, overset };

/// A port square: with an arrow when the frame is threaded on that side, with the overset mark's
/// plus in the error colour when text does not fit (the square covers the mark the page shows).
void paintPort(const OverlayContext& ctx, QPointF centre, PortMark mark)
{
    const QRectF square(centre - QPointF(kPortHalfSizePx, kPortHalfSizePx),
        centre + QPointF(kPortHalfSizePx, kPortHalfSizePx));
    ctx.painter->setRenderHint(QPainter::Antialiasing, false);
    ctx.painter->fillRect(square, Theme::color(ColorRole::TextBright));
    const QColor error = Theme::color(ColorRole::Error);
    ctx.painter->setPen(QPen(mark == PortMark::overset ? error : ctx.colour, kOutlinePx));
    ctx.painter->setBrush(Qt::NoBrush);
    ctx.painter->drawRect(square);
    if (mark == PortMark::overset) {
        const double arm = kOversetArmPx;
        ctx.painter->drawLine(QLineF(centre.x() - arm, centre.y(), centre.x() + arm, centre.y()));
        ctx.painter->drawLine(QLineF(centre.x(), centre.y() - arm, centre.x(), centre.y() + arm));
        return;
    }
    if (mark != PortMark::threaded)
        return;
    ctx.painter->setRenderHint(QPainter::Antialiasing, true);
    ctx.painter->setPen(Qt::NoPen);
    ctx.painter->setBrush(ctx.colour);
    const QPolygonF arrow({ centre + QPointF(-kArrowBackPx, -kArrowHalfHeightPx), centre + QPointF(kArrowTipPx, 0),
        centre + QPointF(-kArrowBackPx, kArrowHalfHeightPx) });
    ctx.painter->drawPolygon(arrow);
    ctx.painter->setBrush(Qt::NoBrush);
}

/// What the out port of a selected frame shows: the overset mark while its text does not fit.
PortMark outPortMark(const OverlayContext& ctx, Id frame)
{
    const text::LayoutSnapshot layout = ctx.view->layoutSnapshot();
    const text::FrameLayout* composed
        = layout.isNull() ? nullptr : layout.frame(text::FrameKey { frame, core::kNoId });
    if (composed && composed->overset)
        return PortMark::overset;
    return ctx.doc.nextFrame(frame) != core::kNoId ? PortMark::threaded : PortMark::empty;
}

void paintSelectionBox(OverlayContext& ctx, const BoxedObjects& boxed, int entry)
{
    const QList<Id>& onFirst = boxed.ids;
    const render::SelectionHandles handles = boxHandles(ctx.doc, boxed);
    if (!handles.valid)
        return;
    ctx.painted |= handlesExtent(ctx.view, entry, handles);
    ctx.painter->setRenderHint(QPainter::Antialiasing, false);
    ctx.painter->setBrush(Qt::NoBrush);
    if (onFirst.size() > 1) {
        ctx.painter->setPen(QPen(ctx.colour, kOutlinePx, Qt::DashLine));
        ctx.painter->drawPolygon(mapPolygonToView(ctx.view, entry, handles.outline));
    }
    paintHandles(ctx, entry, handles.handles, ctx.colour);
    if (handles.hasPorts) {
        const Id frame = onFirst.constFirst();
        paintPort(ctx, ctx.view->spreadToView(entry, handles.inPort),
            ctx.doc.previousFrame(frame) != core::kNoId ? PortMark::threaded : PortMark::empty);
        paintPort(ctx, ctx.view->spreadToView(entry, handles.outPort), outPortMark(ctx, frame));
    }
    if (handles.hasContent) {
        ctx.painter->setRenderHint(QPainter::Antialiasing, true);
        QColor ring = Theme::color(ColorRole::TextBright);
        ring.setAlpha(kGrabberAlpha);
        ctx.painter->setPen(QPen(ring, kGrabberPenPx));
        ctx.painter->setBrush(Qt::NoBrush);
        const QPointF centre = ctx.view->spreadToView(entry, handles.contentHandle);
        ctx.painter->drawEllipse(centre, kGrabberOuterPx, kGrabberOuterPx);
        ctx.painter->drawEllipse(centre, kGrabberInnerPx, kGrabberInnerPx);
    }
}

} // namespace

void paintHandleSquare(QPainter* painter, QPointF centre, double halfSize, const QColor& colour)
{
    const QRectF square(centre - QPointF(halfSize, halfSize), centre + QPointF(halfSize, halfSize));
    painter->fillRect(square, Theme::color(ColorRole::TextBright));
    painter->setPen(QPen(colour, kOutlinePx, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(square);
}

void paintTurnedOutlines(QPainter* painter, const QList<render::Corners>& outlines)
{
    const QTransform::TransformationType device = painter->deviceTransform().type();
    // A pen of at most one device pixel on an unscaled painter takes Qt's cosmetic line
    // rasteriser, for which one path is cheapest.
    if (device <= QTransform::TxTranslate && painter->pen().widthF() <= kOutlinePx) {
        QPainterPath path;
        // Each outline goes in as a polygon does (a move and three lines, then closed); one
        // buffer of four corners serves every outline.
        path.reserve(int(outlines.size()) * (kOutlineCorners + 1));
        QPolygonF polygon(kOutlineCorners);
        for (const render::Corners& outline : outlines) {
            std::copy(outline.cbegin(), outline.cend(), polygon.begin());
            path.addPolygon(polygon);
            path.closeSubpath();
        }
        painter->drawPath(path);
        return;
    }
    // At a pixel ratio above 1 the same pen would take the full stroker, whose fill of each
    // outline costs about twice what Qt's line rasteriser takes for lines of a pen that scales
    // only; their pixels differ from the stroke's along the sides by up to about 54 levels of
    // antialiasing. That way fits a thin solid pen's bevelled corners alone, in an opaque colour
    // (the two lines cover a corner's pixels twice) and with nothing filled. The key object's
    // wider pen strokes its one outline.
    const QPen pen = painter->pen();
    if (device > QTransform::TxScale || pen.widthF() > kOutlinePx || pen.style() != Qt::SolidLine || pen.isCosmetic()
        || pen.joinStyle() != Qt::BevelJoin || pen.brush().style() != Qt::SolidPattern || !pen.color().isValid()
        || pen.color().alpha() != 255 || painter->brush().style() != Qt::NoBrush) {
        for (const render::Corners& outline : outlines)
            painter->drawPolygon(outline.data(), kOutlineCorners);
        return;
    }
    QList<QLineF> lines;
    lines.reserve(int(outlines.size()) * kOutlineCorners);
    for (const render::Corners& outline : outlines) {
        if (standsAsLines(outline, pen.widthF()))
            appendOutlineLines(lines, outline, pen.widthF());
        else
            painter->drawPolygon(outline.data(), kOutlineCorners);
    }
    QPen flat = pen;
    flat.setCapStyle(Qt::FlatCap);
    painter->setPen(flat);
    painter->drawLines(lines);
    painter->setPen(pen);
}

QPolygonF mapPolygonToView(const CanvasView* view, int viewSpread, const QPolygonF& points)
{
    QPolygonF mapped;
    mapped.reserve(points.size());
    for (const QPointF& point : points)
        mapped.append(view->spreadToView(viewSpread, point));
    return mapped;
}

const QList<SelectedOutline>& SelectionOutlines::of(const std::shared_ptr<const model::DocumentData>& doc, const QList<Id>& objects)
{
    // A snapshot never changes: the same one and the same objects give the same outlines.
    if (m_doc.lock() == doc && m_objects == objects)
        return m_outlines;
    m_doc = doc;
    m_objects = objects;
    m_outlines.clear();
    m_outlines.reserve(objects.size());
    for (const Id id : objects) {
        const model::PageObject* object = doc->object(id);
        if (!object)
            continue;
        const render::Corners corners = render::frameCorners(*doc, *object);
        // A group's outline is its scene bounds already, upright.
        const QRectF bounds = object->kind == model::ObjectKind::group ? cornersBounds(corners) : doc->sceneBounds(*object);
        m_outlines.append(SelectedOutline { id, object->page, layerColour(*doc, id, *object), corners, bounds });
    }
    return m_outlines;
}

void SelectionOutlines::clear()
{
    m_doc.reset();
    m_objects.clear();
    m_outlines.clear();
}

SelectionBox selectionOverlayBox(const CanvasView* view, SelectionOutlines& outlines)
{
    const model::Selection* selection = view ? view->selection() : nullptr;
    const QList<Id> objects = selection ? selection->objects() : QList<Id>();
    if (objects.isEmpty())
        return {};
    const int first = objtools::pageIndexOf(view, objects.constFirst());
    if (first < 0)
        return {};
    const std::shared_ptr<const model::DocumentData> doc = view->snapshot();
    SelectionBox box;
    box.boxed = boxedOn(view, outlines.of(doc, objects), first);
    box.handles = boxHandles(*doc, box.boxed);
    return box;
}

QRectF paintSelectionOverlay(CanvasView* view, QPainter* painter, SelectionOutlines& outlines)
{
    const model::Selection* selection = view ? view->selection() : nullptr;
    if (!selection)
        return {};
    painter->save();
    const std::shared_ptr<const model::DocumentData> doc = view->snapshot();
    QRectF painted = paintSelectedGuides(view, painter, *doc);
    const QList<Id> objects = selection->objects();
    if (objects.isEmpty()) {
        outlines.clear(); // frees the last selection's outlines
    } else {
        OverlayContext ctx { view, painter, *doc, *selection, outlines.of(doc, objects), Theme::color(ColorRole::Accent) };
        const int first = objtools::pageIndexOf(view, objects.constFirst());
        paintOutlines(ctx, objects);
        // Only the first object's spread gets a box: a box uniting spreads would lie on neither.
        const BoxedObjects onFirst = first >= 0 ? boxedOn(view, ctx.outlines, first) : BoxedObjects();
        if (!onFirst.ids.isEmpty()) {
            if (const Id frame = objtools::contentEditFrame(view); frame != core::kNoId)
                paintContentBox(ctx, frame, first);
            else
                paintSelectionBox(ctx, onFirst, first);
        }
        painted |= ctx.painted;
    }
    // The snap feedback repaints its own old and new places.
    if (const SnapEngine* snap = SnapEngine::of(view))
        snap->paint(painter);
    painter->restore();
    return painted;
}

QRectF selectionOverlayReach(const CanvasView* view, const QRectF& painted, const QRectF& changed)
{
    const model::Selection* selection = view ? view->selection() : nullptr;
    if (!selection || selection->objects().isEmpty())
        return painted;
    if (const Id frame = objtools::contentEditFrame(view); frame != core::kNoId) {
        // The image's box reaches past its frame's painted bounds.
        const std::shared_ptr<const model::DocumentData> doc = view->snapshot();
        const render::SelectionHandles handles = objtools::contentHandles(*doc, frame);
        const int first = objtools::pageIndexOf(view, selection->objects().constFirst());
        return handles.valid && first >= 0 ? painted | handlesExtent(view, first, handles) : painted;
    }
    // An outline the edit left lies where it was painted, one it moved within the change areas.
    // The handle box unites the outlines, so it lies within the box of both, and its handles,
    // ports and grabber reach a little beyond its edges.
    return grown(painted | changed, kGrabberOuterPx + kGrabberPenPx);
}

} // namespace qv::ui
