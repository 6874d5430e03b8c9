/*
 * Checks what a DocumentData snapshot answers about spreads, page sides, numbering, margins,
 * masters, drawing order, marker text and character styles. The tests fill the plain public lists
 * of a snapshot by hand and then query it; answers come from lazily built caches that copies of a
 * snapshot share. So an edit made after a query is followed by the matching invalidate call, while
 * an edit made before the first query needs none. The last tests cover that sharing itself: copies
 * that part ways, threads racing to build a cache, and a layout built on the previous one compared
 * with a fresh build.
 */
#include "model/snapshot/DocumentData.h"
#include "model/story/PageNumbering.h"
#include "model/snapshot/SnapshotCaches.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace qv::model;
using qv::core::Id;
using qv::core::NumberStyle;

namespace {

// The width is also the x at which the second page of a two-page spread starts, so expected
// rectangles and offsets are written in terms of it.
constexpr double kWidth = 400;
constexpr double kHeight = 600;

/// A snapshot of `count` pages with ids 100, 101, ... of kWidth x kHeight.
DocumentData pagesDocument(int count, bool facing = true, bool shuffle = true, int startNumber = 1)
{
    DocumentData data;
    data.settings.pageSize = QSizeF(kWidth, kHeight);
    data.settings.facingPages = facing;
    data.settings.allowShuffle = shuffle;
    data.settings.startPageNumber = startNumber;
    for (int i = 0; i < count; ++i) {
        Page page;
        // Index i maps to id 100 + i, which lets a test turn a page index into an id without a
        // lookup. Ids used for masters and objects elsewhere stay clear of this range.
        page.id = Id(100 + i);
        data.pages.append(page);
    }
    return data;
}

// The object is created non-const and only handed out as a pointer to const. That is why tests may
// cast the const away to set a flag afterwards without undefined behaviour.
std::shared_ptr<const PageObject> makeObject(Id id, Id page, Id layer, qint64 z, Id masterItem = 0)
{
    auto object = std::make_shared<PageObject>();
    object->id = id;
    object->page = page;
    object->layer = layer;
    object->z = z;
    // A nonzero masterItem makes the object an override: on its page it takes the place of the
    // master item with that id. Zero means an ordinary object.
    object->masterItem = masterItem;
    object->rect = QRectF(0, 0, 10, 10);
    return object;
}

// Keeps order and repeats, both of which the tests rely on: a master item shown on two pages of a
// spread appears twice.
QList<Id> objectsOf(const QList<DrawItem>& items)
{
    QList<Id> ids;
    for (const DrawItem& item : items)
        ids.append(item.object);
    return ids;
}

// One row of the spread table. The page count is not stored but follows from the length of
// keepWithPrevious, so sides needs as many entries and spreads has to mention each index once. In
// sides, 0 is a page without facing, 1 a left page and 2 a right page.
struct SpreadCase
{
    const char* name;
    bool facing;
    bool shuffle;
    int startNumber;
    QList<bool> keepWithPrevious; // one entry per page
    QList<QList<int>> spreads; // page indices per spread
    QList<int> sides; // per page
};

class SpreadTableTest : public ::testing::TestWithParam<SpreadCase>
{
};

TEST_P(SpreadTableTest, GroupsPagesAndSides)
{
    const SpreadCase& c = GetParam();
    DocumentData data = pagesDocument(int(c.keepWithPrevious.size()), c.facing, c.shuffle, c.startNumber);
    // The flags are set before anything is queried, so no cache holds a grouping without them.
    for (int i = 0; i < data.pages.size(); ++i)
        data.pages[i].keepWithPrevious = c.keepWithPrevious.at(i);

    // Stops the test on a wrong count, since the loop below takes its spread indices from the
    // expected table.
    ASSERT_EQ(data.spreadCount(), c.spreads.size());
    for (int s = 0; s < c.spreads.size(); ++s) {
        const SpreadLayout spread = data.spread(s);
        EXPECT_EQ(spread.index, s);
        // Zero marks a spread of document pages; the spread of a master carries that master's id
        // here.
        EXPECT_EQ(spread.master, 0u);
        QList<Id> expected;
        for (int index : c.spreads.at(s)) {
            expected.append(Id(100 + index));
            EXPECT_EQ(data.spreadIndexOf(Id(100 + index)), s);
        }
        EXPECT_EQ(spread.pages, expected) << "spread " << s;
        // Pages of equal size sit side by side without a gap, so page k starts at k * kWidth: 0,
        // 400, 800 for a spread of three.
        for (int k = 0; k < spread.pageRects.size(); ++k)
            EXPECT_EQ(spread.pageRects.at(k), QRectF(k * kWidth, 0, kWidth, kHeight));
        EXPECT_EQ(spread.bounds, QRectF(0, 0, spread.pages.size() * kWidth, kHeight));
    }
    for (int i = 0; i < c.sides.size(); ++i)
        EXPECT_EQ(data.pageSide(Id(100 + i)), c.sides.at(i)) << "page " << i;
}

// With start number 1 the first page is odd, so it is a right page and stands alone; with 2 it is
// a left page and pairs with the next. Without shuffling, lone pages still take their side from
// the number, but in the joined spread the first page is left although its number is 1.
// SinglePages ignores its keepWithPrevious flag. For -3 a test such as n % 2 == 1 would fail,
// because C++ gives -1. The lambda supplies test names, which must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Layouts, SpreadTableTest,
    ::testing::Values(
        SpreadCase{"ShuffleStartOne", true, true, 1, {false, false, false, false, false},
            {{0}, {1, 2}, {3, 4}}, {2, 1, 2, 1, 2}},
        SpreadCase{"ShuffleStartTwo", true, true, 2, {false, false, false, false, false},
            {{0, 1}, {2, 3}, {4}}, {1, 2, 1, 2, 1}},
        // Without shuffling only keepWithPrevious joins pages, however many a spread holds.
        SpreadCase{"KeepWithPrevious", true, false, 1, {false, true, true}, {{0, 1, 2}}, {1, 2, 2}},
        SpreadCase{"NoShuffleNoKeep", true, false, 1, {false, false, false}, {{0}, {1}, {2}}, {2, 1, 2}},
        SpreadCase{"SinglePages", false, true, 1, {false, true, false}, {{0}, {1}, {2}}, {0, 0, 0}},
        // Negative numbers: odd and even by the lowest bit.
        SpreadCase{"NegativeStart", true, true, -3, {false, false, false}, {{0}, {1, 2}}, {2, 1, 2}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PageLayoutTest, PagesOfDifferentSizesShareTheTopEdge)
{
    DocumentData data = pagesDocument(3);
    data.pages[1].size = QSizeF(400, 500);
    data.pages[2].size = QSizeF(600, 700);
    // Spread 0 holds page 100 alone, so spread 1 is the pair 101 and 102. Its bounds are the sum
    // of the widths, 400 + 600, by the larger height, 700.
    const SpreadLayout spread = data.spread(1);
    ASSERT_EQ(spread.pageRects.size(), 2);
    EXPECT_EQ(spread.pageRects.at(0), QRectF(0, 0, 400, 500));
    EXPECT_EQ(spread.pageRects.at(1), QRectF(400, 0, 600, 700));
    EXPECT_EQ(spread.bounds, QRectF(0, 0, 1000, 700));
    EXPECT_EQ(data.pageSize(102), QSizeF(600, 700));
    EXPECT_EQ(data.pageSize(100), QSizeF(kWidth, kHeight));
    // An id that belongs to no page still gets the document's page size, not an empty one, unlike
    // pageRect, which is null for such an id.
    EXPECT_EQ(data.pageSize(999), QSizeF(kWidth, kHeight));
    EXPECT_EQ(data.pageRect(102), QRectF(400, 0, 600, 700));

    const PagePlacement placement = data.pagePlacement(102);
    // The placement points at the page inside the snapshot's own list, not at a copy, so the
    // pointer is good only while that list stays unchanged.
    EXPECT_EQ(placement.page, &data.pages.at(2));
    EXPECT_EQ(placement.index, 2);
    EXPECT_EQ(placement.master, 0u);
    EXPECT_EQ(placement.spread, 1);
    EXPECT_EQ(placement.position, 1);
    EXPECT_EQ(placement.side, kPageSideRight);
}

// A file's malformed "size" leaves the page the own size -1 x -1, which must not lay out.
TEST(PageLayoutTest, AMalformedOwnSizeLaysOutAtTheDocumentSize)
{
    DocumentData data = pagesDocument(1, false);
    data.pages[0].size = QSizeF(-1, -1);
    // Only the layout falls back; the stored size remains -1 x -1, so callers need pageSize rather
    // than the page's own field.
    EXPECT_EQ(data.pageSize(100), QSizeF(kWidth, kHeight));
    EXPECT_EQ(data.pageRect(100), QRectF(0, 0, kWidth, kHeight));
}

TEST(PageLayoutTest, SectionsNumberAndLabelPages)
{
    DocumentData data = pagesDocument(5);
    Section roman;
    roman.style = NumberStyle::lowerRoman;
    roman.startAt = 1;
    roman.prefix = QStringLiteral("A-");
    roman.includePrefix = true;
    roman.marker = QStringLiteral("Appendix");
    // The section covers its own page and those after it until another section starts. Index 4
    // gets startAt + (4 - 2) = 3, written iii in lower roman with the prefix in front.
    data.pages[2].section = roman;

    const QStringList expected{"1", "2", "A-i", "A-ii", "A-iii"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(data.pageLabelAt(i), expected.at(i)) << i;
    EXPECT_EQ(data.pageNumber(4), 3);
    // A page inside a section reports the index where that section began; pages ahead of the first
    // section report 0.
    EXPECT_EQ(data.sectionStartIndex(3), 2);
    EXPECT_EQ(data.sectionStartIndex(1), 0);
    EXPECT_EQ(data.sectionAt(4).marker, QStringLiteral("Appendix"));
    EXPECT_EQ(data.pageLabel(103), QStringLiteral("A-ii"));

    // Before any section: the document's own section.
    const Section first = data.sectionAt(0);
    EXPECT_EQ(first.style, NumberStyle::arabic);
    EXPECT_EQ(first.startAt, 1);
    EXPECT_FALSE(first.includePrefix);

    // Out of range.
    EXPECT_EQ(data.pageNumber(5), 0);
    // Page number 0 is the answer for a bad index, and it cannot be told from a real number 0 in a
    // document that starts at or below zero.
    EXPECT_EQ(data.pageNumber(-1), 0);
    EXPECT_EQ(data.sectionStartIndex(9), 0);
    EXPECT_TRUE(data.pageLabelAt(5).isEmpty());
    EXPECT_TRUE(data.pageLabelAt(-1).isEmpty());
}

TEST(PageLayoutTest, ContinuedSectionsCount)
{
    DocumentData data = pagesDocument(3, true, true, 7);
    Section continued;
    // continueNumbering wins over startAt, so the 50 below must show up nowhere: the pages count
    // 7, 8, 9 straight through.
    continued.continueNumbering = true;
    continued.startAt = 50;
    data.pages[0].section = continued; // on the first page: the document's start number
    data.pages[2].section = continued;
    EXPECT_EQ(data.pageNumber(0), 7);
    EXPECT_EQ(data.pageNumber(1), 8);
    EXPECT_EQ(data.pageNumber(2), 9);
    // A continued section does not restart the count but still begins a section, so the start
    // index moves to 2.
    EXPECT_EQ(data.sectionStartIndex(2), 2);

    // A damaged start number at the top of the range does not overflow.
    DocumentData huge = pagesDocument(2, true, true, std::numeric_limits<int>::max());
    // Page 0 already has the largest int, and adding 1 for the next page would be signed overflow,
    // which is undefined. The number stays at the maximum instead.
    EXPECT_EQ(huge.pageNumber(1), std::numeric_limits<int>::max());
}

// Three facing pages that all use master 20 (prefix A, pages 21 and 22), which is based on master
// 10 (prefix B, single page 11). Nothing is queried here, so callers may go on editing the result
// without invalidating.
DocumentData withMasters()
{
    DocumentData data = pagesDocument(3);
    Master base;
    base.id = 10;
    base.prefix = QStringLiteral("B");
    Page single;
    single.id = 11;
    base.pages = {single};
    Master facing;
    facing.id = 20;
    facing.prefix = QStringLiteral("A");
    facing.basedOn = 10;
    Page left;
    left.id = 21;
    Page right;
    right.id = 22;
    facing.pages = {left, right};
    data.masters = {base, facing};
    for (Page& page : data.pages)
        page.master = 20;
    return data;
}

TEST(PageLayoutTest, MasterPagesLiveInTheirMasterSpread)
{
    const DocumentData data = withMasters();
    // Master pages have ids like document pages but no place in the page sequence. Lookups by
    // index therefore give -1, while page, side, label and rect still work.
    EXPECT_EQ(data.pageIndex(22), -1);
    EXPECT_EQ(data.spreadIndexOf(22), -1);
    // Lacking a number, a master page is labelled with the prefix of its master.
    EXPECT_EQ(data.pageLabel(22), QStringLiteral("A"));
    EXPECT_EQ(data.page(22), &data.masters.at(1).pages.at(1));
    EXPECT_EQ(data.pageSide(21), kPageSideLeft);
    EXPECT_EQ(data.pageSide(22), kPageSideRight);
    EXPECT_EQ(data.pageSide(11), kPageSideSingle); // one-page master, whatever facingPages says

    const SpreadLayout spread = data.spreadOf(22);
    // Index -1 alone does not mean that nothing was found: a master spread also has it, and is
    // told apart by its nonzero master and its pages.
    EXPECT_EQ(spread.index, -1);
    EXPECT_EQ(spread.master, 20u);
    EXPECT_EQ(spread.pages, (QList<Id>{21, 22}));
    EXPECT_EQ(data.pageRect(22), QRectF(kWidth, 0, kWidth, kHeight));

    const PagePlacement placement = data.pagePlacement(22);
    EXPECT_EQ(placement.master, 20u);
    EXPECT_EQ(placement.index, -1);
    EXPECT_EQ(placement.spread, -1);
    EXPECT_EQ(placement.position, 1);
}

TEST(PageLayoutTest, UnknownIdsGiveEmptyAnswers)
{
    const DocumentData data = withMasters();
    // Zero is what basedOn, masterItem and similar fields hold for none, so looking it up must not
    // match entries that merely leave such a field unset.
    for (const Id id : {Id(0), Id(999)}) {
        SCOPED_TRACE(::testing::Message() << "id " << id);
        EXPECT_EQ(data.page(id), nullptr);
        EXPECT_EQ(data.pageIndex(id), -1);
        EXPECT_EQ(data.pagePlacement(id).page, nullptr);
        EXPECT_EQ(data.pagePlacement(id).index, -1);
        EXPECT_TRUE(data.pageRect(id).isNull());
        EXPECT_EQ(data.pageSide(id), 0);
        EXPECT_TRUE(data.pageLabel(id).isEmpty());
        EXPECT_EQ(data.spreadIndexOf(id), -1);
        EXPECT_EQ(data.spreadOf(id).index, -1);
        EXPECT_TRUE(data.spreadOf(id).pages.isEmpty());
        EXPECT_TRUE(data.masterSpread(id).pages.isEmpty());
        EXPECT_TRUE(data.marginRect(id).isNull());
        EXPECT_TRUE(data.columnRects(id).isEmpty());
        EXPECT_TRUE(data.masterChain(id).isEmpty());
        EXPECT_EQ(data.masterPageId(id, 1), 0u);
        EXPECT_TRUE(data.objectsOnPage(id).isEmpty());
        EXPECT_EQ(data.masterItemOverride(id, 5), 0u);
        EXPECT_TRUE(data.masterItemsOfPage(id).isEmpty());
        EXPECT_TRUE(data.masterSpreadItems(id).isEmpty());
    }
    EXPECT_TRUE(data.spread(-1).pages.isEmpty());
    EXPECT_EQ(data.spread(99).index, -1);
    EXPECT_TRUE(data.spreadItems(99).isEmpty());
    EXPECT_EQ(data.pageAt(SpreadLayout(), QPointF(1, 1)), 0u);
}

TEST(PageLayoutTest, MarginsSwapOnLeftPagesAndColumnsDivideThem)
{
    DocumentData data = pagesDocument(2); // page 100 right, page 101 left
    for (Page& page : data.pages) {
        // The order is top, bottom, left, right, as the rectangles below show: on right page 100
        // the area starts at x 50, y 10 and loses 50 + 20 in width and 10 + 30 in height.
        page.margins = qv::core::Sides{10, 30, 50, 20};
        page.columns.count = 3;
        page.columns.gutter = 12;
    }
    EXPECT_EQ(data.marginRect(100), QRectF(50, 10, kWidth - 70, kHeight - 40));
    // On a left page the left (inside) margin lies at the right edge.
    EXPECT_EQ(data.marginRect(101), QRectF(20, 10, kWidth - 70, kHeight - 40));

    data.pages[0].margins = qv::core::Sides{0, 0, 50, 50}; // 300 wide
    // The snapshot has been queried above, so the page edit has to be followed by this call before
    // the next question.
    data.invalidatePageCache();
    const QList<QRectF> columns = data.columnRects(100);
    ASSERT_EQ(columns.size(), 3);
    // Two gutters of 12 leave 300 - 24 = 276, or 92 for each column. The starts are 50, 50 + 104 =
    // 154 and 258, and the last column ends at 350, the right margin.
    EXPECT_EQ(columns.at(0), QRectF(50, 0, 92, kHeight));
    EXPECT_EQ(columns.at(1), QRectF(154, 0, 92, kHeight));
    EXPECT_EQ(columns.at(2), QRectF(258, 0, 92, kHeight));

    // A count of 0 is treated as one column over the whole margin area, which also keeps the width
    // from being divided by zero.
    data.pages[0].columns.count = 0;
    data.invalidatePageCache();
    ASSERT_EQ(data.columnRects(100).size(), 1);
    EXPECT_EQ(data.columnRects(100).at(0), QRectF(50, 0, 300, kHeight));
}

TEST(PageLayoutTest, PageAtPicksTheHitOrNearestPage)
{
    const DocumentData data = pagesDocument(3);
    const SpreadLayout spread = data.spread(1); // 101 at x 0..400, 102 at 400..800
    EXPECT_EQ(data.pageAt(spread, QPointF(500, 10)), 102u);
    EXPECT_EQ(data.pageAt(spread, QPointF(-50, 10)), 101u);
    // Points outside the spread on both axes still resolve to a page, so a drop on the pasteboard
    // has an owner.
    EXPECT_EQ(data.pageAt(spread, QPointF(900, 700)), 102u);

    // Built by hand with ids that the snapshot does not have: pageAt works from the layout it is
    // given and does not look the pages up.
    SpreadLayout gap;
    gap.pages = {1, 2};
    gap.pageRects = {QRectF(0, 0, 100, 100), QRectF(200, 0, 100, 100)};
    // x 140 is 40 past the first page and 60 short of the second; at 160 the distances are
    // reversed.
    EXPECT_EQ(data.pageAt(gap, QPointF(140, 50)), 1u);
    EXPECT_EQ(data.pageAt(gap, QPointF(160, 50)), 2u);
    EXPECT_EQ(data.pageAt(gap, QPointF(150, 50)), 1u); // a tie goes to the earlier page
}

TEST(MasterTest, ChainsStopAtRepeatsAndUnknownMasters)
{
    DocumentData data;
    Master a;
    a.id = 1;
    a.basedOn = 2;
    Master b;
    b.id = 2;
    b.basedOn = 1;
    Master orphan;
    orphan.id = 3;
    orphan.basedOn = 77;
    data.masters = {a, b, orphan};
    // The chain runs root first and ends with the master asked for. From 1 the walk goes to 2 and
    // stops when it meets 1 again.
    EXPECT_EQ(data.masterChain(1), (QList<Id>{2, 1}));
    // The unknown parent 77 is left out, and the chain keeps what was found up to there.
    EXPECT_EQ(data.masterChain(3), (QList<Id>{3}));

    // A chain longer than 64 masters keeps the 64 nearest.
    DocumentData longChain;
    for (int i = 1; i <= 80; ++i) {
        Master m;
        m.id = Id(i);
        // Each master is based on the next higher id, so a walk from 1 climbs towards 80. Cut
        // after 64 masters and turned root first, the chain begins with 64 and ends with 1.
        m.basedOn = Id(i + 1);
        longChain.masters.append(m);
    }
    const QList<Id> chain = longChain.masterChain(1);
    ASSERT_EQ(chain.size(), 64);
    EXPECT_EQ(chain.constFirst(), 64u);
    EXPECT_EQ(chain.constLast(), 1u);
}

TEST(MasterTest, MasterPageServesTheSide)
{
    const DocumentData data = withMasters();
    EXPECT_EQ(data.masterPageId(20, kPageSideRight), 22u);
    EXPECT_EQ(data.masterPageId(20, kPageSideLeft), 21u);
    // A two-page master serves a page without a side with its first page, and a one-page master
    // serves both sides with its only page.
    EXPECT_EQ(data.masterPageId(20, kPageSideSingle), 21u);
    EXPECT_EQ(data.masterPageId(10, kPageSideRight), 11u);
}

// Gives each test its own snapshot whose objects differ in layer, z and id one at a time, so that
// a wrong sort key shows up as a particular swap. SetUp runs no query, so tests may still edit
// objects and layers before their first one.
class DrawingOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data = withMasters(); // pages 100 (right, alone), 101 left + 102 right
        Layer bottom;
        bottom.id = 1;
        Layer top;
        top.id = 2;
        // Layers are listed from the bottom up; the position in this list decides the stacking,
        // not the layer id.
        data.layers = {bottom, top};
        add(makeObject(500, 100, 2, 0));
        add(makeObject(501, 100, 1, 5));
        add(makeObject(502, 100, 1, 5)); // same layer and z as 501: by id
        add(makeObject(503, 100, 1, -1));
        add(makeObject(504, 100, 99, 100)); // unknown layer: below every known layer
        // Master items: B's single page 11, A's pages 21 and 22.
        add(makeObject(600, 11, 1, 0));
        add(makeObject(610, 21, 1, 0));
        add(makeObject(620, 22, 1, 0));
        add(makeObject(621, 22, 2, 0));
        // Page 100 overrides A's item 620.
        add(makeObject(505, 100, 1, 9, 620));
        // Nested items are never listed.
        auto member = makeObject(506, 100, 1, 0);
        // Membership in group 500 keeps 506 out of the page's list; it is reached through its
        // group instead.
        std::const_pointer_cast<PageObject>(member)->group = 500;
        add(member);
    }

    void add(const std::shared_ptr<const PageObject>& object) { data.objects.insert(object->id, object); }

    DocumentData data;
};

TEST_F(DrawingOrderTest, PageObjectsStackByLayerZAndId)
{
    // The layer counts before z: 500 comes last with z 0 because its layer is on top, while 504
    // comes first in spite of z 100. Within layer 1 the z values run -1, 5, 5, 9.
    EXPECT_EQ(data.objectsOnPage(100), (QList<Id>{504, 503, 501, 502, 505, 500}));
    EXPECT_EQ(data.masterItemOverride(100, 620), 505u);
    EXPECT_EQ(data.overridesOnPage(100), (QList<Id>{505}));
    // An override holds for its own page only; page 101 uses the same master but has no
    // replacement for 620.
    EXPECT_EQ(data.masterItemOverride(101, 620), 0u);
}

TEST_F(DrawingOrderTest, MasterItemsLieBelowPageObjectsOfTheirLayer)
{
    const QList<DrawItem> items = data.spreadItems(0); // page 100 alone, a right page
    // Unknown layer first; on each layer B's items, then A's (its item 620 is overridden by 505),
    // then the page's own objects.
    EXPECT_EQ(objectsOf(items), (QList<Id>{504, 600, 503, 501, 502, 505, 621, 500}));
    const DrawItem& master = items.at(1);
    EXPECT_TRUE(master.fromMaster);
    EXPECT_EQ(master.page, 100u);
    EXPECT_EQ(master.offset, QPointF(0, 0));
    EXPECT_FALSE(items.at(0).fromMaster);

    // The left page 101 at x 0 and right page 102 at x 400 of the second spread.
    const QList<DrawItem> second = data.spreadItems(1);
    // Items of the whole spread are merged by layer, not page by page. B's item 600 appears once
    // for page 101 and once for 102, because both reach B through A, and 621 comes last as it is
    // on the top layer.
    EXPECT_EQ(objectsOf(second), (QList<Id>{600, 600, 610, 620, 621}));
    EXPECT_EQ(second.at(0).page, 101u);
    EXPECT_EQ(second.at(1).page, 102u);
    // The offset is the x of the document page less the x of the master page: 400 - 0 here, and
    // 400 - 400 = 0 for A's page 22 below. Using the page's x alone would shift 621 and 620 by a
    // full page.
    EXPECT_EQ(second.at(1).offset, QPointF(kWidth, 0)); // B's page 11 sits at x 0
    EXPECT_EQ(second.at(3).offset, QPointF(0, 0)); // A's page 22 sits at x 400 like page 102

    // Item 620 is back on page 102, since only page 100 overrides it.
    EXPECT_EQ(objectsOf(data.masterItemsOfPage(102)), (QList<Id>{600, 620, 621}));
}

TEST_F(DrawingOrderTest, MasterSpreadsShowTheirParents)
{
    // Both pages of master A show B's item 600, followed by A's own items.
    EXPECT_EQ(objectsOf(data.masterSpreadItems(20)), (QList<Id>{600, 600, 610, 620, 621}));
    EXPECT_EQ(objectsOf(data.masterSpreadItems(10)), (QList<Id>{600}));

    // Masters based on each other: a master page never shows its own items as master items.
    data.masters[0].basedOn = 20;
    data.invalidatePageCache();
    const QList<DrawItem> cyclic = data.masterSpreadItems(10);
    // B's page has no side, so it is served by A's first page 21 with item 610. The chain then
    // leads back to B, whose item 600 is listed once, as its own.
    EXPECT_EQ(objectsOf(cyclic), (QList<Id>{610, 600}));
    EXPECT_TRUE(cyclic.at(0).fromMaster);
    EXPECT_FALSE(cyclic.at(1).fromMaster);
}

TEST_F(DrawingOrderTest, FiltersDropHiddenAndNonPrintingItems)
{
    auto hidden = std::const_pointer_cast<PageObject>(data.objects.value(501));
    // The object is changed in place through the shared pointer, which is fine here because the
    // snapshot has not been queried yet.
    hidden->hidden = true;
    auto nonPrinting = std::const_pointer_cast<PageObject>(data.objects.value(502));
    nonPrinting->nonPrinting = true;
    data.layers[1].printable = false; // 500 and 621 on layer 2

    const QList<Id> all = objectsOf(data.spreadItems(0, kItemFilterAll));
    EXPECT_EQ(all.size(), 8);
    EXPECT_EQ(objectsOf(data.spreadItems(0, kItemFilterVisible)),
        (QList<Id>{504, 600, 503, 502, 505, 621, 500}));
    // Printing drops what is hidden as well: 501 is hidden, 502 is non-printing, and 621 and 500
    // go because their whole layer does not print.
    EXPECT_EQ(objectsOf(data.spreadItems(0, kItemFilterPrinted)), (QList<Id>{504, 600, 503, 505}));
    // A bare 7 gives the strictest list, so no hidden or non-printing item slips in through it.
    EXPECT_EQ(objectsOf(data.spreadItems(0, 7)), objectsOf(data.spreadItems(0, kItemFilterPrinted)));
}

TEST(NumberFormatTest, StylesWriteNumbers)
{
    struct Case
    {
        int n;
        NumberStyle style;
        const char* text;
    };
    // Letters repeat instead of counting in base 26: 28 is bb, not ab. For n the letter is (n - 1)
    // % 26 and its count (n - 1) / 26 + 1, so 53 gives three times a. Roman numerals cover 1 to
    // 3999; numbers that a style cannot write, and unknown styles, come out as plain decimals.
    const Case cases[] = {
        {-3, NumberStyle::arabic, "-3"},
        {7, NumberStyle::arabicZeroPadded, "07"},
        {123, NumberStyle::arabicZeroPadded, "123"},
        {1, NumberStyle::lowerAlpha, "a"},
        {26, NumberStyle::lowerAlpha, "z"},
        {27, NumberStyle::lowerAlpha, "aa"},
        {28, NumberStyle::lowerAlpha, "bb"},
        {53, NumberStyle::lowerAlpha, "aaa"},
        {27, NumberStyle::upperAlpha, "AA"},
        {0, NumberStyle::upperAlpha, "0"},
        {2601, NumberStyle::lowerAlpha, "2601"}, // past 100 letters: decimals
        {2147483647, NumberStyle::upperAlpha, "2147483647"}, // a damaged start number stays short
        {1994, NumberStyle::lowerRoman, "mcmxciv"},
        {3999, NumberStyle::upperRoman, "MMMCMXCIX"},
        {0, NumberStyle::lowerRoman, "0"},
        {4000, NumberStyle::upperRoman, "4000"},
        {12, NumberStyle(42), "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.n << " " << int(c.style));
        EXPECT_EQ(formatStyledNumber(c.n, c.style), QString::fromLatin1(c.text))
            << c.n << " " << int(c.style);
    }
    // The longest letter form: 2599 / 26 + 1 = 100 letters, and 2599 % 26 = 25 picks z. One more
    // would need 101 letters and turns into decimals.
    EXPECT_EQ(formatStyledNumber(2600, NumberStyle::lowerAlpha), QString(100, u'z'));
}

TEST(MarkerTextTest, MarkersStandForLabelsAndNames)
{
    DocumentData data = pagesDocument(3);
    Section section;
    // Index 1 starts the count at 10, so index 2 is 11, while index 0 keeps its number 1 from the
    // document.
    section.startAt = 10;
    section.marker = QStringLiteral("Part Two");
    data.pages[1].section = section;
    data.settings.footnotes.prefix = QStringLiteral("[");
    data.settings.footnotes.suffix = QStringLiteral("]");
    data.settings.footnotes.style = NumberStyle::lowerRoman;

    MarkerContext context;
    context.pageIndex = 1;
    context.nextPageIndex = 2;
    context.fileName = QStringLiteral("book.qvlay");
    context.fallback = QStringLiteral("#");
    context.footnoteNumber = 4;

    EXPECT_EQ(data.markerText(QChar(kMarkerPageNumber), context), QStringLiteral("10"));
    EXPECT_EQ(data.markerText(QChar(kMarkerNextPageNumber), context), QStringLiteral("11"));
    // The context sets no previous page, and the marker then shows the label of pageIndex itself,
    // neither the 1 of the page before nor the fallback.
    EXPECT_EQ(data.markerText(QChar(kMarkerPreviousPageNumber), context), QStringLiteral("10"));
    EXPECT_EQ(data.markerText(QChar(kMarkerSection), context), QStringLiteral("Part Two"));
    EXPECT_EQ(data.markerText(QChar(kMarkerLastPageNumber), context), QStringLiteral("11"));
    EXPECT_EQ(data.markerText(QChar(kMarkerFileName), context), QStringLiteral("book.qvlay"));
    // The footnote number takes its style, prefix and suffix from the document settings: 4 in
    // lower roman between the brackets.
    EXPECT_EQ(data.markerText(QChar(kMarkerFootnoteNumber), context), QStringLiteral("[iv]"));
    EXPECT_EQ(data.markerText(QChar(u'x'), context), QStringLiteral("x"));

    // Index -1 stands for text that lies on no page. The page number then shows the fallback, but
    // the section marker stays empty even though a fallback is set.
    context.pageIndex = -1;
    EXPECT_EQ(data.markerText(QChar(kMarkerPageNumber), context), QStringLiteral("#"));
    EXPECT_TRUE(data.markerText(QChar(kMarkerSection), context).isEmpty());
    EXPECT_TRUE(DocumentData().markerText(QChar(kMarkerLastPageNumber), context).isEmpty());

    // Both ends of the marker range and the code just outside each. A marker added at the end of
    // the range has to move the upper pair.
    EXPECT_TRUE(isMarker(QChar(0xE010)));
    EXPECT_TRUE(isMarker(QChar(0xE016)));
    EXPECT_FALSE(isMarker(QChar(0xE017)));
    EXPECT_FALSE(isMarker(QChar(0xE00F)));
}

TEST(CharacterStylePropsTest, MergesTheChainRootFirstWithinBounds)
{
    DocumentData data;
    CharacterStyle base;
    base.id = 1;
    base.props.size = 10;
    base.props.tracking = 5;
    CharacterStyle child;
    child.id = 2;
    child.basedOn = 1;
    child.props.size = 20;
    CharacterStyle self;
    self.id = 3;
    // A style based on itself must end the walk after one step, with its own properties still
    // applied.
    self.basedOn = 3;
    self.props.skew = 4;
    data.characterStyles = {base, child, self};

    const CharProps merged = data.characterStyleProps(2);
    // The child's 20 replaces the base's 10, while tracking, which the child leaves unset, comes
    // through from the base.
    EXPECT_EQ(merged.size, 20);
    EXPECT_EQ(merged.tracking, 5);
    EXPECT_EQ(data.characterStyleProps(3).skew, 4);
    EXPECT_TRUE(data.characterStyleProps(0).isEmpty());
    EXPECT_TRUE(data.characterStyleProps(999).isEmpty());

    // 70 styles, each based on the next; the farthest sets the font size.
    DocumentData longChain;
    for (int i = 1; i <= 70; ++i) {
        CharacterStyle style;
        style.id = Id(i);
        // Style 70 is the root. From style 1 the walk covers 64 styles, 1 to 64, so the tracking
        // set on 64 is just reached and the size set on 70 is not.
        style.basedOn = i < 70 ? Id(i + 1) : 0;
        if (i == 70)
            style.props.size = 99;
        if (i == 64)
            style.props.tracking = 64;
        longChain.characterStyles.append(style);
    }
    const CharProps bounded = longChain.characterStyleProps(1);
    // The property stays unset rather than becoming 0, so callers can tell that no style in reach
    // gave a size.
    EXPECT_FALSE(bounded.size.has_value());
    EXPECT_EQ(bounded.tracking, 64);
}

TEST(SnapshotCacheTest, CopiesShareCachesUntilOneInvalidates)
{
    DocumentData data = pagesDocument(3);
    // Builds the page cache before the copy is made, so what the two share is a filled cache and
    // not just an empty holder.
    ASSERT_EQ(data.spreadCount(), 2);
    DocumentData copy = data;
    EXPECT_EQ(copy.pageCache, data.pageCache);

    copy.pages.append(Page{});
    copy.pages.last().id = 103;
    copy.invalidatePageCache();
    // Invalidating gives the copy a new cache object and leaves the shared one alone. Clearing the
    // shared one in place would take the layout away from the original too.
    EXPECT_NE(copy.pageCache, data.pageCache);
    // Four pages group as one, two and one, making three spreads; the original still answers 2
    // from its own cache.
    EXPECT_EQ(copy.spreadCount(), 3);
    EXPECT_EQ(data.spreadCount(), 2);
    // Each cache is dropped by its own call, so a page edit does not cost the copy its object
    // order or merged styles.
    EXPECT_EQ(copy.objectCache, data.objectCache);
    EXPECT_EQ(copy.styleCache, data.styleCache);

    copy.invalidateObjectCache();
    copy.invalidateStyleCache();
    EXPECT_NE(copy.objectCache, data.objectCache);
    EXPECT_NE(copy.styleCache, data.styleCache);
}

TEST(SnapshotCacheTest, ConcurrentReadersSeeOneStructure)
{
    // A fresh snapshot: the first readers race to build each cache.
    DocumentData data = withMasters();
    // Item 600 lies on B's page 11, which each page reaches through A. Even spreads whose pages
    // have no objects of their own therefore have something to draw, as the threads check.
    data.objects.insert(600, makeObject(600, 11, 0, 0));
    for (int i = 0; i < 200; ++i) {
        Page page;
        page.id = Id(1000 + i);
        page.master = 20;
        data.pages.append(page);
        data.objects.insert(Id(5000 + i), makeObject(Id(5000 + i), page.id, 0, i % 7));
    }
    for (int i = 0; i < 30; ++i) {
        CharacterStyle style;
        style.id = Id(300 + i);
        // Each style is based on the one before and sets its own size, so style 300 + i must
        // answer i. A walk that mixed up child and parent would give a smaller number.
        style.basedOn = i > 0 ? Id(300 + i - 1) : 0;
        style.props.size = i;
        data.characterStyles.append(style);
    }
    // The copy is taken before the first query, so both snapshots hold the same still empty
    // caches. The pointer check at the end depends on this order.
    const DocumentData reference = data; // shares nothing built yet
    constexpr int kThreads = 8;
    // The threads only count mismatches, and the test thread asserts once they are done; the
    // counter is atomic because they may add at the same time.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes it while threads run.
        // The rest is captured by reference, which holds because the threads are joined before
        // those variables go out of scope.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                // Starting at a different spread for each thread mixes queries for the same and
                // for different spreads. The index reaches at most 7 + 19 = 26, well within the
                // 102 spreads of 203 pages.
                const int spread = (t + round) % data.spreadCount();
                if (data.spread(spread).pages.isEmpty())
                    ++mismatches;
                if (data.pageLabelAt(150) != QStringLiteral("151"))
                    ++mismatches;
                if (data.objectsOnPage(Id(1000 + round)).size() != 1)
                    ++mismatches;
                if (data.spreadItems(spread).isEmpty())
                    ++mismatches;
                if (data.characterStyleProps(Id(300 + (t * 3 + round) % 30)).size != (t * 3 + round) % 30)
                    ++mismatches;
            }
        });
    }
    // Joining must come before the counter is read, and a thread object destroyed while still
    // joinable would end the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(reference.pageCache, data.pageCache); // built once, in the shared cache
    EXPECT_EQ(reference.spreadCount(), data.spreadCount());
}

} // namespace

