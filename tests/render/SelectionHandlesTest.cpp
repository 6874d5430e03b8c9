/*
 * Checks the geometry of selection handles and which of them a point hits. The tests put objects
 * into a HandleDocument, ask the render functions for a SelectionHandles, and compare its points
 * with values worked out by hand or pass positions to its hitTest. Handles are numbered 1 to 8
 * clockwise from the object's local top-left corner, while handles.at() counts from 0, so handle 1
 * is at(0). Results come from the document data at the time of the call, so after an edit or an
 * undo the handles have to be requested again.
 */
#include "RenderTestSupport.h"

#include "model/geometry/ImageFitting.h"
#include "render/canvas/SelectionHandles.h"

#include <gtest/gtest.h>

namespace {

using namespace qv;
using core::Id;
using model::ObjectKind;
using render::HandleHit;
using render::HandleKind;

struct HandleDocument
{
    HandleDocument() { doc = test::makeDocument(QSizeF(400, 300)); }

    Id add(const model::PageObject& object)
    {
        return test::addStyled(*doc, object, test::paintProps(model::kNoneSwatch));
    }
    // The rectangle is in local coordinates and the transform maps it to the spread, so expected
    // points are the transform applied to the local corners.
    Id add(ObjectKind kind, const QRectF& rect, const QTransform& transform = QTransform())
    {
        const Id id = add(model::makeRectObject(kind, rect));
        if (!transform.isIdentity())
            doc->setTransform(id, transform);
        return id;
    }
    render::SelectionHandles handles(Id id) const { return render::selectionHandles(*doc->data(), { id }); }

