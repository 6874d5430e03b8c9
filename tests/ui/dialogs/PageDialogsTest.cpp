// Document Setup and Margins and Columns on real documents, through their openers and the
// run-dialog hook, and the sides editor they share.

#include "DialogsFixture.h"

#include "ui/dialogs/base/SidesEditor.h"
#include "ui/dialogs/document/DocumentSetupDialog.h"
#include "ui/dialogs/document/MarginsColumnsDialog.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace {

using qv::services::NewDocumentSpec;
using qv::test::DialogTest;
using qv::ui::LengthEdit;

// The tests use the returned pointer directly, mostly without checking it, so the object names
// given here must match those the dialogs set on their controls. T is named at the call because it
// cannot be deduced from the arguments.
template<typename T> T* widget(QWidget* dialog, const char* name)
{
    return qv::test::namedChild<T>(dialog, name);
}

// Gives the problem text the dialog is showing. The tests compare it with a full message, or
// expect it to be empty once the input is acceptable again.
QString problemOf(QWidget* dialog)
{
    return qv::test::shownProblem(dialog);
}

// Reads the button's own enabled state, which does not depend on visibility, so it also works for
// dialogs that a test constructs but never shows.
bool okEnabled(QWidget* dialog)
{
    return widget<QDialogButtonBox>(dialog, "dialogButtons")->button(QDialogButtonBox::Ok)->isEnabled();
}

/// The text of the label whose buddy is `field`.
QString labelOf(QWidget* dialog, QWidget* field)
{
    // The search goes through the buddy link rather than the label's text, because the text is
    // what changes: the same field reads "Inside:" or "Left:" depending on the facing pages box. A
    // field without a label gives an empty string.
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->buddy() == field)
            return label->text();
    }
    return {};
}

/// A document of `pages` facing pages.
NewDocumentSpec facingPages(int pages)
{
    // Only the page count is set. The facing pages come from the default of the spec, so a test
    // that needs single pages has to switch them off itself.
    NewDocumentSpec spec;
    spec.pages = pages;
    return spec;
}

// The openers are tried in three states: no document, a read-only document and a writable one. The
// first two must end in a hint without a dialog being run.
TEST_F(DialogTest, TheOpenersCheckTheActiveDocument)
{
    // The ids are unknown to the shell until they are registered, so this comes before the first
    // openDialog().
    qv::ui::registerDocumentDialogs(*shell, context());
    for (const char* id : { "documentSetup", "marginsAndColumns" }) {
        // Hints accumulate in the shell. Without clearing them, the second id would be compared
        // with a list of two entries.
        shell->hints.clear();
        shell->openDialog(QLatin1String(id));
        EXPECT_EQ(shell->hints, QStringList { QStringLiteral("Open or create a document first") }) << id;
    }
    newDocument()->document()->setReadOnly(true);
    shell->hints.clear();
    shell->openDialog(QStringLiteral("documentSetup"));
    EXPECT_EQ(shell->hints, QStringList { QStringLiteral("This document is read-only") });
    // The list has not been cleared since the start, so this covers the two tries without a
    // document as well as the read-only one.
    EXPECT_TRUE(shell->modalDialogs.isEmpty());
    activeDocument()->setReadOnly(false);
    shell->openDialog(QStringLiteral("documentSetup"));
    shell->openDialog(QStringLiteral("marginsAndColumns"));
    // The list holds the object names of the dialogs in the order they were run. Exactly two
    // entries means that making the document writable was enough to let both openers through.
    EXPECT_EQ(shell->modalDialogs,
        QStringList({ QStringLiteral("documentSetupDialog"), QStringLiteral("marginsAndColumnsDialog") }));
}

