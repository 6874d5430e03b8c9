// The panel base on a real Session: binding, notifications, one undo step per edit and per drag,
// and the chrome every panel shares.

#include "PanelsFixture.h"

#include "model/geometry/ObjectFactory.h"
#include "services/settings/Preferences.h"
#include "ui/panels/base/PanelBase.h"
#include "ui/panels/base/ValueField.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;

namespace {

/// A panel that records its virtual operations and has one value field.
class ProbePanel : public PanelBase
{
public:
    // The id "probe" is the part that the object names of the panel, its actions, menu and widget
    // are built from; NamesActionsMenusAndChrome checks them. The key sequence is empty, so the
    // panel claims no shortcut.
    explicit ProbePanel(QObject* parent = nullptr)
        : PanelBase(QStringLiteral("probe"), QStringLiteral("Probe"), QKeySequence(), parent)
    {
        // Created without a parent and handed over through setWidget. Unless a dock adopts it, it
        // is deleted along with the panel.
        auto* root = new QWidget;
        field = new ValueField(root);
        (new QVBoxLayout(root))->addWidget(field);
        setWidget(root);
    }

    // Holds documentBound and refresh in the order they ran, so a test can check sequence as well
    // as number.
    QStringList calls;
    QList<QByteArray> keys;
    QList<qv::services::OpenDocument*> bound;
    // A child of the root widget, not owned through this pointer. The drag test deletes it on
    // purpose, after which the pointer must not be used.
    ValueField* field = nullptr;

    using PanelBase::documentConnections;

protected:
    // Stores the document bound at the moment of the call, null included, so a test can see what
    // the panel pointed to while a document was closing.
    void documentBound() override
    {
        calls.append(QStringLiteral("bound"));
        bound.append(boundDocument());
    }
    // The probe does not override documentChanged, so a document edit arrives here through the
    // base class's default.
    void refresh() override { calls.append(QStringLiteral("refresh")); }
    void stateChanged(const QByteArray& key) override { keys.append(key); }
};

/// Renames the first layer: an edit that changes the document.
void renameLayer(qv::model::Document& document, const QString& name)
{
    // This is a copy; the document does not change until setLayerOptions takes it. Passing the
    // name the layer already has is how the tests make an edit without effect.
    qv::model::Layer layer = document.data()->layers.constFirst();
    layer.name = name;
    document.setLayerOptions(layer);
}

using PanelBaseTest = PanelsTest;

} // namespace

TEST_F(PanelBaseTest, FollowsTheActiveDocument)
{
    ProbePanel panel;
    panel.attach(context);
    // Attaching binds and refreshes even with no document open, in that order, so a panel has to
    // cope with a null document from the start.
    EXPECT_EQ(panel.calls, (QStringList { QStringLiteral("bound"), QStringLiteral("refresh") }));
    EXPECT_EQ(panel.document(), nullptr);

    qv::services::OpenDocument* first = newDocument();
    qv::services::OpenDocument* second = newDocument();
    session->setActiveDocument(first);
    ASSERT_EQ(panel.boundDocument(), first);
    panel.calls.clear();

    // Closing another document changes nothing; switching and closing the bound one rebind.
    session->setActiveDocument(second);
    EXPECT_EQ(panel.boundDocument(), second);
    session->setActiveDocument(first);
    // Cleared after the switches, so that whatever is recorded next comes from closing documents
    // alone.
    panel.calls.clear();
    panel.bound.clear();
    // The closed document is not the active one, so the panel must neither rebind nor lose its
    // document.
    closeDocument(second);
    EXPECT_EQ(panel.boundDocument(), first);
    EXPECT_TRUE(panel.bound.isEmpty());
    closeDocument(first);
    EXPECT_EQ(panel.boundDocument(), nullptr);
    EXPECT_EQ(panel.document(), nullptr);
    // Guards constFirst() below, which must not be called on an empty list.
    ASSERT_FALSE(panel.bound.isEmpty());
    EXPECT_EQ(panel.bound.constFirst(), nullptr); // rebound before the document went
}

TEST_F(PanelBaseTest, TurnsSignalsIntoItsOperations)
{
    qv::services::OpenDocument* open = newDocument();
    ProbePanel panel;
    panel.attach(context);
    // Drops the entries made by attaching, so the comparison below sees the rename alone.
    panel.calls.clear();

    renameLayer(*open->document(), QStringLiteral("Renamed"));
    EXPECT_EQ(panel.calls, QStringList { QStringLiteral("refresh") }); // documentChanged's default
    open->selection()->setActivePage(open->document()->data()->pages.constFirst().id);
    session->preferences()->setHorizontalUnits(qv::core::Unit::cm);
    // The rename accounts for one entry, so setting the active page and changing the unit add just
    // one more between them.
    EXPECT_EQ(panel.calls.size(), 2);

    uiState.setProperty("qv.strokeFocus", true);
    uiState.setProperty("foo", 1);
    uiState.setTool(QStringLiteral("type"));
    // "foo" is set between the other two and is not reported. The tool arrives under the plain key
    // "tool", without the "qv." prefix.
    EXPECT_EQ(panel.keys, (QList<QByteArray> { "qv.strokeFocus", "tool" }));
    EXPECT_EQ(uiState.property("foo").toInt(), 1); // the state still took it

    EXPECT_EQ(panel.horizontalUnit(), qv::core::Unit::cm);
    // The stroke unit stays in points although the horizontal unit has just become centimetres:
    // the two are separate.
    EXPECT_EQ(panel.strokeUnit(), qv::core::Unit::pt);
    EXPECT_TRUE(panel.colorEngine());
}

