// The key map of text editing, with real key events on the canvas: caret moves into and out of
// tables and footnotes, Tab through cells, the keys left to others, scrolling, the Alt steps and
// the characters AltGr types.

#include "TextTestSupport.h"

#include "model/Table.h"
#include "model/snapshot/DocumentData.h"

namespace qv::ui::test {
namespace {

using TextKeysTest = CanvasTextTest;

TEST_F(TextKeysTest, RightCollapsesARangeToItsEnd)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("abcdef")));
    // The range runs from 1 to 4. Right must stop at 4, the range's end, and not go one further to
    // 5 as it would from a bare caret.
    editor()->setTextSelection(story, 1, 4);
    key(Qt::Key_Right);
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 4, 4 }));
    // The same range selected backwards, with the cursor at 1. Left goes to the lower end
    // whichever end the cursor is at; the Shift+Right that follows keeps 1 as the fixed end and
    // moves the cursor to 2.
    editor()->setTextSelection(story, 4, 1);
    key(Qt::Key_Left);
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 1, 1 }));
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 1, 2 }));
}

TEST_F(TextKeysTest, ArrowsEnterATableAtItsAnchorAndLeaveAFootnoteAtItsReference)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("abcd")));
    // The table's anchor takes one character of the story, at position 2. The caret is therefore
    // just before the table at 2 and just after it at 3, and "cd" moves on to positions 3 and 4.
    const core::Id table = builder().addTable(story, 2, 2, 2, { QStringLiteral("x"), QString(), QString(), QStringLiteral("y") });
    settle();
    const model::Table& record = *document->data()->table(table);
    caret(story, 2);
    key(Qt::Key_Right);
    EXPECT_EQ(range(), (model::Selection::TextRange { record.cells.at(0).story, 0, 0 }));
    caret(story, 3);
    key(Qt::Key_Left);
    // Coming from behind, the caret enters at the end of the last cell, after its "y", whereas
    // Right from in front entered the first cell at 0.
    EXPECT_EQ(range(), (model::Selection::TextRange { record.cells.at(3).story, 1, 1 }));
    // Out of the last cell's end to just after the anchor.
    key(Qt::Key_Right);
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 3, 3 }));

    // Position 4 lies between "c" and "d", counting the table's anchor. The reference takes that
    // character, so 4 is just before it and 5 just after it.
    const core::Id footnote = document->insertFootnote(story, 4);
    ASSERT_NE(footnote, core::kNoId);
    settle();
    // The end is taken from the footnote's own text, so the test holds whatever a new footnote
    // contains.
    caret(footnote, textOf(footnote).size());
    key(Qt::Key_Right);
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 5, 5 })) << "after the reference";
    caret(footnote, 0);
    key(Qt::Key_Left);
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 4, 4 })) << "before the reference";
    caret(footnote, textOf(footnote).size());
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(range().story, footnote) << "Ctrl+End stays in the footnote";
}

TEST_F(TextKeysTest, TabInTheLastCellAddsABodyRowAboveTheFooterRows)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("ab")));
    const core::Id table = builder().addTable(story, 1, 4, 2);
    model::TableOptions options;
    // Of the four rows, 0 and 1 are body and 2 and 3 are footer. The last cell, where Tab is
    // pressed, is thus in a footer row, and a row simply appended after it would end up among the
    // footers.
    options.footerRows = 2;
    ASSERT_TRUE(document->setTableOptions(table, options));
    settle();
    const core::Id last = document->data()->table(table)->cells.constLast().story;
    caret(last, 0);
    key(Qt::Key_Tab);
    // Fetched again after the key, since the table has changed. The new row is at index 2, between
    // body and footer; with two columns its first cell is number 2 * 2 = 4.
    const model::Table& grown = *document->data()->table(table);
    ASSERT_EQ(grown.rows.size(), 5);
    EXPECT_EQ(grown.footerRows, 2);
    EXPECT_EQ(range().story, grown.cells.at(2 * 2).story) << "the first cell of the new row";

    document->setReadOnly(true);
    caret(grown.cells.constLast().story, 0);
    // The event is built by hand because the test needs to know whether it was consumed. On a
    // read-only document Tab must be taken yet add nothing, so the row count stays at 5.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_TRUE(sendKey(tab)) << "consumed on a read-only document too";
    EXPECT_EQ(document->data()->table(table)->rows.size(), 5);
}