namespace {

/// One edit of a page list, as the page operations make them.
struct PageListEdit
{
    const char* name;
    // Changes the list in place, so the test can run it on the copied snapshot and leave the one
    // before untouched.
    std::function<void(PageList&)> apply;
};

/// Every answer of the page layout of `data`, one line a page and a spread.
QStringList describePageLayout(const DocumentData& data)
{
    // Plain text lines let two layouts be compared as a whole, and a failure shows the page and
    // value that differ.
    QStringList out;
    for (int i = 0; i < data.pages.size(); ++i) {
        const PagePlacement placement = data.pagePlacement(data.pages.at(i).id);
        const QRectF rect = placement.rect;
        // Each arg call fills the lowest numbered place still open, so the calls have to stay in
        // the order of the numbers.
        out << QStringLiteral("page %1 index %2 spread %3 at %4 side %5 rect %6,%7 %8x%9 number %10 section %11")
                   .arg(data.pages.at(i).id)
                   .arg(placement.index)
                   .arg(placement.spread)
                   .arg(placement.position)
                   .arg(placement.side)
                   .arg(rect.x())
                   .arg(rect.y())
                   .arg(rect.width())
                   .arg(rect.height())
                   .arg(data.pageNumber(i))
                   .arg(data.sectionStartIndex(i));
    }
    for (int s = 0; s < data.spreadCount(); ++s) {
        const SpreadLayout spread = data.spread(s);
        QStringList ids;
        for (const Id id : spread.pages)
            ids << QString::number(id);
        out << QStringLiteral("spread %1 index %2 pages %3 bounds %4x%5")
                   .arg(s)
                   .arg(spread.index)
                   .arg(ids.join(u','))
                   .arg(spread.bounds.width())
                   .arg(spread.bounds.height());
    }
    return out;
}

} // namespace

