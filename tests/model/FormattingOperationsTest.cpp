/*
 * Runs the character, paragraph, style and hyperlink operations of a document on one story and
 * compares the runs, attributes and undo texts that result. The fixture builds that story and two
 * character styles through drafts, and each test then edits through the document's public calls,
 * with ranges given as a start and a length. Results are read back from the current document data,
 * so every check sees the state left by the edits before it. Steps inside a test build on one
 * another, and reordering them changes what later expectations mean.
 */
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"
#include "ModelFixtures.h"
#include "DocumentBuilder.h"
#include "RefusalCheck.h"
#include "StoryCharacters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qv::model;
using qv::core::Id;
using Clear = ClearOverrides;

namespace {

const Id kLinkStyle = 300; ///< a character style that gives a hyperlink
const Id kPlainStyle = 301; ///< a character style without one

CharProps bold()
{
    CharProps props;
    props.fontStyle = QStringLiteral("Bold");
    return props;
}

/// A document with one main story of the given text and two character styles.
class FormattingOperationsTest : public ::testing::Test
{
protected:
    // The styles and the story have to exist before setText, which finds the story by the id
    // stored here.
    void SetUp() override
    {
        edit([&](Draft& draft) {
            CharacterStyle link;
            link.id = kLinkStyle;
            link.name = QStringLiteral("Link");
            link.props.hyperlink = QStringLiteral("https://example.org");
            CharacterStyle plain;
            plain.id = kPlainStyle;
            plain.name = QStringLiteral("Plain");
            draft.data.characterStyles << link << plain;
            storyId = draft.addStory(StoryKind::main, 0)->id;
        });
        // Seven characters at positions 0 to 6, so a range of 0 and 7 covers them all and position
        // 50 lies past the end.
        setText(QStringLiteral("abcdefg"));
    }

    void setText(const QString& text)
    {
        edit([&](Draft& draft) {
            Story* story = draft.story(storyId);
            story->clear();
            story->insert(0, makeStoryText(text, nullptr));
        });
    }

    void edit(const std::function<void(Draft&)>& change)
    {
        DocumentBuilder(doc).build([&](Draft& draft) { change(draft); }, QStringLiteral("Setup"));
    }

    // Looks the story up again at each call, so that checks made after an edit read the edited
    // story and not an earlier state.
    const Story& story() const { return *doc.data()->story(storyId); }

    QList<StoryRun> runs() const
    {
        QList<StoryRun> result;
        story().forEachRun(0, -1, [&](const StoryRun& run) { result.append(run); });
        return result;
    }

    /// The character overrides at a position; empty for plain text.
    CharProps propsAt(int position) const
    {
        // An attribute can carry a style and no overrides, so an empty result does not prove that
        // the attribute is missing. Tests that care about the style read charAttrAt themselves.
        const CharAttrPtr attr = story().charAttrAt(position);
        return attr ? attr->props : CharProps {};
    }

    /// Whether an operation returned true without recording a step.
    bool isQuietSuccess(const std::function<bool()>& call)
    {
        const int steps = doc.undoIndex();
        const auto before = doc.data();
        // The call stands first because && evaluates from left to right: the undo index, the data
        // and the error are compared only after it has run.
        return call() && doc.undoIndex() == steps && doc.data() == before && doc.lastError().isEmpty();
    }

    // The test framework creates a new fixture for each test, so undo steps and formatting never
    // carry over from one test to another.
    Document doc;
    Id storyId = 0;
};

} // namespace

