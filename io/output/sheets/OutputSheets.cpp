/*
 * Turns requested page indexes into output sheets and works out how far bleed reaches past their
 * edges. collectOutputItems looks up the placement and spread of a page and fills a sheet from one
 * page or from the whole spread. The sides and no-bleed flags stored there are what sheetBleed
 * later reads, so a sheet must be filled before its bleed is asked for.
 */
#include "io/output/sheets/OutputSheets.h"

#include "model/snapshot/DocumentData.h"

#include <QSet>

#include <algorithm>

namespace qv::io {

namespace {

void fillSpreadSheet(
    const model::DocumentData& document, const model::SpreadLayout& spread, OutputSheet& sheet)
{
    // The whole spread goes on the sheet, including pages that were not requested.
    for (const core::Id page : spread.pages)
        sheet.pageIndexes.append(document.pageIndex(page));
    sheet.rect = spread.bounds;
    if (!spread.pages.isEmpty()) {
        sheet.leftSide = document.pageSide(spread.pages.constFirst());
        sheet.rightSide = document.pageSide(spread.pages.constLast());
    }
}

void fillPageSheet(const model::PagePlacement& placement, const model::SpreadLayout& spread, int pageIndex,
    OutputSheet& sheet)
{
    sheet.pageIndexes = { pageIndex };
    sheet.rect = placement.rect;
    // Position 0 of a two-page spread bleeds on the left but not on the right, since 0 + 1 < 2;
    // position 1 is the reverse.
    sheet.noBleedLeft = placement.position > 0;
    sheet.noBleedRight = placement.position + 1 < spread.pages.size();
    sheet.leftSide = placement.side;
    sheet.rightSide = placement.side;
}

} // namespace

QList<OutputSheet> collectOutputItems(
    const model::DocumentData& document, const QList<int>& pageIndexes, bool spreads)
{
    QList<OutputSheet> sheets;
    QSet<int> emitted;
    for (const int index : pageIndexes) {
        if (index < 0 || index >= document.pages.size())
            continue;
        const model::PagePlacement placement = document.pagePlacement(document.pages.at(index).id);
        if (!placement.page)
            continue;
        const model::SpreadLayout spread = document.spread(placement.spread);
        OutputSheet sheet;
        sheet.spread = placement.spread;
        if (spreads) {
            // Requests for two pages of one spread give one sheet; in page mode a repeated index
            // gives a repeated sheet.
            if (emitted.contains(placement.spread))
                continue;
            emitted.insert(placement.spread);
            fillSpreadSheet(document, spread, sheet);
        } else {
            fillPageSheet(placement, spread, index, sheet);
        }
        sheet.label = document.pageLabelAt(sheet.pageIndexes.isEmpty() ? -1 : sheet.pageIndexes.constFirst());
        sheets.append(sheet);
    }
    return sheets;
}

QMarginsF sheetBleed(
    const model::DocumentData& document, const OutputSheet& sheet, const core::Sides& amounts)
{
    const bool facing = document.settings.facingPages;
    // A left page's left edge is its outside; its right edge is the spine.
    double left = facing && sheet.leftSide == model::kPageSideLeft ? amounts.right : amounts.left;
    // On facing pages `left` holds the inside amount and `right` the outside. With left 3 and
    // right 9, a lone left page gets 9 on its left edge and 3 on its right, while a left-right
    // spread gets 9 on both.
    double right = facing && sheet.rightSide == model::kPageSideLeft ? amounts.left : amounts.right;
    if (sheet.noBleedLeft)
        left = 0;
    if (sheet.noBleedRight)
        right = 0;
    return { std::max(left, 0.0), std::max(amounts.top, 0.0), std::max(right, 0.0),
        std::max(amounts.bottom, 0.0) };
}

QMarginsF maxMargins(const QMarginsF& a, const QMarginsF& b)
{
    return { std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
        std::max(a.bottom(), b.bottom()) };
}

} // namespace qv::io
