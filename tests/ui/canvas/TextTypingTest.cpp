// Typing on the canvas with real keys and input-method events: typographic quotes, one undo step
// a run of typing, Backspace by grapheme cluster, input methods that rewrite text beside the caret
// and see a bounded window of it, cells typed over and cleared, and the text clipboard.

#include "TextTestSupport.h"

#include "model/Table.h"
#include "services/settings/Preferences.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>

namespace qv::ui::test {
namespace {

// Sends key and input-method events to the view and compares what the story, the selection and the
// undo labels then hold. Each test fills a frame, sets a caret or a range through the editor,
// sends its input and reads the document back. The input helpers wait for the layout before they
// return, so the next event meets a story that is laid out. Undo steps are counted from a mark
// taken after the setup, so what building the frame or table recorded doesn't enter the count.
class TextTypingTest : public CanvasTextTest
{
protected:
    /// An input-method event with a commit, a new preedit and a replacement range.
    void inputMethod(const QString& commit, const QString& preedit = QString(), int from = 0, int length = 0)
    {
        QInputMethodEvent event(preedit, {});
        // The replacement range counts from the caret: -1 with length 1 swaps the character before
        // it, while the default 0 and 0 only inserts.
        event.setCommitString(commit, from, length);
        QCoreApplication::sendEvent(view, &event);
        settle();
    }
};

TEST_F(TextTypingTest, StraightQuotesBecomeTypographicByWhatComesBefore)
{
    struct Case
    {
        QString before;
        QString typed;
        QString expected;
    };
    // A quote opens at the start of a story, after a bracket and after a tab, and closes after a
    // letter or a digit. The first case does both: the first quote has nothing before it, the
    // second has the a.
    const QList<Case> cases = {
        { QString(), QStringLiteral("\"a\""), QStringLiteral("\u201Ca\u201D") },
        { QStringLiteral("it"), QStringLiteral("'s"), QStringLiteral("it\u2019s") },
        { QStringLiteral("("), QStringLiteral("\""), QStringLiteral("(\u201C") },
        { QStringLiteral("2"), QStringLiteral("\""), QStringLiteral("2\u201D") },
        { QStringLiteral("a\t"), QStringLiteral("'"), QStringLiteral("a\t\u2018") },
    };
    for (const Case& c : cases) {
        const core::Id story = storyOf(addFrame(c.before));
        caret(story, int(c.before.size()));
        type(c.typed);
        EXPECT_EQ(textOf(story), c.expected) << c.before.toStdString() << " + " << c.typed.toStdString();
    }

    // With the preference off, the input of the first case has to come through unchanged.
    session->preferences()->setSmartQuotes(false);
    const core::Id straight = storyOf(addFrame(QString()));
    caret(straight, 0);
    type(QStringLiteral("\"a\""));
    EXPECT_EQ(textOf(straight), QStringLiteral("\"a\""));
}

TEST_F(TextTypingTest, TypingIsOneStepUntilAWordDeleteOrABreak)
{
    const core::Id story = storyOf(addFrame(QString()));
    caret(story, 0);
    const QStringList before = steps();
    type(QStringLiteral("ab"));
    // A plain Backspace belongs to the typing run: b is typed and removed, c follows, and one
    // label covers all of it.
    key(Qt::Key_Backspace);
    type(QStringLiteral("c"));
    EXPECT_EQ(textOf(story), QStringLiteral("ac"));
    EXPECT_EQ(steps().mid(before.size()), QStringList { QStringLiteral("Typing") });

    type(QStringLiteral(" de"));
    // The word delete takes "de" but leaves the space before it, and it gets a label of its own.
    key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(textOf(story), QStringLiteral("ac "));
    EXPECT_EQ(steps().mid(before.size()), (QStringList { QStringLiteral("Typing"), QStringLiteral("Delete Text") }));

    // Return joins the run and closes it: the next letter starts a step of its own.
    type(QStringLiteral("f"));
    key(Qt::Key_Return);
    type(QStringLiteral("g"));
    EXPECT_EQ(textOf(story), QStringLiteral("ac f\u2029g"));
    // The second Typing label holds the f and the Return, the third only the g.
    EXPECT_EQ(steps().mid(before.size()),
        (QStringList { QStringLiteral("Typing"), QStringLiteral("Delete Text"), QStringLiteral("Typing"),
            QStringLiteral("Typing") }));
    // The paragraph separator takes one position like a letter: a, c, space, f, separator and g
    // make 6.
    EXPECT_EQ(range().cursor, 6);
    // Undo removes the g alone; the paragraph break stays because it belongs to the step before.
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(textOf(story), QStringLiteral("ac f\u2029"));
}

TEST_F(TextTypingTest, BackspaceTakesALetterWithItsCombiningAccent)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("xe\u0301")));
    // The story has three UTF-16 units, x, e and the accent, so 3 is its end. One Backspace must
    // remove two units and leave the caret at 1.
    caret(story, 3);
    key(Qt::Key_Backspace);
    EXPECT_EQ(textOf(story), QStringLiteral("x"));
    EXPECT_EQ(range().cursor, 1);
}

