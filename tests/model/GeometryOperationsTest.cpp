/*
 * Exercises a document's geometric edits: transforms and flips, shape conversion, stacking order,
 * alignment, distribution and moves between pages. The tests build a paged document from fixtures,
 * call an edit, then read the outcome back through data(), which hands out a shared, read-only
 * snapshot of the document. An edit puts a new snapshot in place, so one kept from earlier serves
 * as the baseline for what changed and for what undo must bring back. Edits build on one another
 * within a test, so the order of the calls matters; between tests nothing is shared.
 */
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/TransformMath.h"
#include "ModelFixtures.h"

#include <gtest/gtest.h>

#include <QHash>

#include <array>
#include <cstring>
#include <limits>

using namespace qv::model;
using qv::core::Id;

namespace {

/// A rectangle at `rect` relative to the page, in front of everything.
QRectF boundsOf(const Document& document, Id id)
{
    // Asks for the current snapshot at each call, so the same id gives its old bounds before an
    // edit and its new bounds after it.
    return document.data()->bounds(id);
}

void expectPartsNear(const TransformParts& actual, const TransformParts& expected)
{
    // Composing and decomposing go through sines, cosines and roots, so the parts come back with
    // rounding errors and cannot be compared exactly. EXPECT rather than ASSERT lets one run
    // report each part that is off.
    constexpr double tolerance = 1e-9;
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.scaleX, expected.scaleX, tolerance);
    EXPECT_NEAR(actual.scaleY, expected.scaleY, tolerance);
    EXPECT_NEAR(actual.rotation, expected.rotation, tolerance);
    EXPECT_NEAR(actual.shear, expected.shear, tolerance);
}

} // namespace

TEST(GeometryOperationsTest, FlipsComposeAndDecomposeThroughTheTransformOperations)
{
    auto document = makePagedDocument(3);
    const Id a = addRect(*document, QRectF(0, 0, 100, 50));
    const Id b = addRect(*document, QRectF(200, 0, 20, 20));
    const Id group = document->groupObjects({ a, b });

    // A mirrored, rotated transform survives the round trip through the object.
    const TransformParts parts { 10, 20, 2, -1, 30, 0 };
    ASSERT_TRUE(document->setTransform(a, composeTransform(parts)));
    EXPECT_EQ(document->undoText(), QStringLiteral("Transform"));
    expectPartsNear(decomposeTransform(document->data()->object(a)->transform), parts);

    // Flipping the group about its centre: each member once, the group itself untouched.
    const QRectF before = boundsOf(*document, group);
    const QTransform flip = scaleAround(QTransform(), before.center(), -1, 1);
    const QTransform aBefore = document->data()->object(a)->transform;
    // Member a is named twice, once itself and once through its group. Were the flip applied for
    // both, the two mirrorings would cancel and a would end where it began, which the comparison
    // with aBefore * flip would catch.
    ASSERT_TRUE(document->transformObjects({ group, a }, flip));
    EXPECT_EQ(document->undoText(), QStringLiteral("Transform"));
    EXPECT_TRUE(document->data()->object(group)->transform.isIdentity());
    // In Qt's row-vector order the left matrix acts first: the object's own transform, then the
    // flip in the coordinates around it. Swapping the factors would mirror a about the wrong axis,
    // because a is already rotated.
    EXPECT_EQ(document->data()->object(a)->transform, aBefore * flip);
    // Mirroring about the centre sends x to 2 * centre - x, so the left and right edges trade
    // places and the group's extent stays the same.
    const QRectF after = boundsOf(*document, group);
    EXPECT_NEAR(after.left(), before.left(), 1e-9);
    EXPECT_NEAR(after.right(), before.right(), 1e-9);
    // A matrix does not record how it was made. Mirroring x gives the diagonal (-1, 1), which is
    // read back as a half turn (-1, -1) combined with a y scale of -1. The angle may come out as
    // 180 or -180, the same turn, hence the absolute value.
    const TransformParts flipped = decomposeTransform(document->data()->object(b)->transform);
    EXPECT_NEAR(flipped.scaleY, -1, 1e-9);
    EXPECT_NEAR(std::abs(flipped.rotation), 180, 1e-9);

    ASSERT_TRUE(document->moveObjects({ b }, QPointF(5, 0)));
    EXPECT_EQ(document->undoText(), QStringLiteral("Move"));
}

