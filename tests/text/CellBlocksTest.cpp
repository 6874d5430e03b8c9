/*
 * Checks a list of shared block pointers, stored in runs of kRunLength cells, that copies can
 * share. Writing to one copy or resizing it must leave the other as it was, and forEachDiffering
 * must report the indices at which the two hold different blocks. The tests write on both sides of
 * a run boundary and in a short last run, where a write could reach a copy.
 */
#include "text/compose/BlockRecords.h"
#include "text/compose/CellBlocks.h"

#include <gtest/gtest.h>

#include <memory>

using qv::text::detail::BlockLayout;
using qv::text::detail::CellBlocks;

namespace {

constexpr qsizetype kRun = CellBlocks::kRunLength;

std::shared_ptr<const BlockLayout> block(int story)
{
    auto b = std::make_shared<BlockLayout>();
    b->story = story;
    return b;
}

/// The indices `forEachDiffering` reports of `a` against `b`.
QList<qsizetype> differing(const CellBlocks& a, const CellBlocks& b)
{
    QList<qsizetype> out;
    a.forEachDiffering(b, [&](qsizetype i) { out.append(i); });
    return out;
}

} // namespace

TEST(CellBlocks, ACopySetsItsOwnCellsAndReportsOnlyThoseAsDiffering)
{
    CellBlocks cells;
    const qsizetype count = 3 * kRun + 5; // the last run is short
    cells.resize(count);
    EXPECT_EQ(cells.size(), count);
    EXPECT_FALSE(cells.at(count - 1));
    for (qsizetype i = 0; i < count; i += 7)
        cells.set(i, block(int(i)));

    CellBlocks copy = cells;
    EXPECT_TRUE(differing(copy, cells).isEmpty());
    const std::shared_ptr<const BlockLayout> kept = cells.at(kRun + 1);
    copy.set(kRun + 1, block(-1)); // in a run the original shares
    copy.set(count - 1, block(-2)); // in the short last run
    copy.set(0, cells.at(0)); // the same block again: no difference

    // The lists are compared in order, so the indices have to come in ascending order. Index 0 was
    // written too but holds the same pointer as before, so it is absent.
    EXPECT_EQ(differing(copy, cells), (QList<qsizetype> { kRun + 1, count - 1 }));
    EXPECT_EQ(cells.at(kRun + 1), kept) << "the original keeps its block";
    // This needs the fill loop to miss the last cell, so 3 * kRun + 4 must not be a multiple of 7.
    EXPECT_FALSE(cells.at(count - 1));
    EXPECT_EQ(copy.at(kRun + 1)->story, -1);
    for (qsizetype i = 0; i < count; i += 7) {
        if (i != kRun + 1) {
            EXPECT_EQ(copy.at(i), cells.at(i)) << i;
        }
    }
}

TEST(CellBlocks, ResizingKeepsTheCellsThatRemain)
{
    CellBlocks cells;
    cells.resize(kRun + 10);
    cells.set(3, block(3));
    cells.set(kRun + 9, block(9));
    const CellBlocks before = cells;

    cells.resize(kRun + 4); // cuts the shared last run on a copy
    EXPECT_EQ(cells.at(3)->story, 3);
    EXPECT_EQ(before.at(kRun + 9)->story, 9);
    // Grows past the earlier end, so index kRun + 9, cut off above, is in range again.
    cells.resize(2 * kRun + 1);
    EXPECT_EQ(cells.at(3)->story, 3);
    EXPECT_FALSE(cells.at(kRun + 9)) << "a cell cut off comes back empty";
    EXPECT_FALSE(cells.at(2 * kRun));
    cells.set(2 * kRun, block(7));
    EXPECT_EQ(cells.at(2 * kRun)->story, 7);
    cells.resize(0);
    EXPECT_TRUE(cells.isEmpty());
}
