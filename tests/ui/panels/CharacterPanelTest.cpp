// The Character panel on a real Session: the common format it shows, each edit in the document
// and the undo list, the caret rule, kerning entries, style and language lists, the auto leading
// dialog and a read-only document.

#include "PanelsFixture.h"
#include "Screenshot.h"
#include "UiTestSupport.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "ui/panels/base/ValueField.h"
#include "services/fonts/FontListService.h"
#include "ui/panels/text/CharacterPanel.h"
#include "ui/panels/text/TextFontCombo.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;
using qv::model::CharProps;

namespace {

/// "Hello world" and a second paragraph in one frame, the panel attached to the document.
class CharacterPanelTest : public PanelsTest
{
protected:
    // The tests count in the positions of this text: "Hello world" takes 0 to 10, the paragraph
    // separator (U+2029) is 11 and "Next" takes 12 to 15, 16 in all. The document and its text
    // exist before the panel is attached.
    void SetUp() override
    {
        open = newDocument();
        DocumentBuilder builder(*open->document());
        const Id frame = builder.addTextFrame(QStringLiteral("Hello world") + QChar(0x2029) + QStringLiteral("Next"));
        story = open->document()->data()->object(frame)->story;
        panel.attach(context);
    }

    qv::model::Document* doc() const { return open->document(); }
    // The default type serves tests that only ask a control whether it is enabled and need not
    // know its class.
    template<typename T = QWidget> T* child(const char* name) const
    {
        return panel.widget()->findChild<T*>(QString::fromLatin1(name));
    }
    qv::core::CharFormat formatAt(int position) const { return doc()->data()->charFormatAt(story, position); }
    // A length of 0 makes start and end the same, which is a caret before the character at
    // `start`.
    void select(int start, int length) { open->selection()->setText(story, start, start + length); }
    // Tests take this number before an edit and compare it afterwards, so labels left by the
    // set-up do not matter.
    int steps() const { return int(doc()->undoLabels().size()); }
    /// Types `text` into the kerning combo and presses Return.
    void typeKerning(const QString& text)
    {
        // Setting the text does not commit the entry; the Return key sent to the combo's line edit
        // does.
        auto* combo = child<QComboBox>("charKerning");
        combo->lineEdit()->setText(text);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    }

    qv::services::OpenDocument* open = nullptr;
    Id story = qv::core::kNoId;
    // A member of this class, so it is destroyed before the base fixture's session and context,
    // which it was attached to.
    CharacterPanel panel;
};

} // namespace

TEST_F(CharacterPanelTest, MixedSizesTakeAPresetAsOneStep)
{
    // Positions 0 to 4 get 10 pt and 5 to 10 get 12 pt, so the selection of 11 characters covers
    // both sizes.
    ASSERT_TRUE(doc()->applyCharProps(story, 0, 5, CharProps { .size = 10 }));
    ASSERT_TRUE(doc()->applyCharProps(story, 5, 6, CharProps { .size = 12 }));
    select(0, 11);
    auto* size = child<ValueField>("charSize");
    EXPECT_TRUE(size->isMixed());
    EXPECT_TRUE(child("charFontFamily")->isEnabled());

    // The hook stands in for the popup menu and answers with the action a person would have
    // picked. It has to be set before the click, which opens the menu.
    hookScope.hooks().execMenu = [](QMenu* menu) { return menu->findChild<QAction*>(QStringLiteral("size.18")); };
    const int before = steps();
    QTest::mouseClick(child<QToolButton>("charSizePresets"), Qt::LeftButton);
    EXPECT_EQ(formatAt(0).size, 18);
    // Both ends of the selection are checked, as the two runs had different sizes, and the change
    // to both is still a single step.
    EXPECT_EQ(formatAt(10).size, 18);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Font Size"));
    EXPECT_FALSE(size->isMixed());
    EXPECT_DOUBLE_EQ(size->value(), 18);

    // An outside undo shows the mixed sizes again.
    ASSERT_TRUE(doc()->undo());
    EXPECT_TRUE(size->isMixed());

    // Nothing selected: the body is disabled and the toggles' menu entries with it.
    open->selection()->clear();
    EXPECT_FALSE(child("charFontFamily")->isEnabled());
    EXPECT_FALSE(panel.findChild<QAction*>(QStringLiteral("panels.character.underline"))->isEnabled());
    // With no text selected there is no kerning to show, so the combo is blank instead of keeping
    // its last entry.
    EXPECT_TRUE(child<QComboBox>("charKerning")->currentText().isEmpty());
}

