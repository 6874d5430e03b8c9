// What the Pages panel does with drops and moves: pages moved to an insertion index, masters
// dropped on pages or between them, and the spread breaks settled around them when spreads are
// arranged by hand.

#include "ui/panels/document/PagesPanel.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"

#include <QHash>

#include <algorithm>

namespace qv::ui {

namespace {

using core::Id;

/// Whether the page at `index` of the document has `keepWithPrevious`.
bool joinsPrevious(const model::DocumentData& data, int index)
{
    // An index outside the page list counts as not joined, so callers may ask about the position
    // just past the last page.
    return index >= 0 && index < data.pages.size() && data.pages.at(index).keepWithPrevious;
}

/// The pages that lose the start of their spread when the pages of `moved` leave: not moved
/// themselves and joined to the page before them, where walking back over joined moved pages
/// ends at a moved page that starts its spread.
QList<Id> orphansOfMove(const model::DocumentData& data, const QSet<int>& moved)
{
    // With pages A, B and C where B and C are joined, moving A orphans B only, because C still
    // follows the unmoved B. Moving A and B orphans C. Moving B alone orphans nothing, since the
    // walk back from C ends at the unmoved A.
    QList<Id> orphans;
    // Page 0 is skipped because it has no page before it to lose.
    for (int i = 1; i < data.pages.size(); ++i) {
        if (moved.contains(i) || !data.pages.at(i).keepWithPrevious)
            continue;
        for (int j = i - 1; j >= 0; --j) {
            if (!moved.contains(j))
                break;
            if (!data.pages.at(j).keepWithPrevious) {
                orphans.append(data.pages.at(i).id);
                break;
            }
        }
    }
    return orphans;
}

} // namespace

bool PagesPanel::dropMasterOnPages(Id master, const QList<Id>& pages)
{
    if (!document() || pages.isEmpty())
        return false;
    return editInTransaction(tr("Apply Master"), [&](model::Document& doc) { doc.applyMaster(pages, master); });
}

bool PagesPanel::dropMasterOnPagesArea(Id master, int index, PagesDropMode mode)
{
    const auto data = documentData();
    if (!data)
        return false;
    const int count = int(data->pages.size());
    // Only the upper end is clamped here; a negative index is passed on as it is.
    index = std::min(index, count);
    const bool byHand = keepSpreads();
    // When the page now at the index is joined to the one before it, the drop falls inside a
    // spread and the new page joins it. At a spread boundary or at the end it gets a spread of its
    // own.
    if (byHand && mode == PagesDropMode::Auto)
        mode = index < count && joinsPrevious(*data, index) ? PagesDropMode::IntoSpread : PagesDropMode::NewSpread;
    QList<Id> added;
    const bool changed = editInTransaction(tr("Insert Page"), [&](model::Document& doc) {
        // The insertion and its break changes share one transaction. Both extra lists are empty
        // because no page leaves its old place.
        added = doc.insertPages(index, 1, master);
        if (byHand && !added.isEmpty())
            settleSpreadBreaks(doc, added, mode, {}, {});
    });
    if (changed && !added.isEmpty())
        setSelectedPages(added);
    return changed;
}

bool PagesPanel::dropPages(const QList<Id>& pages, int index, PagesDropMode mode)
{
    const auto data = documentData();
    if (!data)
        return false;
    QList<int> indexes;
    for (const Id id : pages) {
        const int at = data->pageIndex(id);
        if (at >= 0 && !indexes.contains(at))
            indexes.append(at);
    }
    if (indexes.isEmpty())
        return false;
    std::sort(indexes.begin(), indexes.end());
    const int count = int(data->pages.size());
    const int target = std::min(index, count);
    // The target counts positions with the block still in place, while the move needs the position
    // once the block is taken out. Moving pages 1 and 2 to index 5 gives 5 - 2 = 3.
    const int to = target - int(std::count_if(indexes.cbegin(), indexes.cend(), [target](int at) { return at < target; }));
    // The order stays the same only if the block already sits at the result without gaps. Pages 1
    // and 2 dropped at 3 give 1 and count as unchanged; pages 1 and 3 dropped at 2 also give 1,
    // but 3 is not 1 + 1, so they move.
    bool unchanged = true;
    for (int i = 0; i < indexes.size(); ++i)
        unchanged = unchanged && indexes.at(i) == to + i;
    const bool byHand = keepSpreads();
    // An explicit mode can still change the breaks around pages that stay put, so only a drop
    // without one ends here.
    if (unchanged && !(byHand && mode != PagesDropMode::Auto))
        return false;

    QList<Id> block;
    for (const int at : std::as_const(indexes))
        block.append(data->pages.at(at).id);
    // These positions, and the joins and orphans taken from them, describe the order before the
    // move and have to be worked out before the transaction starts.
    const QSet<int> moved(indexes.cbegin(), indexes.cend());
    QSet<Id> innerJoins;
    QList<Id> orphans;
    if (byHand) {
        // A target page that is itself moving says nothing about the page that will follow the
        // block, so its join is ignored and the block gets a new spread.
        if (mode == PagesDropMode::Auto)
            mode = target < count && !moved.contains(target) && joinsPrevious(*data, target) ? PagesDropMode::IntoSpread
                                                                                          : PagesDropMode::NewSpread;
        // Joins inside the block survive only between pages that were direct neighbours. For
        // positions 2, 3 and 5 with 3 and 5 joined, only 3 is kept, because page 4 stays behind.
        for (int i = 1; i < indexes.size(); ++i) {
            if (indexes.at(i) == indexes.at(i - 1) + 1 && joinsPrevious(*data, indexes.at(i)))
                innerJoins.insert(block.at(i));
        }
        orphans = orphansOfMove(*data, moved);
    }
    const bool changed = editInTransaction(block.size() == 1 ? tr("Move Page") : tr("Move Pages"), [&](model::Document& doc) {
        if (!unchanged)
            doc.movePages(block, to);
        if (byHand)
            settleSpreadBreaks(doc, block, mode, innerJoins, orphans);
    });
    if (changed)
        setSelectedPages(block);
    return changed;
}

// Expects the block to be in place already, as one unbroken run in the given order, since the page
// after it is found by adding the block's size to the position of its first page.
void PagesPanel::settleSpreadBreaks(model::Document& doc, const QList<Id>& block, PagesDropMode mode,
    const QSet<Id>& innerJoins, const QList<Id>& orphans)
{
    const auto data = doc.data();
    if (block.isEmpty() || data->pageIndex(block.constFirst()) < 0)
        return;
    const int nextIndex = data->pageIndex(block.constFirst()) + int(block.size());
    const Id next = nextIndex < data->pages.size() ? data->pages.at(nextIndex).id : core::kNoId;
    // The wanted flag of each page; a later entry replaces an earlier one.
    QHash<Id, bool> wanted;
    // QHash has no fixed iteration order, so this list keeps the pages in the order they were
    // first wanted.
    QList<Id> order;
    const auto want = [&](Id page, bool join) {
        if (!wanted.contains(page))
            order.append(page);
        wanted.insert(page, join);
    };
    // Orphans come first so that the rules below can still overrule them when an orphan turns out
    // to be the page after the block.
    for (const Id page : orphans)
        want(page, false);
    for (const Id page : block)
        want(page, mode != PagesDropMode::NewSpread || innerJoins.contains(page));
    if (mode == PagesDropMode::NewSpread) {
        want(block.constFirst(), false);
        // Without this a page that was joined to its old neighbour would hang on to the last page
        // of the block.
        if (next != core::kNoId)
            want(next, false);
    } else if (mode == PagesDropMode::SpreadStart) {
        // If the next page sits inside a spread, the block's first page joins that spread too;
        // otherwise the block becomes its new start. An orphan's join pointed at pages that have
        // left, so it does not count.
        const bool nextJoined = next != core::kNoId && joinsPrevious(*data, nextIndex) && !orphans.contains(next);
        want(block.constFirst(), nextJoined);
        if (next != core::kNoId)
            want(next, true);
    }
    QList<Id> splits;
    QList<Id> joins;
    for (const Id page : std::as_const(order)) {
        const int at = data->pageIndex(page);
        if (at < 0)
            continue;
        const bool current = data->pages.at(at).keepWithPrevious;
        if (current && !wanted.value(page))
            splits.append(page);
        else if (!current && wanted.value(page))
            joins.append(page);
    }
    // The second argument is the wanted join: false starts a new spread and true keeps the page
    // with the one before. Pages already in the wanted state are in neither list.
    if (!splits.isEmpty())
        doc.setSpreadBreak(splits, false);
    if (!joins.isEmpty())
        doc.setSpreadBreak(joins, true);
}

} // namespace qv::ui