// Fixes the order of the checks as well as their messages: read-only first, then the style, then
// the story, and the selected range last.
TEST_F(FormattingOperationsTest, RefusalsFollowTheEditProtocol)
{
    struct Case
    {
        const char* name;
        std::function<bool(Document&, Id)> call;
        QString message; ///< for an existing story; empty when the call succeeds there
    };
    ParaProps indent;
    indent.leftIndent = 5;
    // Several rows would have nothing to change, such as clearing overrides with Clear::none, yet
    // they must still refuse a read-only document or an unknown story. The two style rows pass the
    // id of a style of the other kind, which counts as no style at all.
    const QList<Case> cases {
        { "applyCharProps", [](Document& d, Id s) { return d.applyCharProps(s, 0, 2, bold()); }, {} },
        { "clearCharProps", [](Document& d, Id s) { return d.clearCharProps(s, 0, 2, bold()); }, {} },
        { "applyParaProps", [&](Document& d, Id s) { return d.applyParaProps(s, 0, 2, indent); }, {} },
        { "clearParaProps", [&](Document& d, Id s) { return d.clearParaProps(s, 0, 2, indent); }, {} },
        { "applyCharacterStyle, paragraph style id",
            [](Document& d, Id s) { return d.applyCharacterStyle(s, 0, 2, kBasicParagraphStyle, false); },
            QStringLiteral("No such character style.") },
        { "applyParagraphStyle, character style id",
            [](Document& d, Id s) { return d.applyParagraphStyle(s, 0, 2, kPlainStyle, Clear::all); },
            QStringLiteral("No such paragraph style.") },
        { "clearOverrides", [](Document& d, Id s) { return d.clearOverrides(s, 0, 2, Clear::none); }, {} },
        { "setHyperlink, caret",
            [](Document& d, Id s) { return d.setHyperlink(s, 3, 0, QStringLiteral("https://x.org")); },
            QStringLiteral("Select the text of the link.") },
        { "setHyperlink past the end",
            [](Document& d, Id s) { return d.setHyperlink(s, 50, 3, QStringLiteral("https://x.org")); },
            QStringLiteral("Select the text of the link.") },
        { "removeHyperlink", [](Document& d, Id s) { return d.removeHyperlink(s, 0, 2); }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = doc.data();
        doc.setReadOnly(true);
        EXPECT_TRUE(isRefused(doc, [&] { return c.call(doc, storyId); }, QStringLiteral("The document is read-only.")));
        doc.setReadOnly(false);
        // A style check comes before the story check.
        const bool styleRefusal = c.message.startsWith(QStringLiteral("No such"));
        // The story id is unknown in every row. The row with a paragraph style id still reports
        // the missing character style, while the hyperlink rows report the missing story although
        // their range is wrong too.
        EXPECT_TRUE(isRefused(
            doc, [&] { return c.call(doc, 99999); }, styleRefusal ? c.message : QStringLiteral("No such story.")));
        EXPECT_EQ(doc.data(), before);
        // Rows that would succeed are not run on the real story, so the text stays unformatted
        // from one case to the next.
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(isRefused(doc, [&] { return c.call(doc, storyId); }, c.message));
        }
    }
}

TEST_F(FormattingOperationsTest, CharPropsChangeOnlyTheRangeAndOnlyTheSetFields)
{
    // Start 2 and length 3 cover positions 2 to 4, which splits the text into the runs "ab", "cde"
    // and "fg".
    ASSERT_TRUE(doc.applyCharProps(storyId, 2, 3, bold()));
    EXPECT_EQ(doc.undoText(), QStringLiteral("Character Formatting"));
    const QList<StoryRun> three = runs();
    // The count is asserted because the lines below index the list.
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three[0].start, 0);
    EXPECT_FALSE(three[0].attr);
    EXPECT_EQ(three[1].start, 2);
    EXPECT_EQ(three[1].length, 3);
    EXPECT_EQ(three[1].attr->props, bold());
    EXPECT_FALSE(three[2].attr);

    // Repeats, empty sets and a caret inside text change nothing.
    EXPECT_TRUE(isQuietSuccess([&] { return doc.applyCharProps(storyId, 2, 3, bold()); }));
    EXPECT_TRUE(isQuietSuccess([&] { return doc.applyCharProps(storyId, 0, 7, CharProps {}); }));
    EXPECT_TRUE(isQuietSuccess([&] { return doc.clearCharProps(storyId, 0, 7, CharProps {}); }));
    EXPECT_TRUE(isQuietSuccess([&] { return doc.applyCharProps(storyId, 3, 0, sized(20)); }));

    // A second field joins the first without replacing it.
    ASSERT_TRUE(doc.applyCharProps(storyId, 3, 1, sized(20)));
    CharProps both = bold();
    both.overlay(sized(20));
    EXPECT_EQ(propsAt(3), both);
    EXPECT_EQ(propsAt(2), bold());

    // Clearing unsets only the named field; runs left plain merge with their neighbours.
    ASSERT_TRUE(doc.clearCharProps(storyId, 0, 7, sized(0)));
    EXPECT_EQ(propsAt(3), bold());
    ASSERT_TRUE(doc.clearCharProps(storyId, 0, 7, bold()));
    const QList<StoryRun> plain = runs();
    ASSERT_EQ(plain.size(), 1);
    EXPECT_FALSE(plain[0].attr);
}