TEST_F(CharacterPanelTest, AutomaticLeadingShowsWhatItComesTo)
{
    // A leading of -1 stands for automatic leading, which is worked out from the size and the
    // paragraph's percentage: 10 pt at 150 % comes to 15 pt. The brackets in the field mark it as
    // worked out, not set.
    ASSERT_TRUE(doc()->applyCharProps(story, 0, 16, CharProps { .size = 10, .leading = -1 }));
    ASSERT_TRUE(doc()->applyParaProps(story, 0, 16, qv::model::ParaProps { .autoLeadingPercent = 150 }));
    select(0, 16);
    auto* leading = child<ValueField>("charLeading");
    EXPECT_EQ(leading->displayText(), QStringLiteral("(15 pt)"));
    EXPECT_DOUBLE_EQ(leading->value(), 15);

    // The range lies in "Next", so the second paragraph alone changes. The selection now holds 150
    // % and 120 %, and the field shows the word in place of a number.
    ASSERT_TRUE(doc()->applyParaProps(story, 12, 1, qv::model::ParaProps { .autoLeadingPercent = 120 }));
    EXPECT_EQ(leading->displayText(), QStringLiteral("(Auto)"));
    EXPECT_DOUBLE_EQ(leading->value(), 12);
    ASSERT_TRUE(doc()->applyCharProps(story, 12, 1, CharProps { .size = 14 }));
    // Now the sizes are mixed as well, and 14.4 is 12 pt at 120 %. It is the result of neither
    // run: 10 pt at 150 % is 15 and 14 pt at 120 % is 16.8.
    EXPECT_DOUBLE_EQ(leading->value(), 14.4);

    // The auto leading dialog: OK on mixed percentages changes nothing; 140 is one step.
    const int before = steps();
    // Accepts the dialog without touching its field, as pressing OK straight away would. The
    // selection still has two percentages, and neither may overwrite the other.
    hookScope.hooks().execDialog = [](QDialog*) { return int(QDialog::Accepted); };
    QAction* options = panel.findChild<QAction*>(QStringLiteral("panels.character.autoLeadingOptions"));
    options->trigger();
    EXPECT_EQ(steps(), before);
    // This time the hook enters a value before it accepts, so the same action has something to
    // apply to both paragraphs.
    hookScope.hooks().execDialog = [](QDialog* dialog) {
        dialog->findChild<ValueField*>(QStringLiteral("autoLeadingPercent"))->setValue(140);
        return int(QDialog::Accepted);
    };
    options->trigger();
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Auto Leading"));
    EXPECT_EQ(doc()->data()->paraFormatAt(story, 0).autoLeadingPercent, 140);
    EXPECT_EQ(doc()->data()->paraFormatAt(story, 1).autoLeadingPercent, 140);
}

TEST_F(CharacterPanelTest, KerningEntriesAreReadAndLimited)
{
    select(0, 5);
    struct Case
    {
        const char* typed;
        qv::core::KerningMode mode;
        double amount;
    };
    // The order matters, because each entry is typed over the same five characters. "25.6" is
    // rounded, "met" and "OPT" show that a beginning in any letter case is enough, and 20000 and
    // -5000 stop at the limits 10000 and -1000. "abc" is refused, so it expects what "-5000" left
    // behind.
    const Case cases[] = {
        { "25.6", qv::core::KerningMode::manual, 26 },
        { "met", qv::core::KerningMode::metrics, 0 },
        { "OPT", qv::core::KerningMode::optical, 0 },
        { "20000", qv::core::KerningMode::manual, 10000 },
        { "-5000", qv::core::KerningMode::manual, -1000 },
        { "abc", qv::core::KerningMode::manual, -1000 }, // nothing applied
    };
    auto* combo = child<QComboBox>("charKerning");
    for (const Case& entry : cases) {
        // Names the typed entry in a failure message, since the checks below are shared by all
        // cases.
        SCOPED_TRACE(entry.typed);
        typeKerning(QString::fromLatin1(entry.typed));
        EXPECT_EQ(formatAt(2).kerning, entry.mode);
        // The amount in the table counts for manual kerning alone; for the other two modes it is a
        // filler.
        if (entry.mode == qv::core::KerningMode::manual) {
            EXPECT_EQ(formatAt(2).manualKerning, entry.amount);
            // The combo shows the value that was applied and not the one typed: 26 for "25.6", and
            // -1000 again after the refused "abc".
            EXPECT_EQ(combo->currentText(), QString::number(entry.amount));
        } else {
            // Rows 0 and 1 of the list are the metrics and optical modes.
            EXPECT_EQ(combo->currentIndex(), entry.mode == qv::core::KerningMode::metrics ? 0 : 1);
        }
    }
}