// Size, preset and orientation are three views of one page size. The test changes each of them in
// turn and checks that the other two follow without undoing the change.
TEST_F(DialogTest, SetupSizeControlsFollowOneAnother)
{
    newDocument();
    qv::ui::DocumentSetupDialog dialog(context());
    auto* width = widget<LengthEdit>(&dialog, "setupWidth");
    auto* height = widget<LengthEdit>(&dialog, "setupHeight");
    auto* preset = widget<QComboBox>(&dialog, "setupPreset");
    auto* orientation = widget<QComboBox>(&dialog, "setupOrientation");
    EXPECT_EQ(preset->currentText(), QStringLiteral("A4"));

    // Turning the page first shows that a preset keeps the chosen orientation: Letter is 612 x 792
    // upright, so with index 1, landscape, it must come out as 792 x 612.
    orientation->setCurrentIndex(1);
    // Presets are looked up by their data, so the test does not depend on their order in the list.
    // The cast to qint64 gives findData() a value of the type it is to be compared with.
    preset->setCurrentIndex(preset->findData(qint64(NewDocumentSpec::kLetterPreset)));
    EXPECT_EQ(QSizeF(width->value(), height->value()), QSizeF(792, 612));

    // Custom has no size of its own, so choosing it must leave the last width and height standing.
    preset->setCurrentIndex(preset->findData(qint64(NewDocumentSpec::kCustomPreset)));
    EXPECT_EQ(QSizeF(width->value(), height->value()), QSizeF(792, 612));

    // These are the A4 sides swapped. Typing them has to bring back both the preset's name and the
    // landscape orientation, although Custom was chosen just before.
    width->setValue(841.89);
    height->setValue(595.28);
    EXPECT_EQ(preset->currentText(), QStringLiteral("A4"));
    EXPECT_EQ(orientation->currentText(), QStringLiteral("Landscape"));

    // A square has no landscape form. Asking for index 1 swaps 500 with 500, changes nothing, and
    // the orientation falls back to index 0. No listed preset has this size, so the name becomes
    // Custom.
    width->setValue(500);
    height->setValue(500);
    orientation->setCurrentIndex(1);
    EXPECT_EQ(QSizeF(width->value(), height->value()), QSizeF(500, 500));
    EXPECT_EQ(orientation->currentIndex(), 0);
    EXPECT_EQ(preset->currentText(), QStringLiteral("Custom"));

    // Facing pages relabel the bleed and slug at once.
    auto* facing = widget<QCheckBox>(&dialog, "setupFacing");
    // The label check below starts from facing pages. If the new document had single pages, the
    // first expectation would fail for a reason that has nothing to do with relabelling.
    ASSERT_TRUE(facing->isChecked());
    auto* bleedLeft = widget<LengthEdit>(&dialog, "setupBleedLeft");
    EXPECT_EQ(labelOf(&dialog, bleedLeft), QStringLiteral("Inside:"));
    facing->setChecked(false);
    EXPECT_EQ(labelOf(&dialog, bleedLeft), QStringLiteral("Left:"));
}

// Values outside the bounds are kept in the fields and reported as a problem, with OK disabled,
// rather than being clamped. Correcting the value clears the problem at once.
TEST_F(DialogTest, SetupKeepsToTheBoundsOfANewDocument)
{
    newDocument();
    qv::ui::DocumentSetupDialog dialog(context());
    widget<LengthEdit>(&dialog, "setupWidth")->setValue(5);
    EXPECT_EQ(problemOf(&dialog), QStringLiteral("The page must be at least 12 pt wide and high."));
    EXPECT_FALSE(okEnabled(&dialog));
    widget<LengthEdit>(&dialog, "setupWidth")->setValue(300);
    EXPECT_TRUE(problemOf(&dialog).isEmpty());
    // The limit of 6 in is 6 * 72 = 432 pt, so 500 is too much.
    widget<LengthEdit>(&dialog, "setupSlugTop")->setValue(500);
    EXPECT_EQ(problemOf(&dialog), QStringLiteral("Bleed and slug must be between 0 and 6 in."));
    EXPECT_FALSE(okEnabled(&dialog));
    // Exactly 432 pt is still accepted: the upper bound belongs to the allowed range.
    widget<LengthEdit>(&dialog, "setupSlugTop")->setValue(432);
    EXPECT_TRUE(okEnabled(&dialog));
}

