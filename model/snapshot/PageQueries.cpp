#include "model/snapshot/DocumentData.h"
#include "model/story/PageNumbering.h"
#include "model/snapshot/SnapshotCaches.h"

#include <algorithm>
#include <limits>

namespace qv::model {

using core::Id;

namespace {

/// Upward walks along stored links take at most this many steps, so a damaged chain ends.
constexpr int kMaxChainLength = 64;

QSizeF ownPageSize(const Page& page, const DocumentSettings& settings)
{
    // A malformed size read from a file (−1 × −1) is kept on the page but lays out nothing.
    const bool usable = page.size && page.size->width() > 0 && page.size->height() > 0;
    return usable ? *page.size : settings.pageSize;
}

/// The number after `n`; a damaged start number at the top of the range stays there.
int nextNumber(int n)
{
    return n == std::numeric_limits<int>::max() ? n : n + 1;
}

/// Puts the pages of one spread side by side from x = 0 with a common top edge.
void placeSide(SpreadLayout& spread, Id pageId, const QSizeF& size)
{
    const qreal left = spread.pageRects.isEmpty() ? 0.0 : spread.pageRects.constLast().right();
    const QRectF rect(QPointF(left, 0), size);
    spread.pages.append(pageId);
    spread.pageRects.append(rect);
    spread.bounds = spread.bounds.isNull() ? rect : spread.bounds.united(rect);
}

/// Numbers the document pages from index `from` on, the `from` before it numbered already.
void numberPages(const DocumentData& data, DocumentData::PageLayout& layout, int from)
{
    const int count = int(data.pages.size());
    for (int i = from; i < count; ++i) {
        const Page& page = data.pages.at(i);
        if (i == 0) {
            layout.pageNumbers.append(page.section && !page.section->continueNumbering ? page.section->startAt
                                                                                      : data.settings.startPageNumber);
            layout.sectionStarts.append(0);
        } else if (!page.section) {
            layout.pageNumbers.append(nextNumber(layout.pageNumbers.constLast()));
            layout.sectionStarts.append(layout.sectionStarts.constLast());
        } else {
            layout.pageNumbers.append(page.section->continueNumbering ? nextNumber(layout.pageNumbers.constLast())
                                                                      : page.section->startAt);
            layout.sectionStarts.append(i);
        }
    }
}

/// Groups the document pages from index `from`, which starts a spread, into spreads: lists of
/// page indices.
QList<QList<int>> groupSpreads(const DocumentData& data, const DocumentData::PageLayout& layout, int from)
{
    const DocumentSettings& settings = data.settings;
    QList<QList<int>> groups;
    for (int i = from; i < data.pages.size(); ++i) {
        bool join = false;
        if (i > from && settings.facingPages) {
            if (settings.allowShuffle) {
                const bool odd = (layout.pageNumbers.at(i) & 1) != 0;
                const bool previousEven = (layout.pageNumbers.at(i - 1) & 1) == 0;
                join = odd && previousEven && groups.constLast().size() == 1;
            } else {
                join = data.pages.at(i).keepWithPrevious;
            }
        }
        if (join)
            groups.last().append(i);
        else
            groups.append(QList<int>{i});
    }
    return groups;
}

/// Places the document pages from index `from`, which starts a spread, after the spreads
/// `layout` holds.
void placeDocumentPages(const DocumentData& data, DocumentData::PageLayout& layout, int from)
{
    const QList<QList<int>> groups = groupSpreads(data, layout, from);
    const int first = int(layout.spreads.size());
    for (int g = 0; g < groups.size(); ++g) {
        const int s = first + g;
        const QList<int>& group = groups.at(g);
        SpreadLayout spread;
        spread.index = s;
        for (int k = 0; k < group.size(); ++k) {
            const int pageIndex = group.at(k);
            const Page& page = data.pages.at(pageIndex);
            int side = kPageSideSingle;
            if (data.settings.facingPages) {
                if (group.size() == 1)
                    side = (layout.pageNumbers.at(pageIndex) & 1) != 0 ? kPageSideRight : kPageSideLeft;
                else
                    side = k == 0 ? kPageSideLeft : kPageSideRight;
            }
            placeSide(spread, page.id, ownPageSize(page, data.settings));
            DocumentData::PageLayout::Placement entry;
            entry.pageIndex = pageIndex;
            entry.spread = s;
            entry.position = k;
            entry.side = side;
            entry.rect = spread.pageRects.constLast();
            layout.pagePlacements.append(entry); // the groups hold the pages in index order
            layout.pageIndexes.insert(page.id, pageIndex);
        }
        layout.spreads.append(spread);
    }
}

void placeMasterPages(const DocumentData& data, DocumentData::PageLayout& layout)
{
    for (int j = 0; j < data.masters.size(); ++j) {
        const Master& master = data.masters.at(j);
        SpreadLayout spread;
        spread.master = master.id;
        const int pageCount = int(master.pages.size());
        for (int k = 0; k < pageCount; ++k) {
            const Page& page = master.pages.at(k);
            placeSide(spread, page.id, ownPageSize(page, data.settings));
            DocumentData::PageLayout::Placement entry;
            entry.masterIndex = j;
            entry.masterPageIndex = k;
            entry.position = k;
            entry.side = pageCount < 2 ? kPageSideSingle : (k == 0 ? kPageSideLeft : kPageSideRight);
            entry.rect = spread.pageRects.constLast();
            layout.masterPlacements.insert(page.id, entry);
        }
        layout.masterSpreads.insert(master.id, spread);
    }
}

/// Whether two pages agree in what the page layout reads of them.
bool sameForPageLayout(const Page& a, const Page& b)
{
    return a.id == b.id && a.size == b.size && a.section == b.section && a.keepWithPrevious == b.keepWithPrevious;
}

/// What `data`'s page layout is built from.
DocumentData::PageLayout::Source layoutSource(const DocumentData& data)
{
    return { data.pages, data.settings.pageSize, data.settings.facingPages, data.settings.allowShuffle,
        data.settings.startPageNumber };
}

/// How much of a page layout a later snapshot keeps: the spreads before the one holding the last
/// page both agree on, which more pages may join, and the pages they hold.
struct KeptSpreads
{
    int spreads = 0; ///< spreads kept
    int pages = 0; ///< document pages kept, those of the kept spreads; 0 when nothing is kept
};

/// What `data` keeps of `basis`, a page layout of an earlier snapshot.
KeptSpreads keptSpreads(const DocumentData& data, const DocumentData::PageLayout& basis)
{
    const DocumentData::PageLayout::Source& was = basis.source;
    if (was.pageSize != data.settings.pageSize || was.facingPages != data.settings.facingPages
        || was.allowShuffle != data.settings.allowShuffle || was.startPageNumber != data.settings.startPageNumber)
        return {};
    // Chunks both page lists share hold equal pages: only the pages after them are compared, so
    // that a page added to thousands compares a chunk of them, not all.
    const qsizetype shared = was.pages.sharedPrefix(data.pages);
    const qsizetype common = std::mismatch(was.pages.cbegin() + shared, was.pages.cend(),
                                 data.pages.cbegin() + shared, data.pages.cend(), sameForPageLayout)
                                 .first
        - was.pages.cbegin();
    if (common == 0)
        return {};
    const int spread = basis.value(was.pages.at(common - 1).id).spread;
    if (spread <= 0 || spread >= basis.spreads.size())
        return {};
    const int from = basis.value(basis.spreads.at(spread).pages.constFirst()).pageIndex;
    if (from <= 0 || from >= common)
        return {};
    return { spread, from };
}

/// The page layout of `data`, built on `basis`, the layout of an earlier snapshot, when there is
/// one: it shares the chunks of the spreads and pages kept, and of them copies only the chunks
/// that hold the first spread and page placed again.
std::shared_ptr<const DocumentData::PageLayout> buildPageLayout(
    const DocumentData& data, const DocumentData::PageLayout* basis)
{
    const KeptSpreads kept = basis ? keptSpreads(data, *basis) : KeptSpreads();
    auto layout = kept.pages > 0 ? std::make_shared<DocumentData::PageLayout>(*basis)
                                 : std::make_shared<DocumentData::PageLayout>();
    if (kept.pages > 0) {
        const PageList& was = basis->source.pages;
        for (qsizetype i = kept.pages; i < was.size(); ++i)
            layout->pageIndexes.remove(was.at(i).id);
        layout->spreads.remove(kept.spreads, layout->spreads.size() - kept.spreads);
        layout->pagePlacements.remove(kept.pages, layout->pagePlacements.size() - kept.pages);
        layout->pageNumbers.remove(kept.pages, layout->pageNumbers.size() - kept.pages);
        layout->sectionStarts.remove(kept.pages, layout->sectionStarts.size() - kept.pages);
        layout->masterSpreads.clear();
        layout->masterPlacements.clear();
    }
    numberPages(data, *layout, kept.pages);
    placeDocumentPages(data, *layout, kept.pages);
    placeMasterPages(data, *layout);
    layout->source = layoutSource(data);
    return layout;
}

/// The document's own section, in force where no page starts one.
Section documentSection(const DocumentSettings& settings)
{
    Section section; // arabic numbers, no prefix or marker
    section.startAt = settings.startPageNumber;
    return section;
}

double squaredDistance(const QRectF& rect, const QPointF& point)
{
    const double dx = std::max({rect.left() - point.x(), 0.0, point.x() - rect.right()});
    const double dy = std::max({rect.top() - point.y(), 0.0, point.y() - rect.bottom()});
    return dx * dx + dy * dy;
}

} // namespace

void DocumentData::invalidatePageCache()
{
    std::shared_ptr<const PageLayout> basis;
    if (pageCache) {
        std::lock_guard lock(pageCache->mutex);
        basis = pageCache->pageLayout ? pageCache->pageLayout : pageCache->pageLayoutBasis;
    }
    pageCache = std::make_shared<Caches>();
    pageCache->pageLayoutBasis = std::move(basis);
}

void DocumentData::invalidateObjectCache()
{
    objectCache = std::make_shared<Caches>();
}

void DocumentData::invalidateStyleCache()
{
    styleCache = std::make_shared<Caches>();
}

const DocumentData::PageLayout& DocumentData::pageLayoutCache() const
{
    // The structure is never changed once stored, so readers use it after unlocking.
    std::lock_guard lock(pageCache->mutex);
    if (!pageCache->pageLayout) {
        pageCache->pageLayout = buildPageLayout(*this, pageCache->pageLayoutBasis.get());
        pageCache->pageLayoutBasis.reset();
    }
    return *pageCache->pageLayout;
}

const Page* DocumentData::page(Id id) const
{
    const PageLayout& layout = pageLayoutCache();
    const auto* it = layout.find(id);
    if (!it)
        return nullptr;
    if (it->pageIndex >= 0)
        return &pages.at(it->pageIndex);
    return &masters.at(it->masterIndex).pages.at(it->masterPageIndex);
}

int DocumentData::pageIndex(Id id) const
{
    const PageLayout& layout = pageLayoutCache();
    return layout.value(id).pageIndex;
}

PagePlacement DocumentData::pagePlacement(Id id) const
{
    const PageLayout& layout = pageLayoutCache();
    const auto* it = layout.find(id);
    if (!it)
        return {};
    PagePlacement placement;
    if (it->pageIndex >= 0) {
        placement.page = &pages.at(it->pageIndex);
    } else {
        const Master& owner = masters.at(it->masterIndex);
        placement.page = &owner.pages.at(it->masterPageIndex);
        placement.master = owner.id;
    }
    placement.index = it->pageIndex;
    placement.spread = it->spread;
    placement.position = it->position;
    placement.side = it->side;
    placement.rect = it->rect;
    return placement;
}

QRectF DocumentData::pageRect(Id id) const
{
    return pageLayoutCache().value(id).rect;
}

int DocumentData::pageSide(Id id) const
{
    return pageLayoutCache().value(id).side;
}

QSizeF DocumentData::pageSize(Id id) const
{
    const Page* found = page(id);
    return found ? ownPageSize(*found, settings) : settings.pageSize;
}

int DocumentData::pageNumber(int index) const
{
    return pageLayoutCache().pageNumbers.value(index, 0);
}

int DocumentData::sectionStartIndex(int index) const
{
    return pageLayoutCache().sectionStarts.value(index, 0);
}

Section DocumentData::sectionAt(int index) const
{
    const int start = sectionStartIndex(index);
    if (start >= 0 && start < pages.size() && pages.at(start).section)
        return *pages.at(start).section;
    return documentSection(settings);
}

QString DocumentData::pageLabelAt(int index) const
{
    if (index < 0 || index >= pages.size())
        return {};
    const Section section = sectionAt(index);
    const QString number = formatStyledNumber(pageNumber(index), section.style);
    return section.includePrefix ? section.prefix + number : number;
}

QString DocumentData::pageLabel(Id id) const
{
    const PageLayout& layout = pageLayoutCache();
    const auto* it = layout.find(id);
    if (!it)
        return {};
    if (it->pageIndex >= 0)
        return pageLabelAt(it->pageIndex);
    return masters.at(it->masterIndex).prefix;
}

SpreadLayout DocumentData::spread(int index) const
{
    return pageLayoutCache().spreads.value(index);
}

int DocumentData::spreadCount() const
{
    return int(pageLayoutCache().spreads.size());
}

int DocumentData::spreadIndexOf(Id id) const
{
    return pageLayoutCache().value(id).spread;
}

SpreadLayout DocumentData::spreadOf(Id id) const
{
    const PageLayout& layout = pageLayoutCache();
    const auto* it = layout.find(id);
    if (!it)
        return {};
    if (it->pageIndex >= 0)
        return layout.spreads.value(it->spread);
    return layout.masterSpreads.value(masters.at(it->masterIndex).id);
}

SpreadLayout DocumentData::masterSpread(Id master) const
{
    return pageLayoutCache().masterSpreads.value(master);
}

QRectF DocumentData::marginRect(Id id) const
{
    const PagePlacement placement = pagePlacement(id);
    if (!placement.page)
        return {};
    const core::Sides& margins = placement.page->margins;
    // In a facing spread the `left` margin is the inside one, which lies on the right of a left page.
    const bool leftPage = placement.side == kPageSideLeft;
    const double atLeft = leftPage ? margins.right : margins.left;
    const double atRight = leftPage ? margins.left : margins.right;
    return placement.rect.adjusted(atLeft, margins.top, -atRight, -margins.bottom);
}

QList<QRectF> DocumentData::columnRects(Id id) const
{
    const Page* found = page(id);
    if (!found)
        return {};
    const QRectF margin = marginRect(id);
    const int count = found->columns.count >= 2 ? found->columns.count : 1;
    const double gutter = count > 1 ? found->columns.gutter : 0.0;
    const double width = (margin.width() - (count - 1) * gutter) / count;
    QList<QRectF> columns;
    columns.reserve(count);
    for (int i = 0; i < count; ++i)
        columns.append(QRectF(margin.left() + i * (width + gutter), margin.top(), width, margin.height()));
    return columns;
}

Id DocumentData::pageAt(const SpreadLayout& spread, QPointF point) const
{
    const qsizetype count = std::min(spread.pages.size(), spread.pageRects.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (spread.pageRects.at(i).contains(point))
            return spread.pages.at(i);
    }
    Id nearest = core::kNoId;
    double best = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i < count; ++i) {
        const double distance = squaredDistance(spread.pageRects.at(i), point);
        if (distance < best) {
            best = distance;
            nearest = spread.pages.at(i);
        }
    }
    return nearest;
}

QList<Id> DocumentData::masterChain(Id masterId) const
{
    QList<Id> chain;
    Id current = masterId;
    while (current != core::kNoId) {
        if (chain.size() >= kMaxChainLength || chain.contains(current))
            break;
        const Master* found = master(current);
        if (!found)
            break;
        chain.prepend(current);
        current = found->basedOn;
    }
    return chain;
}

Id DocumentData::masterPageId(Id masterId, int side) const
{
    const Master* found = master(masterId);
    if (!found || found->pages.isEmpty())
        return core::kNoId;
    if (side == kPageSideRight && found->pages.size() >= 2)
        return found->pages.at(1).id;
    return found->pages.constFirst().id;
}

} // namespace qv::model
