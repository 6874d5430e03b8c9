// The handles of text on a path, dragged with real mouse events under the type tool: brackets that
// stay apart, a centre handle that flips the text only once it is well across, one undo step a
// drag, and Escape bringing back the options of before the press.

#include "TextTestSupport.h"

#include "model/snapshot/DocumentData.h"
#include "ui/canvas/text/TextPathHandles.h"

namespace qv::ui::test {
namespace {

class TextPathHandlesTest : public CanvasTextTest
{
protected:
    TextPathHandlesTest()
    {
        // A 200 x 100 rectangle whose text runs from 0.1 to 0.2 of its outline: along its top edge.
        shape = builder().addRect(QRectF(50, 50, 200, 100), model::ObjectKind::shape);
        const core::Id story = document->setTextPath(shape);
        document->insertText(story, 0, QStringLiteral("path"), false, std::nullopt);
        model::TextPathOptions options = document->data()->object(shape)->textPath;
        options.start = 0.1;
        options.end = 0.2;
        document->setTextPathOptions(shape, options);
        open->selection()->setObjects({ shape });
        settle();
    }

    model::TextPathOptions options() const { return document->data()->object(shape)->textPath; }
    /// A point on a bracket, a third of the way from its back end.
    static QPoint onBracket(const QLineF& bracket) { return bracket.pointAt(0.3).toPoint(); }

    core::Id shape = core::kNoId;
};

TEST_F(TextPathHandlesTest, TheHandlesSitAtTheEndsAndMiddleOfTheText)
{
    const TextPathHandles handles = textPathHandles(view);
    ASSERT_TRUE(handles.valid);
    EXPECT_EQ(handles.object, shape);
    // A tenth of the 600-point outline from its top-left corner: on the top edge, 60 points in.
    const QPointF start = view->spreadToView(handles.viewSpread, QPointF(110, 50));
    EXPECT_LT(QLineF(handles.startBracket.pointAt(4.0 / 18), start).length(), 0.01);
    EXPECT_LT(handles.startBracket.p2().y(), handles.startBracket.p1().y()) << "towards the text's side";
    EXPECT_EQ(hitTextPathHandle(view, handles, view->toolEvent(onBracket(handles.endBracket), {}, {}, {})),
        TextPathHandle::end);

    open->selection()->setObjects({ shape, builder().addRect(QRectF(0, 0, 10, 10)) });
    EXPECT_FALSE(textPathHandles(view).valid) << "two objects selected";
}

TEST_F(TextPathHandlesTest, BracketsStayAHundredthOfTheOutlineApart)
{
    const TextPathHandles handles = textPathHandles(view);
    const qsizetype before = steps().size();
    drag(onBracket(handles.startBracket), onBracket(handles.endBracket) + QPoint(60, 0));
    EXPECT_NEAR(options().start, 0.19, 1e-9);
    EXPECT_NEAR(options().end, 0.2, 1e-9);
    EXPECT_EQ(steps().mid(before), QStringList { QStringLiteral("Type on a Path") });

    settle();
    const TextPathHandles moved = textPathHandles(view);
    drag(onBracket(moved.endBracket), onBracket(moved.endBracket) - QPoint(200, 0));
    EXPECT_NEAR(options().end, 0.2, 1e-9) << "the end stops 0.01 after the start";
}

TEST_F(TextPathHandlesTest, TheCentreHandleFlipsOnlyWellAcrossTheOutline)
{
    const TextPathHandles handles = textPathHandles(view);
    const QPoint grip = handles.centreHandle.p2().toPoint();
    const QPoint onOutline = handles.centreHandle.p1().toPoint();
    const qsizetype before = steps().size();
    press(grip);
    moveTo(onOutline + QPoint(0, 2));
    EXPECT_FALSE(options().flip) << "2 pixels across";
    moveTo(onOutline + QPoint(0, 12));
    EXPECT_TRUE(options().flip);
    moveTo(onOutline - QPoint(0, 12));
    EXPECT_FALSE(options().flip) << "and back, within the same drag";
    moveTo(onOutline + QPoint(0, 12));
    release(onOutline + QPoint(0, 12));
    EXPECT_TRUE(options().flip);
    EXPECT_EQ(steps().mid(before), QStringList { QStringLiteral("Type on a Path") });
}

TEST_F(TextPathHandlesTest, EscapeBringsBackTheOptionsOfBeforeThePress)
{
    const TextPathHandles handles = textPathHandles(view);
    const qsizetype before = steps().size();
    press(onBracket(handles.endBracket));
    moveTo(onBracket(handles.endBracket) + QPoint(80, 0));
    EXPECT_GT(options().end, 0.2);
    key(Qt::Key_Escape);
    EXPECT_EQ(options().end, 0.2);
    EXPECT_FALSE(document->isInMacro());
    release(onBracket(handles.endBracket) + QPoint(80, 0));
    EXPECT_EQ(steps().size(), before);

    // A drag the loss of focus ends keeps what it did as its one step.
    press(onBracket(handles.endBracket));
    moveTo(onBracket(handles.endBracket) + QPoint(80, 0));
    view->commitPendingGesture();
    EXPECT_FALSE(document->isInMacro());
    EXPECT_EQ(steps().mid(before), QStringList { QStringLiteral("Type on a Path") });
    EXPECT_GT(options().end, 0.2);
}

TEST_F(TextPathHandlesTest, TheTypeOnAPathToolPutsTextOnAPlainShape)
{
    useTool(QStringLiteral("type-path"));
    const core::Id plain = builder().addRect(QRectF(60, 160, 100, 30), model::ObjectKind::shape);
    settle();
    const QPoint edge = at(QPointF(110, 160));
    press(edge);
    release(edge);
    const core::Id story = document->data()->object(plain)->textPath.story;
    ASSERT_NE(story, core::kNoId);
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 0, 0 }));
    EXPECT_EQ(editor()->textPathObject(), plain);
}

} // namespace
} // namespace qv::ui::test