// Accepting the dialog adds one undo step if something differs from the document and none
// otherwise. Both runs go through the opener, with modalAnswer playing the user.
TEST_F(DialogTest, SetupAppliesOneStepOrNoneWhenUnchanged)
{
    qv::model::Document* document = newDocument()->document();
    qv::ui::registerDocumentDialogs(*shell, context());
    const QStringList undo = document->undoLabels();
    // The hook gets the dialog in place of a user and its return value is the answer of the run.
    // It returns result() after accept(), so a refused accept would not be reported as accepted.
    shell->modalAnswer = [](QDialog* dialog) {
        dialog->accept();
        return dialog->result();
    };
    shell->openDialog(QStringLiteral("documentSetup"));
    EXPECT_EQ(document->undoLabels(), undo);

    shell->modalAnswer = [](QDialog* dialog) {
        // Preview is switched on before the changes, so the single step expected at the end also
        // has to hold when the document was previewed along the way.
        widget<QCheckBox>(dialog, "dialogPreview")->setChecked(true);
        auto* preset = widget<QComboBox>(dialog, "setupPreset");
        preset->setCurrentIndex(preset->findData(qint64(NewDocumentSpec::kLetterPreset)));
        widget<QSpinBox>(dialog, "setupStartPage")->setValue(5);
        dialog->accept();
        return dialog->result();
    };
    shell->openDialog(QStringLiteral("documentSetup"));
    const qv::model::DocumentSettings& settings = document->data()->settings;
    EXPECT_EQ(settings.pageSize, QSizeF(612, 792));
    EXPECT_EQ(settings.startPageNumber, 5);
    // Page size and start page number changed together, yet only one label may be added to those
    // noted before the first run.
    EXPECT_EQ(document->undoLabels(), undo + QStringList { QStringLiteral("Document Setup") });
}

// Margins apply to the selected pages if the active page is one of them, and otherwise to the
// spread of the active page. The hint must tell the user which of the two is in force.
TEST_F(DialogTest, MarginsGoToTheSelectedPagesOrTheActiveSpread)
{
    qv::services::OpenDocument* open = newDocument(facingPages(6));
    const auto data = open->document()->data();
    ASSERT_EQ(data->pages.size(), 6);
    // Converts the page numbers used in the cases, which count from 1, to ids. The list itself
    // counts from 0.
    const auto id = [&data](int number) { return data->pages.at(number - 1).id; };
    // Page 1 stands alone on the right; then 2-3, 4-5, 6.
    ASSERT_EQ(data->spreadOf(id(2)).pages, QList<qv::core::Id>({ id(2), id(3) }));

    struct TargetCase
    {
        QList<int> selected;
        int active;
        QList<int> targets;
        QString hint;
    };
    // In the first case the selection is the active spread itself, so the hint names the spread
    // and not "2 selected pages". In the second, active page 3 is selected, so pages 1, 3 and 6
    // are the targets. In the third, active page 4 is not among the selected 1 and 6, so the
    // selection is ignored and its spread, 4 and 5, is used. Page 1 stands alone, which gives the
    // wording for a single page.
    const TargetCase cases[] = {
        { { 2, 3 }, 3, { 2, 3 }, QStringLiteral("Applies to the pages of the current spread.") },
        { { 1, 3, 6 }, 3, { 1, 3, 6 }, QStringLiteral("Applies to the 3 selected pages.") },
        { { 1, 6 }, 4, { 4, 5 }, QStringLiteral("Applies to the pages of the current spread.") },
        { {}, 5, { 4, 5 }, QStringLiteral("Applies to the pages of the current spread.") },
        { {}, 1, { 1 }, QStringLiteral("Applies to the current page.") },
    };
    for (const TargetCase& c : cases) {
        QVariantList selected;
        for (const int number : c.selected)
            selected.append(QVariant::fromValue(id(number)));
        // The property is set for each case, with an empty list too, so that no selection is left
        // over from the case before.
        shell->uiState->setProperty("qv.selectedPages", selected);
        open->selection()->setActivePage(id(c.active));
        // A new dialog is built after the selection and active page are set, so each case starts
        // from its own state.
        qv::ui::MarginsColumnsDialog dialog(context());
        QList<qv::core::Id> expected;
        for (const int number : c.targets)
            expected.append(id(number));
        EXPECT_EQ(dialog.targetPages(), expected) << c.active;
        EXPECT_EQ(widget<QLabel>(&dialog, "marginsPagesHint")->text(), c.hint) << c.active;
    }
}

