// The keyboard focus on an X server without a window manager (the virtual screens the README's
// `xvfb-run ./dev app` and these tests use), where nobody but the program gives a window the
// focus: the main window takes it when it is shown, and gets it back when a dialog closes.

#include "ShellFixture.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

/// Longest a test waits for the X server to move the focus; reached only when it fails.
constexpr int kFocusWaitMs = 3000;

class XcbFocus : public qv::test::ShellTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "the X server's focus is tried on xcb under Xvfb (ctest label \"screenshot\")";
    }
};

/// A dialog of `parent` with a text field, opened (window-modal, without a loop of its own) and
/// shown.
std::unique_ptr<QDialog> openDialog(QWidget* parent)
{
    auto dialog = std::make_unique<QDialog>(parent);
    (new QVBoxLayout(dialog.get()))->addWidget(new QLineEdit(dialog.get()));
    dialog->open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get(), kFocusWaitMs));
    return dialog;
}

TEST_F(XcbFocus, TheWindowTakesTheFocusWhenShownAndGetsItBackWhenADialogCloses)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), kFocusWaitMs));

    // Closed, and gone at once, as a message box is.
    std::unique_ptr<QDialog> box = openDialog(window.get());
    box->accept();
    box.reset();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), kFocusWaitMs));

    // A dialog opened from a dialog gives the focus back to that one, which gives it back to the
    // window.
    const std::unique_ptr<QDialog> outer = openDialog(window.get());
    const std::unique_ptr<QDialog> inner = openDialog(outer.get());
    inner->reject();
    EXPECT_TRUE(QTest::qWaitForWindowActive(outer.get(), kFocusWaitMs));
    outer->reject();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), kFocusWaitMs));
    EXPECT_EQ(QGuiApplication::focusWindow(), window->windowHandle());
}

} // namespace