    std::unique_ptr<model::Document> doc;
};

// The tolerance absorbs rounding from rotated and scaled transforms. Both axes use EXPECT, so a
// wrong x does not hide a wrong y.
void expectNear(QPointF actual, QPointF expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

TEST(SelectionHandlesTest, HandlesKeepTheirNumbersOnARotatedObject)
{
    HandleDocument f;
    // Translating and then rotating by 90 maps a local (x, y) to (200 - y, 100 + x). The local
    // top-right (100, 0) thus lands on (200, 200) as handle 3, and the centre (50, 25) on (175,
    // 150).
    const Id id = f.add(ObjectKind::shape, QRectF(0, 0, 100, 50), QTransform().translate(200, 100).rotate(90));
    const render::SelectionHandles h = f.handles(id);
    ASSERT_TRUE(h.valid);
    const QPointF expected[8] = { { 200, 100 }, { 200, 150 }, { 200, 200 }, { 175, 200 }, { 150, 200 },
        { 150, 150 }, { 150, 100 }, { 175, 100 } };
    for (int i = 0; i < 8; ++i)
        expectNear(h.handles.at(i), expected[i], "handle 1 is the mapped local top-left, then clockwise");
    EXPECT_EQ(h.outline.size(), 4);
    expectNear(h.center, QPointF(175, 150), "centre");
    EXPECT_NEAR(h.rotation, 90, 1e-9);
    EXPECT_FALSE(h.hasPorts);
    EXPECT_FALSE(h.hasContent);
}

TEST(SelectionHandlesTest, PortsSitTheInsetFromTheEdgesInSpreadPoints)
{
    HandleDocument f;
    struct Case
    {
        const char* what;
        QRectF rect;
        QTransform transform;
        // Expected distance in local points: the 14 point inset divided by the scale, but at most
        // half the local height. A height of 10 gives min(14, 5) = 5, and a scale of 2 gives 14 /
        // 2 = 7.
        double localInset;
    };
    const Case cases[] = {
        { "a frame 10 points high: half its height", QRectF(0, 0, 80, 10), {}, 5 },
        { "a frame 100 points high: the inset", QRectF(0, 0, 80, 100), {}, 14 },
        { "scaled by 2: 7 local points", QRectF(0, 0, 80, 100), QTransform::fromScale(2, 2), 7 },
    };
    for (const Case& c : cases) {
        const Id id = f.add(ObjectKind::textFrame, c.rect, c.transform);
        const render::SelectionHandles h = f.handles(id);
        ASSERT_TRUE(h.hasPorts) << c.what;
        // The in port sits on the left edge measured down from the top, the out port on the right
        // edge measured up from the bottom. Both are mapped, because ports are reported in spread
        // points.
        expectNear(h.inPort, c.transform.map(QPointF(0, c.localInset)), c.what);
        expectNear(h.outPort, c.transform.map(QPointF(80, c.rect.height() - c.localInset)), c.what);
    }
}

TEST(SelectionHandlesTest, HandleHitsFollowTheirOrderOfPrecedence)
{
    // The negative size spans the same area as (0, 0) to (100, 100). Without normalising, handle 1
    // would start at the bottom right and the numbers below would be wrong.
    const render::SelectionHandles box = render::rectHandles(QRectF(100, 100, -100, -100)); // normalised
    ASSERT_EQ(box.rect, QRectF(0, 0, 100, 100));
    const double t = 2;
    // Reduces a hit to its kind and handle number so that one comparison covers both. A miss
    // reports number 0, which no real handle uses.
    const auto kindAt = [&](const render::SelectionHandles& h, QPointF p, double rotateWidth) {
        const HandleHit hit = h.hitTest(p, t, rotateWidth, false);
        return std::pair(hit.kind, int(hit.handle));
    };
    EXPECT_EQ(kindAt(box, QPointF(51, 1), 0), std::pair(HandleKind::Resize, 2));
    EXPECT_EQ(kindAt(box, QPointF(-6, 0), 4), std::pair(HandleKind::Rotate, 1)) << "3 tolerances outside a corner";
    // The diagonal offset of 4.2 is about 5.94 from the corner, outside the tolerance of 2 but
    // within the 2 + 4 = 6 reached by tolerance and ring width. The mirrored point inside the box,
    // at the same distance from handle 1, must miss.
    EXPECT_EQ(kindAt(box, QPointF(100 + 4.2, 100 + 4.2), 4), std::pair(HandleKind::Rotate, 5));
    EXPECT_EQ(kindAt(box, QPointF(4.2, 4.2), 4), std::pair(HandleKind::None, 0)) << "inside the outline";
    EXPECT_EQ(kindAt(box, QPointF(-6, 0), 0), std::pair(HandleKind::None, 0)) << "no ring without a width";
    EXPECT_EQ(kindAt(render::SelectionHandles(), QPointF(0, 0), 4), std::pair(HandleKind::None, 0));

    HandleDocument f;
    // At 20 points high the inset is capped at 10, which puts the ports at (0, 10) and (100, 10),
    // exactly on handles 8 and 4. Only precedence can decide these hits.
    const Id text = f.add(ObjectKind::textFrame, QRectF(0, 0, 100, 20));
    const render::SelectionHandles frame = f.handles(text);
    EXPECT_EQ(frame.hitTest(QPointF(0, 10), t, 0, false).kind, HandleKind::InPort)
        << "the in port lies on handle 8 and wins over it";
    EXPECT_EQ(frame.hitTest(QPointF(100, 10), t, 0, false).kind, HandleKind::OutPort);

    const Id graphic = f.add(ObjectKind::graphicFrame, QRectF(0, 0, 100, 60));
    model::ImageLink link;
    link.absolutePath = QStringLiteral("/images/a.png");
    f.doc->placeImage(graphic, link, QSizeF(200, 100), QSize(200, 100));
    const render::SelectionHandles image = f.handles(graphic);
    ASSERT_TRUE(image.hasContent);
    expectNear(image.contentHandle, QPointF(50, 30), "the grabber is the frame's centre");
    EXPECT_EQ(image.contentBounds.size(), 4);
    EXPECT_EQ(image.contentBounds.boundingRect(), model::imageBounds(f.doc->data()->object(graphic)->image));
    EXPECT_EQ(image.hitTest(QPointF(53, 30), t, 0, false).kind, HandleKind::Content) << "within twice the tolerance";
    // The grabber at (50, 30) reaches twice the tolerance, 4 points: x = 53 is 3 away and hits, x
    // = 55 is 5 away and misses.
    EXPECT_EQ(image.hitTest(QPointF(55, 30), t, 0, false).kind, HandleKind::None);
}

TEST(SelectionHandlesTest, PathPointsWinInPathModeAndAnchorsWinOverControls)
{
    HandleDocument f;
    model::Subpath path;
    model::PathPoint a = model::makeCornerPoint(QPointF(0, 0));
    // Moving a control off its anchor is what makes hasOut or hasIn true. Point b keeps both on
    // the anchor and so reports neither.
    a.out = QPointF(10, 0);
    const model::PathPoint b = model::makeCornerPoint(QPointF(11, 40));
    model::PathPoint c = model::makeCornerPoint(QPointF(60, 40));
    c.in = QPointF(50, 35);
    c.smooth = true;
    path.points = { a, b, c };
    const Id id = f.add(model::makePathObject({ path }));
    const render::SelectionHandles h = f.handles(id);
    ASSERT_EQ(h.pathHandles.size(), 3);
    EXPECT_TRUE(h.pathHandles.at(0).hasOut);
    EXPECT_FALSE(h.pathHandles.at(0).hasIn);
    EXPECT_FALSE(h.pathHandles.at(1).hasIn || h.pathHandles.at(1).hasOut);
    EXPECT_TRUE(h.pathHandles.at(2).smooth);

    // The point is 1 below c's in control at (50, 35), within the tolerance of 2. The pathHandle
    // of a hit is a zero-based index into pathHandles, unlike the box handle numbers.
    const HandleHit control = h.hitTest(QPointF(50, 36), 2, 0, true);
    EXPECT_EQ(control.kind, HandleKind::InControl);
    EXPECT_EQ(control.pathHandle, 2);
    const HandleHit anchor = h.hitTest(QPointF(11, 38.5), 2, 0, true);
    EXPECT_EQ(anchor.kind, HandleKind::Anchor);
    EXPECT_EQ(anchor.pathHandle, 1);
    // The path's bounds start at (0, 0), so a's anchor and handle 1 coincide. The last argument,
    // path mode, decides between them.
    EXPECT_EQ(h.hitTest(QPointF(0, 0), 2, 0, true).kind, HandleKind::Anchor) << "over handle 1";
    EXPECT_EQ(h.hitTest(QPointF(0, 0), 2, 0, false).kind, HandleKind::Resize) << "outside path mode";
}

TEST(SelectionHandlesTest, SeveralObjectsShareTheirUnitedBounds)
{
    HandleDocument f;
    const Id a = f.add(ObjectKind::shape, QRectF(10, 10, 20, 20));
    const Id b = f.add(ObjectKind::shape, QRectF(100, 50, 20, 20));
    // An id that is not in the document is skipped and does not spoil the rest. The union runs
    // from (10, 10) to (120, 70), hence 110 × 60. A selection with no known object is invalid.
    const render::SelectionHandles both = render::selectionHandles(*f.doc->data(), { a, b, 424242 });
    ASSERT_TRUE(both.valid);
    EXPECT_EQ(both.rect, QRectF(10, 10, 110, 60));
    EXPECT_TRUE(both.transform.isIdentity());
    EXPECT_FALSE(render::selectionHandles(*f.doc->data(), {}).valid);
    EXPECT_FALSE(render::selectionHandles(*f.doc->data(), { 424242 }).valid);

    const Id group = f.doc->groupObjects({ a, b });
    const render::SelectionHandles moved = render::frameHandles(*f.doc->data(), group, QPointF(5, 0), 14);
    EXPECT_EQ(moved.rect, QRectF(15, 10, 110, 60)) << "a group's bounds moved by the offset";
}

TEST(SelectionHandlesTest, TheOutlineAndTheBoxHandlesAreTheHandlesWithoutTheirPathPoints)
{
    HandleDocument f;
    const Id turned = f.add(ObjectKind::shape, QRectF(0, 0, 100, 50), QTransform().translate(200, 100).rotate(33));
    const Id frame = f.add(ObjectKind::textFrame, QRectF(20, 30, 80, 40), QTransform().translate(5, 7).scale(1.5, 0.5));
    const Id a = f.add(ObjectKind::shape, QRectF(10, 10, 20, 20));
    const Id b = f.add(ObjectKind::shape, QRectF(100, 50, 20, 20), QTransform().rotate(12));
    const Id group = f.doc->groupObjects({ a, b });
    model::Subpath wave;
    wave.points = { model::makeCornerPoint(QPointF(3, 4)), model::makeCornerPoint(QPointF(60, 45)),
        model::makeCornerPoint(QPointF(90, 10)) };
    const Id path = f.add(model::makePathObject({ wave }));
    // The four kinds take different routes to their bounds: a rotated shape, an unevenly scaled
    // text frame, a group with a rotated member, and a path. The shortcuts must agree with the
    // full handles for each.
    for (const Id id : { turned, frame, group, path }) {
        const render::SelectionHandles h = render::frameHandles(*f.doc->data(), id, QPointF(), 14);
        ASSERT_TRUE(h.valid);
        EXPECT_EQ(render::frameOutline(*f.doc->data(), id), h.outline) << "object " << id;
        const render::SelectionHandles box = render::selectionBoxHandles(*f.doc->data(), { id });
        EXPECT_EQ(box.outline, h.outline) << "object " << id;
        EXPECT_EQ(box.handles, h.handles) << "object " << id;
        EXPECT_EQ(box.hasPorts, h.hasPorts) << "object " << id;
        EXPECT_EQ(box.outPort, h.outPort) << "object " << id;
        EXPECT_TRUE(box.pathHandles.isEmpty()) << "a box draws no path points";
    }
    EXPECT_EQ(render::frameHandles(*f.doc->data(), path, QPointF(), 14).pathHandles.size(), 3);

    // The box of the same object follows an edit of its points and its undo.
    EXPECT_EQ(render::selectionBoxHandles(*f.doc->data(), { path }).rect, QRectF(3, 4, 87, 41));
    // The new point stretches the bounds from (90, 45) to (120, 80), so the size becomes 117 × 76.
    // A box remembered from before the edit would fail here, and one remembered from the edit
    // would fail after the undo.
    wave.points.append(model::makeCornerPoint(QPointF(120, 80)));
    // This must succeed before undo is called, otherwise the undo would revert an earlier step
    // instead of the point edit.
    ASSERT_TRUE(f.doc->editPath(path, { wave }));
    EXPECT_EQ(render::selectionBoxHandles(*f.doc->data(), { path }).rect, QRectF(3, 4, 117, 76));
    ASSERT_TRUE(f.doc->undo());
    EXPECT_EQ(render::selectionBoxHandles(*f.doc->data(), { path }).rect, QRectF(3, 4, 87, 41));
    EXPECT_TRUE(render::frameOutline(*f.doc->data(), 424242).isEmpty());
}

} // namespace
