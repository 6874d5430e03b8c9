// The Find/Change window over two real documents of a real Session: its buttons, its messages, its
// search across documents and its special-character menus.

#include "DialogsFixture.h"

#include "model/geometry/ObjectFactory.h"
#include "model/story/Story.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/dialogs/search/FindChangeDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

using qv::core::Id;

// Drives the window as a user would, finding its widgets by object name. Each test must assign
// open() to `dialog` before it calls part() or a helper built on it, because part() searches below
// that pointer.
class FindChangeDialogTest : public qv::test::DialogTest
{
protected:
    // The id "findChange" has to be registered with the shell before open() can ask for it.
    FindChangeDialogTest() { qv::ui::registerEditDialogs(*shell, context()); }

    static Id addTextStory(qv::services::OpenDocument* open, const QString& text)
    {
        // The qualification is needed: this overload hides the base's function of the same name,
        // and an unqualified call would find only the version that takes an OpenDocument.
        return DialogTest::addTextStory(open->document(), text);
    }
    static QString textOf(qv::services::OpenDocument* open, Id story)
    {
        return open->document()->data()->story(story)->plainText();
    }

    /// The one window, opened through its id.
    qv::ui::FindChangeDialog* open()
    {
        shell->openDialog(QStringLiteral("findChange"));
        // The window is a child of the main window, so the tests hold a plain pointer and do not
        // delete it.
        auto* window = shell->mainWindow->findChild<qv::ui::FindChangeDialog*>();
        EXPECT_TRUE(window);
        return window;
    }
    // Reports the missing name with EXPECT because gtest's ASSERT macros can be used only in
    // functions that return void.
    template<typename Widget = QWidget> Widget* part(const char* name)
    {
        auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    QLineEdit* findEdit() { return part<QLineEdit>("findChange.find"); }
    QLineEdit* changeEdit() { return part<QLineEdit>("findChange.change"); }
    // A real mouse click, so a disabled button does nothing. The tests thereby also depend on the
    // right buttons being enabled.
    void press(const char* button) { QTest::mouseClick(part<QPushButton>(button), Qt::LeftButton); }
    QString result() { return part<QLabel>("findChange.result")->text(); }
    // Reads a dynamic property of the result label; a property that was never set reads as false.
    bool problem() { return part<QLabel>("findChange.result")->property("problem").toBool(); }
    /// Which of Find Next, Find Previous, Change All, Change and Change/Find are enabled.
    QString enabledButtons()
    {
        // One digit per button in the order of the list: "11100" means both finds and Change All
        // are enabled, while Change and Change/Find are not.
        QString made;
        for (const char* name : { "findChange.findNext", "findChange.findPrevious", "findChange.changeAll",
                 "findChange.changeOne", "findChange.changeFind" })
            made += part<QPushButton>(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return made;
    }
    void setScope(const QString& label)
    {
        // The label must match an entry exactly. findText returns -1 for an unknown one, and that
        // index would leave the box with no selection.
        auto* scope = part<QComboBox>("findChange.scope");
        scope->setCurrentIndex(scope->findText(label));
    }

    // Null until a test assigns what open() returns.
    qv::ui::FindChangeDialog* dialog = nullptr;
};

TEST_F(FindChangeDialogTest, ButtonsFollowTheDocumentTheFieldsAndTheMatch)
{
    dialog = open();
    findEdit()->setText(QStringLiteral("cat"));
    // There is text to find but no document to search, so all five stay disabled.
    EXPECT_EQ(enabledButtons(), QStringLiteral("00000"));

    qv::services::OpenDocument* document = newDocument();
    const Id story = addTextStory(document, QStringLiteral("a cat and a cat"));
    // The two finds and Change All come on through the new document alone, without another edit in
    // the window. The last two buttons still wait for a match.
    EXPECT_EQ(enabledButtons(), QStringLiteral("11100"));
    press("findChange.findNext");
    EXPECT_EQ(result(), QString());
    EXPECT_FALSE(problem());
    EXPECT_EQ(enabledButtons(), QStringLiteral("11111"));
    // In "a cat and a cat" the first match starts at position 2, and the document's own text
    // selection is moved there.
    EXPECT_EQ(document->selection()->text().anchor, 2);

    // Any edit of the fields takes Change away until the next find, which goes on from the match.
    changeEdit()->setText(QStringLiteral("dog"));
    EXPECT_EQ(enabledButtons(), QStringLiteral("11100"));
    press("findChange.findNext");
    // The find before this went on from the match at 2 to the one at 12, so the second "cat" is
    // replaced and the first stays.
    press("findChange.changeOne");
    EXPECT_EQ(result(), QStringLiteral("1 replacement made."));
    EXPECT_EQ(textOf(document, story), QStringLiteral("a cat and a dog"));
    EXPECT_EQ(enabledButtons(), QStringLiteral("11100"));
    // Nothing is left after position 12, so the search goes round to the "cat" at 2 and says so.
    press("findChange.findNext");
    EXPECT_EQ(result(), QStringLiteral("Search wrapped around: continued from the other end."));
    // Replaces that "cat" and looks for the next one at once. None is left, which is reported
    // together with the change.
    press("findChange.changeFind");
    EXPECT_EQ(result(), QStringLiteral("Changed. No further match."));
    EXPECT_EQ(textOf(document, story), QStringLiteral("a dog and a dog"));
    // The find field still reads "cat", a word that no longer occurs in the story.
    press("findChange.findPrevious");
    EXPECT_EQ(result(), QStringLiteral("Cannot find a match."));

    // An option toggled after a find: Change hands the new query over, which forgets the match.
    findEdit()->setText(QStringLiteral("dog"));
    press("findChange.findNext");
    part<QCheckBox>("findChange.matchCase")->setChecked(true);
    // The message below shows that this click was acted on: unlike an edit of a text field,
    // toggling the option has left Change enabled.
    press("findChange.changeOne");
    EXPECT_EQ(result(), QStringLiteral("There is no found text to change. Use Find Next first."));
    EXPECT_EQ(textOf(document, story), QStringLiteral("a dog and a dog"));
}

TEST_F(FindChangeDialogTest, GrepPatternsAndChangeAllReportTheFindersOwnWords)
{
    qv::services::OpenDocument* document = newDocument();
    const Id story = addTextStory(document, QStringLiteral("concat cat cat"));
    dialog = open();
    auto* wholeWord = part<QCheckBox>("findChange.wholeWord");
    wholeWord->setChecked(true);
    // Index 1 is the GREP mode and index 0 the plain text mode.
    part<QTabBar>("findChange.mode")->setCurrentIndex(1);
    EXPECT_FALSE(wholeWord->isEnabled());
    // The box is disabled but keeps its tick, which counts again once the mode returns to text.
    EXPECT_TRUE(wholeWord->isChecked());

    // A bad pattern shows the finder's message alone, and the next action tries it again.
    findEdit()->setText(QStringLiteral("(cat"));
    press("findChange.findNext");
    const QString refusal = result();
    EXPECT_TRUE(problem());
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("The search pattern is not valid"))) << refusal.toStdString();
    // Change All meets the same unclosed parenthesis and has to give the same words as Find Next.
    press("findChange.changeAll");
    EXPECT_EQ(result(), refusal);

