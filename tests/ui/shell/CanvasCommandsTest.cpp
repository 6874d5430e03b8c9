// The canvas commands in the real main window: the Edit, Layout and Type menus as the command
// table places them, keys sent to the window, and what enables the page, clipboard and guide
// commands, the document and its undo list checked.

#include "DocumentBuilder.h"
#include "MenuInspection.h"
#include "ShellFixture.h"

#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/Table.h"
#include "model/story/Story.h"
#include "services/layout/LayoutService.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "ui/canvas/fields/CanvasDialogRun.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/contracts/ShortcutRegistry.h"
#include "ui/widgets/state/UiState.h"

#include <QApplication>
#include <QDialog>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

using qv::test::entriesOf;
using qv::test::entryNamed;
using qv::test::menuNamed;

/// A document of `pages` single pages, shown in the active window with the canvas focused.
class CanvasCommandsTest : public qv::test::ShellTest
{
protected:
    // Sets the fixture's document, which the helpers below rely on, so it comes first in a test.
    // The window must be active and the canvas focused, because Qt matches window shortcuts only
    // in an active window. The ASSERTs here leave only this function, not the test that calls it.
    void openDocument(int pages)
    {
        qv::services::NewDocumentSpec spec;
        spec.pages = pages;
        spec.facingPages = false;
        ASSERT_TRUE(window->createDocument(spec));
        document = window->activeDocument();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        view()->setFocus();
    }
    // Looked up afresh on each call, so it finds the right canvas after a test has rebuilt the
    // window.
    qv::ui::CanvasView* view() const { return window->findChild<qv::ui::CanvasView*>(QStringLiteral("canvasView")); }
    qv::model::Document* doc() const { return document->document(); }
    // A new builder for each call, bound to the document that is current at that moment.
    DocumentBuilder builder() const { return DocumentBuilder(*doc()); }
    /// The command of that id as the window's menus hold it; null when no menu does.
    QAction* command(const QString& id) const
    {
        // findChildren() searches recursively, so submenus are covered too. The first menu that
        // holds the id decides.
        for (QMenu* menu : window->findChildren<QMenu*>())
            if (QAction* action = entryNamed(menu, id))
                return action;
        return nullptr;
    }
    // As a disabled command and a missing one would both give false, the missing one also fails
    // the test.
    bool enabled(const char* id) const
    {
        QAction* action = command(QLatin1String(id));
        EXPECT_NE(action, nullptr) << id;
        return action && action->isEnabled();
    }
    // Clicks the key on the canvas and then waits for the layout to settle, so that what a test
    // reads next already includes the effect of the key. It needs an open document; a layout that
    // takes too long fails the test without ending it.
    void key(Qt::Key code, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(view(), code, modifiers);
        EXPECT_TRUE(document->layoutService()->waitForCompletion(qv::test::kShellWaitMs));
    }
    // The story must exist in the document, since the lookup is used unchecked.
    QString storyText(qv::core::Id story) const { return doc()->data()->story(story)->plainText(); }

    // Borrowed from the window, never deleted here. It is null until openDocument() has run, and
    // doc(), builder() and key() use it unchecked.
    qv::services::OpenDocument* document = nullptr;
};