TEST(GeometryOperationsTest, ShapesAndPaths)
{
    auto document = makePagedDocument(3);
    const Id page = document->data()->pages.first().id;
    const Id ellipse
        = document->addObject(makeEllipseObject(ObjectKind::shape, QRectF(0, 0, 100, 50)), page, false);
    // A side count of 2 and an inset of -5 are out of range on purpose; the object must end up
    // with 3 and 0, checked below.
    ASSERT_TRUE(document->convertShape(ellipse, ShapeKind::path, 2, -5));
    // The pointer refers to a record inside the current snapshot, so it is read only before the
    // next edit replaces that snapshot.
    const PageObject* converted = document->data()->object(ellipse);
    ASSERT_EQ(converted->path.size(), 1);
    ASSERT_EQ(converted->path.first().points.size(), 4);
    const PathPoint top = converted->path.first().points.first();
    EXPECT_EQ(top.pos, QPointF(50, 0));
    // The handles of a cubic Bézier quarter ellipse are 4/3 * (sqrt(2) - 1), about 0.5523, of the
    // radius long. With a horizontal radius of 50 that makes 27.614 to either side of the top
    // point.
    EXPECT_NEAR(top.in.x(), 50 - 27.61423749153968, 1e-9);
    EXPECT_NEAR(top.out.x(), 50 + 27.61423749153968, 1e-9);
    EXPECT_EQ(converted->polygonSides, 3);
    EXPECT_EQ(converted->polygonInset, 0);

    const Id rect = addRect(*document, QRectF(10, 10, 40, 20));
    // Six sides are asked for, yet a conversion to a path traces the shape the object already has:
    // four corners, clockwise from the top left.
    ASSERT_TRUE(document->convertShape(rect, ShapeKind::path, 6, 0));
    QList<QPointF> corners;
    for (const PathPoint& point : document->data()->object(rect)->path.first().points)
        corners.append(point.pos);
    EXPECT_EQ(corners, (QList<QPointF> { { 10, 10 }, { 50, 10 }, { 50, 30 }, { 10, 30 } }));

    // Resizing a path maps it onto the new rectangle.
    ASSERT_TRUE(document->resizeObject(rect, QRectF(0, 0, 80, 40)));
    EXPECT_EQ(document->data()->object(rect)->rect, QRectF(0, 0, 80, 40));
    // Point 2 is the bottom right corner, at (50, 30) in the old rectangle from (10, 10) sized 40
    // by 20. It maps to (50 - 10) / 40 * 80 = 80 and (30 - 10) / 20 * 40 = 40.
    EXPECT_EQ(document->data()->object(rect)->path.first().points.at(2).pos, QPointF(80, 40));

    // A text frame given a path keeps its story.
    const Id frame
        = document->addObject(makeRectObject(ObjectKind::textFrame, QRectF(0, 0, 50, 50)), page, false);
    const Id story = document->data()->object(frame)->story;
    // Both handles lie on the point itself, which makes the segments between such points straight.
    const auto point = [](const QPointF& pos) { return PathPoint { pos, pos, pos, false }; };
    const Subpath triangle { { point({ 0, 0 }), point({ 60, 0 }), point({ 30, 40 }) }, true };
    ASSERT_TRUE(document->editPath(frame, { triangle }));
    EXPECT_EQ(document->undoText(), QStringLiteral("Edit Path"));
    EXPECT_EQ(document->data()->object(frame)->shape, ShapeKind::path);
    // The rectangle follows the path's extent, so the 50 by 50 frame becomes 60 by 40.
    EXPECT_EQ(document->data()->object(frame)->rect, QRectF(0, 0, 60, 40));
    EXPECT_EQ(document->data()->object(frame)->story, story);
}

