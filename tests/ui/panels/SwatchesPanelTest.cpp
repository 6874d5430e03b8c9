// The Swatches panel on a real Session: clicks on rows colour the selection or the defaults in one
// step, the list follows the applied swatch (also after an undo from outside), and the commands
// make, copy, move, delete and save swatches.

#include "PanelsFixture.h"
#include "UiTestSupport.h"

#include "io/swatches/AseFile.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "services/settings/Preferences.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/SwatchChips.h"
#include "ui/panels/base/SwatchCombo.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/colour/SwatchDialogs.h"
#include "ui/panels/colour/SwatchesList.h"
#include "ui/panels/colour/SwatchesPanel.h"
#include "ui/widgets/controls/SliderRow.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::ColorSpace;
using qv::core::Id;
using qv::model::kBlackSwatch;
using qv::model::kNoneSwatch;
using qv::model::kPaperSwatch;

namespace {


// Exercises the swatch list through row clicks, buttons and keys and calls the panel's commands
// directly, with results read from the document, the list selection, the hints and the uiState
// properties. The fixture supplies one rectangle and an attached panel; a test selects objects,
// text, cells or nothing and then picks swatches for them. Modal dialogs are answered by a hook
// that can first inspect or fill in their fields, and it has to be installed before the command
// that opens the dialog. Their names collect in a list that outlives a single test, so tests that
// answer dialogs empty it before they end.
qv::model::Paint paintOf(Id swatch, double tint)
{
    qv::model::Paint paint;
    paint.swatch = swatch;
    paint.tint = tint;
    return paint;
}

class SwatchesPanelTest : public PanelsTest
{
protected:
    // The rectangle exists before the panel is attached, but it is not selected: a test that wants
    // it as the target has to select it.
    void SetUp() override
    {
        open = newDocument();
        DocumentBuilder builder(*document());
        frame = builder.addRect(QRectF(0, 0, 50, 50));
        panel.attach(context);
        ASSERT_TRUE(showAndSettle(panel.widget()));
    }

    qv::model::Document* document() const { return open->document(); }
    // The data is shared as const, so changes go through the document. Tests call this again after
    // an edit instead of relying on pointers from an earlier call.
    std::shared_ptr<const qv::model::DocumentData> data() const { return document()->data(); }
    SwatchesListWidget* list() const { return panel.list(); }
    /// A plain left click on the row of `id`.
    void clickRow(Id id, Qt::KeyboardModifiers modifiers = {})
    {
        QListWidgetItem* item = findSwatchItem(list(), id);
        // ASSERT_TRUE leaves only this helper when the row is missing; the calling test goes on,
        // already marked as failed.
        ASSERT_TRUE(item);
        // A row outside the visible part has a rectangle outside the viewport, and the click would
        // miss it.
        list()->scrollToItem(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, list()->visualItemRect(item).center());
    }
    // Channels run from 0 to 1 and magenta is fixed at 0.3, so a cyan of 0.9 reads as "C=90 M=30
    // Y=0 K=0". The new swatch's id is returned.
    Id addSwatch(const QString& name, double cyan)
    {
        qv::model::Swatch swatch;
        swatch.name = name;
        swatch.color.space = ColorSpace::cmyk;
        swatch.color.c = { cyan, 0.3, 0, 0 };
        return document()->addSwatch(swatch);
    }
    // The position in the document's own order, or -1 when no swatch has the id. The list shows
    // the swatches in the same order, so it is the row as well.
    int rowOf(Id id) const
    {
        const auto& swatches = data()->swatches;
        for (int i = 0; i < swatches.size(); ++i) {
            if (swatches.at(i).id == id)
                return i;
        }
        return -1;
    }
    /// Answers every panel dialog with `answer` after `inspect` looked at it.
    void answerDialogs(int answer, std::function<void(QDialog*)> inspect = {})
    {
        // The answer and the inspector are captured by value, so the hook stays usable after this
        // function returns. A later call replaces it, which lets one test cancel first and accept
        // afterwards.
        hookScope.hooks().execDialog = [answer, inspect](QDialog* dialog) {
            dialogNames().append(dialog->objectName());
            if (inspect)
                inspect(dialog);
            return answer;
        };
    }
    // The list is static inside the function and shared by the tests of one run; a name left
    // behind would show up in the next test that reads it.
    static QStringList& dialogNames()
    {
        static QStringList names;
        return names;
    }
    ValueField* tintField() const { return panel.widget()->findChild<ValueField*>(QStringLiteral("swatchesTint")); }
    QToolButton* button(const char* name) const
    {
        return panel.widget()->findChild<QToolButton*>(QString::fromLatin1(name));
    }

