/*
 * Paints a whole spread, one page of it or a set of objects, onto a given painter or into a new
 * image. paintPage and renderPageImage both go through paintSpread, which clips to the page boxes,
 * lays down paper and underlay, and then walks the paint list in order. renderObjects needs no
 * pages and calls paintItem for its objects directly. The image functions check the size and
 * reserve memory before they allocate, and report the outcome through a PaintResult. A Context
 * carries the document, layout, options and result by pointer, so it must not outlive the call
 * that made it.
 */
#include "render/page/PagePainter.h"

#include "model/snapshot/DocumentData.h"
#include "render/page/ItemPainter_p.h"
#include "render/paint/RasterBudget.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qv::render {

namespace {

using core::Id;

/// The boxes of the painted pages for a clip (the page itself for none), and their union.
struct PageBoxes
{
    // In the order of the pages given; clipToBoxes goes by their count to choose between a
    // rectangle and a path.
    QList<QRectF> boxes;
    QRectF united;
};

PageBoxes boxesOf(const model::DocumentData& doc, const QList<Id>& pages, PageClip clip)
{
    PageBoxes out;
    for (const Id page : pages) {
        const QRectF box = pageBox(doc, page, clip);
        out.boxes.append(box);
        out.united = out.united.united(box);
    }
    return out;
}

/// Clips the painter to the boxes: a rectangle for one page, their union as a path for several.
void clipToBoxes(QPainter& painter, const PageBoxes& boxes)
{
    if (boxes.boxes.size() == 1) {
        painter.setClipRect(boxes.boxes.constFirst(), Qt::IntersectClip);
        return;
    }
    QPainterPath path;
    // With the default odd-even rule, an area covered by two overlapping boxes would fall out of
    // the clip.
    path.setFillRule(Qt::WindingFill);
    for (const QRectF& box : boxes.boxes)
        path.addRect(box);
    painter.setClipPath(path, Qt::IntersectClip);
}

void paintPaper(const detail::Context& ctx, QPainter& painter, const PageBoxes& boxes)
{
    // The resolver can leave the paper out by returning an invalid or fully transparent colour.
    const QColor paper = ctx.resolver->color(core::paperColor(), { ColorUse::paper, false, core::kNoId });
    if (!paper.isValid() || paper.alpha() == 0)
        return;
    for (const QRectF& box : boxes.boxes)
        painter.fillRect(box, paper);
}

/// False when a rectangle holds an infinite or undefined value, which no culling can trust.
bool isFinite(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height());
}

