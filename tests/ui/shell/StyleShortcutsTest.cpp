// The shortcuts of the active document's styles: which keys a style may take, which style keeps a
// key two share, where they fire, and why the style dialog is told a key is not free.

#include "DocumentBuilder.h"
#include "ShellFixture.h"

#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "ui/contracts/StyleShortcuts.h"

#include <QLineEdit>
#include <QShortcut>
#include <QTest>

namespace {

using qv::test::ShellTest;

TEST(StyleShortcutText, OnlyACombinationWithCtrlAltOrMetaOrAFunctionOrKeypadKeyIsOne)
{
    struct Case
    {
        const char* text;
        const char* portable; ///< the key it gives; empty for none
    };
    // Blanks around the text are ignored. "Num+5" passes where "5" does not, as the keypad key is
    // told apart from the digit. Of two chords in a row none is taken, even though each alone
    // would do.
    const Case cases[] = {
        { "Ctrl+1", "Ctrl+1" },
        { " Ctrl+Alt+P ", "Ctrl+Alt+P" },
        { "Meta+K", "Meta+K" },
        { "F5", "F5" },
        { "Shift+F12", "Shift+F12" },
        { "Num+5", "Num+5" },
        // A bare key, or one with Shift alone, would fire while the user types.
        { "A", "" },
        { "Shift+A", "" },
        { "5", "" },
        { "Ctrl+K, Ctrl+1", "" },
        { "", "" },
        { "Ctrl+NoSuchKey", "" },
    };
    for (const Case& c : cases) {
        const QKeySequence key = qv::ui::parseStyleShortcut(QLatin1String(c.text));
        // The portable form reads the same on all platforms. An empty sequence gives an empty
        // text, which is how a refused entry is recognised.
        EXPECT_EQ(key.toString(QKeySequence::PortableText), QLatin1String(c.portable)) << c.text;
    }
    // Qt counts a sequence's keys up to its first zero key: one behind a NUL would fire unseen.
    const QString hidden = QStringLiteral("Ctrl+1,") + QChar(QChar::Null) + QStringLiteral(",Ctrl+2");
    EXPECT_TRUE(qv::ui::parseKeyCombination(hidden).isEmpty());
    EXPECT_TRUE(qv::ui::parseStyleShortcut(hidden).isEmpty());
    EXPECT_TRUE(qv::ui::readKeySequence(hidden, QKeySequence::PortableText).isEmpty());
    // A NUL is refused even as the last character, with no key behind it.
    EXPECT_TRUE(qv::ui::parseKeyCombination(QStringLiteral("Ctrl+1") + QChar(QChar::Null)).isEmpty());
    // An empty answer means there is no problem. No key at all is fine too, since a style need not
    // have a shortcut.
    EXPECT_TRUE(qv::ui::styleShortcutProblem(QKeySequence(QStringLiteral("Ctrl+1"))).isEmpty());
    EXPECT_TRUE(qv::ui::styleShortcutProblem(QKeySequence()).isEmpty());
    EXPECT_FALSE(qv::ui::styleShortcutProblem(QKeySequence(QStringLiteral("A"))).isEmpty());
    EXPECT_FALSE(qv::ui::styleShortcutProblem(QKeySequence(QStringLiteral("Ctrl+K, Ctrl+1"))).isEmpty());
}

/// A document with a text frame and styles of all three kinds, the window shown and active.
class StyleShortcutsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window->createDocument(qv::services::NewDocumentSpec()));
        document = window->activeDocument();
        DocumentBuilder builder(*document->document());
        // The separator U+2029 makes two paragraphs. The first takes positions 0 to 14, the
        // separator is at 15 and the second paragraph starts at 16; the tests select text by these
        // numbers.
        frame = builder.addTextFrame(QStringLiteral("First paragraph\u2029Second paragraph"), QRectF(40, 40, 300, 200));
        story = document->document()->data()->object(frame)->story;
    }

    qv::core::Id addParagraphStyle(const QString& name, const QString& shortcut)
    {
        qv::model::ParagraphStyle style;
        style.name = name;
        // The text is stored as it is. A style whose key is in use already is still added and gets
        // its id; it just has no shortcut made for it.
        style.shortcut = shortcut;
        return document->document()->addParagraphStyle(style);
    }
    qv::core::Id addCharacterStyle(const QString& name, const QString& shortcut)
    {
        qv::model::CharacterStyle style;
        style.name = name;
        style.shortcut = shortcut;
        return document->document()->addCharacterStyle(style);
    }
    qv::core::Id addObjectStyle(const QString& name, const QString& shortcut)
    {
        qv::model::ObjectStyle style;
        style.name = name;
        style.shortcut = shortcut;
        return document->document()->addObjectStyle(style);
    }
    /// The names of the style shortcuts the canvas area holds.
    QStringList styleShortcutNames() const
    {
        // Each entry is the object name, which ends in the style's id, then "=" and the key. They
        // are sorted because the child search follows the object tree, not the order of the
        // styles.
        QStringList names;
        for (const QShortcut* shortcut : window->findChildren<QShortcut*>()) {
            if (shortcut->objectName().startsWith(QLatin1String("styleShortcut.")))
                names.append(shortcut->objectName() + QLatin1Char('=') + shortcut->key().toString());
        }
        names.sort();
        return names;
    }
    QWidget* canvasView() const { return window->findChild<QWidget*>(QStringLiteral("canvasView")); }
    /// The paragraph style of the story's paragraph `index`.
    qv::core::Id paragraphStyleOf(int index) const
    {
        const qv::model::ParaAttrPtr attr = document->document()->data()->story(story)->paraAttr(index);
        // A paragraph without attributes of its own counts as having no style.
        return attr ? attr->style : qv::core::kNoId;
    }
    void showActive()
    {
        // SetUp() leaves the window unshown, so a test that sends keys has to call this first:
        // shortcuts fire only in the active window.
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    qv::services::OpenDocument* document = nullptr;
    qv::core::Id frame = qv::core::kNoId;
    qv::core::Id story = qv::core::kNoId;
};

