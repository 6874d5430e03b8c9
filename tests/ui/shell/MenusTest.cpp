// The menu bar: the application's commands in their order, merged with what stand-ins of the
// panels and of the canvas command table place; each command once; Open Recent and the document list.

#include "MenuInspection.h"
#include "StandInPanels.h"

#include "services/newdocument/NewDocumentSpec.h"
#include "ui/contracts/ShellText.h"
#include "ui/contracts/ShortcutRegistry.h"

#include <QMenuBar>

namespace {

using qv::test::entriesOf;
using qv::test::menuNamed;
using qv::test::ShellTest;

/// Walks a menu and its submenus; `visit` gets each menu and its object name.
template<typename Visit> void forEachMenu(const QMenu* menu, Visit&& visit)
{
    // The menu itself comes first, then its submenus from top to bottom. `visit` is handed on as
    // the same object, so a lambda can collect a result over the whole walk.
    visit(menu);
    for (const QAction* action : menu->actions()) {
        if (action->menu())
            forEachMenu(action->menu(), visit);
    }
}

/// True when some menu of the menu bar holds the action.
bool inAnyMenu(qv::ui::MainWindow& window, const QAction* wanted)
{
    // The result is gathered with "or" over all menus, so a later menu without the action cannot
    // undo a hit. Each entry of the menu bar has to have a menu, since its pointer is followed
    // without a check.
    bool found = false;
    for (const QAction* top : window.menuBar()->actions()) {
        forEachMenu(top->menu(), [&](const QMenu* menu) { found = found || menu->actions().contains(wanted); });
    }
    return found;
}

TEST_F(ShellTest, TheApplicationsMenusHoldItsCommandsInTheirOrder)
{
    // The titles are compared with their mnemonics, while entriesOf() strips those of submenus.
    // That is why "&Type" stands here but ">Open Recent" in the lists below.
    EXPECT_EQ(qv::test::menuBarTitles(*window),
        QStringList({ QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Layout"),
            QStringLiteral("&Type"), QStringLiteral("&Object"), QStringLiteral("T&able"), QStringLiteral("&View"),
            QStringLiteral("&Window"), QStringLiteral("&Help") }))
        << "View holds what the canvas places in it";
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.File"))),
        QStringList({ "app.new", "app.open", ">Open Recent", "-", "app.close", "app.closeAll", "app.save", "app.saveAs",
            "app.saveCopy", "app.revert", "-", "app.place", "-", "app.export", "-", "app.documentSetup", "-",
            "app.print", "app.package", "-", "app.exit" }));
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Edit"))),
        QStringList({ "app.undo", "app.redo", "-", "canvas.cut", "canvas.copy", "canvas.paste",
            "canvas.pasteWithoutFormatting", "canvas.pasteInPlace", "canvas.pasteInto", "canvas.delete", "-",
            "canvas.duplicate", "canvas.stepAndRepeat", "-", "canvas.selectAll", "canvas.deselectAll", "-",
            "app.findChange", ">Spelling", "-", "app.colorSettings", "app.preferences", "app.shortcuts" }));
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Edit.Spelling"))),
        QStringList({ "app.checkSpelling", "app.dynamicSpelling", "app.dictionary", "app.hyphenationExceptions" }));
    // The canvas's own commands for the text dialogs take the places of the window's.
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Type"))),
        QStringList({ "app.findFont", "-", "app.bulletsAndNumbering", "app.tabsOptions", "app.footnoteOptions", "-",
            "app.tableOfContents", "app.updateToc", "-", "canvas.fontSizeIncrease", "canvas.fontSizeDecrease", "-",
            ">Character Formatting", ">Paragraph Alignment", "-", ">Insert Special Character", ">Insert White Space",
            ">Insert Break Character", "canvas.insertFootnote", "canvas.goToFootnoteText",
            "canvas.goToFootnoteReference", "-", "canvas.hyperlink", "canvas.removeHyperlink",
            "canvas.convertListToText", "canvas.typeOnPathOptions", "-", "canvas.tabs", "canvas.textFrameOptions",
            "canvas.showHiddenCharacters", ">Paragraph Styles", ">Character Styles" }))
        << "the text style panels place their styles' submenus last";
    // The document panels' show actions follow the canvas area's toggles, in display order.
    QStringList windowEntries({ ">Workspace", "-", "app.panel.tools", "app.panel.control", "-" });
    // The expected entries are taken from the window's own panel list, so the test checks their
    // place and order without naming the panels. Other sources are skipped, as the two toggles
    // above stand for the canvas area.
    for (const qv::ui::MainWindow::PanelEntry& entry : window->panelEntries()) {
        if (entry.source == QLatin1String("sv_ui_panels"))
            windowEntries.append(QStringLiteral("panels.show.") + entry.panel->id());
    }
    windowEntries << QStringLiteral("-") << QStringLiteral("app.nextDocument") << QStringLiteral("app.previousDocument");
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Window"))), windowEntries);
    // The name of a workspace is part of the action's id as it is, with blanks and "&" included.
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Window.Workspace"))),
        QStringList({ "app.workspace.Essentials", "app.workspace.Typography", "app.workspace.Print & Proofing", "-",
            "app.saveWorkspace", "app.resetWorkspace", "app.deleteWorkspace" }));
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Help"))),
        QStringList({ "app.help", "-", "app.checkUpdates", "-", "app.about" }));
    EXPECT_EQ(menuNamed(*window, QStringLiteral("menu.Table"))->title(), QStringLiteral("T&able"));

    const qv::ui::ShortcutRegistry& registry = *window->shortcutRegistry();
    ASSERT_NE(registry.find(QStringLiteral("app.checkSpelling")), nullptr);
    // The registry names a command by its path through the menus, without mnemonics. The category
    // is the library the command comes from.
    EXPECT_EQ(registry.find(QStringLiteral("app.checkSpelling"))->text, QStringLiteral("Edit > Spelling > Check Spelling..."));
    EXPECT_EQ(registry.find(QStringLiteral("app.open"))->category, QStringLiteral("sv_ui"));
    EXPECT_EQ(registry.defaultShortcut(QStringLiteral("app.save")), QKeySequence(QStringLiteral("Ctrl+S")));
}

