// The Paragraph panel on a real Session: a drag as one step, whole paragraphs of a caret, table
// cells, rounding of drop caps, the list toggles and the conversion of labels to text.

#include "PanelsFixture.h"
#include "Screenshot.h"
#include "UiTestSupport.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "ui/panels/base/MixedCheckBox.h"
#include "ui/panels/base/ValueField.h"
#include "ui/panels/text/ParagraphPanel.h"

#include <QAction>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;
using qv::core::ListType;
using qv::model::ParaProps;

namespace {

/// Two paragraphs in one frame, the panel attached to the document.
class ParagraphPanelTest : public PanelsTest
{
protected:
    // The text is in place before the panel is attached. "First one" fills positions 0 to 8, the
    // paragraph separator is at 9, and "Second" runs from 10 to 15; the selections in the tests
    // are chosen from these numbers.
    void SetUp() override
    {
        open = newDocument();
        DocumentBuilder builder(*open->document());
        const Id frame = builder.addTextFrame(QStringLiteral("First one") + QChar(0x2029) + QStringLiteral("Second"));
        story = open->document()->data()->object(frame)->story;
        panel.attach(context);
    }

    qv::model::Document* doc() const { return open->document(); }
    // Finds a control by its object name below the panel's widget, and gives null if the name or
    // the type does not match.
    template<typename T = QWidget> T* child(const char* name) const
    {
        return panel.widget()->findChild<T*>(QString::fromLatin1(name));
    }
    qv::core::ParaFormat paragraph(int index) const { return doc()->data()->paraFormatAt(story, index); }
    // Takes a length, while the selection wants an end: select(3, 10) covers 3 up to 13. A length
    // of 0 makes a caret.
    void select(int start, int length) { open->selection()->setText(story, start, start + length); }
    // Building the text may leave undo steps of its own, so tests compare with a count taken
    // beforehand and not with zero.
    int steps() const { return int(doc()->undoLabels().size()); }
    // Hides the fixture's function of the same name. This one opens the editor with a real click,
    // so the field's mouse handling is covered as well.
    void typeInto(ValueField* field, const QString& text)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(field->editor());
        field->editor()->setText(text);
        QTest::keyClick(field->editor(), Qt::Key_Return);
    }

    qv::services::OpenDocument* open = nullptr;
    Id story = qv::core::kNoId;
    // Destroyed before the members of PanelsTest, so the panel is gone while the session and the
    // context it was attached to still exist.
    ParagraphPanel panel;
};

} // namespace

