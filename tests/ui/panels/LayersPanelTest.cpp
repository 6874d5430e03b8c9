// The Layers panel and its list on a real Session: each command one undo step under its own
// label, the proposals of a new layer, the questions before deleting, and the list's presses,
// drags and keys with real mouse events.

#include "PanelsFixture.h"

#include "model/geometry/ObjectFactory.h"
#include "ui/panels/document/LayersListView.h"
#include "ui/panels/document/LayersPanel.h"
#include "ui/widgets/theme/Theme.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;

namespace {

// Row positions are computed from the list's own height constant, so the mouse tests follow a
// change of it. The pixel examples in this file use its present 24.
constexpr int kLayerRow = LayersListView::kRowHeight;

/// A Layers panel over a new document, shown at a size that fits its rows.
class LayersPanelTest : public PanelsTest
{
protected:
    void SetUp() override
    {
        open = newDocument(2);
        panel = std::make_unique<LayersPanel>();
        panel->attach(context);
        // The size is set before showing and the events are then run, so the list has its final
        // geometry when the tests aim at rows.
        panel->widget()->resize(280, 400);
        panel->widget()->show();
        QCoreApplication::processEvents();
    }
    // The panel goes before the fixture's destructor runs, as it was attached to the fixture's
    // context.
    void TearDown() override { panel.reset(); }

    qv::model::Document& doc() const { return *open->document(); }
    // Fetches the current data on each call. A pointer or reference taken out of it lives only as
    // long as someone still holds that data, so read it again after a change to the document.
    std::shared_ptr<const qv::model::DocumentData> data() const { return doc().data(); }
    LayersListView* view() const { return panel->view(); }
    QAction* action(const char* key) const
    {
        // The key is the last part of the action's object name: "newLayer" finds
        // "panels.layers.newLayer". An unknown key gives null.
        return panel->findChild<QAction*>(QStringLiteral("panels.layers.%1").arg(QLatin1StringView(key)));
    }
    /// The layer ids top first, as the list shows them.
    QList<Id> layersTopFirst() const
    {
        QList<Id> ids;
        // Layers are stored bottom first, so they are walked backwards. The begin and the end come
        // from separate data() calls, which is sound because nothing changes the document inside
        // the loop.
        for (auto it = data()->layers.crbegin(); it != data()->layers.crend(); ++it)
            ids.append(it->id);
        return ids;
    }
    /// Adds layers until the document has `count`, in one build step.
    void addLayersUpTo(int count)
    {
        // Does nothing when there are already enough layers, so a test can call it again with a
        // larger count.
        while (data()->layers.size() < count)
            doc().addLayer(QString(), -1);
    }
    /// A rectangle on page 0 of `layer`.
    Id addShape(Id layer, const QRectF& rect = QRectF(20, 20, 40, 40))
    {
        qv::model::PageObject shape = qv::model::makeRectObject(qv::model::ObjectKind::shape, rect);
        // addObject is told the page but not the layer, so the layer must be set on the object
        // beforehand.
        shape.layer = layer;
        return doc().addObject(shape, data()->pages.constFirst().id, true);
    }
    // The vertical centre of the row: row 0 gives y 12 and row 2 gives 2 × 24 + 12 = 60. The
    // default x of 120 lies on the name, clear of the eye and the lock.
    QPoint rowPoint(int row, int x = 120) const { return QPoint(x, row * kLayerRow + kLayerRow / 2); }
    /// A left-button drag on the list from one viewport point to another.
    void drag(const QPoint& from, const QPoint& to, bool release = true)
    {
        QWidget* viewport = view()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // The move is built by hand so that it carries the left button as held down, while no
        // button caused the event itself. One move covers the whole distance.
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &move);
        // Without the release the drag is still running on return, and the caller has to end it.
        if (release)
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }

    qv::services::OpenDocument* open = nullptr;
    std::unique_ptr<LayersPanel> panel;
};

} // namespace

