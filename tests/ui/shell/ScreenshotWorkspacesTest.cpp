// The window on screen in each built-in workspace, with a document open and the 21 stand-in
// panels in their docks.

#include "DockPanels.h"

#include "CanvasSettling.h"
#include "Screenshot.h"

#include "services/newdocument/NewDocumentSpec.h"
#include "ui/canvas/view/CanvasView.h"

#include <QDockWidget>
#include <QElapsedTimer>

namespace {

using qv::ui::test::grabWindow;
using qv::ui::test::matchesPicture;
using qv::ui::test::showForScreenshot;

/// How long every dock must stay where it is before the window is taken as settled: a workspace's
/// dock sizes are applied over rounds of resize events, and on a loaded machine the last of them
/// came after the picture was taken (a dock's tab bar one pixel off).
constexpr qint64 kDocksStillMs = 40;

/// Where every dock of `window` is, in the window's coordinates.
QList<QRect> dockGeometries(const QWidget& window)
{
    QList<QRect> geometries;
    for (const QDockWidget* dock : window.findChildren<QDockWidget*>())
        geometries.append(QRect(dock->mapTo(&window, QPoint()), dock->size()));
    return geometries;
}

/// Processes events until no dock of `window` has moved or changed its size for kDocksStillMs, for
/// at most `waitMs`; whether they settled.
bool settleDocks(const QWidget& window, int waitMs)
{
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer still;
    still.start();
    QList<QRect> last = dockGeometries(window);
    while (timer.elapsed() < waitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QList<QRect> now = dockGeometries(window);
        if (now != last) {
            last = std::move(now);
            still.restart();
        } else if (still.elapsed() >= kDocksStillMs) {
            return true;
        }
    }
    return false;
}

class ScreenshotWorkspaces : public qv::test::DockTest
{
};

TEST_F(ScreenshotWorkspaces, EachBuiltInWorkspaceArrangesItsDocks)
{
    QV_SCREENSHOT_TEST_ONLY();
    qv::services::NewDocumentSpec spec;
    spec.pages = 4;
    ASSERT_TRUE(window->createDocument(spec));
    ASSERT_TRUE(showForScreenshot(window.get()));
    ASSERT_TRUE(settlePreflight());
    for (const QString& name : qv::ui::MainWindow::builtInWorkspaces()) {
        window->switchWorkspace(name);
        ASSERT_TRUE(settleDocks(*window, qv::test::kShellWaitMs));
        ASSERT_TRUE(qv::ui::test::settleCanvasTiles(
            *window->findChild<qv::ui::CanvasView*>(), *session(), qv::test::kShellWaitMs));
        QGuiApplication::sync();
        QString picture = QStringLiteral("shell-workspace-") + name.toLower();
        picture.replace(QStringLiteral(" & "), QStringLiteral("-"));
        EXPECT_TRUE(matchesPicture(grabWindow(window.get()), picture)) << name.toStdString();
    }
}

} // namespace
