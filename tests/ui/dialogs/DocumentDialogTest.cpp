// The document dialog base: validation as the user types, the live preview rolled back and
// redone, one undo step on OK, nothing on Cancel, and macros that stay the document's outermost.

#include "DialogsFixture.h"

#include "ui/dialogs/base/DocumentChecks.h"
#include "ui/dialogs/base/DocumentDialog.h"
#include "ui/dialogs/base/FormHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

namespace {

using qv::test::DialogTest;

/// The largest start page number the test dialog takes.
constexpr int kLargestValidStart = 100;

/// Edits the document's start page number; refuses numbers above 100; `failSilently` makes its
/// apply fail without a message after writing, `failWithOwnMessage` with one of its own.
class StartPageDialog : public qv::ui::DocumentDialog
{
public:
    explicit StartPageDialog(const qv::ui::ShellContext& shell)
        : DocumentDialog(shell, QStringLiteral("startPageDialog"), QStringLiteral("Start Page"),
              QStringLiteral("Start Page"), true)
    {
        // The dialog is the parent, so Qt deletes the box with it. The range reaches far past
        // kLargestValidStart on purpose: with a maximum of 100 the box would clamp 500 itself and
        // validate() would have nothing to refuse.
        start = new QSpinBox(this);
        start->setRange(1, 100000);
        // document() can be null, in which case the box keeps its minimum of 1. The value is set
        // before the connection below, so filling the box does not count as a user's change.
        if (qv::model::Document* edited = document())
            start->setValue(edited->data()->settings.startPageNumber);
        body->addWidget(start);
        // QSpinBox emits valueChanged only when the number really differs, so setting the same
        // value again triggers neither validation nor a new preview.
        connect(start, &QSpinBox::valueChanged, this, &StartPageDialog::inputChanged);
    }

    QString validate() const override
    {
        // An empty string means valid input. 100 still passes, while 500 returns the message that
        // the problem line shows.
        return start->value() > kLargestValidStart ? QStringLiteral("The number is too large.") : QString();
    }
    bool apply(qv::model::Document& document) override
    {
        // Counted before anything can fail, so runs that return false are included; a test below
        // compares this number to see how often OK applies.
        ++applies;
        qv::model::DocumentSettings settings = document.data()->settings;
        // Writing only a different number keeps OK on an untouched dialog from adding an undo
        // step.
        if (settings.startPageNumber != start->value()) {
            settings.startPageNumber = start->value();
            // A refused write leaves here, before the flags are looked at, so no message of this
            // class hides the document's own reason.
            if (!document.setDocumentSettings(settings))
                return false;
        }
        // Both flags act after the write. A failing apply therefore leaves a changed document
        // behind, which the base has to roll back.
        if (failWithOwnMessage)
            showProblem(QStringLiteral("My own reason."));
        return !failSilently && !failWithOwnMessage;
    }

    // These three accessors open the base's widgets to the tests.
    QPushButton* okButton() const { return buttons->button(QDialogButtonBox::Ok); }
    QLabel* problemLine() const { return problem; }
    QCheckBox* previewBox() const { return preview; }