void setPaintHints(QPainter& painter, const PaintOptions& options)
{
    painter.setRenderHint(QPainter::Antialiasing, options.antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing, options.antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

/// Paints the entries of the paint list in order, with progress, cancellation, exclusions, the
/// output filter and culling.
void paintItems(const detail::Context& ctx, QPainter& painter, const QList<model::DrawItem>& items,
    const QRectF& areaOfInterest)
{
    const PaintOptions& options = *ctx.options;
    const int n = int(items.size());
    for (int i = 0; i < n; ++i) {
        const model::DrawItem& item = items.at(i);
        // Called before the filters, so skipped entries advance the progress too. The closing call
        // with n of n does not come after a cancellation.
        if (options.progress)
            options.progress(i, n);
        // Looked at between entries, so an item already started is finished and stays on the
        // painter. Relaxed order is enough because no other data is read on the strength of the
        // flag.
        if (options.cancel && options.cancel->load(std::memory_order_relaxed)) {
            ctx.result->complete = false;
            ctx.result->cancelled = true;
            return;
        }
        if (options.excludedObjects.contains(item.object))
            continue;
        if ((options.output || options.hideNonPrinting) && !ctx.doc->isPrinted(item.object))
            continue;
        const QTransform transform = QTransform::fromTranslate(item.offset.x(), item.offset.y());
        if (areaOfInterest.isValid()) {
            // Measured with effects, so that an item out of view whose shadow reaches into it is
            // kept. Null or non-finite bounds lead to painting, not to skipping.
            const QRectF bounds = sceneBounds(*ctx.doc, item.object, transform, true);
            if (!bounds.isNull() && isFinite(bounds) && !bounds.intersects(areaOfInterest))
                continue;
        }
        detail::paintItem(ctx, painter, item.object, transform, item.fromMaster ? item.page : core::kNoId, 0);
        // Counts entries that passed the filters, even when paintItem then draws nothing, as for
        // zero opacity.
        ctx.result->itemsPainted += 1;
    }
    if (options.progress)
        options.progress(n, n);
}

/// Paints a spread, or only `singlePage` of it moved to the painter's origin.
PaintResult paintSpread(QPainter& painter, const std::shared_ptr<const model::DocumentData>& doc,
    const text::LayoutSnapshot* layout, const SpreadRef& spread, const PaintOptions& options, Id singlePage)
{
    PaintResult result;
    if (!doc)
        return result;
    // Read for the whole spread first, so that a spread without pages returns before the painter
    // is touched.
    QList<Id> pages = spreadLayoutOf(*doc, spread).pages;
    if (pages.isEmpty())
        return result;
    detail::Context ctx(doc.get(), layout, &options, &result);

    const detail::PainterSave saved(painter);
    setPaintHints(painter, options);
    if (singlePage != core::kNoId) {
        // Narrows the boxes but not the paint list, so an object reaching over from the
        // neighbouring page still shows within the clip. With the page's left edge at 600, the
        // shift puts an item at 610 at 10.
        pages = { singlePage };
        painter.translate(-doc->pageRect(singlePage).topLeft());
    }

    const PageBoxes boxes = boxesOf(*doc, pages, options.clip);
    QRectF area = options.visibleRect;
    if (options.clip != PageClip::none || singlePage != core::kNoId) {
        clipToBoxes(painter, boxes);
        // A null `visibleRect` means no restriction, so the boxes alone bound the area. When a
        // whole spread is painted without a clip this branch is skipped, and the area stays what
        // the caller gave.
        area = area.isNull() ? boxes.united : area.intersected(boxes.united);
    }
    // Paper, underlay and items are painted in this order because each lies over the one before.
    if (options.paintPaper)
        paintPaper(ctx, painter, boxes);
    if (options.underlay) {
        // Whatever pen, clip or transform the callback leaves behind is undone before the items
        // are painted.
        const detail::PainterSave underlay(painter);
        options.underlay(painter);
    }
    // Text lines outside a tile on screen are left out; output keeps every line it was given.
    if (!options.output && area.isValid()) {
        // Mapped after the shift to a single page, so it matches the transform the items are
        // painted under. `shownOn` records the painter it was measured for, since the painter of
        // an offscreen layer has a different transform.
        ctx.shownArea = painter.worldTransform().mapRect(area);
        ctx.shownOn = &painter;
    }
    paintItems(ctx, painter, paintList(*doc, spread, options.items), area);
    return result;
}

QString tooLargeMessage(const QSize& size, qint64 limit)
{
    return QStringLiteral("An image of %1 × %2 pixels is larger than the limit of %3 pixels.")
        .arg(size.width())
        .arg(size.height())
        .arg(limit);
}

QString noMemoryMessage(const QSize& size)
{
    return QStringLiteral("There is not enough memory for an image of %1 × %2 pixels.")
        .arg(size.width())
        .arg(size.height());
}

/// A transparent image of `size` within the painting budget, or null with the reason in `result`.
QImage makeTransparentImage(
    const QSize& size, qint64 limit, RasterReservation& reservation, PaintResult& result)
{
    // Multiplied in 64 bits: 100000 × 100000 would overflow an int. This test comes before the
    // reservation is looked at, so an oversized image reports the limit and not a lack of memory.
    if (qint64(size.width()) * size.height() > limit) {
        result.error = tooLargeMessage(size, limit);
        return {};
    }
    QImage image;
    if (reservation.granted())
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // Covers both a refused reservation and a failed allocation; they share one message.
    if (image.isNull()) {
        result.error = noMemoryMessage(size);
        return {};
    }
    image.fill(Qt::transparent);
    return image;
}

/// One pixel count of the image of `extent` points at `scale`, at least 1 and saturated far above
/// every limit, so that a huge page or scale cannot overflow.
int pixelExtent(double extent, double scale)
{
    const double pixels = std::round(extent * scale);
    // Clamped before the cast, since converting a double beyond the range of int is undefined.
    // 595.3 points at scale 2 give 1191 pixels, and 0.2 points at scale 1 still give 1. Two
    // extents at the upper bound multiply to 2^60, which fits a qint64.
    return int(std::clamp(pixels, 1.0, double(1 << 30)));
}

void copyResult(PaintResult* out, const PaintResult& result)
{
    if (out)
        *out = result;
}

} // namespace

PaintResult paintPage(QPainter& painter, const std::shared_ptr<const model::DocumentData>& doc,
    const text::LayoutSnapshot* layout, const SpreadRef& spread, const PaintOptions& options)
{
    // No single page is named, so the whole spread is painted in the painter's own coordinates.
    return paintSpread(painter, doc, layout, spread, options, core::kNoId);
}

QImage renderPageImage(const std::shared_ptr<const model::DocumentData>& doc,
    const text::LayoutSnapshot* layout, Id page, double scale, const PaintOptions& options,
    PaintResult* result)
{
    PaintResult outcome;
    // The negated comparison also turns away an undefined scale. The caller gets a null image and
    // a default result without an error text.
    if (!doc || !(scale > 0) || !doc->page(page)) {
        copyResult(result, outcome);
        return {};
    }
    const QRectF box = pageBox(*doc, page, options.clip);
    const QSize size(pixelExtent(box.width(), scale), pixelExtent(box.height(), scale));
    const qint64 pixels = qint64(size.width()) * size.height();
    // Held here and not inside makeTransparentImage, so that it lasts until the painting is done.
    RasterReservation reservation(pixels > kMaxPageImagePixels ? -1 : argbBytes(pixels));
    QImage image = makeTransparentImage(size, kMaxPageImagePixels, reservation, outcome);
    if (image.isNull()) {
        copyResult(result, outcome);
        return {};
    }
    {
        // The inner scope ends the painter before the image is returned.
        QPainter painter(&image);
        // Uses the rounded size instead of `scale`, so that the box fills the image exactly. A
        // width of 100.3 at scale 1.5 gives 150 pixels, and the painter scales by 150 / 100.3,
        // about 1.4955.
        painter.scale(size.width() / box.width(), size.height() / box.height());
        // paintSpread puts the page's corner at the origin, so this makes room for the bleed or
        // slug. A page at (600, 0) with a box starting at (591, -9) is shifted by (9, 9) points.
        painter.translate(doc->pageRect(page).topLeft() - box.topLeft());
        outcome = paintSpread(painter, doc, layout, spreadRefForPage(*doc, page), options, page);
    }
    copyResult(result, outcome);
    return image;
}

QImage renderObjects(const std::shared_ptr<const model::DocumentData>& doc,
    const text::LayoutSnapshot* layout, const QList<Id>& objects, double scale, const PaintOptions& options,
    QPointF* origin, PaintResult* result)
{
    PaintResult merged;
    if (!doc || !(scale > 0)) {
        copyResult(result, merged);
        return {};
    }
    const QList<Id> tops = doc->topLevelObjects(objects);
    QRectF bounds;
    for (const Id id : tops) {
        // Includes the shadow, so the image is large enough for it.
        const QRectF b = sceneBoundsAt(*doc, id, QPointF());
        if (!b.isNull())
            bounds = bounds.united(b);
    }
    const QRectF scaled(bounds.topLeft() * scale, bounds.size() * scale);
    if (bounds.isNull() || scaled.isEmpty()) {
        copyResult(result, merged);
        return {};
    }
    // Must come before toAlignedRect, which converts the edges to int.
    if (!withinPixelRange(scaled)) {
        merged.error = tooLargeMessage(
            QSize(pixelExtent(scaled.width(), 1), pixelExtent(scaled.height(), 1)), kMaxLayerPixels);
        copyResult(result, merged);
        return {};
    }
    // Rounds outward to whole pixels: a span from 10.4 to 20.2 becomes 10 to 21, so no partly
    // covered edge is cut off.
    const QRect pixels = scaled.toAlignedRect();
    const qint64 count = qint64(pixels.width()) * pixels.height();
    RasterReservation reservation(count > kMaxLayerPixels ? -1 : argbBytes(count));
    QImage image = makeTransparentImage(pixels.size(), kMaxLayerPixels, reservation, merged);
    if (image.isNull()) {
        copyResult(result, merged);
        return {};
    }
    {
        QPainter painter(&image);
        // Set before the scale, so this shift is in pixels: a scene x ends up at x × scale minus
        // the left pixel edge.
        painter.translate(-pixels.topLeft());
        painter.scale(scale, scale);
        for (const Id id : tops) {
            PaintResult one;
            const detail::Context ctx(doc.get(), layout, &options, &one);
            const detail::PainterSave saved(painter);
            setPaintHints(painter, options);
            // The objects are painted without their parents, so the transform of what encloses
            // them has to be passed in.
            detail::paintItem(ctx, painter, id, doc->enclosingTransform(id), core::kNoId, 0);
            // Set by hand, because the counting in paintItems is not part of this path.
            one.itemsPainted = 1;
            merged.merge(one);
        }
    }
    // Taken from the rounded rectangle, in points: a left pixel edge of 10 at scale 2 gives 5.
    // Placing the image by the unrounded bounds would shift it by up to a pixel.
    if (origin)
        *origin = QPointF(pixels.topLeft()) / scale;
    copyResult(result, merged);
    return image;
}

QList<model::DrawItem> paintList(const model::DocumentData& doc, const SpreadRef& spread)
{
    // A master wins when both ids are set. spreadLayoutOf chooses the same way, so that pages and
    // items come from the same spread.
    if (spread.master != core::kNoId)
        return doc.masterSpreadItems(spread.master, model::kItemFilterVisible);
    return doc.spreadItems(spread.spread, model::kItemFilterVisible);
}

QList<model::DrawItem> paintList(const model::DocumentData& doc, const SpreadRef& spread, const SharedPaintList& known)
{
    // A given list is used as it is, even when empty, so it must have been built for this same
    // spread.
    return known ? *known : paintList(doc, spread);
}

model::SpreadLayout spreadLayoutOf(const model::DocumentData& doc, const SpreadRef& spread)
{
    if (spread.master != core::kNoId)
        return doc.masterSpread(spread.master);
    return doc.spread(spread.spread);
}

namespace detail {

PainterSave::PainterSave(QPainter& painter)
    : m_painter(painter)
{
    m_painter.save();
}

PainterSave::~PainterSave()
{
    // Runs on early returns too. Nested saves unwind in reverse order of construction, which
    // matches the painter's own stack.
    m_painter.restore();
}

} // namespace detail
} // namespace qv::render
