// Footnotes, anchored objects, links and lists from the canvas: where the caret may insert them,
// going between a footnote and its reference, the anchored object's size limits and single step,
// unlinking part of a link, and list labels turned into text.

#include "TextTestSupport.h"

#include "model/Table.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"

#include <limits>

namespace qv::ui::test {
namespace {

using TextNotesTest = CanvasTextTest;

TEST_F(TextNotesTest, GoToFootnoteTextWorksJustBeforeAndAfterTheReference)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("abc")));
    const core::Id footnote = document->insertFootnote(story, 1);
    ASSERT_NE(footnote, core::kNoId);
    settle();
    const int end = int(textOf(footnote).size());
    // The reference takes position 1, pushing "b" to 2. Caret 1 is just before it and caret 2 just
    // after it; both lead to the end of the footnote's text. Caret 3 is past "b", too far away to
    // count.
    for (const int at : { 1, 2 }) {
        caret(story, at);
        ASSERT_TRUE(editor()->canGoToFootnoteText()) << at;
        ASSERT_TRUE(editor()->goToFootnoteText());
        EXPECT_EQ(range(), (model::Selection::TextRange { footnote, end, end }));
    }
    caret(story, 3);
    EXPECT_FALSE(editor()->canGoToFootnoteText());

    caret(footnote, 0);
    ASSERT_TRUE(editor()->canGoToFootnoteReference());
    ASSERT_TRUE(editor()->goToFootnoteReference());
    // Going back always lands after the reference, at 2, wherever the caret had entered from.
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 2, 2 }));
}

TEST_F(TextNotesTest, FootnotesAndAnchoredObjectsGoIntoMainTextAndCellsOnly)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("main text")));
    const core::Id footnote = document->insertFootnote(story, 4);
    const core::Id table = builder().addTable(story, 9, 1, 2);
    const core::Id shape = builder().addRect(QRectF(20, 150, 80, 30), model::ObjectKind::shape);
    // Setting a text path gives the shape a story of its own, which serves as the refused "path"
    // case below.
    const core::Id pathStory = document->setTextPath(shape);
    // The anchored frame goes into the main text first, so that its own story can be tried as a
    // place to insert. That story is refused, which keeps footnotes and anchored objects from
    // nesting inside an anchored one.
    caret(story, 1);
    const core::Id anchored = editor()->insertAnchoredObject(model::ObjectKind::textFrame, QSizeF(60, 20));
    ASSERT_NE(anchored, core::kNoId);
    settle();
    const core::Id anchoredStory = document->data()->object(anchored)->story;
    const core::Id cell = document->data()->table(table)->cells.constFirst().story;

    struct Case
    {
        const char* where;
        core::Id story;
        bool accepted;
    };
    for (const Case& c : { Case { "main", story, true }, Case { "cell", cell, true }, Case { "footnote", footnote, false },
             Case { "path", pathStory, false }, Case { "anchored frame", anchoredStory, false } }) {
        // Each case begins at position 0 of its own story, so the footnotes the accepted cases
        // really insert don't shift the later ones. The query and the action are compared with the
        // same flag, because they must agree.
        caret(c.story, 0);
        EXPECT_EQ(editor()->canInsertAtCaret(), c.accepted) << c.where;
        EXPECT_EQ(editor()->insertFootnote(), c.accepted) << c.where;
    }
}

