// The canvas dialogs over a real view and document, answered through the dialog hook with real
// keys and clicks: what each hands to its command, and when it stays open.

#include "CommandTestSupport.h"
#include "DialogAnswers.h"
#include "TextTestSupport.h"

#include "model/geometry/ObjectGeometry.h"
#include "model/geometry/TransformMath.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/actions/CanvasActions.h"
#include "ui/canvas/dialogs/CanvasDialogs.h"
#include "ui/canvas/fields/CanvasValueField.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

namespace qv::ui::test {
namespace {

/// The positions of the guides of `data` with `orientation`, ascending.
QList<double> guidePositions(const model::DocumentData& data, model::Orientation orientation)
{
    QList<double> positions;
    for (const model::Guide& guide : data.guides)
        if (guide.orientation == orientation)
            positions.append(guide.position);
    // Guides lie in the document in list order, not by position. Sorting lets a caller compare the
    // result index by index with an ascending list of expected values.
    std::sort(positions.begin(), positions.end());
    return positions;
}

// Types `value` into the named spin box with key events, as a user would. The assertion on a
// missing box returns from this helper alone, so the calling dialog answer runs on after the
// failure.
void setSpin(QDialog* dialog, const char* name, int value)
{
    auto* spin = dialog->findChild<QSpinBox*>(QString::fromLatin1(name));
    ASSERT_NE(spin, nullptr) << name;
    spin->setFocus();
    // The shown number has to be selected first, so that the typed digits replace it instead of
    // being inserted into it.
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(value));
}

// The page is 612 x 792 pt, and the expected guide positions in these tests are worked out from
// its height of 792.
class CreateGuidesOnALetterPage : public CanvasViewTest
{
protected:
    CreateGuidesOnALetterPage()
    {
        attach();
        document = newDocument(1, QSizeF(612, 792))->document();
    }
    model::Document* document = nullptr;
};

TEST_F(CreateGuidesOnALetterPage, RowsAreDividedByTheGutterAndAZeroGutterGivesOneGuideABreak)
{
    const struct
    {
        const char* gutter;
        // Ascending positions in points from the top of the page. Three rows with a 12 pt gutter
        // are (792 - 2 * 12) / 3 = 256 high, so the breaks run from 256 to 268 and from 524 to
        // 536. With no gutter both edges of a break fall together at 264 and 528, and one guide
        // stands for the two. The page's own edges get none.
        QList<double> expected;
    } cases[] = { { "12pt", { 256, 268, 524, 536 } }, { "0", { 264, 528 } } };
    for (const auto& c : cases) {
        DialogAnswers answers([&](QDialog* dialog) {
            setSpin(dialog, "rows", 3);
            typeInto(dialog, "rowGutter", QString::fromLatin1(c.gutter));
            // Both cases run on the same document. Without this the second would still find the
            // four guides of the first and count six instead of two.
            dialog->findChild<QCheckBox*>(QStringLiteral("removeExisting"))->setChecked(true);
            clickOk(dialog);
        });
        EXPECT_TRUE(runCreateGuidesDialog(view));
        EXPECT_EQ(answers.seen, QStringList { QStringLiteral("canvasCreateGuidesDialog") });
        const QList<double> positions = guidePositions(*document->data(), model::Orientation::horizontal);
        // A wrong count must end the test here, because the loop below indexes `expected` by the
        // positions found.
        ASSERT_EQ(positions.size(), c.expected.size()) << c.gutter;
        for (qsizetype i = 0; i < positions.size(); ++i)
            EXPECT_NEAR(positions[i], c.expected[i], 1e-9) << c.gutter;
        // Only the row fields were answered, so the columns must not have produced guides.
        EXPECT_TRUE(guidePositions(*document->data(), model::Orientation::vertical).isEmpty());
    }
    EXPECT_EQ(document->undoLabels().last(), QStringLiteral("Create Guides"));
}

TEST_F(CreateGuidesOnALetterPage, AnUnreadableGutterKeepsTheDialogOpen)
{
    DialogAnswers answers([&](QDialog* dialog) {
        auto* gutter = dialog->findChild<QLineEdit*>(QStringLiteral("rowGutter"));
        // Read before anything is typed: this is the text the field must return to once "wide" has
        // been refused.
        const QString shown = gutter->text();
        setSpin(dialog, "rows", 2);
        typeInto(dialog, "rowGutter", QStringLiteral("wide"));
        clickOk(dialog);
        // OK was clicked, yet the dialog is still up and the field shows its former text. The
        // answer ends here without a second attempt, so the run reports false and no guide is
        // made, although the row count was valid.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(gutter->text(), shown);
    });
    EXPECT_FALSE(runCreateGuidesDialog(view));
    EXPECT_TRUE(document->data()->guides.isEmpty());
}

// Fixture for the dialogs that work on pages, guides and objects. The document has three pages,
// which the page numbers in the go-to-page test depend on.
class CanvasDialogs : public CanvasCommandTest
{
protected:
    CanvasDialogs()
        : CanvasCommandTest(3)
    { }
    // The hook is reached through a free function and outlives the fixture. It is cleared so that
    // no answer holding references to a finished test's locals can be called later.
    ~CanvasDialogs() override { canvasDialogHook() = nullptr; }
};

TEST_F(CanvasDialogs, GoToPageStaysOpenOnAPageThatDoesNotExistAndSaysSo)
{
    // Page indexes start at 0, so index 2 is the page the dialog shows as "3", the last one.
    view->goToPage(2);
    DialogAnswers answers([&](QDialog* dialog) {
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("pageEdit"))->text(), QStringLiteral("3"));
        // A signed entry counts from the current page: 3 + 1 = 4 does not exist. The spaces around
        // it are dropped, as the quoted text in the message shows.
        typeInto(dialog, "pageEdit", QStringLiteral(" +1 "));
        clickOk(dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("message"))->text(), QStringLiteral("There is no page \"+1\"."));
        // The dialog is still open, so the same answer can try again: 3 - 2 = 1, which is the page
        // at index 0.
        typeInto(dialog, "pageEdit", QStringLiteral("-2"));
        clickOk(dialog);
    });
    EXPECT_TRUE(runGoToPageDialog(view));
    EXPECT_EQ(view->selection()->activePage(), builder().page(0));
}

