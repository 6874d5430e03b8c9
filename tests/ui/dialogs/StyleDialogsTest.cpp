// The character, paragraph and object style dialogs on real documents, through their openers and
// the run-dialog hook: modes, defaults, the checks of the General page, one undo step, the preview.

#include "DialogsFixture.h"
#include "DocumentBuilder.h"

#include "model/PropertyValues.h"
#include "model/snapshot/NewDocument.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/dialogs/styles/StyleDialogs.h"
#include "ui/styleopts/IdCombo.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using qv::core::Id;
using qv::test::DialogTest;
using qv::test::namedChild;
using qv::test::pressOk;
using qv::test::shownProblem;
using qv::ui::CharacterStyleDialog;
using qv::ui::ObjectStyleDialog;
using qv::ui::ParagraphStyleDialog;

/// Replaces a line edit's text as typing would.
void retype(QWidget* dialog, const char* name, const QString& text)
{
    // Selecting all and deleting empties the field, and keyClicks then sends one key event for
    // each character. Unlike setText this also emits textEdited. An empty text just leaves the
    // field cleared.
    auto* edit = namedChild<QLineEdit>(dialog, name);
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, text);
}

// Gives each test a fresh document and a builder that adds styles and frames straight to it, so
// that a test can prepare its document without going through a dialog.
class StyleDialogsTest : public DialogTest
{
protected:
    void SetUp() override
    {
        // The document has to exist first, because the builder is made for the active document.
        newDocument();
        builder = std::make_unique<DocumentBuilder>(*activeDocument());
    }
    // Asks the document at each call, so a check after an edit reads the current state and not a
    // reference kept from before.
    const qv::model::DocumentData& data() const { return *activeDocument()->data(); }
    std::unique_ptr<DocumentBuilder> builder;
};

TEST_F(StyleDialogsTest, AnIdOfNoStyleOfTheKindOpensANewStyleWithoutPreview)
{
    const Id paragraphStyle = builder->addParagraphStyle(QStringLiteral("Body"));
    const Id characterStyle = builder->addCharacterStyle(QStringLiteral("Strong"));
    // An id of 0 and the id of a paragraph style must end alike: neither names a character style,
    // so the dialog makes a new one. styleId stays 0 because nothing has been stored yet.
    for (const Id id : { Id(0), paragraphStyle }) {
        CharacterStyleDialog dialog(context(), id);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Character Style"));
        // There is no stored style that a preview could change, so the check box is left out
        // altogether.
        EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("dialogPreview")));
        EXPECT_EQ(dialog.styleId(), Id(0));
    }
    CharacterStyleDialog edit(context(), characterStyle);
    EXPECT_EQ(edit.windowTitle(), QStringLiteral("Character Style Options"));
    EXPECT_TRUE(edit.findChild<QCheckBox*>(QStringLiteral("dialogPreview")));
    EXPECT_EQ(namedChild<QLineEdit>(&edit, "styleName")->text(), QStringLiteral("Strong"));
    // General comes first, and the switches of the lines sit on Basic Character Formats only.
    auto* categories = namedChild<QListWidget>(&edit, "styleCategories");
    EXPECT_EQ(categories->item(0)->text(), QStringLiteral("General"));
    EXPECT_EQ(categories->count(), 6);
    // Pages are built when first shown, each one once.
    EXPECT_TRUE(edit.findChildren<QCheckBox*>(QStringLiteral("set.underline")).isEmpty());
    categories->setCurrentRow(5);
    categories->setCurrentRow(1);
    // After two pages have been visited there must still be one such check box. A second widget of
    // the same name would make lookups by object name ambiguous.
    EXPECT_EQ(edit.findChildren<QCheckBox*>(QStringLiteral("set.underline")).size(), 1);
}

TEST_F(StyleDialogsTest, ANewStyleGetsTheFirstFreeNumberLetterCaseIgnored)
{
    builder->addCharacterStyle(QStringLiteral("Character Style 1"));
    // The lower-case name still takes the number 2, so with 1 and 2 gone the first free number is
    // 3.
    builder->addCharacterStyle(QStringLiteral("character style 2"));
    CharacterStyleDialog dialog(context(), 0);
    EXPECT_EQ(namedChild<QLineEdit>(&dialog, "styleName")->text(), QStringLiteral("Character Style 3"));
    ObjectStyleDialog objects(context(), 0);
    // Numbers are counted for each kind of style on its own, so the character styles above do not
    // push this one past 1.
    EXPECT_EQ(namedChild<QLineEdit>(&objects, "styleName")->text(), QStringLiteral("Object Style 1"));
}

