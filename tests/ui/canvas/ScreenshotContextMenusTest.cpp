// The canvas context menus on the X server against committed pictures: an object's menu after a
// right click on a selected box, the text menu at a caret, and the horizontal ruler's menu with
// millimetres checked.

#include "CanvasFrameFixture.h"

#include "DocumentBuilder.h"
#include "Screenshot.h"

#include "services/layout/LayoutService.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/text/TextEditor.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>

namespace qv::ui::test {
namespace {

class ScreenshotContextMenus : public CanvasFrameTest
{
protected:
    /// Right-clicks `widget` at `pos`; the menu named `menuName` it popped up, shown, or null.
    static QMenu* popUp(QWidget* widget, QPoint pos, const QString& menuName)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
        QCoreApplication::sendEvent(widget, &event);
        auto* menu = widget->findChild<QMenu*>(menuName);
        if (!menu || !QTest::qWaitForWindowExposed(menu))
            return nullptr;
        QCoreApplication::processEvents();
        QGuiApplication::sync();
        return menu;
    }
};

TEST_F(ScreenshotContextMenus, ObjectTextAndRulerMenus)
{
    QV_SCREENSHOT_TEST_ONLY();
    attach();
    services::OpenDocument* open = newDocument(1, QSizeF(400, 300));
    ASSERT_TRUE(showForScreenshot(frame));
    // Paste's state follows the clipboard: nothing on it.
    QGuiApplication::clipboard()->clear();
    view()->setZoom(1.0);
    view()->goToPage(0);
    DocumentBuilder builder(*open->document());
    const core::Id box = builder.addRect(QRectF(40, 40, 120, 80));
    const core::Id frameId = builder.addTextFrame(QStringLiteral("Words"), QRectF(200, 40, 150, 80));
    ASSERT_TRUE(open->layoutService()->waitForCompletion(kTileWaitMs));
    const int entry = view()->spreadOfPage(builder.page());
    const auto viewPoint = [&](QPointF spreadPoint) { return view()->spreadToView(entry, spreadPoint).toPoint(); };

    QMenu* object = popUp(view(), viewPoint(QPointF(40, 80)), QStringLiteral("canvasContextMenu"));
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(open->selection()->objects(), QList<core::Id> { box });
    EXPECT_TRUE(matchesPicture(grabWindow(object), QStringLiteral("canvas-context-object")));
    delete object;

    uiState->setTool(QStringLiteral("type"));
    ASSERT_TRUE(TextEditor::of(view())->setTextSelection(open->document()->data()->object(frameId)->story, 2, 2));
    QMenu* text = popUp(view(), viewPoint(QPointF(260, 60)), QStringLiteral("canvasContextMenu"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(matchesPicture(grabWindow(text), QStringLiteral("canvas-context-text")));
    delete text;

    session->preferences()->setHorizontalUnits(core::Unit::mm);
    auto* ruler = frame->findChild<RulerWidget*>(QStringLiteral("canvasRulerH"));
    ASSERT_NE(ruler, nullptr);
    QMenu* units = popUp(ruler, QPoint(300, ruler->height() / 2), QStringLiteral("canvasRulerMenu"));
    ASSERT_NE(units, nullptr);
    EXPECT_TRUE(matchesPicture(grabWindow(units), QStringLiteral("canvas-ruler-menu")));
    delete units;
}

} // namespace
} // namespace qv::ui::test