TEST_F(CanvasCommandsTest, TheEditLayoutAndTypeMenusHoldTheCanvasCommands)
{
    openDocument(1);
    // entriesOf() gives the rows as text: a command by its id, a separator as "-" and a submenu as
    // ">" followed by its title.
    const QStringList edit = entriesOf(menuNamed(*window, QStringLiteral("menu.Edit")));
    const QStringList editCommands = { QStringLiteral("canvas.cut"), QStringLiteral("canvas.copy"),
        QStringLiteral("canvas.paste"), QStringLiteral("canvas.pasteWithoutFormatting"), QStringLiteral("canvas.pasteInPlace"),
        QStringLiteral("canvas.pasteInto"), QStringLiteral("canvas.delete"), QStringLiteral("-"),
        QStringLiteral("canvas.duplicate"), QStringLiteral("canvas.stepAndRepeat"), QStringLiteral("-"),
        QStringLiteral("canvas.selectAll"), QStringLiteral("canvas.deselectAll") };
    // The commands are compared as one unbroken run that starts at Cut, so order and separators
    // count while rows before and after the run do not matter.
    const qsizetype at = edit.indexOf(QStringLiteral("canvas.cut"));
    // A missing Cut gives -1, which would make the slice below meaningless.
    ASSERT_GE(at, 0);
    EXPECT_EQ(edit.mid(at, editCommands.size()), editCommands);

    // The canvas's Margins and Columns takes the place of the window's own.
    const QStringList layout = entriesOf(menuNamed(*window, QStringLiteral("menu.Layout")));
    EXPECT_TRUE(layout.contains(QStringLiteral("canvas.marginsAndColumns")));
    EXPECT_FALSE(layout.contains(QStringLiteral("app.marginsAndColumns")));
    EXPECT_TRUE(layout.contains(QStringLiteral("canvas.goToPage")));

    const QStringList type = entriesOf(menuNamed(*window, QStringLiteral("menu.Type")));
    for (const char* sub : { ">Character Formatting", ">Paragraph Alignment", ">Insert Special Character",
             ">Insert White Space", ">Insert Break Character" })
        EXPECT_TRUE(type.contains(QLatin1String(sub))) << sub;
    const QStringList special = entriesOf(menuNamed(*window, QStringLiteral("menu.Type.Insert Special Character")));
    // Four separators, with none at either end as the loop below checks.
    EXPECT_EQ(special.count(QStringLiteral("-")), 4);
    ASSERT_FALSE(special.isEmpty());
    EXPECT_EQ(special.constFirst(), QStringLiteral("canvas.insert.pageNumber"));
    // The first separator comes directly after the file name, so that command closes the first
    // group.
    EXPECT_EQ(special.indexOf(QStringLiteral("-")), special.indexOf(QStringLiteral("canvas.insert.fileName")) + 1);
    for (const char* sub : { "menu.Type.Insert Special Character", "menu.Type.Insert White Space",
             "menu.Type.Insert Break Character", "menu.Type.Character Formatting" }) {
        const QStringList entries = entriesOf(menuNamed(*window, QLatin1String(sub)));
        // Ends the test on an empty menu, because constFirst() and constLast() need at least one
        // entry.
        ASSERT_FALSE(entries.isEmpty()) << sub;
        // A separator at the top or the bottom would have nothing to separate.
        EXPECT_NE(entries.constFirst(), QStringLiteral("-")) << sub;
        EXPECT_NE(entries.constLast(), QStringLiteral("-")) << sub;
    }
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Type.Insert Break Character"))).count(QStringLiteral("-")), 1);
}

