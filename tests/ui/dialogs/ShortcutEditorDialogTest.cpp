// The keyboard shortcut editor over a registry of a few plain commands: conflicts named and taken
// over, defaults taken back, Reset All, the search, and OK setting and saving only the changes.

#include "ServicesFixture.h"
#include "ShortcutCommands.h"

#include "ui/dialogs/settings/ShortcutEditorDialog.h"

#include <QDialogButtonBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using qv::ui::ShortcutEditorDialog;
using qv::ui::test::savedShortcuts;

/// Open, Save and Close in File, Copy in Edit, About (no key) in Help.
class ShortcutEditorTest : public ::testing::Test
{
protected:
    // The registry is a reference into commands and the dialog is built over that registry, so the
    // three have to be initialised in this order. About gets an empty key text, which makes it the
    // one command without a default.
    ShortcutEditorTest()
        : commands({ { "app.open", "File > Open...", "Ctrl+O" }, { "app.save", "File > Save", "Ctrl+S" },
              { "app.close", "File > Close", "Ctrl+W" }, { "canvas.copy", "Edit > Copy", "Ctrl+C" },
              { "app.about", "Help > About", "" } })
        , registry(commands.registry)
        , dialog(std::make_unique<ShortcutEditorDialog>(&registry))
    {
    }

