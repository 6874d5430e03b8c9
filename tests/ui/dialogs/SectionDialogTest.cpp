// Numbering & Section Options on a real document: starting, changing and removing a section.

#include "DialogsFixture.h"

#include "ui/dialogs/registry/DialogRegistrations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>

namespace {

using qv::test::DialogTest;
using qv::test::namedChild;

// Opens the dialog through the shell by its registered name and checks the document after each
// run. The constructor makes three pages, registers the document dialogs and makes the second page
// active; the registration has to come before the first opening, and the active page decides where
// the section starts. runSection takes a function that reads and edits the widgets, and the edits
// are in the document once it returns.
class SectionDialogTest : public DialogTest
{
protected:
    SectionDialogTest()
    {
        qv::services::NewDocumentSpec spec;
        spec.pages = 3;
        newDocument(spec);
        qv::ui::registerDocumentDialogs(*shell, context());
        // Pages count from 0, so at(1) is the second page. Its id is kept because the tests look
        // the page up by id.
        second = activeDocument()->data()->pages.at(1).id;
        session()->activeDocument()->selection()->setActivePage(second);
    }
    void runSection(std::function<void(QDialog*)> edit) { runDialog(QStringLiteral("numberingAndSection"), std::move(edit)); }

    qv::core::Id second = 0;
};

TEST_F(SectionDialogTest, ASectionStartsChangesTheLabelsAndGoesAgain)
{
    const QStringList undo = activeDocument()->undoLabels();
    runSection([](QDialog* dialog) {
        EXPECT_FALSE(namedChild<QCheckBox>(dialog, "sectionStart")->isChecked());
        EXPECT_TRUE(namedChild<QRadioButton>(dialog, "sectionStartAt")->isChecked());
        EXPECT_FALSE(namedChild<QComboBox>(dialog, "sectionStyle")->isEnabled());
    });
    // The first run edits nothing, so it must not leave an undo step behind.
    EXPECT_EQ(activeDocument()->undoLabels(), undo);

    runSection([](QDialog* dialog) {
        namedChild<QCheckBox>(dialog, "sectionStart")->setChecked(true);
        EXPECT_TRUE(namedChild<QSpinBox>(dialog, "sectionNumber")->isEnabled());
        // The number belongs to "start at" alone: continuing the numbering switches the field off,
        // and going back switches it on again before a value is set.
        namedChild<QRadioButton>(dialog, "sectionContinue")->setChecked(true);
        EXPECT_FALSE(namedChild<QSpinBox>(dialog, "sectionNumber")->isEnabled());
        namedChild<QRadioButton>(dialog, "sectionStartAt")->setChecked(true);
        namedChild<QSpinBox>(dialog, "sectionNumber")->setValue(4);
        auto* style = namedChild<QComboBox>(dialog, "sectionStyle");
        // The style is found by its value and not by its row, so the entries may change order. A
        // value that is not there would give -1 and leave the combo box empty.
        style->setCurrentIndex(style->findData(qint64(qv::core::NumberStyle::lowerRoman)));
    });
    // Number 4 in lower-case roman is "iv", though the page is the second of the document.
    EXPECT_EQ(activeDocument()->data()->pageLabel(second), QStringLiteral("iv"));
    EXPECT_EQ(activeDocument()->undoLabels(), undo + QStringList { QStringLiteral("Section Options") });

    runSection([](QDialog* dialog) {
        auto* start = namedChild<QCheckBox>(dialog, "sectionStart");
        EXPECT_TRUE(start->isChecked());
        // The dialog has to read the stored section back, not open with its defaults.
        EXPECT_EQ(namedChild<QSpinBox>(dialog, "sectionNumber")->value(), 4);
        start->setChecked(false);
    });
    EXPECT_FALSE(activeDocument()->data()->page(second)->section.has_value());
    // Without the section the page goes back to its place in the document, so the label is "2"
    // again.
    EXPECT_EQ(activeDocument()->data()->pageLabel(second), QStringLiteral("2"));
}

TEST_F(SectionDialogTest, AMasterSpreadRefuses)
{
    const qv::core::Id masterPage = activeDocument()->data()->masters.constFirst().pages.constFirst().id;
    session()->activeDocument()->selection()->setActivePage(masterPage);
    // Opened directly and not through runSection, because no dialog may appear. The refusal is a
    // hint, and the list of modal dialogs stays empty.
    shell->openDialog(QStringLiteral("numberingAndSection"));
    EXPECT_EQ(shell->hints, QStringList { QStringLiteral("Sections start on document pages, not on master pages") });
    EXPECT_TRUE(shell->modalDialogs.isEmpty());
}

} // namespace
