/*
 * Pins what the snapshot records start out as, what a copy shares with its source, and which
 * fields compare with a tolerance. Each test builds its records directly and keeps no state for
 * the others, so they can run in any order. The copy test works on one DocumentData holding a
 * single object, page and swatch, and tells sharing from equal content by comparing addresses and
 * list storage. The equality test starts from equal pairs and changes one field at a time.
 */
#include "model/snapshot/DocumentData.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qv::model;
using qv::core::Sides;

namespace {

TEST(SnapshotRecords, EmptySnapshotDefaults)
{
    const DocumentData data;
    EXPECT_EQ(data.revision, 0u);
    EXPECT_EQ(data.nextId, 100u);
    EXPECT_TRUE(data.settings.facingPages);
    EXPECT_EQ(data.settings.startPageNumber, 1);
    // A4 in points: 210 mm / 25.4 * 72 = 595.2756 and 297 mm / 25.4 * 72 = 841.8898, hence a
    // tolerance instead of an exact match.
    EXPECT_NEAR(data.settings.pageSize.width(), 595.2755905511812, 1e-9);
    EXPECT_NEAR(data.settings.pageSize.height(), 841.8897637795276, 1e-9);
    EXPECT_EQ(data.settings.horizontalUnit, qv::core::Unit::mm);
    EXPECT_EQ(data.settings.footnotes.paragraphStyle, 5u);
    EXPECT_EQ(data.settings.footnotes.separator, QStringLiteral("\t"));
    EXPECT_TRUE(data.pages.isEmpty() && data.masters.isEmpty() && data.layers.isEmpty());
    EXPECT_TRUE(data.swatches.isEmpty() && data.objects.isEmpty() && data.stories.isEmpty());

    // Three separate caches, so each can be dropped and locked on its own.
    ASSERT_TRUE(data.pageCache && data.objectCache && data.styleCache);
    EXPECT_NE(data.pageCache, data.objectCache);
    EXPECT_NE(data.objectCache, data.styleCache);
}

TEST(SnapshotRecords, CopySharesRecordsListsAndCaches)
{
    DocumentData source;
    auto object = std::make_shared<PageObject>();
    object->id = 100;
    source.objects.insert(object->id, object);
    source.pages.append(Page{});
    source.swatches.append(Swatch{});

    const DocumentData copy = source;
    // Comparing addresses matters here: a deep copy with equal values would pass a comparison by
    // value.
    EXPECT_EQ(copy.objects.value(100).get(), object.get());
    EXPECT_TRUE(copy.pages.isSharedWith(source.pages));
    EXPECT_TRUE(copy.swatches.isSharedWith(source.swatches));
    EXPECT_EQ(copy.pageCache, source.pageCache);
    EXPECT_EQ(copy.styleCache, source.styleCache);

    // A private copy that drops one cache keeps sharing the others; the source keeps its own.
    DocumentData draft = source;
    const auto oldPageCache = source.pageCache;
    draft.invalidatePageCache();
    EXPECT_EQ(source.pageCache, oldPageCache);
    EXPECT_NE(draft.pageCache, oldPageCache);
    EXPECT_EQ(draft.objectCache, source.objectCache);

    // Replacing a record in the copy leaves the source's record alone.
    auto changed = std::make_shared<PageObject>(*object);
    changed->name = QStringLiteral("moved");
    // Inserting under the existing key 100 replaces the pointer in the draft's container only; the
    // source still points to the first record, whose name was never set.
    draft.objects.insert(100, changed);
    EXPECT_EQ(source.objects.value(100)->name, QString());

    // Assignment shares the same way and keeps the source usable.
    DocumentData assigned;
    assigned = source;
    EXPECT_EQ(assigned.objectCache, source.objectCache);
    DocumentData fromTemporary = DocumentData(source);
    EXPECT_TRUE(fromTemporary.pageCache);
}

TEST(SnapshotRecords, RecordDefaultsThatOthersRelyOn)
{
    const Page page;
    EXPECT_FALSE(page.size.has_value());
    EXPECT_EQ(page.margins, (Sides{36, 36, 36, 36}));
    EXPECT_EQ(page.columns.count, 1);
    EXPECT_EQ(page.columns.gutter, 12.0);

    const Guide guide;
    EXPECT_EQ(guide.orientation, Orientation::vertical);
    // The number is pinned as well as the name, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(Orientation::horizontal), 1);
    EXPECT_FALSE(guide.color.isValid()); // drawn in the document's guide colour

    const TableCell cell;
    EXPECT_EQ(cell.coveredByRow, -1);
    EXPECT_EQ(cell.insets, (Sides{4, 4, 4, 4}));
    EXPECT_EQ(cell.fillSwatch, kNoneSwatch);
    EXPECT_EQ(cell.left.swatch, kBlackSwatch);

    const Table table;
    EXPECT_EQ(table.alternatingFirstSwatch, kBlackSwatch);
    EXPECT_EQ(table.alternatingFirstTint, 20.0);
    EXPECT_EQ(table.border, BorderLine());

    const GradientStop stop;
    // A gradient stop starts in cmyk but a swatch in none, so one common default for both would
    // break one of these checks.
    EXPECT_EQ(stop.color.space, qv::core::ColorSpace::cmyk);
    EXPECT_EQ(stop.midpoint, 50.0);
    EXPECT_EQ(Swatch().color.space, qv::core::ColorSpace::none);

    const PageObject object;
    EXPECT_EQ(object.kind, ObjectKind::shape);
    EXPECT_EQ(object.image.fitting.align, ReferencePoint::center);
    // Qt counts a size of 0 by 0 as valid, so the unset state has to be a negative size, which is
    // what a default-built one holds.
    EXPECT_FALSE(object.image.naturalSize.isValid());
    EXPECT_EQ(object.textPath.end, 1.0);
    EXPECT_TRUE(object.props.isEmpty());
}

TEST(SnapshotRecords, ImageLinkIsEmptyOnlyWithoutPathsAndData)
{
    EXPECT_TRUE(ImageLink().isEmpty());
    ImageLink embedded;
    // The flag alone makes the link non-empty, with no path or data set.
    embedded.embedded = true;
    EXPECT_FALSE(embedded.isEmpty());
    ImageLink relative;
    relative.relativePath = QStringLiteral("images/a.png");
    EXPECT_FALSE(relative.isEmpty());
}

TEST(SnapshotRecords, TableTotalWidthSumsColumns)
{
    Table table;
    EXPECT_EQ(table.totalWidth(), 0.0);
    table.columnWidths = {100, 50.5, 20};
    EXPECT_DOUBLE_EQ(table.totalWidth(), 170.5);
}

TEST(SnapshotRecords, EqualityIsFuzzyForGeometryAndExactElsewhere)
{
    PageObject a;
    a.rect = QRectF(10, 20, 100, 50);
    a.path = {Subpath{{PathPoint{QPointF(1, 1), QPointF(1, 1), QPointF(2, 2), true}}, true}};
    PageObject b = a;
    // Doubles near 10 lie about 1.8e-15 apart, so 10 + 1e-13 is a different value and equality
    // holds only through a tolerance.
    b.rect = QRectF(10 + 1e-13, 20, 100, 50);
    EXPECT_EQ(a, b);
    b.revision = 1;
    EXPECT_NE(a, b); // the revision counts
    // Going back to an equal pair makes the next mismatch come from one field alone.
    b = a;
    b.props.opacity = 50;
    EXPECT_NE(a, b);
    b = a;
    // Only one coordinate moves, from 2 to 2.5, so the comparison has to descend through subpath
    // and point to see it.
    b.path[0].points[0].out = QPointF(2, 2.5);
    EXPECT_NE(a, b);
    b = a;
    b.transform.translate(5, 0);
    EXPECT_NE(a, b);

    Page p;
    p.size = QSizeF(100, 200);
    Page q = p;
    q.size = QSizeF(100 + 1e-13, 200);
    EXPECT_EQ(p, q);
    // The same 1e-13 offset that the size tolerated just above.
    q.margins.left = 36 + 1e-13;
    EXPECT_NE(p, q); // margins compare exactly
    EXPECT_NE(p, Page()); // a set size never equals an unset one

    DocumentSettings s;
    DocumentSettings t;
    t.pageSize.rwidth() += 1e-12;
    EXPECT_EQ(s, t);
    t.guideColor = QColor(0, 0, 0);
    EXPECT_NE(s, t);

    Table x;
    x.columnWidths = {10, 20};
    x.cells.resize(2);
    Table y = x;
    EXPECT_EQ(x, y);
    y.cells[1].right.weight = 2;
    EXPECT_NE(x, y);
}

} // namespace
