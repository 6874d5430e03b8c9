// The text a panel acts on: the target of each kind of selection, the formatting it has in
// common (cut to mixed past the limit), and the writes as one step or as the typing format.

#include "PanelsFixture.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "ui/panels/targets/TextTarget.h"

using namespace qv::ui;
using qv::core::Id;
using qv::model::CharProps;

namespace {

/// A document with a selection bound to it and a builder.
class TextTargetTest : public ::testing::Test
{
protected:
    TextTargetTest() { selection.setDocument(&document); }

    /// The story of a text frame.
    Id storyOf(Id frame) const { return document.data()->object(frame)->story; }
    TextTarget target() const { return textTargetOf(*document.data(), &selection); }
    /// Gives the characters [start, start + length) of `story` the overrides `props`.
    void format(Id story, int start, int length, const CharProps& props)
    {
        builder.build([&](qv::model::Draft& draft) {
            draft.story(story)->mapCharAttrs(start, length, [&](const qv::model::CharAttrPtr&) {
                return qv::model::makeCharAttr(qv::model::CharAttr { 0, props });
            });
        });
    }

    qv::model::Document document;
    qv::model::Selection selection;
    DocumentBuilder builder { document };
};

} // namespace

TEST_F(TextTargetTest, TargetsOfEachSelection)
{
    const Id first = builder.addTextFrame(QStringLiteral("Threaded text"));
    const Id story = storyOf(first);
    const Id second = builder.addTextFrame(QString(), QRectF(0, 200, 100, 100), story);
    const Id shape = builder.addRect(QRectF(0, 0, 5, 5));
    EXPECT_EQ(textTargetOf(*document.data(), nullptr).kind, TextTarget::none);
    EXPECT_FALSE(target().isUsable());

    selection.setText(story, 8, 2); // backwards
    EXPECT_EQ(target().kind, TextTarget::textRange);
    EXPECT_EQ(target().ranges, (QList<TextTarget::Range> { { story, 2, 6 } }));
    selection.setText(story, 3, 3);
    EXPECT_EQ(target().kind, TextTarget::caret);

    const Id group = document.groupObjects({ first, second });
    selection.setObjects({ group, second, shape });
    const TextTarget frames = target();
    EXPECT_EQ(frames.kind, TextTarget::frames);
    EXPECT_EQ(frames.ranges, (QList<TextTarget::Range> { { story, 0, 13 } })); // one story, once
    selection.setObjects({ shape });
    EXPECT_EQ(target().kind, TextTarget::none);

    // Cells: the merged cell once, the cells it covers left out.
    const Id host = storyOf(builder.addTextFrame(QStringLiteral("T")));
    const Id table = builder.addTable(host, 1, 2, 3, { QStringLiteral("a"), QStringLiteral("b") });
    ASSERT_TRUE(document.mergeCells(table, 0, 0, 0, 1));
    selection.setCells(table, 0, 0, 1, 2);
    const TextTarget cells = target();
    EXPECT_EQ(cells.kind, TextTarget::tableCells);
    EXPECT_EQ(cells.ranges.size(), 5);

    // A text selection in a story that went is no target.
    selection.setText(story, 0, 4);
    document.deleteObjects({ group });
    EXPECT_EQ(target().kind, TextTarget::none);
}

TEST_F(TextTargetTest, CommonFormatIsSharedOrUnset)
{
    const Id story = storyOf(builder.addTextFrame(QStringLiteral("Small and large")));
    format(story, 0, 5, CharProps { .fontFamily = QStringLiteral("Serif"), .size = 9 });
    format(story, 5, 10, CharProps { .fontFamily = QStringLiteral("Serif"), .size = 9.0001 });
    selection.setText(story, 0, 15);
    const CharProps common = commonCharProps(*document.data(), &selection, target());
    EXPECT_FALSE(common.size); // any difference, however small
    EXPECT_EQ(common.fontFamily, QStringLiteral("Serif"));
    EXPECT_TRUE(common.leading); // fields every run resolves alike stay

    bool overrides = false;
    const Id style = builder.addCharacterStyle(QStringLiteral("Emphasis"), CharProps { .underline = true });
    ASSERT_TRUE(document.applyCharacterStyle(story, 0, 15, style, false));
    EXPECT_EQ(commonCharacterStyle(*document.data(), &selection, target(), &overrides), style);
    EXPECT_TRUE(overrides);
    ASSERT_TRUE(document.applyCharacterStyle(story, 0, 3, 0, true));
    EXPECT_FALSE(commonCharacterStyle(*document.data(), &selection, target(), nullptr));

    EXPECT_EQ(commonParagraphStyle(*document.data(), target(), &overrides), document.data()->paragraphStyles.constFirst().id);
    EXPECT_TRUE(overrides); // the runs' own overrides count
    EXPECT_TRUE(commonParaProps(*document.data(), target()).alignment);

    // A caret reads the typing format when one is set.
    selection.setText(story, 2, 2);
    selection.setTypingFormat(qv::model::CharAttr { 0, CharProps { .size = 30 } });
    EXPECT_EQ(commonCharProps(*document.data(), &selection, target()).size, 30);
    EXPECT_TRUE(commonCharProps(*document.data(), &selection, TextTarget()).isEmpty());
}