TEST_F(StyleDialogsTest, ANewStyleIsBasedOnTheStyleAtTheCaretOrOfTheLastSelectedObject)
{
    const auto basedOn = [](QWidget* dialog) { return namedChild<qv::ui::styleopts::IdCombo>(dialog, "styleBasedOn")->value(); };
    {
        ParagraphStyleDialog dialog(context(), 0);
        // With neither a caret nor a selection the new style falls back to the basic paragraph
        // style.
        EXPECT_EQ(basedOn(&dialog), qv::model::kBasicParagraphStyle);
    }
    const Id body = builder->addParagraphStyle(QStringLiteral("Body"));
    const Id frame = builder->addTextFrame(QStringLiteral("one\u2029two"));
    const Id story = data().object(frame)->story;
    // The letters of "one" stand at 0 to 2, the paragraph separator at 3, and "two" starts at 4.
    // The style therefore goes to the second paragraph, and the first keeps the basic one.
    ASSERT_TRUE(activeDocument()->applyParagraphStyle(story, 4, 0, body, qv::model::ClearOverrides::none));
    qv::model::Selection* selection = session()->activeDocument()->selection();
    // The larger position comes first, as in a selection made backwards. Both 6 and 5 lie in
    // "two", so Body is expected.
    selection->setText(story, 6, 5);
    {
        ParagraphStyleDialog dialog(context(), 0);
        EXPECT_EQ(basedOn(&dialog), body);
    }
    selection->setText(story, 1, 1);
    {
        ParagraphStyleDialog dialog(context(), 0);
        EXPECT_EQ(basedOn(&dialog), qv::model::kBasicParagraphStyle) << "the first paragraph has the basic style";
    }
    const Id plain = builder->addRect(QRectF(0, 0, 10, 10));
    ASSERT_TRUE(activeDocument()->applyObjectStyle({ frame }, qv::model::kBasicTextFrameStyle, true));
    // The order counts: the frame stands last, so its style is proposed and not that of the
    // rectangle.
    selection->setObjects({ plain, frame });
    ObjectStyleDialog objects(context(), 0);
    EXPECT_EQ(basedOn(&objects), qv::model::kBasicTextFrameStyle);
}

TEST_F(StyleDialogsTest, TheGeneralPageRefusesWhatCannotBeStored)
{
    const Id other = builder->addCharacterStyle(QStringLiteral("Other"));
    Q_UNUSED(other);
    // Stands in for the shell's own check and knows a single clash, Ctrl+S. An empty answer means
    // that the key is free.
    shell->shortcutConflict = [](const QKeySequence& key, Id) {
        return key == QKeySequence(QStringLiteral("Ctrl+S")) ? QStringLiteral("Ctrl+S is the shortcut of the command \"Save\".")
                                                            : QString();
    };
    CharacterStyleDialog dialog(context(), 0);
    struct Case
    {
        const char* name;
        const char* shortcut;
        const char* problem; ///< empty: accepted
    };
    // A name of blanks counts as empty, while blanks around a name do no harm. A shortcut of
    // blanks means none, two combinations in a row are refused although QKeySequence can hold
    // them, and a bare letter is refused because it is needed for typing.
    const Case cases[] = {
        { "   ", "", "The style needs a name." },
        { "Other", "", "Another character style has that name." },
        { " Fresh ", "   ", "" },
        { "Fresh", "Ctrl+1, Ctrl+2", "\"Ctrl+1, Ctrl+2\" is not a key combination (for example Ctrl+Num+1)." },
        { "Fresh", "B", "B needs Ctrl, Alt or Meta, unless it is a function key or a key of the numeric keypad." },
        { "Fresh", "Ctrl+S", "Ctrl+S is the shortcut of the command \"Save\"." },
        { "Fresh", "ctrl+num+1", "" },
    };
    for (const Case& c : cases) {
        // Both fields are typed anew for each case, so no case leans on what the one before left
        // behind.
        retype(&dialog, "styleName", QLatin1String(c.name));
        retype(&dialog, "styleShortcut", QLatin1String(c.shortcut));
        EXPECT_EQ(shownProblem(&dialog), QLatin1String(c.problem)) << c.name << " / " << c.shortcut;
        // The first character of an empty text is the terminating zero, so OK is expected to be
        // enabled exactly when the case names no problem.
        EXPECT_EQ(namedChild<QDialogButtonBox>(&dialog, "dialogButtons")->button(QDialogButtonBox::Ok)->isEnabled(),
            !*c.problem);
    }
    // The last case typed "ctrl+num+1"; the dialog hands it on in one fixed spelling, so the same
    // key always gives the same text.
    EXPECT_EQ(dialog.normalizedShortcut(), QStringLiteral("Ctrl+Num+1"));
    retype(&dialog, "styleShortcut", QStringLiteral("  "));
    EXPECT_EQ(dialog.normalizedShortcut(), QString());
    EXPECT_EQ(dialog.currentStyle().name, QStringLiteral("Fresh"));
}