// A page layout built on the one of the snapshot before, which takes over the spreads of the
// pages an edit left as they were, answers as one built afresh, whatever the edit and settings.
TEST(PageLayoutTest, ALayoutBuiltOnTheOneBeforeAnswersAsOneBuiltAfresh)
{
    // The new page has only an id, outside the 100 to 106 of the existing pages, and so takes the
    // document's page size.
    const auto newPage = [](Id id) {
        Page page;
        page.id = id;
        return page;
    };
    // The edits touch the front, middle and end of the list, since each leaves a different run of
    // unchanged pages. Their fixed indices, up to 5, rely on the seven pages made below.
    const QList<PageListEdit> edits {
        { "append one", [&](PageList& pages) { pages.append(newPage(200)); } },
        { "append two", [&](PageList& pages) { pages << newPage(200) << newPage(201); } },
        { "insert first", [&](PageList& pages) { pages.prepend(newPage(200)); } },
        { "insert in the middle", [&](PageList& pages) { pages.insert(3, newPage(200)); } },
        { "remove the last", [](PageList& pages) { pages.removeLast(); } },
        { "remove the third", [](PageList& pages) { pages.removeAt(2); } },
        { "keep the fifth with the fourth", [](PageList& pages) { pages[4].keepWithPrevious = true; } },
        { "keep the last with the one before", [](PageList& pages) { pages.last().keepWithPrevious = true; } },
        { "a section on the fourth", [](PageList& pages) {
             Section section;
             // Pages from index 3 on become 10, 11, 12 and 13 while the list itself keeps its
             // length, so numbers change without a page moving.
             section.startAt = 10;
             pages[3].section = section;
         } },
        { "an own size on the sixth", [](PageList& pages) { pages[5].size = QSizeF(300, 500); } },
        { "every page removed", [](PageList& pages) { pages.clear(); } },
    };
    struct Settings
    {
        bool facing;
        bool shuffle;
        int start;
    };
    for (const Settings settings : { Settings { true, true, 1 }, Settings { true, true, 2 },
             Settings { true, false, 1 }, Settings { false, true, 1 } }) {
        for (const PageListEdit& edit : edits) {
            SCOPED_TRACE(testing::Message() << edit.name << " facing " << settings.facing << " shuffle "
                                            << settings.shuffle << " start " << settings.start);
            DocumentData before = pagesDocument(7, settings.facing, settings.shuffle, settings.start);
            // Without shuffling, pages join only by this flag. Setting it on the last page gives
            // that setting a two-page spread among the single ones.
            before.pages[6].keepWithPrevious = !settings.shuffle;
            ASSERT_GT(before.spreadCount(), 0); // built, and so the basis of the next one
            DocumentData after = before;
            edit.apply(after.pages);
            // Has to follow the edit: until then the copy shares the cache of the snapshot before
            // and would answer with the old layout.
            after.invalidatePageCache();
            DocumentData fresh = after;
            // The same edited pages with an empty cache that knows no earlier layout, so these
            // answers are worked out from nothing. It is put in place before the first query on
            // either snapshot.
            fresh.pageCache = std::make_shared<DocumentData::Caches>();
            // Compares the two ways of building only with each other; the absolute values are
            // pinned by the table and layout tests above.
            EXPECT_EQ(describePageLayout(after), describePageLayout(fresh));
        }
    }
}
