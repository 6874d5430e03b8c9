// The program's own document panels in the real window: one dock each, in the registry's order,
// the panel's widget as it made it, and show shortcuts that no other command of the window has.

#include "ShellFixture.h"

#include "ui/contracts/IPanel.h"
#include "ui/panels/registry/PanelRegistry.h"
#include "ui/contracts/ShortcutRegistry.h"

#include <QAction>
#include <QDockWidget>
#include <QHash>

namespace {

using qv::test::ShellTest;

TEST_F(ShellTest, EveryDocumentPanelHasADockInDisplayOrder)
{
    QStringList docked;
    for (const qv::ui::MainWindow::PanelEntry& entry : window->panelEntries()) {
        if (entry.source != QLatin1String("sv_ui_panels"))
            continue;
        ASSERT_NE(entry.dock, nullptr) << entry.panel->id().toStdString();
        EXPECT_EQ(entry.dock->objectName(), entry.panel->id());
        // The shell wraps no panel: the dock holds the panel's own widget.
        EXPECT_EQ(entry.dock->widget(), entry.panel->widget()) << entry.panel->id().toStdString();
        EXPECT_TRUE(entry.dock->isAreaAllowed(Qt::RightDockWidgetArea)) << entry.panel->id().toStdString();
        docked.append(entry.panel->id());
    }
    QStringList listed;
    for (const QString& id : qv::ui::panelOrder()) {
        if (docked.contains(id))
            listed.append(id);
    }
    EXPECT_EQ(docked, listed);
    EXPECT_GE(docked.size(), 16);
}

TEST_F(ShellTest, NoShowShortcutOfAPanelIsTakenByAnotherCommand)
{
    QHash<QString, QStringList> owners;
    for (const QAction* action : window->findChildren<QAction*>()) {
        if (action->objectName().isEmpty())
            continue;
        for (const QKeySequence& key : action->shortcuts())
            owners[key.toString()].append(action->objectName());
    }
    int shortcuts = 0;
    for (const qv::ui::MainWindow::PanelEntry& entry : window->panelEntries()) {
        const QAction* show = window->findAction(QStringLiteral("panels.show.") + entry.panel->id());
        if (!show || show->shortcut().isEmpty())
            continue;
        ++shortcuts;
        const QStringList taken = owners.value(show->shortcut().toString());
        EXPECT_EQ(taken, QStringList { show->objectName() })
            << show->shortcut().toString().toStdString() << ": " << taken.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_GE(shortcuts, 15);
    // Ctrl+Alt+T opens a terminal on many desktops: the user can give Paragraph another key.
    const qv::ui::ShortcutRegistry& registry = *window->shortcutRegistry();
    ASSERT_NE(registry.find(QStringLiteral("panels.show.paragraph")), nullptr);
    EXPECT_EQ(registry.defaultShortcut(QStringLiteral("panels.show.paragraph")), QKeySequence(QStringLiteral("Ctrl+Alt+T")));
}

} // namespace