TEST_F(TextNotesTest, AnAnchoredObjectIsOneStepOfABoundedSize)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("abcdef")));
    // The range covers "cd". One object character takes its place at position 2, leaving the caret
    // after it at 3.
    editor()->setTextSelection(story, 2, 4);
    const qsizetype before = steps().size();
    const core::Id object = editor()->insertAnchoredObject(model::ObjectKind::textFrame, QSizeF(100, 50));
    ASSERT_NE(object, core::kNoId);
    // Replacing the text, creating the object and anchoring it must appear as a single entry, so
    // that the one undo below brings "abcdef" back whole.
    EXPECT_EQ(steps().mid(before), QStringList { QStringLiteral("Insert Anchored Object") });
    EXPECT_EQ(textOf(story), QStringLiteral("ab\uFFFCef")) << "the range is replaced";
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 3, 3 }));
    // The rectangle is relative to the anchor, with y growing downwards: a top of -50 and a height
    // of 50 put the bottom edge at 0.
    EXPECT_EQ(document->data()->object(object)->rect, QRectF(0, -50, 100, 50)) << "on the baseline";
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(textOf(story), QStringLiteral("abcdef"));

    caret(story, 1);
    const double infinite = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Sizes just outside the allowed range and ones that aren't finite. NaN needs its own case
    // because it compares false with every number, so a test for "too small or too large" alone
    // would let it through.
    for (const QSizeF size : { QSizeF(0, 10), QSizeF(10, -1), QSizeF(15552.5, 10), QSizeF(infinite, 10), QSizeF(10, nan) })
        EXPECT_EQ(editor()->insertAnchoredObject(model::ObjectKind::shape, size), core::kNoId)
            << size.width() << " x " << size.height();
    // A line is refused for its kind, since 10 by 10 is an accepted size.
    EXPECT_EQ(editor()->insertAnchoredObject(model::ObjectKind::line, QSizeF(10, 10)), core::kNoId);
    // The upper limit is inclusive: 15552 is accepted on both sides, where 15552.5 was refused
    // above.
    EXPECT_NE(editor()->insertAnchoredObject(model::ObjectKind::graphicFrame, QSizeF(15552, 15552)), core::kNoId);
}

TEST_F(TextNotesTest, UnlinkingHalfALinkKeepsTheRest)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("see linked text")));
    // The link covers "linked text", 11 characters from position 4 up to 15.
    ASSERT_TRUE(document->setHyperlink(story, 4, 11, QStringLiteral("https://example.org/")));
    caret(story, 1);
    EXPECT_FALSE(editor()->canRemoveHyperlink());
    // Selects "linked", positions 4 to 9. Removing the link there must cut the range and not drop
    // it: what is left is " text", starting at 10 with length 5.
    editor()->setTextSelection(story, 4, 10);
    ASSERT_TRUE(editor()->canRemoveHyperlink());
    ASSERT_TRUE(editor()->removeHyperlink());
    const QList<model::DocumentData::HyperlinkRange> left = document->data()->hyperlinks(story);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.constFirst().start, 10);
    EXPECT_EQ(left.constFirst().length, 5);

    // A caret in a link, at its end too, unlinks all of it.
    caret(story, 15);
    ASSERT_TRUE(editor()->removeHyperlink());
    EXPECT_TRUE(document->data()->hyperlinks(story).isEmpty());
}

TEST_F(TextNotesTest, ListLabelsBecomeTextWithATabWhereTheyHadOne)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("one\u2029two\u2029three\u2029plain")));
    model::ParaProps bullets;
    bullets.listType = core::ListType::bullets;
    // Five characters from 0 reach the first letter of "two" at position 4, which is enough to
    // make both of the first two paragraphs bulleted. The single character at 8 does the same for
    // "three".
    ASSERT_TRUE(document->applyParaProps(story, 0, 5, bullets));
    model::ParaProps numbers;
    numbers.listType = core::ListType::numbers;
    // The format has a number and a full stop but no tab, so the label becomes "1." directly
    // before "three". The bulleted paragraphs keep their default, which does have a tab.
    numbers.numberFormat = QStringLiteral("^#.");
    ASSERT_TRUE(document->applyParaProps(story, 8, 1, numbers));
    caret(story, 16);
    EXPECT_FALSE(editor()->canConvertListToText()) << "the plain paragraph";
    // The selection begins inside "one" and ends inside "plain", so it mixes list paragraphs with
    // one that is none. That is enough for the command to be available, and "plain" comes through
    // unchanged.
    editor()->setTextSelection(story, 1, 17);
    ASSERT_TRUE(editor()->canConvertListToText());
    ASSERT_TRUE(editor()->convertListToText());
    EXPECT_EQ(textOf(story), QStringLiteral("\u2022\tone\u2029\u2022\ttwo\u2029" "1.three\u2029plain"));
    const int end = int(textOf(story).size());
    // The selection grows from 1..17 to whole paragraphs and takes in the added labels: two
    // characters for each of the three lists' paragraphs turn 19 characters into 25.
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 0, end })) << "the converted paragraphs";
    EXPECT_FALSE(editor()->canConvertListToText());
}

} // namespace
} // namespace qv::ui::test
