// The window on screen in each built-in workspace, with a document open and the 21 stand-in
// panels in their docks.

#include "DockPanels.h"

#include "CanvasSettling.h"
#include "Screenshot.h"

#include "services/newdocument/NewDocumentSpec.h"
#include "ui/canvas/view/CanvasView.h"

namespace {

using qv::ui::test::grabWindow;
using qv::ui::test::matchesPicture;
using qv::ui::test::showForScreenshot;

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
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_TRUE(qv::ui::test::settleCanvasTiles(
            *window->findChild<qv::ui::CanvasView*>(), *session(), qv::test::kShellWaitMs));
        QGuiApplication::sync();
        QString picture = QStringLiteral("shell-workspace-") + name.toLower();
        picture.replace(QStringLiteral(" & "), QStringLiteral("-"));
        EXPECT_TRUE(matchesPicture(grabWindow(window.get()), picture)) << name.toStdString();
    }
}

} // namespace
