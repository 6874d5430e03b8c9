/*
 * Builds small documents and checks the lines that snapTargets offers for a spread: their
 * positions, kinds, order and the id each one comes from. Options switch the kinds on, and the
 * result holds vertical and horizontal lines in separate lists. The order is part of what is
 * tested, so valuesOf and kindsOf flatten the lists without sorting or removing duplicates.
 */
#include "RenderTestSupport.h"

#include "model/document/OperationTypes.h"
#include "render/snapping/SnapTargets.h"

#include <gtest/gtest.h>

namespace {

using namespace qv;
using core::Id;
using render::SnapTargetKind;
using render::SnapTargetOptions;

QList<double> valuesOf(const QList<render::SnapTarget>& targets)
{
    QList<double> values;
    for (const render::SnapTarget& t : targets)
        values.append(t.value);
    return values;
}

QList<SnapTargetKind> kindsOf(const QList<render::SnapTarget>& targets)
{
    QList<SnapTargetKind> kinds;
    for (const render::SnapTarget& t : targets)
        kinds.append(t.kind);
    return kinds;
}

// With facing pages the first page stands alone, so index 1 is the spread of the second and third
// pages. Each page gives near edge, far edge, centre; in spread coordinates the second starts at
// 200, which yields 200, 400, 300.
TEST(SnapTargetsTest, FacingPagesGiveEdgesAndCentresOfEachPage)
{
    const auto doc = test::makeDocument(QSizeF(200, 100), 3, true);
    SnapTargetOptions options;
    options.pages = true;
    const render::SnapTargets targets = render::snapTargets(*doc->data(), { 1, 0 }, options);
    EXPECT_EQ(valuesOf(targets.vertical), (QList<double> { 0, 200, 100, 200, 400, 300 }))
        << "the shared edge is listed twice";
    EXPECT_EQ(valuesOf(targets.horizontal), (QList<double> { 0, 100, 50, 0, 100, 50 }));
    // Position 3 is the first line of the right-hand page. Its value equals the left page's far
    // edge, so the source id is what tells the two apart.
    EXPECT_EQ(targets.vertical.at(3).source, doc->data()->pages.at(2).id);
}

TEST(SnapTargetsTest, EveryKindComesInItsOrder)
{
    model::NewDocumentOptions newDoc;
    newDoc.settings.pageSize = QSizeF(300, 200);
    newDoc.settings.facingPages = false;
    newDoc.settings.columns = { 3, 12 };
    newDoc.settings.margins = { 10, 10, 30, 30 }; // columns of 72 points with 12-point gutters
    newDoc.settings.bleed = { 9, 9, 9, 9 };
    model::Document doc(newDoc);
    const Id page = doc.data()->pages.first().id;
    model::Guide guide;
    guide.page = page;
    guide.orientation = model::Orientation::vertical;
    guide.position = 77;
    guide.locked = true;
    const Id guideId = doc.addGuide(guide);
    const Id box = test::addStyled(doc, model::makeRectObject(model::ObjectKind::shape, QRectF(100, 50, 40, 20)),
        test::paintProps(model::kBlackSwatch));
    model::ObjectFlags locked;
    locked.locked = true;
    doc.setObjectFlags({ box }, locked);

    // The two empty values exclude no items and set no region, so nothing is filtered out.
    const SnapTargetOptions all { true, true, true, true, true, true, {}, {} };
    const render::SnapTargets targets = render::snapTargets(*doc.data(), { 0, 0 }, all);
    using K = SnapTargetKind;
    // Position 13 is the guide because 3 page, 2 bleed, 2 margin and 6 column lines come before
    // it; a new kind placed earlier would shift the index used below.
    EXPECT_EQ(kindsOf(targets.vertical),
        (QList<K> { K::PageEdge, K::PageEdge, K::PageCenter, K::Bleed, K::Bleed, K::Margin, K::Margin, K::Column,
            K::Column, K::Column, K::Column, K::Column, K::Column, K::Guide, K::ObjectEdge, K::ObjectEdge,
            K::ObjectCenter }));
    EXPECT_EQ(valuesOf(targets.vertical),
        (QList<double> { 0, 300, 150, -9, 309, 30, 270, 30, 102, 114, 186, 198, 270, 77, 100, 140, 120 }))
        << "locked guides and locked items give lines";
    EXPECT_EQ(valuesOf(targets.horizontal), (QList<double> { 0, 200, 100, -9, 209, 10, 190, 50, 70, 60 }))
        << "columns give vertical lines only";
    EXPECT_EQ(targets.vertical.at(13).source, guideId);
    EXPECT_EQ(targets.vertical.last().source, box);

    model::NewDocumentOptions single = newDoc;
    // A single column would start and end on the margins at 30 and 270, so it gives no lines of
    // its own.
    single.settings.columns = { 1, 12 };
    const model::Document oneColumn(single);
    SnapTargetOptions columns;
    columns.columns = true;
    EXPECT_TRUE(render::snapTargets(*oneColumn.data(), { 0, 0 }, columns).vertical.isEmpty());
}

TEST(SnapTargetsTest, ItemsGiveLinesUnlessExcludedHiddenOrOutsideTheRegion)
{
    auto doc = test::makeDocument(QSizeF(400, 300));
    const auto add = [&](QRectF rect) {
        return test::addStyled(*doc, model::makeRectObject(model::ObjectKind::shape, rect),
            test::paintProps(model::kBlackSwatch));
    };
    const Id a = add(QRectF(10, 10, 20, 20));
    const Id b = add(QRectF(100, 10, 20, 20));
    const Id hidden = add(QRectF(200, 10, 20, 20));
    const Id flat = test::addStyled(*doc, model::makeLineObject(QPointF(10, 200), QPointF(300, 200)), {});
    model::ObjectFlags flags;
    flags.hidden = true;
    doc->setObjectFlags({ hidden }, flags);

    SnapTargetOptions options;
    options.objects = true;
    const auto sources = [&](const SnapTargetOptions& o) {
        QList<Id> ids;
        for (const render::SnapTarget& t : render::snapTargets(*doc->data(), { 0, 0 }, o).vertical)
            if (ids.isEmpty() || ids.last() != t.source)
                ids.append(t.source);
        return ids;
    };
    EXPECT_EQ(sources(options), (QList<Id> { a, b, flat }));
    options.excluded = { a };
    EXPECT_EQ(sources(options), (QList<Id> { b, flat }));
    // `a` stays excluded from the step before. The region spans x 90 to 190 and y 0 to 100, which
    // holds `b` at 100 to 120 and misses the line at y 200.
    options.region = QRectF(90, 0, 100, 100);
    EXPECT_EQ(sources(options), QList<Id> { b });
    options.region = QRectF(0, 150, 50, 100);
    // QRectF::intersects answers false for a rectangle without height, so a plain call to it would
    // drop this line although it crosses the region.
    EXPECT_EQ(sources(options), QList<Id> { flat }) << "a region meets a line that has no height";
    const Id group = doc->groupObjects({ a, b });
    // Clears the exclusion and the region, which would otherwise hide the group's members or the
    // group itself.
    options = {};
    options.objects = true;
    const render::SnapTargets grouped = render::snapTargets(*doc->data(), { 0, 0 }, options);
    // The group counts as one item: from the left of `a` at 10 to the right of `b` at 120, with
    // its centre at 65.
    EXPECT_EQ(valuesOf(grouped.vertical).mid(0, 3), (QList<double> { 10, 120, 65 }));
    EXPECT_EQ(grouped.vertical.first().source, group);
}

} // namespace