TEST_F(LayersPanelTest, OneLayerCannotBeDeleted)
{
    EXPECT_EQ(panel->widget()->findChild<QLabel*>(QStringLiteral("layersStatus"))->text(), QStringLiteral("1 layer"));
    for (const char* key : { "deleteLayer", "hideOthers", "lockOthers", "mergeLayers" })
        EXPECT_FALSE(action(key)->isEnabled()) << key;
    EXPECT_FALSE(panel->widget()->findChild<QToolButton*>(QStringLiteral("layersDelete"))->isEnabled());

    QStringList messages;
    // Stands in for showing the dialog: it notes the message and answers 1 at once. The lambda
    // holds local variables by reference, so it is good for the length of this test.
    hookScope.hooks().execDialog = [&](QDialog* dialog) {
        messages.append(dialog->findChild<QLabel*>(QStringLiteral("messageText"))->text());
        return 1;
    };
    const int steps = doc().undoIndex();
    view()->setFocus();
    // Makes the layer's row current first, so that the key has something to delete. The disabled
    // action does not stop the key, which leads to a message and no undo step.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, rowPoint(0));
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(messages, QStringList { QStringLiteral("A document needs at least one layer.") });
    EXPECT_EQ(data()->layers.size(), 1);
    EXPECT_EQ(doc().undoIndex(), steps);
}

TEST_F(LayersPanelTest, ANewLayerIsProposedWithTheNextNameAndLabelColour)
{
    struct Case
    {
        int layers;
        QString name;
        int label;
    };
    // Both cases run on the same document: the first leaves four layers and the second fills up to
    // 16. Label colours start again after 16, so three layers propose label 4, and 16 layers
    // propose 16 % 16 + 1 = 1.
    for (const Case& c : { Case { 3, QStringLiteral("Layer 4"), 4 }, Case { 16, QStringLiteral("Layer 17"), 1 } }) {
        addLayersUpTo(c.layers);
        QString proposedName;
        QString proposedColour;
        hookScope.hooks().execDialog = [&](QDialog* dialog) {
            proposedName = dialog->findChild<QLineEdit*>(QStringLiteral("layerName"))->text();
            proposedColour = dialog->findChild<QComboBox*>(QStringLiteral("layerColorPreset"))->currentText();
            // Accepts the dialog with its fields untouched, so the layer created must match what
            // was proposed.
            return 1;
        };
        action("newLayer")->trigger();
        EXPECT_EQ(proposedName, c.name);
        EXPECT_EQ(proposedColour, Theme::labelName(c.label));
        ASSERT_EQ(data()->layers.size(), c.layers + 1);
        // Finding the layer through the active one also shows that the new layer became active.
        const qv::model::Layer* added = data()->layer(open->selection()->activeLayer());
        ASSERT_TRUE(added);
        EXPECT_EQ(added->name, c.name);
        // Compared as RGB values, because QColor's own equality also looks at the colour spec and
        // could differ for the same visible colour.
        EXPECT_EQ(added->color.rgb(), Theme::labelColor(c.label).rgb());
        EXPECT_EQ(doc().undoText(), QStringLiteral("New Layer"));
    }
}

TEST_F(LayersPanelTest, TheFooterAddsALayerAboveTheActiveOneInTheLabelPalette)
{
    addLayersUpTo(3);
    const Id bottom = data()->layers.constFirst().id;
    // With the bottom layer active, "above it" is index 1, which can be told apart from the top,
    // index 3.
    open->selection()->setActiveLayer(bottom);
    bool asked = false;
    // Should a dialog open after all, this records it and answers 0; the footer button must add
    // the layer without one.
    hookScope.hooks().execDialog = [&](QDialog*) {
        asked = true;
        return 0;
    };
    const int steps = doc().undoIndex();
    QTest::mouseClick(panel->widget()->findChild<QToolButton*>(QStringLiteral("layersNew")), Qt::LeftButton);
    EXPECT_FALSE(asked);
    ASSERT_EQ(data()->layers.size(), 4);
    const qv::model::Layer& added = data()->layers.at(1);
    EXPECT_EQ(open->selection()->activeLayer(), added.id);
    // The same palette as the dialog's proposal: label colour 4 after three layers.
    EXPECT_EQ(added.color.rgb(), Theme::labelColor(4).rgb());
    // The insertion, the colour and the new active layer together may add no more than one step.
    EXPECT_EQ(doc().undoIndex(), steps + 1);
    EXPECT_EQ(doc().undoText(), QStringLiteral("New Layer"));
}

