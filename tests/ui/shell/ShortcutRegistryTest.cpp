// The shortcut registry over plain actions: registration, keys moved between commands, and only
// the user's changes saved and applied again at the next start.

#include "ServicesFixture.h"
#include "ShortcutCommands.h"

#include "services/settings/AppPaths.h"
#include "ui/contracts/ShellStrings.h"
#include "ui/contracts/ShortcutRegistry.h"

#include <QAction>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace {

using qv::ui::ShortcutRegistry;

/// Three commands as a start would make them: open (Ctrl+O), save (Ctrl+S and F2), close (none).
class ShortcutRegistryTest : public ::testing::Test
{
protected:
    // The constructor and the tests that play a second start share makeCommands(), so the commands
    // of both starts have the same defaults.
    ShortcutRegistryTest() { makeCommands(); }

    /// The commands and the registry anew, as the next start makes them.
    void makeCommands()
    {
        // On a later call the old registry goes before the actions it refers to. The settings
        // folder is left alone, so what save() wrote before the call is what loadSaved() finds
        // after it.
        registry = std::make_unique<ShortcutRegistry>();
        open = std::make_unique<QAction>();
        save = std::make_unique<QAction>();
        close = std::make_unique<QAction>();
        open->setObjectName(QStringLiteral("app.open"));
        open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
        save->setObjectName(QStringLiteral("app.save"));
        save->setShortcuts({ QKeySequence(QStringLiteral("Ctrl+S")), QKeySequence(QStringLiteral("F2")) });
        close->setObjectName(QStringLiteral("app.close"));
        // Name and keys must be set by now: the object name becomes the command's id, and the keys
        // the action holds at registration count as its defaults, such as Ctrl+O for app.open.
        registry->registerAction(open.get(), QStringLiteral("sv_ui"), QStringLiteral("File > Open..."));
        registry->registerAction(save.get(), QStringLiteral("sv_ui"), QStringLiteral("File > Save"));
        registry->registerAction(close.get(), QStringLiteral("sv_ui"), QStringLiteral("File > Close"));
    }
    // Command id to key text as stored in the settings, so a test sees what was written and not
    // what the registry holds in memory. An empty text stands for a command whose key was taken
    // away.
    static QMap<QString, QString> savedGroup() { return qv::ui::test::savedShortcuts(); }

    // Declared first, so that it is in place before the registry is built and is removed only
    // after the registry and the actions are gone.
    qv::test::SettingsFolder settingsFolder;
    std::unique_ptr<ShortcutRegistry> registry;
    std::unique_ptr<QAction> open;
    std::unique_ptr<QAction> save;
    std::unique_ptr<QAction> close;
};

