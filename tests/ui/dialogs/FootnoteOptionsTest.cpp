// Document Footnote Options on a real document: tab marks, values the fields cannot show, and
// the one undo step it makes.

#include "DialogsFixture.h"

#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using qv::test::DialogTest;
using qv::test::namedChild;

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
    EXPECT_EQ(activeDocument()->undoLabels(), undo);

    runFootnotes([](QDialog* dialog) {
        auto* separator = namedChild<QLineEdit>(dialog, "footnoteSeparator");
        separator->setText(QStringLiteral("^t^t^x"));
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
    settings.footnotes.ruleWeight = 9000;
    ASSERT_TRUE(activeDocument()->setDocumentSettings(settings)) << activeDocument()->lastError().toStdString();
    const QStringList undo = activeDocument()->undoLabels();

    runFootnotes([](QDialog* dialog) {
        EXPECT_EQ(namedChild<QComboBox>(dialog, "footnoteParagraphStyle")->currentText(), QStringLiteral("(missing)"));
        EXPECT_EQ(namedChild<QComboBox>(dialog, "footnoteCharStyle")->currentText(), QStringLiteral("(missing)"));
        EXPECT_EQ(namedChild<qv::ui::LengthEdit>(dialog, "footnoteRuleWeight")->value(), 8640);
    });
    EXPECT_EQ(activeDocument()->undoLabels(), undo);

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

} // namespace