    // The fixture keeps the frame by id, so it can be looked up again in whatever data is current.
    qv::services::OpenDocument* open = nullptr;
    Id frame = qv::core::kNoId;
    SwatchesPanel panel;
};

} // namespace

TEST_F(SwatchesPanelTest, AClickOnARowColoursTheFrameInOneStep)
{
    // The built-in swatches lead the list, the document's others follow in order.
    ASSERT_EQ(list()->count(), data()->swatches.size());
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(swatchIdOf(list()->item(row)), Id(row + 1));

    open->selection()->setObjects({ frame });
    // The index before the first click is the base for the counts below: the black fill makes it
    // +1 and the stroke colour +2.
    const int steps = document()->undoIndex();
    clickRow(kBlackSwatch);
    EXPECT_EQ(document()->undoText(), QStringLiteral("Fill Color"));
    EXPECT_EQ(document()->undoIndex(), steps + 1);
    EXPECT_EQ(data()->appearanceOf(frame).fill.swatch, kBlackSwatch);
    EXPECT_EQ(selectedSwatchIds(list()), QList<Id> { kBlackSwatch });
    clickRow(kBlackSwatch); // already so: no second step
    EXPECT_EQ(document()->undoIndex(), steps + 1);

    // The button moves the focus from fill to stroke, so the next row click colours the outline of
    // the same frame.
    QTest::mouseClick(button("swatchesStroke"), Qt::LeftButton);
    EXPECT_TRUE(strokeHasFocus(&uiState));
    clickRow(kPaperSwatch);
    EXPECT_EQ(document()->undoText(), QStringLiteral("Stroke Color"));
    EXPECT_EQ(selectedSwatchIds(list()), QList<Id> { kPaperSwatch });

    // An undo from outside: the list follows the stroke back to [None].
    document()->undo();
    QCoreApplication::processEvents();
    // The undo removes the stroke colour, and since stroke has the focus the list shows the
    // frame's original stroke.
    EXPECT_EQ(selectedSwatchIds(list()), QList<Id> { kNoneSwatch });

    // Ctrl and Shift clicks only select.
    clickRow(kPaperSwatch, Qt::ControlModifier);
    // Back at +1 after the undo, with only the fill step left, and the Ctrl click adds none.
    EXPECT_EQ(document()->undoIndex(), steps + 1);
    // Ctrl adds [Paper] to the row already selected instead of replacing it.
    EXPECT_EQ(selectedSwatchIds(list()), (QList<Id> { kNoneSwatch, kPaperSwatch }));

    // The click is answered with a hint rather than an edit.
    document()->setReadOnly(true);
    clickRow(kPaperSwatch);
    // value() gives an empty string when there are no hints at all, so the check fails cleanly
    // instead of reading outside the list.
    EXPECT_EQ(hints.value(hints.size() - 1), QStringLiteral("This document is read-only."));
}

