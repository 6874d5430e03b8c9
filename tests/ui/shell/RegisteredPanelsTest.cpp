// The program's own document panels in the real window: one dock each, in the registry's order,
// the panel's widget as it made it, show shortcuts that no other command of the window has, and
// the panels hidden at the start built when they are first shown, however that comes.

#include "ShellFixture.h"

#include "ui/contracts/IPanel.h"
#include "ui/panels/base/PanelBase.h"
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

/// Whether the panel `id` is built, docked in its dock and bound to the active document.
::testing::AssertionResult builtAndDocked(const qv::ui::MainWindow& window, const QString& id)
{
    const qv::ui::IPanel* panel = window.panelById(id);
    const auto* base = panel ? qobject_cast<const qv::ui::PanelBase*>(const_cast<qv::ui::IPanel*>(panel)->object()) : nullptr;
    if (!base || !panel->isBuilt() || !panel->widget())
        return ::testing::AssertionFailure() << id.toStdString() << " is not built";
    if (window.dockFor(id)->widget() != panel->widget())
        return ::testing::AssertionFailure() << id.toStdString() << " is not in its dock";
    if (base->boundDocument() != window.activeDocument())
        return ::testing::AssertionFailure() << id.toStdString() << " follows no document";
    return ::testing::AssertionSuccess();
}

TEST_F(ShellTest, APanelHiddenAtTheStartIsBuiltWhenItIsFirstShown)
{
    open(writeDocumentFile(QStringLiteral("a.qvlay")));
    ASSERT_NE(window->activeDocument(), nullptr);
    // Essentials shows its panels built; Info and Align wait, their docks and entries there.
    EXPECT_TRUE(builtAndDocked(*window, QStringLiteral("stroke")));
    for (const char* id : { "info", "align", "character" }) {
        const QString name = QString::fromLatin1(id);
        EXPECT_FALSE(window->panelById(name)->isBuilt()) << id;
        ASSERT_NE(window->dockFor(name), nullptr) << id;
        EXPECT_EQ(window->dockFor(name)->widget(), nullptr) << id;
        EXPECT_NE(window->findAction(QStringLiteral("panels.show.") + name), nullptr) << id;
    }
    // From its Window entry, from a workspace, and from an arrangement saved with it shown.
    window->findAction(QStringLiteral("panels.show.info"))->trigger();
    EXPECT_TRUE(builtAndDocked(*window, QStringLiteral("info")));
    EXPECT_TRUE(window->isPanelVisible(QStringLiteral("info")));
    window->switchWorkspace(QStringLiteral("Typography"));
    EXPECT_TRUE(builtAndDocked(*window, QStringLiteral("character")));
    EXPECT_FALSE(window->dockFor(QStringLiteral("character"))->isHidden());
    window->showPanel(QStringLiteral("align"));
    window->saveWindowState();
    rebuildWindow(qv::ui::MainWindow::defaultPanelFamilies());
    EXPECT_EQ(window->currentWorkspace(), QStringLiteral("Typography"));
    EXPECT_FALSE(window->dockFor(QStringLiteral("align"))->isHidden());
    EXPECT_TRUE(builtAndDocked(*window, QStringLiteral("align")));
    EXPECT_FALSE(window->panelById(QStringLiteral("info"))->isBuilt());
}

} // namespace
