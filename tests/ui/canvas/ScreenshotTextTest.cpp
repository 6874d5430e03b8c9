// Text editing on the X server: the highlight of a range with the caret and the input method's
// composition text, and the hidden characters with the spelling zigzag, against committed
// pictures; and AltGr on a German keyboard, its keys sent through the X server as a keyboard
// sends them, typing "@" and "€" (Xvfb's map reports AltGr with no modifier; the group switch that
// other maps report is sent offscreen in TextKeysTest).

#include "TextTestSupport.h"

#include "Screenshot.h"

#include "model/snapshot/DocumentData.h"
#include "services/session/OpenDocument.h"
#include "services/settings/Preferences.h"
#include "services/spelling/StorySpelling.h"
#include "ui/widgets/theme/Theme.h"

#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QProcess>
#include <QShortcut>
#include <QStandardPaths>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace qv::ui::test {
namespace {

constexpr QSize kTextShotSize(640, 440);
/// Longest wait for a background answer (a spelling check, the keyboard map); never reached when it comes.
constexpr int kXWaitMs = 10000;
/// X keysyms of the letters pressed with AltGr.
constexpr xcb_keysym_t kKeysymQ = 0x71;
constexpr xcb_keysym_t kKeysymE = 0x65;

class ScreenshotText : public CanvasTextTest
{
protected:
    /// 14-point text in a frame filling most of the page.
    core::Id frameWith(const QString& text)
    {
        const core::Id frame = builder().addTextFrame(text, QRectF(20, 20, 260, 160));
        model::CharProps props;
        props.fontFamily = QStringLiteral("DejaVu Sans");
        props.size = 14;
        EXPECT_TRUE(document->applyCharProps(storyOf(frame), 0, -1, props));
        settle();
        return storyOf(frame);
    }

    /// Shows the view at 150 % on the page (all of it), focused and settled.
    void showFocused()
    {
        session->preferences()->setHighlightSubstitutedFonts(false);
        view->resize(kTextShotSize);
        ASSERT_TRUE(showForScreenshot(view));
        showPage(0, 1.5);
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
        view->setFocus();
        settle();
        ASSERT_TRUE(settleTiles());
    }

    QImage shoot()
    {
        view->repaint();
        QGuiApplication::sync();
        return grabWindow(view);
    }
};

TEST_F(ScreenshotText, ARangeWithTheCaretAndTheCompositionText)
{
    QV_SCREENSHOT_TEST_ONLY();
    const core::Id story = frameWith(
        QStringLiteral("The highlight covers the range, the caret stands at its end.\u2029Composed text waits here"));
    showFocused();
    editor()->setTextSelection(story, 4, 37);
    const QImage range = shoot();
    EXPECT_TRUE(matchesPicture(range, QStringLiteral("canvas-text-range")));

    caret(story, int(textOf(story).size()));
    QInputMethodEvent compose(QStringLiteral("\u00F1u"), {});
    QCoreApplication::sendEvent(view, &compose);
    EXPECT_TRUE(matchesPicture(shoot(), QStringLiteral("canvas-text-composition")));
}

TEST_F(ScreenshotText, HiddenCharactersAndTheSpellingZigzag)
{
    QV_SCREENSHOT_TEST_ONLY();
    session->preferences()->setDynamicSpelling(true);
    const core::Id story = frameWith(
        QStringLiteral("Marks:\ta tab, a space\u2029teh wrod is misspelled\u2028after a forced break"));
    ViewFlags flags = view->flags();
    flags.hiddenCharacters = true;
    view->setFlags(flags);
    showFocused();
    view->clearFocus();
    // The misspellings come from a background check.
    services::StorySpelling* spelling = open->storySpelling();
    ASSERT_NE(spelling, nullptr);
    bool fresh = false;
    QElapsedTimer timer;
    timer.start();
    while ((spelling->misspellingsOf(story, &fresh), !fresh) && timer.elapsed() < kXWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(fresh);
    ASSERT_EQ(spelling->misspellingsOf(story).size(), 2);
    EXPECT_TRUE(matchesPicture(shoot(), QStringLiteral("canvas-text-marks")));
}

/// The keycode whose first keysym is `keysym`; 0 when none is.
xcb_keycode_t keycodeOf(xcb_connection_t* connection, xcb_keysym_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, quint8(count)), nullptr);
    if (!mapping)
        return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    xcb_keycode_t found = 0;
    for (int i = 0; i < count && !found; ++i) {
        if (keysyms[i * mapping->keysyms_per_keycode] == keysym)
            found = xcb_keycode_t(setup->min_keycode + i);
    }
    free(mapping);
    return found;
}

/// A key press and release of `keycode` with AltGr (the third level, Mod5) held, sent to `window`
/// through the X server.
void sendAltGrKey(xcb_connection_t* connection, xcb_window_t window, xcb_keycode_t keycode)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    for (const quint8 type : { quint8(XCB_KEY_PRESS), quint8(XCB_KEY_RELEASE) }) {
        xcb_key_press_event_t event {};
        event.response_type = type;
        event.detail = keycode;
        event.time = XCB_CURRENT_TIME;
        event.root = root;
        event.event = window;
        event.child = XCB_NONE;
        event.state = XCB_MOD_MASK_5;
        event.same_screen = 1;
        xcb_send_event(connection, false, window, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
            reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection);
}

TEST_F(ScreenshotText, AltGrTypesItsCharactersOnAGermanKeyboard)
{
    QV_SCREENSHOT_TEST_ONLY();
    const QString setxkbmap = QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
    if (setxkbmap.isEmpty())
        GTEST_SKIP() << "setxkbmap (x11-xkb-utils) is missing";
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* connection = x11->connection();
    ASSERT_EQ(QProcess::execute(setxkbmap, { QStringLiteral("de") }), 0);
    // The server announces the new map before this round trip ends; the showing below reads it.
    QGuiApplication::sync();
    const core::Id story = frameWith(QString());
    showFocused();
    caret(story, 0);
    // Tool keys as the command table has them: AltGr+Q and AltGr+E must not reach them.
    int toolKeys = 0;
    for (const Qt::Key letter : { Qt::Key_Q, Qt::Key_E })
        QObject::connect(new QShortcut(QKeySequence(letter), view), &QShortcut::activated, [&toolKeys] { ++toolKeys; });

    const xcb_window_t window = xcb_window_t(view->winId());
    const auto typeWithAltGr = [&](xcb_keysym_t letter, const QString& expected) {
        const xcb_keycode_t keycode = keycodeOf(connection, letter);
        ASSERT_NE(keycode, 0);
        sendAltGrKey(connection, window, keycode);
        QElapsedTimer timer;
        timer.start();
        while (!textOf(story).endsWith(expected) && timer.elapsed() < kXWaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    typeWithAltGr(kKeysymQ, QStringLiteral("@"));
    typeWithAltGr(kKeysymE, QStringLiteral("\u20AC"));
    QProcess::execute(setxkbmap, { QStringLiteral("us") });
    EXPECT_EQ(textOf(story), QStringLiteral("@\u20AC"));
    EXPECT_EQ(toolKeys, 0) << "no tool key";
}

} // namespace
} // namespace qv::ui::test