TEST_F(StyleShortcutsTest, AKeyGoesToTheFirstStyleParagraphBeforeCharacterBeforeObject)
{
    // Added in the reverse of their precedence, object, character, paragraph, so the winner cannot
    // have won by being first in the document. Between the two paragraph styles the earlier one
    // keeps the key.
    const qv::core::Id object = addObjectStyle(QStringLiteral("Boxed"), QStringLiteral("Ctrl+Alt+1"));
    const qv::core::Id character = addCharacterStyle(QStringLiteral("Key Emphasis"), QStringLiteral("Ctrl+Alt+1"));
    const qv::core::Id first = addParagraphStyle(QStringLiteral("Key Body"), QStringLiteral("Ctrl+Alt+1"));
    addParagraphStyle(QStringLiteral("Key Body 2"), QStringLiteral("Ctrl+Alt+1"));
    const qv::core::Id heading = addParagraphStyle(QStringLiteral("Shortcut Heading"), QStringLiteral("Ctrl+Alt+2"));
    // None of these three gets a shortcut: Ctrl+S belongs to a command of the window, the next has
    // two chords, and a bare letter would fire while typing.
    addCharacterStyle(QStringLiteral("Saving"), QStringLiteral("Ctrl+S"));
    addCharacterStyle(QStringLiteral("Two chords"), QStringLiteral("Ctrl+K, Ctrl+3"));
    addCharacterStyle(QStringLiteral("Bare"), QStringLiteral("B"));
    // A function key needs no modifier, and an object style gets its key when no other style wants
    // it.
    const qv::core::Id boxed = addObjectStyle(QStringLiteral("Framed"), QStringLiteral("F3"));
    for (const qv::core::Id id : { object, character, first, heading, boxed })
        ASSERT_NE(id, qv::core::kNoId);
    // Nine styles leave three shortcuts, one for each key that is both allowed and free. The
    // losers of Ctrl+Alt+1 are absent altogether, so the key is never ambiguous to Qt.
    QStringList expected = { QStringLiteral("styleShortcut.%1=Ctrl+Alt+1").arg(first),
        QStringLiteral("styleShortcut.%1=Ctrl+Alt+2").arg(heading), QStringLiteral("styleShortcut.%1=F3").arg(boxed) };
    expected.sort();
    EXPECT_EQ(styleShortcutNames(), expected);

    // Without a document there are none.
    answers = { 1 };
    ASSERT_TRUE(window->closeDocument());
    EXPECT_TRUE(styleShortcutNames().isEmpty());
}

