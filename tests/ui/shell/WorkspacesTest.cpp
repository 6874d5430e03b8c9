// Workspaces: the built-in layouts, saved arrangements, the changes a workspace keeps while
// another is shown, refused names and records, and the Workspace submenu.

#include "DockPanels.h"
#include "MenuInspection.h"

#include "ui/shell/docks/DockGroups.h"
#include "ui/shell/docks/WorkspaceRecord.h"

#include <QDataStream>
#include <QDockWidget>
#include <QIODevice>
#include <QMenu>
#include <QStatusBar>

namespace {

using qv::test::DockTest;
using qv::ui::readWorkspaceRecord;

/// The settings key of a saved workspace: its name's UTF-8 bytes in hexadecimal.
QString savedKey(const QString& name)
{
    // Hex digits keep the key free of whatever the name holds: "Alpha" gives
    // workspaces/416c706861, and a slash or an ampersand in a name cannot act as part of the key's
    // path. The spelling has to match the one the preferences use, or a test's entry would not be
    // found.
    return QStringLiteral("workspaces/") + QString::fromLatin1(name.toUtf8().toHex());
}

/// A record's bytes with another magic, version or list length, the rest as written.
QByteArray recordWith(quint32 magic, qint32 version, quint32 count, const QByteArray& tail = {})
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is fixed so that the bytes do not depend on the Qt the test is built
    // with. The three integers take four bytes apiece, big-endian, so the header is 12 bytes long.
    out.setVersion(QDataStream::Qt_6_0);
    out << magic << version << count;
    // The tail is appended to the array and not streamed, because streaming a QByteArray would put
    // a 32-bit length in front of it.
    bytes.append(tail);
    return bytes;
}

// Runs the window through switches, saves and rebuilds. The preferences outlive a rebuilt window,
// so a test can write a setting, rebuild, and see how the new window reads it.
class WorkspacesTest : public DockTest
{
protected:
    // A fatal failure in SetUp keeps googletest from running the test body, so no layout is judged
    // on a window that did not come up.
    void SetUp() override { ASSERT_TRUE(qv::ui::test::showAndSettle(window.get())); }

    /// Essentials' panels in front and shown, as the built-in layout puts them.
    void expectEssentialsLayout() const
    {
        // The list holds layers and links although they lie behind pages in one tab group: a dock
        // behind another tab counts as shown here. The order is compared too.
        EXPECT_EQ(shownDocks(),
            QStringList({ "tools", "control", "pages", "layers", "links", "stroke", "swatches", "color",
                "paragraphStyles", "characterStyles" }));
        EXPECT_EQ(window->dockWidgetArea(dock("stroke")), Qt::RightDockWidgetArea);
        // Names the tabs in their order, which the list of shown docks cannot tell: it would read
        // the same if the three were docked apart.
        EXPECT_EQ(tabGroup("pages"), QStringList({ "pages", "layers", "links" }));
    }
    /// The names of the Workspace submenu's entries.
    QStringList workspaceEntries() const
    {
        // Entries are given by object name, with "-" for a separator, so the tests do not depend
        // on the translated or escaped menu texts.
        return qv::test::entriesOf(qv::test::menuNamed(*window, QStringLiteral("menu.Window.Workspace")));
    }
};

TEST_F(WorkspacesTest, EachBuiltInLayoutGroupsItsPanelsInTabsFrontFirst)
{
    EXPECT_EQ(window->currentWorkspace(), QStringLiteral("Essentials"));
    expectEssentialsLayout();
    EXPECT_TRUE(window->isPanelFrontmost(QStringLiteral("pages")));
    window->switchWorkspace(QStringLiteral("Typography"));
    // The docks of the layout before must go: pages, stroke and the others are missing from this
    // list, while tools and control stay in both layouts.
    EXPECT_EQ(shownDocks(),
        QStringList({ "tools", "control", "paragraphStyles", "characterStyles", "character", "paragraph", "glyphs" }));
    EXPECT_TRUE(window->isPanelFrontmost(QStringLiteral("character")));
    window->switchWorkspace(QStringLiteral("Print & Proofing"));
    EXPECT_EQ(tabGroup("separations"), QStringList({ "separations", "preflight" }));
    EXPECT_EQ(tabGroup("links"), QStringList({ "links", "swatches" }));
    EXPECT_EQ(window->dockWidgetArea(dock("info")), Qt::RightDockWidgetArea);
    // The toggles must follow a switch of layout as well as a click: info belongs to this layout
    // and pages does not.
    EXPECT_TRUE(toggle("info")->isChecked());
    EXPECT_FALSE(toggle("pages")->isChecked());
    // The preference follows at the switch itself; nothing here has saved the window's state.
    EXPECT_EQ(preferences()->currentWorkspace(), QStringLiteral("Print & Proofing"));
    // A name that is no workspace changes nothing.
    window->switchWorkspace(QStringLiteral("print & proofing"));
    EXPECT_EQ(window->currentWorkspace(), QStringLiteral("Print & Proofing"));
}

