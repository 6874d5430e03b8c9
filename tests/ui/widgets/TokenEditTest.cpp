// The token template editor: typed placeholders becoming chips, the example line, pasted lines
// and the keys the editor refuses.

#include "ControlsTestSupport.h"

#include "ui/widgets/periphery/TokenEdit.h"
#include "ui/widgets/theme/Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTextEdit>

using namespace qv::ui;

namespace {

/// An editor that knows the token {name}, labelled Name, with the example Brochure.
class TokenEditTest : public ::testing::Test
{
protected:
    // The spy is already listening when this body runs, because members are built first. The paste
    // test's count of exactly 1 therefore also shows that setTokens and setTemplateText emit
    // nothing.
    TokenEditTest() { edit.setTokens({{QStringLiteral("name"), QStringLiteral("Name"), QStringLiteral("Brochure")}}); }

    // A text document stands each inline object in as one U+FFFC character, so counting those in
    // the plain text counts the chips.
    int chips() const { return int(edit.textEdit()->toPlainText().count(QChar(0xFFFC))); }

    TokenEdit edit;
    QSignalSpy changed{&edit, &TokenEdit::templateChanged};
};

} // namespace

TEST_F(TokenEditTest, TypedKnownPlaceholderBecomesAChip)
{
    EXPECT_EQ(edit.exampleLabel()->text(), QStringLiteral("Example: (empty)"));
    QTest::keyClicks(edit.textEdit(), QStringLiteral("{name}"));
    EXPECT_EQ(chips(), 1);
    EXPECT_EQ(edit.textEdit()->toPlainText(), QString(QChar(0xFFFC)));
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).toString(), QStringLiteral("{name}"));
    EXPECT_EQ(edit.exampleLabel()->text(), QStringLiteral("Example: Brochure"));

    // Typing after the chip is plain text again.
    QTest::keyClicks(edit.textEdit(), QStringLiteral("-v2"));
    EXPECT_EQ(edit.templateText(), QStringLiteral("{name}-v2"));
    EXPECT_EQ(edit.exampleLabel()->text(), QStringLiteral("Example: Brochure-v2"));
}

TEST_F(TokenEditTest, UnknownPlaceholderStaysTextUntilAKnownOneArrives)
{
    QTest::keyClicks(edit.textEdit(), QStringLiteral("{unknown}_"));
    EXPECT_EQ(chips(), 0);
    EXPECT_EQ(edit.exampleLabel()->text(), QStringLiteral("Example: {unknown}_"));
    QTest::keyClicks(edit.textEdit(), QStringLiteral("{name}"));
    // The closing brace of a known token converts the whole text, so {unknown} becomes a chip too;
    // having no example, it still shows as typed in the example line.
    EXPECT_EQ(chips(), 2);
    EXPECT_EQ(edit.templateText(), QStringLiteral("{unknown}_{name}"));
    EXPECT_EQ(edit.exampleLabel()->text(), QStringLiteral("Example: {unknown}_Brochure"));
}

TEST_F(TokenEditTest, PastedLinesJoinAndTheCursorKeepsItsDistanceFromTheEnd)
{
    edit.setTemplateText(QStringLiteral("xy"));
    QTextCursor cursor = edit.textEdit()->textCursor();
    cursor.setPosition(1);
    edit.textEdit()->setTextCursor(cursor);
    edit.textEdit()->insertPlainText(QStringLiteral("ab\ncd"));
    EXPECT_EQ(edit.templateText(), QStringLiteral("xabcdy"));
    EXPECT_EQ(edit.textEdit()->document()->blockCount(), 1);
    // The text is now x, ab, cd, y: six characters. The cursor stood one before the end, so it
    // lands at 6 - 1 = 5.
    EXPECT_EQ(edit.textEdit()->textCursor().position(), 5);
    // Joining the pasted lines back into one block must not raise a second signal.
    EXPECT_EQ(changed.count(), 1);

    // Return and Enter are separate key codes, and both are refused without a signal.
    QTest::keyClick(edit.textEdit(), Qt::Key_Return);
    QTest::keyClick(edit.textEdit(), Qt::Key_Enter);
    EXPECT_EQ(edit.templateText(), QStringLiteral("xabcdy"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(TokenEditTest, InsertMenuAddsAChipAtTheCursorAndChipsMeasureTheirLabel)
{
    ASSERT_EQ(edit.insertMenu()->actions().size(), 1);
    edit.setTemplateText(QStringLiteral("report-"));
    // Loading a template leaves the cursor at its end, so the chip lands after the dash.
    edit.insertMenu()->actions().first()->trigger();
    EXPECT_EQ(edit.templateText(), QStringLiteral("report-{name}"));
    EXPECT_EQ(changed.last().at(0).toString(), QStringLiteral("report-{name}"));

    TokenObject chip;
    const QFontMetricsF metrics(Theme::uiFont());
    // With an empty label only the fixed width of 14 remains; the null document shows that the
    // size comes from the format and the interface font.
    EXPECT_EQ(chip.intrinsicSize(nullptr, 0, makeTokenFormat(QStringLiteral("k"), QString())),
              QSizeF(14, metrics.height() + 2));

    // An owner's example function takes over the line.
    edit.setExampleFunction([](const QString& text) { return text.toUpper(); });
    // Setting the function refreshes the line at once, and it receives the template with the chip
    // written as {name}.
    EXPECT_EQ(edit.exampleLabel()->text(), QStringLiteral("Example: REPORT-{NAME}"));
}