// A second action under a known id changes nothing: text, action and default key all stay those of
// the first. Ids are compared with case, so "App.open" finds no entry.
TEST_F(ShortcutRegistryTest, TheFirstRegistrationOfAnIdStands)
{
    QAction other;
    other.setObjectName(QStringLiteral("app.open"));
    other.setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+O")));
    registry->registerAction(&other, QStringLiteral("sv_ui_panels"), QStringLiteral("Another Open"));
    // Without an object name there is no id to register under. This action and the null one below
    // are both passed over, which keeps the count at 3.
    QAction unnamed;
    registry->registerAction(&unnamed, QStringLiteral("sv_ui"), QStringLiteral("Nothing"));
    registry->registerAction(nullptr, QStringLiteral("sv_ui"), QStringLiteral("Nothing"));
    ASSERT_EQ(registry->entries().size(), 3);
    EXPECT_EQ(registry->find(QStringLiteral("app.open"))->text, QStringLiteral("File > Open..."));
    EXPECT_EQ(registry->find(QStringLiteral("app.open"))->action, open.get());
    EXPECT_EQ(registry->defaultShortcut(QStringLiteral("app.open")), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(registry->find(QStringLiteral("App.open")), nullptr);
    EXPECT_TRUE(registry->defaultShortcut(QStringLiteral("app.close")).isEmpty());
}

TEST_F(ShortcutRegistryTest, ATakenKeyIsRefusedOrTakenOverWithoutTheOthersOtherKeys)
{
    // The first argument is the command that wants the key, the result the command that would lose
    // it.
    EXPECT_EQ(registry->commandForShortcut(QStringLiteral("app.close"), QKeySequence(QStringLiteral("Ctrl+S"))),
        QStringLiteral("app.save"));
    // No key is never a conflict, however many commands have none.
    EXPECT_TRUE(registry->commandForShortcut(QStringLiteral("app.close"), QKeySequence()).isEmpty());
    // An unknown command gets an empty answer even though Ctrl+S is taken.
    EXPECT_TRUE(registry->commandForShortcut(QStringLiteral("app.nothing"), QKeySequence(QStringLiteral("Ctrl+S"))).isEmpty());

    // The last argument says whether the key may be taken from its holder. With false a conflict
    // changes neither command.
    EXPECT_FALSE(registry->assign(QStringLiteral("app.close"), QKeySequence(QStringLiteral("Ctrl+S")), false));
    EXPECT_TRUE(close->shortcuts().isEmpty());
    EXPECT_EQ(save->shortcuts().size(), 2);

    // Only the contested key moves: save goes from Ctrl+S and F2 to F2 alone, and F2 then counts
    // as its current shortcut.
    EXPECT_TRUE(registry->assign(QStringLiteral("app.close"), QKeySequence(QStringLiteral("Ctrl+S")), true));
    EXPECT_EQ(close->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(save->shortcuts(), QList<QKeySequence>({ QKeySequence(QStringLiteral("F2")) }));
    EXPECT_EQ(registry->currentShortcut(QStringLiteral("app.save")), QKeySequence(QStringLiteral("F2")));

    // An empty key clears the command. It conflicts with nothing, so it succeeds without
    // permission to take over.
    EXPECT_TRUE(registry->assign(QStringLiteral("app.open"), QKeySequence(), false));
    EXPECT_TRUE(open->shortcuts().isEmpty());
    EXPECT_FALSE(registry->assign(QStringLiteral("app.nothing"), QKeySequence(QStringLiteral("Ctrl+N")), true));
    // The entry outlives its action. The registry has to notice that the action is gone, so
    // assign() fails and currentShortcut() is empty instead of reaching into a deleted object.
    open.reset();
    EXPECT_FALSE(registry->assign(QStringLiteral("app.open"), QKeySequence(QStringLiteral("Ctrl+N")), true));
    EXPECT_TRUE(registry->currentShortcut(QStringLiteral("app.open")).isEmpty());
}

TEST_F(ShortcutRegistryTest, OnlyChangedCommandsAreSavedAndComeBackAtTheNextStart)
{
    registry->assign(QStringLiteral("app.close"), QKeySequence(QStringLiteral("Ctrl+W")), true);
    registry->assign(QStringLiteral("app.open"), QKeySequence(), true);
    // Assigning replaces the command's whole key list, so giving save the Ctrl+S it already has
    // still drops F2.
    registry->assign(QStringLiteral("app.save"), QKeySequence(QStringLiteral("Ctrl+S")), true);
    registry->save();
    // The empty text for app.open has to be stored: with no entry at all, the next start would
    // give the command its default Ctrl+O back.
    EXPECT_EQ(savedGroup(), (QMap<QString, QString> { { QStringLiteral("app.close"), QStringLiteral("Ctrl+W") },
                                { QStringLiteral("app.open"), QString() },
                                { QStringLiteral("app.save"), QStringLiteral("Ctrl+S") } }))
        << "Save lost F2: its list differs from its defaults";

    // Restored to its defaults, a command leaves the group.
    save->setShortcuts({ QKeySequence(QStringLiteral("Ctrl+S")), QKeySequence(QStringLiteral("F2")) });
    // The keys were set on the action itself, not through assign(), so saving has to compare the
    // action's present list with its defaults, and also remove the entry written before.
    registry->save();
    EXPECT_FALSE(savedGroup().contains(QStringLiteral("app.save")));

    // The new actions carry their defaults again, so Ctrl+W on close and no key on open can only
    // come from the settings. Save has no entry and keeps both its keys.
    makeCommands();
    registry->loadSaved();
    EXPECT_EQ(close->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    EXPECT_TRUE(open->shortcuts().isEmpty());
    EXPECT_EQ(save->shortcuts().size(), 2);
}

TEST_F(ShortcutRegistryTest, ASavedKeyAnotherCommandHasByDefaultLeavesItsCommandWithout)
{
    // Saved by an earlier version whose Open had another default.
    {
        // The settings object lives in a block of its own, so its value is written out before
        // loadSaved() reads.
        const std::unique_ptr<QSettings> settings = qv::services::AppPaths::settings();
        settings->setValue(qv::ui::kShortcutsGroup + QStringLiteral("/app.close"), QStringLiteral("Ctrl+O"));
    }
    // Open has no entry of its own, so it keeps its default Ctrl+O. The saved key of close gives
    // way, and the two never share one key.
    registry->loadSaved();
    EXPECT_TRUE(close->shortcuts().isEmpty());
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
}

TEST_F(ShortcutRegistryTest, ASavedKeyWithAKeyHiddenBehindANulIsNotApplied)
{
    {
        const std::unique_ptr<QSettings> settings = qv::services::AppPaths::settings();
        // The text is Ctrl+W, a NUL, then Ctrl+O. The value is refused as a whole: even its
        // well-formed start, Ctrl+W, must not reach close.
        settings->setValue(qv::ui::kShortcutsGroup + QStringLiteral("/app.close"),
            QString(QStringLiteral("Ctrl+W,") + QChar(QChar::Null) + QStringLiteral(",Ctrl+O")));
    }
    registry->loadSaved();
    EXPECT_TRUE(close->shortcuts().isEmpty());
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
}

TEST_F(ShortcutRegistryTest, SavedKeysMayMoveBetweenCommands)
{
    // Open and close swap their keys: each saved command lets its old key go before any is applied.
    registry->assign(QStringLiteral("app.close"), QKeySequence(QStringLiteral("Ctrl+O")), true);
    // The line before took Ctrl+O from open and left it without a key. Now both commands differ
    // from their defaults, so save() writes an entry for each.
    registry->assign(QStringLiteral("app.open"), QKeySequence(QStringLiteral("Ctrl+Shift+O")), true);
    registry->save();
    makeCommands();
    // If close were applied while open still held its default Ctrl+O, its key would be refused as
    // in the test of a key another command has by default.
    registry->loadSaved();
    EXPECT_EQ(close->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+O")));
}

} // namespace
