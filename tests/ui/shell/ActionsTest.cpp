// The application actions: which are enabled with and without a document, what Undo says, the
// document switching, the gesture a command finishes first, and the commands that live here.

#include "ShellFixture.h"

#include "services/newdocument/NewDocumentSpec.h"
#include "ui/canvas/tool/Tool.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"

#include <QAction>
#include <QTabBar>

namespace {

using qv::test::ShellTest;

/// A canvas tool that counts the gestures it was asked to finish.
class GestureTool : public qv::ui::Tool
{
public:
    using Tool::Tool;
    // Counts the call and does not pass it to the base class, so the number is the only trace a
    // finished gesture leaves.
    void commitPendingGesture() override { ++commits; }
    int commits = 0;
};

class ActionsTest : public ShellTest
{
protected:
    // Looks the action up in the window by its id. A missing one fails the test without ending it
    // and comes back null, so callers that use the result directly count on the id being
    // registered.
    QAction* action(const char* id) const
    {
        QAction* found = window->findAction(QLatin1String(id));
        EXPECT_NE(found, nullptr) << id;
        return found;
    }
    // A missing action reads as disabled here, but action() has already failed the test for it, so
    // a mistyped id cannot slip through an EXPECT_FALSE.
    bool enabled(const char* id) const
    {
        const QAction* found = action(id);
        return found && found->isEnabled();
    }
    // Returns whatever the window holds as active after the creation, so it relies on a new
    // document becoming the active one. The check is an EXPECT because ASSERT macros need a
    // function that returns void.
    qv::services::OpenDocument* newUntitled()
    {
        EXPECT_TRUE(window->createDocument(qv::services::NewDocumentSpec()));
        return window->activeDocument();
    }
};

TEST_F(ActionsTest, WithoutADocumentOnlyTheCommandsThatNeedNoneAreEnabled)
{
    for (const char* id : { "app.close", "app.closeAll", "app.save", "app.saveAs", "app.saveCopy", "app.revert",
             "app.place", "app.export", "app.documentSetup", "app.print", "app.findChange", "app.checkSpelling",
             "app.marginsAndColumns", "app.tabsOptions", "app.updateToc", "app.cornerOptions", "app.nextDocument",
             "app.previousDocument", "app.undo", "app.redo" })
        EXPECT_FALSE(enabled(id)) << id;
    for (const char* id : { "app.new", "app.open", "app.exit", "app.preferences", "app.shortcuts", "app.dictionary",
             "app.dynamicSpelling", "app.help", "app.about" })
        EXPECT_TRUE(enabled(id)) << id;

    // The same window is asked again once a document exists: ids from the disabled list above must
    // now be on.
    newUntitled();
    for (const char* id : { "app.close", "app.save", "app.place", "app.updateToc", "app.tabsOptions" })
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled("app.nextDocument")) << "one document has nothing to switch to";
    EXPECT_FALSE(enabled("app.revert"));
    // The document was never edited, so the close is expected to succeed with no answer prepared
    // for it.
    ASSERT_TRUE(window->closeDocument());
    EXPECT_FALSE(enabled("app.save"));
}

// The two conditions are tried apart: first changes without a file, then a file without changes,
// and only then both together.
TEST_F(ActionsTest, RevertNeedsASavedDocumentWithChanges)
{
    qv::services::OpenDocument* untitled = newUntitled();
    edit(untitled);
    EXPECT_FALSE(enabled("app.revert")) << "never saved";
    // The document closed next has unsaved changes, so an answer is queued before the close.
    answers = { 1 };
    ASSERT_TRUE(window->closeDocument());

    qv::services::OpenDocument* saved = open(writeDocumentFile(QStringLiteral("saved.qvlay")));
    EXPECT_FALSE(enabled("app.revert")) << "nothing changed";
    edit(saved);
    EXPECT_TRUE(enabled("app.revert"));
    // Saving makes the file and the document agree again, which takes away the second condition
    // while the first still holds.
    ASSERT_TRUE(window->saveDocument());
    EXPECT_FALSE(enabled("app.revert"));
}