// Runs through the first, middle and last of three pages and then a master page. A step is enabled
// only where there is a page to go to, and on the master page even Go to Page is off.
TEST_F(CanvasCommandsTest, PageCommandsFollowTheActivePage)
{
    openDocument(3);
    struct Case
    {
        int page; ///< -1: the master page
        bool first, previous, next, last, goTo;
    };
    const qv::model::DocumentData& data = *doc()->data();
    for (const Case& c : { Case { 0, false, false, true, true, true }, Case { 1, true, true, true, true, true },
             Case { 2, true, true, false, false, true }, Case { -1, false, false, false, false, false } }) {
        // Page numbers index the document's pages, so 2 is the third page. The value -1 picks the
        // first page of the first master instead.
        const qv::core::Id page = c.page >= 0 ? data.pages.at(c.page).id : data.masters.constFirst().pages.constFirst().id;
        document->selection()->setActivePage(page);
        EXPECT_EQ(enabled("canvas.firstPage"), c.first) << c.page;
        EXPECT_EQ(enabled("canvas.previousPage"), c.previous) << c.page;
        EXPECT_EQ(enabled("canvas.nextPage"), c.next) << c.page;
        EXPECT_EQ(enabled("canvas.lastPage"), c.last) << c.page;
        EXPECT_EQ(enabled("canvas.goToPage"), c.goTo) << c.page;
    }
    // By key, from the first page on.
    document->selection()->setActivePage(data.pages.at(0).id);
    // Shift+Page Down takes one step, from index 0 to index 1.
    key(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(document->selection()->activePage(), data.pages.at(1).id);
    key(Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(document->selection()->activePage(), data.pages.at(2).id);
    // From index 2 straight to index 0: a jump to the first page, as a single step would end at
    // index 1.
    key(Qt::Key_PageUp, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(document->selection()->activePage(), data.pages.at(0).id);
}

// With one page there is no other page or spread to move to, yet Go to Page stays available.
TEST_F(CanvasCommandsTest, OnePageDisablesTheStepsButNotGoToPage)
{
    openDocument(1);
    for (const char* id : { "canvas.firstPage", "canvas.previousPage", "canvas.nextPage", "canvas.lastPage",
             "canvas.nextSpread", "canvas.previousSpread" })
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled("canvas.goToPage"));
}

TEST_F(CanvasCommandsTest, ReadOnlyKeepsCopyAndDisablesEveryEdit)
{
    openDocument(1);
    const qv::core::Id shape = builder().addRect(QRectF(40, 40, 80, 60));
    document->selection()->setObjects({ shape });
    // Paste depends on what the clipboard holds, so the test fills it itself. The clipboard takes
    // ownership of the data object, which is why nothing deletes it here.
    auto* data = new QMimeData;
    data->setText(QStringLiteral("pasted"));
    QApplication::clipboard()->setMimeData(data);
    // The commands are checked as enabled first, so that their being off further down can be put
    // down to the read-only flag.
    for (const char* id : { "canvas.cut", "canvas.copy", "canvas.paste", "canvas.pasteInPlace", "canvas.delete",
             "canvas.marginsAndColumns", "canvas.createGuides", "canvas.rulerGuides" })
        EXPECT_TRUE(enabled(id)) << id;
    // The selection and the clipboard stay as they were; only the flag changes.
    doc()->setReadOnly(true);
    for (const char* id : { "canvas.cut", "canvas.paste", "canvas.pasteWithoutFormatting", "canvas.pasteInPlace",
             "canvas.pasteInto", "canvas.delete", "canvas.marginsAndColumns", "canvas.createGuides", "canvas.rulerGuides",
             "canvas.duplicate" })
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled("canvas.copy"));
    command(QStringLiteral("canvas.copy"))->trigger();
    // The text placed on the clipboard above has a single format. More than one shows that Copy
    // really ran on the read-only document and replaced it.
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->formats().size() > 1);
}

TEST_F(CanvasCommandsTest, BackspaceDeletesObjectsAndGuidesAloneEnableClear)
{
    openDocument(1);
    const qv::core::Id shape = builder().addRect(QRectF(40, 40, 80, 60));
    qv::model::Guide guide;
    guide.page = doc()->data()->pages.constFirst().id;
    guide.position = 100;
    const qv::core::Id guideId = doc()->addGuide(guide);
    // The shape and the guide exist but neither is selected, so there is nothing to delete yet.
    EXPECT_FALSE(enabled("canvas.delete"));
    // Selected guides are kept by the view, apart from the document's selection, and the command
    // has to look at both.
    view()->setSelectedGuides({ guideId });
    EXPECT_TRUE(enabled("canvas.delete"));
    // Clears the guide selection again, so that Backspace below meets the shape alone.
    view()->setSelectedGuides({});

    document->selection()->setObjects({ shape });
    key(Qt::Key_Backspace);
    EXPECT_EQ(doc()->data()->object(shape), nullptr);
    // The key went through the document's undo list as a step with a name, which is what lets the
    // next line bring the shape back.
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Delete"));
    ASSERT_TRUE(doc()->undo());
    // Undo restores the shape under its old id, so the same id can be selected again for the
    // Delete key.
    document->selection()->setObjects({ shape });
    key(Qt::Key_Delete);
    EXPECT_EQ(doc()->data()->object(shape), nullptr);
}