TEST_F(ParagraphPanelTest, ADragIsOneStepOverEveryParagraphTouched)
{
    select(3, 10); // both paragraphs, partly
    ASSERT_TRUE(showAndSettle(panel.widget()));
    auto* before = child<ValueField>("paraSpaceBefore");
    const int start = steps();
    const QPoint from = before->rect().center();
    QTest::mousePress(before, Qt::LeftButton, {}, from);
    // Thirteen moves, each a chance to write to the document, must end as a single undo step.
    for (int dx = 3; dx <= 15; ++dx) {
        const QPointF at(from + QPoint(dx, 0));
        // Built by hand so that each move states the held left button: a move has no button of its
        // own, only the set of those held down.
        QMouseEvent move(QEvent::MouseMove, at, before->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(before, &move);
    }
    QTest::mouseRelease(before, Qt::LeftButton, {}, from + QPoint(15, 0));
    EXPECT_EQ(steps(), start + 1);
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Space Before"));
    // Only the sign is checked, so the test does not depend on how many points a pixel of dragging
    // is worth.
    EXPECT_GT(paragraph(0).spaceBefore, 0);
    EXPECT_EQ(paragraph(0).spaceBefore, paragraph(1).spaceBefore);
    EXPECT_DOUBLE_EQ(before->value(), paragraph(0).spaceBefore);

    // An outside undo shows the old value again.
    ASSERT_TRUE(doc()->undo());
    EXPECT_DOUBLE_EQ(before->value(), 0);

    // A caret changes its whole paragraph only; different values show mixed.
    select(2, 0);
    typeInto(child<ValueField>("paraLeftIndent"), QStringLiteral("12pt"));
    EXPECT_DOUBLE_EQ(paragraph(0).leftIndent, 12);
    EXPECT_DOUBLE_EQ(paragraph(1).leftIndent, 0);
    // Positions 0 up to 12 reach two letters into the second paragraph, so the field has to show
    // both 12 and 0.
    select(0, 12);
    EXPECT_TRUE(child<ValueField>("paraLeftIndent")->isMixed());

    // Drop lines are whole numbers.
    typeInto(child<ValueField>("paraDropCapLines"), QStringLiteral("2.6"));
    // 2.6 is rounded to 3; cutting off the fraction would give 2. The selection still covers both
    // paragraphs, so both get the value.
    EXPECT_EQ(paragraph(0).dropCapLines, 3);
    EXPECT_EQ(paragraph(1).dropCapLines, 3);
}

TEST_F(ParagraphPanelTest, ListTogglesAndConversionToText)
{
    select(0, 12);
    auto* bullets = child<QToolButton>("paraBullets");
    // The action is searched from the panel itself, since child() looks only below the panel's
    // widget.
    auto* convert = panel.findChild<QAction*>(QStringLiteral("panels.paragraph.convertListToText"));
    EXPECT_FALSE(convert->isEnabled());
    const int start = steps();
    // Qt ignores trigger() on a disabled action, so no step may be added.
    convert->trigger(); // no list: nothing
    EXPECT_EQ(steps(), start);

    QTest::mouseClick(bullets, Qt::LeftButton);
    EXPECT_EQ(paragraph(0).listType, ListType::bullets);
    EXPECT_TRUE(bullets->isChecked());
    // The two buttons exclude each other: numbering replaces the bullets directly, without passing
    // through "no list".
    QTest::mouseClick(child<QToolButton>("paraNumbering"), Qt::LeftButton);
    EXPECT_EQ(paragraph(1).listType, ListType::numbers);
    QTest::mouseClick(bullets, Qt::LeftButton);
    QTest::mouseClick(bullets, Qt::LeftButton); // the checked button clicked: no list
    EXPECT_EQ(paragraph(0).listType, ListType::none);
    EXPECT_FALSE(bullets->isChecked());
    // The four clicks went through bullets, numbers, bullets and none, each one a step of its own.
    EXPECT_EQ(steps(), start + 4);

    // The last click left no list, so the bullets are put back to have labels to convert.
    QTest::mouseClick(bullets, Qt::LeftButton);
    ASSERT_TRUE(convert->isEnabled());
    // Read before the conversion, which takes the paragraphs out of the list.
    const QString bullet = paragraph(0).bulletChar;
    convert->trigger();
    EXPECT_EQ(doc()->undoText(), QStringLiteral("Convert Bullets and Numbering to Text"));
    EXPECT_EQ(paragraph(0).listType, ListType::none);
    const qv::model::Story* text = doc()->data()->story(story);
    // Each paragraph now starts with its bullet and a tab as ordinary characters, and the
    // separator between the two is kept.
    EXPECT_EQ(text->text(0, text->length()),
        bullet + QChar(9) + QStringLiteral("First one") + QChar(0x2029) + bullet + QChar(9) + QStringLiteral("Second"));
}

TEST(ParagraphLabels, ATabFollowsOnlyANonEmptyLabelLackingOne)
{
    const QString tab(QChar(9));
    struct Case
    {
        QString label;
        ListType type;
        QString format;
        QString expected;
    };
    // A bullet gets a tab whatever the format, while a number gets one only if its format has ^t:
    // "^#.^t" turns "1." into "1." and a tab, "^#." leaves it alone. A label that already ends in
    // a tab does not get a second one.
    const Case cases[] = {
        { QStringLiteral("\u2022"), ListType::bullets, QString(), QStringLiteral("\u2022") + tab },
        { QString(), ListType::bullets, QString(), QString() }, // no lone tab
        { QStringLiteral("1."), ListType::numbers, QStringLiteral("^#.^t"), QStringLiteral("1.") + tab },
        { QStringLiteral("1."), ListType::numbers, QStringLiteral("^#."), QStringLiteral("1.") },
        { QStringLiteral("a") + tab, ListType::bullets, QString(), QStringLiteral("a") + tab },
    };
    for (const Case& entry : cases)
        EXPECT_EQ(listLabelAsText(entry.label, entry.type, entry.format), entry.expected) << entry.label.toStdString();
}

TEST_F(ParagraphPanelTest, TableCellsAndReadOnly)
{
    DocumentBuilder builder(*doc());
    const Id table = builder.addTable(story, 0, 1, 2, { QStringLiteral("a"), QStringLiteral("b") });
    // Selects both cells instead of a range of text. Each cell has a story of its own, so the
    // command has to go through two stories, which the loop below checks at their first
    // paragraphs.
    open->selection()->setCells(table, 0, 0, 1, 2);
    QTest::mouseClick(child<QToolButton>("paraAlignCenter"), Qt::LeftButton);
    const qv::model::DocumentData& data = *doc()->data();
    for (const qv::model::TableCell& cell : data.tables.value(table)->cells)
        EXPECT_EQ(data.paraFormatAt(cell.story, 0).alignment, qv::core::Alignment::center);
    EXPECT_TRUE(child<QToolButton>("paraAlignCenter")->isChecked());

    doc()->setReadOnly(true);
    // Counted again after the switch to read-only, so that only the refused click is measured.
    const int start = steps();
    QTest::mouseClick(child<QToolButton>("paraAlignRight"), Qt::LeftButton);
    // A click alone would leave a checkable button pressed, so the panel has to set it back to
    // what the document says.
    EXPECT_FALSE(child<QToolButton>("paraAlignRight")->isChecked());
    EXPECT_EQ(steps(), start);
    // The fixture records each hint, so this also proves that the refusal is told exactly once and
    // that the earlier edit gave none.
    EXPECT_EQ(hints, QStringList { QStringLiteral("This document is read-only.") });
}

namespace {

class ScreenshotParagraphPanel : public ParagraphPanelTest
{
};

} // namespace

TEST_F(ScreenshotParagraphPanel, PanelOverFormattedText)
{
    QV_SCREENSHOT_TEST_ONLY();
    // A named object, so that the look lasts until the picture has been compared; a temporary
    // would end on this line.
    const LookScope look(false);
    // Written straight to the document, so the picture does not depend on the panel's own editing.
    // The range touches both paragraphs, which gives the controls one common value each. The named
    // fields must follow the order in which ParaProps declares them.
    ASSERT_TRUE(doc()->applyParaProps(story, 0, 12,
        ParaProps { .alignment = qv::core::Alignment::justifyLeft, .leftIndent = 6, .spaceAfter = 4, .hyphenate = true,
            .alignToBaselineGrid = true, .listType = ListType::bullets }));
    select(0, 12);
    QWidget* widget = panel.widget();
    // A fixed size, since the grabbed picture is compared with a stored one.
    widget->resize(300, 200);
    ASSERT_TRUE(showForScreenshot(widget));
    EXPECT_TRUE(matchesPicture(grabWindow(widget), QStringLiteral("panels-paragraph-dark")));
}
