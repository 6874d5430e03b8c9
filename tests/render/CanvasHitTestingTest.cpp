/*
 * Checks which objects a click or a marquee finds on a spread, and the bounds and outlines
 * reported for them. HitDocument builds a one-page document, the tests add objects in page
 * coordinates, and the render functions are then queried with the document's current data. Later
 * objects are painted above earlier ones, so the order of adding decides which of two overlapping
 * objects is hit. HitOptions opens up what is skipped by default: group members, frame contents,
 * locked objects and master items.
 */
#include "RenderTestSupport.h"

#include "model/document/OperationTypes.h"
#include "model/fragments/Fragments.h"
#include "render/canvas/HitTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace qv;
using core::Id;
using model::ObjectKind;
using render::HitKind;
using render::HitOptions;

/// A page of 400 × 300 points with a red swatch; objects are placed on it in page coordinates.
struct HitDocument
{
    HitDocument()
    {
        doc = test::makeDocument(QSizeF(400, 300));
        red = test::addColorSwatch(*doc, QStringLiteral("Red"), test::rgbValue(1, 0, 0));
    }

    // Without further arguments the object has neither fill nor stroke. The red stroke swatch is
    // applied just for a weight above 0, so a test asks for a stroke by giving its weight.
    Id add(const model::PageObject& object, Id fill = model::kNoneSwatch, double strokeWeight = 0,
        model::StrokeAlign align = model::StrokeAlign::center)
    {
        model::ObjectProps props = test::paintProps(fill, strokeWeight > 0 ? red : model::kNoneSwatch, strokeWeight);
        props.strokeAlign = align;
        return test::addStyled(*doc, object, props);
    }
    // A fill of 0 falls back to red, which makes the interior of the box hittable unless a caller
    // names another swatch.
    Id addBox(const QRectF& rect, Id fill = 0)
    {
        return add(model::makeRectObject(ObjectKind::shape, rect), fill ? fill : red);
    }
    // Both flags are passed at every call, so a caller has to state the one it does not mean to
    // change as well.
    void setFlags(Id id, bool locked, bool hidden)
    {
        model::ObjectFlags flags;
        flags.locked = locked;
        flags.hidden = hidden;
        doc->setObjectFlags({ id }, flags);
    }
    // Asked from the document at each call instead of being kept, so that a query after an edit
    // sees the edited state.
    const model::DocumentData& data() const { return *doc->data(); }
    render::SpreadRef spread() const { return render::spreadRefForPage(data(), data().pages.first().id); }

    std::unique_ptr<model::Document> doc;
    Id red = 0;
};