TEST_F(StyleShortcutsTest, AStyleShortcutFiresInTheCanvasAreaOnly)
{
    const qv::core::Id heading = addParagraphStyle(QStringLiteral("Shortcut Heading"), QStringLiteral("Ctrl+Alt+2"));
    const qv::core::Id emphasis = addCharacterStyle(QStringLiteral("Shortcut Emphasis"), QStringLiteral("Ctrl+Alt+4"));
    showActive();
    ASSERT_NE(heading, qv::core::kNoId);
    ASSERT_NE(emphasis, qv::core::kNoId);
    // The second paragraph's style before any key, to tell later whether a shortcut has reached
    // it.
    const qv::core::Id basic = paragraphStyleOf(1);
    // Start and end are equal, so this is a caret inside the first paragraph.
    document->selection()->setText(story, 3, 3);
    canvasView()->setFocus();
    QTest::keyClick(canvasView(), Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(paragraphStyleOf(0), heading) << "a caret takes its paragraph";
    EXPECT_EQ(paragraphStyleOf(1), basic);
    QTest::keyClick(canvasView(), Qt::Key_4, Qt::ControlModifier | Qt::AltModifier);
    // The last undo step is still the paragraph style, so the character style's key has changed
    // nothing.
    EXPECT_EQ(document->document()->undoText(), QStringLiteral("Apply Paragraph Style")) << "a caret takes no character style";

    // The focus in a field outside the canvas area: the key does nothing.
    auto* field = new QLineEdit(window.get());
    // The window owns the field, and the field is not inside the canvas area, so it can hold the
    // focus away from the shortcuts.
    field->show();
    field->setFocus();
    // Selects the first four letters of the second paragraph, so the key would have something to
    // change if it fired.
    document->selection()->setText(story, 16, 20);
    QTest::keyClick(field, Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(paragraphStyleOf(1), basic);

    // Same selection, same key: only the focus differs from the attempt before, and now the style
    // is applied.
    canvasView()->setFocus();
    QTest::keyClick(canvasView(), Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(paragraphStyleOf(1), heading);
    QTest::keyClick(canvasView(), Qt::Key_4, Qt::ControlModifier | Qt::AltModifier);
    // Position 17 is inside the selected 16 to 20. With a range instead of a caret, the character
    // style does take effect.
    EXPECT_EQ(document->document()->data()->story(story)->charAttrAt(17)->style, emphasis);
}

TEST_F(StyleShortcutsTest, TheStyleDialogIsToldWhyAKeyIsTaken)
{
    // The ampersand shows that the name reaches the message as it was typed, neither doubled nor
    // dropped as in a menu text.
    const qv::core::Id body = addParagraphStyle(QStringLiteral("Body & Notes"), QStringLiteral("Ctrl+Alt+1"));
    const QKeySequence taken(QStringLiteral("Ctrl+Alt+1"));
    // kNoId says that no existing style is being edited, so all of them count. The key is written
    // in its native form, which differs between platforms, so the expected text is built from it
    // in the same way.
    EXPECT_EQ(window->styleShortcutConflict(taken, qv::core::kNoId),
        QStringLiteral("%1 is already the shortcut of the style \"Body & Notes\".").arg(taken.toString(QKeySequence::NativeText)));
    EXPECT_TRUE(window->styleShortcutConflict(taken, body).isEmpty()) << "the style being edited does not count";
    EXPECT_EQ(window->styleShortcutConflict(QKeySequence(QStringLiteral("Ctrl+S")), qv::core::kNoId),
        QStringLiteral("%1 is the shortcut of the command \"File > Save\".")
            .arg(QKeySequence(QStringLiteral("Ctrl+S")).toString(QKeySequence::NativeText)));
    // Here only the presence of a reason is checked, not its words. One is a bare key and the
    // other has two chords, forms that no style may take.
    EXPECT_FALSE(window->styleShortcutConflict(QKeySequence(QStringLiteral("G")), qv::core::kNoId).isEmpty());
    EXPECT_FALSE(window->styleShortcutConflict(QKeySequence(QStringLiteral("Ctrl+K, Ctrl+1")), qv::core::kNoId).isEmpty());
    // A free key and no key at all both give the empty answer that stands for no conflict.
    EXPECT_TRUE(window->styleShortcutConflict(QKeySequence(QStringLiteral("Ctrl+Alt+8")), qv::core::kNoId).isEmpty());
    EXPECT_TRUE(window->styleShortcutConflict(QKeySequence(), qv::core::kNoId).isEmpty());
    // The shell services answer the same for the dialogs below the shell.
    const qv::ui::ShellServices& services = *window;
    // Asked through the interface instead of the window's own type, the answer has to be the same.
    EXPECT_EQ(services.styleShortcutConflict(taken, qv::core::kNoId), window->styleShortcutConflict(taken, qv::core::kNoId));
}

} // namespace
