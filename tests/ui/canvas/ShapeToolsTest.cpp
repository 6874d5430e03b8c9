// The shape and line tools through real mouse events: a drag makes the object live in one undo
// step, a click asks for the size through the New Object hook, Shift and Alt shape the box, and
// Escape leaves nothing.

#include "ToolTestSupport.h"

#include "model/snapshot/DocumentData.h"
#include "ui/canvas/objtools/NewObjectSize.h"

#include <QTest>

namespace qv::ui::test {
namespace {

using core::Id;

class ShapeToolsTest : public CanvasToolTest
{
protected:
    ShapeToolsTest() { showPage(0, kOnePixelZoom); }
    // The hook outlives the test, and the click test installs a lambda that captures its locals by
    // reference. Without the reset a later click would call into a dead stack frame.
    ~ShapeToolsTest() override { objtools::newObjectSizeHook() = nullptr; }

    int objectCount() const { return int(document->data()->objects.size()); }
    /// The one selected object, which a new object is.
    const model::PageObject* made() const
    {
        // Gives null when nothing or more than one object is selected. The lookup runs anew on
        // each call, so no pointer is kept across an edit.
        const QList<Id> ids = view->selection()->objects();
        return ids.size() == 1 ? document->data()->object(ids.first()) : nullptr;
    }
    /// The new object's box on the page (a polygon's points need not reach every side).
    QRectF madeBounds() const
    {
        // Without a single selected object the result is an empty rectangle, so a comparison fails
        // instead of dereferencing null.
        return made() ? document->data()->sceneTransform(made()->id).mapRect(made()->rect) : QRectF();
    }
};

TEST_F(ShapeToolsTest, ADragMakesTheObjectOfEachToolInOneNewObjectStep)
{
    struct Case
    {
        const char* tool;
        model::ObjectKind kind;
        model::ShapeKind shape;
    };
    const Case cases[] = {
        { "rectangle", model::ObjectKind::shape, model::ShapeKind::rectangle },
        { "ellipse", model::ObjectKind::shape, model::ShapeKind::ellipse },
        { "polygon", model::ObjectKind::shape, model::ShapeKind::polygon },
        { "frame-rect", model::ObjectKind::graphicFrame, model::ShapeKind::rectangle },
        { "frame-ellipse", model::ObjectKind::graphicFrame, model::ShapeKind::ellipse },
        { "frame-polygon", model::ObjectKind::graphicFrame, model::ShapeKind::polygon },
    };
    // The objects pile up in one document, so the undo labels are counted afresh for each tool
    // rather than once for the test.
    for (const Case& c : cases) {
        useTool(QLatin1String(c.tool));
        const int labels = int(document->undoLabels().size());
        press(at(QPointF(57, 73)));
        // The fifth move lands on (57 + 50, 73 + 35) = (107, 108), the release point, which gives
        // the box of 50 x 35 expected below.
        for (int step = 1; step <= 5; ++step)
            moveTo(at(QPointF(57 + 10 * step, 73 + 7 * step)));
        release(at(QPointF(107, 108)));
        // The expectations below dereference made(), so a missing object has to end the test here.
        ASSERT_NE(made(), nullptr) << c.tool;
        EXPECT_EQ(made()->kind, c.kind) << c.tool;
        EXPECT_EQ(made()->shape, c.shape) << c.tool;
        EXPECT_EQ(madeBounds(), QRectF(57, 73, 50, 35)) << c.tool;
        EXPECT_EQ(document->undoLabels().size(), labels + 1) << c.tool << ": five moves, one step";
        EXPECT_EQ(document->undoText(), QStringLiteral("New Object"));
        EXPECT_FALSE(document->isInMacro());
    }
}

TEST_F(ShapeToolsTest, AClickAsksForTheSizeAndPlacesTheObjectAtTheSnappedPressPoint)
{
    useTool(QStringLiteral("ellipse"));
    QStringList asked;
    std::optional<QSizeF> answer = QSizeF(40, 30);
    // Both locals are captured by reference: `asked` counts the calls, and resetting `answer`
    // later turns the same hook into a cancelled dialog.
    objtools::newObjectSizeHook() = [&](CanvasView*, const QString& tool) {
        asked.append(tool);
        return answer;
    };
    const int count = objectCount();
    press(at(QPointF(152, 73)));
    // One point each way stays under the drag threshold. The object is still placed from the
    // press, not from this point: x 152 snaps to 150 and y stays 73.
    moveTo(at(QPointF(153, 74)));
    release(at(QPointF(153, 74)));
    EXPECT_EQ(asked, QStringList { QStringLiteral("ellipse") }) << "under 3 pixels is a click";
    ASSERT_EQ(objectCount(), count + 1);
    EXPECT_EQ(madeBounds(), QRectF(150, 73, 40, 30)) << "the press snapped to the page's centre line";
    EXPECT_EQ(document->undoText(), QStringLiteral("New Object"));

    answer.reset();
    const int labels = int(document->undoLabels().size());
    moveTo(QPoint(1, 1), {}, Qt::NoButton);
    press(at(QPointF(60, 120)));
    release(at(QPointF(60, 120)));
    // The second call shows that the size was asked for, so the missing object comes from the
    // empty answer and not from an ignored click.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(objectCount(), count + 1) << "a cancelled dialog makes nothing";
    EXPECT_EQ(document->undoLabels().size(), labels);
}

TEST_F(ShapeToolsTest, ShiftAndAltMakeASquareAboutThePress)
{
    useTool(QStringLiteral("rectangle"));
    // The drag is 24 across and 8 down. Shift takes the larger, 24, for both, and Alt lays it on
    // each side of the press: 117 - 24 = 93, 83 - 24 = 59, and 48 a side.
    drag(at(QPointF(117, 83)), at(QPointF(141, 91)), Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(madeBounds(), QRectF(93, 59, 48, 48));
    // Without Alt the press stays a corner: 24 to the left and 24 down span x 93 to 117 and y 83
    // to 107.
    drag(at(QPointF(117, 83)), at(QPointF(93, 91)), Qt::ShiftModifier);
    EXPECT_EQ(madeBounds(), QRectF(93, 83, 24, 24)) << "the square keeps the drag's direction";
}

TEST_F(ShapeToolsTest, ALineIsOneNewLineStepWithoutFillAndAClickMakesNone)
{
    useTool(QStringLiteral("line"));
    const int count = objectCount();
    // The drag goes 60 across but only 6 down, so Shift drops the 6 and keeps the full 60.
    drag(at(QPointF(57, 73)), at(QPointF(117, 79)), Qt::ShiftModifier);
    ASSERT_NE(made(), nullptr);
    EXPECT_EQ(made()->kind, model::ObjectKind::line);
    EXPECT_EQ(document->undoText(), QStringLiteral("New Line"));
    EXPECT_EQ(document->data()->appearanceOf(made()->id).fill.swatch, model::kNoneSwatch);
    // This refers into the document's data, so it is read before the next drag changes the
    // document.
    const model::Subpath& path = made()->path.first();
    ASSERT_EQ(path.points.size(), 2);
    // The path's points are in the object's own coordinates and need this transform before they
    // compare with page positions.
    const QTransform scene = document->data()->sceneTransform(made()->id);
    EXPECT_EQ(scene.map(path.points[0].pos), QPointF(57, 73));
    EXPECT_EQ(scene.map(path.points[1].pos), QPointF(117, 73)) << "Shift keeps a shallow line level";

    // The end lies 20 right of the press, so the start is mirrored to 150 - 20 = 130.
    drag(at(QPointF(150, 150)), at(QPointF(170, 150)), Qt::AltModifier);
    const QTransform centred = document->data()->sceneTransform(made()->id);
    EXPECT_EQ(centred.map(made()->path.first().points[0].pos), QPointF(130, 150)) << "Alt centres it on the press";

    const int labels = int(document->undoLabels().size());
    moveTo(QPoint(1, 1), {}, Qt::NoButton);
    press(at(QPointF(60, 120)));
    release(at(QPointF(60, 120)));
    // The two are the lines dragged above; the click added none.
    EXPECT_EQ(objectCount(), count + 2);
    EXPECT_EQ(document->undoLabels().size(), labels);
}

TEST_F(ShapeToolsTest, EscapeDuringADragLeavesNothingAndIsNotTakenWhenIdle)
{
    useTool(QStringLiteral("rectangle"));
    // The rectangle is made and selected before the counts are taken, so they include it. After
    // Escape the selection is empty: this earlier one does not come back.
    const Id other = builder().addRect(QRectF(200, 20, 30, 30));
    view->selection()->setObjects({ other });
    const int count = objectCount();
    const int labels = int(document->undoLabels().size());
    press(at(QPointF(57, 73)));
    moveTo(at(QPointF(100, 120)));
    EXPECT_EQ(objectCount(), count + 1) << "the object follows the drag";
    QTest::keyClick(view, Qt::Key_Escape);
    // The button is still down when Escape arrives, so its release must not finish the cancelled
    // object.
    release(at(QPointF(100, 120)));
    EXPECT_EQ(objectCount(), count);
    EXPECT_TRUE(view->selection()->objects().isEmpty());
    EXPECT_EQ(document->undoLabels().size(), labels);
    EXPECT_FALSE(document->isInMacro());
    // False tells the caller that the tool had nothing to cancel.
    EXPECT_FALSE(view->currentTool()->cancel()) << "nothing pressed: Escape is not the tool's";
}

} // namespace
} // namespace qv::ui::test
