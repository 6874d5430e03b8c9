// The Preferences window at two of its pages and the keyboard shortcut editor with a conflict
// shown, as they show on screen.

#include "DialogsFixture.h"

#include "Screenshot.h"
#include "ShortcutCommands.h"

#include "ui/dialogs/settings/PreferencesDialog.h"
#include "ui/dialogs/settings/ShortcutEditorDialog.h"

#include <QKeySequenceEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>


namespace {

/// Longer than the fade of a line edit's clear button.
constexpr int kClearButtonFadeMs = 400;

// Brings a settings window into the wanted state and hands it to shootSettings, which shows it,
// waits for a fade to end and compares the grab with a stored picture. The Preferences tests need
// just the session and, for the second one, a change of page before showing. The shortcut test
// builds its own command registry, gives one command a new key and then leads the editor into a
// conflict through the editor's own widgets.
class ScreenshotSettingsDialogs : public qv::test::DialogTest
{
protected:
    static void shootSettings(QWidget* window, const QString& name)
    {
        ASSERT_TRUE(qv::ui::test::showForScreenshot(window));
        // A line edit's clear button fades in as it is first shown.
        QTest::qWait(kClearButtonFadeMs);
        // The grab has to come after the wait, or it could catch the button half faded and differ
        // from one run to the next.
        EXPECT_TRUE(qv::ui::test::matchesPicture(qv::ui::test::grabWindow(window), name));
    }
};

TEST_F(ScreenshotSettingsDialogs, PreferencesGeneral)
{
    QV_SCREENSHOT_TEST_ONLY();
    qv::ui::PreferencesDialog dialog(session(), shell->mainWindow.get());
    shootSettings(&dialog, QStringLiteral("dialogs-preferences-general"));
}

TEST_F(ScreenshotSettingsDialogs, PreferencesGuides)
{
    QV_SCREENSHOT_TEST_ONLY();
    qv::ui::PreferencesDialog dialog(session(), shell->mainWindow.get());
    // The page is chosen by its key and not by its row or title, so it can move in the list
    // without a change here.
    dialog.selectPage(QStringLiteral("guides"));
    shootSettings(&dialog, QStringLiteral("dialogs-preferences-guides"));
}

TEST_F(ScreenshotSettingsDialogs, ShortcutEditor)
{
    QV_SCREENSHOT_TEST_ONLY();
    qv::ui::test::RegisteredCommands commands({
        { "app.new", "File > New Document...", "Ctrl+N" },
        { "app.open", "File > Open...", "Ctrl+O" },
        { "app.save", "File > Save", "Ctrl+S" },
        { "app.export", "File > Export...", "Ctrl+E" },
        { "app.undo", "Edit > Undo", "Ctrl+Z" },
        { "app.redo", "Edit > Redo", "Ctrl+Shift+Z" },
        { "app.findChange", "Edit > Find/Change...", "Ctrl+F" },
        { "canvas.zoomIn", "View > Zoom In", "Ctrl+=" },
        { "canvas.tool.selection", "View > Tools > Selection Tool", "V" },
        { "canvas.tool.type", "View > Tools > Type Tool", "T" },
    });
    qv::ui::ShortcutRegistry& registry = commands.registry;
    // Export leaves its default Ctrl+E before the dialog is built, so the editor opens with one
    // command already changed.
    registry.assign(QStringLiteral("app.export"), QKeySequence(QStringLiteral("Ctrl+Shift+E")), false);
    qv::ui::ShortcutEditorDialog dialog(&registry, shell->mainWindow.get());
    auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("shortcuts.tree"));
    // The row has to belong to a command other than Open, because the key set next, Ctrl+O, is
    // Open's and would otherwise be no conflict. Counted in the order listed above, child 2 of
    // File is Save.
    tree->setCurrentItem(tree->topLevelItem(0)->child(2));
    dialog.findChild<QKeySequenceEdit*>(QStringLiteral("shortcuts.edit"))->setKeySequence(QKeySequence(QStringLiteral("Ctrl+O")));
    // click() does nothing on a disabled button, so a command row has to be selected first.
    dialog.findChild<QPushButton*>(QStringLiteral("shortcuts.assign"))->click();
    shootSettings(&dialog, QStringLiteral("dialogs-shortcut-editor"));
}

} // namespace