TEST_F(LayersPanelTest, ADuplicatedLockedLayerEndsLockedAboveWithUniqueNameAndOneCopyOfEachObject)
{
    const Id source = data()->layers.constFirst().id;
    // Stays on the layer as a loose object, while a copy of it goes into the frame below. The
    // duplicate thus meets both kinds: an object on its own and one inside a frame.
    const Id shape = addShape(source);
    // A frame holding a shape: its copy brings the content, which must not be copied twice.
    qv::model::PageObject frame
        = qv::model::makeRectObject(qv::model::ObjectKind::graphicFrame, QRectF(100, 100, 80, 80));
    const Id frameId = doc().addObject(frame, data()->pages.constFirst().id, true);
    // pasteInto returns 0 when nothing was pasted, and the count below would then prove nothing
    // about nested content.
    ASSERT_NE(doc().pasteInto(frameId, doc().copyObjects({ shape })), 0u);
    const int objectsBefore = int(data()->objects.size());
    // The document's data is read-only, so the layer is copied, changed and handed back. It is
    // locked after the objects are in place, so that adding them is not affected by the lock.
    qv::model::Layer locked = *data()->layer(source);
    locked.locked = true;
    doc().setLayerOptions(locked);

    // Taken after the lock was set, so the difference is the duplication alone.
    const int steps = doc().undoIndex();
    action("duplicateLayer")->trigger();
    ASSERT_EQ(data()->layers.size(), 2);
    const qv::model::Layer& copy = data()->layers.at(1);
    EXPECT_EQ(copy.name, QStringLiteral("%1 copy").arg(locked.name));
    EXPECT_TRUE(copy.locked);
    EXPECT_EQ(doc().undoIndex(), steps + 1);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Duplicate Layer"));
    // The shape, the frame and its content make 3 objects, so 6 are expected. Had the content been
    // copied with its frame and once more by itself, there would be 7.
    EXPECT_EQ(int(data()->objects.size()), 2 * objectsBefore) << "every object copied exactly once";
    int onCopy = 0;
    for (const auto& object : std::as_const(data()->objects))
        onCopy += object->layer == copy.id ? 1 : 0;
    // The total alone would not notice a copy left on the source layer, so the copies are counted
    // by layer as well.
    EXPECT_EQ(onCopy, objectsBefore);

    // Tools find layers by name: a second copy gets a name of its own.
    open->selection()->setActiveLayer(source);
    // The source was made active again, so this copy starts from the same name as the first one.
    // Both copies lie above the source, at indexes 1 and 2.
    action("duplicateLayer")->trigger();
    ASSERT_EQ(data()->layers.size(), 3);
    EXPECT_NE(data()->layers.at(1).name, data()->layers.at(2).name);
}

TEST_F(LayersPanelTest, DeletingAsksOnlyWhenTheLayersHoldObjects)
{
    addLayersUpTo(3);
    const Id full = data()->layers.at(0).id;
    const Id empty = data()->layers.at(1).id;
    addShape(full);
    int asked = 0;
    // The hook reads this by reference, so changing it later changes the answer: 0 stands for
    // closing the question without a button, 1 for confirming it.
    int answer = 0;
    hookScope.hooks().execDialog = [&](QDialog* dialog) {
        ++asked;
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("messageText"))->text(),
            QStringLiteral("The layer \"%1\" has objects on it. Delete the layer and its objects?")
                .arg(data()->layer(full)->name));
        return answer;
    };
    // The action works on the selected layers, so the target is selected first.
    panel->selectLayer(full, {});
    action("deleteLayer")->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(data()->layer(full)) << "closed without a button: nothing deleted";
    answer = 1;
    // The refused attempt left the layer selected, so the same action can be repeated without
    // selecting it again.
    action("deleteLayer")->trigger();
    EXPECT_FALSE(data()->layer(full));
    EXPECT_EQ(doc().undoText(), QStringLiteral("Delete Layer"));

    panel->selectLayer(empty, {});
    action("deleteLayer")->trigger();
    // The count is still 2 from the questions about the full layer.
    EXPECT_EQ(asked, 2) << "an empty layer goes without a question";
    EXPECT_FALSE(data()->layer(empty));
}

