// The search and spelling windows as they show on screen, each over a small real document.

#include "DialogsFixture.h"

#include "Screenshot.h"

#include "model/CharProps.h"
#include "model/geometry/ObjectFactory.h"
#include "services/spelling/SpellService.h"
#include "ui/dialogs/search/CheckSpellingDialog.h"
#include "ui/dialogs/search/DictionaryDialog.h"
#include "ui/dialogs/search/FindChangeDialog.h"
#include "ui/dialogs/search/FindFontDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using qv::core::Id;

// Brings each search window into a state worth showing and compares a grab of it with a stored
// picture. Three of the tests first call documentWith, since their dialogs get the context and
// need text to work on; the dictionary test fills the session's spelling service instead. The text
// or words have to be there before the dialog is built or started. Each test ends in shoot, which
// shows the window before it grabs it.
class ScreenshotSearchDialogs : public qv::test::DialogTest
{
protected:
    /// A document whose one text frame holds `text`, every character in `family` and US English.
    Id documentWith(const QString& text, const QString& family = QStringLiteral("DejaVu Sans"))
    {
        qv::model::Document* document = newDocument()->document();
        const Id story = addTextStory(document, text);
        qv::model::CharProps props;
        props.language = QStringLiteral("en-US");
        props.fontFamily = family;
        // The range from 0 with -1 takes in the whole story, so text of any length gets the family
        // and language without being measured here.
        EXPECT_TRUE(document->applyCharProps(story, 0, -1, props));
        return story;
    }
    static void shoot(QWidget* window, const QString& name)
    {
        // A failed ASSERT returns from this helper alone, so the grab of a window that did not
        // show is skipped.
        ASSERT_TRUE(qv::ui::test::showForScreenshot(window));
        EXPECT_TRUE(qv::ui::test::matchesPicture(qv::ui::test::grabWindow(window), name));
    }
};

TEST_F(ScreenshotSearchDialogs, FindChange)
{
    QV_SCREENSHOT_TEST_ONLY();
    documentWith(QStringLiteral("The cat sat on the mat; the cat slept."));
    qv::ui::FindChangeDialog dialog(context());
    dialog.findChild<QLineEdit*>(QStringLiteral("findChange.find"))->setText(QStringLiteral("cat"));
    dialog.findChild<QLineEdit*>(QStringLiteral("findChange.change"))->setText(QStringLiteral("dog"));
    // The text holds "cat" twice, so Change All has two places to change. Both fields have to be
    // filled before the click, and the picture shows the dialog after that run.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("findChange.changeAll")), Qt::LeftButton);
    shoot(&dialog, QStringLiteral("dialogs-find-change"));
}

TEST_F(ScreenshotSearchDialogs, CheckSpelling)
{
    QV_SCREENSHOT_TEST_ONLY();
    documentWith(QStringLiteral("A sentense with one mistake."));
    qv::ui::CheckSpellingDialog dialog(context());
    // Building the dialog is not enough here: the check is started by hand so that the picture
    // shows it at work on the misspelt word.
    dialog.start();
    shoot(&dialog, QStringLiteral("dialogs-check-spelling"));
}

TEST_F(ScreenshotSearchDialogs, Dictionary)
{
    QV_SCREENSHOT_TEST_ONLY();
    // The words are not added in alphabetical order when letter case is ignored, so the picture
    // depends on how the list orders them.
    for (const QString& word : { QStringLiteral("Quorvane"), QStringLiteral("kerning"), QStringLiteral("pagination") })
        session()->spellService()->addWord(word, QStringLiteral("en-US"));
    // The dialog stands on the stack yet has a parent. It is gone at the end of the test body,
    // before the fixture destroys the shell and the main window.
    qv::ui::DictionaryDialog dialog(session()->spellService(), shell->mainWindow.get(), shell.get());
    shoot(&dialog, QStringLiteral("dialogs-dictionary"));
}

TEST_F(ScreenshotSearchDialogs, FindFont)
{
    QV_SCREENSHOT_TEST_ONLY();
    documentWith(QStringLiteral("Text in a font that is not installed."), QStringLiteral("No Such Family"));
    qv::ui::FindFontDialog dialog(context());
    shoot(&dialog, QStringLiteral("dialogs-find-font"));
}

} // namespace