TEST_F(WorkspacesTest, AWorkspaceKeepsItsChangesUntilReset)
{
    // Two kinds of change are made, a dock moved from the right area to the left and a panel
    // hidden. Switching away has to capture both before the next layout rearranges the docks.
    window->addDockWidget(Qt::LeftDockWidgetArea, dock("stroke"));
    window->setPanelVisible(QStringLiteral("pages"), false);
    window->switchWorkspace(QStringLiteral("Typography"));
    // Typography has no stroke panel, so a hidden dock shows that the other layout really was
    // applied; otherwise the checks after the return would prove nothing.
    EXPECT_TRUE(dock("stroke")->isHidden());
    window->switchWorkspace(QStringLiteral("Essentials"));
    EXPECT_EQ(window->dockWidgetArea(dock("stroke")), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(dock("stroke")->isHidden());
    EXPECT_TRUE(dock("pages")->isHidden());
    EXPECT_FALSE(toggle("pages")->isChecked());
    // A panel left alone must come back visible: restoring the changes may not hide more than the
    // user hid.
    EXPECT_FALSE(dock("tools")->isHidden());

    window->resetWorkspace();
    expectEssentialsLayout();
    // An invalid QVariant means the key is absent. Reset has to remove the stored changes as well
    // as redo the layout, or they would return at the next switch to Essentials.
    EXPECT_FALSE(preferences()->value(QStringLiteral("workspaceModified/Essentials")).isValid());
    // Switching to the current workspace stores nothing.
    window->switchWorkspace(QStringLiteral("Essentials"));
    EXPECT_FALSE(preferences()->value(QStringLiteral("workspaceModified/Essentials")).isValid());
}

TEST_F(WorkspacesTest, NamesOfBuiltInWorkspacesOrWithSeparatorsAreRefused)
{
    answers.clear();
    // The answer has blanks around it and a small t. The notice below quotes it without the blanks
    // and still finds the clash with Typography, so the name is trimmed first and then compared
    // without regard to case.
    window->askTextHook = [](const qv::ui::InputRequest&) { return QStringLiteral("  typography "); };
    window->newWorkspace();
    // This has to be an ASSERT: the next line reads the first entry of the list, which must not be
    // empty.
    ASSERT_EQ(askedNames(), QStringList { QStringLiteral("workspaceNameRefused") });
    EXPECT_EQ(asked.constFirst().text, QStringLiteral("\"typography\" is the name of a built-in workspace. Choose another name."));
    // ESSENTIALS clashes in spite of its case, the blank name is empty once trimmed, and both
    // kinds of slash are refused anywhere in a name.
    for (const char* refused : { "ESSENTIALS", "", "   ", "a/b", "a\\b" })
        EXPECT_FALSE(window->saveWorkspaceAs(QLatin1String(refused))) << refused;
    EXPECT_TRUE(window->savedWorkspaceNames().isEmpty());

    window->askTextHook = [](const qv::ui::InputRequest& request) {
        EXPECT_EQ(request.id, QStringLiteral("workspaceName"));
        return QStringLiteral("  Layout & Proof ");
    };
    window->newWorkspace();
    // The outer blanks are gone and the inner ones kept, and the new workspace is current at once
    // without a separate switch.
    EXPECT_EQ(window->currentWorkspace(), QStringLiteral("Layout & Proof"));
    EXPECT_EQ(window->savedWorkspaceNames(), QStringList { QStringLiteral("Layout & Proof") });
    // Qt reads a single ampersand in an action's text as the mark of a shortcut letter, so the one
    // in the name is doubled to be shown. The one before Reset stays single and marks the R.
    EXPECT_EQ(window->findAction(QStringLiteral("app.resetWorkspace"))->text(), QStringLiteral("&Reset Layout && Proof"));
}

TEST_F(WorkspacesTest, SavedWorkspacesFollowTheBuiltInOnesSortedAndCanBeDeleted)
{
    EXPECT_FALSE(window->findAction(QStringLiteral("app.deleteWorkspace"))->isEnabled());
    // Hiding color gives zeta a difference from Essentials, by which its own arrangement is
    // recognised further down.
    window->setPanelVisible(QStringLiteral("color"), false);
    ASSERT_TRUE(window->saveWorkspaceAs(QStringLiteral("zeta")));
    window->switchWorkspace(QStringLiteral("Typography"));
    ASSERT_TRUE(window->saveWorkspaceAs(QStringLiteral("Alpha")));
    // zeta was saved before Alpha but is listed after it, so the order comes from sorting and not
    // from the time of saving. The saved names stand between two separators of their own.
    EXPECT_EQ(workspaceEntries(),
        QStringList({ "app.workspace.Essentials", "app.workspace.Typography", "app.workspace.Print & Proofing", "-",
            "app.workspace.Alpha", "app.workspace.zeta", "-", "app.saveWorkspace", "app.resetWorkspace",
            "app.deleteWorkspace" }));
    const QAction* alpha = qv::test::menuNamed(*window, QStringLiteral("menu.Window.Workspace"))
                               ->findChild<QAction*>(QStringLiteral("app.workspace.Alpha"));
    // Fatal, since the next line dereferences the action.
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->isChecked());
    EXPECT_TRUE(window->findAction(QStringLiteral("app.deleteWorkspace"))->isEnabled());

    window->switchWorkspace(QStringLiteral("zeta"));
    EXPECT_TRUE(dock("color")->isHidden());
    EXPECT_FALSE(dock("stroke")->isHidden());

    QStringList offered;
    // The hook records the offered names by reference, so the list has to live until the prompt
    // has returned. The deletion acts on the name the hook gives back.
    window->askTextHook = [&offered](const qv::ui::InputRequest& request) {
        offered = request.items;
        return QStringLiteral("zeta");
    };
    window->promptDeleteWorkspace();
    EXPECT_EQ(offered, QStringList({ "Alpha", "zeta" }));
    // zeta was current when it was deleted. The window falls back to Essentials, and the
    // preference must follow, or the next start would look for a workspace that is gone.
    EXPECT_EQ(window->currentWorkspace(), QStringLiteral("Essentials"));
    EXPECT_EQ(preferences()->currentWorkspace(), QStringLiteral("Essentials"));
    EXPECT_EQ(window->savedWorkspaceNames(), QStringList { QStringLiteral("Alpha") });
    // A name already deleted and a built-in one both give false.
    EXPECT_FALSE(window->deleteWorkspace(QStringLiteral("zeta")));
    EXPECT_FALSE(window->deleteWorkspace(QStringLiteral("Essentials")));
}