TEST(GeometryOperationsTest, ArrangeInStacksAndGroups)
{
    auto document = makePagedDocument(3);
    const Id page = document->data()->pages.first().id;
    const Id p = addRect(*document, QRectF(0, 0, 10, 10));
    const Id q = addRect(*document, QRectF(0, 0, 10, 10));
    const Id r = addRect(*document, QRectF(0, 0, 10, 10));
    const Id s = addRect(*document, QRectF(0, 0, 10, 10));
    // Lists the page's objects from back to front, read afresh at each call.
    const auto stack = [&] { return document->data()->objectsOnPage(page); };

    // The selection moves as a block in its stacking order, whatever the order of the arguments: q
    // and p step over r together and p stays behind q.
    ASSERT_TRUE(document->arrangeObjects({ q, p }, ArrangeMode::bringForward));
    EXPECT_EQ(document->undoText(), QStringLiteral("Bring Forward"));
    EXPECT_EQ(stack(), (QList<Id> { r, p, q, s }));
    ASSERT_TRUE(document->arrangeObjects({ p, q }, ArrangeMode::sendBackward));
    EXPECT_EQ(stack(), (QList<Id> { p, q, r, s }));
    ASSERT_TRUE(document->arrangeObjects({ p, r }, ArrangeMode::bringToFront));
    EXPECT_EQ(stack(), (QList<Id> { q, s, p, r }));
    // Before this the stack is q, s, p, r. Because s lies behind r there, s comes first at the
    // back too, although r is named first.
    ASSERT_TRUE(document->arrangeObjects({ r, s }, ArrangeMode::sendToBack));
    EXPECT_EQ(document->undoText(), QStringLiteral("Send to Back"));
    EXPECT_EQ(stack(), (QList<Id> { s, r, q, p }));

    const Id group = document->groupObjects({ p, q, r });
    ASSERT_TRUE(document->arrangeObjects({ q }, ArrangeMode::sendBackward));
    // The children took over the stacking order r, q, p rather than the argument order p, q, r, so
    // one step back puts q in front of the list.
    EXPECT_EQ(document->data()->object(group)->children, (QList<Id> { q, r, p }));
    // With q already rearmost the call still succeeds and leaves the order alone.
    ASSERT_TRUE(document->arrangeObjects({ q }, ArrangeMode::sendBackward));
    EXPECT_EQ(document->data()->object(group)->children, (QList<Id> { q, r, p }));
    ASSERT_TRUE(document->arrangeObjects({ q }, ArrangeMode::bringToFront));
    EXPECT_EQ(document->data()->object(group)->children, (QList<Id> { r, p, q }));
}

TEST(GeometryOperationsTest, StacksFollowEveryChangeOfPageOrLayerButAMoveKeepsThem)
{
    auto document = makePagedDocument(3); // pages 2 and 3 share a spread
    const Id left = pageAt(*document, 1);
    const Id right = pageAt(*document, 2);
    const auto add = [&] {
        return document->addObject(makeRectObject(ObjectKind::shape, QRectF(10, 10, 20, 20)), left, false);
    };
    const Id a = add();
    const Id b = add();
    const Id c = add();
    const auto stack = [&](Id page) { return document->data()->objectsOnPage(page); };
    ASSERT_EQ(stack(left), (QList<Id> { a, b, c }));

    const auto before = document->data();
    ASSERT_TRUE(document->transformObjects({ a, b }, QTransform().rotate(10)));
    EXPECT_EQ(document->data()->objectCache, before->objectCache) << "a turn leaves every stack as it was";
    // The two pages lie side by side on the spread, so a shift by one page width carries a from
    // the left page to the same spot on the right one.
    ASSERT_TRUE(document->moveObjects({ a }, QPointF(kFixturePageWidth, 0)));
    EXPECT_EQ(document->data()->object(a)->page, right);
    EXPECT_EQ(stack(left), (QList<Id> { b, c }));
    EXPECT_EQ(stack(right), (QList<Id> { a }));

    const Id top = document->addLayer(QStringLiteral("Top"), 99);
    ASSERT_TRUE(document->moveToLayer({ b }, top));
    // Layer order outranks the order within a layer: b was behind c, but now belongs to a higher
    // layer and is listed after it.
    EXPECT_EQ(stack(left), (QList<Id> { c, b }));
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(stack(left), (QList<Id> { b, c }));
}

