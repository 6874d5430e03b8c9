// The direct selection tool through real mouse and key events: anchors selected (Shift adds and
// removes) and dragged together, a smooth point's handle dragged with its opposite following or,
// with Alt, alone, arrow nudges, and the point selection dropped when the path changes elsewhere.

#include "ToolTestSupport.h"

#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "ui/canvas/tools/DirectSelectionTool.h"

#include <QTest>

#include <cmath>

namespace qv::ui::test {
namespace {

using core::Id;

class DirectSelectionToolTest : public CanvasToolTest
{
protected:
    DirectSelectionToolTest()
    {
        // The tests compare dragged points with whole coordinates, so a point has to survive the
        // way to a pixel and back at this zoom.
        showPage(0, kOnePixelZoom);
        // An open path: a corner, a smooth point with handles 30 points either side, a corner.
        model::Subpath subpath;
        // A point is given as position, incoming handle, outgoing handle and the smooth flag.
        // Handles are positions of their own, not offsets from the anchor: (90, 100) and (150,
        // 100) lie 30 points either side of (120, 100).
        subpath.points = { model::makeCornerPoint(QPointF(40, 150)),
            model::PathPoint { QPointF(120, 100), QPointF(90, 100), QPointF(150, 100), true },
            model::makeCornerPoint(QPointF(220, 150)) };
        path = builder().addObject(model::makePathObject({ subpath }));
        view->selection()->setObjects({ path });
        useTool(QStringLiteral("direct-selection"));
    }

    // The cast is unchecked, so this holds only while the direct selection tool is the current
    // one.
    DirectSelectionTool* tool() const { return static_cast<DirectSelectionTool*>(view->currentTool()); }
    // Reads the first subpath afresh from the document at each call and maps it from the object's
    // own coordinates to the scene, so results compare with the positions clicked. A list kept
    // from an earlier call doesn't follow later edits.
    QList<model::PathPoint> points() const
    {
        const model::PageObject* object = document->data()->object(path);
        const QTransform scene = document->data()->sceneTransform(path);
        QList<model::PathPoint> mapped;
        for (const model::PathPoint& p : object->path.first().points)
            mapped.append({ scene.map(p.pos), scene.map(p.in), scene.map(p.out), p.smooth });
        return mapped;
    }
    void click(QPointF point, Qt::KeyboardModifiers modifiers = {})
    {
        // Each click starts from the same corner with no button down, wherever the last gesture
        // ended.
        moveTo(QPoint(1, 1), {}, Qt::NoButton);
        press(at(point), modifiers);
        release(at(point), modifiers);
    }