TEST_F(SwatchesPanelTest, ThePaintButtonsTakeANewIconOnlyForAnotherPaint)
{
    // A new icon lays the panel's dock, and with it the window, out anew: an edit that leaves the
    // paint as it was gives none.
    open->selection()->setObjects({ frame });
    // Lets pending updates from the selection finish first; otherwise their icons could be
    // mistaken for ones caused by the move.
    QCoreApplication::processEvents();
    // The cache key changes when an icon is replaced or altered, so an equal key means the button
    // kept the icon it had.
    const qint64 fill = button("swatchesFill")->icon().cacheKey();
    const qint64 stroke = button("swatchesStroke")->icon().cacheKey();
    // A move is a real document change that reaches the panel but leaves fill and stroke as they
    // were.
    document()->moveObjects({ frame }, QPointF(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(button("swatchesFill")->icon().cacheKey(), fill);
    EXPECT_EQ(button("swatchesStroke")->icon().cacheKey(), stroke);
    clickRow(kBlackSwatch);
    // A different fill must still get a new icon, which shows that the icons are not simply
    // frozen.
    EXPECT_NE(button("swatchesFill")->icon().cacheKey(), fill);
}

TEST_F(SwatchesPanelTest, NothingSelectedSetsTheDefaults)
{
    // Gives the defaults a plain colour that belongs to no swatch.
    setStateProperty(&uiState, "qv.fillColor", QVariantMap { { QStringLiteral("space"), QStringLiteral("cmyk") } });
    EXPECT_FALSE(tintField()->isEnabled()); // a plain default colour has no tint
    const int steps = document()->undoIndex();
    clickRow(kBlackSwatch);
    // The defaults live in the uiState properties and not in the document, so picking one is not
    // undoable.
    EXPECT_EQ(document()->undoIndex(), steps);
    EXPECT_EQ(stateProperty(&uiState, "qv.fillSwatch").toULongLong(), kBlackSwatch);
    // Swatch and plain colour are alternatives: choosing the swatch removes the colour, so the two
    // cannot contradict each other.
    EXPECT_FALSE(stateProperty(&uiState, "qv.fillColor").isValid());
    // A swatch can be tinted, so the field comes back to life with the new default.
    EXPECT_TRUE(tintField()->isEnabled());
    EXPECT_EQ(selectedSwatchIds(list()), QList<Id> { kBlackSwatch });
}

TEST_F(SwatchesPanelTest, TheTintFieldAndTheFormatButtonsShowTheTarget)
{
    DocumentBuilder builder(*document());
    const Id other = builder.addRect(QRectF(60, 0, 50, 50));
    // Both frames use [Black] but at 40 and 60 percent, so swatch and tint have to be judged
    // separately.
    ASSERT_TRUE(document()->applyObjectProps({ frame }, qv::model::ObjectProps { .fill = paintOf(kBlackSwatch, 40) }));
    ASSERT_TRUE(document()->applyObjectProps({ other }, qv::model::ObjectProps { .fill = paintOf(kBlackSwatch, 60) }));
    open->selection()->setObjects({ frame, other });
    // The tints differ and the field shows a mixed state, while the common swatch stays selected
    // in the list.
    EXPECT_TRUE(tintField()->isMixed());
    EXPECT_EQ(selectedSwatchIds(list()), QList<Id> { kBlackSwatch });
    open->selection()->setObjects({ frame });
    // With one object left the field shows its tint again.
    EXPECT_EQ(tintField()->value(), 40);
    ASSERT_TRUE(document()->applyObjectProps({ frame }, qv::model::ObjectProps { .fill = paintOf(kNoneSwatch, 100) }));
    // The edit came from outside the panel, so the event loop gets a turn before the field is
    // read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(tintField()->isEnabled()); // [None] has no tint

    // Cells take the fill themselves: the container button shows it, the stroke goes to the text.
    const Id host = builder.addTextFrame(QStringLiteral("T"), QRectF(0, 100, 200, 100));
    // The table goes into the frame's story behind its single character, with two rows and two
    // columns; the cell range below runs from corner 0, 0 to corner 1, 1.
    const Id table = builder.addTable(data()->object(host)->story, 1, 2, 2);
    open->selection()->setCells(table, 0, 0, 1, 1);
    EXPECT_TRUE(button("swatchesFormatContainer")->isChecked());
    QTest::mouseClick(button("swatchesStroke"), Qt::LeftButton);
    // Changing the focus from fill to stroke switches the target for the same cells from container
    // to text.
    EXPECT_TRUE(button("swatchesFormatText")->isChecked());

    // A new kind of selection drops the container/text choice.
    setStateProperty(&uiState, "qv.formatTarget", QStringLiteral("container"));
    open->selection()->setObjects({ frame });
    // The explicit choice was made for cells; kept for a plain frame, it would decide a target the
    // user never chose there.
    EXPECT_FALSE(stateProperty(&uiState, "qv.formatTarget").isValid());
}

TEST_F(SwatchesPanelTest, DuplicateMoveAndDelete)
{
    // Six swatches plus Sky follow the built-in rows, so there are enough ordinary rows to drag
    // from 6 and 8.
    QList<Id> added;
    for (int i = 0; i < 6; ++i)
        added.append(addSwatch(QStringLiteral("Ink %1").arg(i), 0.1 * (i + 1)));
    const Id sky = addSwatch(QStringLiteral("Sky"), 0.9);
    QCoreApplication::processEvents();

    // [Paper] is selected along with Sky, yet only Sky is expected to be copied, since built-in
    // swatches cannot be duplicated.
    selectSwatchIds(list(), { sky, kPaperSwatch });
    panel.duplicateSwatches();
    // The first copy has taken "Sky copy", so copying Sky again has to move on to "Sky copy 2".
    selectSwatchIds(list(), { sky });
    panel.duplicateSwatches();
    EXPECT_TRUE(data()->swatchByName(QStringLiteral("Sky copy")));
    ASSERT_TRUE(data()->swatchByName(QStringLiteral("Sky copy 2")));
    // The newest copy becomes the selection, ready for the next command.
    EXPECT_EQ(selectedSwatchIds(list()), QList<Id> { data()->swatchByName(QStringLiteral("Sky copy 2"))->id });

    // Rows 6 and 8 dropped before row 5 land at 5 and 6, in their order, as one step.
    const Id six = data()->swatches.at(6).id;
    // Ids are noted before the drop, because the row numbers change with it.
    const Id eight = data()->swatches.at(8).id;
    const int steps = document()->undoIndex();
    // [Paper] is among the dragged ids but stays where it is. The two others both come from behind
    // row 5, so taking them out does not shift the target.
    panel.dropSwatches({ six, eight, kPaperSwatch }, 5);
    EXPECT_EQ(rowOf(six), 5);
    EXPECT_EQ(rowOf(eight), 6);
    EXPECT_EQ(document()->undoIndex(), steps + 1);
    panel.dropSwatches({ six }, 1); // above the built-in rows: right after them
    // Rows 0 to 3 belong to the built-in swatches, so a drop at 1 ends at 4, the first place after
    // them.
    EXPECT_EQ(rowOf(six), 4);

    // Unused: deleted without a question.
    selectSwatchIds(list(), { added.at(0) });
    panel.deleteSwatches();
    // Nothing uses this swatch, so it is simply gone.
    EXPECT_FALSE(data()->swatch(added.at(0)));
    EXPECT_TRUE(dialogNames().isEmpty());

    // Used: the replacement starts on [Black] and never offers what goes; cancel keeps it.
    ASSERT_TRUE(document()->applyObjectProps({ frame }, qv::model::ObjectProps { .fill = paintOf(sky, 100) }));
    // Both values start out opposite to what is expected, so the checks fail if the dialog is not
    // opened at all.
    Id offered = qv::core::kNoId;
    bool offersSky = true;
    answerDialogs(QDialog::Rejected, [&](QDialog* dialog) {
        auto* combo = dialog->findChild<SwatchCombo*>(QStringLiteral("deleteSwatchReplacement"));
        offered = combo->currentSwatch();
        // findData gives -1 when no entry has the id, which is what the swatch being deleted
        // should get.
        offersSky = combo->findData(QVariant::fromValue<quint64>(sky)) >= 0;
    });
    selectSwatchIds(list(), { sky });
    panel.deleteSwatches();
    EXPECT_EQ(offered, kBlackSwatch);
    EXPECT_FALSE(offersSky);
    // Rejecting the dialog leaves the swatch in the document.
    EXPECT_TRUE(data()->swatch(sky));
    // Sky is still selected after the cancel, so the same command runs again with the other
    // answer.
    answerDialogs(QDialog::Accepted);
    panel.deleteSwatches();
    EXPECT_FALSE(data()->swatch(sky));
    // The frame moves to the offered replacement instead of keeping the id of a deleted swatch.
    EXPECT_EQ(data()->appearanceOf(frame).fill.swatch, kBlackSwatch);
    EXPECT_EQ(document()->undoText(), QStringLiteral("Delete Swatch"));

    // With nothing but a built-in swatch selected, the command ends in a hint.
    selectSwatchIds(list(), { kPaperSwatch });
    panel.deleteSwatches();
    EXPECT_EQ(hints.value(hints.size() - 1), QStringLiteral("The built-in swatches cannot be deleted."));
    dialogNames().clear();
}

TEST_F(SwatchesPanelTest, NewSwatchesComeFromTheirDialogs)
{
    // Accepts the dialog untouched, so the gradient is made from its starting values.
    answerDialogs(QDialog::Accepted);
    panel.newGradientSwatch();
    const qv::model::Swatch* gradient = data()->swatchByName(QStringLiteral("New Gradient Swatch"));
    ASSERT_TRUE(gradient);
    EXPECT_EQ(document()->undoText(), QStringLiteral("New Gradient Swatch"));
    ASSERT_EQ(gradient->gradient.stops.size(), 2);
    // The default gradient runs from [Paper] to [Black].
    EXPECT_EQ(gradient->gradient.stops.at(0).swatch, kPaperSwatch);
    EXPECT_EQ(gradient->gradient.stops.at(1).swatch, kBlackSwatch);
    EXPECT_EQ(selectedSwatchIds(list()), QList<Id> { gradient->id });
    // The name is now taken, so asking for it again gives the next number.
    EXPECT_EQ(panel.uniqueName(QStringLiteral("New Gradient Swatch"), qv::core::kNoId),
        QStringLiteral("New Gradient Swatch 2"));

    // A tint of a tint starts from its base; a user's name survives Swatch Options.
    selectSwatchIds(list(), { kBlackSwatch });
    // The selected swatch becomes the base, and the name is built from it and the starting tint of
    // 50.
    panel.newTintSwatch();
    const qv::model::Swatch* tint = data()->swatchByName(QStringLiteral("[Black] 50%"));
    ASSERT_TRUE(tint);
    // The lookup gives a pointer to const data, so a copy is renamed and passed back to the
    // document.
    qv::model::Swatch renamed = *tint;
    renamed.name = QStringLiteral("Shadow");
    ASSERT_TRUE(document()->setSwatch(renamed));
    answerDialogs(QDialog::Accepted, [](QDialog* dialog) {
        // Moves the tint from 50 to 30. A swatch still named after its value would be renamed by
        // this, but "Shadow" has to stay.
        dialog->findChild<SliderRow*>(QStringLiteral("tintSwatchTint"))->setUserValue(30);
    });
    panel.editSwatch(renamed.id);
    EXPECT_EQ(data()->swatch(renamed.id)->name, QStringLiteral("Shadow"));
    EXPECT_EQ(data()->swatch(renamed.id)->tint, 30);
    EXPECT_EQ(document()->undoText(), QStringLiteral("Swatch Options"));

    // A colour swatch named after its value follows the sliders.
    answerDialogs(QDialog::Accepted, [](QDialog* dialog) {
        EXPECT_TRUE(dialog->findChild<QCheckBox*>(QStringLiteral("swatchNameWithValue"))->isChecked());
        // Only cyan is moved. The name that follows, with K=100, shows that black kept its
        // starting value.
        dialog->findChild<SliderRow*>(QStringLiteral("swatchSlider0"))->setUserValue(37);
    });
    // Clears the selection first, so the new colour does not depend on the tint made above.
    selectSwatchIds(list(), {});
    panel.newColorSwatch();
    const qv::model::Swatch* made = data()->swatchByName(QStringLiteral("C=37 M=0 Y=0 K=100"));
    ASSERT_TRUE(made);
    // The slider works in percent while the swatch stores fractions: 37 becomes 0.37.
    EXPECT_DOUBLE_EQ(made->color.c[0], 0.37);

    // A built-in swatch gets a hint with its name.
    panel.editSwatch(kBlackSwatch);
    EXPECT_EQ(hints.value(hints.size() - 1), QStringLiteral("[Black] is a built-in swatch and cannot be changed."));
    dialogNames().clear();
}

TEST_F(SwatchesPanelTest, ANewSwatchGoesToTheSelectedTextInItsOwnStep)
{
    DocumentBuilder builder(*document());
    const Id text = builder.addTextFrame(QStringLiteral("Hello world"), QRectF(0, 100, 200, 100));
    const Id story = data()->object(text)->story;
    // Positions 6 up to 11 cover "world".
    open->selection()->setText(story, 6, 11);
    const int steps = document()->undoIndex();
    answerDialogs(QDialog::Accepted, [](QDialog* dialog) {
        // Slider 1 is magenta, so the swatch is expected as M=80 with the remaining channels at
        // their starting values.
        dialog->findChild<SliderRow*>(QStringLiteral("swatchSlider1"))->setUserValue(80);
    });
    QTest::mouseClick(button("swatchesNew"), Qt::LeftButton);
    dialogNames().clear();

    const qv::model::Swatch* made = data()->swatchByName(QStringLiteral("C=0 M=80 Y=0 K=100"));
    ASSERT_TRUE(made);
    // Making the swatch and colouring the text count as one step, so a single undo takes both
    // back.
    EXPECT_EQ(document()->undoIndex(), steps + 1);
    EXPECT_EQ(document()->undoText(), QStringLiteral("New Color Swatch"));
    const qv::model::Story* held = data()->story(story);
    // Works out the fill in effect at a position from the paragraph's and the character's
    // attributes together. It reads the story through held by reference, so giving held a new
    // value redirects it.
    const auto fillAt = [&](int position) {
        return data()->effectiveCharProps(held->paraAttr(held->paragraphAt(position)), held->charAttrAt(position)).fillSwatch;
    };
    // Positions 6 and 10 are the first and last letter of "world"; 4 lies in "Hello", outside the
    // selection.
    EXPECT_EQ(fillAt(6), made->id);
    EXPECT_EQ(fillAt(10), made->id);
    EXPECT_NE(fillAt(4), made->id) << "only the selected word";
    EXPECT_EQ(selectedSwatchIds(list()), QList<Id> { made->id });

    // Undone in one step: the swatch and its use go together.
    const Id madeId = made->id;
    document()->undo();
    // The undo changed the document's data, so the story is looked up again before fillAt is used.
    // The swatch's id was copied beforehand for the same reason.
    held = data()->story(story);
    EXPECT_FALSE(data()->swatch(madeId));
    EXPECT_NE(fillAt(6), madeId);
}

TEST_F(SwatchesPanelTest, TheColorSwatchDialogTakesTypedValuesInFieldsBesideItsSliders)
{
    answerDialogs(QDialog::Accepted, [](QDialog* dialog) {
        auto* cyan = dialog->findChild<QSpinBox*>(QStringLiteral("swatchField0"));
        auto* black = dialog->findChild<QSpinBox*>(QStringLiteral("swatchField3"));
        // Inside this callback a failed ASSERT_TRUE leaves only the callback; it keeps the lines
        // below from using a null field.
        ASSERT_TRUE(cyan && black);
        // The starting colour is full black, which the later K=30 has to replace.
        EXPECT_EQ(black->value(), 100);
        EXPECT_EQ(cyan->suffix(), QStringLiteral("%"));
        cyan->setFocus();
        // Selects the number without its "%" suffix, so the typed digits replace the old value
        // instead of being added to it.
        cyan->selectAll();
        QTest::keyClicks(cyan, QStringLiteral("45"));
        // No Return or change of focus is needed: the slider has moved as soon as the digits are
        // in.
        EXPECT_EQ(dialog->findChild<SliderRow*>(QStringLiteral("swatchSlider0"))->value(), 45) << "the slider follows";
        auto* magenta = dialog->findChild<QSpinBox*>(QStringLiteral("swatchField1"));
        magenta->selectAll();
        QTest::keyClicks(magenta, QStringLiteral("20"));
        // A dragged slider shows its value in its field.
        dialog->findChild<SliderRow*>(QStringLiteral("swatchSlider3"))->setUserValue(30);
        EXPECT_EQ(black->value(), 30);
        // The name is still derived from the value and collects both typed channels and the
        // dragged one.
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("swatchName"))->text(),
            QStringLiteral("C=45 M=20 Y=0 K=30"));
    });
    QTest::mouseClick(button("swatchesNew"), Qt::LeftButton);
    dialogNames().clear();
    const qv::model::Swatch* made = data()->swatchByName(QStringLiteral("C=45 M=20 Y=0 K=30"));
    ASSERT_TRUE(made);
    // The typed percentages are stored as fractions: 45 as 0.45 and 20 as 0.2.
    EXPECT_DOUBLE_EQ(made->color.c[0], 0.45);
    EXPECT_DOUBLE_EQ(made->color.c[1], 0.2);
}

