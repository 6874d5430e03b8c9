// The panels' docks: their areas and title bars, the Window menu's toggles in step with them,
// showing a panel behind a tab or out of the layout, and the close buttons of dock tabs.

#include "DockPanels.h"

#include "ui/shell/docks/DockAreas.h"
#include "ui/shell/docks/DockGroups.h"
#include "ui/shell/docks/DockTitleBar.h"

#include <QAbstractScrollArea>
#include <QDockWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

using qv::test::DockTest;
using qv::ui::DockTitleBar;

/// The title bar of `dock`.
DockTitleBar* titleBar(QDockWidget* dock)
{
    // Null when the dock has no title bar widget or one of another class; the check on the tools
    // dock relies on that.
    return qobject_cast<DockTitleBar*>(dock->titleBarWidget());
}

/// The dock tab bar of the main window that holds a tab for `dock`, and that tab's index.
std::pair<QTabBar*, int> tabOf(const qv::ui::MainWindow& window, const QDockWidget* dock)
{
    // Qt keeps the tab bars of tabbed docks as direct children of the main window, so the search
    // stays at that level and passes over tab bars inside panels.
    for (QTabBar* bar : window.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        for (int i = 0; i < bar->count(); ++i) {
            // Qt stores the dock's address as an integer in the tab's data. It is only compared
            // here, which works even for two tabs with the same title.
            if (bar->tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(dock))
                return { bar, i };
        }
    }
    // A dock that shares its place with no other has no tab, so callers check the bar before they
    // use the index.
    return { nullptr, -1 };
}

TEST(DockAreas, AMovableDockStartsInItsOneAreaElseOnTheRightNeverAtTheTop)
{
    // Exactly one of left or bottom is kept as asked.
    EXPECT_EQ(qv::ui::movableDockArea(Qt::LeftDockWidgetArea), Qt::LeftDockWidgetArea);
    EXPECT_EQ(qv::ui::movableDockArea(Qt::BottomDockWidgetArea), Qt::BottomDockWidgetArea);
    // Values that are no single usable area fall back to the right: 0 names none, 3 is left and
    // right together (1 + 2), 15 is all four, and -1 has every bit set.
    for (int area : { 0, int(Qt::RightDockWidgetArea), int(Qt::TopDockWidgetArea), 3, 15, -1 })
        EXPECT_EQ(qv::ui::movableDockArea(area), Qt::RightDockWidgetArea) << area;
}

TEST_F(DockTest, ControlIsOnTopToolsLeftAndTheRestNeverAtTheTop)
{
    // The document panel is a panel without a dock, so looking for its dock gives null.
    EXPECT_EQ(window->dockFor(QStringLiteral("document")), nullptr);
    EXPECT_EQ(window->dockWidgetArea(dock("control")), Qt::TopDockWidgetArea);
    EXPECT_EQ(window->dockWidgetArea(dock("tools")), Qt::LeftDockWidgetArea);
    // Tools can't be closed, moved or floated, and it carries no DockTitleBar, so the cast in
    // titleBar gives null.
    EXPECT_EQ(dock("tools")->features(), QDockWidget::NoDockWidgetFeatures);
    EXPECT_EQ(titleBar(dock("tools")), nullptr);
    EXPECT_TRUE(window->isFixedPanelId(QStringLiteral("control")));
    for (const qv::test::DockStandInRow& row : qv::test::dockStandInRows()) {
        QDockWidget* panelDock = dock(row.id);
        ASSERT_NE(panelDock, nullptr) << row.id;
        // This holds whatever area the row asks for: Text Wrap's default is 4, the top, and it is
        // still kept out of there.
        EXPECT_FALSE(panelDock->isAreaAllowed(Qt::TopDockWidgetArea)) << row.id;
        EXPECT_TRUE(panelDock->isAreaAllowed(Qt::BottomDockWidgetArea)) << row.id;
        EXPECT_NE(titleBar(panelDock), nullptr) << row.id;
        // The panel's own widget, never wrapped: a list scrolls itself, a form asks for a scroll
        // area of its own when it needs one.
        EXPECT_EQ(panelDock->widget()->objectName(), QStringLiteral("panel.") + QLatin1String(row.id));
        EXPECT_EQ(panelDock->findChild<QAbstractScrollArea*>(QStringLiteral("shell.panelScroll.") + QLatin1String(row.id)),
            nullptr);
    }
    // Shown twice as the user sees it, kept doubled where Qt would take it as a mnemonic.
    EXPECT_EQ(dock("hyperlinks")->windowTitle(), QStringLiteral("Hyperlinks && Bookmarks"));
    EXPECT_EQ(toggle("hyperlinks")->text(), QStringLiteral("Hyperlinks && Bookmarks"));
    // An explicit minimum width would stop the user from narrowing the whole column, so the
    // panel's must stay small.
    EXPECT_LE(dock("pages")->widget()->minimumSize().width(), 120);
}