TEST_F(LayersPanelTest, LayerOptionsWithoutChangesAddNoStepAndAChangeIsOne)
{
    const Id layer = data()->layers.constFirst().id;
    // Confirms the dialog without touching a field; options equal to the old ones must not add a
    // step.
    hookScope.hooks().execDialog = [](QDialog*) { return 1; };
    const int steps = doc().undoIndex();
    panel->layerOptionsDialog(layer);
    EXPECT_EQ(doc().undoIndex(), steps);

    hookScope.hooks().execDialog = [](QDialog* dialog) {
        // The spaces around the name are there to show that it is trimmed before it is stored.
        dialog->findChild<QLineEdit*>(QStringLiteral("layerName"))->setText(QStringLiteral("  Art  "));
        return 1;
    };
    // A double-click on the name opens the options.
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, rowPoint(0));
    EXPECT_EQ(data()->layer(layer)->name, QStringLiteral("Art"));
    // Counted from the same start as above, so it also confirms that the first, unchanged dialog
    // added nothing.
    EXPECT_EQ(doc().undoIndex(), steps + 1);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Layer Options"));
}

TEST_F(LayersPanelTest, TheEyeAndLockToggleAndAnOutsideUndoRefreshesTheList)
{
    const Id layer = data()->layers.constFirst().id;
    // The click point is asked from the view, so the test does not depend on where the icons sit
    // in the row.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->eyeRect(0).center());
    EXPECT_FALSE(data()->layer(layer)->visible);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Hide Layer"));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->lockRect(0).center());
    EXPECT_TRUE(data()->layer(layer)->locked);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Lock Layer"));

    // Goes straight to the document, past the panel. No events are run before the row checks, so
    // the list must have refreshed by the time the call returns.
    doc().addLayer(QStringLiteral("Outside"), -1);
    EXPECT_EQ(view()->rows().size(), 2);
    ASSERT_TRUE(open->undo());
    EXPECT_EQ(view()->rows().size(), 1);
    EXPECT_EQ(panel->widget()->findChild<QLabel*>(QStringLiteral("layersStatus"))->text(), QStringLiteral("1 layer"));
}

TEST_F(LayersPanelTest, DraggingTheBottomLayerAboveTheTopMovesItToTheTop)
{
    addLayersUpTo(3);
    const QList<Id> before = layersTopFirst();
    // From the centre of the last row, y 60, to y 2, in the upper half of the first row, so the
    // drop falls before it. The others keep their order: 0, 1, 2 becomes 2, 0, 1.
    drag(rowPoint(2), QPoint(120, 2));
    EXPECT_EQ(layersTopFirst(), (QList<Id> { before.at(2), before.at(0), before.at(1) }));
    EXPECT_EQ(doc().undoText(), QStringLiteral("Move Layer"));

    // And the top one below the last block goes to the bottom.
    drag(rowPoint(0), rowPoint(2, 120) + QPoint(0, kLayerRow / 2 - 1));
    // The drop was at y 60 + 11 = 71, the last pixel of the third row, so it counts as below that
    // row. The move undoes the first one, and the starting order is back.
    EXPECT_EQ(layersTopFirst(), (QList<Id> { before.at(0), before.at(1), before.at(2) }));
}