    Id path = core::kNoId;
};

TEST_F(DirectSelectionToolTest, SelectedAnchorsDragTogetherInOneMovePointsStep)
{
    click(QPointF(40, 150));
    click(QPointF(220, 150), Qt::ShiftModifier);
    // A reference is the subpath index, then the point index: the first and third points of the
    // only subpath.
    EXPECT_EQ(tool()->selectedPoints(), (QSet<PathPointRef> { { 0, 0 }, { 0, 2 } }));
    const int labels = int(document->undoLabels().size());
    // The drag starts without Shift on an anchor already selected, which must keep the other one
    // selected. Both move by (11, 7), so (40, 150) goes to (51, 157).
    drag(at(QPointF(220, 150)), at(QPointF(231, 157)));
    EXPECT_EQ(points()[0].pos, QPointF(51, 157));
    EXPECT_EQ(points()[2].pos, QPointF(231, 157));
    EXPECT_EQ(points()[1].pos, QPointF(120, 100)) << "the unselected point stays";
    EXPECT_EQ(document->undoLabels().size(), labels + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Move Points"));

    click(QPointF(51, 157), Qt::ShiftModifier);
    EXPECT_EQ(tool()->selectedPoints(), (QSet<PathPointRef> { { 0, 2 } })) << "Shift on a selected anchor drops it";
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(points()[2].pos, QPointF(230, 157));
    EXPECT_EQ(document->undoText(), QStringLiteral("Edit Path"));
    // The event goes straight to the tool so that its return value can be read: false means the
    // key wasn't taken.
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_FALSE(tool()->keyPress(&shifted)) << "a modifier leaves the key to others";
}

TEST_F(DirectSelectionToolTest, ASmoothHandleTurnsItsOppositeAndAltMakesACorner)
{
    click(QPointF(120, 100));
    drag(at(QPointF(150, 100)), at(QPointF(150, 140)));
    const model::PathPoint smooth = points()[1];
    EXPECT_EQ(smooth.out, QPointF(150, 140));
    // The dragged handle is now (30, 40) from the anchor. The opposite one keeps its length of 30
    // and points the other way, at (-18, -24). The cross product -18 × 40 + 24 × 30 is 0, which
    // proves the line, and the negative x proves the direction.
    const QPointF back = smooth.in - smooth.pos;
    EXPECT_NEAR(std::hypot(back.x(), back.y()), 30, 1e-6) << "the other handle keeps its length";
    EXPECT_NEAR(back.x() * 40 - back.y() * 30, 0, 1e-6) << "and stays in line, pointing away";
    EXPECT_LT(back.x(), 0);
    EXPECT_EQ(document->undoText(), QStringLiteral("Move Handle"));

    // Alt breaks the pair: only the dragged handle moves, and the point is no longer smooth.
    drag(at(QPointF(150, 140)), at(QPointF(160, 100)), Qt::AltModifier);
    EXPECT_FALSE(points()[1].smooth);
    EXPECT_EQ(points()[1].in, smooth.in) << "with Alt the other handle keeps its place";
}

TEST_F(DirectSelectionToolTest, PointsAreDroppedWhenThePathChangesElsewhere)
{
    click(QPointF(220, 150));
    ASSERT_EQ(tool()->selectedPoints().size(), 1);
    // A copy is shortened and handed to the document, so the path changes without the tool taking
    // part, while the tool still has index 2 selected. The arrow key afterwards must move nothing.
    QList<model::Subpath> shorter = document->data()->object(path)->path;
    shorter.first().points.removeLast();
    ASSERT_TRUE(document->editPath(path, shorter));
    EXPECT_TRUE(tool()->selectedPoints().isEmpty()) << "index 2 would name no point, or another one";
    view->setFocus();
    const QList<model::PathPoint> before = points();
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(points()[0].pos, before[0].pos);
    EXPECT_EQ(points()[1].pos, before[1].pos);
}

TEST_F(DirectSelectionToolTest, AGroupMemberMovesAloneAndEscapeBringsItBack)
{
    const Id a = builder().addRect(QRectF(20, 20, 30, 30));
    const Id b = builder().addRect(QRectF(70, 20, 30, 30));
    const Id group = document->groupObjects({ a, b });
    ASSERT_NE(group, core::kNoId);
    // The press is on the left edge of the first rectangle. The drag of (27, 22) takes its corner
    // from (20, 20) to (47, 42), and the other member of the group stays.
    drag(at(QPointF(20, 35)), at(QPointF(47, 57)));
    EXPECT_EQ(view->selection()->objects(), QList<Id> { a });
    EXPECT_EQ(document->data()->sceneBounds(a).topLeft(), QPointF(47, 42));
    EXPECT_EQ(document->data()->sceneBounds(b).topLeft(), QPointF(70, 20));
    EXPECT_EQ(document->undoText(), QStringLiteral("Move"));

    press(at(QPointF(47, 50)));
    moveTo(at(QPointF(80, 90)));
    // Escape comes while the button is still down. The rectangle returns to where this drag began,
    // not to its place before the first one, and the release that follows must neither move it nor
    // leave an undo macro open.
    QTest::keyClick(view, Qt::Key_Escape);
    release(at(QPointF(80, 90)));
    EXPECT_EQ(document->data()->sceneBounds(a).topLeft(), QPointF(47, 42));
    EXPECT_FALSE(document->isInMacro());
}

} // namespace
} // namespace qv::ui::test
