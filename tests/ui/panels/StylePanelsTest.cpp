// The paragraph, character and object style panels on a real Session: clicks with and without
// a target and with modifiers, rename in place, delete with a replacement, drops, new styles from
// the selection, break link, and the list following outside changes and undo.

#include "PanelsFixture.h"
#include "UiTestSupport.h"

#include "model/PageObject.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "ui/panels/base/PanelHooks.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/styles/ObjectStylesPanel.h"
#include "ui/panels/styles/StyleListWidget.h"
#include "ui/panels/styles/TextStylesPanels.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;
using qv::model::CharProps;
using qv::model::ParaProps;

namespace {

// Drives the style panels through mouse and key events, flyout actions and direct calls, then
// reads the outcome back from the document and the list rows. A fixture's SetUp first builds the
// document content and only then attaches and shows its panels, so the lists start filled. A
// typical test sets a text or object selection, acts on a panel, and compares the undo index, the
// undo text and the style ids and overrides of the targets. Dialogs are observed through their
// recorded names or through a replaced execDialog hook, so no test waits for a user.
constexpr Id kBasicParagraph = 5;
constexpr Id kBasicTextFrame = 7;

/// The list's row of a style, clicked or double-clicked with real mouse events.
void clickStyle(StyleListPanel& panel, Id style, Qt::KeyboardModifiers modifiers = {})
{
    // Walks the rows until one carries the id. The row is not scrolled into view first, so it must
    // already be visible for the click to land on it.
    StyleListWidget* list = panel.list();
    for (int i = 0; i < list->count(); ++i) {
        if (styleIdOf(list->item(i)) == style) {
            // The click goes to the viewport because visualItemRect answers in viewport
            // coordinates; sent to the list itself it would be off by the frame.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(i)).center());
            return;
        }
    }
    // ADD_FAILURE marks the test failed but lets it go on, so the expectations after the click
    // still run and report.
    ADD_FAILURE() << "no row for style " << style;
}

/// The ids of the list's rows, in order.
QList<quint64> listedIds(const StyleListPanel& panel)
{
    // Ids come in row order, so indexOf on the result gives a style's row number. The value 0
    // stands for the "[None]" row.
    QList<quint64> ids;
    for (int i = 0; i < panel.list()->count(); ++i)
        ids.append(styleIdOf(panel.list()->item(i)));
    return ids;
}

// Finds a flyout action by its object name, put together from the panel's id and the key. The key
// has to match exactly: findChild gives null for an unknown name, and the callers use the result
// at once.
QAction* flyout(const StyleListPanel& panel, const char* key)
{
    return panel.findChild<QAction*>(QStringLiteral("panels.%1.%2").arg(panel.id(), QLatin1String(key)));
}

/// Three paragraphs in one frame and two paragraph styles, both panels attached and shown.
class TextStylePanelsTest : public PanelsTest
{
protected:
    // GoogleTest builds a new fixture object for each test, so document, styles and panels start
    // from this state every time.
    void SetUp() override
    {
        open = newDocument();
        DocumentBuilder builder(*open->document());
        // Positions used by the tests: "Hello world" takes 0 to 10, its separator 11, "Second" 12
        // to 17, the next separator 18, and "Third" begins at 19.
        const Id frame = builder.addTextFrame(QStringLiteral("Hello world") + QChar(0x2029) + QStringLiteral("Second")
            + QChar(0x2029) + QStringLiteral("Third"));
        story = doc()->data()->object(frame)->story;
        // The 12 of space before is what the break-link test later expects to find kept as local
        // formatting.
        heading = builder.addParagraphStyle(QStringLiteral("Heading"), ParaProps { .spaceBefore = 12 });
        body = builder.addParagraphStyle(QStringLiteral("Body"));
        emphasis = builder.addCharacterStyle(QStringLiteral("Emphasis"), CharProps { .underline = true });
        // Puts the three paragraphs into [Basic Paragraph], so the tests can compare an untouched
        // paragraph with kBasicParagraph instead of with 0.
        ASSERT_TRUE(doc()->applyParagraphStyle(story, 0, text()->length(), kBasicParagraph, qv::model::ClearOverrides::none));
        paragraphs.attach(context);
        characters.attach(context);
        ASSERT_TRUE(showAndSettle(paragraphs.widget()));
        ASSERT_TRUE(showAndSettle(characters.widget()));
    }