TEST_F(WorkspacesTest, AnUnreadableSavedWorkspaceOpensWithEssentials)
{
    // Starting from Typography makes the last check count: if the unreadable entry were merely
    // ignored, Typography's panels would still be there.
    window->switchWorkspace(QStringLiteral("Typography"));
    // Written straight under the key, past saveWorkspace, so that the stored text itself is what
    // cannot be decoded.
    preferences()->setValue(savedKey(QStringLiteral("Broken")), QStringLiteral("***not base64***"));
    ASSERT_TRUE(window->workspaceNames().contains(QStringLiteral("Broken")));
    window->switchWorkspace(QStringLiteral("Broken"));
    // The chosen name stays current although its contents could not be used; the layout alone
    // falls back.
    EXPECT_EQ(window->currentWorkspace(), QStringLiteral("Broken"));
    expectEssentialsLayout();
}

TEST_F(WorkspacesTest, AStoredStateOfAnotherKindGivesEssentialsAtStart)
{
    // One record has a foreign magic, one the right magic with version 2, and one is too short to
    // hold the header at all.
    for (const QByteArray& state : { recordWith(0x12345678, 1, 0, QByteArray(8, 'x')),
             recordWith(qv::ui::kWorkspaceMagic, 2, 0, QByteArray(8, 'x')), QByteArray("garbage") }) {
        window->switchWorkspace(QStringLiteral("Typography"));
        window->saveWindowState();
        // The order matters: the window first saves a good Typography state, then that value alone
        // is overwritten. Essentials after the rebuild therefore comes from refusing the state and
        // not from empty settings.
        preferences()->setValue(QStringLiteral("window/state"), state);
        rebuildWindow(qv::test::dockStandInFamilies());
        EXPECT_EQ(window->currentWorkspace(), QStringLiteral("Essentials"));
        expectEssentialsLayout();
    }
}