    // The widget must match in both type and object name. A miss is recorded under its name, but
    // the null pointer is still returned, so pass only names that the dialog has.
    template<typename T> T* part(const char* name) const
    {
        T* found = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QTreeWidget* tree() const { return part<QTreeWidget>("shortcuts.tree"); }
    /// The command row of `id`.
    QTreeWidgetItem* row(const char* id) const
    {
        // The wildcard with the recursive flag gathers the rows of every level, the category rows
        // included.
        const QList<QTreeWidgetItem*> found
            = tree()->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
        for (QTreeWidgetItem* item : found) {
            // The command id sits in column 0 under Qt::UserRole + 1. Category rows drop out
            // because what they hold there equals no command id.
            if (item->data(0, Qt::UserRole + 1).toString() == QLatin1String(id))
                return item;
        }
        ADD_FAILURE() << id;
        return nullptr;
    }
    QString shortcutCell(const char* id) const { return row(id)->text(1); }
    void select(const char* id) const { tree()->setCurrentItem(row(id)); }
    /// Types `keys` into the key field and presses the button `button`.
    void press(const char* button, const char* keys = nullptr) const
    {
        // Without keys the field keeps what it holds, so the same helper serves Reassign, Default
        // and Remove, which need no typed key.
        if (keys)
            part<QKeySequenceEdit>("shortcuts.edit")->setKeySequence(QKeySequence(QLatin1String(keys)));
        // click() has no effect on a disabled button, so a test has to select a row first.
        part<QPushButton>(button)->click();
    }
    QString message() const { return part<QLabel>("shortcuts.message")->text(); }
    bool reassignEnabled() const { return part<QPushButton>("shortcuts.reassign")->isEnabled(); }
    // Reads the registry itself, whereas pendingShortcut gives the dialog's working copy. The two
    // differ from the first edit until OK.
    QKeySequence live(const char* id) const { return registry.currentShortcut(QLatin1String(id)); }
    /// The dialog's OK or Cancel.
    void close(QDialogButtonBox::StandardButton button) const
    {
        dialog->findChild<QDialogButtonBox*>()->button(button)->click();
    }
    /// The command rows the search leaves shown, by id.
    QStringList shownCommands() const
    {
        QStringList shown;
        for (int c = 0; c < tree()->topLevelItemCount(); ++c) {
            QTreeWidgetItem* category = tree()->topLevelItem(c);
            for (int r = 0; r < category->childCount(); ++r) {
                // Hiding a category does not set the hidden flag of its children, so both flags
                // have to be asked.
                if (!category->isHidden() && !category->child(r)->isHidden())
                    shown.append(category->child(r)->data(0, Qt::UserRole + 1).toString());
            }
        }
        return shown;
    }
    void searchFor(const QString& text) const
    {
        auto* search = part<QLineEdit>("shortcuts.search");
        search->setText(text);
        // Return runs the search at once, without the pause after typing.
        QTest::keyClick(search, Qt::Key_Return);
    }

    // Members are built from here down and destroyed from the bottom up: the settings folder is in
    // place before anything that may read or save settings, and the dialog goes before the
    // registry it points to.
    qv::test::SettingsFolder settingsFolder;
    qv::ui::test::RegisteredCommands commands;
    qv::ui::ShortcutRegistry& registry;
    std::unique_ptr<ShortcutEditorDialog> dialog;
};

TEST_F(ShortcutEditorTest, CommandsStandUnderTheirCategoriesWithTheirKeys)
{
    // Five commands give three categories, which come from the part of the path before ">" and
    // stand in the order File, Edit, Help.
    ASSERT_EQ(tree()->topLevelItemCount(), 3);
    EXPECT_EQ(tree()->topLevelItem(0)->text(0), QStringLiteral("File"));
    EXPECT_EQ(tree()->topLevelItem(0)->childCount(), 3);
    // A category row cannot be selected, so it can never be the target of a key.
    EXPECT_FALSE(tree()->topLevelItem(0)->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(row("app.open")->text(0), QStringLiteral("Open..."));
    // The cell shows the key in the platform's own notation, so the expected text goes through the
    // same conversion.
    EXPECT_EQ(shortcutCell("app.open"), QKeySequence(QStringLiteral("Ctrl+O")).toString(QKeySequence::NativeText));
    // Column 2 holds the default key. It equals column 1 as long as nothing has been changed, and
    // the upright font says the same; a changed row turns italic.
    EXPECT_EQ(row("app.open")->text(2), shortcutCell("app.open"));
    EXPECT_FALSE(row("app.open")->font(1).italic());
    // Nothing is selected: the key field and the buttons wait for a command.
    EXPECT_FALSE(part<QPushButton>("shortcuts.assign")->isEnabled());
    EXPECT_FALSE(part<QKeySequenceEdit>("shortcuts.edit")->isEnabled());
    select("app.about");
    EXPECT_TRUE(part<QPushButton>("shortcuts.assign")->isEnabled());
    EXPECT_FALSE(reassignEnabled());
}

TEST_F(ShortcutEditorTest, AKeyAnotherCommandHoldsIsNamedAndReassignTakesIt)
{
    select("app.save");
    press("shortcuts.assign", "Ctrl+O");
    EXPECT_TRUE(message().contains(QStringLiteral("\"File > Open...\""))) << message().toStdString();
    EXPECT_TRUE(reassignEnabled());
    // Assign changes nothing while another command holds the key: Save still has Ctrl+S until
    // Reassign is pressed.
    EXPECT_EQ(dialog->pendingShortcut(QStringLiteral("app.save")), QKeySequence(QStringLiteral("Ctrl+S")));

    press("shortcuts.reassign");
    // Reassign edits two commands at once. Open loses Ctrl+O in the same step in which Save gets
    // it, so no key belongs to two commands.
    EXPECT_EQ(shortcutCell("app.open"), QString());
    EXPECT_TRUE(row("app.open")->font(1).italic());
    EXPECT_EQ(dialog->pendingShortcut(QStringLiteral("app.save")), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_TRUE(message().endsWith(QStringLiteral("now runs \"File > Save\"."))) << message().toStdString();
    EXPECT_FALSE(reassignEnabled());
    // Nothing reaches the commands before OK.
    EXPECT_EQ(live("app.open"), QKeySequence(QStringLiteral("Ctrl+O")));

    // A conflict again, then another row: Reassign goes off.
    select("canvas.copy");
    // Save holds Ctrl+O in the dialog by now, so asking for it on behalf of Copy is a new
    // conflict.
    press("shortcuts.assign", "Ctrl+O");
    EXPECT_TRUE(reassignEnabled());
    select("app.close");
    // The offer belongs to the row it was made for. If it stayed, Reassign could hand the key to
    // the wrong command.
    EXPECT_FALSE(reassignEnabled());

    // Default takes Ctrl+O back for Open without a question; Save is left without a key.
    select("app.open");
    press("shortcuts.reset");
    EXPECT_EQ(dialog->pendingShortcut(QStringLiteral("app.open")), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(shortcutCell("app.save"), QString());
    EXPECT_FALSE(reassignEnabled());
}

// Follows four commands up to OK: Save takes Ctrl+O, Open loses it, Close goes to Ctrl+K and back,
// and Copy is given the key it already has. Two of them end up away from their defaults, and just
// those two are saved.
TEST_F(ShortcutEditorTest, OkSetsAndSavesOnlyTheChangedCommands)
{
    select("app.save");
    press("shortcuts.assign", "Ctrl+O");
    press("shortcuts.reassign");
    // Close moves away from its default and back again: no key is saved for it.
    select("app.close");
    press("shortcuts.assign", "Ctrl+K");
    press("shortcuts.reset");
    // Assigning a command its own key is no conflict.
    select("canvas.copy");
    press("shortcuts.assign", "Ctrl+C");
    EXPECT_FALSE(reassignEnabled());
    close(QDialogButtonBox::Ok);

    EXPECT_EQ(live("app.save"), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(live("app.open"), QKeySequence());
    EXPECT_EQ(live("app.close"), QKeySequence(QStringLiteral("Ctrl+W")));
    // Open is saved with an empty text and not left out. A command missing from the map, such as
    // Close, stands at its default, so leaving Open out would bring Ctrl+O back.
    const QMap<QString, QString> expected { { QStringLiteral("app.open"), QString() },
        { QStringLiteral("app.save"), QStringLiteral("Ctrl+O") } };
    EXPECT_EQ(savedShortcuts(), expected);
}

// Remove, Reset All and Assign all work on the dialog's copy, so Cancel needs nothing undone in
// the registry.
TEST_F(ShortcutEditorTest, RemoveAndResetAllThenCancelChangeNothing)
{
    select("app.open");
    press("shortcuts.clear");
    EXPECT_EQ(message(), QStringLiteral("\"File > Open...\" has no shortcut now."));
    // The key field follows the removal and does not keep showing the old key.
    EXPECT_TRUE(part<QKeySequenceEdit>("shortcuts.edit")->keySequence().isEmpty());
    part<QPushButton>("shortcuts.resetAll")->click();
    EXPECT_EQ(message(), QStringLiteral("All shortcuts are back to their defaults."));
    EXPECT_EQ(dialog->pendingShortcut(QStringLiteral("app.open")), QKeySequence(QStringLiteral("Ctrl+O")));
    select("app.save");
    // One change is still pending when Cancel is pressed, so the checks below do not pass merely
    // because Reset All had already cleared everything.
    press("shortcuts.assign", "Ctrl+J");
    close(QDialogButtonBox::Cancel);
    EXPECT_EQ(live("app.save"), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(live("app.open"), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_TRUE(savedShortcuts().isEmpty());
}

TEST_F(ShortcutEditorTest, TheSearchMatchesCommandsKeysAndCategories)
{
    struct SearchCase
    {
        QString text;
        QStringList shown;
    };
    const QStringList everyKeyed = { QStringLiteral("app.open"), QStringLiteral("app.save"), QStringLiteral("app.close"),
        QStringLiteral("canvas.copy") };
    // "ctrl" finds the four commands with a key and leaves out About. "  file " is trimmed,
    // compared without letter case and matched against the category. "cop" shows that part of a
    // name is enough, and an empty search brings every command back.
    const QList<SearchCase> cases = {
        { QStringLiteral("ctrl"), everyKeyed },
        { QStringLiteral("  file "), { QStringLiteral("app.open"), QStringLiteral("app.save"), QStringLiteral("app.close") } },
        { QStringLiteral("cop"), { QStringLiteral("canvas.copy") } },
        // The id is not searched.
        { QStringLiteral("canvas"), {} },
        { QStringLiteral("zzz"), {} },
        { QString(), everyKeyed + QStringList { QStringLiteral("app.about") } },
    };
    for (const SearchCase& c : cases) {
        // The cases run one after the other on the same dialog, so each search also has to undo
        // the one before. The empty text follows "zzz", which hid all the rows.
        searchFor(c.text);
        QStringList shown = shownCommands();
        QStringList wanted = c.shown;
        // Both lists are sorted because the case asks which commands are shown, not in what order
        // the tree holds them.
        shown.sort();
        wanted.sort();
        EXPECT_EQ(shown, wanted) << c.text.toStdString();
    }
    // A category without a shown command is hidden.
    searchFor(QStringLiteral("about"));
    // About is the one match and stands in Help, the third category, so File at 0 goes and Help at
    // 2 stays.
    EXPECT_TRUE(tree()->topLevelItem(0)->isHidden());
    EXPECT_FALSE(tree()->topLevelItem(2)->isHidden());
}

TEST_F(ShortcutEditorTest, AKeyWithoutCommandModifiersIsSaidToWaitOutsideText)
{
    select("app.about");
    // A bare letter would be typed into the text, so its shortcut has to wait until editing ends,
    // and the message says so. F5 types nothing and Ctrl+Q has a modifier, so the remark must go
    // away for both. No other command holds any of the three keys, so no conflict message gets in
    // the way.
    press("shortcuts.assign", "Q");
    EXPECT_TRUE(message().contains(QStringLiteral("while text is being edited"))) << message().toStdString();
    press("shortcuts.assign", "F5");
    EXPECT_FALSE(message().contains(QStringLiteral("while text is being edited"))) << message().toStdString();
    press("shortcuts.assign", "Ctrl+Q");
    EXPECT_FALSE(message().contains(QStringLiteral("while text is being edited"))) << message().toStdString();
}

} // namespace