TEST_F(FormattingOperationsTest, CaretInAnEmptyParagraphFormatsWhatIsTypedThere)
{
    // The separators sit at positions 2, 3 and 6. The second paragraph is therefore just the
    // separator at 3, and the last one is empty at position 7, the end of the story.
    setText(QStringLiteral("ab") + kBreak + kBreak + QStringLiteral("cd") + kBreak);
    // The empty middle paragraph: its separator carries the format.
    ASSERT_TRUE(doc.applyCharProps(storyId, 3, 0, bold()));
    EXPECT_EQ(propsAt(3), bold());
    EXPECT_TRUE(propsAt(2).isEmpty());
    // No format is passed, so the typed character has to take the one stored on the separator,
    // which it pushes to position 4.
    ASSERT_TRUE(doc.insertText(storyId, 3, QStringLiteral("x"), false, {}));
    EXPECT_EQ(propsAt(3), bold());

    // The empty last paragraph: the end-of-story attribute.
    const int end = story().length();
    ASSERT_TRUE(doc.applyCharProps(storyId, end, 0, sized(30)));
    ASSERT_TRUE(story().endCharAttr());
    EXPECT_EQ(story().endCharAttr()->props, sized(30));
    ASSERT_TRUE(doc.insertText(storyId, end, QStringLiteral("y"), false, {}));
    EXPECT_EQ(propsAt(end), sized(30));
}

TEST_F(FormattingOperationsTest, ParagraphOperationsTouchTheParagraphsOfTheRange)
{
    // The first paragraph takes positions 0 to 5 with its separator, the second 6 to 8.
    setText(QStringLiteral("abcde") + kBreak + QStringLiteral("fgh"));
    ParaProps indent;
    indent.leftIndent = 10;
    ParaProps space;
    space.spaceBefore = 3;
    auto paraProps = [&](int paragraph) {
        const ParaAttrPtr attr = story().paraAttr(paragraph);
        return attr ? attr->props : ParaProps {};
    };

    // A range ending right after a separator stays in its paragraph.
    ASSERT_TRUE(doc.applyParaProps(storyId, 0, 6, indent));
    EXPECT_EQ(doc.undoText(), QStringLiteral("Paragraph Formatting"));
    EXPECT_EQ(paraProps(0), indent);
    EXPECT_TRUE(paraProps(1).isEmpty());
    ASSERT_TRUE(doc.applyParaProps(storyId, 0, 7, space));
    ParaProps both = indent;
    both.overlay(space);
    EXPECT_EQ(paraProps(0), both);
    EXPECT_EQ(paraProps(1), space);
    // A caret touches its own paragraph.
    ASSERT_TRUE(doc.clearParaProps(storyId, 7, 0, space));
    EXPECT_TRUE(paraProps(1).isEmpty());
    EXPECT_EQ(paraProps(0), both);
    EXPECT_TRUE(isQuietSuccess([&] { return doc.clearParaProps(storyId, 0, 9, ParaProps {}); }));
}

TEST_F(FormattingOperationsTest, ParagraphStylesClearOverridesOverWholeParagraphs)
{
    // The separator is at position 7 and "three" starts at 8, which gives 13 characters in all.
    setText(QStringLiteral("one two") + kBreak + QStringLiteral("three"));
    ParaProps indent;
    indent.leftIndent = 10;
    const auto setUp = [&] {
        doc.applyCharProps(storyId, 0, 13, bold());
        doc.applyParaProps(storyId, 0, 13, indent);
    };
    setUp();

    // Clear paragraph keeps character overrides.
    ASSERT_TRUE(doc.applyParagraphStyle(storyId, 4, 3, kBasicParagraphStyle, Clear::paragraph));
    EXPECT_EQ(doc.undoText(), QStringLiteral("Apply Paragraph Style"));
    EXPECT_EQ(*story().paraAttr(0), *makeParaAttr(kBasicParagraphStyle, {}));
    EXPECT_EQ(story().paraAttr(1)->props, indent);
    EXPECT_EQ(propsAt(0), bold());
    // Brings back the indent of the first paragraph, so that the next step has paragraph overrides
    // to clear as well as character ones.
    doc.undo();

    // Clear all over one word reaches the whole paragraph, its separator included, and no further.
    ASSERT_TRUE(doc.applyParagraphStyle(storyId, 4, 3, kBasicParagraphStyle, Clear::all));
    EXPECT_EQ(*story().paraAttr(0), *makeParaAttr(kBasicParagraphStyle, {}));
    for (int i = 0; i <= 7; ++i)
        EXPECT_TRUE(propsAt(i).isEmpty()) << i;
    EXPECT_EQ(propsAt(8), bold());

    // Style 0 takes the style away.
    ASSERT_TRUE(doc.applyParagraphStyle(storyId, 0, 0, 0, Clear::none));
    EXPECT_FALSE(story().paraAttr(0));
}

