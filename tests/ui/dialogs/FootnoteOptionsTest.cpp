// Document Footnote Options on a real document: tab marks, values the fields cannot show, and
// the one undo step it makes.

#include "DialogsFixture.h"

#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

using qv::test::DialogTest;
using qv::test::namedChild;

// Opens the footnote options through the shell by id, edits its child widgets by name, and
// compares what the active document holds afterwards. The constructor creates a document before it
// registers the openers, so a test starts with new settings. runFootnotes hands an edit to the
// open dialog, and stored() reads the result back from the document. Undo labels are taken before
// a run, because an untouched OK has to leave that list equal while a real change adds one label.
class FootnoteOptionsTest : public DialogTest
{
protected:
    FootnoteOptionsTest()
    {
        newDocument();
        qv::ui::registerDocumentDialogs(*shell, context());
    }
    const qv::model::FootnoteOptions& stored() const { return activeDocument()->data()->settings.footnotes; }
    void runFootnotes(std::function<void(QDialog*)> edit) { runDialog(QStringLiteral("footnoteOptions"), std::move(edit)); }
};

TEST_F(FootnoteOptionsTest, TabsShowAsMarksAndTypedMarksStoreTabs)
{
    ASSERT_EQ(stored().separator, QStringLiteral("\t"));
    const QStringList undo = activeDocument()->undoLabels();
    runFootnotes([](QDialog* dialog) { EXPECT_EQ(namedChild<QLineEdit>(dialog, "footnoteSeparator")->text(), QStringLiteral("^t")); });
    // Showing a tab as ^t and accepting it unread must not count as an edit, or each visit to the
    // dialog would add an undo step.
    EXPECT_EQ(activeDocument()->undoLabels(), undo);

    runFootnotes([](QDialog* dialog) {
        auto* separator = namedChild<QLineEdit>(dialog, "footnoteSeparator");
        // Both ^t pairs become tabs, while ^x is no known mark and stays as two plain characters.
        separator->setText(QStringLiteral("^t^t^x"));
        // QLineEdit::setText does not emit editingFinished, so the signal a user causes by leaving
        // the field is sent by hand.
        Q_EMIT separator->editingFinished();
    });
    EXPECT_EQ(stored().separator, QStringLiteral("\t\t^x"));
    EXPECT_EQ(activeDocument()->undoLabels(), undo + QStringList { QStringLiteral("Footnote Options") });
}

TEST_F(FootnoteOptionsTest, StoredValuesTheFieldsCannotShowSurviveOk)
{
    qv::model::DocumentSettings settings = activeDocument()->data()->settings;
    settings.footnotes.paragraphStyle = 987654;
    settings.footnotes.markerCharStyle = 876543;
    // Larger than the field can show: the dialog displays 8640 while the document keeps 9000.
    settings.footnotes.ruleWeight = 9000;
    ASSERT_TRUE(activeDocument()->setDocumentSettings(settings)) << activeDocument()->lastError().toStdString();
    const QStringList undo = activeDocument()->undoLabels();

    runFootnotes([](QDialog* dialog) {
        EXPECT_EQ(namedChild<QComboBox>(dialog, "footnoteParagraphStyle")->currentText(), QStringLiteral("(missing)"));
        EXPECT_EQ(namedChild<QComboBox>(dialog, "footnoteCharStyle")->currentText(), QStringLiteral("(missing)"));
        EXPECT_EQ(namedChild<qv::ui::LengthEdit>(dialog, "footnoteRuleWeight")->value(), 8640);
    });
    EXPECT_EQ(activeDocument()->undoLabels(), undo);

    // Only the prefix is edited here, so the step must carry it without the "(missing)" styles or
    // the clamped 8640 the other fields display.
    runFootnotes([](QDialog* dialog) {
        auto* prefix = namedChild<QLineEdit>(dialog, "footnotePrefix");
        prefix->setText(QStringLiteral("["));
        Q_EMIT prefix->editingFinished();
    });
    EXPECT_EQ(stored().prefix, QStringLiteral("["));
    EXPECT_EQ(stored().paragraphStyle, qv::core::Id(987654));
    EXPECT_EQ(stored().markerCharStyle, qv::core::Id(876543));
    EXPECT_EQ(stored().ruleWeight, 9000);
    EXPECT_EQ(activeDocument()->undoLabels(), undo + QStringList { QStringLiteral("Footnote Options") });
}

TEST_F(FootnoteOptionsTest, LengthsShowTheDocumentsUnitsAndTypedOnesAreReadInThem)
{
    prefs()->setHorizontalUnits(qv::core::Unit::mm);
    prefs()->setVerticalUnits(qv::core::Unit::mm);
    runFootnotes([](QDialog* dialog) {
        auto* before = namedChild<qv::ui::LengthEdit>(dialog, "footnoteSpaceBefore");
        EXPECT_TRUE(before->text().endsWith(QStringLiteral(" mm"))) << before->text().toStdString();
        EXPECT_TRUE(namedChild<qv::ui::LengthEdit>(dialog, "footnoteRuleWidth")->text().endsWith(QStringLiteral(" mm")));
        EXPECT_TRUE(namedChild<qv::ui::LengthEdit>(dialog, "footnoteRuleWeight")->text().endsWith(QStringLiteral(" pt")))
            << "a weight reads in points";
        before->selectAll();
        // With the old text selected, the typed 4 replaces the number and its unit, leaving a
        // value with no unit.
        QTest::keyClicks(before, QStringLiteral("4"));
        QTest::keyClick(before, Qt::Key_Return);
    });
    // Lengths are stored in points, so 4 mm comes to about 11.34; read as points it would have
    // stayed 4.
    EXPECT_NEAR(stored().spaceBeforeFirst, qv::core::toPoints(4, qv::core::Unit::mm), 1e-9) << "a bare 4 is 4 mm";
}

} // namespace