TEST_F(DockTest, ClosingADockUnchecksItsToggleAndShowingChecksIt)
{
    ASSERT_TRUE(qv::ui::test::showAndSettle(window.get()));
    QDockWidget* stroke = dock("stroke");
    ASSERT_TRUE(toggle("stroke")->isChecked());
    // Stroke has to be the front tab before its neighbours are hidden, so that the same dock is
    // followed from tabbed to alone.
    window->showPanel(QStringLiteral("stroke"));
    QCoreApplication::processEvents();
    // The front dock of its group: alone in its area it shows its own bar.
    ASSERT_EQ(tabGroup("stroke").size(), 3);
    EXPECT_TRUE(titleBar(stroke)->isTabbed());
    window->setPanelVisible(QStringLiteral("swatches"), false);
    window->setPanelVisible(QStringLiteral("color"), false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(titleBar(stroke)->isTabbed());
    EXPECT_EQ(titleBar(stroke)->height(), 22);
    // With no position given, the click lands on the button's centre, so it comes after the bar
    // has been laid out at its full height.
    QTest::mouseClick(titleBar(stroke)->closeButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(stroke->isHidden());
    EXPECT_FALSE(toggle("stroke")->isChecked());
    EXPECT_FALSE(window->isPanelVisible(QStringLiteral("stroke")));
    // The same action now works the other way: the dock is hidden, so triggering it shows the
    // panel and checks the toggle again.
    toggle("stroke")->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(stroke->isHidden());
    EXPECT_TRUE(toggle("stroke")->isChecked());
    // Swatches returns to stroke's group, so both bars turn tabbed again, the one behind as well
    // as the one in front.
    window->showPanel(QStringLiteral("swatches"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(titleBar(stroke)->isTabbed());
    EXPECT_TRUE(titleBar(dock("swatches"))->isTabbed());
}

TEST_F(DockTest, TheToggleBringsADockBehindItsTabToTheFrontFirst)
{
    ASSERT_TRUE(qv::ui::test::showAndSettle(window.get()));
    QCoreApplication::processEvents();
    // The start matters: layers must be shown but behind pages, or the first trigger would close
    // it instead of raising it.
    ASSERT_TRUE(window->isPanelFrontmost(QStringLiteral("pages")));
    ASSERT_FALSE(window->isPanelFrontmost(QStringLiteral("layers")));
    toggle("layers")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isPanelVisible(QStringLiteral("layers")));
    EXPECT_TRUE(window->isPanelFrontmost(QStringLiteral("layers")));
    EXPECT_TRUE(toggle("layers")->isChecked());
    // Now that layers is in front, the same toggle closes it. The first trigger raised it and left
    // the toggle checked.
    toggle("layers")->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isPanelVisible(QStringLiteral("layers")));
    EXPECT_FALSE(toggle("layers")->isChecked());
    // A panel without a dock can still count as visible, while an id that no panel has is simply
    // not visible.
    EXPECT_TRUE(window->isPanelVisible(QStringLiteral("document")));
    EXPECT_FALSE(window->isPanelVisible(QStringLiteral("nothing")));
}

TEST_F(DockTest, ATabsCloseButtonClosesThatTabsDock)
{
    ASSERT_TRUE(qv::ui::test::showAndSettle(window.get()));
    QCoreApplication::processEvents();
    const auto [bar, index] = tabOf(*window, dock("links"));
    ASSERT_NE(bar, nullptr);
    // The tab must not be the current one, or a button that closed the front dock would pass as
    // well.
    ASSERT_NE(bar->currentIndex(), index);
    auto* close = qobject_cast<QToolButton*>(bar->tabButton(index, QTabBar::RightSide));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->objectName(), QStringLiteral("dockTabClose"));
    EXPECT_EQ(close->toolTip(), QStringLiteral("Close panel"));
    close->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dock("links")->isHidden());
    EXPECT_FALSE(dock("pages")->isHidden());
    EXPECT_FALSE(dock("layers")->isHidden());
    EXPECT_FALSE(toggle("links")->isChecked());
}