TEST_F(CharacterPanelTest, KerningAtACaretGoesToTheNextCharacter)
{
    // The caret stands between positions 1 and 2, so the character after it takes the kerning and
    // the one before it keeps its mode.
    select(2, 0);
    int before = steps();
    typeKerning(QStringLiteral("50"));
    EXPECT_EQ(formatAt(2).kerning, qv::core::KerningMode::manual);
    EXPECT_EQ(formatAt(2).manualKerning, 50);
    EXPECT_EQ(formatAt(1).kerning, qv::core::KerningMode::metrics);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Kerning"));
    EXPECT_EQ(child<QComboBox>("charKerning")->currentText(), QStringLiteral("50"));
    typeKerning(QStringLiteral("Metrics"));
    EXPECT_EQ(formatAt(2).kerning, qv::core::KerningMode::metrics);
    EXPECT_EQ(steps(), before + 2);

    // At the end of a paragraph with text: the typing format only.
    select(11, 0);
    before = steps();
    typeKerning(QStringLiteral("50"));
    EXPECT_EQ(steps(), before);
    // Position 11 is the paragraph separator, so no letter of the paragraph follows the caret. The
    // last letter, at 10, is not changed in its stead, and the entry waits for the next typed
    // text.
    EXPECT_EQ(formatAt(10).kerning, qv::core::KerningMode::metrics);
    // An assert and not an expect, because the next line reads through the optional, which must
    // hold a value.
    ASSERT_TRUE(open->selection()->typingFormat().has_value());
    EXPECT_EQ(open->selection()->typingFormat()->props.manualKerning, 50);

    // A caret takes a size as its typing format too, without a step.
    child<ValueField>("charSize")->setFocus();
    before = steps();
    auto* size = child<ValueField>("charSize");
    // The three signals play one whole edit of the field: begun, changed and finished. The check
    // for no new step comes after the last of them, when the edit is complete.
    Q_EMIT size->editingStarted();
    Q_EMIT size->valueChanged(30);
    Q_EMIT size->editingFinished();
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(open->selection()->typingFormat()->props.size, 30);
}

TEST_F(CharacterPanelTest, TogglesSwitchTheirPartnersAndStyleListsShowForeignStyles)
{
    // Caps is one value with several modes, so switching one of the two buttons on has to switch
    // the other off.
    ASSERT_TRUE(doc()->applyCharProps(story, 0, 5, CharProps { .caps = qv::core::CapsMode::smallCaps }));
    select(0, 5);
    auto* allCaps = child<QToolButton>("charAllCaps");
    auto* smallCaps = child<QToolButton>("charSmallCaps");
    EXPECT_TRUE(smallCaps->isChecked());
    const int before = steps();
    QTest::mouseClick(allCaps, Qt::LeftButton);
    EXPECT_EQ(formatAt(0).caps, qv::core::CapsMode::allCaps);
    EXPECT_TRUE(allCaps->isChecked());
    EXPECT_FALSE(smallCaps->isChecked());
    EXPECT_EQ(doc()->undoText(), QStringLiteral("All Caps"));
    // The second click gives normal caps; it does not bring back the small caps that the first
    // click replaced.
    QTest::mouseClick(allCaps, Qt::LeftButton);
    EXPECT_EQ(formatAt(0).caps, qv::core::CapsMode::normal);
    EXPECT_EQ(steps(), before + 2);

    // A style the family does not have is offered in brackets and current.
    ASSERT_TRUE(doc()->applyCharProps(story, 0, 5,
        CharProps { .fontFamily = QStringLiteral("No Such Family"), .fontStyle = QStringLiteral("Bold") }));
    auto* style = child<QComboBox>("charFontStyle");
    // An index of 0 or more shows that the unknown style is a real row of the list.
    ASSERT_GE(style->currentIndex(), 0);
    EXPECT_EQ(style->currentText(), QStringLiteral("[Bold]"));
    // The brackets belong to the label. The row's data keeps the plain name, which is what the
    // document holds.
    EXPECT_EQ(style->currentData().toString(), QStringLiteral("Bold"));
}

