// The main window on screen: the start page, a document on the canvas under its tab with the
// rulers, eight more panels shown from the Window menu, and every menu and submenu of the menu
// bar opened.

#include "MenuInspection.h"
#include "ShellFixture.h"

#include "CanvasSettling.h"
#include "Screenshot.h"

#include "services/newdocument/NewDocumentSpec.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/theme/ColorRole.h"
#include "ui/widgets/theme/Theme.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

using qv::ui::test::grabWindow;
using qv::ui::test::matchesPicture;
using qv::ui::test::showForScreenshot;

/// Where the menus open on the screen.
constexpr QPoint kMenuPosition(40, 40);

class ScreenshotWindow : public qv::test::ShellTest
{
protected:
    /// Paints the canvas until every visible tile has come.
    bool settleCanvas() const
    {
        return qv::ui::test::settleCanvasTiles(
            *window->findChild<qv::ui::CanvasView*>(), *session(), qv::test::kShellWaitMs);
    }

    /// Opens `menu` where the menus open and compares it with the committed picture.
    static void shootMenu(QMenu* menu, const QString& name)
    {
        menu->popup(kMenuPosition);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << name.toStdString();
        menu->repaint();
        QCoreApplication::processEvents();
        QGuiApplication::sync();
        EXPECT_TRUE(matchesPicture(grabWindow(menu), name));
        menu->hide();
        QCoreApplication::processEvents();
    }
};

TEST_F(ScreenshotWindow, TheStartPageOffersNewOpenAndTheRecentDocuments)
{
    QV_SCREENSHOT_TEST_ONLY();
    for (const char* name : { "Spring Catalogue", "Annual Report 2024", "Poster & Flyer" })
        preferences()->addRecentFile(writeDocumentFile(QLatin1String(name) + QStringLiteral(".qvlay")));
    ASSERT_TRUE(showForScreenshot(window.get()));
    const QImage picture = grabWindow(window.get());
    EXPECT_TRUE(qv::ui::test::pixelIs(picture, QPoint(700, 700), qv::ui::Theme::color(qv::ui::ColorRole::Window)));
    EXPECT_TRUE(matchesPicture(picture, QStringLiteral("shell-start-page")));
}

TEST_F(ScreenshotWindow, ADocumentShowsOnTheCanvasUnderItsTabBetweenTheRulers)
{
    QV_SCREENSHOT_TEST_ONLY();
    qv::services::NewDocumentSpec spec;
    spec.pages = 2;
    ASSERT_TRUE(window->createDocument(spec));
    ASSERT_TRUE(showForScreenshot(window.get()));
    ASSERT_TRUE(settlePreflight());
    ASSERT_TRUE(settleCanvas());
    QGuiApplication::sync();
    EXPECT_TRUE(matchesPicture(grabWindow(window.get()), QStringLiteral("shell-window-document")));
}

TEST_F(ScreenshotWindow, EightPanelsShownFromTheWindowMenuKeepTheirTitlesWhole)
{
    QV_SCREENSHOT_TEST_ONLY();
    qv::services::NewDocumentSpec spec;
    spec.pages = 2;
    ASSERT_TRUE(window->createDocument(spec));
    ASSERT_TRUE(showForScreenshot(window.get()));
    for (const char* id : { "character", "paragraph", "glyphs", "align", "transform", "effects", "info", "preflight" }) {
        // The panel's own entry of the Window menu.
        auto* entry = window->findChild<QAction*>(QStringLiteral("panels.show.") + QLatin1String(id));
        ASSERT_NE(entry, nullptr) << id;
        entry->trigger();
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->isPanelFrontmost(QLatin1String(id))) << id;
    }
    ASSERT_TRUE(settlePreflight());
    ASSERT_TRUE(settleCanvas());
    QGuiApplication::sync();
    EXPECT_TRUE(matchesPicture(grabWindow(window.get()), QStringLiteral("shell-window-eight-panels")));
}

TEST_F(ScreenshotWindow, EveryMenuAndSubmenuOpens)
{
    QV_SCREENSHOT_TEST_ONLY();
    // Open Recent shows its empty state: a recent file's path names this run's temporary folder.
    ASSERT_TRUE(window->createDocument(qv::services::NewDocumentSpec()));
    ASSERT_TRUE(showForScreenshot(window.get()));
    int shot = 0;
    for (const QString& name : { QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Layout"),
             QStringLiteral("Type"), QStringLiteral("Object"), QStringLiteral("Table"), QStringLiteral("Window"),
             QStringLiteral("Help"), QStringLiteral("File.Open Recent"), QStringLiteral("Edit.Spelling"),
             QStringLiteral("Window.Workspace") }) {
        QMenu* menu = qv::test::menuNamed(*window, QStringLiteral("menu.") + name);
        ASSERT_NE(menu, nullptr) << name.toStdString();
        QString picture = QStringLiteral("shell-menu-") + name.toLower();
        picture.replace(QLatin1Char('.'), QLatin1Char('-')).replace(QLatin1Char(' '), QLatin1Char('-'));
        shootMenu(menu, picture);
        ++shot;
    }
    EXPECT_EQ(shot, 11);
}

} // namespace