    // In GREP the whole-word box is ignored: "cat" is found inside "concat" too.
    findEdit()->setText(QStringLiteral("cat"));
    changeEdit()->setText(QStringLiteral("dog"));
    press("findChange.changeAll");
    // One match inside "concat" and the two separate words make three.
    EXPECT_EQ(result(), QStringLiteral("3 replacements made."));
    EXPECT_FALSE(problem());
    EXPECT_EQ(textOf(document, story), QStringLiteral("condog dog dog"));

    part<QTabBar>("findChange.mode")->setCurrentIndex(0);
    EXPECT_TRUE(wholeWord->isEnabled());
    findEdit()->setText(QStringLiteral("dog"));
    changeEdit()->setText(QStringLiteral("cat"));
    press("findChange.changeAll");
    // Back in text mode the kept tick applies again: the "dog" inside "condog" is not a whole
    // word, so two of the three are changed.
    EXPECT_EQ(result(), QStringLiteral("2 replacements made."));
    // As a whole word "condog" does match, once. The second press then finds nothing left to
    // change.
    findEdit()->setText(QStringLiteral("condog"));
    press("findChange.changeAll");
    EXPECT_EQ(result(), QStringLiteral("1 replacement made."));
    press("findChange.changeAll");
    EXPECT_EQ(result(), QStringLiteral("Cannot find a match."));
    EXPECT_EQ(textOf(document, story), QStringLiteral("cat cat cat"));
}

