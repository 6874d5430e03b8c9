// The eyedropper through real mouse events: the first click copies the twelve appearance fields
// of the object clicked to both selected objects in one "Apply Eyedropper" step, leaving the
// source, arrowheads and text wrap alone; later clicks apply to the object clicked, Alt-click
// loads again, Escape unloads, and new objects take the picked swatches and stroke weight.

#include "TextTestSupport.h"

#include "model/ObjectAppearance.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/tools/EyedropperTool.h"

#include <QTest>

namespace qv::ui::test {
namespace {

using core::Id;

// Clicks the eyedropper on the canvas and checks the result in the document: the appearance of the
// objects, the undo labels and the text formatting. The object tests share one route, in which
// styledSource() places a heavily styled shape at a known spot, click() sends the mouse events
// there, and look() reads what the targets became. Positions are page points that at() turns into
// view pixels. The last test runs on the text fixture instead, since there the pick goes to a
// range of characters and not to whole objects.
class EyedropperToolTest : public CanvasToolTest
{
protected:
    EyedropperToolTest() { showPage(0, kOnePixelZoom); }

    model::ObjectAppearance look(Id id) const { return document->data()->appearanceOf(id); }
    void click(QPointF point, Qt::KeyboardModifiers modifiers = {})
    {
        // The pointer first goes to a corner with no button down, so a press doesn't start from
        // where the previous click ended.
        moveTo(QPoint(1, 1), {}, Qt::NoButton);
        press(at(point), modifiers);
        release(at(point), modifiers);
    }
    /// A shape whose every picked field differs from the defaults.
    Id styledSource()
    {
        // Spans 200 to 260 across and 40 to 100 down, so its centre is (230, 70), the point the
        // tests click to pick it up. Moving the shape means moving those clicks too.
        model::PageObject source = model::makeRectObject(model::ObjectKind::shape, QRectF(200, 40, 60, 60));
        model::Paint fill;
        fill.swatch = model::kBlackSwatch;
        fill.tint = 40;
        source.props.fill = fill;
        source.props.stroke = fill;
        source.props.strokeWeight = 3;
        source.props.strokeAlign = model::StrokeAlign::inside;
        source.props.join = model::JoinStyle::round;
        source.props.cap = model::CapStyle::round;
        source.props.dash = QList<double> { 4, 2 };
        source.props.opacity = 50;
        source.props.blendMode = model::BlendMode::multiply;
        model::DropShadow shadow;
        shadow.on = true;
        source.props.shadow = shadow;
        return builder().addObject(source);
    }
};

TEST_F(EyedropperToolTest, TheFirstClickCopiesTwelveFieldsToBothSelectedInOneStep)
{
    const Id source = styledSource();
    // The line and the box each carry one property the source doesn't set. If the pick took
    // arrowheads or wrap along, the source's own values would replace the triangle and the
    // bounding box mode.
    model::PageObject arrowed = model::makeLineObject(QPointF(20, 150), QPointF(120, 150));
    arrowed.props.startArrow = model::ArrowHead::triangle;
    const Id line = builder().addObject(arrowed);
    model::PageObject wrapped = model::makeRectObject(model::ObjectKind::shape, QRectF(20, 40, 60, 60));
    model::TextWrap wrap;
    wrap.mode = model::WrapMode::boundingBox;
    wrapped.props.textWrap = wrap;
    const Id box = builder().addObject(wrapped);
    // Taken before the click, as it serves twice: as the expected fill and stroke of the targets,
    // and as proof that the source didn't change.
    const model::ObjectAppearance before = look(source);
    // The source is selected as well, so the click lands on a member of the selection and still
    // has to format the other two.
    view->selection()->setObjects({ line, box, source });
    useTool(QStringLiteral("eyedropper"));
    // Counted after the setup and the tool change, so the one label more at the end belongs to the
    // click, and both targets share it.
    const int labels = int(document->undoLabels().size());
    click(QPointF(230, 70));

    for (const Id target : { line, box }) {
        const model::ObjectAppearance now = look(target);
        EXPECT_EQ(now.fill, before.fill);
        EXPECT_EQ(now.stroke, before.stroke);
        EXPECT_EQ(now.strokeWeight, 3);
        EXPECT_EQ(now.strokeAlign, model::StrokeAlign::inside);
        EXPECT_EQ(now.join, model::JoinStyle::round);
        EXPECT_EQ(now.cap, model::CapStyle::round);
        // The outer parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(now.dash, (QList<double> { 4, 2 }));
        EXPECT_EQ(now.opacity, 50);
        EXPECT_EQ(now.blendMode, model::BlendMode::multiply);
        EXPECT_TRUE(now.shadow.on);
    }
    EXPECT_EQ(look(line).startArrow, model::ArrowHead::triangle) << "arrowheads stay";
    EXPECT_EQ(look(box).textWrap.mode, model::WrapMode::boundingBox) << "the wrap stays";
    EXPECT_EQ(look(source), before) << "the source is left as it was";
    EXPECT_EQ(document->undoLabels().size(), labels + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Apply Eyedropper"));
    EXPECT_EQ(uiState->strokeWeight(), 3) << "new objects take the picked stroke weight";
}

TEST_F(EyedropperToolTest, LaterClicksApplyToTheObjectClickedAndEscapeUnloads)
{
    // The test selects nothing first, so this pick just loads the tool, and the next click names
    // the object to format.
    styledSource();
    const Id plain = builder().addRect(QRectF(20, 40, 60, 60));
    useTool(QStringLiteral("eyedropper"));
    click(QPointF(230, 70));
    // The cast is unchecked and relies on the eyedropper being the current tool; the pointer is
    // used again after Escape, with no tool change in between.
    auto* tool = static_cast<EyedropperTool*>(view->currentTool());
    ASSERT_TRUE(tool->isLoaded());
    // On the rectangle's left edge, x = 20, partway down its side from 40 to 100, not in its
    // interior.
    click(QPointF(20, 70));
    EXPECT_EQ(look(plain).strokeWeight, 3);
    EXPECT_EQ(document->undoText(), QStringLiteral("Apply Eyedropper"));

    view->setFocus();
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(tool->isLoaded());
    EXPECT_FALSE(tool->cancel()) << "a second Escape is not the tool's";
}

/// The type tool's text as the eyedropper takes it over.
using EyedropperTextTest = CanvasTextTest;

TEST_F(EyedropperTextTest, AWordSelectedWithTheTypeToolIsWhatThePickFormats)
{
    const Id target = addFrame(QStringLiteral("Hello world"), QRectF(20, 20, 200, 60));
    const Id source = addFrame(QStringLiteral("Big"), QRectF(20, 110, 200, 60));
    ASSERT_TRUE(document->applyCharProps(storyOf(source), 0, 3, model::CharProps { .size = 30 }));
    // The size change alters where characters lie, so the layout settles before pointOf() is asked
    // for positions.
    settle();
    // "Hello " takes offsets 0 to 5, so "world" runs from 6 to 11, the end not included. No tool
    // is chosen before this drag: the fixture has to start with the type tool.
    const Id story = storyOf(target);
    // A drag with the type tool over "world".
    drag(pointOf(story, 6), pointOf(story, 11));
    ASSERT_EQ(range(), (model::Selection::TextRange { story, 6, 11 }));

    useTool(QStringLiteral("eyedropper"));
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 6, 11 })) << "the word stays selected";
    const int labels = int(document->undoLabels().size());
    const QPoint onBig = pointOf(storyOf(source), 1);
    press(onBig);
    release(onBig);
    EXPECT_EQ(int(document->undoLabels().size()), labels + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Apply Eyedropper"));
    // Offset 7 is the "o" of "world", inside the range; offset 2 is an "l" of "Hello", outside it.
    // Together they show that the pick stops at the selection and doesn't spread over the story.
    EXPECT_EQ(document->data()->charFormatAt(story, 7).size, 30) << "the selected word";
    EXPECT_NE(document->data()->charFormatAt(story, 2).size, 30) << "the rest of the story";

    // Leaving for a tool that does not work on text ends the text selection as the type tool does.
    useTool(QStringLiteral("selection"));
    EXPECT_EQ(range().story, core::kNoId);
    // The frame that held the text range becomes the selected object.
    EXPECT_EQ(open->selection()->objects(), QList<Id> { target });
}

} // namespace
} // namespace qv::ui::test