TEST_F(StyleDialogsTest, TheStyleItselfIsPassedOverInTheShortcutCheck)
{
    const Id own = builder->addCharacterStyle(QStringLiteral("Own"));
    // Starts at a value that the hook has to overwrite, so the check at the end also shows that
    // the hook was called.
    Id asked = 99;
    // The id tells the check which style to skip. Otherwise a style that keeps its own shortcut
    // would be reported as clashing with itself.
    shell->shortcutConflict = [&asked](const QKeySequence&, Id excluded) {
        asked = excluded;
        return QString();
    };
    CharacterStyleDialog dialog(context(), own);
    retype(&dialog, "styleShortcut", QStringLiteral("Ctrl+Alt+1"));
    EXPECT_EQ(asked, own);
}

TEST_F(StyleDialogsTest, OkIsOneNamedStepAndLeavesTheIdForThePanel)
{
    // The opener has to be registered before openDialog can find the dialog by name.
    qv::ui::registerStyleDialogs(*shell, context());
    builder->addCharacterStyle(QStringLiteral("Character Style 1"));
    const qsizetype undoBefore = activeDocument()->undoLabels().size();
    Id seen = 0;
    // Runs in place of the modal loop, while the dialog is open, and hands back the result that
    // the loop would have given.
    shell->modalAnswer = [&seen](QDialog* dialog) {
        retype(dialog, "styleName", QStringLiteral("Character Style 1"));
        // The name is taken, so this OK must leave the dialog open with the problem shown. The
        // second try with a free name is the one that stores the style.
        pressOk(dialog);
        EXPECT_EQ(shownProblem(dialog), QStringLiteral("Another character style has that name."));
        retype(dialog, "styleName", QStringLiteral("Emphasis"));
        pressOk(dialog);
        // The cast relies on "characterStyleOptions" opening this very class. The id is read here
        // because the dialog is not at hand once openDialog has returned.
        seen = static_cast<CharacterStyleDialog*>(dialog)->styleId();
        return dialog->result();
    };
    // The property carries the id both ways: 0 going in asks for a new style, and the id of the
    // stored style comes back in it.
    shell->uiState->setProperty("qv.styleOptionsId", QVariant::fromValue(quint64(0)));
    shell->openDialog(QStringLiteral("characterStyleOptions"));
    ASSERT_NE(seen, Id(0));
    EXPECT_EQ(shell->uiState->property("qv.styleOptionsId").toULongLong(), seen);
    ASSERT_TRUE(data().characterStyle(seen));
    EXPECT_EQ(data().characterStyle(seen)->name, QStringLiteral("Emphasis"));
    // One step more and not two, since the refused OK must not touch the document.
    EXPECT_EQ(activeDocument()->undoLabels().size(), undoBefore + 1);
    EXPECT_EQ(activeDocument()->undoText(), QStringLiteral("Character Style Options"));
}

TEST_F(StyleDialogsTest, BasedOnAndNextStyleFollowTheStyleFamily)
{
    const Id parent = builder->addParagraphStyle(QStringLiteral("Parent"));
    const Id childStyle = builder->addParagraphStyle(QStringLiteral("Child"), {}, parent);
    {
        // Works on a copy of the stored style and writes it back, which gives a style that names
        // itself as the one to follow.
        qv::model::ParagraphStyle looped = *data().paragraphStyle(parent);
        looped.nextStyle = parent;
        ASSERT_TRUE(activeDocument()->setParagraphStyleOptions(looped));
    }
    ParagraphStyleDialog dialog(context(), parent);
    auto* basedOn = namedChild<qv::ui::styleopts::IdCombo>(&dialog, "styleBasedOn");
    auto* next = namedChild<qv::ui::styleopts::IdCombo>(&dialog, "styleNextStyle");
    // findData gives -1 for an entry that is not in the list.
    EXPECT_EQ(basedOn->findData(QVariant::fromValue(quint64(parent))), -1) << "never offered itself";
    EXPECT_EQ(next->currentText(), QStringLiteral("[Same Style]"));
    // Following itself is shown as "[Same Style]" and carried as 0, so the style's own id does not
    // appear in the edited style.
    EXPECT_EQ(dialog.currentStyle().nextStyle, Id(0));
    // Child is already based on Parent, so this choice would close a ring: Parent on Child on
    // Parent. The list leaves out just the style itself, so the longer ring has to be caught on
    // OK.
    basedOn->setCurrentIndex(basedOn->findData(QVariant::fromValue(quint64(childStyle))));
    pressOk(&dialog);
    EXPECT_EQ(shownProblem(&dialog), QStringLiteral("A style cannot be based on itself."));
    EXPECT_FALSE(dialog.result() == QDialog::Accepted);
    // The refused OK stored nothing, so Parent is still based on no style.
    EXPECT_EQ(data().paragraphStyle(parent)->basedOn, Id(0));

    ParagraphStyleDialog basic(context(), qv::model::kBasicParagraphStyle);
    // The basic style keeps its name, but it may still be given a shortcut.
    EXPECT_TRUE(namedChild<QLineEdit>(&basic, "styleName")->isReadOnly());
    EXPECT_TRUE(namedChild<QLineEdit>(&basic, "styleShortcut")->isEnabled());
}