    qv::model::Document* doc() const { return open->document(); }
    const qv::model::Story* text() const { return doc()->data()->story(story); }
    // Gives 0 both for a paragraph without attributes and for one whose style is 0, so 0 reads as
    // "no style" in the expectations.
    Id paragraphStyleOf(int paragraph) const { return text()->paraAttr(paragraph) ? text()->paraAttr(paragraph)->style : 0; }
    // Takes a length while setText takes an end position: select(2, 3) covers 2 up to 5, and a
    // length of 0 makes a caret.
    void select(int start, int length) { open->selection()->setText(story, start, start + length); }
    // The undo index grows by one per undoable step, so the difference between two readings tells
    // how many steps an action made.
    int steps() const { return doc()->undoIndex(); }

    qv::services::OpenDocument* open = nullptr;
    Id story = qv::core::kNoId;
    Id heading = 0;
    Id body = 0;
    Id emphasis = 0;
    ParagraphStylesPanel paragraphs;
    CharacterStylesPanel characters;
};

} // namespace

// The selection is what turns a click into an edit: the same row is clicked without one, with one
// plus Ctrl or Shift, and then plainly.
TEST_F(TextStylePanelsTest, AClickAppliesOnlyWithATargetAndModifiedClicksOnlySelect)
{
    const int start = steps();
    clickStyle(paragraphs, heading);
    EXPECT_EQ(steps(), start);
    EXPECT_EQ(paragraphs.list()->selectedItems().size(), 1); // the clicked row simply stays selected

    // Three characters inside the first paragraph are enough to make that whole paragraph the
    // target; the second one must stay as it is.
    select(2, 3);
    clickStyle(paragraphs, heading, Qt::ControlModifier);
    clickStyle(paragraphs, body, Qt::ShiftModifier);
    // Neither Ctrl nor Shift alone may write to the document, even though there is a target now.
    EXPECT_EQ(steps(), start);
    EXPECT_EQ(paragraphStyleOf(0), kBasicParagraph);

    // The modified clicks before this leave several rows in play; a plain click must still apply
    // just the clicked style, in one step.
    clickStyle(paragraphs, heading);
    EXPECT_EQ(steps(), start + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Apply Paragraph Style"));
    EXPECT_EQ(paragraphStyleOf(0), heading);
    EXPECT_EQ(paragraphStyleOf(1), kBasicParagraph);
    // The applied style's row is the list's current one and is set in bold.
    const QListWidgetItem* bold = paragraphs.list()->currentItem();
    ASSERT_TRUE(bold);
    EXPECT_EQ(styleIdOf(bold), heading);
    EXPECT_EQ(bold->font().weight(), QFont::Bold);
    EXPECT_EQ(bold->text(), QStringLiteral("Heading"));

    // A local override marks the bold row with "+".
    ASSERT_TRUE(doc()->applyParaProps(story, 0, 0, ParaProps { .spaceAfter = 6 }));
    // The item pointer was taken before the override was made, so this holds only while the panel
    // rewrites the row's text in place. No events are processed in between, so the update must
    // also be immediate.
    EXPECT_EQ(bold->text(), QStringLiteral("Heading+"));
}

// The expected results are the three ways to apply: keep everything, clear everything with Alt, or
// clear the paragraph overrides alone with Alt+Shift.
TEST_F(TextStylePanelsTest, ParagraphClicksKeepOrClearOverridesByModifier)
{
    const struct
    {
        Qt::KeyboardModifiers modifiers;
        bool paragraphOverridesStay;
        bool characterOverridesStay;
    } cases[] = {
        { Qt::NoModifier, true, true },
        { Qt::AltModifier, false, false },
        { Qt::AltModifier | Qt::ShiftModifier, false, true },
    };
    // One paragraph override and one character override on the same text, so that a case can lose
    // the first and keep the second.
    ASSERT_TRUE(doc()->applyParaProps(story, 0, 0, ParaProps { .leftIndent = 9 }));
    ASSERT_TRUE(doc()->applyCharProps(story, 0, 5, CharProps { .size = 20 }));
    select(0, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.modifiers));
        const int start = steps();
        // Watches that a modified click is reported once, not swallowed by the view's own
        // selection handling and not sent twice.
        QSignalSpy clicks(paragraphs.list(), &StyleListWidget::styleClicked);
        clickStyle(paragraphs, body, c.modifiers);
        EXPECT_EQ(clicks.size(), 1);
        EXPECT_EQ(steps(), start + 1);
        EXPECT_EQ(paragraphStyleOf(0), body);
        EXPECT_EQ(doc()->data()->hasParaOverrides(story, 0, 1), c.paragraphOverridesStay);
        EXPECT_EQ(doc()->data()->hasCharOverrides(story, 0, 5), c.characterOverridesStay);
        // Brings back both overrides and the old style, so the next case starts from the same
        // text. Without it the Alt+Shift case would find the character size already cleared.
        ASSERT_TRUE(doc()->undo());
        EXPECT_EQ(paragraphStyleOf(0), kBasicParagraph);
    }
}