TEST_F(FindChangeDialogTest, ASearchStoppedByItsLimitsSaysSo)
{
    qv::services::OpenDocument* document = newDocument();
    // The exclamation mark keeps the pattern used below from ever reaching the end of the text, so
    // it fails only after trying the many ways to split forty letters into groups.
    const Id story = addTextStory(document, QString(40, u'a') + QStringLiteral("!"));
    dialog = open();
    qv::services::FindLimits tight;
    // A low limit makes the search give up early; the other limits keep their defaults.
    tight.matchLimit = 1000;
    dialog->setSearchLimits(tight);
    part<QTabBar>("findChange.mode")->setCurrentIndex(1);
    findEdit()->setText(QStringLiteral("(a+)+$"));
    changeEdit()->setText(QStringLiteral("b"));
    // Find Next and Change All both have to report the limit, so neither may pass the stopped
    // search off as a search without matches.
    for (const char* action : { "findChange.findNext", "findChange.changeAll" }) {
        press(action);
        EXPECT_TRUE(result().startsWith(QStringLiteral("The search pattern needs too much work"))) << action;
        EXPECT_TRUE(problem());
    }
    // The Change All that was stopped has written nothing.
    EXPECT_EQ(textOf(document, story), QString(40, u'a') + QStringLiteral("!"));
}

TEST_F(FindChangeDialogTest, AllDocumentsWalksBothDocumentsAndChangesEachAsOneStep)
{
    qv::services::OpenDocument* first = newDocument();
    const Id firstStory = addTextStory(first, QStringLiteral("one word"));
    qv::services::OpenDocument* second = newDocument();
    const Id secondStory = addTextStory(second, QStringLiteral("word two word"));
    // Fixes the starting point, since the expected order below begins with `first`.
    session()->setActiveDocument(first);
    dialog = open();
    setScope(QStringLiteral("All Documents"));
    findEdit()->setText(QStringLiteral("word"));

    // Each find that moves to the other document makes it active while the finder runs.
    const qv::services::OpenDocument* expected[] = { first, second, second, first };
    // `first` holds one match and `second` two, so three presses visit them all and the fourth
    // comes round to `first` again.
    for (const qv::services::OpenDocument* active : expected) {
        press("findChange.findNext");
        EXPECT_EQ(session()->activeDocument(), active);
    }
    EXPECT_EQ(result(), QStringLiteral("Search wrapped around: continued from the other end."));
    // The match survives the switch: Change replaces it at once.
    EXPECT_EQ(enabledButtons(), QStringLiteral("11111"));
    // Editing this field takes Change away, so another find is needed. It moves on from the match
    // in `first` to the first "word" of `second`.
    changeEdit()->setText(QStringLiteral("term"));
    press("findChange.findNext");
    EXPECT_EQ(session()->activeDocument(), second);
    press("findChange.changeOne");
    EXPECT_EQ(result(), QStringLiteral("1 replacement made."));
    EXPECT_EQ(textOf(second, secondStory), QStringLiteral("term two word"));

    // Counted after the single Change, so that the comparison below measures the steps of Change
    // All alone.
    const qsizetype firstSteps = first->document()->undoLabels().size();
    const qsizetype secondSteps = second->document()->undoLabels().size();
    press("findChange.changeAll");
    // One match is left in each document, because the first "word" of `second` has already become
    // "term".
    EXPECT_EQ(result(), QStringLiteral("2 replacements made."));
    EXPECT_EQ(textOf(first, firstStory), QStringLiteral("one term"));
    EXPECT_EQ(textOf(second, secondStory), QStringLiteral("term two term"));
    // The change is undone per document: each gets one step of its own, not one shared step or one
    // for each match.
    EXPECT_EQ(first->document()->undoLabels().size(), firstSteps + 1);
    EXPECT_EQ(second->document()->undoLabels().size(), secondSteps + 1);

    // Closing every document drops the finder.
    for (qv::services::OpenDocument* document : session()->documents())
        session()->closeDocument(document, [](auto*, bool) { return qv::services::CloseAnswer::Discard; });
    // The find field still reads "word"; it is the lack of a document that disables the buttons.
    EXPECT_EQ(enabledButtons(), QStringLiteral("00000"));
}