TEST_F(CharacterPanelTest, AFamilyChoiceKeepsTheNearestStyleAndIsRecent)
{
    ASSERT_TRUE(doc()->applyCharProps(story, 0, 5, CharProps { .fontStyle = QStringLiteral("Bold") }));
    select(0, 5);
    auto* family = child<TextFontCombo>("charFontFamily");
    const int before = steps();
    family->lineEdit()->setText(QStringLiteral("DejaVu Serif"));
    // setText() clears the line edit's modified flag, while typing by hand would set it. It is set
    // here so that Return finds the entry as a typed one.
    family->lineEdit()->setModified(true);
    QTest::keyClick(family->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Font"));
    EXPECT_EQ(formatAt(0).fontFamily, QStringLiteral("DejaVu Serif"));
    // The expected style comes from the font service itself, so the test does not fix which style
    // name the family offers nearest to "Bold".
    EXPECT_EQ(formatAt(0).fontStyle,
        session->fontListService()->matchStyle(QStringLiteral("DejaVu Serif"), QStringLiteral("Bold")));
    // value(0) gives an empty string for an empty list, so a missing entry fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(session->fontListService()->recentFonts().value(0), QStringLiteral("DejaVu Serif"));
}

TEST_F(CharacterPanelTest, AFamilysStylesRunByWeightUprightBeforeItalic)
{
    select(0, 5);
    auto* family = child<TextFontCombo>("charFontFamily");
    family->lineEdit()->setText(QStringLiteral("DejaVu Sans Mono"));
    family->lineEdit()->setModified(true);
    QTest::keyClick(family->lineEdit(), Qt::Key_Return);
    // Stops here if the family was not taken, since the list read below would then belong to
    // another font.
    ASSERT_EQ(formatAt(0).fontFamily, QStringLiteral("DejaVu Sans Mono"));
    auto* style = child<QComboBox>("charFontStyle");
    QStringList listed;
    for (int i = 0; i < style->count(); ++i)
        listed.append(style->itemText(i));
    // Weight comes first and slant second: Book with its Oblique, then Bold with its own. An
    // alphabetical list would begin with Bold.
    EXPECT_EQ(listed, QStringList({ "Book", "Oblique", "Bold", "Bold Oblique" }));
}

TEST_F(CharacterPanelTest, LanguagesAreOfferedInOrderAndBounded)
{
    // The codes are applied in the order fr-FR, de-DE, Xx, which is not the order expected in the
    // list.
    ASSERT_TRUE(doc()->applyCharProps(story, 0, 2, CharProps { .language = QStringLiteral("fr-FR") }));
    ASSERT_TRUE(doc()->applyCharProps(story, 2, 2, CharProps { .language = QStringLiteral("de-DE") }));
    ASSERT_TRUE(doc()->applyCharProps(story, 4, 2, CharProps { .language = QStringLiteral("Xx") }));
    // Bound again once the codes are in the text, before the list is read.
    panel.bindDocument(open);
    select(6, 2);
    auto* combo = child<QComboBox>("charLanguage");
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names.append(combo->itemText(i));
    // Three fixed rows lead, then the codes found in the document. These are sorted with capitals
    // before small letters, so "Xx" precedes "de-DE", and they appear as the plain code.
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("English: USA"), QStringLiteral("English: UK"), QStringLiteral("[No Language]"),
            QStringLiteral("Xx"), QStringLiteral("de-DE"), QStringLiteral("fr-FR") }));

    // Choosing [No Language] sets the empty code, as one step.
    const int before = steps();
    // With no row current, Home is a real change to row 0 and not a key press that leaves the list
    // where it was.
    combo->setCurrentIndex(-1);
    QTest::keyClick(combo, Qt::Key_Home); // the first entry, then two down
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(doc()->data()->story(story)->charAttrAt(6)->props.language, QString());
    // Each of the three key presses chooses a row and is a step of its own, the last being the one
    // for [No Language].
    EXPECT_EQ(steps(), before + 3);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Language"));

    // A file with very many codes fills the chooser only up to the limit; the current code is
    // always there.
    QString text;
    // Chosen above the limit, so the document has 200 more codes than the chooser may take from
    // it.
    const int many = CharacterPanel::languageLimit + 200;
    for (int i = 0; i < many; ++i)
        text += QStringLiteral("ab");
    DocumentBuilder builder(*doc());
    const Id frame = builder.addTextFrame(text, QRectF(0, 200, 100, 100));
    const Id hostile = doc()->data()->object(frame)->story;
    // Each pair of letters gets a code of its own: pair 5 covers positions 10 and 11 and carries
    // "x-5". All of them are written in one draft instead of one document edit per code.
    builder.build([&](qv::model::Draft& draft) {
        for (int i = 0; i < many; ++i) {
            const CharProps props { .language = QStringLiteral("x-%1").arg(i) };
            draft.story(hostile)->mapCharAttrs(2 * i, 2, [&](const qv::model::CharAttrPtr&) {
                return qv::model::makeCharAttr(qv::model::CharAttr { 0, props });
            });
        }
    });
    panel.bindDocument(open);
    // The 3 stands for the fixed rows, which come on top of the limit.
    EXPECT_LE(combo->count(), CharacterPanel::languageLimit + 3);
    // Selects the last pair, whose code must be offered and current although the list is bounded.
    open->selection()->setText(hostile, 2 * (many - 1), 2 * many);
    EXPECT_EQ(combo->currentData().toString(), QStringLiteral("x-%1").arg(many - 1));
    // An unknown code is shown as it is but cut to 32 characters, so a long one from a file cannot
    // stretch the list.
    EXPECT_EQ(languageDisplayName(QString(40, QLatin1Char('q'))).size(), 32);
}