TEST_F(DialogTest, SetupRefusesASizeThePagesMarginsLeaveNoRoomOn)
{
    qv::model::Document* document = newDocument()->document(); // margins of 36 pt
    qv::ui::registerDocumentDialogs(*shell, context());
    const QStringList undo = document->undoLabels();
    // The changes are typed with the keyboard here, and the dialog is run through its opener, so
    // the check covers the way a user reaches it.
    runDialog(QStringLiteral("documentSetup"), [](QDialog* dialog) {
        const auto type = [dialog](const char* field, const QString& text) {
            auto* edit = widget<LengthEdit>(dialog, field);
            // Selecting the old text first makes the typed digits replace it instead of being
            // added to it. Return then commits the value.
            edit->selectAll();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        };
        // Margins of 36 pt on both sides take 72 pt, more than the 40 pt of the page. The size is
        // above the 12 pt minimum, so it is the margins that refuse it.
        type("setupWidth", QStringLiteral("40"));
        type("setupHeight", QStringLiteral("40"));
        EXPECT_EQ(problemOf(dialog), QStringLiteral("The margins do not leave room on the page."));
        EXPECT_FALSE(okEnabled(dialog));
        // At 100 pt there are 100 - 72 = 28 pt left between the margins, which is enough.
        type("setupWidth", QStringLiteral("100"));
        type("setupHeight", QStringLiteral("100"));
        EXPECT_TRUE(problemOf(dialog).isEmpty());
        EXPECT_TRUE(okEnabled(dialog));
        // The dialog is left in a refused state, now with the width alone too small, so that the
        // end of the run meets a disabled OK.
        type("setupWidth", QStringLiteral("40"));
    });
    EXPECT_EQ(document->undoLabels(), undo) << "OK stays refused";
    // The document still has the A4 size it started with, so neither the refused values nor the
    // acceptable 100 x 100 in between was written.
    EXPECT_EQ(document->data()->settings.pageSize, QSizeF(qv::model::kA4Width, qv::model::kA4Height));
}

// The values in the dialog must fit on each target page, not just on the active one. Page 3 is
// made narrower for this, while page 2 stays unselected to show that it is left alone.
TEST_F(DialogTest, MarginsAreCheckedOnEveryTargetPageAndAppliedAsOneStep)
{
    NewDocumentSpec letter(NewDocumentSpec::kLetterPreset);
    letter.pages = 3;
    letter.facingPages = false;
    qv::services::OpenDocument* open = newDocument(letter);
    qv::model::Document* document = open->document();
    const auto id = [document](int number) { return document->data()->pages.at(number - 1).id; };
    // The third page is narrower than the others.
    ASSERT_TRUE(document->setPageSize({ id(3) }, QSizeF(300, 792)));
    // Taken after the page was resized, so that the comparison at the end sees only what the
    // dialogs add.
    const QStringList undo = document->undoLabels();
    // Active page 1 has to be among the selected pages. Otherwise the dialog would fall back to
    // its spread and page 3 would not be checked.
    shell->uiState->setProperty("qv.selectedPages", QVariantList { QVariant::fromValue(id(1)), QVariant::fromValue(id(3)) });
    open->selection()->setActivePage(id(1));

    qv::ui::MarginsColumnsDialog dialog(context());
    auto* left = widget<LengthEdit>(&dialog, "marginsLeft");
    auto* right = widget<LengthEdit>(&dialog, "marginsRight");
    // 150 + 150 uses up all 300 pt of page 3 but leaves 312 pt on the 612 pt wide Letter page, so
    // the problem can come only from page 3.
    left->setValue(150);
    right->setValue(150);
    EXPECT_EQ(problemOf(&dialog), QStringLiteral("The margins do not leave room on the page.")) << "page 3 is 300 pt wide";
    EXPECT_FALSE(okEnabled(&dialog));
    left->setValue(36);
    right->setValue(36);
    // With margins of 36 pt, page 3 has 300 - 72 = 228 pt between them. Three columns need two
    // gutters, and 2 * 120 = 240 pt is already more than that. Page 1 has 540 pt and would have
    // room.
    widget<QSpinBox>(&dialog, "columnsCount")->setValue(3);
    widget<LengthEdit>(&dialog, "columnsGutter")->setValue(120);
    EXPECT_EQ(problemOf(&dialog), QStringLiteral("The columns do not fit between the margins."));
    // Two gutters of 12 pt take 24 pt, which leaves 204 pt on page 3, or 68 pt for each of the
    // three columns.
    widget<LengthEdit>(&dialog, "columnsGutter")->setValue(12);
    EXPECT_TRUE(okEnabled(&dialog));
    // accept() is called directly on a dialog that was never run, so the result has to be checked
    // before the document is looked at.
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    for (const int number : { 1, 3 }) {
        const qv::model::Page* page = document->data()->page(id(number));
        EXPECT_EQ(page->columns.count, 3);
        EXPECT_EQ(page->columns.gutter, 12);
    }
    EXPECT_EQ(document->data()->page(id(2))->columns.count, 1);
    EXPECT_EQ(document->undoLabels(), undo + QStringList { QStringLiteral("Margins and Columns") });

    // The same values again: no operation, no step.
    qv::ui::MarginsColumnsDialog again(context());
    again.accept();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    // One more than at the start is the step of the first dialog. The second was accepted too but
    // added nothing.
    EXPECT_EQ(document->undoLabels().size(), undo.size() + 1);
}

