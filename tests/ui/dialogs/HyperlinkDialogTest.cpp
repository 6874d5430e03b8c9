// The Hyperlink dialog and the underline and strikethrough options on real documents through
// their openers and the run-dialog hook.

#include "DialogsFixture.h"

#include "DocumentBuilder.h"
#include "ui/dialogs/registry/DialogRegistrations.h"
#include "ui/dialogs/text/HyperlinkDialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using qv::core::Id;
using qv::test::DialogTest;

// Checks how typed link addresses are normalised, then sets and removes links and underline
// formats through dialogs on a one-frame document. The fixture adds the text frame and remembers
// its story, on which the tests place a selection before they open a dialog. The openers take
// their target from that selection, so the order matters. Results are read back from the
// document's hyperlinks and character formats, or from the selection's typing format when there is
// only a caret.
class TextLinesTest : public DialogTest
{
protected:
    TextLinesTest()
    {
        open = newDocument();
        qv::ui::registerDocumentDialogs(*shell, context());
        // Offsets used below: "linked" is 0 to 6, "words" is 7 to 12 and "here" starts at 13.
        const Id frame = DocumentBuilder(*document()).addTextFrame(QStringLiteral("linked words here"));
        story = document()->data()->object(frame)->story;
    }

    qv::model::Document* document() const { return open->document(); }
    QList<qv::model::DocumentData::HyperlinkRange> links() const { return document()->data()->hyperlinks(story); }

    qv::services::OpenDocument* open = nullptr;
    Id story = qv::core::kNoId;
};

TEST(LinkAddress, OnlyWebAndMailAddressesBecomeLinks)
{
    const QString notAllowed = QStringLiteral("Only http, https and mailto addresses can be links.");
    const QString invalid = QStringLiteral("This is not a valid address.");
    const struct
    {
        const char* typed;
        // Empty when the address is refused; the error then carries the reason, and for an
        // accepted address the error stays empty.
        const char* stored;
        QString error;
    } cases[] = {
        { "example.com", "https://example.com", {} },
        { "example.com:8080", "https://example.com:8080", {} },
        { "example.com:8080/a?b", "https://example.com:8080/a?b", {} },
        { "localhost:3000", "", invalid },
        { "  me@example.com ", "mailto:me@example.com", {} },
        { "HTTPS://Example.com/x", "HTTPS://Example.com/x", {} },
        { "mailto:team@example.org", "mailto:team@example.org", {} },
        { "ftp://x.org", "", notAllowed },
        { "javascript:alert(1)", "", notAllowed },
        { "file:///etc/passwd", "", notAllowed },
        { "intranet", "", invalid },
        { "mailto:nobody", "", invalid },
        { "a b.com", "", QStringLiteral("An address cannot contain spaces.") },
        { "   ", "", QStringLiteral("Type a web or e-mail address.") },
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(qv::ui::normalizeLinkAddress(QLatin1String(c.typed), &error), QLatin1String(c.stored)) << c.typed;
        EXPECT_EQ(error, c.error) << c.typed;
    }
}

TEST_F(TextLinesTest, ALinkIsSetAndRemovedAsOneStepAlsoWithAnInvalidAddressTyped)
{
    open->selection()->setText(story, 0, 6);
    const QStringList undo = document()->undoLabels();
    runDialog(QStringLiteral("hyperlink"), [](QDialog* dialog) {
        // The selected text has no link yet, so there is nothing to remove.
        EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("hyperlink.remove"))->isEnabled());
        dialog->findChild<QLineEdit*>(QStringLiteral("hyperlink.url"))->setText(QStringLiteral("example.com"));
    });
    ASSERT_EQ(links().size(), 1);
    EXPECT_EQ(links().constFirst().url, QStringLiteral("https://example.com"));
    EXPECT_EQ(document()->undoLabels(), undo + QStringList { QStringLiteral("Hyperlink") });

    open->selection()->setText(story, 6, 6); // a caret just after the link's last character
    // The caret grows to the whole link, start 0 and length 6, so a link can be edited without
    // selecting its text.
    EXPECT_EQ(qv::ui::hyperlinkTarget(open), (qv::ui::HyperlinkTarget { story, 0, 6, QStringLiteral("https://example.com") }));
    // The callback returns the result the Remove click left and presses no OK itself. The typed
    // "intranet" is an address that normalising refuses, and it must not hold up the removal.
    shell->modalAnswer = [](QDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("hyperlink.url"))->setText(QStringLiteral("intranet"));
        dialog->findChild<QPushButton*>(QStringLiteral("hyperlink.remove"))->click();
        return dialog->result();
    };
    shell->openDialog(QStringLiteral("hyperlink"));
    EXPECT_TRUE(links().isEmpty());
    // The two equal labels are separate steps, one for setting the link and one for removing it.
    EXPECT_EQ(document()->undoLabels(), undo + QStringList({ QStringLiteral("Hyperlink"), QStringLiteral("Hyperlink") }));
}