TEST_F(LayersPanelTest, AnObjectDropsBeforeOrAfterTheRowItLandsOnAndEscapeDropsNothing)
{
    const Id layer = data()->layers.constFirst().id;
    const Id a = addShape(layer, QRectF(0, 0, 10, 10));
    const Id b = addShape(layer, QRectF(20, 0, 10, 10));
    const Id c = addShape(layer, QRectF(40, 0, 10, 10));
    panel->setLayerExpanded(layer, true);
    // A newer object lies above the older ones, so the last one added is listed first. Row 0 is
    // the layer itself, and the objects take rows 1 to 3.
    ASSERT_EQ(panel->layerObjects(layer), (QList<Id> { c, b, a }));
    ASSERT_EQ(view()->rows().size(), 4);

    // c (row 1) onto the lower half of a (row 3): after a, the bottom of the stack.
    drag(rowPoint(1), rowPoint(3) + QPoint(0, 6));
    // Row 3 covers y 72 to 95 with its centre at 84; 6 px further down is y 90, in the lower half.
    EXPECT_EQ(panel->layerObjects(layer), (QList<Id> { b, a, c }));
    EXPECT_EQ(doc().undoText(), QStringLiteral("Arrange"));
    // c (row 3) onto the upper half of b (row 1): before b, the top.
    drag(rowPoint(3), rowPoint(1) - QPoint(0, 6));
    // The mirrored case: the centre of row 1 is y 36, and 6 px up is y 30, in its upper half.
    EXPECT_EQ(panel->layerObjects(layer), (QList<Id> { c, b, a }));

    // Escape mid-drag leaves the document and the stack alone.
    const int steps = doc().undoIndex();
    // The same drag that moved c to the bottom earlier, but the button stays down, so Escape
    // arrives while the drag is running.
    drag(rowPoint(1), rowPoint(3) + QPoint(0, 6), false);
    EXPECT_EQ(view()->dragKind(), LayersListView::DragKind::MoveObject);
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_EQ(view()->dragKind(), LayersListView::DragKind::None);
    // The button still has to come up after Escape. This late release must not be taken for a
    // drop.
    QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, rowPoint(3));
    EXPECT_EQ(doc().undoIndex(), steps);
    EXPECT_EQ(panel->layerObjects(layer), (QList<Id> { c, b, a }));
}

TEST_F(LayersPanelTest, AnObjectDroppedOnAnotherLayerMovesThere)
{
    addLayersUpTo(2);
    const Id bottom = data()->layers.at(0).id;
    const Id top = data()->layers.at(1).id;
    const Id shape = addShape(bottom);
    // The top layer stays collapsed and takes one row, so the shape ends up in row 2.
    panel->setLayerExpanded(bottom, true);
    // Rows: top layer, bottom layer, its shape.
    ASSERT_EQ(view()->rows().size(), 3);
    // Dropped on the middle of a layer's row, the object changes its layer instead of its place in
    // the stack.
    drag(rowPoint(2), rowPoint(0));
    EXPECT_EQ(data()->object(shape)->layer, top);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Move to Layer"));
}

TEST_F(LayersPanelTest, FortyRowsInTwoHundredPixelsScrollToSevenHundredSixty)
{
    addLayersUpTo(40);
    view()->setFixedHeight(200);
    QCoreApplication::processEvents();
    // The scroll range depends on the viewport and not on the view, so this makes sure no border
    // or other scroll bar takes away any of the 200 px.
    ASSERT_EQ(view()->viewport()->height(), 200);
    const QScrollBar* bar = view()->verticalScrollBar();
    EXPECT_EQ(bar->minimum(), 0);
    // 40 rows × 24 px = 960 px of content, less the 200 px visible, leaves 760.
    EXPECT_EQ(bar->maximum(), 760);
    EXPECT_EQ(bar->singleStep(), 24);
    EXPECT_EQ(bar->pageStep(), 200);
}

TEST_F(LayersPanelTest, SelectedLayersMergeHideAndLockOthersAndFollowAnOutsideActiveLayer)
{
    addLayersUpTo(3);
    const Id bottom = data()->layers.at(0).id;
    const Id middle = data()->layers.at(1).id;
    const Id top = data()->layers.at(2).id;
    const Id shape = addShape(bottom);
    panel->selectLayer(middle, {});
    // Shift extends the selection from the middle layer down to the bottom one; the result is
    // listed top first.
    panel->selectLayer(bottom, Qt::ShiftModifier);
    EXPECT_EQ(panel->selectedLayers(), (QList<Id> { middle, bottom }));
    EXPECT_TRUE(action("mergeLayers")->isEnabled());

    // The others are the layers outside the selection, here the top one. Both selected layers must
    // keep their state.
    action("hideOthers")->trigger();
    EXPECT_FALSE(data()->layer(top)->visible);
    EXPECT_TRUE(data()->layer(bottom)->visible);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Hide Others"));
    action("lockOthers")->trigger();
    EXPECT_TRUE(data()->layer(top)->locked);
    EXPECT_FALSE(data()->layer(middle)->locked);

    action("mergeLayers")->trigger();
    // The bottom layer goes and the middle one survives, so the shape must change layers and not
    // vanish with its old one.
    EXPECT_FALSE(data()->layer(bottom));
    EXPECT_EQ(data()->object(shape)->layer, middle);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Merge Layers"));

    // An active layer set from outside drops the further selected ones.
    panel->selectLayer(top, Qt::ControlModifier);
    // Control added the top layer to the one left by the merge, which gives two. Without this the
    // next check could pass with nothing to drop.
    EXPECT_EQ(panel->selectedLayers().size(), 2);
    const Id outside = doc().addLayer(QStringLiteral("Outside"), 0);
    open->selection()->setActiveLayer(outside);
    EXPECT_EQ(panel->selectedLayers(), QList<Id> { outside });
}