TEST_F(CanvasDialogs, RulerGuidesWithoutAChangeMakesNoStepAndAnsweredChangesOnlyWhatWasChanged)
{
    const core::Id first = addGuide(model::Orientation::vertical, 40);
    const core::Id second = addGuide(model::Orientation::horizontal, 60);
    view->setSelectedGuides({ first });
    // Marked after the guides are added, so that newSteps() reports what the dialogs do and not
    // the setup.
    markSteps();
    {
        DialogAnswers untouched([](QDialog* dialog) { clickOk(dialog); });
        EXPECT_TRUE(runRulerGuidesDialog(view));
    }
    EXPECT_TRUE(newSteps().isEmpty());

    // One guide: a new position in the horizontal unit and a colour from the colour dialog,
    // which is answered through the same hook.
    DialogAnswers answers([&](QDialog* dialog) {
        // This answer runs twice, the second time nested in the first: the click on the colour
        // button opens the colour dialog while the guide dialog is still waiting. The cast tells
        // the two apart.
        if (auto* picker = qobject_cast<QColorDialog*>(dialog)) {
            picker->setCurrentColor(QColor(200, 10, 10));
            clickOk(picker);
            return;
        }
        EXPECT_TRUE(dialog->findChild<QLineEdit*>(QStringLiteral("position"))->isEnabled());
        typeInto(dialog, "position", QStringLiteral("50pt"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("colorButton")), Qt::LeftButton);
        // The click returns only after the colour dialog has been answered, so the button already
        // names the new colour: 200, 10, 10 is c8, 0a, 0a in hexadecimal.
        EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("colorButton"))->text(), QStringLiteral("#c80a0a"));
        clickOk(dialog);
    });
    EXPECT_TRUE(runRulerGuidesDialog(view));
    EXPECT_EQ(answers.seen, (QStringList { QStringLiteral("canvasRulerGuidesDialog"), QStringLiteral("guideColorDialog") }));
    const model::Guide* moved = document->data()->guide(first);
    EXPECT_NEAR(moved->position, 50, 1e-9);
    EXPECT_EQ(moved->color, QColor(200, 10, 10));
    // The lock box was not touched, so the guide's lock must be as it was.
    EXPECT_FALSE(moved->locked);
    // One step covers both the position and the colour, and the earlier untouched run added none.
    EXPECT_EQ(newSteps(), QStringList { QStringLiteral("Ruler Guides") });

    // Two guides: the position stays disabled; the lock reaches both.
    view->setSelectedGuides({ first, second });
    DialogAnswers both([&](QDialog* dialog) {
        EXPECT_FALSE(dialog->findChild<QLineEdit*>(QStringLiteral("position"))->isEnabled());
        auto* lock = dialog->findChild<QCheckBox*>(QStringLiteral("lock"));
        EXPECT_FALSE(lock->isChecked());
        // A click without a position lands in the middle of the widget, which can miss the box and
        // its label when the widget is wider than they are. Four pixels from the left edge is on
        // the box itself.
        QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(4, lock->height() / 2));
        EXPECT_TRUE(lock->isChecked());
        clickOk(dialog);
    });
    EXPECT_TRUE(runRulerGuidesDialog(view));
    EXPECT_TRUE(document->data()->guide(first)->locked);
    EXPECT_TRUE(document->data()->guide(second)->locked);
    // The second guide keeps its own 60. The first one's 50 must not be written to it along with
    // the lock.
    EXPECT_NEAR(document->data()->guide(second)->position, 60, 1e-9);
}