    QSpinBox* start = nullptr;
    int applies = 0;
    bool failSilently = false;
    bool failWithOwnMessage = false;
};

// Asks for data() on each call, so it sees the current snapshot, including one written inside a
// macro that is still open.
int startPage(const qv::model::Document* document)
{
    return document->data()->settings.startPageNumber;
}

TEST_F(DialogTest, PreviewShowsTheValuesAndUncheckingItRestoresTheSnapshot)
{
    qv::model::Document* document = newDocument()->document();
    // Held for the whole test and compared at the end, to tell a real rollback from a second edit
    // that happens to write the old number.
    const auto before = document->data();
    const QStringList undo = document->undoLabels();
    // runModal hands the dialog to this function instead of waiting for a user, and gives back
    // what it returns. The cast holds because the only dialog run here is a StartPageDialog.
    shell->modalAnswer = [&](QDialog* shown) {
        auto* dialog = static_cast<StartPageDialog*>(shown);
        dialog->start->setValue(7);
        EXPECT_EQ(startPage(document), 1) << "no preview before the box is checked";
        dialog->previewBox()->setChecked(true);
        EXPECT_TRUE(dialog->isPreviewing());
        EXPECT_TRUE(document->isInMacro());
        EXPECT_EQ(startPage(document), 7);
        // Three changes: one open macro, rolled back and redone each time, showing the last.
        for (const int value : { 2, 3, 4 })
            dialog->start->setValue(value);
        EXPECT_EQ(startPage(document), 4);
        // The open macro is not listed as a step, so the labels stay equal to `undo` even after
        // several previews.
        EXPECT_EQ(document->undoLabels(), undo);
        dialog->previewBox()->setChecked(false);
        EXPECT_FALSE(document->isInMacro());
        EXPECT_EQ(document->data(), before) << "the very snapshot from before the preview";
        return 0;
    };
    StartPageDialog dialog(context());
    EXPECT_EQ(shell->runModal(&dialog), 0);
    EXPECT_EQ(document->undoLabels(), undo);
}

TEST_F(DialogTest, OkRecordsOneStepNamedTheUndoLabelAndNoneWhenNothingChanged)
{
    qv::model::Document* document = newDocument()->document();
    const QStringList undo = document->undoLabels();
    {
        // The block destroys this dialog before the next one is made, so the two do not work on
        // the document at the same time.
        StartPageDialog unchanged(context());
        unchanged.accept();
        EXPECT_EQ(unchanged.result(), QDialog::Accepted);
        EXPECT_EQ(document->undoLabels(), undo);
    }
    StartPageDialog dialog(context());
    dialog.previewBox()->setChecked(true);
    dialog.start->setValue(9);
    // The second preview has to replace the first: 9 is rolled back and 12 applied, all before OK.
    dialog.start->setValue(12);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(document->isInMacro());
    EXPECT_EQ(startPage(document), 12);
    EXPECT_EQ(document->undoLabels(), undo + QStringList { QStringLiteral("Start Page") });
    // A single undo goes from 12 straight back to 1. Had the preview of 9 left a step of its own,
    // the number would stop there.
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(startPage(document), 1);
}

TEST_F(DialogTest, CancelAfterPreviewingLeavesDocumentUndoListAndSavedStateAsTheyWere)
{
    qv::services::OpenDocument* open = newDocument();
    // Saving first gives the document a clean state to return to; without it the isClean and
    // isModified checks at the end of the loop would prove nothing.
    ASSERT_TRUE(session()->saveDocumentAs(open, settingsFolder.scratch(QStringLiteral("saved.qvlay"))).ok);
    qv::model::Document* document = open->document();
    const auto before = document->data();
    const QStringList undo = document->undoLabels();
    // The labels alone would not show a changed position within the undo list, so the index is
    // compared as well.
    const int undoIndex = document->undoIndex();
    // Both ways out run on the same document, Escape first. The second pass relies on the first
    // having restored everything, since `before` is not taken again.
    for (const bool byDestruction : { false, true }) {
        auto dialog = std::make_unique<StartPageDialog>(context());
        dialog->previewBox()->setChecked(true);
        dialog->start->setValue(40);
        // A running preview counts as a modification until it is rolled back.
        EXPECT_TRUE(open->isModified());
        if (byDestruction) {
            dialog.reset(); // the run-dialog hook returned without closing it
        } else {
            // QDialog turns Escape into reject(), which has to undo the preview before the dialog
            // closes.
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
        }
        EXPECT_EQ(document->data(), before);
        EXPECT_EQ(document->undoLabels(), undo);
        EXPECT_EQ(document->undoIndex(), undoIndex);
        EXPECT_TRUE(document->isClean());
        EXPECT_FALSE(open->isModified());
    }
}

TEST_F(DialogTest, InvalidInputDropsThePreviewAndDisablesOkUntilItIsValidAgain)
{
    qv::model::Document* document = newDocument()->document();
    StartPageDialog dialog(context());
    dialog.previewBox()->setChecked(true);
    dialog.start->setValue(5);
    ASSERT_EQ(startPage(document), 5);
    // 500 lies inside the spin box's range but above the limit of 100, so it reaches validate()
    // and is refused there.
    dialog.start->setValue(500);
    EXPECT_FALSE(dialog.isPreviewing());
    EXPECT_FALSE(document->isInMacro());
    // Neither the refused 500 nor the earlier preview of 5 remains.
    EXPECT_EQ(startPage(document), 1);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_FALSE(dialog.problemLine()->isHidden());
    EXPECT_EQ(dialog.problemLine()->text(), QStringLiteral("The number is too large."));
    // OK anyway (Return on a default button) keeps the dialog open.
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The preview box was left checked throughout, so one valid number is enough to start
    // previewing again.
    dialog.start->setValue(6);
    EXPECT_TRUE(dialog.isPreviewing());
    EXPECT_EQ(startPage(document), 6);
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(dialog.problemLine()->isHidden());
}

TEST_F(DialogTest, AFailedApplyLeavesNothingAndSaysWhy)
{
    qv::model::Document* document = newDocument()->document();
    const auto before = document->data();
    const QStringList undo = document->undoLabels();
    {
        StartPageDialog dialog(context());
        // The preview box is unchecked, so apply does not run until accept() below.
        dialog.start->setValue(3);
        dialog.failSilently = true;
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // apply gave no reason of its own, so the base fills in its general sentence.
        EXPECT_EQ(dialog.problemLine()->text(), QStringLiteral("These settings could not be applied."));
        EXPECT_FALSE(dialog.problemLine()->isHidden());
        EXPECT_EQ(document->data(), before) << "the apply's own edit is rolled back";
        EXPECT_EQ(document->undoLabels(), undo);
        // The preview is not run again until the next change.
        const int applies = dialog.applies;
        // With signals blocked, checking the box starts no preview. The next run of apply can then
        // only come from accept(), which makes the count below exact.
        dialog.previewBox()->blockSignals(true);
        dialog.previewBox()->setChecked(true);
        dialog.previewBox()->blockSignals(false);
        dialog.failSilently = false;
        dialog.accept();
        EXPECT_EQ(dialog.applies, applies + 1);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Takes back the 3 that was just accepted, so that the next dialog starts from 1 and the check
    // for 1 after its failure means something.
    document->undo();
    StartPageDialog own(context());
    own.start->setValue(4);
    own.failWithOwnMessage = true;
    own.accept();
    // The base must not overwrite a message that apply has already shown with the general one.
    EXPECT_EQ(own.problemLine()->text(), QStringLiteral("My own reason."));
    EXPECT_EQ(startPage(document), 1);

    // A refused operation: the document's reason.
    document->setReadOnly(true);
    StartPageDialog refused(context());
    // The number has to differ from the current 1: with an equal one apply skips the write and the
    // read-only document would have nothing to refuse.
    refused.start->setValue(8);
    refused.accept();
    EXPECT_EQ(refused.problemLine()->text(), QStringLiteral("The document is read-only."));
}

TEST_F(DialogTest, OkAfterTheDocumentClosedClosesWithoutWriting)
{
    qv::services::OpenDocument* open = newDocument();
    StartPageDialog dialog(context());
    dialog.previewBox()->setChecked(true);
    dialog.start->setValue(3);
    // The preview has modified the document, so the close may ask what to do with the changes; the
    // callback answers by discarding them.
    ASSERT_TRUE(session()->closeDocument(open, [](qv::services::OpenDocument*, bool) {
        return qv::services::CloseAnswer::Discard;
    }).ok);
    EXPECT_EQ(dialog.document(), nullptr);
    // The box still sends its changes after the close, so inputChanged has to cope with a null
    // document.
    dialog.start->setValue(4);
    dialog.accept();
    // Nothing could be written, so the dialog closes as rejected although OK was the way out.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(DialogTest, ADialogNeverRollsBackAnEditInProgress)
{
    qv::model::Document* document = newDocument()->document();
    // This macro belongs to the test, not to a dialog. Rolling it back would also lose the layer
    // added inside it.
    document->beginMacro(QStringLiteral("Gesture"), 0);
    const qv::core::Id layer = document->addLayer(QStringLiteral("Dragged"), -1);
    ASSERT_NE(layer, qv::core::kNoId);

    // The openers refuse while the edit runs.
    for (const qv::ui::DocumentCheck check :
        { qv::ui::DocumentCheck::WritableOrNew, qv::ui::DocumentCheck::Writable, qv::ui::DocumentCheck::Open })
        EXPECT_EQ(qv::ui::checkedDocument(context(), check), nullptr);
    // One hint for each of the three checks, all with the same words.
    EXPECT_EQ(shell->hints, QStringList(3, QStringLiteral("Finish the current edit first")));

    // A dialog made anyway neither previews nor applies into the foreign macro.
    StartPageDialog dialog(context());
    dialog.previewBox()->setChecked(true);
    dialog.start->setValue(5);
    EXPECT_FALSE(dialog.isPreviewing());
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.problemLine()->text().isEmpty());
    EXPECT_TRUE(document->isInMacro());
    // The 5 was neither previewed nor applied, although the box was checked and OK was called.
    EXPECT_EQ(startPage(document), 1);
    // The macro is still open for its owner to end.
    EXPECT_TRUE(document->endMacro());
    EXPECT_TRUE(document->data()->layer(layer)) << "the gesture's edit survives";
}

TEST(FormHelpers, CombosCarryIntegerValues)
{
    QComboBox box;
    // An empty box has no current item, so the fallback passed as second argument comes back.
    EXPECT_EQ(qv::ui::comboValue(&box, -7), -7);
    qv::ui::addComboItem(&box, QStringLiteral("Print"), 0);
    qv::ui::addComboItem(&box, QStringLiteral("Digital"), 1);
    box.addItem(QStringLiteral("No value"));
    // The values were passed as plain int literals but are stored as qint64.
    EXPECT_EQ(box.itemData(1).metaType(), QMetaType::fromType<qint64>());
    qv::ui::setComboValue(&box, 1);
    EXPECT_EQ(box.currentIndex(), 1);
    // No item carries 5, so the selection stays at index 1 instead of being cleared.
    qv::ui::setComboValue(&box, 5);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(qv::ui::comboValue(&box, -7), 1);
    box.setCurrentIndex(2);
    // The third item was added without data, so the fallback is returned here too, even though an
    // item is selected.
    EXPECT_EQ(qv::ui::comboValue(&box, -7), -7);
}

} // namespace
