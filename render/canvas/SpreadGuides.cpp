/*
 * Lays out ruler guides as lines and picks the one under a point. Each page of the spread is first
 * expanded into sources: on a document spread the master pages shown on it, then the page itself.
 * Every source is matched against the document's guides, and each match on a shown layer becomes a
 * `GuideLine` in spread coordinates. `guideAt` searches that same list, so the list's order
 * decides ties.
 */
#include "render/canvas/SpreadGuides.h"

#include "model/snapshot/DocumentData.h"
#include "render/page/PagePainter.h"

#include <algorithm>
#include <cmath>

namespace qv::render {

namespace {

using core::Id;

/// A page whose guides are laid out on a spread: the page itself, or a master page shown on it.
struct GuideSource
{
    Id sourcePage = core::kNoId; ///< whose guides
    Id shownOn = core::kNoId; ///< the page of the spread
    QRectF pageRect; ///< rectangle of the page of the spread
    QPointF offset; ///< from the source's spread coordinates to this spread's
    bool fromMaster = false;
};

/// The sources of one page of the spread: on a document spread, the master pages of its master
/// chain (the master first), then the page itself.
void appendSources(const model::DocumentData& doc, const SpreadRef& spread, Id page, const QRectF& rect,
    QList<GuideSource>& sources)
{
    const model::Page* record = doc.page(page);
    if (spread.master == core::kNoId && record && record->master != core::kNoId) {
        const QList<Id> chain = doc.masterChain(record->master); // root first
        const int side = doc.pageSide(page);
        // Reversed, the chain starts with the page's own master and ends at the root. A master
        // with no page for this side adds nothing.
        for (auto master = chain.crbegin(); master != chain.crend(); ++master) {
            const Id masterPage = doc.masterPageId(*master, side);
            if (masterPage == core::kNoId)
                continue;
            // Lines up the two top-left corners: a master page at x = 600 in its own spread, shown
            // on a page at x = 0, has offset -600, so its spread guide at 700 lands at 100.
            sources.append({ masterPage, page, rect, rect.topLeft() - doc.pageRect(masterPage).topLeft(), true });
        }
    }
    sources.append({ page, page, rect, QPointF(), false });
}

GuideLine layOut(const model::DocumentData& doc, const model::Guide& guide, const model::Layer* layer,
    const GuideSource& source, const QRectF& extent)
{
    GuideLine line;
    line.guide = guide.id;
    line.orientation = guide.orientation;
    line.color = guide.color.isValid() ? guide.color : doc.settings.guideColor;
    line.locked = guide.locked || doc.settings.guidesLocked || (layer && layer->lockGuides);
    line.fromMaster = source.fromMaster;
    line.page = source.shownOn;
    const bool vertical = guide.orientation == model::Orientation::vertical;
    const QRectF& span = guide.spread ? extent : source.pageRect;
    // A page guide's position counts from its page's edge and needs no `offset`: a horizontal one
    // at 36 on a page whose top is at 100 lies at y = 136.
    if (guide.spread)
        line.position = guide.position + (vertical ? source.offset.x() : source.offset.y());
    else
        line.position = guide.position + (vertical ? source.pageRect.left() : source.pageRect.top());
    line.line = vertical ? QLineF(line.position, span.top(), line.position, span.bottom())
                         : QLineF(span.left(), line.position, span.right(), line.position);
    return line;
}

} // namespace

QList<GuideLine> spreadGuides(const model::DocumentData& doc, const SpreadRef& spread, QRectF extent)
{
    const model::SpreadLayout layout = spreadLayoutOf(doc, spread);
    if (!extent.isValid()) {
        const double r = kGuidePasteboardReach;
        extent = layout.bounds.adjusted(-r, -r, r, r);
    }
    QList<GuideSource> sources;
    for (int i = 0; i < layout.pages.size(); ++i)
        appendSources(doc, spread, layout.pages.at(i), layout.pageRects.at(i), sources);

    QList<GuideLine> lines;
    for (const GuideSource& source : sources) {
        for (const model::Guide& guide : doc.guides) {
            // A master page shown on two pages of the spread gives two lines with the same guide
            // id, told apart by `page`.
            if (guide.page != source.sourcePage)
                continue;
            const model::Layer* layer = doc.layer(guide.layer);
            // A guide whose layer is not found is kept.
            if (layer && (!layer->visible || !layer->showGuides))
                continue;
            lines.append(layOut(doc, guide, layer, source, extent));
        }
    }
    return lines;
}

Id guideAt(const model::DocumentData& doc, const SpreadRef& spread, QPointF point, double tolerance, bool includeLocked)
{
    const QList<GuideLine> lines = spreadGuides(doc, spread, QRectF());
    Id best = core::kNoId;
    double bestDistance = 0;
    // Walking backwards with a strict comparison lets the later line keep a tie: with guides at x
    // = 100 and 104, a point at 102 picks whichever comes later in the list.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (line->fromMaster || (line->locked && !includeLocked))
            continue;
        const bool vertical = line->orientation == model::Orientation::vertical;
        const double along = vertical ? point.y() : point.x();
        const double from = vertical ? line->line.y1() : line->line.x1();
        const double to = vertical ? line->line.y2() : line->line.x2();
        // The point must also lie beside the drawn line, so a page guide is not hit far above or
        // below its page.
        if (along < std::min(from, to) - tolerance || along > std::max(from, to) + tolerance)
            continue;
        const double d = std::abs((vertical ? point.x() : point.y()) - line->position);
        if (d <= tolerance && (best == core::kNoId || d < bestDistance)) {
            best = line->guide;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace qv::render
