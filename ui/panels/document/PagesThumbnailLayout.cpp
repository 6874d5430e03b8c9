// The Pages thumbnail view's geometry: the masters area and the spread grid laid out from the
// snapshot, and the hit tests and drop targets computed from them.

#include "ui/panels/document/PagesThumbnailView.h"

#include "model/snapshot/DocumentData.h"
#include "render/thumbnails/Thumbnails.h"
#include "ui/widgets/theme/Theme.h"

#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

using core::Id;

constexpr int kOuterMargin = 8;
constexpr int kHeaderPadding = 8;
constexpr int kLabelPadding = 4;
constexpr int kMinimumThumbWidth = 12;
constexpr int kMaximumThumbAspect = 3;
constexpr int kMasterItemMinimumWidth = 64;
constexpr int kMasterItemPadding = 14;
constexpr int kMasterItemGap = 4;
constexpr int kMasterRowGap = 8;
// Each inset is half the matching cell padding, 12 of 24 and 7 of 14, so a spread as wide as the
// widest one sits centred in its cell.
constexpr int kSpreadInsetByHand = 12;
constexpr int kSpreadInset = 7;
/// Spread cells arranged by hand are 10 pixels wider, for the gaps a drop between spreads aims at.
constexpr int kCellPaddingByHand = 24;
constexpr int kCellPadding = 14;
constexpr int kRowPadding = 10;
constexpr int kBottomMargin = 8;
/// How far left of a spread a drop counts as beside it rather than at its start.
constexpr int kSpreadEdgeSlack = 2;
/// A drop this far above the spread grid drops nothing.
constexpr int kAboveGridSlack = 4;
constexpr int kMinimumSingleStep = 8;

} // namespace