TEST_F(CanvasCommandsTest, KeypadEnterBreaksTheColumnTheMainEnterTheParagraph)
{
    openDocument(1);
    const qv::core::Id frame = builder().addTextFrame(QStringLiteral("abc"), QRectF(40, 40, 300, 200));
    const qv::core::Id story = doc()->data()->object(frame)->story;
    // The text is laid out before the editor is asked to select in it.
    ASSERT_TRUE(document->layoutService()->waitForCompletion(qv::test::kShellWaitMs));
    qv::ui::TextEditor* editor = qv::ui::TextEditor::of(view());
    view()->uiState()->setTool(QStringLiteral("type"));
    // Selects the "b" of "abc", so the first key replaces a letter while the later ones insert at
    // the caret.
    ASSERT_TRUE(editor->setTextSelection(story, 1, 2));
    // The keypad modifier is all that tells the two Enter keys apart. This one puts U+E000, the
    // column break, where the "b" was.
    key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(storyText(story), QStringLiteral("a\uE000c"));
    // The main Enter adds U+2029, the Unicode paragraph separator, after the column break.
    key(Qt::Key_Enter);
    EXPECT_EQ(storyText(story), QStringLiteral("a\uE000\u2029c"));
    // Return with Ctrl inserts a third character, U+E002, and the caret moves behind it. That is
    // the character the Backspace below removes.
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(storyText(story), QStringLiteral("a\uE000\u2029\uE002c"));
    // The keys edit the text, not the frame: Backspace deletes a character.
    key(Qt::Key_Backspace);
    EXPECT_EQ(storyText(story), QStringLiteral("a\uE000\u2029c"));
    // With the type tool in the text, Backspace must not reach the command that deletes objects,
    // so the frame is still there.
    EXPECT_NE(doc()->data()->object(frame), nullptr);
    // Select All by key while editing takes the whole story.
    key(Qt::Key_A, Qt::ControlModifier);
    // The story now has four characters, "a", the two breaks and "c", so the selection runs from 0
    // to 4.
    EXPECT_EQ(document->selection()->text().anchor, 0);
    EXPECT_EQ(document->selection()->text().cursor, int(storyText(story).size()));
}

/// What is selected in the text as the window goes: each of the text panels' targets.
enum class EditedText { range, caret, tableCellCaret, tableCells, frame };

TEST_F(CanvasCommandsTest, TheWindowGoesWhileItsTextIsSelected)
{
    // The panels and the canvas go with the window while the type tool is in the text: nothing
    // they hear as they go may reach a widget already destroyed (a quit with text selected).
    for (const EditedText edited :
        { EditedText::range, EditedText::caret, EditedText::tableCellCaret, EditedText::tableCells, EditedText::frame }) {
        // Names the round in a failure message by the enum's value, from 0 for the range to 4 for
        // the frame.
        SCOPED_TRACE(int(edited));
        // Each round ends by destroying the window, so each begins with a new one. It is built
        // with the default panels, as they are the listeners this test is about.
        rebuildWindow(qv::ui::MainWindow::defaultPanelFamilies());
        openDocument(1);
        const qv::core::Id frame = builder().addTextFrame(QStringLiteral("abcd"), QRectF(40, 40, 300, 200));
        const qv::core::Id story = doc()->data()->object(frame)->story;
        const qv::core::Id table = builder().addTable(story, 4, 2, 2, { QStringLiteral("w"), QStringLiteral("x") });
        ASSERT_TRUE(document->layoutService()->waitForCompletion(qv::test::kShellWaitMs));
        view()->uiState()->setTool(QStringLiteral("type"));
        qv::model::Selection* selection = document->selection();
        // A table cell has a story of its own. Text in a cell is therefore selected through the
        // cell's story id, not through that of the frame.
        const qv::core::Id cell = doc()->data()->table(table)->cells.constFirst().story;
        // Equal offsets make a caret and different ones a range: 1 to 3 selects "bc" of "abcd".
        // Whole cells and the frame itself are selected by calls of their own.
        switch (edited) {
        case EditedText::range: selection->setText(story, 1, 3); break;
        case EditedText::caret: selection->setText(story, 2, 2); break;
        case EditedText::tableCellCaret: selection->setText(cell, 1, 1); break;
        case EditedText::tableCells: selection->setCells(table, 0, 0, 1, 1); break;
        case EditedText::frame: selection->setObjects({ frame }); break;
        }
        // Lets the layout finish with the selection in place before the window is taken down.
        ASSERT_TRUE(document->layoutService()->waitForCompletion(qv::test::kShellWaitMs));
        // This is the step under test. No expectation follows it, as getting through the
        // destruction is the result. From here until the next openDocument() the helpers must not
        // be used, since the window is gone.
        window.reset();
    }
}