TEST_F(TextTypingTest, AnInputMethodRewritingTextBesideTheCaretReplacesIt)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("ab")));
    caret(story, 2);
    const qsizetype before = steps().size();
    inputMethod(QStringLiteral("e"));
    // The accent arrives as the letter before the caret replaced, not as another letter.
    inputMethod(QStringLiteral("\u00E9"), QString(), -1, 1);
    EXPECT_EQ(textOf(story), QStringLiteral("ab\u00E9"));
    EXPECT_EQ(range().cursor, 3);
    EXPECT_EQ(steps().size(), before + 1) << "one typing step";

    // A commit with a new preedit types the commit and shows the preedit.
    inputMethod(QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_EQ(textOf(story), QStringLiteral("ab\u00E9x"));
    // The preedit is held by the editor and not by the story, so the text ends in x and no further
    // step is recorded.
    EXPECT_EQ(editor()->preeditText(), QStringLiteral("y"));
    EXPECT_EQ(steps().size(), before + 1);
}

TEST_F(TextTypingTest, AnInputMethodSeesAThousandCharactersAroundTheCaret)
{
    const QString paragraph = QString(5000, QLatin1Char('w'));
    const core::Id story = storyOf(addFrame(QStringLiteral("first\u2029") + paragraph));
    // The first paragraph and its separator fill positions 0 to 5, so the long one starts at 6.
    // The anchor is 2400 and the cursor 2500 characters into it.
    editor()->setTextSelection(story, 6 + 2400, 6 + 2500);
    const QString surrounding = view->inputMethodQuery(Qt::ImSurroundingText).toString();
    const int cursor = view->inputMethodQuery(Qt::ImCursorPosition).toInt();
    const int anchor = view->inputMethodQuery(Qt::ImAnchorPosition).toInt();
    // The window has 500 characters before the cursor and so starts 2000 into the paragraph;
    // inside it the cursor is at 500 and the anchor at 2400 - 2000 = 400.
    EXPECT_EQ(surrounding.size(), 1000);
    EXPECT_EQ(cursor, 500);
    EXPECT_EQ(anchor, 400);
    EXPECT_EQ(view->inputMethodQuery(Qt::ImCurrentSelection).toString().size(), 100);

    // Near the paragraph's start the window begins there.
    caret(story, 10);
    // Position 10 is 4 into the paragraph, too few for 500 before the cursor. The window stops at
    // the paragraph's start and takes nothing of "first".
    EXPECT_EQ(view->inputMethodQuery(Qt::ImCursorPosition).toInt(), 4);
    EXPECT_TRUE(view->inputMethodQuery(Qt::ImSurroundingText).toString().startsWith(QLatin1String("wwww")));
}

TEST_F(TextTypingTest, CellsAreTypedOverFromTheFirstAndClearedAsOneStep)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("ab")));
    const core::Id table = builder().addTable(story, 1, 2, 2,
        { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four") });
    settle();
    // Cells are stored row by row, so row 1, column 1 of this two-column table is index 3. The
    // record is looked up on every call because the edits between calls may replace it.
    const auto cellStory = [&](int row, int column) {
        return document->data()->table(table)->cells.at(row * 2 + column).story;
    };
    editor()->setCellRange(table, 0, 0, 1, 1);
    const qsizetype before = steps().size();
    key(Qt::Key_Delete);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(textOf(cellStory(i / 2, i % 2)).isEmpty());
    EXPECT_EQ(steps().mid(before), QStringList { QStringLiteral("Clear Cells") });
    EXPECT_EQ(cells().table, table) << "the cells stay selected";
    EXPECT_FALSE(editor()->deleteSelection()) << "empty cells record nothing";
    EXPECT_EQ(steps().size(), before + 1);

    ASSERT_TRUE(document->undo());
    // The range is the second column, "two" above "four". Typing replaces the text of its first
    // cell only.
    editor()->setCellRange(table, 0, 1, 1, 1);
    type(QStringLiteral("z"));
    EXPECT_EQ(textOf(cellStory(0, 1)), QStringLiteral("z"));
    EXPECT_EQ(textOf(cellStory(1, 1)), QStringLiteral("four"));
}

TEST_F(TextTypingTest, TheClipboardCopiesAndPastesText)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("abcd")));
    editor()->setTextSelection(story, 1, 3);
    ASSERT_TRUE(editor()->copy());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
    caret(story, 4);
    ASSERT_TRUE(editor()->canPaste());
    ASSERT_TRUE(editor()->paste(false));
    EXPECT_EQ(textOf(story), QStringLiteral("abcdbc"));
    EXPECT_EQ(range().cursor, 6) << "after the pasted text";

    document->setReadOnly(true);
    editor()->setTextSelection(story, 0, 1);
    // A refused cut must leave the clipboard as it was, still "bc" from the copy above.
    EXPECT_FALSE(editor()->cut());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
    EXPECT_TRUE(editor()->copy());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a"));
    // The clipboard holds text at this point, so the refusal comes from the read-only document.
    EXPECT_FALSE(editor()->canPaste());
}

} // namespace
} // namespace qv::ui::test
