// The Object and View rows and the tool actions of the canvas command table over a real view and
// document: what enables and checks them, what they change in the document and its undo list,
// and the tools panel moving the tool check.

#include "CommandTestSupport.h"

#include "model/ObjectAppearance.h"
#include "model/story/Story.h"
#include "services/layout/LayoutService.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/actions/CanvasActions.h"
#include "ui/canvas/commands/GuideCommands.h"
#include "ui/canvas/commands/PaintCommands.h"
#include "ui/canvas/frame/ToolsPanel.h"
#include "ui/canvas/text/TextEditor.h"

#include <QAction>
#include <QSignalSpy>
#include <QToolButton>

namespace qv::ui::test {
namespace {

/// The Object rows enabled exactly by `objectsSelected`.
const QStringList& objectsSelectedRows()
{
    // The list is built on the first call and the reference stays valid afterwards, so callers may
    // loop over it directly. canvas.group is absent because a single selected object does not
    // enable it.
    static const QStringList ids = { QStringLiteral("canvas.transform.move"), QStringLiteral("canvas.transform.rotate"),
        QStringLiteral("canvas.transform.scale"), QStringLiteral("canvas.transform.shear"),
        QStringLiteral("canvas.transform.rotate90cw"), QStringLiteral("canvas.transform.rotate90ccw"),
        QStringLiteral("canvas.transform.rotate180"), QStringLiteral("canvas.transform.flipHorizontal"),
        QStringLiteral("canvas.transform.flipVertical"), QStringLiteral("canvas.bringToFront"),
        QStringLiteral("canvas.bringForward"), QStringLiteral("canvas.sendBackward"), QStringLiteral("canvas.sendToBack"),
        QStringLiteral("canvas.lock"), QStringLiteral("canvas.hide"), QStringLiteral("canvas.cornerOptions") };
    return ids;
}

// Shared fixture for the Object and View rows: the aliases ObjectRows and ViewRows name this same
// class, so googletest reports two suites without a second set of helpers. The helpers look an
// action up by id on each call and keep no pointer to it.
class TableRowsTest : public CanvasCommandTest
{
protected:
    CanvasActions* table() const { return CanvasActions::of(view); }
    QAction* row(const char* id) const
    {
        // A missing id is recorded as a failure here but does not stop the test, and null is still
        // returned, so callers have to check the pointer. That is why enabled() returning false
        // for a misspelt id cannot pass unnoticed: the expectation in this method has already
        // failed.
        QAction* action = table()->action(QLatin1String(id));
        EXPECT_NE(action, nullptr) << id;
        return action;
    }
    bool enabled(const char* id) const { return row(id) && row(id)->isEnabled(); }
    bool checked(const char* id) const { return row(id) && row(id)->isChecked(); }
    /// Triggers a row as a menu does; false when it was disabled.
    bool run(const char* id) const
    {
        // QAction::trigger() gives the caller no result, so the enabled state is tested first and
        // reported. ASSERT_TRUE(run(...)) therefore stops a test at a row that is off, instead of
        // letting later checks fail for a less obvious reason.
        QAction* action = row(id);
        if (!action || !action->isEnabled())
            return false;
        action->trigger();
        return true;
    }
    /// A laid-out text frame and a caret in its story.
    core::Id editText(const QRectF& rect)
    {
        // The order matters: the frame is laid out first, then the type tool is chosen, then the
        // caret is set. The range from 2 to 2 is empty, which makes it a caret between the second
        // and third characters and not a selection.
        const core::Id frame = builder().addTextFrame(QStringLiteral("some text"), rect);
        EXPECT_TRUE(open->layoutService()->waitForCompletion(kTileWaitMs));
        useTool(QStringLiteral("type"));
        EXPECT_TRUE(TextEditor::of(view)->setTextSelection(object(frame).story, 2, 2));
        return frame;
    }
    /// The ids of the checked actions among `prefix` + each of `suffixes`.
    QStringList checkedAmong(const QString& prefix, const QStringList& suffixes) const
    {
        // The result keeps the order of `suffixes`, so comparing it with a one-element list proves
        // both that the expected row is checked and that none of the others is. Unlike row(), an
        // id the table does not know is skipped here without a failure.
        QStringList on;
        for (const QString& suffix : suffixes)
            if (QAction* action = table()->action(prefix + suffix); action && action->isChecked())
                on.append(suffix);
        return on;
    }
};

using ObjectRows = TableRowsTest;

TEST_F(ObjectRows, EditingTextDisablesTheObjectRows)
{
    // Two objects are needed because canvas.group is checked along with the other rows. Seeing the
    // rows enabled first gives the later disabled checks their meaning: the same ids have to
    // change state.
    const core::Id a = builder().addRect(QRectF(10, 10, 40, 40));
    const core::Id b = builder().addRect(QRectF(60, 10, 40, 40));
    select({ a, b });
    for (const QString& id : objectsSelectedRows())
        EXPECT_TRUE(table()->action(id)->isEnabled()) << id.toStdString();
    EXPECT_TRUE(enabled("canvas.group"));

    // The returned frame id is ignored, since only the caret it leaves behind matters for the
    // rows.
    editText(QRectF(120, 20, 150, 100));
    // The anchored-object row is the one Object row that wants the caret.
    EXPECT_TRUE(enabled("canvas.anchoredObject.insert"));
    // The checks below would say nothing about text editing if the editor were not active, so the
    // test stops here in that case.
    ASSERT_TRUE(TextEditor::of(view)->isActive());
    for (const QString& id : objectsSelectedRows())
        EXPECT_FALSE(table()->action(id)->isEnabled()) << id.toStdString();
    for (const char* id : { "canvas.group", "canvas.transformAgain", "canvas.selectNextObject", "canvas.fit.center" })
        EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(ObjectRows, GroupWantsTwoObjectsUngroupAGroup)
{
    const core::Id a = builder().addRect(QRectF(10, 10, 40, 40));
    const core::Id b = builder().addRect(QRectF(60, 10, 40, 40));
    // One plain rectangle is too few to group and is no group itself, so both rows are off.
    select({ a });
    EXPECT_FALSE(enabled("canvas.group"));
    EXPECT_FALSE(enabled("canvas.ungroup"));
    select({ a, b });
    // The step counts below both run from this mark: one after grouping, two once the ungrouping
    // is added.
    markSteps();
    ASSERT_TRUE(run("canvas.group"));
    ASSERT_EQ(selected().size(), 1);
    // Triggering a row returns no id, so the new group is found through the selection, which the
    // command leaves on the group alone.
    const core::Id group = selected().constFirst();
    EXPECT_EQ(object(group).kind, model::ObjectKind::group);
    EXPECT_EQ(newSteps().size(), 1);
    // The selection is now one object, which is again too few to group, but that object is a
    // group, so the two rows have traded states.
    EXPECT_FALSE(enabled("canvas.group"));
    EXPECT_TRUE(enabled("canvas.ungroup"));
    ASSERT_TRUE(run("canvas.ungroup"));
    // Ungrouping removes the group object itself and not just its hold on the members. Undo has to
    // bring it back under the same id, which is why the id kept in `group` can be looked up again
    // below.
    EXPECT_EQ(document->data()->object(group), nullptr);
    EXPECT_EQ(newSteps().size(), 2);
    ASSERT_TRUE(document->undo());
    EXPECT_NE(document->data()->object(group), nullptr);
}

TEST_F(ObjectRows, DisplayRowsCheckOnlyASharedOverrideAndSetItOnEveryFrame)
{
    const QStringList values = { QStringLiteral("useView"), QStringLiteral("fast"), QStringLiteral("typical"),
        QStringLiteral("high") };
    const QString prefix = QStringLiteral("canvas.objectDisplay.");
    // Both frames start without an override set by this test; only the first one gets a value
    // before they are selected together.
    const core::Id first = addImageFrame(QRectF(10, 10, 60, 60));
    const core::Id second = addImageFrame(QRectF(100, 10, 60, 60));
    select({ first });
    ASSERT_TRUE(run("canvas.objectDisplay.typical"));
    EXPECT_EQ(object(first).image.display, model::ImageDisplay::typical);
    EXPECT_EQ(checkedAmong(prefix, values), QStringList { QStringLiteral("typical") });

    select({ first, second });
    // The first frame holds typical and the second was never set, so they share no value and no
    // row is checked, useView included.
    EXPECT_TRUE(checkedAmong(prefix, values).isEmpty());
    markSteps();
    ASSERT_TRUE(run("canvas.objectDisplay.high"));
    EXPECT_EQ(object(first).image.display, model::ImageDisplay::high);
    EXPECT_EQ(object(second).image.display, model::ImageDisplay::high);
    // Two frames were changed by a single trigger, and one undo step covers both.
    EXPECT_EQ(newSteps().size(), 1);
    EXPECT_EQ(checkedAmong(prefix, values), QStringList { QStringLiteral("high") });
    // Without image frames the family is off.
    select({ builder().addRect(QRectF(200, 10, 40, 40)) });
    for (const QString& value : values)
        EXPECT_FALSE(table()->action(prefix + value)->isEnabled()) << value.toStdString();
}

TEST_F(ObjectRows, TheFocusTogglesReadOnlyTheSwapDoesNot)
{
    const core::Id rect = builder().addRect(QRectF(10, 10, 40, 40));
    model::ObjectProps blackFill;
    // The rectangle gets a fill of its own so that fill and stroke use different swatches, without
    // which the swap further down could not be seen.
    blackFill.fill = model::Paint { model::kBlackSwatch, 100 };
    ASSERT_TRUE(document->applyObjectProps({ rect }, blackFill));
    select({ rect });
    document->setReadOnly(true);
    // The focus is compared with its earlier value, so the check does not depend on which of the
    // two has it at the start.
    const bool before = commands::strokeFocus(view);
    ASSERT_TRUE(run("canvas.toggleFillStroke"));
    EXPECT_NE(commands::strokeFocus(view), before);
    // These three rows change the paint of an object in the document, so read-only turns them off,
    // while the focus toggle above still runs.
    EXPECT_FALSE(enabled("canvas.swapFillStroke"));
    EXPECT_FALSE(enabled("canvas.defaultFillStroke"));
    EXPECT_FALSE(enabled("canvas.applyNone"));
    document->setReadOnly(false);
    // This is a copy, so it still holds the old paint after the swap and can be compared crosswise
    // with the new one.
    const model::ObjectAppearance paintBefore = document->data()->appearanceOf(rect);
    // With equal swatches the two comparisons after the swap would pass even if nothing had been
    // exchanged.
    ASSERT_NE(paintBefore.fill.swatch, paintBefore.stroke.swatch);
    markSteps();
    ASSERT_TRUE(run("canvas.swapFillStroke"));
    EXPECT_EQ(document->data()->appearanceOf(rect).fill.swatch, paintBefore.stroke.swatch);
    EXPECT_EQ(document->data()->appearanceOf(rect).stroke.swatch, paintBefore.fill.swatch);
    EXPECT_EQ(newSteps().size(), 1);
}

TEST_F(ObjectRows, TransformAgainWaitsForATransformAndRepeatsIt)
{
    // The sides differ on purpose: a quarter turn of a 60 by 40 box gives bounds of 40 by 60,
    // which a square would not show.
    const core::Id rect = builder().addRect(QRectF(10, 10, 60, 40));
    select({ rect });
    // Having a selection is not enough for this row; no transform has been made yet that it could
    // repeat.
    EXPECT_FALSE(enabled("canvas.transformAgain"));
    markSteps();
    ASSERT_TRUE(run("canvas.transform.rotate90cw"));
    const QRectF turned = bounds(rect);
    EXPECT_NEAR(turned.width(), 40, 1e-6);
    EXPECT_NEAR(turned.height(), 60, 1e-6);
    ASSERT_TRUE(enabled("canvas.transformAgain"));
    ASSERT_TRUE(run("canvas.transformAgain"));
    // The repeated quarter turn adds up to 180 degrees, so the width is 60 again. The repeat is an
    // undo step of its own, which makes two.
    EXPECT_NEAR(bounds(rect).width(), 60, 1e-6);
    EXPECT_EQ(newSteps().size(), 2);
    ASSERT_TRUE(run("canvas.transform.flipHorizontal"));
    // After two quarter turns and a flip the box is back where it began, position included. That
    // holds because they work about its centre (40, 30); turning about a corner would have moved
    // it.
    EXPECT_TRUE(nearRect(bounds(rect), QRectF(10, 10, 60, 40)));
}

TEST_F(ObjectRows, ALockedOverrideLeavesTheMasterRowsOff)
{
    const core::Id masterItem = addMasterItem(QRectF(20, 20, 30, 30));
    // Overriding makes an object on the page that stays linked to the master item through its
    // masterItem field. Both master rows depend on such an object being selected.
    const core::Id overridden = document->overrideMasterItem(builder().page(), masterItem);
    ASSERT_NE(overridden, core::kNoId);
    select({ overridden });
    EXPECT_TRUE(enabled("canvas.removeOverrides"));
    EXPECT_TRUE(enabled("canvas.detachFromMaster"));
    // The flag set here locks the override. The link to the master item is untouched, so the lock
    // alone accounts for the rows going off.
    setFlags({ overridden }, true);
    select({ overridden });
    EXPECT_FALSE(enabled("canvas.removeOverrides"));
    EXPECT_FALSE(enabled("canvas.detachFromMaster"));
    // The lock has to come off before the last step, because run() refuses a disabled row.
    setFlags({ overridden }, false);
    select({ overridden });
    ASSERT_TRUE(run("canvas.detachFromMaster"));
    // Detaching clears the link but keeps the object, which can still be read under the same id.
    EXPECT_EQ(object(overridden).masterItem, core::kNoId);
}

TEST_F(ObjectRows, LockAndHideReachEveryObjectOfTheSpreadAgain)
{
    const core::Id a = builder().addRect(QRectF(10, 10, 40, 40));
    const core::Id b = builder().addRect(QRectF(60, 10, 40, 40));
    // Nothing is locked yet, so there is nothing for the row to act on. It goes off again at the
    // end for the same reason.
    EXPECT_FALSE(enabled("canvas.unlockAll"));
    select({ a });
    ASSERT_TRUE(run("canvas.lock"));
    EXPECT_TRUE(object(a).locked);
    // The selection moves to b, so the locked object a is no longer selected when canvas.unlockAll
    // has to reach it.
    select({ b });
    ASSERT_TRUE(run("canvas.hide"));
    EXPECT_TRUE(object(b).hidden);
    // Neither command is given a target: each finds its objects by their state and not by the
    // selection.
    ASSERT_TRUE(run("canvas.unlockAll"));
    ASSERT_TRUE(run("canvas.showAll"));
    EXPECT_FALSE(object(a).locked);
    EXPECT_FALSE(object(b).hidden);
    EXPECT_FALSE(enabled("canvas.unlockAll"));
    EXPECT_FALSE(enabled("canvas.showAll"));
}

using ViewRows = TableRowsTest;

TEST_F(ViewRows, ZoomStopsAtItsLimits)
{
    // At either limit just the row that would go past it is off; the opposite row has to stay on,
    // or the user could not get away from the limit.
    view->setZoom(CanvasView::kMaxZoom);
    EXPECT_FALSE(enabled("canvas.zoomIn"));
    EXPECT_TRUE(enabled("canvas.zoomOut"));
    view->setZoom(CanvasView::kMinZoom);
    EXPECT_TRUE(enabled("canvas.zoomIn"));
    EXPECT_FALSE(enabled("canvas.zoomOut"));
    // The zoom is at its minimum here, so it is set to a known value first. One step in from 1.0
    // multiplies or adds up to 1.25, compared with a tolerance because the zoom is a
    // floating-point number.
    view->setZoom(1.0);
    ASSERT_TRUE(run("canvas.zoomIn"));
    EXPECT_NEAR(view->zoom(), 1.25, 1e-9);
    ASSERT_TRUE(run("canvas.actualSize"));
    EXPECT_NEAR(view->zoom(), 1.0, 1e-9);
}

TEST_F(ViewRows, ScreenModesCheckOneTheToggleGoesBackToNormalFromAnyOther)
{
    const QStringList modes = { QStringLiteral("normal"), QStringLiteral("preview"), QStringLiteral("bleed"),
        QStringLiteral("slug") };
    const QString prefix = QStringLiteral("canvas.screenMode.");
    EXPECT_EQ(checkedAmong(prefix, modes), QStringList { QStringLiteral("normal") });
    // `from` is the id of the row that sets the starting mode, and `after` is the mode expected
    // once the toggle has run from there.
    struct Case
    {
        const char* from;
        CanvasScreenMode after;
    };
    for (const Case& c : { Case { "canvas.screenMode.normal", CanvasScreenMode::preview },
             Case { "canvas.screenMode.preview", CanvasScreenMode::normal },
             Case { "canvas.screenMode.bleed", CanvasScreenMode::normal },
             Case { "canvas.screenMode.slug", CanvasScreenMode::normal } }) {
        // Each case sets its own starting mode, so none relies on where the one before it ended.
        ASSERT_TRUE(run(c.from));
        // Cutting the prefix off the id leaves the suffix that checkedAmong() returns:
        // "canvas.screenMode.bleed" becomes "bleed".
        EXPECT_EQ(checkedAmong(prefix, modes), QStringList { QString::fromLatin1(c.from).mid(prefix.size()) }) << c.from;
        ASSERT_TRUE(run("canvas.toggleNormalPreview"));
        EXPECT_EQ(view->screenMode(), int(c.after)) << c.from;
    }
    // Presentation asks for its window and stores nothing.
    run("canvas.screenMode.normal");
    // The spy has to be connected before the row is triggered, as it records only signals sent
    // after its creation.
    QSignalSpy presentation(view, &CanvasView::presentationRequested);
    ASSERT_TRUE(run("canvas.screenMode.presentation"));
    EXPECT_EQ(presentation.size(), 1);
    EXPECT_EQ(view->screenMode(), int(CanvasScreenMode::normal));
    EXPECT_EQ(checkedAmong(prefix, modes), QStringList { QStringLiteral("normal") });
}

TEST_F(ViewRows, DisplayRowsFollowThePreferencesChangedElsewhere)
{
    const QStringList levels = { QStringLiteral("fast"), QStringLiteral("typical"), QStringLiteral("high") };
    const QString prefix = QStringLiteral("canvas.display.");
    ASSERT_TRUE(run("canvas.display.high"));
    EXPECT_EQ(session->preferences()->displayPerformance(), model::DisplayQuality::high);
    EXPECT_EQ(checkedAmong(prefix, levels), QStringList { QStringLiteral("high") });
    // The preference is set directly and not through a row. The check moving from high to fast
    // shows that the rows read the preference and do not merely remember the last trigger.
    session->preferences()->setDisplayPerformance(model::DisplayQuality::fast);
    EXPECT_EQ(checkedAmong(prefix, levels), QStringList { QStringLiteral("fast") });
}

TEST_F(ViewRows, SwitchesInvertTheirFlagAndLockGuidesIsAnUndoableEdit)
{
    // Each case pairs a row with a pointer to the flag it controls, so one loop can read the right
    // member of ViewFlags for each row.
    struct Case
    {
        const char* id;
        bool ViewFlags::*flag;
    };
    for (const Case& c : { Case { "canvas.showRulers", &ViewFlags::rulers }, Case { "canvas.showGuides", &ViewFlags::guides },
             Case { "canvas.showFrameEdges", &ViewFlags::frameEdges },
             Case { "canvas.showTextThreads", &ViewFlags::textThreads },
             Case { "canvas.snapToGuides", &ViewFlags::snapToGuides }, Case { "canvas.smartGuides", &ViewFlags::smartGuides },
             Case { "canvas.showDocumentGrid", &ViewFlags::documentGrid },
             Case { "canvas.showBaselineGrid", &ViewFlags::baselineGrid },
             Case { "canvas.snapToGrid", &ViewFlags::snapToGrid } }) {
        // The starting value is read and not assumed, so a changed default for a flag does not
        // break the loop; only the inversion counts.
        const bool before = view->flags().*c.flag;
        EXPECT_EQ(checked(c.id), before) << c.id;
        ASSERT_TRUE(run(c.id)) << c.id;
        EXPECT_EQ(view->flags().*c.flag, !before) << c.id;
        EXPECT_EQ(checked(c.id), !before) << c.id;
    }

    // Locking the guides is stored in the document and not in the view flags, so this row is
    // measured by the undo index. Undo has to clear both the lock and the check.
    const int undoBefore = document->undoIndex();
    ASSERT_TRUE(run("canvas.lockGuides"));
    EXPECT_TRUE(commands::guidesLocked(view));
    EXPECT_TRUE(checked("canvas.lockGuides"));
    EXPECT_EQ(document->undoIndex(), undoBefore + 1);
    ASSERT_TRUE(document->undo());
    EXPECT_FALSE(commands::guidesLocked(view));
    EXPECT_FALSE(checked("canvas.lockGuides"));
    document->setReadOnly(true);
    // Read-only blocks the lock because it is an edit, while showing guides changes just the view
    // and stays available.
    EXPECT_FALSE(enabled("canvas.lockGuides"));
    EXPECT_TRUE(enabled("canvas.showGuides"));
}

TEST_F(ViewRows, ToolActionsChooseTheirToolAndFollowAToolChosenElsewhere)
{
    ASSERT_TRUE(run("canvas.tool.pen"));
    EXPECT_EQ(uiState->toolId(), QStringLiteral("pen"));
    // currentTool() is dereferenced on the next line, so a null tool has to stop the test here.
    ASSERT_NE(view->currentTool(), nullptr);
    EXPECT_EQ(view->currentTool()->id(), QStringLiteral("pen"));
    EXPECT_TRUE(checked("canvas.tool.pen"));

    // The panel is built while the pen is active. Clicking its button never touches the table's
    // action, so the check can move only because the actions follow the shared tool id.
    ToolsPanelWidget panel(view);
    auto* zoomButton = panel.findChild<QToolButton*>(QStringLiteral("tools.tool.zoom"));
    ASSERT_NE(zoomButton, nullptr);
    QTest::mouseClick(zoomButton, Qt::LeftButton);
    EXPECT_EQ(uiState->toolId(), QStringLiteral("zoom"));
    EXPECT_TRUE(checked("canvas.tool.zoom"));
    EXPECT_FALSE(checked("canvas.tool.pen"));

    // No action belongs to "Zoom" with a capital letter, so the check must leave canvas.tool.zoom
    // without landing on another tool.
    uiState->setTool(QStringLiteral("Zoom")); // ids compare exactly
    for (QAction* action : table()->actions()) {
        if (action->objectName().startsWith(QLatin1String("canvas.tool."))) {
            EXPECT_FALSE(action->isChecked()) << action->objectName().toStdString();
        }
    }
}

/// A view attached to the shell but showing no document.
class ViewRowsWithoutDocument : public CanvasViewTest
{ };

TEST_F(ViewRowsWithoutDocument, OnlyTheDisplayRowsAndTheToolsStayEnabled)
{
    CanvasActions* table = CanvasActions::of(view);
    ASSERT_EQ(view->document(), nullptr);
    QStringList enabledIds;
    // The list is cleared on entry because the lambda runs twice, before and after attach(). A
    // placement may have no action, hence the null test before it is used.
    const auto collect = [&] {
        enabledIds.clear();
        for (const MenuPlacement& placement : table->menuPlacements())
            if (placement.action && placement.menu == QLatin1String("View") && placement.action->isEnabled())
                enabledIds.append(placement.action->objectName());
    };
    collect();
    // Before the view is attached, not even the rows that need no document are enabled.
    EXPECT_TRUE(enabledIds.isEmpty()) << enabledIds.join(u' ').toStdString();
    attach();
    collect();
    QStringList expected = { QStringLiteral("canvas.display.fast"), QStringLiteral("canvas.display.typical"),
        QStringLiteral("canvas.display.high") };
    // The lists are compared in order, so these names have to follow the View menu: three display
    // rows, then eighteen tools. A tool added to or moved within the table needs the same change
    // here.
    for (const char* tool : { "selection", "direct-selection", "page", "type", "type-path", "line", "pen", "frame-rect",
             "frame-ellipse", "frame-polygon", "rectangle", "ellipse", "polygon", "free-transform", "gradient",
             "eyedropper", "hand", "zoom" })
        expected.append(QStringLiteral("canvas.tool.") + QLatin1String(tool));
    // Rows that need a document, such as zoom or screen modes, would show up as extra entries and
    // fail the comparison.
    EXPECT_EQ(enabledIds, expected);
}

} // namespace
} // namespace qv::ui::test