TEST_F(CanvasCommandsTest, TheDialogCommandsOpenTheirCanvasDialogs)
{
    openDocument(3);
    const qv::core::Id shape = builder().addRect(QRectF(40, 40, 80, 60));
    document->selection()->setObjects({ shape });
    QStringList opened;
    // The hook stands in for running a canvas dialog. It captures locals by reference, so it has
    // to be cleared before the test ends.
    qv::ui::canvasDialogHook() = [&](QDialog* dialog) {
        // Each dialog named by a field only it has.
        for (const char* field : { "pageEdit", "rows", "colorButton", "count" })
            if (dialog->findChild<QWidget*>(QLatin1String(field)))
                opened.append(QLatin1String(field));
        // Every dialog is turned down, so none of them goes on to apply its values.
        return int(QDialog::Rejected);
    };
    // Two dialogs are opened by key and two through the menu, and the expected list follows this
    // order.
    key(Qt::Key_J, Qt::ControlModifier);
    key(Qt::Key_U, Qt::ControlModifier | Qt::AltModifier);
    command(QStringLiteral("canvas.createGuides"))->trigger();
    command(QStringLiteral("canvas.rulerGuides"))->trigger();
    // Cleared as soon as the four canvas dialogs are done. Margins and Columns is then found in
    // the fixture's own record of modal dialogs.
    qv::ui::canvasDialogHook() = nullptr;
    EXPECT_EQ(opened, (QStringList { QStringLiteral("pageEdit"), QStringLiteral("count"), QStringLiteral("rows"),
                          QStringLiteral("colorButton") }));
    // Margins and Columns is the shell's own dialog.
    command(QStringLiteral("canvas.marginsAndColumns"))->trigger();
    EXPECT_EQ(modalDialogs.size(), 1);
}

