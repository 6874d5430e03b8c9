// The canvas context menu and the ruler units menu over a real view: right clicks on guides,
// objects, master items, text and empty canvas, each menu read back entry by entry with the
// selection it leaves; the hit tolerance of a left click; the ruler's units and zero point.

#include "CanvasFrameFixture.h"
#include "CommandTestSupport.h"

#include "model/Table.h"
#include "services/layout/LayoutService.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/actions/CanvasActions.h"
#include "ui/canvas/text/TextEditor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

namespace qv::ui::test {
namespace {

/// A menu's entries: an action's object name, "-" for a separator, ">" and the title without
/// mnemonics for a sub-menu.
QStringList menuEntries(const QMenu* menu)
{
    // Entries keep the menu's order, which lets the tests compare whole lists. title() returns a
    // copy, so stripping the "&" leaves the menu itself unchanged: a sub-menu titled "&Arrange" is
    // listed as ">Arrange".
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            entries.append(QStringLiteral("-"));
        else if (action->menu())
            entries.append(QStringLiteral(">") + action->menu()->title().remove(QLatin1Char('&')));
        else
            entries.append(action->objectName());
    }
    return entries;
}

/// The entry of that object name; null when none.
QAction* entryNamed(const QMenu* menu, const QString& name)
{
    // Looks at the menu's own level and not inside its sub-menus, so an entry of a sub-menu is
    // found by passing that sub-menu.
    for (QAction* action : menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

/// The sub-menu of that title (without mnemonics); null when none.
const QMenu* subMenu(const QMenu* menu, const QString& title)
{
    // The whole title has to match, so "Insert" does not pick up "Insert White Space".
    for (const QAction* action : menu->actions())
        if (action->menu() && action->menu()->title().remove(QLatin1Char('&')) == title)
            return action->menu();
    return nullptr;
}

// Compared as a whole list, so an added, dropped or moved entry or separator fails the tests that
// use it.
const QStringList kGuideMenu = { QStringLiteral("canvas.delete"), QStringLiteral("canvas.rulerGuides"),
    QStringLiteral("-"), QStringLiteral("canvas.showGuides"), QStringLiteral("canvas.lockGuides"),
    QStringLiteral("canvas.snapToGuides"), QStringLiteral("-"), QStringLiteral("canvas.createGuides") };

// Stands for "nothing was hit": the tests expect it over bare canvas, over a hidden guide and over
// a master item.
const QStringList kEmptyCanvasMenu = { QStringLiteral("canvas.paste"), QStringLiteral("canvas.pasteInPlace"),
    QStringLiteral("-"), QStringLiteral("canvas.zoomIn"), QStringLiteral("canvas.zoomOut"), QStringLiteral("canvas.fitPage"),
    QStringLiteral("canvas.fitSpread"), QStringLiteral("canvas.actualSize"), QStringLiteral("-"),
    QStringLiteral("canvas.showRulers"), QStringLiteral("canvas.showGuides"), QStringLiteral("canvas.showFrameEdges"),
    QStringLiteral("-"), QStringLiteral("canvas.unlockAll"), QStringLiteral("canvas.showAll"), QStringLiteral("-"),
    QStringLiteral(">Display Performance") };

/// The object menu of a plain shape.
const QStringList kShapeMenu = { QStringLiteral("canvas.cut"), QStringLiteral("canvas.copy"),
    QStringLiteral("canvas.paste"), QStringLiteral("canvas.pasteInPlace"), QStringLiteral("canvas.pasteInto"),
    QStringLiteral("canvas.duplicate"), QStringLiteral("canvas.delete"), QStringLiteral("-"), QStringLiteral(">Transform"),
    QStringLiteral(">Arrange"), QStringLiteral(">Select"), QStringLiteral("-"), QStringLiteral("canvas.group"),
    QStringLiteral("canvas.ungroup"), QStringLiteral("canvas.lock"), QStringLiteral("canvas.hide"), QStringLiteral("-"),
    QStringLiteral("canvas.cornerOptions") };

// Reads menus back in two ways. rightClick() and menuAt() send mouse events at a whole pixel and
// leave a selection behind; menuForPoint() fills a menu directly for a fractional point and shows
// nothing. The fixture holds on to the last popped-up menu, and a new right click deletes the one
// before, so pointers taken from it, sub-menus included, are good just until then.
class CanvasContextMenu : public CanvasCommandTest
{
protected:
    // The menu is also a child of the view, so it may already be gone; the QPointer is then null
    // and the delete does nothing.
    ~CanvasContextMenu() override { delete m_menu; }

    /// A right click at a spread point of the first page as the window system delivers it: the
    /// press, the context-menu event, the release. The menu it popped up, or null.
    QMenu* rightClick(QPointF spreadPoint)
    {
        // The old menu goes first: the lookup below is by name, and a menu left over would be
        // returned for a click that pops up nothing.
        delete m_menu;
        const QPoint pos = at(spreadPoint);
        press(pos, {}, Qt::RightButton);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->mapToGlobal(pos));
        // sendEvent() returns after the view has handled the event, so the menu can be looked up
        // below without running an event loop.
        QCoreApplication::sendEvent(view, &event);
        release(pos, {}, Qt::RightButton);
        m_menu = view->findChild<QMenu*>(QStringLiteral("canvasContextMenu"));
        return m_menu;
    }
    /// The entries of the menu a right click there pops up; empty when none.
    QStringList menuAt(QPointF spreadPoint)
    {
        // The entries are copied out as strings, so the list outlives the menu and can still be
        // compared after later clicks.
        QMenu* menu = rightClick(spreadPoint);
        return menu ? menuEntries(menu) : QStringList();
    }
    /// The menu filled for an exact point of the first page's spread.
    QStringList menuForPoint(QPointF spreadPoint)
    {
        // at() gives a whole pixel, which at 100 % is a step of 0.75 points, too coarse for
        // distances close to the hit tolerance. The event is therefore built for that pixel and
        // its point then replaced with the exact one.
        ToolEvent event = view->toolEvent(QPointF(at(spreadPoint)), Qt::RightButton, Qt::RightButton, {});
        event.point = spreadPoint;
        QMenu menu;
        CanvasActions::of(view)->populateCanvasContextMenu(&menu, event);
        return menuEntries(&menu);
    }

    /// The menu the last right click popped up; null when none.
    QMenu* lastMenu() const { return m_menu; }

private:
    QPointer<QMenu> m_menu;
};

TEST_F(CanvasContextMenu, AGuideKeepsTheGuideSelectionOrBecomesItsOnlyMember)
{
    const core::Id first = addGuide(model::Orientation::vertical, 100);
    const core::Id second = addGuide(model::Orientation::vertical, 160);
    const core::Id third = addGuide(model::Orientation::vertical, 220);
    const core::Id shape = builder().addRect(QRectF(10, 10, 40, 40));
    view->setSelectedGuides({ first, second });
    // The second guide is already selected, so both stay selected. The click at y 100 is clear of
    // the shape, which ends at 50.
    EXPECT_EQ(menuAt(QPointF(160, 100)), kGuideMenu);
    EXPECT_EQ(view->selectedGuides(), (QList<core::Id> { first, second }));

    select({ shape });
    // The third guide is not part of any selection, so it becomes the only selected guide, and the
    // selected shape is dropped.
    EXPECT_EQ(menuAt(QPointF(220, 100)), kGuideMenu);
    EXPECT_EQ(view->selectedGuides(), QList<core::Id> { third });
    EXPECT_TRUE(selected().isEmpty());
    // The menu shows the states for the guide it selected.
    EXPECT_TRUE(CanvasActions::of(view)->action(QStringLiteral("canvas.delete"))->isEnabled());
}

TEST_F(CanvasContextMenu, WithGuidesHiddenTheClickReachesWhatLiesBelow)
{
    addGuide(model::Orientation::vertical, 30);
    const core::Id shape = builder().addRect(QRectF(10, 10, 40, 40));
    // The flags are read, changed in one field and set back as a whole, so the others keep their
    // values.
    ViewFlags flags = view->flags();
    flags.guides = false;
    view->setFlags(flags);
    // The point (30, 10) lies on the hidden guide and on the shape's top edge at once. At (30,
    // 150) there is just the guide, and while hidden it counts as empty canvas.
    EXPECT_EQ(menuAt(QPointF(30, 10)), kShapeMenu);
    EXPECT_EQ(selected(), QList<core::Id> { shape });
    EXPECT_EQ(menuAt(QPointF(30, 150)), kEmptyCanvasMenu);
}

TEST_F(CanvasContextMenu, AnObjectOfTheSelectionKeepsItAnotherIsSelectedAlone)
{
    const core::Id a = builder().addRect(QRectF(10, 10, 40, 40));
    const core::Id b = builder().addRect(QRectF(60, 10, 40, 40));
    const core::Id c = builder().addRect(QRectF(110, 10, 40, 40));
    const core::Id guide = addGuide(model::Orientation::horizontal, 150);
    select({ a, b });
    // The clicks in this test land on the shapes' left edges: x 60 is b's, x 110 is c's and x 10
    // is a's. Here b is already selected, so the pair stays.
    EXPECT_EQ(menuAt(QPointF(60, 30)), kShapeMenu);
    EXPECT_EQ(selected(), (QList<core::Id> { a, b }));
    // With two selected, grouping is on in the menu.
    EXPECT_TRUE(CanvasActions::of(view)->action(QStringLiteral("canvas.group"))->isEnabled());

    view->setSelectedGuides({ guide });
    EXPECT_EQ(menuAt(QPointF(110, 30)), kShapeMenu);
    // c was not selected, so it replaces the whole selection, the guide included; a single object
    // leaves nothing to group.
    EXPECT_EQ(selected(), QList<core::Id> { c });
    EXPECT_TRUE(view->selectedGuides().isEmpty());
    EXPECT_FALSE(CanvasActions::of(view)->action(QStringLiteral("canvas.group"))->isEnabled());

    // A member of a selected group keeps the group.
    const core::Id group = document->groupObjects({ a, b });
    // The click at x 10 hits a, which is now inside the group, yet the selection stays the group
    // and does not become a itself.
    select({ group });
    menuAt(QPointF(10, 30));
    EXPECT_EQ(selected(), QList<core::Id> { group });

    const QMenu* transform = subMenu(rightClick(QPointF(110, 30)), QStringLiteral("Transform"));
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(menuEntries(transform),
        (QStringList { QStringLiteral("canvas.transform.move"), QStringLiteral("canvas.transform.rotate"),
            QStringLiteral("canvas.transform.scale"), QStringLiteral("canvas.transform.shear"), QStringLiteral("-"),
            QStringLiteral("canvas.transform.rotate90cw"), QStringLiteral("canvas.transform.rotate90ccw"),
            QStringLiteral("canvas.transform.rotate180"), QStringLiteral("canvas.transform.flipHorizontal"),
            QStringLiteral("canvas.transform.flipVertical"), QStringLiteral("-"), QStringLiteral("canvas.transformAgain") }));
}

TEST_F(CanvasContextMenu, AMasterItemCountsAsNothingOnADocumentPage)
{
    addMasterItem(QRectF(10, 10, 100, 100));
    const core::Id below = builder().addRect(QRectF(60, 60, 100, 100));
    // (20, 20) lies inside the master item alone, as the page's own shape begins at 60. (60, 80)
    // is inside the master item too, but also on the shape's left edge, so the click finds the
    // shape.
    EXPECT_EQ(menuAt(QPointF(20, 20)), kEmptyCanvasMenu);
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_EQ(menuAt(QPointF(60, 80)), kShapeMenu);
    EXPECT_EQ(selected(), QList<core::Id> { below });
}

TEST_F(CanvasContextMenu, FramesAddTheirFittingDisplayThreadAndOverrideEntries)
{
    const core::Id image = addImageFrame(QRectF(10, 10, 60, 60));
    // The first eight entries, seven edit commands and a separator, are skipped; index 8 is the
    // Transform sub-menu, just as in kShapeMenu. After the hide entry this menu adds Fitting and
    // Display Performance, which a plain shape lacks.
    EXPECT_EQ(menuAt(QPointF(40, 40)).mid(8),
        (QStringList { QStringLiteral(">Transform"),
            QStringLiteral(">Arrange"), QStringLiteral(">Select"), QStringLiteral("-"), QStringLiteral("canvas.group"),
            QStringLiteral("canvas.ungroup"), QStringLiteral("canvas.lock"), QStringLiteral("canvas.hide"),
            QStringLiteral(">Fitting"), QStringLiteral(">Display Performance"), QStringLiteral("-"),
            QStringLiteral("canvas.cornerOptions") }))
        << "the image frame";
    EXPECT_EQ(selected(), QList<core::Id> { image });
    const QMenu* display = subMenu(lastMenu(), QStringLiteral("Display Performance"));
    ASSERT_NE(display, nullptr);
    // The empty canvas has a sub-menu of the same title, so the first entry's name is checked to
    // tell the object's one apart.
    EXPECT_EQ(menuEntries(display).first(), QStringLiteral("canvas.objectDisplay.useView"));

    builder().addTextFrame(QStringLiteral("text"), QRectF(100, 10, 80, 60));
    const QStringList text = menuAt(QPointF(140, 40));
    EXPECT_EQ(text.mid(text.size() - 5),
        (QStringList { QStringLiteral("-"), QStringLiteral("canvas.textFrameOptions"), QStringLiteral(">Text Threads"),
            QStringLiteral("-"), QStringLiteral("canvas.cornerOptions") }));

    const core::Id masterItem = addMasterItem(QRectF(200, 10, 40, 40));
    // The override gives the page an object of its own in place of the master item. A right click
    // on its left edge therefore hits it, where a plain master item would count as nothing, and
    // the menu ends with the two override commands.
    const core::Id overridden = document->overrideMasterItem(builder().page(), masterItem);
    ASSERT_NE(overridden, core::kNoId);
    const QStringList override = menuAt(QPointF(200, 30));
    EXPECT_EQ(override.mid(override.size() - 2),
        (QStringList { QStringLiteral("canvas.removeOverrides"), QStringLiteral("canvas.detachFromMaster") }));
}

TEST_F(CanvasContextMenu, ARightClickHitsWithTheLeftClicksThreePixels)
{
    builder().addRect(QRectF(100, 50, 60, 60));
    struct Case
    {
        double zoom;
        double outside; ///< points left of the shape's edge
        bool hit;
    };
    // Three pixels are 2.25 points at 100 % and 0.5625 points at 400 %.
    for (const Case& c : { Case { 1.0, 2.0, true }, Case { 1.0, 2.9, false }, Case { 4.0, 0.5, true },
             Case { 4.0, 0.7, false } }) {
        // The tolerance is fixed in pixels, so the zoom decides what a distance means: 0.7 points
        // would be a hit at 100 %, but at 400 % it is 0.7 / 0.1875 = 3.7 pixels and a miss.
        showPage(0, c.zoom);
        // Each case starts with nothing selected, so the menu depends on the hit alone.
        view->selection()->clear();
        // y 80 is halfway down the shape, which runs from 50 to 110, so the distance to it is
        // purely horizontal.
        const QStringList entries = menuForPoint(QPointF(100 - c.outside, 80));
        EXPECT_EQ(entries == kShapeMenu, c.hit) << c.zoom << " " << c.outside;
        EXPECT_EQ(entries == kEmptyCanvasMenu, !c.hit) << c.zoom << " " << c.outside;
    }
}

TEST_F(CanvasContextMenu, EditingTextGivesTheTextMenuOverAnything)
{
    const core::Id frame = builder().addTextFrame(QStringLiteral("some text"), QRectF(10, 10, 150, 80));
    const core::Id shape = builder().addRect(QRectF(200, 10, 40, 40));
    ASSERT_TRUE(open->layoutService()->waitForCompletion(kTileWaitMs));
    useTool(QStringLiteral("type"));
    // Equal ends make a caret after the second character, not a range.
    ASSERT_TRUE(TextEditor::of(view)->setTextSelection(object(frame).story, 2, 2));
    // The click is inside the shape and outside the text frame, which ends at x 160. The text menu
    // comes up all the same and the shape is not selected: during text editing the object under
    // the pointer does not choose the menu.
    const QStringList entries = menuAt(QPointF(220, 30));
    EXPECT_EQ(entries,
        (QStringList { QStringLiteral("canvas.cut"), QStringLiteral("canvas.copy"), QStringLiteral("canvas.paste"),
            QStringLiteral("canvas.pasteWithoutFormatting"), QStringLiteral("-"), QStringLiteral("canvas.selectAll"),
            QStringLiteral("-"), QStringLiteral(">Insert Special Character"), QStringLiteral(">Insert White Space"),
            QStringLiteral(">Insert Break Character"), QStringLiteral("canvas.insertFootnote"),
            QStringLiteral(">Anchored Object"), QStringLiteral("canvas.goToFootnoteText"),
            QStringLiteral("canvas.goToFootnoteReference"), QStringLiteral("-"), QStringLiteral("canvas.hyperlink"),
            QStringLiteral("canvas.removeHyperlink"), QStringLiteral("-"), QStringLiteral("canvas.textFrameOptions"),
            QStringLiteral("canvas.tabs"), QStringLiteral("canvas.showHiddenCharacters") }));
    EXPECT_FALSE(selected().contains(shape));
    const QMenu* anchored = subMenu(lastMenu(), QStringLiteral("Anchored Object"));
    ASSERT_NE(anchored, nullptr);
    EXPECT_EQ(menuEntries(anchored), QStringList { QStringLiteral("canvas.anchoredObject.insert") });
    const QMenu* special = subMenu(lastMenu(), QStringLiteral("Insert Special Character"));
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(menuEntries(special).first(), QStringLiteral("canvas.insert.pageNumber"));
    EXPECT_EQ(menuEntries(special).count(QStringLiteral("-")), 4);
}

TEST_F(CanvasContextMenu, TheTableSubMenusComeOnlyWithTheCaretInACell)
{
    const core::Id frame = builder().addTextFrame(QStringLiteral("before"), QRectF(10, 10, 250, 150));
    const core::Id story = object(frame).story;
    // "before" has six characters, so offset 6 puts the table at the end of that text, in the same
    // story.
    const core::Id table = builder().addTable(story, 6, 2, 2);
    ASSERT_TRUE(open->layoutService()->waitForCompletion(kTileWaitMs));
    useTool(QStringLiteral("type"));
    ASSERT_TRUE(TextEditor::of(view)->setTextSelection(story, 2, 2));
    // The caret is in the text ahead of the table, so the menu ends as it does for plain text: a
    // table somewhere in the story is not enough.
    EXPECT_EQ(menuAt(QPointF(30, 30)).constLast(), QStringLiteral("canvas.showHiddenCharacters"));

    const core::Id cell = document->data()->table(table)->cells.constFirst().story;
    // A cell has a story of its own, so the caret is set in that story and not at an offset in the
    // frame's. The next right click is at the same point as before; the caret alone makes the
    // difference.
    ASSERT_TRUE(TextEditor::of(view)->setTextSelection(cell, 0, 0));
    const QStringList entries = menuAt(QPointF(30, 30));
    // Guards the mid() below, whose start would be negative for a shorter list.
    ASSERT_GE(entries.size(), 8);
    EXPECT_EQ(entries.mid(entries.size() - 8),
        (QStringList { QStringLiteral("-"), QStringLiteral(">Insert"), QStringLiteral(">Delete"), QStringLiteral(">Select"),
            QStringLiteral("canvas.table.mergeCells"), QStringLiteral("canvas.table.unmergeCells"),
            QStringLiteral("canvas.table.splitHorizontally"), QStringLiteral("canvas.table.splitVertically") }));
    const QMenu* insert = subMenu(lastMenu(), QStringLiteral("Insert"));
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(menuEntries(insert),
        (QStringList { QStringLiteral("canvas.table.insertRowAbove"), QStringLiteral("canvas.table.insertRowBelow"),
            QStringLiteral("canvas.table.insertColumnLeft"), QStringLiteral("canvas.table.insertColumnRight") }));
    // The menu's Row Below is the table's own, and adds a row.
    QAction* below = entryNamed(insert, QStringLiteral("canvas.table.insertRowBelow"));
    ASSERT_NE(below, nullptr);
    below->trigger();
    // The table began with two rows. It is looked up by its id again after the edit, so the count
    // is the current one.
    EXPECT_EQ(document->data()->table(table)->rows.size(), 3);
}

TEST_F(CanvasContextMenu, NoDocumentNoMenu)
{
    builder().addRect(QRectF(10, 10, 40, 40));
    // The shape is added first, while there is still a document to hold it.
    view->bindDocument(nullptr);
    ASSERT_EQ(view->document(), nullptr);
    EXPECT_EQ(rightClick(QPointF(20, 20)), nullptr);
    QMenu menu;
    // Filling a menu directly has to cope with the missing document as well: the call returns and
    // adds nothing.
    CanvasActions::of(view)->populateCanvasContextMenu(&menu, view->toolEvent(QPointF(100, 100), Qt::RightButton,
        Qt::RightButton, {}));
    EXPECT_TRUE(menu.isEmpty());
}

using RulerMenu = CanvasFrameTest;

// Each ruler's menu changes the unit of its own axis, while the zero point is one point for both
// axes and is reset here from the horizontal ruler's menu.
TEST_F(RulerMenu, SixUnitsTheZeroPointAndTheGuideCommands)
{
    attach();
    newDocument();
    show();
    session->preferences()->setVerticalUnits(core::Unit::mm);
    auto* vertical = frame->findChild<RulerWidget*>(QStringLiteral("canvasRulerV"));
    ASSERT_NE(vertical, nullptr);
    const auto openMenu = [&](RulerWidget* ruler) -> QMenu* {
        // The menu is a child of its ruler and stays after use, so the last one is deleted before
        // a new one is looked up by the same name; deleting null does nothing. Pointers from an
        // earlier call on the same ruler are invalid afterwards.
        delete ruler->findChild<QMenu*>(QStringLiteral("canvasRulerMenu"));
        const QPoint pos(ruler->width() / 2, ruler->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, ruler->mapToGlobal(pos));
        QCoreApplication::sendEvent(ruler, &event);
        return ruler->findChild<QMenu*>(QStringLiteral("canvasRulerMenu"));
    };
    QMenu* menu = openMenu(vertical);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuEntries(menu),
        (QStringList { QStringLiteral("canvas.rulerUnit.pt"), QStringLiteral("canvas.rulerUnit.p"),
            QStringLiteral("canvas.rulerUnit.in"), QStringLiteral("canvas.rulerUnit.mm"),
            QStringLiteral("canvas.rulerUnit.cm"), QStringLiteral("canvas.rulerUnit.px"), QStringLiteral("-"),
            QStringLiteral("canvas.resetZeroPoint"), QStringLiteral("canvas.rulerGuides"),
            QStringLiteral("canvas.createGuides"), QStringLiteral("-"), QStringLiteral("canvas.showGuides"),
            QStringLiteral("canvas.lockGuides"), QStringLiteral("-"), QStringLiteral("canvas.showRulers") }));
    // Collects all checked units instead of looking at mm alone, so a second check mark would show
    // up too.
    QStringList checkedUnits;
    for (const QAction* action : menu->actions())
        if (action->isChecked() && action->objectName().startsWith(QLatin1String("canvas.rulerUnit.")))
            checkedUnits.append(action->objectName());
    EXPECT_EQ(checkedUnits, QStringList { QStringLiteral("canvas.rulerUnit.mm") });
    // The zero point has not been moved yet, so there is nothing to reset.
    EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("canvas.resetZeroPoint"))->isEnabled());

    // A unit of the vertical ruler is the vertical unit alone.
    menu->findChild<QAction*>(QStringLiteral("canvas.rulerUnit.p"))->trigger();
    EXPECT_EQ(session->preferences()->verticalUnits(), core::Unit::pica);
    EXPECT_NE(session->preferences()->horizontalUnits(), core::Unit::pica);

    // The zero point is moved before the menu is opened, which is what turns its reset entry on.
    view()->setRulerOrigin(QPointF(30, 40));
    auto* horizontal = frame->findChild<RulerWidget*>(QStringLiteral("canvasRulerH"));
    menu = openMenu(horizontal);
    ASSERT_NE(menu, nullptr);
    QAction* reset = menu->findChild<QAction*>(QStringLiteral("canvas.resetZeroPoint"));
    ASSERT_TRUE(reset->isEnabled());
    reset->trigger();
    EXPECT_EQ(view()->rulerOrigin(), QPointF());
    // Triggering an action from code does not delete the menu, so a second entry of it can be
    // used.
    menu->findChild<QAction*>(QStringLiteral("canvas.rulerUnit.in"))->trigger();
    EXPECT_EQ(session->preferences()->horizontalUnits(), core::Unit::in);
    EXPECT_EQ(session->preferences()->verticalUnits(), core::Unit::pica);

    // Without a document: the units and the guide commands, no zero point.
    view()->bindDocument(nullptr);
    menu = openMenu(horizontal);
    ASSERT_NE(menu, nullptr);
    const QStringList entries = menuEntries(menu);
    // The fifteen entries listed above, less the zero point reset, leave fourteen.
    EXPECT_EQ(entries.size(), 14);
    EXPECT_FALSE(entries.contains(QStringLiteral("canvas.resetZeroPoint")));
    // No later openMenu() call clears this menu away, so it is deleted by hand.
    delete menu;
}

} // namespace
} // namespace qv::ui::test