TEST_F(TextLinesTest, AHostAndPortTypedIsALink)
{
    open->selection()->setText(story, 0, 6);
    runDialog(QStringLiteral("hyperlink"), [](QDialog* dialog) {
        auto* address = dialog->findChild<QLineEdit*>(QStringLiteral("hyperlink.url"));
        // Typed key by key, so the field passes through unfinished addresses such as
        // "example.com:"; the problem text is checked only after the last key.
        QTest::keyClicks(address, QStringLiteral("example.com:8080"));
        EXPECT_TRUE(qv::test::shownProblem(dialog).isEmpty()) << qv::test::shownProblem(dialog).toStdString();
    });
    ASSERT_EQ(links().size(), 1);
    EXPECT_EQ(links().constFirst().url, QStringLiteral("https://example.com:8080"));
}

TEST_F(TextLinesTest, TwoDifferentLinksOpenWithNoAddressAndAPlainCaretWithAHint)
{
    ASSERT_TRUE(document()->setHyperlink(story, 0, 6, QStringLiteral("https://a.org")));
    // setHyperlink takes a start and a length, so this link covers 7 to 12, the word "words".
    ASSERT_TRUE(document()->setHyperlink(story, 7, 5, QStringLiteral("https://b.org")));
    open->selection()->setText(story, 2, 9);
    // The selection is given as two positions, 2 and 9, and the target as start 2 and length 7. It
    // touches both links, and with no single address to show the url stays empty.
    EXPECT_EQ(qv::ui::hyperlinkTarget(open), (qv::ui::HyperlinkTarget { story, 2, 7, QString() }));
    // A caret inside "here" touches no link and selects no text, so the opener gives a hint
    // instead.
    open->selection()->setText(story, 14, 14);
    shell->openDialog(QStringLiteral("hyperlink"));
    EXPECT_EQ(shell->hints, QStringList { QStringLiteral("Select the text of the link first") });
}

TEST_F(TextLinesTest, UnderlineAtAPlainCaretChangesOnlyTheTypingFormat)
{
    open->selection()->setText(story, 3, 3);
    const QStringList undo = document()->undoLabels();
    runDialog(QStringLiteral("underlineOptions"), [](QDialog* dialog) {
        // At a caret there is no text a preview could change.
        EXPECT_FALSE(dialog->findChild<QCheckBox*>(QStringLiteral("dialogPreview"))->isEnabled());
        dialog->findChild<QCheckBox*>(QStringLiteral("field.underline"))->setChecked(true);
    });
    // The typing format belongs to the selection and not to the document, so no undo step is
    // recorded.
    EXPECT_EQ(document()->undoLabels(), undo);
    ASSERT_TRUE(open->selection()->typingFormat().has_value());
    EXPECT_EQ(open->selection()->typingFormat()->props.underline, std::optional<bool>(true));
}

TEST_F(TextLinesTest, OverMixedRunsOnlyAChangedWeightIsWritten)
{
    qv::model::CharProps underlined;
    underlined.underline = true;
    ASSERT_TRUE(document()->applyCharProps(story, 0, 6, underlined));
    // Covers the underlined first six characters and six plain ones, so the underline state is
    // mixed while the weight is the same throughout.
    open->selection()->setText(story, 0, 12);
    const QStringList undo = document()->undoLabels();
    runDialog(QStringLiteral("underlineOptions"), [](QDialog* dialog) {
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("field.underlineWeight"))->setValue(3);
    });
    EXPECT_EQ(document()->undoLabels(), undo + QStringList { QStringLiteral("Underline Options") });
    const auto data = document()->data();
    // Position 1 keeps its underline and position 8 stays without one, although both take the new
    // weight: the untouched mixed checkbox must not level the runs.
    EXPECT_TRUE(data->charFormatAt(story, 1).underline);
    EXPECT_FALSE(data->charFormatAt(story, 8).underline);
    EXPECT_EQ(data->charFormatAt(story, 8).underlineWeight, 3);
    EXPECT_EQ(data->charFormatAt(story, 1).underlineWeight, 3);
    // Position 13 lies past the selection's end at 12 and keeps the default weight.
    EXPECT_EQ(data->charFormatAt(story, 13).underlineWeight, qv::core::CharFormat().underlineWeight);
}

} // namespace