/// A well-formed record of the version before the digest around a dock state Qt would restore by
/// writing out of bounds, as a settings file held it (Base64, as a saved workspace is stored).
const QByteArray kHostileRecord = QByteArray::fromBase64("U1ZMWQAAAAEAAAAAAAAAGwAAAP8AAAAB/QAAZ2VvbWV0cnkAKAAAA6n8AA==");

TEST_F(WorkspacesTest, AStateThisProgramDidNotWriteNeverReachesQtAndLeavesANotice)
{
    const QString notice = QStringLiteral("A saved arrangement of the panels could not be restored; the default layout is shown.");
    // A saved workspace current at start, then the same bytes where the window keeps its state.
    preferences()->saveWorkspace(QStringLiteral("Crash"), kHostileRecord);
    // The name is set before the rebuild, so the bytes are read while the new window starts.
    preferences()->setCurrentWorkspace(QStringLiteral("Crash"));
    rebuildWindow(qv::test::dockStandInFamilies());
    EXPECT_EQ(window->currentWorkspace(), QStringLiteral("Crash"));
    expectEssentialsLayout();
    EXPECT_EQ(window->statusBar()->currentMessage(), notice);

    preferences()->setValue(QStringLiteral("window/state"), kHostileRecord);
    rebuildWindow(qv::test::dockStandInFamilies());
    // A refused window state gives Essentials by name too, whereas the refused saved workspace
    // above kept its name Crash.
    EXPECT_EQ(window->currentWorkspace(), QStringLiteral("Essentials"));
    expectEssentialsLayout();
    EXPECT_EQ(window->statusBar()->currentMessage(), notice);

    // A state the window wrote comes back without a word.
    window->switchWorkspace(QStringLiteral("Typography"));
    // Overwrites the refused bytes with a state of the window's own, so the empty status bar after
    // the rebuild shows that the notice belongs to refusals.
    window->saveWindowState();
    rebuildWindow(qv::test::dockStandInFamilies());
    EXPECT_EQ(window->currentWorkspace(), QStringLiteral("Typography"));
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
}

TEST_F(WorkspacesTest, TheWindowComesBackAsItWasClosed)
{
    window->switchWorkspace(QStringLiteral("Typography"));
    window->setPanelVisible(QStringLiteral("glyphs"), false);
    window->addDockWidget(Qt::BottomDockWidgetArea, dock("character"));
    window->resize(700, 560);
    // Has to come after the changes, since the rebuilt window knows just what was saved here.
    window->saveWindowState();
    // Kept in the program's own settings file, not in a second default one.
    EXPECT_TRUE(preferences()->value(QStringLiteral("window/geometry")).isValid());
    rebuildWindow(qv::test::dockStandInFamilies());
    EXPECT_EQ(window->currentWorkspace(), QStringLiteral("Typography"));
    EXPECT_TRUE(dock("glyphs")->isHidden());
    EXPECT_EQ(window->dockWidgetArea(dock("character")), Qt::BottomDockWidgetArea);
    EXPECT_FALSE(dock("tools")->isHidden());
    EXPECT_FALSE(dock("control")->isHidden());
    EXPECT_EQ(window->size(), QSize(700, 560));
}