TEST_F(CanvasCommandsTest, TheObjectAndViewMenusHoldTheirRowsAndSubMenus)
{
    openDocument(1);
    const QStringList object = entriesOf(menuNamed(*window, QStringLiteral("menu.Object")));
    // Only the presence of these rows is checked, not their order.
    for (const char* entry : { ">Transform", ">Arrange", ">Select", "canvas.group", "canvas.ungroup", "canvas.lock",
             "canvas.unlockAll", "canvas.hide", "canvas.showAll", ">Fitting", ">Display Performance", ">Convert Shape",
             ">Text Threads", ">Fill and Stroke", "canvas.extractContent", ">Anchored Object", "canvas.cornerOptions",
             "canvas.removeOverrides", "canvas.detachFromMaster" })
        EXPECT_TRUE(object.contains(QLatin1String(entry))) << entry;
    // The canvas's Corner Options takes the place of the window's own.
    EXPECT_FALSE(object.contains(QStringLiteral("app.cornerOptions")));
    // The whole submenu is compared, so a command added to it or moved within it has to be entered
    // here as well.
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Object.Fitting"))),
        (QStringList { QStringLiteral("canvas.fit.fillProportionally"), QStringLiteral("canvas.fit.contentProportionally"),
            QStringLiteral("canvas.fit.contentToFrame"), QStringLiteral("canvas.fit.frameToContent"),
            QStringLiteral("canvas.fit.center"), QStringLiteral("-"), QStringLiteral("canvas.fit.autoFit") }));

    const QStringList view = entriesOf(menuNamed(*window, QStringLiteral("menu.View")));
    const qsizetype zoom = view.indexOf(QStringLiteral("canvas.zoomIn"));
    ASSERT_GE(zoom, 0);
    // Eleven rows from Zoom In on, separators and submenus included. What stands before or after
    // them is left open.
    EXPECT_EQ(view.mid(zoom, 11),
        (QStringList { QStringLiteral("canvas.zoomIn"), QStringLiteral("canvas.zoomOut"), QStringLiteral("canvas.fitPage"),
            QStringLiteral("canvas.fitSpread"), QStringLiteral("canvas.actualSize"), QStringLiteral("-"),
            QStringLiteral(">Screen Mode"), QStringLiteral(">Display Performance"), QStringLiteral("-"),
            QStringLiteral("canvas.showRulers"), QStringLiteral(">Extras") }));
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.View.Screen Mode"))),
        (QStringList { QStringLiteral("canvas.screenMode.normal"), QStringLiteral("canvas.screenMode.preview"),
            QStringLiteral("canvas.screenMode.bleed"), QStringLiteral("canvas.screenMode.slug"),
            QStringLiteral("canvas.screenMode.presentation"), QStringLiteral("-"),
            QStringLiteral("canvas.toggleNormalPreview") }));
    const QStringList guides = entriesOf(menuNamed(*window, QStringLiteral("menu.View.Grids & Guides")));
    // Index 1 is the second row of the submenu.
    EXPECT_EQ(guides.indexOf(QStringLiteral("canvas.lockGuides")), 1);
    EXPECT_EQ(guides.count(QStringLiteral("-")), 1);
    const QStringList tools = entriesOf(menuNamed(*window, QStringLiteral("menu.View.Tools")));
    // The count takes in whatever entriesOf() lists, so a separator would count as a row too. It
    // must match before the two ends are read.
    ASSERT_EQ(tools.size(), 18);
    EXPECT_EQ(tools.constFirst(), QStringLiteral("canvas.tool.selection"));
    EXPECT_EQ(tools.constLast(), QStringLiteral("canvas.tool.zoom"));
}

TEST_F(CanvasCommandsTest, SingleKeysChooseTheToolsAndTypeWhileTextIsEdited)
{
    openDocument(1);
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* tool;
    };
    // No tool follows itself in the table, so from the second row on each key has to bring about a
    // real change. T and P also appear with Shift, where they choose another tool. The last row
    // leaves the selection tool in place.
    const Case cases[] = {
        { Qt::Key_A, {}, "direct-selection" },
        { Qt::Key_P, Qt::ShiftModifier, "page" },
        { Qt::Key_T, {}, "type" },
        { Qt::Key_T, Qt::ShiftModifier, "type-path" },
        { Qt::Key_Backslash, {}, "line" },
        { Qt::Key_P, {}, "pen" },
        { Qt::Key_F, {}, "frame-rect" },
        { Qt::Key_M, {}, "rectangle" },
        { Qt::Key_L, {}, "ellipse" },
        { Qt::Key_E, {}, "free-transform" },
        { Qt::Key_G, {}, "gradient" },
        { Qt::Key_I, {}, "eyedropper" },
        { Qt::Key_H, {}, "hand" },
        { Qt::Key_Z, {}, "zoom" },
        { Qt::Key_V, {}, "selection" },
    };
    for (const Case& c : cases) {
        // The type tool is chosen along the way, but no text is being edited yet, so the letters
        // after it still act as tool keys.
        key(c.key, c.modifiers);
        EXPECT_EQ(window->uiState()->toolId(), QLatin1String(c.tool)) << c.tool;
        // The menu's check mark must agree with the tool state, not only the state itself.
        EXPECT_TRUE(command(QStringLiteral("canvas.tool.") + QLatin1String(c.tool))->isChecked()) << c.tool;
    }

    const qv::core::Id frame = builder().addTextFrame(QStringLiteral("ab"), QRectF(40, 40, 300, 200));
    const qv::core::Id story = doc()->data()->object(frame)->story;
    ASSERT_TRUE(document->layoutService()->waitForCompletion(qv::test::kShellWaitMs));
    window->uiState()->setTool(QStringLiteral("type"));
    qv::ui::TextEditor* editor = qv::ui::TextEditor::of(view());
    // Puts the caret between "a" and "b" with nothing selected, so that typed letters are inserted
    // there.
    ASSERT_TRUE(editor->setTextSelection(story, 1, 1));
    // These three letters chose tools in the table above. Now they are typed one after the other,
    // turning "ab" into "avpzb", and the type tool stays.
    for (const Qt::Key letter : { Qt::Key_V, Qt::Key_P, Qt::Key_Z })
        key(letter);
    EXPECT_EQ(storyText(story), QStringLiteral("avpzb"));
    EXPECT_EQ(window->uiState()->toolId(), QStringLiteral("type"));
}