TEST_F(StyleDialogsTest, PagesBuiltLaterShowTheStyleAndKeepEditsOfEarlierPages)
{
    qv::model::ParaProps para;
    para.spaceBefore = 6;
    const Id body = builder->addParagraphStyle(QStringLiteral("Body"), para);
    ParagraphStyleDialog dialog(context(), body);
    // No page with this field has been built yet, so the 6 has to come from the stored style and
    // not from a widget.
    EXPECT_EQ(dialog.currentStyle().para.spaceBefore, std::optional<double>(6)) << "an unseen page keeps its fields";
    auto* categories = namedChild<QListWidget>(&dialog, "styleCategories");
    categories->setCurrentRow(1);
    // The switch makes the property part of the style, and the field below supplies its value.
    namedChild<QCheckBox>(&dialog, "set.size")->setChecked(true);
    namedChild<QDoubleSpinBox>(&dialog, "field.size")->setValue(11);
    // Building this page must fill its own fields from the style and must leave the size typed on
    // the earlier page alone.
    categories->setCurrentRow(3);
    EXPECT_TRUE(namedChild<QCheckBox>(&dialog, "set.spaceBefore")->isChecked());
    EXPECT_DOUBLE_EQ(namedChild<qv::ui::LengthEdit>(&dialog, "field.spaceBefore")->value(), 6);
    EXPECT_DOUBLE_EQ(namedChild<QDoubleSpinBox>(&dialog, "field.size")->value(), 11);
    // The result joins both pages: the size of 11 was edited on one, and the 6 was merely loaded
    // on the other.
    EXPECT_EQ(dialog.currentStyle().chars.size, std::optional<double>(11));
    EXPECT_EQ(dialog.currentStyle().para.spaceBefore, std::optional<double>(6));
}

TEST_F(StyleDialogsTest, PreviewThenCancelLeavesEveryParagraphAsItWas)
{
    const Id body = builder->addParagraphStyle(QStringLiteral("Body"));
    const Id frame = builder->addTextFrame(QStringLiteral("one\u2029two\u2029three"));
    const Id story = data().object(frame)->story;
    // The text has 3 + 1 + 3 + 1 + 5 = 13 characters, separators included, so all three paragraphs
    // get Body.
    ASSERT_TRUE(activeDocument()->applyParagraphStyle(story, 0, 13, body, qv::model::ClearOverrides::none));
    // Collects the format of each paragraph from the current data at every call, so the same
    // function sees the state before, during and after the preview.
    const auto formats = [this, story] {
        QList<qv::core::ParaFormat> all;
        const qv::model::Story* text = data().story(story);
        for (int i = 0; i < text->paragraphCount(); ++i)
            all.append(data().paraFormatAt(story, i));
        return all;
    };
    const QList<qv::core::ParaFormat> before = formats();
    const QStringList undoBefore = activeDocument()->undoLabels();
    {
        ParagraphStyleDialog dialog(context(), body);
        // The page has to be shown first, since its switches and fields do not exist before that.
        namedChild<QListWidget>(&dialog, "styleCategories")->setCurrentRow(3);
        // Preview is on before the edits, so the changes that follow have to reach the document as
        // they are made.
        namedChild<QCheckBox>(&dialog, "dialogPreview")->setChecked(true);
        namedChild<QCheckBox>(&dialog, "set.spaceBefore")->setChecked(true);
        namedChild<qv::ui::LengthEdit>(&dialog, "field.spaceBefore")->setValue(30);
        EXPECT_TRUE(dialog.isPreviewing());
        EXPECT_NE(formats(), before) << "the preview shows the edited style";
        // Cancelling with the preview still on is the case under test: the dialog itself has to
        // take the shown style back.
        dialog.reject();
    }
    EXPECT_EQ(formats(), before);
    // The preview may not leave a step either, or Undo would offer a change that the user
    // cancelled.
    EXPECT_EQ(activeDocument()->undoLabels(), undoBefore);
}

} // namespace