TEST_F(SwatchesPanelTest, AGraySwatchStaysGrayInItsDialog)
{
    qv::model::Swatch gray;
    gray.name = QStringLiteral("Mist");
    gray.color.space = ColorSpace::gray;
    gray.color.c = { 0.8, 0, 0, 0 }; // 20 % ink
    // The dialog works with CMYK sliders, so a gray has to be converted before it can be shown
    // there.
    const qv::core::ColorValue start = startColorOf(gray.color, nullptr);
    EXPECT_EQ(start.space, ColorSpace::cmyk);
    // The ink should come out near 0.2. The wide bounds leave room for the conversion, yet exclude
    // both white and full black.
    EXPECT_GT(start.c[3], 0.1);
    EXPECT_LT(start.c[3], 0.4);
    qv::core::ColorValue registration;
    registration.space = ColorSpace::registration;
    // Registration has no channel values of its own to show, so it starts at full black ink.
    EXPECT_EQ(startColorOf(registration, nullptr).c[3], 1);
}

TEST_F(SwatchesPanelTest, SelectUnusedAndUnnamedColors)
{
    // Sky is new and applied to nothing, so it has to be among the unused swatches.
    const Id sky = addSwatch(QStringLiteral("Sky"), 0.9);
    panel.selectUnused();
    const QList<Id> unused = selectedSwatchIds(list());
    EXPECT_TRUE(unused.contains(sky));
    // Built-in swatches are left out even when nothing uses them, as they could not be deleted
    // anyway.
    for (const Id id : unused)
        EXPECT_GT(id, qv::model::kRegistrationSwatch);
    panel.selectUnnamedColors();
    const QList<Id> unnamed = selectedSwatchIds(list());
    // Sky has a name of its own. A colour counts as unnamed when its name is just its value text,
    // which the loop checks for each selected swatch.
    EXPECT_FALSE(unnamed.contains(sky));
    for (const Id id : unnamed)
        EXPECT_EQ(data()->swatch(id)->name, qv::ui::colorValueText(data()->swatch(id)->color));
    // The hint depends on how many there are: a separate sentence for none, the singular for one,
    // and the number with the plural for more. The expected text is built from the selection, so
    // the test does not rely on what a new document contains.
    EXPECT_EQ(unnamed.isEmpty() ? QStringLiteral("The document has no unnamed colors.")
                                : (unnamed.size() == 1 ? QStringLiteral("1 unnamed color is in the Swatches panel")
                                                       : QStringLiteral("%1 unnamed colors are in the Swatches panel")
                                                             .arg(unnamed.size())),
        hints.value(hints.size() - 1));
}