TEST_F(CharacterPanelTest, AReadOnlyDocumentIsToldOncePerEdit)
{
    select(0, 5);
    // The panel is shown and laid out first, because the drag below starts from the centre of the
    // size field.
    ASSERT_TRUE(showAndSettle(panel.widget()));
    doc()->setReadOnly(true);
    const int before = steps();
    auto* underline = child<QToolButton>("charUnderline");
    QTest::mouseClick(underline, Qt::LeftButton);
    // The click was refused, so the button must go back to what the document holds and not stay
    // pressed.
    EXPECT_FALSE(underline->isChecked());
    EXPECT_EQ(hints, QStringList { QStringLiteral("This document is read-only.") });

    // A drag of many steps is told once.
    hints.clear();
    auto* size = child<ValueField>("charSize");
    const QPoint start = size->rect().center();
    QTest::mousePress(size, Qt::LeftButton, {}, start);
    // Makes 18 moves, from 3 to 20 pixels right of the press. Each one would change the size if
    // the document could be edited.
    for (int dx = 3; dx <= 20; ++dx) {
        const QPointF at(start + QPoint(dx, 0));
        // A move has no button that changed, only the left one held down, so the field sees it as
        // part of the drag.
        QMouseEvent move(QEvent::MouseMove, at, size->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(size, &move);
    }
    QTest::mouseRelease(size, Qt::LeftButton, {}, start + QPoint(20, 0));
    EXPECT_EQ(hints, QStringList { QStringLiteral("This document is read-only.") });
    EXPECT_EQ(steps(), before);
    // The refused drag must not leave an undo macro open, or later edits would be gathered into
    // it.
    EXPECT_FALSE(doc()->isInMacro());
}

namespace {

/// The panel over a selection of real text, in the dark look.
class ScreenshotCharacterPanel : public CharacterPanelTest
{
};

} // namespace

TEST_F(ScreenshotCharacterPanel, PanelOverFormattedText)
{
    QV_SCREENSHOT_TEST_ONLY();
    // Held in a local until the test ends, so the panel is shown and grabbed while this look is in
    // force.
    const LookScope look(false);
    // One format over all 11 characters, so that the fields show values in the picture and not the
    // mixed state.
    ASSERT_TRUE(doc()->applyCharProps(story, 0, 11,
        CharProps { .fontFamily = QStringLiteral("DejaVu Sans"), .fontStyle = QStringLiteral("Book"), .size = 11,
            .tracking = 10, .caps = qv::core::CapsMode::smallCaps, .underline = true, .language = QStringLiteral("en-GB") }));
    select(0, 11);
    QWidget* widget = panel.widget();
    // A fixed size, because the picture is compared with a stored one.
    widget->resize(300, 330);
    ASSERT_TRUE(showForScreenshot(widget));
    const QImage picture = grabWindow(widget);
    EXPECT_TRUE(matchesPicture(picture, QStringLiteral("panels-character-dark")));
}