TEST_F(ShellTest, OpenRecentListsTheRecentFilesAsTypedAndEmptiesAtOnce)
{
    // This pointer stays good for the whole test, as a refresh replaces the entries and not the
    // menu. The entries themselves have to be fetched anew after each change.
    QMenu* recent = menuNamed(*window, QStringLiteral("menu.File.Open Recent"));
    ASSERT_NE(recent, nullptr);
    // An empty list still shows one entry, which is disabled so that it cannot be chosen.
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(recent->actions().constFirst()->text(), QStringLiteral("No recent documents"));
    EXPECT_FALSE(recent->actions().constFirst()->isEnabled());

    const QString path = writeDocumentFile(QStringLiteral("Salt & Pepper.qvlay"));
    // The menu follows the preference at once; it does not have to be shown first.
    preferences()->addRecentFile(path);
    EXPECT_EQ(entriesOf(recent), QStringList({ "app.recent.0", "-", "app.clearRecent" }));
    // In a menu a single "&" would turn into a mnemonic and vanish, so "Salt & Pepper" has to be
    // written "Salt && Pepper". Triggering the entry must still open the real path.
    EXPECT_EQ(recent->actions().constFirst()->text(), qv::ui::escapeMnemonics(QDir::toNativeSeparators(path)));
    recent->actions().constFirst()->trigger();
    ASSERT_TRUE(settleOpening());
    ASSERT_NE(window->activeDocument(), nullptr);
    EXPECT_EQ(window->activeDocument()->filePath(), path);

    qv::test::entryNamed(recent, QStringLiteral("app.clearRecent"))->trigger();
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(recent->actions().constFirst()->text(), QStringLiteral("No recent documents"));
}

TEST_F(ShellTest, TheWindowMenuListsTheDocumentsWithTheActiveCheckedAndChangesMarked)
{
    ASSERT_TRUE(window->createDocument(qv::services::NewDocumentSpec()));
    qv::services::OpenDocument* first = window->activeDocument();
    open(writeDocumentFile(QStringLiteral("Bread & Butter.qvlay")));
    // The first document is edited while the second is the active one, so the mark for changes and
    // the check mark fall on different entries.
    edit(first);
    window->refreshDocumentMenu();
    QMenu* menu = menuNamed(*window, QStringLiteral("menu.Window"));
    const QStringList entries = entriesOf(menu);
    // The text from behind "app.previousDocument" to the end of the menu is compared, so the
    // documents must come last, after a separator of their own.
    EXPECT_EQ(entries.mid(entries.indexOf(QStringLiteral("app.previousDocument")) + 1),
        QStringList({ "-", "app.document.0", "app.document.1" }));
    const QStringList names = qv::test::windowDocumentList(*window);
    // The mark is the name with a blank and a star, unlike the window title, which sets the star
    // right behind the name.
    EXPECT_EQ(names, QStringList({ qv::ui::escapeMnemonics(first->displayName() + QStringLiteral(" *")),
                         QStringLiteral("Bread && Butter") }));
    QAction* firstEntry = qv::test::entryNamed(menu, QStringLiteral("app.document.0"));
    EXPECT_FALSE(firstEntry->isChecked());
    EXPECT_TRUE(qv::test::entryNamed(menu, QStringLiteral("app.document.1"))->isChecked());
    firstEntry->trigger();
    EXPECT_EQ(window->activeDocument(), first);
}

