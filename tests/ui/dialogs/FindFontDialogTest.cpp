// The Find Font window over a real document: its font list, missing fonts first, and a font
// replaced throughout the document.

#include "DialogsFixture.h"

#include "model/CharProps.h"
#include "model/Styles.h"
#include "model/geometry/ObjectFactory.h"
#include "services/fonts/FontListService.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/dialogs/search/FindFontDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using qv::core::Id;

// Adds helpers for giving text a font and for finding a font's row. The window itself is reached
// through the dialog that the shell hands to modalAnswer.
class FindFontDialogTest : public qv::test::DialogTest
{
protected:
    /// Gives [start, start + length) of `story` a face.
    static void setFace(qv::model::Document* document, Id story, int start, int length, const QString& family,
        const QString& style)
    {
        qv::model::CharProps props;
        props.fontFamily = family;
        props.fontStyle = style;
        // A failed ASSERT leaves only this helper; the test that called it is marked as failed but
        // runs on.
        ASSERT_TRUE(document->applyCharProps(story, start, length, props));
    }
    /// The row whose Font column reads `font`; null when none.
    static QTreeWidgetItem* row(QTreeWidget* tree, const QString& font)
    {
        // Compares the whole text of column 0, so `font` must be family and style joined by a
        // space, as in "No Such Family Bold".
        const QList<QTreeWidgetItem*> found = tree->findItems(font, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.constFirst();
    }
    // An empty result means that the family has no styles here, which the tests take as a sign
    // that it is not installed.
    QString firstStyleOf(const QString& family) const
    {
        const QStringList styles = session()->fontListService()->stylesOf(family);
        return styles.isEmpty() ? QString() : styles.constFirst();
    }
};

TEST_F(FindFontDialogTest, ListsMissingFontsFirstAndReplacesOneThroughout)
{
    const QString serif = QStringLiteral("DejaVu Serif");
    const QString mono = QStringLiteral("DejaVu Sans Mono");
    const QString sans = QStringLiteral("DejaVu Sans");
    // The expected rows need all three families, so the test is skipped rather than failed on a
    // machine that lacks one.
    if (firstStyleOf(serif).isEmpty() || firstStyleOf(mono).isEmpty() || firstStyleOf(sans).isEmpty())
        GTEST_SKIP() << "the DejaVu fonts are not installed";
    qv::model::Document* document = newDocument()->document();
    const Id story = addTextStory(document, QStringLiteral("abcdefgh"));
    setFace(document, story, 0, 8, serif, firstStyleOf(serif));
    // Overwrites the first two of the eight letters, which leaves six in the serif font and two in
    // a family that does not exist.
    setFace(document, story, 0, 2, QStringLiteral("No Such Family"), QStringLiteral("Bold"));
    qv::model::ParagraphStyle heading;
    heading.name = QStringLiteral("Heading");
    // The style is added but applied to no text, so this font is used by a style alone.
    heading.chars.fontFamily = mono;
    heading.chars.fontStyle = firstStyleOf(mono);
    ASSERT_NE(document->addParagraphStyle(heading), qv::core::kNoId);

    qv::ui::registerEditDialogs(*shell, context());
    // Runs when openDialog below shows the dialog. The captured locals are still alive then,
    // because the call is made from this same function.
    shell->modalAnswer = [&](QDialog* dialog) {
        auto* tree = dialog->findChild<QTreeWidget*>(QStringLiteral("findFont.fonts"));
        auto* family = dialog->findChild<QComboBox*>(QStringLiteral("findFont.family"));
        auto* style = dialog->findChild<QComboBox*>(QStringLiteral("findFont.style"));
        auto* status = dialog->findChild<QLabel*>(QStringLiteral("findFont.status"));
        auto* changeAll = dialog->findChild<QPushButton*>(QStringLiteral("findFont.changeAll"));

        QTreeWidgetItem* missing = tree->topLevelItem(0);
        EXPECT_EQ(missing->text(0), QStringLiteral("No Such Family Bold"));
        EXPECT_EQ(missing->text(1), QStringLiteral("Missing"));
        // Counts the two characters set in this font, not the stretches of text.
        EXPECT_EQ(missing->text(2), QStringLiteral("2"));
        EXPECT_TRUE(missing->toolTip(0).startsWith(QStringLiteral("Shown with "))) << missing->toolTip(0).toStdString();
        // The first missing font is already selected when the window opens.
        EXPECT_EQ(tree->currentItem(), missing);
        QTreeWidgetItem* stylesOnly = row(tree, mono + QLatin1Char(' ') + firstStyleOf(mono));
        EXPECT_TRUE(stylesOnly);
        if (stylesOnly) {
            EXPECT_EQ(stylesOnly->text(1), QStringLiteral("OK (styles only)"));
            // No character uses the font, yet it is listed because the "Heading" style names it.
            EXPECT_EQ(stylesOnly->text(2), QStringLiteral("0"));
        }

        // Its own font for a row changes nothing.
        QTreeWidgetItem* serifRow = row(tree, serif + QLatin1Char(' ') + firstStyleOf(serif));
        EXPECT_TRUE(serifRow);
        tree->setCurrentItem(serifRow);
        family->setCurrentText(serif);
        style->setCurrentText(firstStyleOf(serif));
        // Taken just before the click, to show that a refused replacement adds no undo step.
        const qsizetype steps = document->undoLabels().size();
        QTest::mouseClick(changeAll, Qt::LeftButton);
        EXPECT_EQ(status->text(), QStringLiteral("That is the font it already is."));
        EXPECT_EQ(document->undoLabels().size(), steps);

        tree->setCurrentItem(tree->topLevelItem(0));
        // Only the family is chosen here; the test leaves the style to the window.
        family->setCurrentText(sans);
        QTest::mouseClick(changeAll, Qt::LeftButton);
        // The two letters form one unbroken stretch and count as one use, although the list showed
        // 2 characters.
        EXPECT_EQ(status->text(), QStringLiteral("1 use of No Such Family replaced."));
        EXPECT_EQ(document->undoLabels().constLast(), QStringLiteral("Replace Font"));
        // Looked up afresh by its text, since the replacement takes the row out of the list and
        // `missing` may no longer point to one.
        EXPECT_FALSE(row(tree, QStringLiteral("No Such Family Bold")));
        // After the selected row has gone, the selection is back on the first row, so a next
        // replacement has a font to start from.
        EXPECT_EQ(tree->indexOfTopLevelItem(tree->currentItem()), 0);
        return 0;
    };
    shell->openDialog(QStringLiteral("findFont"));
    // The list holds exactly one name, so openDialog ran this dialog once and no other.
    EXPECT_EQ(shell->modalDialogs, QStringList { "findFontDialog" });
}

TEST_F(FindFontDialogTest, ReturnClosesTheWindowWithoutReplacing)
{
    const QString serif = QStringLiteral("DejaVu Serif");
    if (firstStyleOf(serif).isEmpty())
        GTEST_SKIP() << "the DejaVu fonts are not installed";
    qv::model::Document* document = newDocument()->document();
    const Id story = addTextStory(document, QStringLiteral("abcdefgh"));
    setFace(document, story, 0, 8, serif, firstStyleOf(serif));
    const QStringList undo = document->undoLabels();

    qv::ui::registerEditDialogs(*shell, context());
    // Neither Accepted nor Rejected, so the check at the end fails if the dialog is not run at
    // all.
    int result = -1;
    shell->modalAnswer = [&](QDialog* dialog) {
        // The dialog has to be visible first; otherwise isVisible() below would be false even if
        // Return had closed nothing.
        dialog->show();
        auto* tree = dialog->findChild<QTreeWidget*>(QStringLiteral("findFont.fonts"));
        EXPECT_TRUE(tree->currentItem()) << "a font to replace is chosen";
        EXPECT_FALSE(dialog->findChild<QComboBox*>(QStringLiteral("findFont.family"))->currentText().isEmpty());
        // Return is pressed in the font list, so it has to travel from there to the dialog's
        // default button.
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Return);
        // A QDialog that has not been closed already reports 0, the same as Rejected. Visibility
        // is therefore checked first, and a dialog still open gives -1.
        result = dialog->isVisible() ? -1 : dialog->result();
        return result;
    };
    shell->openDialog(QStringLiteral("findFont"));
    EXPECT_EQ(result, int(QDialog::Rejected)) << "Return is Close";
    // A font and a replacement were both chosen, so a Return that meant Change All could have
    // added a step.
    EXPECT_EQ(document->undoLabels(), undo);
}

TEST_F(FindFontDialogTest, NeedsAnOpenDocument)
{
    qv::ui::registerEditDialogs(*shell, context());
    // No document was created in this test, so the opener gives a hint and does not run the
    // dialog.
    shell->openDialog(QStringLiteral("findFont"));
    EXPECT_TRUE(shell->modalDialogs.isEmpty());
    EXPECT_EQ(shell->hints, QStringList { "Open a document first" });
}

} // namespace