/// Each shown group of the right area, and whether its tab row shows every title whole.
struct GroupRow
{
    // The docks' object names, which are the panels' ids, in the order the group lists them.
    QStringList ids;
    // True when the tab row needs no more width than the group has; an exact fit counts as whole.
    bool whole;
};
// Measures the layout as it stands at the call, so it has to run after events have been processed.
// Hidden docks, fixed panels and docks in other areas are left out before the rest are grouped.
QList<GroupRow> rightAreaRows(const qv::ui::MainWindow& window)
{
    QList<QDockWidget*> shown;
    for (const qv::ui::MainWindow::PanelEntry& entry : window.panelEntries()) {
        if (entry.dock && !entry.dock->isHidden() && !window.isFixedPanelId(entry.panel->id())
            && window.dockWidgetArea(entry.dock) == Qt::RightDockWidgetArea)
            shown.append(entry.dock);
    }
    QList<GroupRow> rows;
    for (const qv::ui::DockGroup& group : qv::ui::dockGroups(window, shown)) {
        GroupRow row { {}, qv::ui::dockTabRowWidth(window, group.docks) <= group.rect.width() };
        for (const QDockWidget* member : group.docks)
            row.ids.append(member->objectName());
        rows.append(row);
    }
    return rows;
}

// Text for failure messages: groups are split by slashes and members joined by plus signs, as in
// "pages+layers / stroke (cut)", where stroke's title would not fit.
std::string describe(const QList<GroupRow>& rows)
{
    QStringList groups;
    for (const GroupRow& row : rows)
        groups.append(row.ids.join(QLatin1Char('+')) + (row.whole ? QString() : QStringLiteral(" (cut)")));
    return groups.join(QStringLiteral(" / ")).toStdString();
}

TEST_F(DockTest, PanelsShownFromTheWindowMenuJoinGroupsWithRoomOrStartOnesAndKeepTheirTitlesWhole)
{
    ASSERT_TRUE(qv::ui::test::showAndSettle(window.get()));
    QCoreApplication::processEvents();
    // Essentials' column holds its longest row whole.
    for (const GroupRow& row : rightAreaRows(*window))
        EXPECT_TRUE(row.whole) << describe(rightAreaRows(*window));
    // None of these eight is in the starting layout. The loop checks that for each one just before
    // its toggle, so showing one panel must not bring in another.
    const QList<const char*> shown = { "character", "paragraph", "glyphs", "align", "transform", "effects", "info",
        "preflight" };
    for (const char* id : shown) {
        // Out of Essentials' layout: taken out of the window.
        ASSERT_EQ(window->dockWidgetArea(dock(id)), Qt::NoDockWidgetArea) << id;
        toggle(id)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->dockWidgetArea(dock(id)), Qt::RightDockWidgetArea) << id;
        EXPECT_TRUE(window->isPanelFrontmost(QLatin1String(id))) << id;
        EXPECT_TRUE(toggle(id)->isChecked()) << id;
    }
    const QList<GroupRow> rows = rightAreaRows(*window);
    qsizetype docks = 0;
    for (const GroupRow& row : rows) {
        EXPECT_TRUE(row.whole) << describe(rows);
        docks += row.ids.size();
    }
    // Eight docks stood in the right area at the start and eight were added; a different sum means
    // that one was lost or landed elsewhere.
    EXPECT_EQ(docks, 8 + 8) << describe(rows);
    // Three groups at the start and a new one for each of the eight panels would make 11, so fewer
    // than 11 proves that at least one panel joined an existing group.
    EXPECT_LT(rows.size(), 8 + 3) << "some joined a group with room: " << describe(rows);
    // Qt can shorten tab titles with an ellipsis, which the width comparison alone would not
    // reveal, so eliding must be off on each dock tab bar.
    for (QTabBar* bar : window->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
        EXPECT_EQ(bar->elideMode(), Qt::ElideNone);
}