/// A window whose panels are stand-ins of the canvas command table and of three document panels.
class MenusTest : public ShellTest
{
protected:
    void SetUp() override { rebuildWindow(qv::test::standInFamilies()); }
    // Looks the command up in the window and not in its menus, so it also finds commands that have
    // given up their place.
    QAction* action(const QString& id) const { return window->findAction(id); }
};

TEST_F(MenusTest, PanelMenusLandInTheirMenuAndNewOnesJustBeforeWindow)
{
    // Menus the application does not know, here Extras and Scripts, are inserted before Window, so
    // that Window and Help stay last.
    EXPECT_EQ(qv::test::menuBarTitles(*window),
        QStringList({ QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Layout"),
            QStringLiteral("&Type"), QStringLiteral("&Object"), QStringLiteral("T&able"), QStringLiteral("&View"),
            QStringLiteral("Extras"), QStringLiteral("Scripts"), QStringLiteral("&Window"), QStringLiteral("&Help") }));
    // What a panel adds to one of the application's menus comes after the application's own
    // entries, behind a separator.
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Layout"))),
        QStringList({ "app.marginsAndColumns", "app.numberingAndSection", "app.gridSettings", "-",
            "panels.pages.insertPages" }));
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Extras"))), QStringList({ ">Views", "panels.scripts.more" }));
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Extras.Views"))), QStringList({ "panels.pages.spreadView" }));
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Edit"))).mid(0, 5),
        QStringList({ "app.undo", "app.redo", "-", "canvas.cut", "-" }));
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Window"))),
        QStringList({ ">Workspace", "-", "app.panel.tools", "app.panel.control", "app.panel.canvasCommands",
            "app.panel.scripts", "-", "panels.show.table", "panels.show.pages", "-", "app.nextDocument",
            "app.previousDocument" }));
}

TEST_F(MenusTest, TheCanvasSplitCommandsWinOverTheTablePanelsAliases)
{
    // Canvas and table panel both offer the split commands. One of each pair is kept, in the
    // canvas's place, while the panel's insertRow has no rival and stays.
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.Table"))),
        QStringList({ "app.tableOptions", "app.cellOptions", "-", "canvas.table.splitHorizontally",
            "canvas.table.splitVertically", "-", "panels.table.insertRow" }));
    const qv::ui::ShortcutRegistry& registry = *window->shortcutRegistry();
    EXPECT_NE(registry.find(QStringLiteral("canvas.table.splitHorizontally")), nullptr);
    // The commands that lost their place are not registered either, so the same command is not
    // listed twice for shortcuts.
    EXPECT_EQ(registry.find(QStringLiteral("panels.table.splitCellHorizontally")), nullptr);
    EXPECT_EQ(registry.find(QStringLiteral("panels.table.splitCellVertically")), nullptr);
    EXPECT_EQ(registry.find(QStringLiteral("canvas.cut"))->category, QStringLiteral("sv_ui_canvas"));
    EXPECT_EQ(registry.find(QStringLiteral("panels.table.insertRow"))->category, QStringLiteral("sv_ui_panels"));
    EXPECT_EQ(registry.find(QStringLiteral("canvas.cut"))->text, QStringLiteral("Edit > Cut"));
    // Out of the menus, still found by id.
    ASSERT_NE(action(QStringLiteral("panels.table.splitCellHorizontally")), nullptr);
    EXPECT_FALSE(inAnyMenu(*window, action(QStringLiteral("panels.table.splitCellHorizontally"))));
}

