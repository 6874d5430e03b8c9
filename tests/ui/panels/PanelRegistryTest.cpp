// The registry of the document panels: the display order, the creation order it sorts from, and
// the show shortcuts of every panel.

#include "PanelsFixture.h"

#include "ui/contracts/IPanel.h"
#include "ui/panels/base/PanelBase.h"
#include "ui/panels/registry/PanelRegistry.h"

#include <QAction>
#include <QKeySequence>
#include <QScrollArea>
#include <QSet>

using namespace qv::ui;

namespace {

/// The show shortcut of each panel; Gradient has none.
const QHash<QString, QString> kShowShortcuts = {
    { QStringLiteral("pages"), QStringLiteral("F12") },
    { QStringLiteral("layers"), QStringLiteral("F7") },
    { QStringLiteral("links"), QStringLiteral("Ctrl+Shift+D") },
    { QStringLiteral("swatches"), QStringLiteral("F5") },
    { QStringLiteral("color"), QStringLiteral("F6") },
    { QStringLiteral("gradient"), QString() },
    { QStringLiteral("stroke"), QStringLiteral("F10") },
    { QStringLiteral("character"), QStringLiteral("Ctrl+T") },
    { QStringLiteral("paragraph"), QStringLiteral("Ctrl+Alt+T") },
    { QStringLiteral("paragraphStyles"), QStringLiteral("F11") },
    { QStringLiteral("characterStyles"), QStringLiteral("Shift+F11") },
    { QStringLiteral("objectStyles"), QStringLiteral("Ctrl+F7") },
    { QStringLiteral("textWrap"), QStringLiteral("Ctrl+Alt+W") },
    { QStringLiteral("align"), QStringLiteral("Shift+F7") },
    { QStringLiteral("transform"), QStringLiteral("F9") },
    { QStringLiteral("table"), QStringLiteral("Shift+F9") },
    { QStringLiteral("glyphs"), QStringLiteral("Alt+Shift+F11") },
    { QStringLiteral("preflight"), QStringLiteral("Ctrl+Alt+Shift+F") },
    { QStringLiteral("effects"), QStringLiteral("Ctrl+Shift+F10") },
    { QStringLiteral("info"), QStringLiteral("F8") },
    { QStringLiteral("separations"), QStringLiteral("Shift+F6") },
};

// Each test gets a new set of panels, made but not attached to a session. The panels are children
// of owner, which deletes them; the list only points at them. Members of this class are destroyed
// before those of PanelsTest, so the panels go before the session and the UI state.
class PanelRegistryTest : public qv::ui::test::PanelsTest
{
protected:
    void SetUp() override { panels = createPanels(&owner); }

    QObject owner;
    QList<IPanel*> panels;
};

TEST_F(PanelRegistryTest, ThePanelsComeInDisplayOrderAndEveryListedIdHasOne)
{
    QStringList ids;
    for (const IPanel* panel : std::as_const(panels))
        ids.append(panel->id());
    EXPECT_EQ(panelOrder().size(), 21);
    // Comparing whole lists catches a missing, an extra, a repeated or a misplaced panel at once.
    EXPECT_EQ(ids, panelOrder());
}

TEST_F(PanelRegistryTest, LinksIsMadeLateButListedThirdAndSeparationsLast)
{
    // Children are in creation order: Links is made after the text and colour panels.
    QStringList made;
    // QObject keeps children in the order they were added, which gives the creation order that the
    // sorted list no longer shows. The cast skips children that are not panels.
    for (const QObject* child : owner.children()) {
        if (const auto* panel = qobject_cast<const PanelBase*>(child))
            made.append(panel->id());
    }
    // These two compare places in the creation order, while the checks on panels below them
    // compare places in the display order, where index 2 is the third panel.
    EXPECT_GT(made.indexOf(QStringLiteral("links")), made.indexOf(QStringLiteral("paragraph")));
    EXPECT_LT(made.indexOf(QStringLiteral("separations")), made.indexOf(QStringLiteral("stroke")));
    EXPECT_EQ(panels.at(2)->id(), QStringLiteral("links"));
    EXPECT_EQ(panels.constLast()->id(), QStringLiteral("separations"));
}

TEST_F(PanelRegistryTest, EveryPanelDocksRightWithItsOwnShowShortcut)
{
    QSet<QString> taken;
    for (IPanel* panel : std::as_const(panels)) {
        // The interface is not a QObject, so the cast starts from the object behind it. The
        // assertion guards the calls on base that follow.
        auto* base = qobject_cast<PanelBase*>(panel->object());
        ASSERT_NE(base, nullptr) << panel->id().toStdString();
        EXPECT_EQ(panel->defaultArea(), 2) << panel->id().toStdString();
        const QKeySequence shortcut = base->showAction()->shortcut();
        // Comparing key sequences instead of texts makes the spelling of the table irrelevant.
        // Gradient's empty text becomes an empty sequence, which equals that of an action without
        // a shortcut.
        EXPECT_EQ(shortcut, QKeySequence(kShowShortcuts.value(panel->id()))) << panel->id().toStdString();
        EXPECT_EQ(base->showAction()->objectName(), QStringLiteral("panels.show.") + panel->id());
        if (!shortcut.isEmpty()) {
            // The check comes before the insert, or each shortcut would collide with itself. Empty
            // shortcuts stay out, as they cannot clash.
            EXPECT_FALSE(taken.contains(shortcut.toString())) << shortcut.toString().toStdString();
            taken.insert(shortcut.toString());
        }
    }
    // The table's shortcuts are distinct among all 21.
    QSet<QString> all;
    // Iterating a QHash yields its values, here the key texts. Passing them through QKeySequence
    // gives one spelling for each chord, so two spellings of the same chord would count as one.
    for (const QString& key : kShowShortcuts) {
        if (!key.isEmpty())
            all.insert(QKeySequence(key).toString());
    }
    // A set drops repeats, so 21 entries less Gradient's empty one must leave 20 different
    // shortcuts.
    EXPECT_EQ(all.size(), kShowShortcuts.size() - 1);
}

TEST_F(PanelRegistryTest, OnlyTheListedPanelsWrapThemselvesInAScrollArea)
{
    // These twelve are wrapped and the other nine are not. A new panel has to be added here if its
    // widget is a scroll area.
    const QSet<QString> scrolling = { QStringLiteral("color"), QStringLiteral("gradient"), QStringLiteral("stroke"),
        QStringLiteral("character"), QStringLiteral("paragraph"), QStringLiteral("textWrap"), QStringLiteral("align"),
        QStringLiteral("transform"), QStringLiteral("table"), QStringLiteral("effects"), QStringLiteral("info"),
        QStringLiteral("separations") };
    for (const IPanel* panel : std::as_const(panels)) {
        // Only the panel's outermost widget counts: a scroll area further inside does not make it
        // wrapped. The comparison works both ways, so an unlisted panel that wraps itself fails
        // too.
        const bool wrapped = qobject_cast<const QScrollArea*>(panel->widget()) != nullptr;
        EXPECT_EQ(wrapped, scrolling.contains(panel->id())) << panel->id().toStdString();
    }
}

} // namespace