TEST_F(CanvasDialogs, RulerGuidesShowsOneSelectedGuidesPositionInTheDocumentsUnitAndNoneForSeveral)
{
    session->preferences()->setHorizontalUnits(core::Unit::mm);
    session->preferences()->setVerticalUnits(core::Unit::mm);
    // 20 mm is about 56.69 pt. The guide is stored in points, so the text "20 mm" expected below
    // shows that the dialog converts back to the ruler unit.
    const core::Id first = addGuide(model::Orientation::vertical, qv::core::toPoints(20, core::Unit::mm));
    const core::Id second = addGuide(model::Orientation::horizontal, 60);
    QAction* rulerGuides = CanvasActions::of(view)->action(QStringLiteral("canvas.rulerGuides"));
    ASSERT_NE(rulerGuides, nullptr);
    // Without a selected guide it is still offered: there it sets the document's guide colour.
    EXPECT_TRUE(rulerGuides->isEnabled());

    useTool(QStringLiteral("selection"));
    // The click is on the vertical guide at a height of 150, well away from the horizontal guide
    // at 60, so that it selects `first` alone.
    const QPoint onGuide = at(QPointF(qv::core::toPoints(20, core::Unit::mm), 150));
    press(onGuide);
    release(onGuide);
    ASSERT_EQ(view->selectedGuides(), QList<core::Id> { first });
    // Filled in by the answers below and read after each dialog has closed. Each answer rejects
    // the dialog, so the guides stay the same from one block to the next.
    QString shown;
    {
        DialogAnswers answers([&](QDialog* dialog) {
            shown = dialog->findChild<QLineEdit*>(QStringLiteral("position"))->text();
            dialog->reject();
        });
        rulerGuides->trigger();
    }
    EXPECT_EQ(shown, QStringLiteral("20 mm"));

    view->setSelectedGuides({ first, second });
    {
        DialogAnswers answers([&](QDialog* dialog) {
            shown = dialog->findChild<QLineEdit*>(QStringLiteral("position"))->text();
            dialog->reject();
        });
        rulerGuides->trigger();
    }
    EXPECT_EQ(shown, QString()) << "two guides have no one position";

    view->setSelectedGuides({});
    {
        DialogAnswers answers([&](QDialog* dialog) {
            shown = dialog->findChild<QLineEdit*>(QStringLiteral("position"))->text();
            dialog->reject();
        });
        rulerGuides->trigger();
    }
    EXPECT_EQ(shown, QString()) << "no guide has no position, not 0 pt";
}

TEST_F(CanvasDialogs, RulerGuidesWithNoGuideSelectedSetsTheDocumentsGuideColour)
{
    // A guide exists but is not selected, so the dialog has no guide to act on even though the
    // document is not empty.
    addGuide(model::Orientation::vertical, 40);
    view->setSelectedGuides({});
    DialogAnswers answers([&](QDialog* dialog) {
        if (auto* picker = qobject_cast<QColorDialog*>(dialog)) {
            picker->setCurrentColor(QColor(10, 200, 10));
            clickOk(picker);
            return;
        }
        // Position and lock belong to a guide, so without a selected one they are disabled. The
        // colour button still works, and its colour goes to the document's settings.
        EXPECT_FALSE(dialog->findChild<QLineEdit*>(QStringLiteral("position"))->isEnabled());
        EXPECT_FALSE(dialog->findChild<QCheckBox*>(QStringLiteral("lock"))->isEnabled());
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("colorButton")), Qt::LeftButton);
        clickOk(dialog);
    });
    EXPECT_TRUE(runRulerGuidesDialog(view));
    EXPECT_EQ(document->data()->settings.guideColor, QColor(10, 200, 10));
}

TEST_F(CanvasDialogs, TransformStaysOpenOnAnUnreadableFieldAndTurnsCounterClockwiseForAPositiveAngle)
{
    const core::Id id = builder().addRect(QRectF(50, 50, 100, 40));
    select({ id });
    markSteps();
    DialogAnswers answers([&](QDialog* dialog) {
        typeInto(dialog, "firstValue", QStringLiteral("left"));
        clickOk(dialog);
        EXPECT_TRUE(dialog->isVisible());
        // The refused text "left" is replaced by the last good value, and the next entry starts
        // from there.
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("firstValue"))->text(), QStringLiteral("0°"));
        typeInto(dialog, "firstValue", QStringLiteral("30°"));
        clickOk(dialog);
    });
    EXPECT_TRUE(runTransformDialog(view, TransformDialogKind::rotate));
    // The y axis points down, so a positive angle in the transform turns clockwise. The dialog
    // counts the other way, and 30° entered is stored as -30.
    EXPECT_NEAR(model::decomposeTransform(object(id).transform).rotation, -30, 1e-9);
    // The refused first attempt must leave no step behind: the one step comes from the second OK.
    EXPECT_EQ(newSteps(), QStringList { QStringLiteral("Rotate") });
}