TEST_F(ActionsTest, NextAndPreviousDocumentGoRoundTheTabs)
{
    QList<qv::services::OpenDocument*> documents;
    for (int i = 0; i < 3; ++i)
        documents.append(newUntitled());
    EXPECT_EQ(action("app.nextDocument")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Tab")));
    EXPECT_EQ(action("app.previousDocument")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Tab")));
    // The document created last is the active one, so the step forward from index 2 has to wrap to
    // index 0.
    ASSERT_EQ(window->activeDocument(), documents[2]);
    action("app.nextDocument")->trigger();
    EXPECT_EQ(window->activeDocument(), documents[0]);
    // Back to the last tab, so that the step backward is a plain one, from index 2 to index 1.
    session()->setActiveDocument(documents[2]);
    action("app.previousDocument")->trigger();
    EXPECT_EQ(window->activeDocument(), documents[1]);
    // The tabs' order decides, not the order of opening.
    window->documentTabs()->moveTab(0, 2);
    session()->setActiveDocument(documents[0]);
    action("app.nextDocument")->trigger();
    EXPECT_EQ(window->activeDocument(), documents[1]);
}

TEST_F(ActionsTest, SaveFinishesACanvasGestureAndKeyboardShortcutsLeavesItAlone)
{
    newUntitled();
    auto* view = window->findChild<qv::ui::CanvasView*>();
    ASSERT_NE(view, nullptr);
    // The tool takes the id of the tool now chosen, so registering it puts it in the place of the
    // current tool. The assertion on currentTool() confirms that; otherwise the counts below would
    // say nothing.
    auto* tool = new GestureTool(view, window->uiState()->toolId());
    view->registerTool(tool);
    ASSERT_EQ(view->currentTool(), tool);

    // Opening the shortcut editor must not finish the gesture, so the count stays at 0 although
    // its dialog did run.
    action("app.shortcuts")->trigger();
    EXPECT_EQ(tool->commits, 0);
    EXPECT_EQ(modalDialogs, QStringList({ QStringLiteral("shortcutEditorDialog") }));
    action("app.save")->trigger(); // asks for a file name, which the test does not give
    // The count rises although the save gets no file name: finishing the gesture does not depend
    // on the save going through.
    EXPECT_EQ(tool->commits, 1);
    // About is another command that leaves the gesture alone, so the count stays where Save left
    // it.
    action("app.about")->trigger();
    EXPECT_EQ(tool->commits, 1);
}

// In a Qt action text a single ampersand marks the mnemonic and a doubled one shows as a plain
// ampersand. The step "Fill & Stroke" must therefore appear as "Fill && Stroke" behind the "&Undo"
// that has its own mnemonic.
TEST_F(ActionsTest, UndoNamesTheLastStepWithItsAmpersandShownAsTyped)
{
    qv::services::OpenDocument* document = newUntitled();
    EXPECT_EQ(action("app.undo")->text(), QStringLiteral("&Undo"));
    // The macro gives the edit inside it a name of the test's choosing and makes it one undo step.
    document->document()->beginMacro(QStringLiteral("Fill & Stroke"), 0);
    edit(document);
    document->document()->endMacro();
    EXPECT_TRUE(enabled("app.undo"));
    EXPECT_EQ(action("app.undo")->text(), QStringLiteral("&Undo Fill && Stroke"));
    // Undoing the only step moves its name from Undo to Redo and leaves Undo disabled with its
    // bare text. The redo below takes the name off Redo again.
    action("app.undo")->trigger();
    EXPECT_EQ(action("app.undo")->text(), QStringLiteral("&Undo"));
    EXPECT_FALSE(enabled("app.undo"));
    EXPECT_EQ(action("app.redo")->text(), QStringLiteral("&Redo Fill && Stroke"));
    action("app.redo")->trigger();
    EXPECT_EQ(action("app.redo")->text(), QStringLiteral("&Redo"));
}

TEST_F(ActionsTest, HelpOpensTheManualAtItsSettingAndOnlyOnTheWeb)
{
    action("app.help")->trigger();
    ASSERT_EQ(openedUrls.size(), 1);
    // The address opened before the test sets any is kept, to be compared with what unusable
    // settings lead to.
    const QUrl fallback = openedUrls.constLast();
    EXPECT_EQ(fallback.scheme(), QStringLiteral("https"));
    EXPECT_FALSE(fallback.host().isEmpty());

    preferences()->setValue(QStringLiteral("help/manualAddress"), QStringLiteral("https://docs.example.org/manual/"));
    action("app.help")->trigger();
    EXPECT_EQ(openedUrls.constLast(), QUrl(QStringLiteral("https://docs.example.org/manual/")));
    // Three entries have another scheme or none, and the last has the right scheme but no host.
    // Each must lead to the fallback address instead of being opened. The custom address was
    // opened last before the loop, so the first round also shows that a new request was made.
    for (const char* unsafe : { "file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "https://" }) {
        preferences()->setValue(QStringLiteral("help/manualAddress"), QLatin1String(unsafe));
        action("app.help")->trigger();
        EXPECT_EQ(openedUrls.constLast(), fallback) << unsafe;
    }
}

TEST_F(ActionsTest, TabsOptionsAndTabsOpenTheSameDialog)
{
    int opened = 0;
    // The opener holds a reference to the local counter, so the id must not be opened after the
    // test body ends.
    window->registerDialog(QStringLiteral("tabs"), [&opened] { ++opened; });
    newUntitled();
    // The action carries the id "tabsOptions" while the opener is registered under "tabs". The
    // count reaches 1 only if the window treats the first as another name for the second.
    EXPECT_EQ(action("app.tabsOptions")->property("sv.dialogId").toString(), QStringLiteral("tabsOptions"));
    action("app.tabsOptions")->trigger();
    EXPECT_EQ(opened, 1);
    window->openDialog(QStringLiteral("tabs"));
    EXPECT_EQ(opened, 2);
}

TEST_F(ActionsTest, DynamicSpellingFollowsThePreferenceBothWays)
{
    QAction* spelling = action("app.dynamicSpelling");
    EXPECT_TRUE(spelling->isCheckable());
    EXPECT_EQ(spelling->isChecked(), preferences()->dynamicSpelling());
    // The starting value is read, not assumed, so the test holds whichever way the preference
    // begins.
    const bool before = spelling->isChecked();
    spelling->trigger();
    EXPECT_EQ(preferences()->dynamicSpelling(), !before);
    // The other direction: the preference is set behind the action's back and the check mark has
    // to follow. It also puts the starting value back.
    preferences()->setDynamicSpelling(before);
    EXPECT_EQ(spelling->isChecked(), before);
}

TEST_F(ActionsTest, UpdatingTablesOfContentsWithoutAnySaysSo)
{
    newUntitled();
    // The command is enabled as soon as a document is open, so running it with nothing to update
    // must give a message rather than pass in silence.
    action("app.updateToc")->trigger();
    EXPECT_EQ(qv::test::toastText(window.get()), QStringLiteral("This document has no table of contents yet"));
}

} // namespace