TEST_F(PanelBaseTest, EditsAreOneStepAndReadOnlyIsRefused)
{
    qv::services::OpenDocument* open = newDocument();
    qv::model::Document* document = open->document();
    ProbePanel panel;
    panel.attach(context);
    int changes = 0;
    // Counts the notifications, which must be grouped like the undo steps: two renames in one
    // transaction, one signal.
    QObject::connect(document, &qv::model::Document::changed, [&] { ++changes; });
    const int steps = int(document->undoLabels().size());

    EXPECT_TRUE(panel.editInTransaction(QStringLiteral("Two Renames"), [](qv::model::Document& d) {
        renameLayer(d, QStringLiteral("A"));
        renameLayer(d, QStringLiteral("B"));
    }));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(document->undoLabels().size(), steps + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Two Renames"));

    // An edit that changes nothing adds no step.
    EXPECT_FALSE(panel.editInTransaction(QStringLiteral("Same"), [](qv::model::Document& d) { renameLayer(d, QStringLiteral("B")); }));
    EXPECT_EQ(document->undoLabels().size(), steps + 1);

    // Inside an open macro the edit joins it, and says whether it changed anything.
    document->beginMacro(QStringLiteral("Outer"), 0);
    // The result is judged for each edit, not for the macro around it: B to C is a change, while
    // the second call finds C already there and returns false although the macro has changes in
    // it.
    EXPECT_TRUE(panel.editInTransaction(QStringLiteral("Inner"), [](qv::model::Document& d) { renameLayer(d, QStringLiteral("C")); }));
    EXPECT_FALSE(panel.editInTransaction(QStringLiteral("Inner"), [](qv::model::Document& d) { renameLayer(d, QStringLiteral("C")); }));
    EXPECT_TRUE(document->endMacro());
    EXPECT_EQ(document->undoText(), QStringLiteral("Outer"));

    document->setReadOnly(true);
    // Shows that the refusal comes before the callback is run, not after its edits have failed one
    // by one.
    bool ran = false;
    EXPECT_FALSE(panel.editInTransaction(QStringLiteral("Nope"), [&](qv::model::Document&) { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(document->isInMacro());
    // Exactly one message: the edit without effect further up returned false too, but gave no
    // hint.
    EXPECT_EQ(hints, QStringList { QStringLiteral("This document is read-only.") });
}

TEST_F(PanelBaseTest, ADragIsOneStepWhateverEndsIt)
{
    qv::services::OpenDocument* open = newDocument();
    qv::model::Document* document = open->document();
    ProbePanel panel;
    panel.attach(context);
    const int steps = int(document->undoLabels().size());

    // Twenty values in one drag: one step under the first label.
    panel.beginScrub(QStringLiteral("Layer Name"), panel.field);
    // A second begin during a drag is ignored. The step keeps the label "Layer Name", and the
    // single endScrub below is enough to close it.
    panel.beginScrub(QStringLiteral("Other"));
    // The last name set is "Drag 19", which the undo further down must bring back.
    for (int i = 0; i < 20; ++i)
        renameLayer(*document, QStringLiteral("Drag %1").arg(i));
    panel.endScrub();
    EXPECT_FALSE(document->isInMacro());
    EXPECT_EQ(document->undoLabels().size(), steps + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Layer Name"));

    // Undo mid-drag closes the drag first and undoes it whole.
    panel.beginScrub(QStringLiteral("Undone"));
    renameLayer(*document, QStringLiteral("Undone 1"));
    renameLayer(*document, QStringLiteral("Undone 2"));
    // The undo is asked of the open document while the drag's macro is still open. The drag has to
    // end first, so that both renames form one finished step that can be undone as a whole.
    EXPECT_TRUE(open->undo());
    EXPECT_FALSE(panel.isScrubbing());
    EXPECT_EQ(document->data()->layers.constFirst().name, QStringLiteral("Drag 19"));

    // A document switch mid-drag closes the step on the old document.
    panel.beginScrub(QStringLiteral("Switched"));
    renameLayer(*document, QStringLiteral("Switched"));
    // The old document stays open, so its undo state can still be checked after the switch.
    qv::services::OpenDocument* other = newDocument();
    session->setActiveDocument(other);
    EXPECT_FALSE(document->isInMacro());
    EXPECT_EQ(document->undoText(), QStringLiteral("Switched"));
    // Binds the panel to the first document again, since the drags below are checked there.
    session->setActiveDocument(open);

    // The field hidden, or deleted, mid-drag: the step closes, later edits are steps of their own.
    const QList<std::function<void()>> endings = { [&] { panel.widget()->hide(); },
        [&] { delete panel.field; } };
    // Hiding a widget that is not visible sends no hide event, so without this the first ending
    // would not reach the panel.
    panel.widget()->show();
    for (const auto& ending : endings) {
        panel.beginScrub(QStringLiteral("Field Gone"), panel.field);
        // The number of undo steps makes the name differ on each pass, as every pass adds a step.
        // With a repeated name the second rename would change nothing.
        renameLayer(*document, QStringLiteral("Gone %1").arg(document->undoLabels().size()));
        // No endScrub follows; the loss of the field alone must close the macro. Deleting comes
        // last in the list because the field is gone afterwards.
        ending();
        EXPECT_FALSE(document->isInMacro());
        EXPECT_FALSE(panel.isScrubbing());
    }
    const int before = int(document->undoLabels().size());
    renameLayer(*document, QStringLiteral("Later"));
    // Had a drag been left open, this rename would have joined its step instead of adding one.
    EXPECT_EQ(document->undoLabels().size(), before + 1);
}

TEST_F(PanelBaseTest, NamesActionsMenusAndChrome)
{
    // Allocated on the heap so that the test can delete it midway and see the panel, its child, go
    // with it. The QPointer turns null when that happens.
    auto* owner = new QObject;
    QPointer<ProbePanel> panel = new ProbePanel(owner);
    EXPECT_EQ(panel->objectName(), QStringLiteral("panel.probe"));
    EXPECT_EQ(panel->showAction()->objectName(), QStringLiteral("panels.show.probe"));
    EXPECT_EQ(panel->flyoutMenu()->objectName(), QStringLiteral("flyout.probe"));
    EXPECT_EQ(panel->widget()->objectName(), QStringLiteral("panelWidget.probe"));
    // qobject_cast finds an interface only if the class declares it to Qt's meta-object system,
    // which a plain static_cast would not reveal.
    EXPECT_EQ(qobject_cast<IPanel*>(panel.data()), static_cast<IPanel*>(panel.data()));

    const QList<MenuPlacement> only = panel->menuActions();
    // A new panel offers a single menu entry, its own show action in the Window menu. The check
    // also protects the constFirst() calls below.
    ASSERT_EQ(only.size(), 1);
    EXPECT_EQ(only.constFirst().menu, QStringLiteral("Window"));
    EXPECT_EQ(only.constFirst().action, panel->showAction());
    QAction* add = panel->createAction(QStringLiteral("addPage"), QStringLiteral("Add Page"));
    EXPECT_EQ(add->objectName(), QStringLiteral("panels.probe.addPage"));
    EXPECT_TRUE(add->shortcut().isEmpty());
    panel->placeInMenu(QStringLiteral("Layout"), QStringLiteral("pages"), add);
    EXPECT_EQ(panel->menuActions().size(), 2);

    int handled = 0;
    QAction* flyout = panel->addFlyoutAction(QStringLiteral("go"), QStringLiteral("Go"), [&] { ++handled; });
    QToolButton* button = panel->createFlyoutButton(panel->widget());
    EXPECT_EQ(button->objectName(), QStringLiteral("flyoutButton.probe"));
    // Stands in for running the menu, which would wait for a user. It answers with the first
    // action, and the button is then expected to trigger that action once.
    panelUiHooks().execMenu = [&](QMenu* menu) { return menu->actions().constFirst(); };
    button->click();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(flyout->objectName(), QStringLiteral("panels.probe.go"));

    panel->showSelf();
    EXPECT_TRUE(shownPanels.isEmpty()); // not attached: no callback yet
    panel->attach(context);
    panel->showAction()->trigger();
    EXPECT_EQ(shownPanels, QStringList { QStringLiteral("probe") });

    // Kept before wrapping, because widget() returns the scroll area from then on.
    QWidget* content = panel->widget();
    panel->wrapInScrollArea();
    // Repeated on purpose: the second call must not put one scroll area inside another, which is
    // why the area's widget is still compared with the original content.
    panel->wrapInScrollArea();
    auto* area = qobject_cast<QScrollArea*>(panel->widget());
    ASSERT_TRUE(area);
    EXPECT_EQ(area->widget(), content);
    // The outermost widget carries the "panelWidget" name. The area takes it over, and the content
    // is renamed so that the two stay distinct for lookups by name.
    EXPECT_EQ(area->objectName(), QStringLiteral("panelWidget.probe"));
    EXPECT_EQ(content->objectName(), QStringLiteral("panelContent.probe"));

    // A widget never docked goes with the panel; a docked one stays with its dock.
    QPointer<QWidget> undocked = panel->widget();
    delete owner;
    EXPECT_TRUE(panel.isNull());
    EXPECT_TRUE(undocked.isNull());
    // Acts as the dock. Once it is the parent of the panel's widget it owns that widget, and
    // deletes it when the test ends.
    QWidget dock;
    auto* docked = new ProbePanel;
    docked->widget()->setParent(&dock);
    QPointer<QWidget> kept = docked->widget();
    // This panel has no parent and must be deleted by hand. Its widget survives because it now has
    // a parent, unlike the one above.
    delete docked;
    EXPECT_FALSE(kept.isNull());
}