TEST_F(FormattingOperationsTest, ClearOverridesAndCharacterStyles)
{
    setText(QStringLiteral("one two") + kBreak + QStringLiteral("three"));
    // The style goes on first and the bold override over it, so the clearing below can show that
    // one goes and the other stays.
    doc.applyCharacterStyle(storyId, 0, 13, kPlainStyle, false);
    doc.applyCharProps(storyId, 0, 13, bold());
    EXPECT_EQ(doc.undoText(), QStringLiteral("Character Formatting"));

    // A selection clears exactly its own text, keeping the style.
    ASSERT_TRUE(doc.clearOverrides(storyId, 4, 3, Clear::character));
    EXPECT_EQ(doc.undoText(), QStringLiteral("Clear Overrides"));
    EXPECT_EQ(propsAt(3), bold());
    EXPECT_TRUE(propsAt(4).isEmpty());
    EXPECT_EQ(story().charAttrAt(4)->style, kPlainStyle);
    EXPECT_EQ(propsAt(7), bold());
    // A caret clears its whole paragraph.
    ASSERT_TRUE(doc.clearOverrides(storyId, 1, 0, Clear::character));
    EXPECT_TRUE(propsAt(0).isEmpty() && propsAt(7).isEmpty());
    EXPECT_EQ(propsAt(8), bold());
    EXPECT_TRUE(isQuietSuccess([&] { return doc.clearOverrides(storyId, 0, 13, Clear::none); }));

    // A character style with clearOverrides replaces style and overrides; style 0 leaves plain text.
    ASSERT_TRUE(doc.applyCharacterStyle(storyId, 0, 13, kLinkStyle, true));
    EXPECT_EQ(doc.undoText(), QStringLiteral("Apply Character Style"));
    EXPECT_EQ(*story().charAttrAt(10), (CharAttr { kLinkStyle, {} }));
    // Passing false keeps overrides, but the step before has removed them all, so the whole text,
    // separator included, becomes a single run without an attribute.
    ASSERT_TRUE(doc.applyCharacterStyle(storyId, 0, 13, 0, false));
    ASSERT_EQ(runs().size(), 1);
    EXPECT_FALSE(runs().first().attr);
}

TEST_F(FormattingOperationsTest, Hyperlinks)
{
    // Blanks and tabs around the address are trimmed before it is stored.
    ASSERT_TRUE(doc.setHyperlink(storyId, 0, 3, QStringLiteral("  https://a.org \t")));
    EXPECT_EQ(doc.undoText(), QStringLiteral("Hyperlink"));
    EXPECT_EQ(propsAt(0).hyperlink, QStringLiteral("https://a.org"));

    // A blank url removes links, even at a caret.
    ASSERT_TRUE(doc.setHyperlink(storyId, 0, 3, QStringLiteral("  ")));
    EXPECT_EQ(doc.undoText(), QStringLiteral("Remove Hyperlink"));
    EXPECT_TRUE(propsAt(0).isEmpty());
    // A caret is accepted here because a blank address means removal; setting a real address at a
    // caret is refused.
    EXPECT_TRUE(isQuietSuccess([&] { return doc.setHyperlink(storyId, 2, 0, QStringLiteral(" ")); }));

    // A link that the character style gives is masked; otherwise the override is unset.
    doc.applyCharacterStyle(storyId, 0, 3, kLinkStyle, false);
    doc.applyCharacterStyle(storyId, 3, 4, kPlainStyle, false);
    // The override now lies over both halves: positions 0 to 2, whose style has a link of its own,
    // and 3 to 6, whose style has none.
    doc.setHyperlink(storyId, 0, 7, QStringLiteral("https://b.org"));
    ASSERT_TRUE(doc.removeHyperlink(storyId, 0, 7));
    // The field has to be set and empty here. If it were merely unset, the link of the character
    // style would show through again. At position 4 there is nothing to mask, so the field holds
    // no value.
    EXPECT_EQ(propsAt(0).hyperlink, QString());
    EXPECT_FALSE(propsAt(4).hyperlink.has_value());
}