TEST_F(MenusTest, ACanvasCommandForAnApplicationsDialogTakesItsPlaceAndItsKey)
{
    QAction* textFrame = action(QStringLiteral("app.textFrameOptions"));
    // The application's action still exists but gives up its menu entry, its key and its
    // registration. Were the key kept, two actions could share it, and Qt triggers neither when a
    // shortcut is ambiguous.
    EXPECT_FALSE(inAnyMenu(*window, textFrame));
    EXPECT_TRUE(textFrame->shortcut().isEmpty());
    EXPECT_TRUE(inAnyMenu(*window, action(QStringLiteral("canvas.textFrameOptions"))));
    EXPECT_EQ(window->shortcutRegistry()->find(QStringLiteral("app.textFrameOptions")), nullptr);

    QAction* setup = action(QStringLiteral("app.documentSetup"));
    EXPECT_FALSE(inAnyMenu(*window, setup));
    EXPECT_TRUE(setup->shortcut().isEmpty()) << "its Ctrl+Alt+P is gone with it";
    EXPECT_TRUE(entriesOf(menuNamed(*window, QStringLiteral("menu.File"))).contains(QStringLiteral("canvas.documentSetup")));
}

TEST_F(MenusTest, ThePagesSectionCommandGivesWayToTheApplicationsDialog)
{
    QAction* section = action(QStringLiteral("panels.pages.section"));
    ASSERT_NE(section, nullptr);
    // Here the rule runs the other way: the panel's command yields and the application's dialog
    // keeps its place. The last check in this file shows how "pages.section" is matched to that
    // dialog.
    EXPECT_FALSE(inAnyMenu(*window, section));
    EXPECT_TRUE(inAnyMenu(*window, action(QStringLiteral("app.numberingAndSection"))));
}

TEST_F(MenusTest, NoMenuHasTwoSeparatorsInARowOrEndsWithOne)
{
    for (const QAction* top : window->menuBar()->actions()) {
        forEachMenu(top->menu(), [](const QMenu* menu) {
            const QList<QAction*> actions = menu->actions();
            // ASSERT leaves just the lambda, so the walk goes on with the next menu. It has to
            // come before constFirst() and constLast(), which need a list that is not empty.
            ASSERT_FALSE(actions.isEmpty()) << menu->objectName().toStdString();
            EXPECT_FALSE(actions.constFirst()->isSeparator()) << menu->objectName().toStdString();
            EXPECT_FALSE(actions.constLast()->isSeparator()) << menu->objectName().toStdString();
            // Starts at 1 to compare each entry with the one before it; a menu with a single entry
            // is not looped over.
            for (qsizetype i = 1; i < actions.size(); ++i)
                EXPECT_FALSE(actions.at(i)->isSeparator() && actions.at(i - 1)->isSeparator())
                    << menu->objectName().toStdString() << " at " << i;
        });
    }
    EXPECT_EQ(entriesOf(menuNamed(*window, QStringLiteral("menu.View"))), QStringList({ "canvas.showRulers" }));
}

TEST(MenuRules, MnemonicsCommandKeysAndTitles)
{
    // A doubled "&" stands for a real one and becomes "&", while a single one is dropped, even at
    // the end of the text.
    EXPECT_EQ(qv::ui::stripMnemonics(QStringLiteral("&Numbering && Section")), QStringLiteral("Numbering & Section"));
    EXPECT_EQ(qv::ui::stripMnemonics(QStringLiteral("Trailing&")), QStringLiteral("Trailing"));
    // A title the application knows gets its mnemonic; an unknown one comes back unchanged.
    EXPECT_EQ(qv::ui::menuTitle(QStringLiteral("Table")), QStringLiteral("T&able"));
    EXPECT_EQ(qv::ui::menuTitle(QStringLiteral("Extras")), QStringLiteral("Extras"));
    QAction action;
    // The key is the part behind the first dot, so "app.save" gives "save". The panel's
    // "splitCellHorizontally" is turned into "splitHorizontally", the key of the canvas's command,
    // which is how the two are recognised as one. A name with nothing before the dot, or with no
    // dot, gives an empty key.
    const QList<QPair<QString, QString>> keys = {
        { QStringLiteral("panels.table.splitCellHorizontally"), QStringLiteral("table.splitHorizontally") },
        { QStringLiteral("canvas.table.splitVertically"), QStringLiteral("table.splitVertically") },
        { QStringLiteral("app.save"), QStringLiteral("save") },
        { QStringLiteral(".hidden"), QString() },
        { QStringLiteral("nodot"), QString() },
    };
    for (const auto& [name, key] : keys) {
        action.setObjectName(name);
        EXPECT_EQ(qv::ui::commandKey(&action), key) << name.toStdString();
    }
    EXPECT_EQ(qv::ui::commandDialogId(QStringLiteral("pages.section")), QStringLiteral("numberingAndSection"));
}

} // namespace