TEST_F(FindChangeDialogTest, DoneHidesTheWindowAndReopeningKeepsItsState)
{
    newDocument();
    dialog = open();
    findEdit()->setText(QStringLiteral("x"));
    changeEdit()->setText(QStringLiteral("y"));
    part<QTabBar>("findChange.mode")->setCurrentIndex(1);
    part<QCheckBox>("findChange.matchCase")->setChecked(true);
    setScope(QStringLiteral("Story"));
    press("findChange.done");
    EXPECT_FALSE(dialog->isVisible());
    // The same pointer comes back, so Done has hidden the window rather than destroyed it, and
    // `dialog` stays valid for the checks that follow.
    EXPECT_EQ(open(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(findEdit()->text(), QStringLiteral("x"));
    EXPECT_EQ(changeEdit()->text(), QStringLiteral("y"));
    EXPECT_EQ(part<QTabBar>("findChange.mode")->currentIndex(), 1);
    EXPECT_TRUE(part<QCheckBox>("findChange.matchCase")->isChecked());
    EXPECT_EQ(part<QComboBox>("findChange.scope")->currentText(), QStringLiteral("Story"));
}

TEST_F(FindChangeDialogTest, SpecialCharacterMenusFollowTheModeAndTypeTheirCodes)
{
    using Dialog = qv::ui::FindChangeDialog;
    // Picks one of the four menus by its two flags and gives the number of entries expected in it.
    struct MenuCase
    {
        bool grep;
        bool forReplace;
        qsizetype entries;
    };
    // A menu that gains or loses an entry needs its count changed here and also in the checks on
    // the real menus further down.
    for (const MenuCase c : { MenuCase { false, false, 17 }, MenuCase { false, true, 12 },
             MenuCase { true, false, 20 }, MenuCase { true, true, 22 } })
        EXPECT_EQ(Dialog::specialCharacterEntries(c.grep, c.forReplace).size(), c.entries) << c.grep << c.forReplace;

    // Codes that differ between the menus, and entries only some menus have ("" : absent).
    struct CodeCase
    {
        const char* label;
        const char* codes[4]; ///< Text find, Text change, GREP find, GREP change
    };
    // The double backslashes are C++ escapes, so "\\r" is the two characters backslash and r,
    // typed into the field as a code and not as a line break.
    const CodeCase codes[] = {
        { "End of Paragraph", { "^p", "^p", "\\r", "\\r" } },
        { "Any Letter", { "^$", "", "\\p{L}", "" } },
        { "Word Boundary", { "", "", "\\b", "" } },
        { "Em Dash", { "^_", "^_", "~_", "^_" } },
        { "Em Space", { "", "", "~m", "" } },
        { "Section Marker", { "^x", "^x", "", "^x" } },
        { "Caret Character", { "^^", "^^", "", "^^" } },
        { "Found Text", { "", "", "", "$0" } },
        { "Found 9", { "", "", "", "$9" } },
    };
    for (const CodeCase& c : codes) {
        for (int menu = 0; menu < 4; ++menu) {
            // Stays null when the menu lacks the label. A null QString compares equal to "", which
            // is how an empty code in the table checks that an entry is absent.
            QString found;
            // Turns the column number into the two flags: 0 is text find, 1 text change, 2 GREP
            // find and 3 GREP change. Column 3, for example, gives true for both.
            for (const Dialog::SpecialEntry& entry : Dialog::specialCharacterEntries(menu >= 2, menu % 2 == 1)) {
                if (entry.first == QLatin1String(c.label))
                    found = entry.second;
            }
            EXPECT_EQ(found, QLatin1String(c.codes[menu])) << c.label << " in menu " << menu;
        }
    }

    newDocument();
    dialog = open();
    auto* changeMenu = part<QToolButton>("findChange.changeSpecial")->menu();
    // Asserted rather than expected, because the pointer is used on the next line.
    ASSERT_TRUE(changeMenu);
    EXPECT_EQ(changeMenu->actions().size(), 12);
    part<QTabBar>("findChange.mode")->setCurrentIndex(1);
    // The same QMenu object is filled anew when the mode changes, going from 12 to 22 entries, so
    // `changeMenu` can still be used.
    EXPECT_EQ(changeMenu->actions().size(), 22);
    EXPECT_EQ(part<QToolButton>("findChange.findSpecial")->menu()->actions().size(), 20);
    // Looks an entry up by the code in its data, not by its label, and fails the test if no entry
    // carries that code.
    const auto trigger = [&](const QString& code) {
        for (QAction* action : changeMenu->actions()) {
            if (action->data().toString() == code) {
                // Qt menus show what follows a tab in the shortcut column, so the user sees the
                // code beside the name.
                EXPECT_TRUE(action->text().endsWith(QLatin1Char('\t') + code));
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no entry " << code.toStdString();
    };
    changeEdit()->setText(QStringLiteral("ab"));
    trigger(QStringLiteral("$3"));
    // setText leaves the cursor at the end, so the code is added after "ab".
    EXPECT_EQ(changeEdit()->text(), QStringLiteral("ab$3"));
    changeEdit()->setSelection(0, 2);
    // The selected "ab" is replaced by the code, just as typing would do; "$3" stays behind it.
    trigger(QStringLiteral("\\t"));
    EXPECT_EQ(changeEdit()->text(), QStringLiteral("\\t$3"));
}

} // namespace