TEST_F(TextStylePanelsTest, TheMenuOffersWhatAltClicksDo)
{
    // Window managers that take Alt+click for moving windows leave these as the only way.
    ASSERT_TRUE(doc()->applyParaProps(story, 0, 0, ParaProps { .leftIndent = 9 }));
    select(0, 3);
    // The list follows the text selection, so a row may be selected already. Clearing first leaves
    // Body as the one row the command can act on.
    paragraphs.list()->clearSelection();
    paragraphs.list()->item(listedIds(paragraphs).indexOf(body))->setSelected(true);
    // Same effect as Alt+click on the row: the style is applied and the left indent of 9 goes.
    flyout(paragraphs, "applyClearingOverrides")->trigger();
    EXPECT_EQ(paragraphStyleOf(0), body);
    EXPECT_FALSE(doc()->data()->hasParaOverrides(story, 0, 1));

    flyout(paragraphs, "newStyleWithOptions")->trigger();
    EXPECT_EQ(dialogs, QStringList { QStringLiteral("paragraphStyleOptions") });
    // An id of 0 tells the options dialog that it is about a new style and not an existing one.
    EXPECT_EQ(stateProperty(&uiState, "qv.styleOptionsId").toULongLong(), 0u);

    // Where the click does arrive, Alt on New opens the options dialog for a new style as well.
    const qsizetype styles = doc()->data()->paragraphStyles.size();
    QTest::mouseClick(paragraphs.widget()->findChild<QToolButton*>(QStringLiteral("paragraphStylesNew")), Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(dialogs.size(), 2);
    // Opening the dialog must not add a style by itself; the count is the one taken before the
    // click.
    EXPECT_EQ(doc()->data()->paragraphStyles.size(), styles);
}

// Row 0 of the character list is "[None]", which has no options to show; row 1 is Emphasis, the
// only character style the fixture adds.
TEST_F(TextStylePanelsTest, DoubleClicksOpenOptionsAndLoadStylesSetsItsKind)
{
    StyleListWidget* list = characters.list();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center()); // [None]
    EXPECT_TRUE(dialogs.isEmpty());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(dialogs, QStringList { QStringLiteral("characterStyleOptions") });
    // The dialog learns which style to show from this property, so it must hold the id of the
    // double-clicked row.
    EXPECT_EQ(stateProperty(&uiState, "qv.styleOptionsId").toULongLong(), emphasis);

    // The two load commands share one property. Triggering "all" first shows that the plain
    // command then overwrites it with the panel's own kind.
    flyout(characters, "loadAllStyles")->trigger();
    EXPECT_EQ(stateProperty(&uiState, "qv.loadStylesKind").toString(), QStringLiteral("all"));
    flyout(characters, "loadStyles")->trigger();
    EXPECT_EQ(stateProperty(&uiState, "qv.loadStylesKind").toString(), QStringLiteral("character"));
    // Dialog names pile up over the test, hence the look at the last one.
    EXPECT_EQ(dialogs.constLast(), QStringLiteral("loadStyles"));
}