TEST_F(SwatchesPanelTest, SavedFilesGetTheirSuffixFromTheChooser)
{
    QTemporaryDir folder;
    const Id sky = addSwatch(QStringLiteral("Sky"), 0.9);
    QString typed;
    // The hook reads typed by reference, so changing that variable is enough to answer the second
    // save with another path.
    hookScope.hooks().fileDialog = [&](const QString&, const QString&, const QString&) { return QStringList { typed }; };

    typed = folder.filePath(QStringLiteral("Brand"));
    selectSwatchIds(list(), { sky });
    panel.saveSwatches();
    // "Brand" was entered without a suffix, and the file is found as "Brand.ase".
    const qv::io::AseReadResult brand = qv::io::readAse(folder.filePath(QStringLiteral("Brand.ase")));
    ASSERT_TRUE(brand.ok);
    // Only the selected swatch is written, not the whole list.
    ASSERT_EQ(brand.colors.size(), 1);
    EXPECT_EQ(brand.colors.at(0).name, QStringLiteral("Sky"));
    EXPECT_EQ(brand.colors.at(0).type, qv::io::kAseGlobal);
    EXPECT_EQ(hints.value(hints.size() - 1), QStringLiteral("1 swatch saved"));

    // Only built-ins selected: every colour, [Paper] and [Black] among them.
    typed = folder.filePath(QStringLiteral("All.ASE"));
    selectSwatchIds(list(), { kNoneSwatch });
    panel.saveSwatches();
    // Read back under exactly the name given: "All.ASE" already has its suffix, whatever the case,
    // and gets no second one.
    const qv::io::AseReadResult all = qv::io::readAse(typed);
    ASSERT_TRUE(all.ok);
    QStringList names;
    for (const qv::io::AseColor& entry : all.colors)
        names.append(entry.name);
    EXPECT_TRUE(names.contains(QStringLiteral("[Paper]")));
    EXPECT_TRUE(names.contains(QStringLiteral("Sky")));
    // Even when everything is saved, [Registration] stays out of the file.
    EXPECT_FALSE(names.contains(QStringLiteral("[Registration]")));
}