TEST(GeometryOperationsTest, AlignToKeyObjectAndPages)
{
    auto document = makePagedDocument(3);
    const Id a = addRect(*document, QRectF(10, 10, 20, 20));
    const Id key = addRect(*document, QRectF(50, 100, 30, 20));
    const Id c = addRect(*document, QRectF(120, 200, 10, 10));
    const Id locked = addRect(*document, QRectF(200, 300, 10, 10));
    ASSERT_TRUE(document->setObjectFlags({ locked }, ObjectFlags { true, {}, {} }));
    const QRectF keyBounds = boundsOf(*document, key);
    const QRectF lockedBounds = boundsOf(*document, locked);

    // The key object sets the target and stays put: a moves from 10 to 50 and c from 120 back to
    // 50. The locked object is part of the selection but must not move, and its presence must not
    // make the call fail.
    ASSERT_TRUE(document->alignObjects({ a, key, c, locked }, AlignMode::left, AlignTo::keyObject, key));
    EXPECT_EQ(document->undoText(), QStringLiteral("Align"));
    EXPECT_EQ(boundsOf(*document, key), keyBounds);
    EXPECT_EQ(boundsOf(*document, a).left(), keyBounds.left());
    EXPECT_EQ(boundsOf(*document, c).left(), keyBounds.left());
    EXPECT_EQ(boundsOf(*document, locked), lockedBounds);

    // Objects on the two pages of a spread align each to its own page.
    const Id onLeft = addRect(*document, QRectF(30, 30, 10, 10), 1);
    const Id onRight = addRect(*document, QRectF(30, 30, 10, 10), 2);
    ASSERT_TRUE(document->alignObjects({ onLeft, onRight }, AlignMode::right, AlignTo::page, 0));
    const auto data = document->data();
    // Bounds and page rectangles are compared in the same coordinates, so a single shared target
    // would drag one of the two objects onto the other's page.
    EXPECT_EQ(boundsOf(*document, onLeft).right(), data->pageRect(data->pages.at(1).id).right());
    EXPECT_EQ(boundsOf(*document, onRight).right(), data->pageRect(data->pages.at(2).id).right());
    EXPECT_EQ(data->object(onRight)->page, data->pages.at(2).id);
}

TEST(GeometryOperationsTest, DistributeEdgesAndSpacing)
{
    auto document = makePagedDocument(3);
    const Id a = addRect(*document, QRectF(0, 0, 10, 10));
    const Id b = addRect(*document, QRectF(30, 0, 10, 10));
    const Id c = addRect(*document, QRectF(100, 0, 10, 10));
    const double origin = boundsOf(*document, a).left();

    // The objects are ordered by position, not by argument. Without a given spacing the outer two
    // stay and the rest are spread evenly: left edges at 0, 30 and 100 become 0, 50 and 100.
    ASSERT_TRUE(document->distributeObjects({ c, b, a }, DistributeMode::left, AlignTo::selection, {}));
    EXPECT_EQ(document->undoText(), QStringLiteral("Distribute"));
    EXPECT_EQ(boundsOf(*document, a).left(), origin);
    EXPECT_EQ(boundsOf(*document, b).left(), origin + 50);
    EXPECT_EQ(boundsOf(*document, c).left(), origin + 100);

    // A given spacing is measured here between left edges, not as a gap. The objects are 10 wide,
    // so a spacing of 10 makes them touch, at 0, 10 and 20.
    ASSERT_TRUE(document->distributeObjects({ a, b, c }, DistributeMode::left, AlignTo::selection, 10.0));
    EXPECT_EQ(boundsOf(*document, b).left(), origin + 10);
    EXPECT_EQ(boundsOf(*document, c).left(), origin + 20);
}

TEST(GeometryOperationsTest, NonFiniteTransformsAreRefusedAndChangeNothing)
{
    auto document = makePagedDocument(1);
    const Id a = addRect(*document, QRectF(0, 0, 100, 50));
    const auto before = document->data();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTransform turnedByNan;
    turnedByNan.rotate(nan);
    // Covers a bad value in the scale, in either translation and in a matrix derived from a bad
    // angle.
    const QList<QTransform> transforms { QTransform(nan, 0, 0, 1, 0, 0), QTransform::fromTranslate(inf, 0),
        QTransform::fromTranslate(0, nan), turnedByNan };
    for (const QTransform& t : transforms) {
        EXPECT_FALSE(isFiniteTransform(t));
        EXPECT_FALSE(document->transformObjects({ a }, t));
        EXPECT_EQ(document->lastError(), QStringLiteral("The transformation is not a finite number."));
    }
    // Compares the snapshot pointers, so a refused edit must leave the very same snapshot in place
    // and not merely an equal one.
    EXPECT_EQ(document->data(), before);
    // Size alone is no reason to refuse: 1e300 is huge but still finite.
    EXPECT_TRUE(isFiniteTransform(QTransform::fromTranslate(1e300, -1e300)));
}

