// The eyedropper's text pick through real clicks on laid-out text: the character under the pointer
// gives its whole character formatting, its paragraph style and that paragraph's own overrides to
// every paragraph of the frame clicked next; a source without overrides leaves the target none; an
// empty frame loads the frame's look alone and leaves the target's text as it was.

#include "TextTestSupport.h"

#include "model/ObjectAppearance.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/TextAttributes.h"

namespace qv::ui::test {
namespace {

using core::Id;

class EyedropperPickTextTest : public CanvasTextTest
{
protected:
    EyedropperPickTextTest()
    {
        showPage(0, kOnePixelZoom);
        heading = builder().addParagraphStyle(QStringLiteral("Heading"), model::ParaProps { .spaceAfter = 6 });
    }

    /// A laid-out frame of `text` in `style`, its paragraphs given `para` and its characters `chars`.
    Id sourceFrame(const QString& text, const QRectF& rect, const model::ParaProps& para, const model::CharProps& chars)
    {
        const Id frame = addFrame(text, rect);
        const Id story = storyOf(frame);
        EXPECT_TRUE(document->applyParagraphStyle(story, 0, int(text.size()), heading, model::ClearOverrides::none));
        EXPECT_TRUE(document->applyParaProps(story, 0, int(text.size()), para));
        EXPECT_TRUE(document->applyCharProps(story, 0, int(text.size()), chars));
        settle();
        return frame;
    }
    void click(QPoint pos, Qt::KeyboardModifiers modifiers = {})
    {
        press(pos, modifiers);
        release(pos, modifiers);
        settle();
    }
    model::ParaAttrPtr paragraph(Id story, int index) const { return document->data()->story(story)->paraAttr(index); }

    Id heading = core::kNoId;
};

TEST_F(EyedropperPickTextTest, TheCharacterUnderThePointerFormatsTheWholeStoryOfTheFrameClicked)
{
    const Id source = sourceFrame(QStringLiteral("Big"), QRectF(20, 20, 200, 60), model::ParaProps { .leftIndent = 18 },
        model::CharProps { .size = 30 });
    const Id target = addFrame(QStringLiteral("one\u2029two"), QRectF(20, 110, 200, 80));
    const Id targetStory = storyOf(target);
    useTool(QStringLiteral("eyedropper"));
    const QStringList before = document->undoLabels();

    click(pointOf(storyOf(source), 1));
    EXPECT_EQ(document->undoLabels(), before) << "nothing was selected to take the pick";
    click(pointOf(targetStory, 1));
    EXPECT_EQ(document->undoLabels().mid(before.size()), QStringList { QStringLiteral("Apply Eyedropper") });
    for (const int paragraphIndex : { 0, 1 }) {
        const model::ParaAttrPtr attr = paragraph(targetStory, paragraphIndex);
        ASSERT_TRUE(attr) << paragraphIndex;
        EXPECT_EQ(attr->style, heading);
        EXPECT_EQ(attr->props.leftIndent, 18) << "the source paragraph's own override";
    }
    for (const int at : { 0, 5 })
        EXPECT_EQ(document->data()->charFormatAt(targetStory, at).size, 30) << at;

    // Alt-click on a paragraph of the style without overrides: the next target keeps none of its own.
    const Id plain = sourceFrame(QStringLiteral("Plain"), QRectF(230, 20, 60, 60), {}, model::CharProps { .size = 9 });
    click(pointOf(storyOf(plain), 1), Qt::AltModifier);
    click(pointOf(targetStory, 1));
    EXPECT_EQ(paragraph(targetStory, 0)->style, heading);
    EXPECT_FALSE(paragraph(targetStory, 0)->props.leftIndent.has_value());
    EXPECT_EQ(document->data()->charFormatAt(targetStory, 5).size, 9);
}

TEST_F(EyedropperPickTextTest, AnEmptyFrameLoadsItsLookAloneAndLeavesTheTargetsTextAsItWas)
{
    const Id empty = addFrame(QString(), QRectF(20, 20, 120, 60));
    model::ObjectProps look;
    look.opacity = 40;
    ASSERT_TRUE(document->applyObjectProps({ empty }, look));
    const Id target = sourceFrame(QStringLiteral("Kept"), QRectF(20, 110, 200, 60), model::ParaProps { .leftIndent = 12 },
        model::CharProps { .size = 20 });
    const Id story = storyOf(target);
    useTool(QStringLiteral("eyedropper"));

    click(at(QPointF(80, 50)));
    click(pointOf(story, 1));
    EXPECT_EQ(document->data()->appearanceOf(target).opacity, 40);
    EXPECT_EQ(paragraph(story, 0)->style, heading);
    EXPECT_EQ(paragraph(story, 0)->props.leftIndent, 12);
    EXPECT_EQ(document->data()->charFormatAt(story, 1).size, 20);
}

} // namespace
} // namespace qv::ui::test
