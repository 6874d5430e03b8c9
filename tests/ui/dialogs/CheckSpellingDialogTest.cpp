// The Check Spelling window over real documents of a real Session: runs through a story or the
// document, skipping, changing and adding words, also while the user edits beside it.

#include "DialogsFixture.h"

#include "model/CharProps.h"
#include "model/geometry/ObjectFactory.h"
#include "model/story/Story.h"
#include "services/spelling/SpellService.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/dialogs/search/CheckSpellingDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using qv::core::Id;

class CheckSpellingDialogTest : public qv::test::DialogTest
{
protected:
    CheckSpellingDialogTest()
    {
        qv::ui::registerEditDialogs(*shell, context());
        document = newDocument();
    }

    /// A text frame on the first page holding `text` in US English; the story's id.
    Id addEnglishStory(const QString& text)
    {
        qv::model::Document* target = document->document();
        const Id story = addTextStory(target, text);
        qv::model::CharProps props;
        props.language = QStringLiteral("en-US");
        EXPECT_TRUE(target->applyCharProps(story, 0, -1, props));
        return story;
    }
    QString textOf(Id story) const { return document->document()->data()->story(story)->plainText(); }

    /// Opens the window through its id, which starts a run when no word is on show.
    void open()
    {
        shell->openDialog(QStringLiteral("checkSpelling"));
        dialog = shell->mainWindow->findChild<qv::ui::CheckSpellingDialog*>();
        ASSERT_TRUE(dialog);
    }
    template<typename Widget = QWidget> Widget* part(const char* name)
    {
        auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    void press(const char* button) { QTest::mouseClick(part<QPushButton>(button), Qt::LeftButton); }
    QString word() { return part<QLabel>("spelling.word")->text(); }
    QString status() { return part<QLabel>("spelling.status")->text(); }
    void setChangeTo(const QString& text) { part<QLineEdit>("spelling.changeTo")->setText(text); }
    void searchStory()
    {
        auto* scope = part<QComboBox>("spelling.scope");
        scope->setCurrentIndex(scope->findText(QStringLiteral("Story")));
    }
    /// The words shown by pressing Skip until the run ends, the first one included.
    QStringList skipToTheEnd()
    {
        QStringList shown;
        while (dialog->hasWordOnShow() && shown.size() < 20) {
            shown.append(word());
            press("spelling.skip");
        }
        return shown;
    }

    qv::services::OpenDocument* document = nullptr;
    qv::ui::CheckSpellingDialog* dialog = nullptr;
};

TEST_F(CheckSpellingDialogTest, ARunGoesThroughItsStoryOrWrapsThroughTheDocument)
{
    const Id story = addEnglishStory(QStringLiteral("wrod first. Teh cat sitt here"));
    document->selection()->setText(story, 5, 5); // after "wrod "

    open();
    searchStory();
    press("spelling.start");
    EXPECT_EQ(skipToTheEnd(), QStringList({ QStringLiteral("Teh"), QStringLiteral("sitt") }));
    EXPECT_EQ(status(), QStringLiteral("Spell check complete."));
    EXPECT_FALSE(part<QPushButton>("spelling.skip")->isEnabled());

    part<QComboBox>("spelling.scope")->setCurrentIndex(0);
    document->selection()->setText(story, 5, 5);
    press("spelling.start");
    EXPECT_EQ(word(), QStringLiteral("Teh"));
    EXPECT_EQ(document->selection()->text().anchor, 12);
    EXPECT_EQ(part<QLabel>("spelling.language")->text(), QStringLiteral("English: USA"));
    press("spelling.skip");
    press("spelling.skip");
    EXPECT_EQ(word(), QStringLiteral("wrod"));
    EXPECT_EQ(status(), QStringLiteral("Reached the end; continued from the start."));
    // Skipping the last word brings the run back to the first skipped one: the end.
    press("spelling.skip");
    EXPECT_EQ(status(), QStringLiteral("Spell check complete."));
    EXPECT_FALSE(dialog->hasWordOnShow());

    // Done keeps the word on show; opening again resumes on it.
    press("spelling.start");
    ASSERT_TRUE(dialog->hasWordOnShow());
    const QString resumed = word();
    press("spelling.done");
    open();
    EXPECT_EQ(word(), resumed);
}

TEST_F(CheckSpellingDialogTest, ChangeReplacesTheWordEvenAfterEditsBesideTheWindow)
{
    const Id story = addEnglishStory(QStringLiteral("a wrod and a cta"));
    qv::model::Document* edited = document->document();
    open();
    ASSERT_EQ(word(), QStringLiteral("wrod"));

    // The same text acts as Skip and records nothing.
    const qsizetype steps = edited->undoLabels().size();
    setChangeTo(QStringLiteral("wrod"));
    press("spelling.change");
    EXPECT_EQ(word(), QStringLiteral("cta"));
    EXPECT_EQ(edited->undoLabels().size(), steps);

    // Text typed before the word on show moves it; Change still replaces the word itself.
    ASSERT_TRUE(edited->insertText(story, 0, QStringLiteral("so "), false, std::nullopt));
    setChangeTo(QStringLiteral("cat"));
    press("spelling.change");
    EXPECT_EQ(textOf(story), QStringLiteral("so a wrod and a cat"));
    EXPECT_EQ(edited->undoLabels().size(), steps + 2);

    // A word that is gone from the story is looked for again rather than overwritten.
    ASSERT_EQ(word(), QStringLiteral("wrod"));
    ASSERT_TRUE(edited->replaceText(story, 5, 4, QStringLiteral("word"), false, std::nullopt));
    setChangeTo(QStringLiteral("xyz"));
    press("spelling.change");
    EXPECT_EQ(textOf(story), QStringLiteral("so a word and a cat"));
    EXPECT_FALSE(dialog->hasWordOnShow());
}

TEST_F(CheckSpellingDialogTest, ChangeAllIsOneUndoStepAcrossStories)
{
    const Id first = addEnglishStory(QStringLiteral("teh end of teh day"));
    const Id second = addEnglishStory(QStringLiteral("not Teh same teh"));
    qv::model::Document* edited = document->document();
    document->selection()->setText(first, 0, 0);
    open();
    ASSERT_EQ(word(), QStringLiteral("teh"));
    setChangeTo(QStringLiteral("the"));
    press("spelling.changeAll");
    EXPECT_EQ(textOf(first), QStringLiteral("the end of the day"));
    EXPECT_EQ(textOf(second), QStringLiteral("not Teh same the"));
    EXPECT_EQ(word(), QStringLiteral("Teh")); // another word in letter case
    EXPECT_EQ(edited->undoLabels().constLast(), QStringLiteral("Change All"));
    ASSERT_TRUE(edited->undo());
    EXPECT_EQ(textOf(first), QStringLiteral("teh end of teh day"));
    EXPECT_EQ(textOf(second), QStringLiteral("not Teh same teh"));

    searchStory();
    document->selection()->setText(second, 0, 0);
    press("spelling.start");
    press("spelling.skip"); // "Teh"
    ASSERT_EQ(word(), QStringLiteral("teh"));
    setChangeTo(QStringLiteral("the"));
    press("spelling.changeAll");
    EXPECT_EQ(status(), QStringLiteral("1 word changed. Spell check complete."));
    EXPECT_EQ(textOf(first), QStringLiteral("teh end of teh day"));
}

TEST_F(CheckSpellingDialogTest, AddedAndIgnoredWordsAreNotShownAgain)
{
    addEnglishStory(QStringLiteral("zorbly qwix zorbly qwix"));
    open();
    ASSERT_EQ(word(), QStringLiteral("zorbly"));
    press("spelling.add");
    EXPECT_EQ(word(), QStringLiteral("qwix"));
    EXPECT_TRUE(session()->spellService()->userWords(QStringLiteral("en-US")).contains(QStringLiteral("zorbly")));
    press("spelling.ignoreAll");
    EXPECT_FALSE(dialog->hasWordOnShow());
    EXPECT_EQ(status(), QStringLiteral("Spell check complete."));
}

} // namespace