TEST(GeometryOperationsTest, AMoveTakesMembersAndContentsToThePageUnderThemAndUndoGivesEveryRecordBack)
{
    auto document = makePagedDocument(3); // pages 2 and 3 share a spread
    const Id left = pageAt(*document, 1);
    const Id right = pageAt(*document, 2);
    const Id lone = addRect(*document, QRectF(10, 10, 20, 20), 1);
    const Id b = addRect(*document, QRectF(40, 10, 20, 20), 1);
    const Id c = addRect(*document, QRectF(70, 10, 20, 20), 1);
    const Id group = document->groupObjects({ b, c });
    Id frame = 0;
    Id content = 0;
    {
        // The frame and its content name each other, so both ids are drawn from the draft before
        // either record is added, and a single commit brings in the pair.
        Draft draft(*document->privateData());
        PageObject holder = makeRectObject(ObjectKind::graphicFrame, QRectF(10, 100, 80, 80));
        holder.id = frame = draft.newId();
        holder.page = left;
        holder.layer = draft.data.layers.first().id;
        PageObject inside = makeRectObject(ObjectKind::shape, QRectF(0, 0, 40, 40));
        inside.id = content = draft.newId();
        inside.page = left;
        inside.layer = holder.layer;
        inside.container = frame;
        holder.content = content;
        draft.addObject(holder);
        draft.addObject(inside);
        ASSERT_TRUE(document->privateData()->commit(QStringLiteral("Frame"), draft, nullptr));
    }
    const Id first = addRect(*document, QRectF(10, 10, 20, 20), 0); // alone on the first spread
    const QList<Id> all { lone, b, c, group, frame, content, first };
    const auto before = document->data();
    const auto pageOf = [&](Id id) { return document->data()->object(id)->page; };

    // A small turn in place changes the leaves' matrices and nothing else of any record.
    const QTransform turn = QTransform().rotate(0.5);
    ASSERT_TRUE(document->transformObjects({ lone, group, frame, first }, turn));
    for (const Id id : all) {
        const PageObject& was = *before->object(id);
        PageObject now = *document->data()->object(id);
        // The group passes the turn on to its members and the content lies inside its frame, so
        // neither takes the turn into its own matrix; doing so would turn things twice.
        const bool leaf = id != group && id != content;
        EXPECT_EQ(now.transform, leaf ? was.transform * turn : was.transform) << id;
        // The record is a copy, so the two fields that may differ can be set back and one
        // comparison covers the rest, including the page. That is why the turn is small: no object
        // may leave its page.
        now.transform = was.transform;
        now.revision = was.revision;
        EXPECT_TRUE(now == was) << "record " << id << " changed beyond its matrix";
    }

    // Across the fold: each object goes to the page under it on its own spread (the nearest one
    // when off every page), with its members and contents.
    ASSERT_TRUE(document->moveObjects({ lone, group, frame, first }, QPointF(kFixturePageWidth, 0)));
    for (const Id id : all)
        EXPECT_EQ(pageOf(id), id == first ? pageAt(*document, 0) : right) << id;

    // One undo takes back the move, the second the turn.
    ASSERT_TRUE(document->undo());
    ASSERT_TRUE(document->undo());
    for (const Id id : all) {
        EXPECT_EQ(document->data()->objects.value(id), before->objects.value(id)) << id;
        EXPECT_TRUE(*document->data()->object(id) == *before->object(id)) << id;
    }
}

namespace {

/// Whether two records agree in every field, their matrices bit for bit rather than within Qt's
/// fuzzy comparison.
bool sameRecordBits(const PageObject& a, const PageObject& b)
{
    const auto elements = [](const QTransform& m) {
        // An array of doubles has no padding between its elements, so comparing its bytes compares
        // exactly the nine values. Unlike ==, this also tells 0.0 from -0.0.
        return std::array<double, 9> { m.m11(), m.m12(), m.m13(), m.m21(), m.m22(), m.m23(), m.m31(), m.m32(), m.m33() };
    };
    const std::array<double, 9> ma = elements(a.transform);
    const std::array<double, 9> mb = elements(b.transform);
    return a == b && std::memcmp(ma.data(), mb.data(), sizeof ma) == 0;
}

} // namespace