TEST_F(WorkspacesTest, TheFrontDocksTakeAFifthOfTheWidthOrTheirLongestTabRowAndShareTheHeight)
{
    // The styles' two long titles, whole.
    const int stylesRow = qv::ui::dockTabRowWidth(*window, { dock("paragraphStyles"), dock("characterStyles") });
    // The two widths fall on both sides of the 260 pixel minimum: a fifth of 1000 is 200, which is
    // too little, and a fifth of 1600 is 320. A longer tab row overrides either.
    for (const int width : { 1000, 1600 }) {
        window->resize(width, 900);
        // Applied after the resize, because the shares are worked out from the window's width at
        // that moment.
        window->applyWorkspaceLayout(QStringLiteral("Essentials"));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const int expected = std::max({ 260, width / 5, stylesRow });
        EXPECT_NEAR(dock("pages")->width(), expected, 4) << width;
        // The front docks of the three groups are compared in pairs with a tolerance of 4 pixels,
        // which leaves room for rounding and the separators between them.
        EXPECT_NEAR(dock("pages")->height(), dock("stroke")->height(), 4) << width;
        EXPECT_NEAR(dock("stroke")->height(), dock("paragraphStyles")->height(), 4) << width;
    }
}

/// A dock state as Qt's header begins it, with `body` after the header.
QByteArray dockState(const QByteArray& body)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qv::ui::kDockStateMarker << qv::ui::kDockStateVersion;
    return bytes + body;
}

TEST(WorkspaceRecords, OnlyTheProgramsOwnBoundedRecordIsRead)
{
    const qv::ui::WorkspaceRecord record { { QStringLiteral("pages"), QStringLiteral("tools") }, dockState("docks") };
    const QByteArray written = qv::ui::writeWorkspaceRecord(record);
    const std::optional<qv::ui::WorkspaceRecord> back = readWorkspaceRecord(written);
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->visiblePanels, record.visiblePanels);
    EXPECT_EQ(back->dockState, record.dockState);

    // The record as it stood before its digest: what another program (or a damaged file) holds.
    QByteArray undigested;
    QDataStream out(&undigested, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    // The fields go out in the record's own order; the result is a complete record but for the
    // digest, and its size locates the end of the dock state.
    out << qv::ui::kWorkspaceMagic << qv::ui::kWorkspaceVersion << record.visiblePanels << record.dockState;
    QByteArray altered = written;
    // In that layout the index is the state's last byte, so "docks" becomes "dockx". The magic,
    // version and lengths still fit, and the digest is left to give the change away.
    altered[undigested.size() - 1] = 'x';

    // The early entries are empty, cut short by three bytes and one byte too long. The oversized
    // state is the limit plus its header. Of the two damaged counts, one announces a huge list,
    // the other a single string of 0x7FFFFFFF bytes. The last is a good record followed by enough
    // zeros to pass the record limit.
    const QByteArray refused[] = {
        {},
        written.left(written.size() - 3),
        written + "x",
        undigested,
        altered,
        qv::ui::writeWorkspaceRecord({ { QStringLiteral("pages") }, {} }),
        // A state without Qt's header, or too long to be one Qt wrote.
        qv::ui::writeWorkspaceRecord({ {}, QByteArray("dock state") }),
        qv::ui::writeWorkspaceRecord({ {}, dockState(QByteArray(qv::ui::kMaxDockStateBytes, 'x')) }),
        // A damaged count announcing a huge list is refused before anything is reserved for it.
        recordWith(qv::ui::kWorkspaceMagic, 1, 0xFFFFFFF0u),
        recordWith(qv::ui::kWorkspaceMagic, 1, 1, recordWith(0x7FFFFFFF, 0, 0)),
        written + QByteArray(qv::ui::kMaxWorkspaceRecordBytes, '\0'),
    };
    // Shows the first 80 hex digits, 40 bytes, so that a failure on the oversized entries does not
    // flood the log.
    for (const QByteArray& bytes : refused)
        EXPECT_FALSE(readWorkspaceRecord(bytes)) << bytes.toHex().left(80).toStdString();
}

} // namespace