TEST_F(CanvasDialogs, TransformCopyScalesACopyAndLeavesTheOriginal)
{
    const core::Id id = builder().addRect(QRectF(50, 50, 100, 40));
    select({ id });
    const QRectF before = bounds(id);
    DialogAnswers answers([&](QDialog* dialog) {
        // A bare number is read as a percentage, just like one with the sign. The 100 x 40
        // rectangle becomes 50 wide and 40 * 2 = 80 high.
        typeInto(dialog, "firstValue", QStringLiteral("50"));
        typeInto(dialog, "secondValue", QStringLiteral("200%"));
        // This button accepts the dialog by itself, so no OK follows.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("copyButton")), Qt::LeftButton);
    });
    EXPECT_TRUE(runTransformDialog(view, TransformDialogKind::scale));
    EXPECT_TRUE(nearRect(bounds(id), before));
    ASSERT_EQ(selected().size(), 1);
    // The selection has moved from the original to the copy, which is how the test finds the
    // copy's id.
    ASSERT_NE(selected().constFirst(), id);
    EXPECT_NEAR(bounds(selected().constFirst()).width(), 50, 1e-6);
    EXPECT_NEAR(bounds(selected().constFirst()).height(), 80, 1e-6);
}

TEST_F(CanvasDialogs, StepAndRepeatMakesTheCopiesAtTheOffsetsAndSelectsThem)
{
    const core::Id id = builder().addRect(QRectF(10, 10, 20, 20));
    select({ id });
    DialogAnswers answers([&](QDialog* dialog) {
        setSpin(dialog, "count", 3);
        typeInto(dialog, "horizontalOffset", QStringLiteral("30pt"));
        typeInto(dialog, "verticalOffset", QStringLiteral("0"));
        clickOk(dialog);
    });
    EXPECT_TRUE(runStepAndRepeatDialog(view));
    const QList<core::Id> copies = selected();
    ASSERT_EQ(copies.size(), 3);
    // The count leaves out the original, and each copy is offset from the one before: the third
    // lies 3 * 30 = 90 to the right.
    EXPECT_NEAR(bounds(copies.last()).left() - bounds(id).left(), 90, 1e-6);
    EXPECT_NEAR(bounds(copies.last()).top(), bounds(id).top(), 1e-6);
}

// Needs text and a caret, hence the text fixture as its base. It clears the dialog hook at the end
// for the same reason as CanvasDialogs.
class AnchoredObjectDialog : public CanvasTextTest
{
protected:
    ~AnchoredObjectDialog() override { canvasDialogHook() = nullptr; }
};

TEST_F(AnchoredObjectDialog, OpensOnlyAtACaretAndAnchorsAFrameOfTheEnteredSize)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("Hello")));
    DialogAnswers answers([&](QDialog* dialog) {
        typeInto(dialog, "anchoredObjectWidth", QStringLiteral("40pt"));
        typeInto(dialog, "anchoredObjectHeight", QStringLiteral("20pt"));
        clickOk(dialog);
    });
    // Without a caret there is no place to anchor to: the call reports false before any dialog is
    // shown, so the answer is not used up and serves the second call.
    EXPECT_FALSE(runInsertAnchoredObjectDialog(view));
    EXPECT_TRUE(answers.seen.isEmpty());

    caret(story, 2);
    EXPECT_TRUE(runInsertAnchoredObjectDialog(view));
    EXPECT_EQ(answers.seen, QStringList { QStringLiteral("canvasAnchoredObjectDialog") });
    // `anchored` points into the objects reached through `data`, so `data` is kept for the rest of
    // the test.
    const auto data = document->data();
    const model::PageObject* anchored = nullptr;
    // The new frame is recognised by the story it is anchored in, since the dialog call returns no
    // id.
    for (const auto& each : data->objects)
        if (each->anchorStory == story)
            anchored = each.get();
    ASSERT_NE(anchored, nullptr);
    EXPECT_EQ(anchored->kind, model::ObjectKind::textFrame);
    EXPECT_NEAR(model::objectBounds(*anchored).width(), 40, 1e-9);
    EXPECT_NEAR(model::objectBounds(*anchored).height(), 20, 1e-9);
    EXPECT_EQ(steps().last(), QStringLiteral("Insert Anchored Object"));
}

} // namespace
} // namespace qv::ui::test