TEST_F(CanvasCommandsTest, ObjectAndViewKeysReachTheWindow)
{
    openDocument(1);
    const qv::core::Id a = builder().addRect(QRectF(40, 40, 80, 60));
    const qv::core::Id b = builder().addRect(QRectF(140, 40, 80, 60));
    document->selection()->setObjects({ a, b });
    key(Qt::Key_G, Qt::ControlModifier);
    // Grouping leaves the new group as the only selected object, which is how the test learns its
    // id.
    ASSERT_EQ(document->selection()->objects().size(), 1);
    const qv::core::Id group = document->selection()->objects().constFirst();
    EXPECT_EQ(doc()->data()->object(group)->kind, qv::model::ObjectKind::group);
    // Ungrouping removes the group object itself. The rectangles remain, and one of them is used
    // again below.
    key(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(doc()->data()->object(group), nullptr);

    // Ctrl+Alt+L locks the screen on several desktops; the default stays, and works in the window.
    document->selection()->setObjects({ a });
    key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(doc()->data()->object(a)->locked);
    key(Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(doc()->data()->object(a)->locked);

    // Starts from a mode that is neither of the two W switches between. The first press leads from
    // there to normal and the next from normal to preview.
    view()->setScreenMode(qv::ui::CanvasScreenMode::bleed);
    key(Qt::Key_W);
    EXPECT_EQ(view()->screenMode(), int(qv::ui::CanvasScreenMode::normal));
    key(Qt::Key_W);
    EXPECT_EQ(view()->screenMode(), int(qv::ui::CanvasScreenMode::preview));
    // A third press leaves the preview again before the other keys are tried.
    key(Qt::Key_W);
    // Locking the guides is a setting of the document, so it must add exactly one step to the undo
    // list.
    const int undoBefore = doc()->undoIndex();
    key(Qt::Key_Semicolon, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(doc()->data()->settings.guidesLocked);
    EXPECT_EQ(doc()->undoIndex(), undoBefore + 1);
    // Sets the zoom to 1.0, a known start for the zoom step that follows, which goes from there to
    // 1.25.
    key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view()->zoom(), 1.0);
    key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view()->zoom(), 1.25);
}

TEST_F(CanvasCommandsTest, ARightClickOnTheCanvasOffersTheWindowsOwnCommands)
{
    openDocument(1);
    const qv::core::Id shape = builder().addRect(QRectF(40, 40, 80, 60));
    ASSERT_TRUE(document->layoutService()->waitForCompletion(qv::test::kShellWaitMs));
    // Brings the page into view before its coordinates are turned into a position on the widget.
    view()->goToPage(0);
    const int entry = view()->spreadOfPage(doc()->data()->pages.constFirst().id);
    // The rectangle reaches from 40 to 120 across and from 40 to 100 down, so (40, 70) is the
    // middle of its left edge. The click thus lands on the outline, not in the inside.
    const QPoint edge = view()->spreadToView(entry, QPointF(40, 70)).toPoint();
    QContextMenuEvent event(QContextMenuEvent::Mouse, edge, view()->mapToGlobal(edge));
    // sendEvent() returns after the event has been handled, so the menu can be looked up right
    // away.
    QCoreApplication::sendEvent(view(), &event);
    auto* menu = view()->findChild<QMenu*>(QStringLiteral("canvasContextMenu"));
    ASSERT_NE(menu, nullptr);
    // Nothing was selected by the test, so the right click itself must have selected the shape
    // under it.
    EXPECT_EQ(document->selection()->objects(), QList<qv::core::Id> { shape });
    const QStringList entries = entriesOf(menu);
    EXPECT_EQ(entries.mid(0, 3), (QStringList { QStringLiteral("canvas.cut"), QStringLiteral("canvas.copy"),
                                     QStringLiteral("canvas.paste") }));
    // The menu's Lock is the Object menu's, and locks.
    QAction* lock = entryNamed(menu, QStringLiteral("canvas.lock"));
    ASSERT_NE(lock, nullptr);
    // Compares pointers: the context menu holds the very action of the Object menu, so state and
    // shortcut cannot drift apart between the two.
    EXPECT_EQ(lock, entryNamed(menuNamed(*window, QStringLiteral("menu.Object")), QStringLiteral("canvas.lock")));
    lock->trigger();
    EXPECT_TRUE(doc()->data()->object(shape)->locked);
    // Deleting a child takes it off its parent's list, so the view will not delete the menu a
    // second time.
    delete menu;
}

} // namespace