TEST_F(TextTargetTest, PastTheLimitTheFormatIsMixedNotTheFirstRuns)
{
    // More distinct formats than the limit, the font of the last differing: nothing may pass for
    // common then, not the font the first runs share.
    const int runs = commonPropsRunLimit + 10;
    const Id story = storyOf(builder.addTextFrame(QString(runs, u'x')));
    builder.build([&](qv::model::Draft& draft) {
        qv::model::Story* text = draft.story(story);
        for (int i = 0; i < runs; ++i) {
            CharProps props { .fontFamily = QStringLiteral("A"), .size = 8 + i * 0.001 };
            if (i == runs - 1)
                props.fontFamily = QStringLiteral("B");
            text->mapCharAttrs(i, 1, [&](const qv::model::CharAttrPtr&) {
                return qv::model::makeCharAttr(qv::model::CharAttr { 0, props });
            });
        }
    });
    selection.setObjects({ document.data()->story(story)->frames.constFirst() });
    const TextTarget whole = target();
    ASSERT_EQ(whole.kind, TextTarget::frames);
    EXPECT_TRUE(commonCharProps(*document.data(), &selection, whole).isEmpty());
    EXPECT_FALSE(commonCharacterStyle(*document.data(), &selection, whole, nullptr));

    // A long story of one repeated format is read whole, however many runs it has.
    const Id uniform = storyOf(builder.addTextFrame(QString(runs, u'y')));
    builder.build([&](qv::model::Draft& draft) {
        for (int i = 0; i < runs; i += 2) {
            const CharProps props { .fontFamily = QStringLiteral("A"), .size = i % 4 == 0 ? 8.0 : 9.0 };
            draft.story(uniform)->mapCharAttrs(i, 2, [&](const qv::model::CharAttrPtr&) {
                return qv::model::makeCharAttr(qv::model::CharAttr { 0, props });
            });
        }
    });
    selection.setText(uniform, 0, runs);
    EXPECT_EQ(commonCharProps(*document.data(), &selection, target()).fontFamily, QStringLiteral("A"));
}

TEST_F(TextTargetTest, WritesAreOneStepOrTheTypingFormat)
{
    const Id story = storyOf(builder.addTextFrame(QStringLiteral("Text\u2029")));
    const CharProps big { .size = 24 };
    const int steps = int(document.undoLabels().size());

    selection.setText(story, 2, 2);
    EXPECT_TRUE(applyCharProps(&document, &selection, target(), big, QStringLiteral("Font Size")));
    EXPECT_EQ(document.undoLabels().size(), steps);
    EXPECT_EQ(selection.typingFormat()->props.size, 24);
    EXPECT_FALSE(applyCharProps(&document, &selection, target(), CharProps(), QStringLiteral("Font Size")));

    selection.setText(story, 5, 5); // the empty last paragraph
    EXPECT_TRUE(applyCharProps(&document, &selection, target(), big, QStringLiteral("Font Size")));
    EXPECT_EQ(document.undoLabels().size(), steps + 1);
    EXPECT_EQ(document.undoText(), QStringLiteral("Font Size"));

    // Inside an open scrub the writes join its step.
    selection.setText(story, 0, 4);
    document.beginMacro(QStringLiteral("Drag"), 0);
    EXPECT_TRUE(applyCharProps(&document, &selection, target(), CharProps { .size = 30 }, QStringLiteral("Font Size")));
    qv::model::ParaProps centred;
    centred.alignment = qv::core::Alignment::center;
    EXPECT_TRUE(applyParaProps(&document, target(), centred, QStringLiteral("Alignment")));
    EXPECT_TRUE(document.endMacro());
    EXPECT_EQ(document.undoText(), QStringLiteral("Drag"));
    EXPECT_EQ(document.undoLabels().size(), steps + 2);

    EXPECT_FALSE(clearTextOverrides(&document, &selection, target(), qv::model::ClearOverrides::none, QStringLiteral("Clear")));
    selection.setText(story, 1, 1);
    selection.setTypingFormat(qv::model::CharAttr { 0, big });
    EXPECT_TRUE(clearTextOverrides(&document, &selection, target(), qv::model::ClearOverrides::character, QStringLiteral("Clear")));
    EXPECT_TRUE(selection.typingFormat()->props.isEmpty());
    EXPECT_FALSE(document.data()->hasCharOverrides(story, 0, 4)); // the caret's whole paragraph

    document.setReadOnly(true);
    selection.setText(story, 0, 4);
    EXPECT_FALSE(applyCharProps(&document, &selection, target(), big, QStringLiteral("Font Size")));
}