TEST_F(TextKeysTest, KeypadEnterIsLeftToOthersAndPageDownScrolls)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("ab")));
    caret(story, 1);
    // The keypad modifier alone makes the difference: the same key code sent without it below
    // breaks the paragraph.
    QKeyEvent keypad(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    EXPECT_FALSE(sendKey(keypad));
    EXPECT_EQ(textOf(story), QStringLiteral("ab"));
    key(Qt::Key_Enter, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(textOf(story), QStringLiteral("a\u2029b"));

    showPage(0, 4.0);
    const double before = view->scroll().y();
    key(Qt::Key_PageDown);
    // A page is 80 % of the view's height, converted from pixels to points: 100 % zoom shows 96
    // pixels for 72 points, hence 4/3. At zoom 4, a view 600 pixels high would scroll 480 pixels,
    // which is 480 / 5.33 = 90 points.
    EXPECT_NEAR(view->scroll().y() - before, 0.8 * view->height() / (view->zoom() * 4.0 / 3.0), 1e-6);
    EXPECT_EQ(range().cursor, 2) << "the caret stays";
    // With Ctrl, the editor doesn't ask for the key, so it remains free for a shortcut.
    QKeyEvent ctrlPage(QEvent::KeyPress, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_FALSE(editor()->wantsKey(&ctrlPage));
}

TEST_F(TextKeysTest, AltArrowsStepKerningAndLeading)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("ab")));
    caret(story, 1);
    key(Qt::Key_Right, Qt::AltModifier);
    // The kerning between "a" and "b" is stored on the character after the caret, "b" at position
    // 1. The first step switches it to manual with 20, and the next adds another 20.
    EXPECT_EQ(document->data()->charFormatAt(story, 1).kerning, core::KerningMode::manual);
    EXPECT_EQ(document->data()->charFormatAt(story, 1).manualKerning, 20);
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(document->data()->charFormatAt(story, 1).manualKerning, 40);
    EXPECT_EQ(range().cursor, 1) << "the caret stays between the pair";
    caret(story, 2);
    // At the end of the text there is no character to carry the kerning. The revision must not
    // move either, which shows that nothing was written, not even an edit without effect.
    const quint64 revision = document->revision();
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(document->revision(), revision) << "no character after the caret";

    // Automatic leading of 10 pt text at 120 % is 12 pt: one step up gives 10 pt, stored fixed.
    model::CharProps ten;
    ten.size = 10;
    ASSERT_TRUE(document->applyCharProps(story, 0, 2, ten));
    editor()->setTextSelection(story, 0, 2);
    key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(document->data()->charFormatAt(story, 0).leading, 10);
}

TEST_F(TextKeysTest, SizeStepsStayWithinTheirLimits)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("ab")));
    // Sets a size on both characters, steps it once and returns what was stored. It uses
    // EXPECT_TRUE because the ASSERT macros return without a value, which a lambda that returns
    // one can't do.
    const auto sizeAfter = [&](double size, int direction) {
        model::CharProps props;
        props.size = size;
        EXPECT_TRUE(document->applyCharProps(story, 0, 2, props));
        editor()->setTextSelection(story, 0, 2);
        editor()->stepFontSize(direction);
        return document->data()->charFormatAt(story, 0).size;
    };
    // The result is held between 1 and 1296: a step that would pass a limit ends on it. Away from
    // the limits the step from 12 goes to 14.
    EXPECT_EQ(sizeAfter(2, -1), 1);
    EXPECT_EQ(sizeAfter(1295, 1), 1296);
    EXPECT_EQ(sizeAfter(12, 1), 14);
}

TEST_F(TextKeysTest, CharactersTypedWithAltGrAreTypedNotShortcuts)
{
    const core::Id story = storyOf(addFrame(QString()));
    caret(story, 0);
    // As xcb and Wayland report AltGr: no modifier but the group switch; as Windows does: Ctrl+Alt
    // (a British AltGr+4; Ctrl+Alt+E is held by a command, fitting content to its frame).
    QKeyEvent at(QEvent::KeyPress, Qt::Key_At, Qt::GroupSwitchModifier, QStringLiteral("@"));
    QKeyEvent euro(QEvent::KeyPress, Qt::Key_4, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("\u20AC"));
    // wantsKey is asked before the events are sent, as it is what claims a key from the shortcuts.
    // It must accept both forms, the one with no Ctrl or Alt and the one with both.
    EXPECT_TRUE(editor()->wantsKey(&at));
    EXPECT_TRUE(editor()->wantsKey(&euro));
    EXPECT_TRUE(sendKey(at));
    EXPECT_TRUE(sendKey(euro));
    EXPECT_EQ(textOf(story), QStringLiteral("@\u20AC"));
    // The tool is still the type tool, so neither character was also acted on as a shortcut.
    EXPECT_EQ(uiState->toolId(), QStringLiteral("type"));

    // Ctrl+E does carry text, the control character 5, so the presence of text alone doesn't make
    // a key typing.
    QKeyEvent ctrlE(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier, QStringLiteral("\x05"));
    EXPECT_FALSE(editor()->wantsKey(&ctrlE)) << "Ctrl+E stays a shortcut";
    // Ctrl+Alt on a key a command holds is that command, whatever character it would type.
    QKeyEvent columnRight(QEvent::KeyPress, Qt::Key_9, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("9"));
    EXPECT_FALSE(editor()->wantsKey(&columnRight));
    // keyPress is called directly here, without wantsKey in front of it. It has to refuse the key
    // by itself, or the "9" would be typed into the story.
    EXPECT_FALSE(editor()->keyPress(&columnRight));
    EXPECT_EQ(textOf(story), QStringLiteral("@\u20AC"));
}

} // namespace
} // namespace qv::ui::test