TEST(CanvasHitTestingTest, ObjectsAreHitByFillFrameInteriorAndStroke)
{
    HitDocument f;
    const Id emptyBox = f.add(model::makeRectObject(ObjectKind::shape, QRectF(100, 10, 100, 50)));
    const Id frame = f.add(model::makeRectObject(ObjectKind::textFrame, QRectF(250, 10, 100, 50)));
    const Id filled = f.addBox(QRectF(100, 100, 100, 50));
    const Id line = f.add(model::makeLineObject(QPointF(250, 100), QPointF(350, 150)));
    // The stroke lies wholly outside the edge and covers x from 90 to 100 on the left side. That
    // is why 92 is hit, while 108 is not, being 8 points inside the edge.
    const Id outside = f.add(model::makeRectObject(ObjectKind::shape, QRectF(100, 200, 100, 50)),
        model::kNoneSwatch, 10, model::StrokeAlign::outside);
    // The circle's radius is 10 and half of its centred stroke is 15, so the stroke covers the
    // centre although there is no fill.
    const Id thick = f.add(
        model::makeEllipseObject(ObjectKind::shape, QRectF(290, 190, 20, 20)), model::kNoneSwatch, 30);

    struct Case
    {
        const char* what;
        Id object;
        QPointF point;
        HitKind expected;
    };
    // The tolerance passed below is 2 points. The empty box has its left edge at 100, so 98.5 is
    // 1.5 away and hits, while 95 is 5 away and does not. The line passes through y = 125 at x =
    // 300, half a point from the tested 125.5; at x = 340 it is at 145, far from 105.
    const Case cases[] = {
        { "inside an unfilled shape without stroke", emptyBox, { 150, 35 }, HitKind::None },
        { "just outside its edge, within the tolerance", emptyBox, { 98.5, 35 }, HitKind::Stroke },
        { "clearly farther than the tolerance", emptyBox, { 95, 35 }, HitKind::None },
        { "inside an unfilled text frame", frame, { 300, 35 }, HitKind::FrameInterior },
        { "inside a filled shape", filled, { 150, 125 }, HitKind::Fill },
        { "inside a line's box but away from it", line, { 340, 105 }, HitKind::None },
        { "on the line", line, { 300, 125.5 }, HitKind::Stroke },
        { "8 points outside a 10-point outside stroke", outside, { 92, 225 }, HitKind::Stroke },
        { "8 points inside it", outside, { 108, 225 }, HitKind::None },
        { "the centre of a circle under a stroke wider than its radius", thick, { 300, 200 },
            HitKind::Stroke },
    };
    for (const Case& c : cases) {
        const model::PageObject& object = *f.data().object(c.object);
        // Each object is tested by itself with an identity transform, so points are in page
        // coordinates and neighbouring objects have no influence.
        EXPECT_EQ(render::hitTestObject(f.data(), object, QTransform(), c.point, 2), c.expected) << c.what;
    }

    // This transform sends every point to (0, 0), exactly where the test clicks. It has no
    // inverse, so the click cannot be mapped back into the object and has to count as a miss.
    const QTransform collapsed(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(render::hitTestObject(f.data(), *f.data().object(filled), collapsed, QPointF(0, 0), 2), HitKind::None)
        << "a transform of determinant 0 never hits";
}

TEST(CanvasHitTestingTest, GroupsReportTheirTopMemberAsLeaf)
{
    HitDocument f;
    // The boxes overlap from 50 to 110 on both axes: (70, 70) lies in both, (20, 20) in the lower
    // one only.
    const Id bottom = f.addBox(QRectF(10, 10, 100, 100));
    const Id top = f.addBox(QRectF(50, 50, 100, 100));
    const Id group = f.doc->groupObjects({ bottom, top });
    ASSERT_NE(group, core::kNoId);

    HitOptions options;
    render::ItemHit hit = render::itemAt(f.data(), f.spread(), QPointF(70, 70), options);
    // By default a click acts on the group as a whole, while the leaf still names the member under
    // the point.
    EXPECT_EQ(hit.object, group);
    EXPECT_EQ(hit.leaf, top);
    EXPECT_EQ(hit.item, group);
    EXPECT_EQ(hit.kind, HitKind::Fill);

    // Now the member itself is the object acted on, and the point decides which one.
    options.selectLeaf = true;
    EXPECT_EQ(render::itemAt(f.data(), f.spread(), QPointF(70, 70), options).object, top);
    EXPECT_EQ(render::itemAt(f.data(), f.spread(), QPointF(20, 20), options).object, bottom);

    f.setFlags(top, false, true);
    EXPECT_EQ(render::itemAt(f.data(), f.spread(), QPointF(70, 70), options).object, bottom)
        << "a hidden member is not hit";
}

TEST(CanvasHitTestingTest, FramesAreEnteredOnlyWhenAsked)
{
    HitDocument f;
    // Neither box contains the other's centre: they are centred on (35, 35) and (55, 55), and
    // overlap just between 40 and 50. A click on a leaf's centre is therefore unambiguous.
    const Id a = f.addBox(QRectF(20, 20, 30, 30));
    const Id b = f.addBox(QRectF(40, 40, 30, 30));
    const Id placed = f.doc->groupObjects({ a, b });
    const model::ObjectsFragment fragment = f.doc->copyObjects({ placed });
    f.doc->deleteObjects({ placed });
    const Id frame = f.add(model::makeRectObject(ObjectKind::graphicFrame, QRectF(0, 0, 200, 200)));
    const Id content = f.doc->pasteInto(frame, fragment);
    ASSERT_NE(content, core::kNoId);
    const Id topLeaf = f.data().leafObjects(content).last();
    // Taken from the pasted leaf's scene bounds, so the test does not depend on where pasting
    // places the content.
    const QPointF point = f.data().sceneBounds(topLeaf).center();

    HitOptions options;
    render::ItemHit hit = render::itemAt(f.data(), f.spread(), point, options);
    // Without entering frames, the frame answers for everything within it. The hit's own frame
    // field stays empty, since it names a frame only when the hit lies in its content.
    EXPECT_EQ(hit.object, frame);
    EXPECT_EQ(hit.kind, HitKind::FrameInterior);
    EXPECT_EQ(hit.frame, core::kNoId);

    options.enterFrames = true;
    hit = render::itemAt(f.data(), f.spread(), point, options);
    // Once frames are entered, four answers differ in depth: the leaf under the point, the pasted
    // group as the object, the frame that holds it, and the frame again as the outermost item.
    EXPECT_EQ(hit.leaf, topLeaf);
    EXPECT_EQ(hit.frame, frame);
    EXPECT_EQ(hit.object, content) << "the frame's content is what a click inside a frame acts on";
    EXPECT_EQ(hit.item, frame);

    const QPointF emptyCorner(190, 190);
    hit = render::itemAt(f.data(), f.spread(), emptyCorner, options);
    EXPECT_EQ(hit.object, frame) << "the frame itself answers where its content is not";
    EXPECT_EQ(hit.kind, HitKind::FrameInterior);
}

TEST(CanvasHitTestingTest, LockedAndMasterItemsAreSkippedUnlessAsked)
{
    HitDocument f;
    const Id locked = f.addBox(QRectF(10, 10, 50, 50));
    f.setFlags(locked, true, false);
    // The master item lies on a page of the first master, and the document's page shows it at the
    // same coordinates, so (120, 30) falls on it in both spreads.
    const Id masterPage = f.data().masters.first().pages.first().id;
    const Id masterItem = test::addStyledOn(*f.doc, model::makeRectObject(ObjectKind::shape, QRectF(100, 10, 50, 50)),
        test::paintProps(f.red), masterPage);

    HitOptions options;
    EXPECT_TRUE(render::itemsAt(f.data(), f.spread(), QPointF(30, 30), options).isEmpty());
    // The marquee follows the same rule as the click: it does not take a locked object even when
    // it surrounds it completely.
    EXPECT_TRUE(render::itemsInRect(f.data(), f.spread(), QRectF(0, 0, 70, 70), options).isEmpty());
    EXPECT_TRUE(render::itemsAt(f.data(), f.spread(), QPointF(120, 30), options).isEmpty());

    options.includeLocked = true;
    EXPECT_EQ(render::itemAt(f.data(), f.spread(), QPointF(30, 30), options).object, locked);
    EXPECT_EQ(render::itemsInRect(f.data(), f.spread(), QRectF(0, 0, 70, 70), options), QList<Id> { locked });

    options.includeMasterItems = true;
    // An item reached through its master is marked as such, and the hit names the document page it
    // was seen on, not the master page that owns it.
    const render::ItemHit onPage = render::itemAt(f.data(), f.spread(), QPointF(120, 30), options);
    EXPECT_EQ(onPage.object, masterItem);
    EXPECT_TRUE(onPage.fromMaster);
    EXPECT_EQ(onPage.page, f.data().pages.first().id);

    // A page spread index of -1 together with a master's id addresses the master's own spread.
    // Default options are enough there, without includeMasterItems.
    const render::SpreadRef masterSpread { -1, f.data().masters.first().id };
    EXPECT_EQ(render::itemAt(f.data(), masterSpread, QPointF(120, 30), {}).object, masterItem)
        << "on its own master spread a master item is an ordinary item";
}

TEST(CanvasHitTestingTest, AMarqueeTakesWhatItTouchesInPaintingOrder)
{
    HitDocument f;
    const Id line = f.add(model::makeLineObject(QPointF(10, 10), QPointF(110, 110)));
    const Id box = f.addBox(QRectF(200, 10, 50, 50));
    const Id small = f.addBox(QRectF(300, 100, 10, 10));

    const auto marquee = [&](QRectF rect) { return render::itemsInRect(f.data(), f.spread(), rect, {}); };
    // At x = 80 to 100 the diagonal line runs through y = 80 to 100, well below this marquee,
    // which ends at y = 30. Comparing bounding boxes alone would wrongly take the line.
    EXPECT_TRUE(marquee(QRectF(80, 10, 20, 20)).isEmpty()) << "only the diagonal line's box is crossed";
    EXPECT_EQ(marquee(QRectF(50, 50, 10, 10)), QList<Id> { line });
    // Negative sizes describe the same area as x 190 to 260 and y 30 to 120, which touches the box
    // and neither the line nor the small square.
    EXPECT_EQ(marquee(QRectF(260, 120, -70, -90)), QList<Id> { box }) << "a marquee drawn backwards";
    EXPECT_EQ(marquee(QRectF(0, 0, 400, 300)), (QList<Id> { line, box, small }));
    // The marquee crosses no edge here. A filled object has to be taken by its area as well as by
    // its outline.
    EXPECT_EQ(marquee(QRectF(305, 105, 1, 1)), QList<Id> { small }) << "a marquee inside an item";
}

TEST(CanvasHitTestingTest, AMarqueeTakesTurnedAndCorneredRectanglesWhereTheirOutlinesLie)
{
    HitDocument f;
    model::PageObject turned = model::makeRectObject(ObjectKind::shape, QRectF(0, 0, 40, 40));
    // The square is first turned about its own corner and then moved, so that corner lands on
    // (200, 100). The result is a diamond reaching from about 171.7 to 228.3 across and from 100
    // to 156.6 down.
    turned.transform = QTransform::fromTranslate(200, 100).rotate(45);
    const Id turnedBox = f.add(turned, f.red);
    // Corners of 20 points, the object's own and those of its object style.
    model::CornerOptions rounded;
    for (model::CornerOptions::Corner& corner : rounded.corners)
        corner = { model::CornerType::rounded, 20 };
    model::PageObject own = model::makeRectObject(ObjectKind::shape, QRectF(10, 150, 60, 60));
    own.props.corners = rounded;
    const Id ownCorners = f.add(own, f.red);
    model::ObjectStyle style;
    style.name = QStringLiteral("Rounded");
    style.props.corners = rounded;
    model::PageObject styled = model::makeRectObject(ObjectKind::shape, QRectF(100, 150, 60, 60));
    // The style has to exist in the document before the object is added with its id. This object
    // has no corners of its own, so its rounding can only come from the style.
    styled.style = f.doc->addObjectStyle(style);
    ASSERT_NE(styled.style, core::kNoId);
    const Id styleCorners = f.add(styled, f.red);

    const auto marquee = [&](QRectF rect) { return render::itemsInRect(f.data(), f.spread(), rect, {}); };
    // The small marquee near the turned square ends at (181, 109), where the diamond's edge is
    // still at y = 119. Those in the corners reach 4 points in from each side; that is about 22.6
    // from the centre of the rounding, beyond its radius of 20.
    const struct
    {
        const char* name;
        QRectF rect;
        QList<Id> taken;
    } cases[] = {
        { "where the turned square lies before its transform", QRectF(-5, -5, 50, 50), {} },
        { "around the turned square", QRectF(165, 95, 70, 65), { turnedBox } },
        { "inside the turned square's bounds, off its outline", QRectF(173, 101, 8, 8), {} },
        { "in a rounded corner's cut", QRectF(11, 151, 3, 3), {} },
        { "in a corner rounded by the style", QRectF(101, 151, 3, 3), {} },
        { "around both rounded squares", QRectF(5, 145, 160, 70), { ownCorners, styleCorners } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(marquee(c.rect), c.taken) << c.name;
}

TEST(CanvasHitTestingTest, SelectionBoundsArePaintedOrGeometric)
{
    HitDocument f;
    const Id stroked = f.add(model::makeRectObject(ObjectKind::shape, QRectF(100, 100, 100, 50)), f.red, 10);
    const Id other = f.addBox(QRectF(10, 10, 10, 10));

    // Geometric bounds leave the stroke out, so a weight of 10 does not change the rectangle.
    EXPECT_EQ(render::selectionBounds(f.data(), { stroked }, false), QRectF(100, 100, 100, 50));
    const double reach = 5 * 1.4143; // half the weight, times the miter reach of a plain rectangle
    const QRectF painted = render::selectionBounds(f.data(), { stroked }, true);
    // The reach is 5 * 1.4143 = 7.0715, which puts the painted left edge at 92.9285 and the bottom
    // at 157.0715.
    EXPECT_NEAR(painted.left(), 100 - reach, 1e-9);
    EXPECT_NEAR(painted.bottom(), 150 + reach, 1e-9);
    // An id that names no object is skipped and does not spoil the union: x runs from 10 to 200
    // and y from 10 to 150, hence 190 by 140.
    EXPECT_EQ(render::selectionBounds(f.data(), { stroked, 999999, other }, false), QRectF(10, 10, 190, 140));
    // When no known object remains, the result is a null rectangle, the same as for an empty
    // selection.
    EXPECT_TRUE(render::selectionBounds(f.data(), { 999999 }, true).isNull());
    EXPECT_TRUE(render::selectionBounds(f.data(), {}, false).isNull());
}

TEST(CanvasHitTestingTest, ItemOutlinesIncludeEveryLeafMovedByTheOffset)
{
    HitDocument f;
    const Id a = f.addBox(QRectF(10, 10, 10, 10));
    const Id b = f.addBox(QRectF(50, 50, 10, 10));
    // Hit testing passes over hidden members, but the outline keeps them. Without this box the
    // outline would be 10 points wide instead of 50.
    f.setFlags(b, false, true);
    const Id group = f.doc->groupObjects({ a, b });
    // The offset moves the outline only: the members span 10 to 60 on both axes, and adding 100 to
    // x gives 110 to 160.
    const QPainterPath outline = render::itemOutline(f.data(), group, QPointF(100, 0));
    EXPECT_EQ(outline.boundingRect(), QRectF(110, 10, 50, 50)) << "hidden members included";
}

} // namespace
