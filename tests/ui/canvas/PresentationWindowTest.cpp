// The presentation window: where it starts, how the keys and buttons step through the spreads
// without wrapping, and the screen saver held off while it is shown.

#include "CanvasViewFixture.h"

#include "DocumentBuilder.h"

#include "ui/canvas/frame/CanvasFrame.h"
#include "ui/canvas/frame/PresentationWindow.h"
#include "ui/widgets/desktop/ScreenSaver.h"

#include <QApplication>
#include <QPointer>

namespace qv::ui::test {
namespace {

/// Records the screen saver calls instead of making them; grants only when told to.
class ScreenSaverRecorder
{
public:
    // The current calls are copied into m_saved before the body replaces them, so the destructor
    // can put the same ones back. Both replacements capture `this`, so they must not outlive the
    // recorder.
    ScreenSaverRecorder()
        : m_saved(screenSaverCalls())
    {
        // The callback is kept, not run: a test decides when the grant arrives, even after the
        // window has closed, and which cookie it carries.
        screenSaverCalls().inhibit = [this](const QString&, const std::function<void(quint32)>& granted) {
            grants.append(granted);
        };
        screenSaverCalls().release = [this](quint32 cookie) { released.append(cookie); };
    }
    ~ScreenSaverRecorder() { screenSaverCalls() = m_saved; }
    // A copy would leave the installed lambdas pointing at the first recorder, and its destructor
    // would restore the calls too early.
    ScreenSaverRecorder(const ScreenSaverRecorder&) = delete;
    ScreenSaverRecorder& operator=(const ScreenSaverRecorder&) = delete;

    QList<std::function<void(quint32)>> grants; ///< one per inhibition asked for
    // Cookies in the order they were given back.
    QList<quint32> released;

private:
    ScreenSaverCalls m_saved;
};

class PresentationWindowTest : public CanvasViewTest
{
protected:
    /// Five facing pages: spreads of 1, 2 and 2 pages.
    void SetUp() override
    {
        attach();
        document = newDocument(5, QSizeF(300, 400), true);
        show();
    }
    /// The window `openPresentation` made, guarded: it deletes itself when closed.
    PresentationWindow* present()
    {
        // The cast gives null when no window was made, so tests can assert on the result.
        window = qobject_cast<PresentationWindow*>(openPresentation(view));
        return window.data();
    }
    // Runs while the recorder is still installed, so a release made by the dying window is
    // recorded. The pointer is null if the window has already deleted itself, and deleting null
    // does nothing.
    void TearDown() override { delete window.data(); }

