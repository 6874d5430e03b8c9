/*
 * Collects the x and y values of a spread's snap lines into two lists. The entry function at the
 * end walks the spread's pages first, then guides, then items, and hands one `SnapTargets` to the
 * append helpers, which only add to it. Every value must be in the spread's coordinates, because
 * lines from different sources are compared with the same dragged position.
 */
#include "render/snapping/SnapTargets.h"

#include "model/snapshot/DocumentData.h"
#include "render/canvas/SpreadGuides.h"
#include "render/page/PagePainter.h"

#include <QSet>

namespace qv::render {

namespace {

using core::Id;

/// Appends the four edges of a rectangle: left and right as vertical lines, top and bottom as horizontal.
void appendEdges(SnapTargets& out, const QRectF& rect, SnapTargetKind kind, Id source)
{
    out.vertical.append({ rect.left(), kind, source });
    out.vertical.append({ rect.right(), kind, source });
    out.horizontal.append({ rect.top(), kind, source });
    out.horizontal.append({ rect.bottom(), kind, source });
}

void appendCenter(SnapTargets& out, const QRectF& rect, SnapTargetKind kind, Id source)
{
    out.vertical.append({ rect.center().x(), kind, source });
    out.horizontal.append({ rect.center().y(), kind, source });
}

void appendPageTargets(const model::DocumentData& doc, Id page, const QRectF& rect,
    const SnapTargetOptions& options, SnapTargets& out)
{
    if (options.pages) {
        appendEdges(out, rect, SnapTargetKind::PageEdge, page);
        appendCenter(out, rect, SnapTargetKind::PageCenter, page);
    }
    // `rect` is used for the page's own lines alone: bleed, margin and column rectangles are
    // looked up by page id and taken unshifted, so they must already be in spread coordinates.
    if (options.bleed)
        appendEdges(out, bleedBox(doc, page), SnapTargetKind::Bleed, page);
    if (options.margins)
        appendEdges(out, doc.marginRect(page), SnapTargetKind::Margin, page);
    if (options.columns) {
        const QList<QRectF> columns = doc.columnRects(page);
        // Two columns give four vertical lines; a single column gives none.
        if (columns.size() > 1) {
            for (const QRectF& column : columns) {
                out.vertical.append({ column.left(), SnapTargetKind::Column, page });
                out.vertical.append({ column.right(), SnapTargetKind::Column, page });
            }
        }
    }
}

void appendGuideTargets(const model::DocumentData& doc, const SpreadRef& spread, SnapTargets& out)
{
    for (const GuideLine& line : spreadGuides(doc, spread, QRectF())) {
        QList<SnapTarget>& list = line.orientation == model::Orientation::vertical ? out.vertical : out.horizontal;
        list.append({ line.position, SnapTargetKind::Guide, line.guide });
    }
}

/// Whether two rectangles share a point; unlike QRectF::intersects, a line with no width or height
/// still meets what it crosses.
bool touches(const QRectF& a, const QRectF& b)
{
    // The comparisons need left <= right and top <= bottom, which a negative width or height would
    // break. Bounds that merely share an edge count as touching.
    const QRectF p = a.normalized();
    const QRectF q = b.normalized();
    return p.left() <= q.right() && q.left() <= p.right() && p.top() <= q.bottom() && q.top() <= p.bottom();
}

void appendObjectTargets(
    const model::DocumentData& doc, const SpreadRef& spread, const SnapTargetOptions& options, SnapTargets& out)
{
    const QSet<Id> excluded(options.excluded.cbegin(), options.excluded.cend());
    for (const model::DrawItem& item : paintList(doc, spread)) {
        if (excluded.contains(item.object))
            continue;
        const model::PageObject* object = doc.object(item.object);
        if (!object || object->hidden)
            continue;
        // The offset goes in before the region test and the edges: a left edge at 10 with an
        // offset of 600 snaps at 610.
        const QRectF bounds = doc.bounds(item.object).translated(item.offset);
        // Null means both width and height are zero, so a group that is flat in one direction
        // still gives lines, as does any other kind of object with no size.
        if (object->kind == model::ObjectKind::group && bounds.isNull())
            continue;
        // A default region is invalid and lets every item through.
        if (options.region.isValid() && !touches(options.region, bounds))
            continue;
        appendEdges(out, bounds, SnapTargetKind::ObjectEdge, item.object);
        appendCenter(out, bounds, SnapTargetKind::ObjectCenter, item.object);
    }
}

} // namespace

SnapTargets snapTargets(const model::DocumentData& doc, const SpreadRef& spread, const SnapTargetOptions& options)
{
    SnapTargets out;
    const model::SpreadLayout layout = spreadLayoutOf(doc, spread);
    // `pages` and `pageRects` run in parallel, one rectangle for each page.
    for (int i = 0; i < layout.pages.size(); ++i)
        appendPageTargets(doc, layout.pages.at(i), layout.pageRects.at(i), options, out);
    if (options.guides)
        appendGuideTargets(doc, spread, out);
    if (options.objects)
        appendObjectTargets(doc, spread, options, out);
    return out;
}

} // namespace qv::render