// The editor is tested by itself, without a document. The count of changed() signals matters as
// much as the sides: one edit by the user gives one signal, however many sides it moves, and
// setSides() gives none.
TEST(SidesEditor, TheLinkKeepsTheFourSidesEqual)
{
    // The name passed in is the prefix of the child names, which is how "edgeTop" and "edgeLink"
    // are found below.
    qv::ui::SidesEditor editor(QStringLiteral("edge"), qv::core::Unit::pt);
    QSignalSpy changes(&editor, &qv::ui::SidesEditor::changed);
    auto* top = editor.findChild<LengthEdit*>(QStringLiteral("edgeTop"));
    auto* link = editor.findChild<QCheckBox*>(QStringLiteral("edgeLink"));
    ASSERT_TRUE(top && link);
    // Four different values cannot be linked, so the box is cleared. Setting them from code is not
    // an edit and must stay silent.
    editor.setSides({ 1, 2, 3, 4 });
    EXPECT_FALSE(link->isChecked());
    EXPECT_EQ(changes.size(), 0);
    top->setValue(9);
    EXPECT_EQ(editor.sides(), (qv::core::Sides { 9, 2, 3, 4 }));
    EXPECT_EQ(changes.size(), 1);
    // Linking copies the top value, 9, to the other three sides. They change together in a single
    // signal.
    link->setChecked(true);
    EXPECT_EQ(editor.sides(), (qv::core::Sides { 9, 9, 9, 9 }));
    EXPECT_EQ(changes.size(), 2);
    // While linked, any side can lead: a change on the right moves the top, bottom and left as
    // well.
    editor.findChild<LengthEdit*>(QStringLiteral("edgeRight"))->setValue(5);
    EXPECT_EQ(editor.sides(), (qv::core::Sides { 5, 5, 5, 5 }));
    EXPECT_EQ(changes.size(), 3);
    // The second value is off by about 1e-13, within the relative 1e-12 that qFuzzyCompare()
    // allows for doubles. Rounding from unit conversion therefore does not break the link.
    editor.setSides({ 1, 1.0000000000001, 1, 1 });
    EXPECT_TRUE(link->isChecked()) << "equal within Qt's fuzzy comparison";
    editor.setSides({ 1, 2, 1, 1 });
    EXPECT_FALSE(link->isChecked());
    // Still 3: ticking and clearing the link box from setSides() raised no signal either.
    EXPECT_EQ(changes.size(), 3);
}

} // namespace