// Rebuilds all cells from the panel's current snapshot and keeps that snapshot in m_laidOut for
// inStepWith. The rectangles are in content coordinates, with y 0 at the top of the masters header
// whatever the scroll position. Without a snapshot or a width the cells stay empty, so hit tests
// find nothing, and the null pages header makes paintEvent stop after the background.
void PagesThumbnailView::relayout()
{
    m_pageCells.clear();
    m_spreadCells.clear();
    m_masterCells.clear();
    m_pageIndexById.clear();
    m_masterPageRects.clear();
    m_noneRect = m_mastersHeaderRect = m_pagesHeaderRect = QRect();
    m_contentHeight = 0;
    m_laidOut = m_panel->documentData();
    const int width = viewport()->width();
    if (m_laidOut && width > 0) {
        const model::DocumentData& snapshot = *m_laidOut;
        const int lineHeight = QFontMetrics(Theme::smallFont()).height();
        m_labelHeight = lineHeight + kLabelPadding;
        m_thumbHeight = m_panel->thumbHeight();
        const QSizeF page = snapshot.settings.pageSize;
        // Cells share the document's page proportions, even for pages with a size of their own. A
        // 210 by 297 page at height 68 gives 210 * 68 / 297, rounded to 48 pixels. The divisor is
        // at least 1 in case the height is zero, and extreme formats are held between 12 pixels
        // and three times the height.
        m_thumbWidth = std::clamp(int(std::lround(page.width() * m_thumbHeight / std::max(page.height(), 1.0))),
            kMinimumThumbWidth, kMaximumThumbAspect * m_thumbHeight);
        m_mastersHeaderRect = QRect(0, 0, width, lineHeight + kHeaderPadding);
        m_noneRect = QRect(kOuterMargin, lineHeight + 10, width - 2 * kOuterMargin, m_labelHeight + 2);
        // With a line height of 14 the [None] item covers 24 to 43 and y starts at 48.
        // layoutMasters moves y below its rows, and m_pagesTop has to be set from the result
        // before layoutSpreads places cells on it.
        int y = lineHeight + 14 + m_noneRect.height();
        layoutMasters(snapshot, width, &y);
        m_pagesHeaderRect = QRect(0, y + 2, width, lineHeight + kHeaderPadding);
        m_pagesTop = y + lineHeight + 12;
        layoutSpreads(snapshot, width);
    } else {
        m_laidOut.reset();
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(std::max(kMinimumSingleStep, m_rowHeight / 3));
    if (render::Thumbnails* thumbs = m_panel->thumbnails())
        thumbs->setQueueLimit(thumbnailsOnTwoScreens());
    viewport()->update();
}

// Flows the masters from left to right and wraps them into rows. On entry y is the top of the
// first row; on return it lies below the last row, or is unchanged when there are no masters.
void PagesThumbnailView::layoutMasters(const model::DocumentData& snapshot, int width, int* y)
{
    const int rowStep = m_labelHeight + m_thumbHeight;
    int x = kOuterMargin;
    for (const model::Master& master : snapshot.masters) {
        const int pages = std::max(1, int(master.pages.size()));
        const int itemWidth = std::max(pages * m_thumbWidth, kMasterItemMinimumWidth);
        // The first item of a row never wraps, so one wider than the view does not leave an empty
        // row above it. At width 264 with 48-pixel thumbnails a two-page master takes 96 + 14 =
        // 110 pixels: items start at 8 and 122, and the third would end at 346, past 256, so it
        // wraps.
        if (x > kOuterMargin && x + itemWidth + kMasterItemPadding > width - kOuterMargin) {
            x = kOuterMargin;
            *y += rowStep + kMasterRowGap;
        }
        MasterCell cell;
        cell.master = master.id;
        cell.rect = QRect(x, *y, itemWidth + kMasterItemPadding, rowStep + 6);
        // Centres the thumbnails by their real page count. One 48-pixel page in the minimum item
        // of 64 + 14 starts (78 - 48) / 2 = 15 pixels in.
        const int x0 = x + (itemWidth + kMasterItemPadding - int(master.pages.size()) * m_thumbWidth) / 2;
        for (int i = 0; i < master.pages.size(); ++i) {
            const QRect rect(x0 + i * m_thumbWidth, *y + 3, m_thumbWidth, m_thumbHeight);
            cell.pages.append(master.pages.at(i).id);
            cell.pageRects.append(rect);
            m_masterPageRects.insert(master.pages.at(i).id, rect);
        }
        m_masterCells.append(cell);
        x += itemWidth + kMasterItemPadding + kMasterItemGap;
    }
    if (!snapshot.masters.isEmpty())
        *y += rowStep + kMasterRowGap;
}

// Works in two passes, because the column width depends on the widest spread: the first counts the
// pages of the spreads, the second places the cells. Needs m_thumbWidth, m_thumbHeight,
// m_labelHeight and m_pagesTop from relayout.
void PagesThumbnailView::layoutSpreads(const model::DocumentData& snapshot, int width)
{
    const int spreadCount = snapshot.spreadCount();
    const int pageCount = int(snapshot.pages.size());
    m_pageCells.fill(PageCell {}, pageCount);
    m_spreadCells.fill(SpreadCell {}, spreadCount);
    QList<bool> loneRight(spreadCount, false);
    int maxPages = 1;
    int first = 0;
    for (int i = 0; i < spreadCount; ++i) {
        const model::SpreadLayout spread = snapshot.spread(i);
        // Spreads take consecutive pages, so the first page is a running sum: spreads of 1, 2 and
        // 2 pages start at indices 0, 1 and 3.
        m_spreadCells[i].firstPage = first;
        m_spreadCells[i].pageCount = int(spread.pages.size());
        first += int(spread.pages.size());
        maxPages = std::max(maxPages, int(spread.pages.size()));
        // A page alone on side 2 of a facing-pages document is drawn one thumbnail further right,
        // leaving the place beside it empty.
        loneRight[i] = snapshot.settings.facingPages && spread.pages.size() == 1 && snapshot.pageSide(spread.pages.first()) == 2;
    }
    if (spreadCount == 0)
        maxPages = 1;
    m_keepSpreads = m_panel->keepSpreads();
    m_spreadInset = m_keepSpreads ? kSpreadInsetByHand : kSpreadInset;
    // Facing pages reserve at least two widths even when no spread has two pages, so a shifted
    // single page still fits in its cell.
    const int widest = snapshot.settings.facingPages ? std::max(2, maxPages) : maxPages;
    m_cellWidth = (m_keepSpreads ? kCellPaddingByHand : kCellPadding) + widest * m_thumbWidth;
    m_rowHeight = m_labelHeight + m_thumbHeight + kRowPadding;
    // At least one column, since later code divides by it, and no more than there are spreads, so
    // that a few spreads are centred. With width 264 and cells of 110, 248 / 110 gives 2 columns
    // and a left edge of (264 - 220) / 2 = 22.
    m_columns = std::min(std::max(1, (width - 2 * kOuterMargin) / m_cellWidth), std::max(1, spreadCount));
    m_gridLeft = std::max(0, (width - m_cellWidth * m_columns) / 2);
    for (int i = 0; i < spreadCount; ++i) {
        SpreadCell& cell = m_spreadCells[i];
        cell.rect = QRect(m_gridLeft + m_cellWidth * (i % m_columns), m_pagesTop + m_rowHeight * (i / m_columns),
            m_cellWidth, m_rowHeight);
        const int shift = loneRight.at(i) ? 1 : 0;
        for (int j = 0; j < cell.pageCount; ++j) {
            const int k = cell.firstPage + j;
            if (k >= pageCount)
                break;
            const Id id = snapshot.pages.at(k).id;
            m_pageCells[k] = { id,
                QRect(cell.rect.x() + (j + shift) * m_thumbWidth + m_spreadInset, cell.rect.y() + 3, m_thumbWidth,
                    m_thumbHeight),
                i };
            m_pageIndexById.insert(id, k);
        }
    }
    // Rounds the row count up: 5 spreads in 2 columns make (5 + 1) / 2 = 3 rows, and no spreads
    // make none.
    m_contentHeight = (spreadCount + m_columns - 1) / m_columns * m_rowHeight + m_pagesTop + kBottomMargin;
}

int PagesThumbnailView::thumbnailsOnTwoScreens() const
{
    if (m_spreadCells.isEmpty())
        return render::Thumbnails::kDefaultQueueLimit;
    int pagesPerSpread = 1;
    for (const SpreadCell& cell : m_spreadCells)
        pagesPerSpread = std::max(pagesPerSpread, cell.pageCount);
    // A partly shown row at either end counts whole.
    const int rows = viewport()->height() / std::max(1, m_rowHeight) + 2;
    // A viewport of 420 with rows of 96 counts 4 + 2 = 6 rows. With 2 columns, 2 pages per spread
    // and 2 master pages that is 2 * (24 + 2) = 52.
    return std::max(1, 2 * (rows * m_columns * pagesPerSpread + int(m_masterPageRects.size())));
}

// Whether the cell indices still fit the given snapshot, which painting, tool tips and followEdits
// need before they use both together. Pages are compared by id and order, masters by id, order and
// page count. A change of content, labels or sizes alone leaves the result true.
bool PagesThumbnailView::inStepWith(const model::DocumentData& snapshot) const
{
    if (!m_laidOut)
        return false;
    if (m_laidOut.get() == &snapshot)
        return true;
    if (snapshot.pages.size() != m_pageCells.size() || snapshot.masters.size() != m_masterCells.size())
        return false;
    for (int i = 0; i < m_pageCells.size(); ++i) {
        if (snapshot.pages.at(i).id != m_pageCells.at(i).page)
            return false;
    }
    for (int i = 0; i < m_masterCells.size(); ++i) {
        const model::Master& master = snapshot.masters.at(i);
        const MasterCell& cell = m_masterCells.at(i);
        if (master.id != cell.master || master.pages.size() != cell.pages.size())
            return false;
    }
    return true;
}

QPoint PagesThumbnailView::contentPoint(const QPoint& viewportPoint) const
{
    return viewportPoint + QPoint(0, verticalScrollBar()->value());
}

// With clamp false a point outside the grid or in an unused place gives -1. With clamp true the
// nearest place is returned, which may lie past the last spread: 5 spreads in 2 columns can give
// 5, so callers compare the result with the spread count.
int PagesThumbnailView::spreadIndexAt(const QPoint& p, bool clamp) const
{
    const int spreads = int(m_spreadCells.size());
    if (spreads == 0)
        return -1;
    // Integer division rounds toward zero, so a point just above the grid also yields row 0; the
    // strict case therefore tests y itself.
    int row = (p.y() - m_pagesTop) / m_rowHeight;
    int column = p.x() < m_gridLeft ? -1 : (p.x() - m_gridLeft) / m_cellWidth;
    const int rows = (spreads + m_columns - 1) / m_columns;
    if (!clamp) {
        const int index = row * m_columns + column;
        return p.y() >= m_pagesTop && row < rows && column >= 0 && column < m_columns && index < spreads ? index : -1;
    }
    if (p.y() < m_pagesTop)
        row = 0;
    row = std::clamp(row, 0, rows - 1);
    column = std::clamp(column, 0, m_columns - 1);
    return row * m_columns + column;
}

int PagesThumbnailView::pageIndexAt(const QPoint& p, bool* onLabel) const
{
    if (onLabel)
        *onLabel = false;
    const int spread = spreadIndexAt(p, false);
    if (spread < 0)
        return -1;
    const SpreadCell& cell = m_spreadCells.at(spread);
    for (int k = cell.firstPage; k < cell.firstPage + cell.pageCount && k < m_pageCells.size(); ++k) {
        const QRect& rect = m_pageCells.at(k).rect;
        if (rect.contains(p))
            return k;
        // The label strip under a thumbnail counts as its page too, and onLabel tells the two
        // apart.
        if (QRect(rect.x(), rect.bottom() + 1, rect.width(), m_labelHeight + 2).contains(p)) {
            if (onLabel)
                *onLabel = true;
            return k;
        }
    }
    return -1;
}

// The pointer leads into m_masterCells and is good only until the next relayout.
const PagesThumbnailView::MasterCell* PagesThumbnailView::masterCellAt(const QPoint& p) const
{
    for (const MasterCell& cell : m_masterCells) {
        if (cell.rect.contains(p))
            return &cell;
    }
    return nullptr;
}

// Returns the index of the page the drop goes in front of, or the page count to append; -1 means
// no drop. The point is clamped to the nearest spread, so the margins beside the grid work as
// well.
int PagesThumbnailView::insertionIndexAt(const QPoint& p, QRect* indicator) const
{
    const int spreads = int(m_spreadCells.size());
    if (spreads == 0 || p.y() < m_pagesTop - kAboveGridSlack)
        return -1;
    const auto bar = [indicator](int x, const QRect& page) {
        if (indicator)
            *indicator = QRect(x, page.top() - 2, 3, page.height() + 4);
    };
    const int s = spreadIndexAt(p, true);
    if (s >= spreads) {
        bar(m_pageCells.constLast().rect.right() + 2, m_pageCells.constLast().rect);
        return int(m_pageCells.size());
    }
    const SpreadCell& cell = m_spreadCells.at(s);
    for (int k = cell.firstPage; k < cell.firstPage + cell.pageCount; ++k) {
        const QRect& rect = m_pageCells.at(k).rect;
        // The first page whose centre lies right of the pointer takes the drop in front of it.
        // With pages at 29 and 77, each 48 wide, the centres are 52 and 100: x 60 lands between
        // them, x 110 after both.
        if (rect.center().x() > p.x()) {
            bar(k == cell.firstPage ? rect.left() - 4 : rect.left() - 1, rect);
            return k;
        }
    }
    const QRect& last = m_pageCells.at(cell.firstPage + cell.pageCount - 1).rect;
    bar(last.right() + 2, last);
    return cell.firstPage + cell.pageCount;
}

int PagesThumbnailView::dropTargetAt(const QPoint& p, QRect* indicator, PagesDropMode* mode) const
{
    int index = insertionIndexAt(p, indicator);
    *mode = PagesDropMode::Auto;
    if (!m_keepSpreads || index < 0)
        return index;
    *mode = PagesDropMode::NewSpread;
    // Past the last spread the page count stands as the index, and the pages form a new spread at
    // the end.
    const int s = spreadIndexAt(p, true);
    if (s >= m_spreadCells.size())
        return index;
    const SpreadCell& cell = m_spreadCells.at(s);
    const QRect& first = m_pageCells.at(cell.firstPage).rect;
    const QRect& last = m_pageCells.at(cell.firstPage + cell.pageCount - 1).rect;
    const auto bar = [indicator, &first](int x) {
        if (indicator)
            *indicator = QRect(x, first.top() - 2, 3, first.height() + 4);
    };
    // The slack decides between beside and inside. With pages covering 24 to 119, x below 22 or
    // above 121 is beside the spread and moves the bar out to the cell's edge, at 11 or 130.
    // Anything between joins the spread, at its start when the index is its first page.
    if (p.x() < first.left() - kSpreadEdgeSlack) {
        index = cell.firstPage;
        bar(first.left() - m_spreadInset - 1);
    } else if (p.x() > last.right() + kSpreadEdgeSlack) {
        index = cell.firstPage + cell.pageCount;
        bar(last.right() + m_spreadInset - 1);
    } else {
        *mode = index == cell.firstPage ? PagesDropMode::SpreadStart : PagesDropMode::IntoSpread;
    }
    return index;
}

void PagesThumbnailView::ensurePageVisible(Id page)
{
    const auto found = m_pageIndexById.constFind(page);
    if (found != m_pageIndexById.constEnd())
        scrollSpreadIntoView(m_pageCells.at(*found).spread);
}

// Scrolls no further than needed. A row taller than the viewport is aligned by its top when that
// lies above the view.
void PagesThumbnailView::scrollSpreadIntoView(int spread)
{
    if (spread < 0 || spread >= m_spreadCells.size())
        return;
    const QRect& rect = m_spreadCells.at(spread).rect;
    QScrollBar* bar = verticalScrollBar();
    if (rect.top() < bar->value())
        bar->setValue(rect.top());
    else if (rect.bottom() > bar->value() + viewport()->height())
        bar->setValue(rect.bottom() - viewport()->height());
}

void PagesThumbnailView::updateThumbnail(Id page)
{
    // Document pages are looked up first, then master pages. An id with no cell leaves the
    // rectangle null and repaints nothing.
    QRect rect;
    const auto found = m_pageIndexById.constFind(page);
    if (found != m_pageIndexById.constEnd())
        rect = m_pageCells.at(*found).rect;
    else
        rect = m_masterPageRects.value(page);
    // The extra 3 pixels cover the selection frame and the dotted focus frame, which are drawn
    // outside the thumbnail.
    if (!rect.isNull())
        viewport()->update(rect.translated(0, -verticalScrollBar()->value()).adjusted(-3, -3, 3, 3));
}

} // namespace qv::ui