TEST_F(TextStylePanelsTest, RenamingNumbersTakenNamesAndIgnoresBlanks)
{
    // Through the in-place editor: the flyout opens it on the one selected row.
    paragraphs.list()->item(listedIds(paragraphs).indexOf(body))->setSelected(true);
    flyout(paragraphs, "renameStyle")->trigger();
    // The editor exists only while a row is being renamed, so it is looked up after the action has
    // been triggered.
    auto* editor = paragraphs.list()->findChild<QLineEdit*>(QStringLiteral("styleRenameEdit"));
    ASSERT_TRUE(editor);
    // The old name comes up fully selected, so typing replaces it.
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Body"));
    editor->setText(QStringLiteral("Heading"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits the editor, and the panel renames after the editor has closed: two turns.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    // "Heading" belongs to another style, so the name gets the next free number instead of being
    // refused.
    EXPECT_EQ(doc()->data()->paragraphStyle(body)->name, QStringLiteral("Heading 2"));
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Rename Style"));

    const int start = steps();
    // Names that must change nothing, with the name handed back. Blank ones give an empty answer;
    // " Heading 2 " is trimmed to the style's own name, which is no clash with itself and is
    // returned as it is; the built-in paragraph style refuses any rename with an empty answer.
    const struct
    {
        Id style;
        const char* name;
        const char* answer;
    } unchanged[] = { { body, "   ", "" }, { body, "", "" }, { body, " Heading 2 ", "Heading 2" }, { kBasicParagraph, "Plain", "" } };
    for (const auto& c : unchanged)
        EXPECT_EQ(paragraphs.renameStyle(c.style, QString::fromLatin1(c.name)), QString::fromLatin1(c.answer)) << c.name;
    // None of the four calls may leave an undo step, not even the one that answers with a name.
    EXPECT_EQ(steps(), start);
}

TEST_F(TextStylePanelsTest, DeletingUsedStylesAsksOnceAndUndoRestoresThemInPlace)
{
    // A length of 0 still reaches the paragraph that holds the position. Position 0 lies in the
    // first paragraph and 12, below, is the first character of the second.
    ASSERT_TRUE(doc()->applyParagraphStyle(story, 0, 0, heading, qv::model::ClearOverrides::none));
    ASSERT_TRUE(doc()->applyParagraphStyle(story, 12, 0, body, qv::model::ClearOverrides::none));
    // Taken before the deletion, both to find the rows and to compare the order after the undo.
    const QList<quint64> before = listedIds(paragraphs);
    QString question;
    QVariant preselected;
    int asked = 0;
    // Stands in for running the dialog: it notes the question and the preselected replacement,
    // then accepts without touching the combo, so the preselected style is the one that gets used.
    hookScope.hooks().execDialog = [&](QDialog* dialog) {
        ++asked;
        question = dialog->findChild<QLabel*>()->text();
        preselected = dialog->findChild<QComboBox*>(QStringLiteral("deleteStyleReplacement"))->currentData();
        return int(QDialog::Accepted);
    };
    for (const Id style : { heading, body })
        paragraphs.list()->item(before.indexOf(style))->setSelected(true);
    // Both rows are selected, so one key press has to cover two styles with one question and one
    // undo step.
    const int start = steps();
    QTest::keyClick(paragraphs.list(), Qt::Key_Delete);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(question, QStringLiteral("The styles \"Heading\", \"Body\" are in use. Replace them with:"));
    EXPECT_EQ(preselected.toULongLong(), kBasicParagraph);
    EXPECT_EQ(steps(), start + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Delete Styles"));
    // The paragraphs that used the deleted styles take the replacement rather than being left
    // pointing at a style that is gone.
    EXPECT_EQ(paragraphStyleOf(0), kBasicParagraph);
    EXPECT_EQ(paragraphStyleOf(1), kBasicParagraph);
    EXPECT_EQ(listedIds(paragraphs), QList<quint64> { kBasicParagraph });

    ASSERT_TRUE(doc()->undo()); // from outside the panel
    // The whole list is compared, so the styles must come back at their old places and not at the
    // end.
    EXPECT_EQ(listedIds(paragraphs), before);

    // Nothing uses the character style: it goes without a question; a used one preselects [None].
    characters.deleteStyles({ emphasis, 0 });
    // Still 1, from the paragraph styles. The 0 passed along with Emphasis is the "[None]" row and
    // must not stop the deletion of the other.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(doc()->data()->characterStyle(emphasis));
    // Emphasis returns under the same id, so it can be applied and deleted again below.
    ASSERT_TRUE(doc()->undo());
    ASSERT_TRUE(doc()->applyCharacterStyle(story, 0, 5, emphasis, false));
    characters.deleteStyles({ emphasis });
    EXPECT_EQ(asked, 2);
    // Character styles fall back to "[None]", whose id is 0, where paragraph styles fall back to
    // [Basic Paragraph].
    EXPECT_EQ(preselected.toULongLong(), 0u);
    EXPECT_EQ(question, QStringLiteral("The style \"Emphasis\" is in use. Replace it with:"));
}

// These are static text helpers, so no document or panel is needed.
TEST(StyleListPanelTexts, TheDeleteQuestionNamesFiveAndCountsTheRest)
{
    QStringList names;
    for (int i = 1; i <= 500; ++i)
        names.append(QStringLiteral("Style %1").arg(i));
    // Of 500 names five are spelt out and 500 - 5 = 495 are counted.
    const QString question = StyleListPanel::deleteQuestion(names);
    EXPECT_TRUE(question.startsWith(QStringLiteral("The styles \"Style 1\", \"Style 2\", \"Style 3\", \"Style 4\", \"Style 5\" and 495 more")))
        << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("Style 6")));
    // Keeps the question readable in a dialog however many styles are deleted.
    EXPECT_LT(question.size(), 160);
    // The brackets mark built-in names, so a copy, being an ordinary style, drops them.
    EXPECT_EQ(StyleListPanel::copyName(QStringLiteral("[Basic Paragraph]")), QStringLiteral("Basic Paragraph copy"));
    EXPECT_EQ(StyleListPanel::copyName(QStringLiteral("Heading")), QStringLiteral("Heading copy"));
}

TEST_F(TextStylePanelsTest, DropsGoBehindALowerHalfAndPastTheBuiltInRows)
{
    DocumentBuilder builder(*doc());
    const Id third = builder.addParagraphStyle(QStringLiteral("Caption"));
    ASSERT_EQ(listedIds(paragraphs), (QList<quint64> { kBasicParagraph, heading, body, third }));
    StyleListWidget* list = paragraphs.list();
    const QRect headingRow = list->visualItemRect(list->item(1));
    // dropRowAt gives the index to insert in front of. Just below the middle of row 1 that is 2,
    // just above it is 1, and in the empty space under the last of the four rows it is 4, the end
    // of the list.
    EXPECT_EQ(list->dropRowAt(headingRow.center() + QPoint(0, 2)), 2);
    EXPECT_EQ(list->dropRowAt(headingRow.center() - QPoint(0, 2)), 1);
    EXPECT_EQ(list->dropRowAt(QPoint(4, list->viewport()->height() - 2)), 4);

    list->item(3)->setSelected(true);
    const int start = steps();
    // The signal is sent by hand, as a real drag would run its own event loop. Caption goes from
    // row 3 to row 2, between Heading and Body.
    Q_EMIT list->stylesDropped({ third }, list->dropRowAt(headingRow.center() + QPoint(0, 2)));
    QCoreApplication::processEvents();
    EXPECT_EQ(listedIds(paragraphs), (QList<quint64> { kBasicParagraph, heading, third, body }));
    EXPECT_EQ(steps(), start + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Move Style"));
    // The selection goes with the moved style: row 2 now holds Caption, which was selected at row
    // 3.
    EXPECT_TRUE(list->item(2)->isSelected());

    // Onto [Basic Paragraph]: in front of the first ordinary row that is not being dragged.
    Q_EMIT list->stylesDropped({ heading, third }, 0);
    QCoreApplication::processEvents();
    // Heading and Caption are both dragged, so the first ordinary row left is Body. They land in
    // front of it, where they already were, and the order stays.
    EXPECT_EQ(listedIds(paragraphs), (QList<quint64> { kBasicParagraph, heading, third, body }));
    Q_EMIT list->stylesDropped({ body }, 0);
    QCoreApplication::processEvents();
    // With only Body dragged, Heading is the first ordinary row left, so Body moves in front of
    // it.
    EXPECT_EQ(listedIds(paragraphs), (QList<quint64> { kBasicParagraph, body, heading, third }));
}

TEST_F(TextStylePanelsTest, NewCharacterStyleAtACaretInBoldTextIsBasedOnItsStyle)
{
    ASSERT_TRUE(doc()->applyCharacterStyle(story, 0, 5, emphasis, false));
    ASSERT_TRUE(doc()->applyCharProps(story, 0, 5, CharProps { .fontStyle = QStringLiteral("Bold") }));
    // A caret between two characters that have both the Emphasis style and a bold override.
    select(2, 0);
    const int start = steps();
    QTest::mouseClick(characters.widget()->findChild<QToolButton*>(QStringLiteral("characterStylesNew")), Qt::LeftButton);
    EXPECT_EQ(steps(), start + 1);
    // New styles are appended, so the last entry is the one just made.
    const qv::model::CharacterStyle& made = doc()->data()->characterStyles.constLast();
    EXPECT_EQ(made.basedOn, emphasis);
    // Underline is missing here on purpose: it comes from Emphasis through basedOn, and only the
    // local difference is stored.
    EXPECT_EQ(made.props, CharProps { .fontStyle = QStringLiteral("Bold") });
    // A caret covers no characters that could take the style, so it goes into the format for the
    // next typed text. The bold override is dropped there, because the style now holds it.
    const std::optional<qv::model::CharAttr> typing = open->selection()->typingFormat();
    ASSERT_TRUE(typing);
    EXPECT_EQ(typing->style, made.id);
    EXPECT_TRUE(typing->props.isEmpty());
    EXPECT_EQ(styleIdOf(characters.list()->currentItem()), made.id);
}

TEST_F(TextStylePanelsTest, NewCharacterStyleFromARangeKeepsADifferentSizeAsItsOverride)
{
    // All of "Hello world" is underlined, but only "world", 6 to 10, has size 30.
    ASSERT_TRUE(doc()->applyCharProps(story, 0, 11, CharProps { .underline = true }));
    ASSERT_TRUE(doc()->applyCharProps(story, 6, 5, CharProps { .size = 30 }));
    select(0, 11);
    flyout(characters, "newStyle")->trigger();
    const qv::model::CharacterStyle& made = doc()->data()->characterStyles.constLast();
    // The size does not hold for the whole range, so it stays out of the style.
    EXPECT_EQ(made.props, CharProps { .underline = true });
    EXPECT_EQ(text()->charAttrAt(0)->style, made.id);
    EXPECT_TRUE(text()->charAttrAt(0)->props.isEmpty());
    // The underline has moved into the style, while the size survives as this character's own
    // override.
    EXPECT_EQ(text()->charAttrAt(7)->props, CharProps { .size = 30 });
}

TEST_F(TextStylePanelsTest, NewParagraphStyleLeavesNoTargetedParagraphWithOverrides)
{
    // Two paragraphs with the same local spacing: both take the new style and both lose the
    // override the style now holds, not only the first.
    ASSERT_TRUE(doc()->applyParaProps(story, 0, 14, ParaProps { .spaceAfter = 8 }));
    // The range ends at 14, inside "Second", so it touches paragraphs 0 and 1 but not "Third".
    select(0, 14);
    const int start = steps();
    flyout(paragraphs, "newStyle")->trigger();
    EXPECT_EQ(steps(), start + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("New Paragraph Style"));
    const qv::model::ParagraphStyle& made = doc()->data()->paragraphStyles.constLast();
    // The local spacing of 8 becomes part of the style, which is why it can leave the paragraphs
    // without changing them.
    EXPECT_EQ(made.para.spaceAfter, 8);
    EXPECT_EQ(made.basedOn, kBasicParagraph);
    for (const int paragraph : { 0, 1 }) {
        EXPECT_EQ(paragraphStyleOf(paragraph), made.id) << paragraph;
        EXPECT_TRUE(text()->paraAttr(paragraph)->props.isEmpty()) << paragraph;
    }
    EXPECT_EQ(paragraphs.list()->currentItem()->text(), made.name); // no "+"
}

TEST_F(TextStylePanelsTest, BreakLinkKeepsTheLookAsLocalFormatting)
{
    // A copy is changed and handed back, since the document's data is not edited directly.
    qv::model::ParagraphStyle serif = *doc()->data()->paragraphStyle(heading);
    serif.chars.fontFamily = QStringLiteral("DejaVu Serif");
    ASSERT_TRUE(doc()->setParagraphStyleOptions(serif));
    ASSERT_TRUE(doc()->applyParagraphStyle(story, 0, 0, heading, qv::model::ClearOverrides::none));
    // Reads the effective font and spacing afresh at every call, so the same expression can be
    // compared before and after the link is broken.
    const auto look = [&] { return std::make_pair(doc()->data()->charFormatAt(story, 3).fontFamily, doc()->data()->paraFormatAt(story, 0).spaceBefore); };
    const auto before = look();
    select(1, 2);
    flyout(paragraphs, "breakLink")->trigger();
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Break Link to Style"));
    EXPECT_EQ(paragraphStyleOf(0), 0u);
    // With the style gone, font family and space before must now come from local formatting.
    EXPECT_EQ(look(), before);
    // Makes sure the comparison was about the style's own font and not about two equal defaults.
    EXPECT_EQ(before.first, QStringLiteral("DejaVu Serif"));

    // The same for a character style on "Second", 12 to 17; position 13 is sampled from inside it.
    ASSERT_TRUE(doc()->applyCharacterStyle(story, 12, 6, emphasis, false));
    select(12, 6);
    flyout(characters, "breakLink")->trigger();
    EXPECT_EQ(text()->charAttrAt(13)->style, 0u);
    EXPECT_EQ(doc()->data()->charFormatAt(story, 13).underline, true);
}

TEST_F(TextStylePanelsTest, TheListFollowsOutsideChanges)
{
    DocumentBuilder builder(*doc());
    const Id added = builder.addCharacterStyle(QStringLiteral("Strong"));
    // The style was added through the document and not the panel, and the list shows it without
    // any event processing.
    EXPECT_EQ(listedIds(characters), (QList<quint64> { 0, emphasis, added }));
    EXPECT_EQ(characters.list()->item(2)->toolTip(), QStringLiteral("Strong\nBased on: [None]"));
    // Missing links are shown as bracketed names: no parent becomes "[No Paragraph Style]" and no
    // next style "[Same Style]".
    EXPECT_EQ(paragraphs.list()->item(1)->toolTip(), QStringLiteral("Heading\nBased on: [No Paragraph Style]\nNext style: [Same Style]"));

    // The "[None]" row is bold for text without a character style and never shows "+".
    ASSERT_TRUE(doc()->applyCharProps(story, 0, 5, CharProps { .size = 30 }));
    select(0, 3);
    EXPECT_EQ(characters.list()->item(0)->font().weight(), QFont::Bold);
    EXPECT_EQ(characters.list()->item(0)->text(), QStringLiteral("[None]"));

    open->document()->setReadOnly(true);
    // Binding the same document again makes the panel work out anew which commands are allowed.
    paragraphs.bindDocument(open);
    EXPECT_FALSE(flyout(paragraphs, "newStyle")->isEnabled());
    // Selecting unused styles changes only the list, so it stays available in a read-only
    // document.
    EXPECT_TRUE(flyout(paragraphs, "selectAllUnused")->isEnabled());
    // Without a document the panel empties itself and turns its content off.
    paragraphs.bindDocument(nullptr);
    EXPECT_EQ(paragraphs.list()->count(), 0);
    EXPECT_FALSE(paragraphs.contentWidget()->isEnabled());
}

namespace {

/// Two rectangles grouped and a text frame in [Basic Text Frame], the panel attached and shown.
class ObjectStylesPanelTest : public PanelsTest
{
protected:
    // The rectangles must exist before they can be grouped, and the Red style is added before the
    // panel is attached, so its row is there from the start.
    void SetUp() override
    {
        open = newDocument();
        DocumentBuilder builder(*open->document());
        first = builder.addRect(QRectF(10, 10, 50, 50));
        second = builder.addRect(QRectF(80, 10, 50, 50));
        // The group is an object with an id of its own; its members keep theirs and can still be
        // addressed directly.
        group = doc()->groupObjects({ first, second });
        frame = builder.addTextFrame(QStringLiteral("Text"), QRectF(10, 100, 120, 60));
        ASSERT_TRUE(doc()->applyObjectStyle({ frame }, kBasicTextFrame, true));
        qv::model::ObjectStyle red;
        red.name = QStringLiteral("Red");
        // Red sets nothing but the opacity, so an opacity of 20 on an object is a clear override
        // of it.
        red.props.opacity = 50;
        style = doc()->addObjectStyle(red);
        panel.attach(context);
        ASSERT_TRUE(showAndSettle(panel.widget()));
    }

    qv::model::Document* doc() const { return open->document(); }
    const qv::model::PageObject* object(Id id) const { return doc()->data()->object(id); }

    qv::services::OpenDocument* open = nullptr;
    Id first = 0, second = 0, group = 0, frame = 0, style = 0;
    ObjectStylesPanel panel;
};

} // namespace

TEST_F(ObjectStylesPanelTest, AGroupsMembersAreTheTargets)
{
    // Only the group is selected, yet the style is expected on both members.
    open->selection()->setObjects({ group });
    ASSERT_TRUE(doc()->applyObjectProps({ first }, qv::model::ObjectProps { .opacity = 20 }));
    clickStyle(panel, style);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Apply Object Style"));
    EXPECT_EQ(object(first)->style, style);
    EXPECT_EQ(object(second)->style, style);
    EXPECT_TRUE(object(first)->props.opacity); // a plain click keeps own properties
    // One member with an override is enough for the "+"; the second rectangle has none.
    EXPECT_EQ(panel.list()->currentItem()->text(), QStringLiteral("Red+"));

    QTest::mouseClick(panel.widget()->findChild<QToolButton*>(QStringLiteral("objectStylesClearOverrides")), Qt::LeftButton);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Clear Overrides"));
    // Clearing removes the override but leaves the style, and the "+" goes from the row.
    EXPECT_TRUE(object(first)->props.isEmpty());
    EXPECT_EQ(panel.list()->currentItem()->text(), QStringLiteral("Red"));

    // The override is set again so that the next click has something to clear.
    ASSERT_TRUE(doc()->applyObjectProps({ first }, qv::model::ObjectProps { .opacity = 20 }));
    clickStyle(panel, 0, Qt::AltModifier); // "[None]", clearing overrides
    EXPECT_EQ(object(first)->style, 0u);
    EXPECT_TRUE(object(first)->props.isEmpty());
}

TEST_F(ObjectStylesPanelTest, NewStyleFromALocalFillLeavesNoFillOverride)
{
    qv::model::Paint fill;
    fill.swatch = 3;
    fill.tint = 40;
    // The frame is in [Basic Text Frame] and gets a fill of its own on top, which the new style
    // has to absorb.
    ASSERT_TRUE(doc()->applyObjectProps({ frame }, qv::model::ObjectProps { .fill = fill }));
    const qv::model::ObjectAppearance before = doc()->data()->appearanceOf(frame);
    open->selection()->setObjects({ frame });
    flyout(panel, "newStyle")->trigger();
    EXPECT_EQ(doc()->undoText(), QStringLiteral("New Object Style"));
    const qv::model::ObjectStyle& made = doc()->data()->objectStyles.constLast();
    // The new style builds on the one the frame had, so whatever is not local keeps coming from
    // there.
    EXPECT_EQ(made.basedOn, kBasicTextFrame);
    ASSERT_TRUE(made.props.fill);
    EXPECT_EQ(made.props.fill->tint, 40);
    EXPECT_EQ(object(frame)->style, made.id);
    // The fill is now held by the style. Left on the frame as well, it would hide later changes to
    // the style's fill.
    EXPECT_FALSE(object(frame)->props.fill);
    // Moving the fill from the object to the style must not change what is drawn.
    EXPECT_TRUE(doc()->data()->appearanceOf(frame) == before);
}

TEST_F(ObjectStylesPanelTest, BreakLinkFromTheBasicTextFrameKeepsTheLook)
{
    const qv::model::ObjectAppearance before = doc()->data()->appearanceOf(frame);
    open->selection()->setObjects({ frame });
    // The list follows an object selection made outside it, so no row has to be clicked first.
    EXPECT_EQ(styleIdOf(panel.list()->currentItem()), kBasicTextFrame);
    EXPECT_FALSE(flyout(panel, "deleteStyle")->isEnabled()); // a built-in row
    flyout(panel, "breakLink")->trigger();
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Break Link to Style"));
    EXPECT_EQ(object(frame)->style, 0u);
    // The effective appearance matches the earlier one although the style is no longer there to
    // supply it.
    EXPECT_TRUE(doc()->data()->appearanceOf(frame) == before);
    EXPECT_FALSE(flyout(panel, "breakLink")->isEnabled()); // already without a style
}