TEST_F(DockTest, APanelClosedFromAGroupWithNoRoomLeftForItsTitleComesBackWhereItFits)
{
    ASSERT_TRUE(qv::ui::test::showAndSettle(window.get()));
    window->setPanelVisible(QStringLiteral("layers"), false);
    QCoreApplication::processEvents();
    // The column narrowed to what Pages and Links need: Layers no longer fits beside them.
    const int twoTabs = qv::ui::dockTabRowWidth(*window, { dock("pages"), dock("links") });
    // Resizing pages resizes the column it stands in. The 4 extra pixels are slack for the two
    // tabs, too little for a third title.
    window->resizeDocks({ dock("pages") }, { twoTabs + 4 }, Qt::Horizontal);
    QCoreApplication::processEvents();
    // Guards the setup: if a minimum width had kept the column wider, layers would still fit and
    // the test would prove nothing.
    ASSERT_LT(dock("pages")->width(), qv::ui::dockTabRowWidth(*window, { dock("pages"), dock("links"), dock("layers") }));
    toggle("layers")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isPanelFrontmost(QStringLiteral("layers")));
    // A hidden dock keeps its place in the layout, so merely showing layers would put it back
    // beside pages with its title cut.
    EXPECT_FALSE(tabGroup("layers").contains(QStringLiteral("pages"))) << tabGroup("layers").join(' ').toStdString();
    const QList<GroupRow> rows = rightAreaRows(*window);
    for (const GroupRow& row : rows) {
        // Only the group that layers joined is checked, since narrowing the column may have cut
        // titles in the others.
        if (row.ids.contains(QStringLiteral("layers"))) {
            EXPECT_TRUE(row.whole) << describe(rows);
        }
    }
}

TEST_F(DockTest, APanelShownWithTheRightAreaEmptyOpensAColumnThere)
{
    ASSERT_TRUE(qv::ui::test::showAndSettle(window.get()));
    for (const qv::ui::MainWindow::PanelEntry& entry : window->panelEntries()) {
        // Removing a dock takes it out of the layout and hides it but does not delete it, so it
        // can still be looked up and shown. The fixed panels stay where they are.
        if (entry.dock && !window->isFixedPanelId(entry.panel->id()))
            window->removeDockWidget(entry.dock);
    }
    window->showPanel(QStringLiteral("info"));
    EXPECT_EQ(window->dockWidgetArea(dock("info")), Qt::RightDockWidgetArea);
    // The group list starts with the dock itself, so a size of 1 means nothing is tabbed with it.
    EXPECT_EQ(tabGroup("info").size(), 1);
}

TEST_F(DockTest, TheFocusedDocksTitleBarIsMarked)
{
    ASSERT_TRUE(qv::ui::test::showAndSettle(window.get()));
    // With layers and links hidden, pages stands alone and has a title bar of its own to mark.
    window->setPanelVisible(QStringLiteral("layers"), false);
    window->setPanelVisible(QStringLiteral("links"), false);
    QCoreApplication::processEvents();
    // The panel's inner widget is passed, not the dock, and the mark must still reach the bar of
    // the dock around it.
    window->highlightFocusedDock(dock("pages")->widget());
    EXPECT_TRUE(titleBar(dock("pages"))->isActive());
    EXPECT_FALSE(titleBar(dock("stroke"))->isActive());
    // Null stands for no focused panel and clears the mark.
    window->highlightFocusedDock(nullptr);
    EXPECT_FALSE(titleBar(dock("pages"))->isActive());
}

} // namespace