TEST_F(SwatchesPanelTest, TheViewIsKeptInTheSettings)
{
    // View 1 shows small chips in icon mode and is stored under the name "small".
    panel.setView(1);
    EXPECT_EQ(list()->viewMode(), QListView::IconMode);
    EXPECT_EQ(session->preferences()->value(QStringLiteral("panels/swatches/view")).toString(), QStringLiteral("small"));
    // The stored names are matched with their case: "Small" is not one of them and leads back to
    // the plain list.
    session->preferences()->setValue(QStringLiteral("panels/swatches/view"), QStringLiteral("Small"));
    // Binding the document again is what makes the panel read the setting anew.
    panel.bindDocument(open);
    EXPECT_EQ(list()->viewMode(), QListView::ListMode);
}

TEST_F(SwatchesPanelTest, TheListSignalsClicksKeysAndDrops)
{
    // The spies sit on the list's own signals, so the checks cover what the widget reports and not
    // what the panel makes of it.
    QSignalSpy activated(list(), &SwatchesListWidget::swatchActivated);
    QSignalSpy deletes(list(), &SwatchesListWidget::deleteRequested);
    QListWidgetItem* black = findSwatchItem(list(), kBlackSwatch);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(black).center());
    // A double click is made of several mouse events but has to be reported as one activation.
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.at(0).at(0).value<Id>(), kBlackSwatch);
    // Both keys ask for deletion, so the two presses give two signals.
    QTest::keyClick(list(), Qt::Key_Backspace);
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_EQ(deletes.size(), 2);

    // Tool tips: the value text only where the name says something else.
    const Id sky = addSwatch(QStringLiteral("Sky"), 0.9);
    const qv::model::Swatch* own = data()->swatch(sky);
    // The name does not tell the colour, so the channel values follow on a second line.
    EXPECT_EQ(swatchToolTip(*data(), *own), QStringLiteral("Sky\nC=90 M=30 Y=0 K=0"));
    qv::model::Swatch tint;
    tint.kind = qv::model::SwatchKind::tint;
    tint.name = QStringLiteral("Sky 40%");
    tint.base = sky;
    tint.tint = 40;
    EXPECT_EQ(swatchToolTip(*data(), tint), QStringLiteral("Sky 40%\nSky 40%"));

    // Refilling keeps the selection and the current row, silently; a swatch edited in place keeps
    // every row, so a colour drag does not rebuild the list at each step.
    QSignalSpy selections(list(), &QListWidget::itemSelectionChanged);
    selectSwatchIds(list(), { kPaperSwatch });
    // Fills the list again from the same data. The selected ids have to be carried over, and the
    // spy shows that no selection signal is sent on the way.
    fillSwatchList(list(), data(), nullptr);
    EXPECT_EQ(selectedSwatchIds(list()), QList<Id> { kPaperSwatch });
    EXPECT_EQ(selections.size(), 0);
    // The address of the row item is kept to find out whether the row survives the edit below.
    QListWidgetItem* skyRow = findSwatchItem(list(), sky);
    qv::model::Swatch renamed = *data()->swatch(sky);
    renamed.name = QStringLiteral("Sky Blue");
    ASSERT_TRUE(document()->setSwatch(renamed));
    QCoreApplication::processEvents();
    // The same item means the row was updated in place; a rebuilt list would hold a new one.
    EXPECT_EQ(findSwatchItem(list(), sky), skyRow);
    // The new name is read from the accessible text, which has to follow the rename too.
    EXPECT_EQ(skyRow->data(Qt::AccessibleTextRole).toString(), QStringLiteral("Sky Blue"));
    document()->moveSwatch(sky, 5);
    QCoreApplication::processEvents();
    // Changing the order is an outside edit as well, and the row has to appear at its new place.
    EXPECT_EQ(swatchIdOf(list()->item(5)), sky);
}