TEST_F(LayersPanelTest, SelectItemsOnAHiddenLayerSelectsNothing)
{
    const Id layer = data()->layers.constFirst().id;
    const Id shape = addShape(layer);
    // Run once while the layer is visible, so that the empty result later is due to hiding it. It
    // also leaves a selection that the second run must clear, not merely keep.
    action("selectItems")->trigger();
    EXPECT_EQ(open->selection()->objects(), QList<Id> { shape });
    ASSERT_TRUE(panel->toggleLayerVisible(layer));
    action("selectItems")->trigger();
    EXPECT_TRUE(open->selection()->objects().isEmpty());
}

TEST_F(LayersPanelTest, RestackingAmongEqualStackValuesStepsInOneArrangeStep)
{
    const Id layer = data()->layers.constFirst().id;
    QList<Id> shapes;
    for (int i = 0; i < 3; ++i)
        shapes.append(addShape(layer, QRectF(20 * i, 0, 10, 10)));
    // Gives all three objects the same z, so z alone no longer says which one is above. A move
    // that just swapped two z values would change nothing here.
    for (const Id id : std::as_const(shapes))
        doc().editObject(id, QStringLiteral("Same z"), [](qv::model::PageObject& object) {
            object.z = 5;
            return true;
        });
    panel->setLayerExpanded(layer, true);
    const QList<Id> before = panel->layerObjects(layer);
    // Taken after the edits that set z, since those add steps of their own.
    const int steps = doc().undoIndex();
    // Takes the lowest object to place 0, the top. However many objects need a new z for that, it
    // has to stay one step.
    EXPECT_TRUE(panel->moveObjectInStack(before.constLast(), 0));
    EXPECT_EQ(panel->layerObjects(layer).constFirst(), before.constLast());
    EXPECT_EQ(doc().undoIndex(), steps + 1);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Arrange"));
}

TEST_F(LayersPanelTest, KeysMoveTheCurrentRowAndSelectTheLayersTheyReach)
{
    addLayersUpTo(3);
    // No layer is expanded, so the row numbers equal the indexes in this list.
    const QList<Id> top = layersTopFirst();
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Home);
    EXPECT_EQ(open->selection()->activeLayer(), top.at(0));
    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(open->selection()->activeLayer(), top.at(1));
    QTest::keyClick(view(), Qt::Key_End);
    // End has already reached the last row, so a further Down must neither wrap to the first row
    // nor run past the end.
    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(view()->currentIndex(), 2) << "the last row stays current";
    EXPECT_EQ(open->selection()->activeLayer(), top.at(2));
    // The keys from here on act on the current row, which is still the bottom layer: Space toggles
    // its visibility, Right expands it and Left collapses it.
    QTest::keyClick(view(), Qt::Key_Space);
    EXPECT_FALSE(data()->layer(top.at(2))->visible);
    QTest::keyClick(view(), Qt::Key_Right);
    // The layer holds no objects, and it can be expanded all the same.
    EXPECT_TRUE(panel->isLayerExpanded(top.at(2)));
    QTest::keyClick(view(), Qt::Key_Left);
    EXPECT_FALSE(panel->isLayerExpanded(top.at(2)));
}