TEST(GeometryOperationsTest, ATurnOfManyInStepsLeavesEarlierSnapshotsAloneAndUndoGivesEveryRecordBack)
{
    // Enough objects for the object map to be several levels deep, and records the draft owns
    // after the first step, so later steps change them in place.
    auto document = makePagedDocument(1);
    QList<Id> turned;
    QList<Id> all;
    for (int i = 0; i < 400; ++i) {
        // Lays out 20 columns by 20 rows at a pitch of 25, from (5, 5) to (480, 480).
        const Id id = addRect(*document, QRectF(5 + (i % 20) * 25, 5 + (i / 20) * 25, 20, 20));
        all.append(id);
        // Leaves out every third object, so 266 are turned and the other 134, scattered among
        // them, show whether untouched records stay untouched.
        if (i % 3 != 0)
            turned.append(id);
    }
    const auto before = document->data();
    // Holds full copies of the records, independent of the snapshots. If a later step wrote into a
    // record that the first snapshot shares, before would change with it and only these copies
    // would reveal it.
    QHash<Id, PageObject> copies;
    for (const Id id : all)
        copies.insert(id, *before->object(id));

    // Gathers the five steps into one undo entry, which the single undo further down relies on.
    document->beginMacro(QStringLiteral("Rotate"), 0);
    QList<std::pair<std::shared_ptr<const DocumentData>, QTransform>> steps;
    QTransform total;
    for (int step = 1; step <= 5; ++step) {
        // Qt puts each added operation in front of the earlier ones, so a point is first shifted
        // by (-200, -150), then turned, then shifted back: a turn about (200, 150). The angles 0.7
        // to 3.5 add up to 10.5 degrees.
        const QTransform turn = QTransform().translate(200, 150).rotate(0.7 * step).translate(-200, -150);
        ASSERT_TRUE(document->transformObjects(turned, turn));
        total = total * turn;
        steps.append({ document->data(), total });
    }
    EXPECT_TRUE(document->endMacro());
    // The document multiplies step by step onto each object's matrix, while the expected value
    // multiplies the steps first. The grouping rounds differently, so the comparison has to be
    // fuzzy.
    for (const auto& [snapshot, sofar] : steps)
        for (const Id id : turned)
            EXPECT_TRUE(qFuzzyCompare(snapshot->object(id)->transform, copies.value(id).transform * sofar)) << id;

    // Every snapshot along the way kept what it had: the first one the untouched records, the
    // later ones the matrices of their own step.
    const auto after = document->data();
    for (const Id id : all) {
        EXPECT_TRUE(sameRecordBits(*before->object(id), copies.value(id))) << "record " << id << " changed under its snapshot";
        const bool turns = turned.contains(id);
        // The entry in the object map must differ for a turned object and stay the same for one
        // left alone, so a step may not replace records it does not change.
        EXPECT_EQ(after->objects.value(id) == before->objects.value(id), !turns) << id;
        PageObject now = *after->object(id);
        EXPECT_TRUE(qFuzzyCompare(now.transform, turns ? copies.value(id).transform * total : copies.value(id).transform))
            << id;
        now.transform = copies.value(id).transform;
        now.revision = copies.value(id).revision;
        EXPECT_TRUE(now == copies.value(id)) << "record " << id << " changed beyond its matrix";
    }
    EXPECT_EQ(after->objects.size(), before->objects.size());

    ASSERT_TRUE(document->undo());
    // Undo brings back the original snapshot itself rather than computing inverse turns, which is
    // why the matrices can be expected to match to the last bit.
    EXPECT_EQ(document->data(), before);
    for (const Id id : all)
        EXPECT_TRUE(sameRecordBits(*document->data()->object(id), copies.value(id))) << id;
    ASSERT_TRUE(document->redo());
    for (const Id id : all)
        EXPECT_EQ(document->data()->objects.value(id), after->objects.value(id)) << id;
}