TEST_F(CanvasCommandsTest, ACommandKeyWithoutModifiersWaitsWhileTextIsEdited)
{
    // The user gave About the bare key Q, as the tools have theirs: typing in a frame types q.
    openDocument(1);
    const qv::core::Id frame = builder().addTextFrame(QStringLiteral("abc"), QRectF(40, 40, 300, 200));
    const qv::core::Id story = doc()->data()->object(frame)->story;
    ASSERT_TRUE(document->layoutService()->waitForCompletion(qv::test::kShellWaitMs));
    // The registry belongs to the window, so a key assigned here works in the window at once.
    qv::ui::ShortcutRegistry* registry = window->shortcutRegistry();
    ASSERT_TRUE(registry->assign(QStringLiteral("app.about"), QKeySequence(Qt::Key_Q), false));
    QAction* about = registry->find(QStringLiteral("app.about"))->action;
    // Counts how often the command runs, whether or not the key also reaches the text.
    QSignalSpy runs(about, &QAction::triggered);
    // Answers the dialog that the second Q opens, so the test does not wait for a user.
    modalAnswer = [](QDialog*) { return 0; };

    qv::ui::TextEditor* editor = qv::ui::TextEditor::of(view());
    view()->uiState()->setTool(QStringLiteral("type"));
    ASSERT_TRUE(editor->setTextSelection(story, 1, 1));
    // The caret is at 1, so Q turns "abc" into "aqbc" and the command does not run.
    key(Qt::Key_Q);
    EXPECT_EQ(storyText(story), QStringLiteral("aqbc"));
    EXPECT_EQ(runs.size(), 0);

    view()->uiState()->setTool(QStringLiteral("selection"));
    // Changing the tool must have ended the editing, otherwise the next Q would be typed as well.
    ASSERT_FALSE(editor->isActive());
    // The same key now runs the command once and leaves the text as it was.
    key(Qt::Key_Q);
    EXPECT_EQ(runs.size(), 1);
    EXPECT_EQ(storyText(story), QStringLiteral("aqbc"));
}