    ScreenSaverRecorder screenSaver;
    services::OpenDocument* document = nullptr;
    QPointer<PresentationWindow> window;
};

TEST_F(PresentationWindowTest, KeysAndButtonsStepThroughTheSpreadsWithoutWrapping)
{
    ASSERT_TRUE(present());
    ASSERT_EQ(window->spreadCount(), 3);
    EXPECT_EQ(window->objectName(), QStringLiteral("canvasPresentationWindow"));
    EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
    const struct
    {
        // Each row starts from the spread the row before left: Left at 0 and Page Down at 2 stay
        // put, while Tab and A leave spread 1 as it is.
        int key;
        int spread;
    } steps[] = {
        { Qt::Key_Left, 0 }, { Qt::Key_Right, 1 }, { Qt::Key_Space, 2 }, { Qt::Key_PageDown, 2 },
        { Qt::Key_Home, 0 }, { Qt::Key_End, 2 }, { Qt::Key_Up, 1 }, { Qt::Key_Backspace, 0 },
        { Qt::Key_Return, 1 }, { Qt::Key_Tab, 1 }, { Qt::Key_A, 1 },
    };
    for (const auto& step : steps) {
        QTest::keyClick(window.data(), Qt::Key(step.key));
        EXPECT_EQ(window->spread(), step.spread) << "after key " << QKeySequence(step.key).toString().toStdString();
    }
    QTest::mouseClick(window.data(), Qt::LeftButton);
    EXPECT_EQ(window->spread(), 2);
    QTest::mouseClick(window.data(), Qt::LeftButton);
    EXPECT_EQ(window->spread(), 2) << "no wrap-around";
    QTest::mouseClick(window.data(), Qt::MiddleButton);
    EXPECT_EQ(window->spread(), 2);
    QTest::mouseClick(window.data(), Qt::RightButton);
    EXPECT_EQ(window->spread(), 1);

    QTest::keyClick(window.data(), Qt::Key_Escape);
    // No event loop runs here, so the pending deletion has to be delivered by hand before the
    // pointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "Escape closes and deletes the window";
}

TEST_F(PresentationWindowTest, StartsAtTheViewsSpreadAndAtTheFirstFromAMaster)
{
    // Pages count from 0, so the spreads hold {0}, {1, 2} and {3, 4}, and page 3 lies on spread 2.
    document->selection()->setActivePage(DocumentBuilder(*document->document()).page(3));
    ASSERT_TRUE(present());
    EXPECT_EQ(window->spread(), 2);
    // The next present() overwrites the pointer, which would put this window out of TearDown's
    // reach.
    delete window.data();

    const model::Master master = document->document()->data()->masters.constFirst();
    document->selection()->setActivePage(master.pages.constFirst().id);
    ASSERT_NE(view->spreadRef(view->currentSpread()).master, core::kNoId) << "the view shows the master";
    ASSERT_TRUE(present());
    EXPECT_EQ(window->spread(), 0);
}

TEST_F(PresentationWindowTest, ADocumentOfOnePageStaysOnIt)
{
    // The `document` member still points to the five-page document from SetUp; this test works
    // through the view alone.
    newDocument(1);
    ASSERT_TRUE(present());
    for (const int key : { Qt::Key_Right, Qt::Key_End, Qt::Key_Left, Qt::Key_Home, Qt::Key_Space })
        QTest::keyClick(window.data(), Qt::Key(key));
    QTest::mouseClick(window.data(), Qt::LeftButton);
    QTest::mouseClick(window.data(), Qt::RightButton);
    EXPECT_EQ(window->spread(), 0);
}

TEST_F(PresentationWindowTest, TheScreenSaverIsHeldOffWhileItIsShown)
{
    ASSERT_TRUE(present());
    ASSERT_EQ(screenSaver.grants.size(), 1);
    // Plays the screen saver's answer: the inhibition is granted with cookie 7, which must be held
    // until the window closes.
    screenSaver.grants.first()(7);
    EXPECT_TRUE(screenSaver.released.isEmpty());
    window->close();
    EXPECT_EQ(screenSaver.released, QList<quint32> { 7 });

    ASSERT_TRUE(present());
    ASSERT_EQ(screenSaver.grants.size(), 2);
    // Closed before any grant, so there is no cookie to give back yet; 9 arrives afterwards and
    // must not stay held.
    window->close();
    screenSaver.grants.last()(9);
    EXPECT_EQ(screenSaver.released, (QList<quint32> { 7, 9 })) << "a grant after closing is released at once";
}

TEST_F(PresentationWindowTest, NeedsABoundDocument)
{
    EXPECT_EQ(openPresentation(nullptr), nullptr);
    view->bindDocument(nullptr);
    EXPECT_EQ(openPresentation(view), nullptr);
    // A refused opening must not ask for an inhibition either.
    EXPECT_TRUE(screenSaver.grants.isEmpty());
}

TEST_F(PresentationWindowTest, TheFrameOpensItWhenTheViewAsksForThePresentationMode)
{
    CanvasFrame frame;
    ShellContext context;
    context.session = session.get();
    frame.view()->attach(context);
    const int mode = frame.view()->screenMode();
    frame.view()->setScreenMode(CanvasScreenMode::presentation);
    // The frame hands back no pointer, so the window is looked up among the top-level widgets;
    // keeping it in `window` lets TearDown delete it.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* shown = qobject_cast<PresentationWindow*>(top))
            window = shown;
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(frame.view()->screenMode(), mode) << "the view keeps its own mode";
}

} // namespace
} // namespace qv::ui::test
