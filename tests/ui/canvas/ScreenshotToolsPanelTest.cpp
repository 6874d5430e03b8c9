// The tools panel on the X server in both looks, against committed pictures: the Selection tool
// and the normal screen mode checked, no fill and a black stroke, the fill in front.

#include "CanvasFrameFixture.h"

#include "ProfileCatalogWait.h"
#include "Screenshot.h"
#include "UiTestSupport.h"

#include "ui/canvas/actions/CanvasActions.h"
#include "ui/canvas/frame/ToolsPanel.h"

#include <QAction>

namespace qv::ui::test {
namespace {

class ScreenshotToolsPanel : public CanvasFrameTest
{ };

TEST_F(ScreenshotToolsPanel, DarkAndLight)
{
    QV_SCREENSHOT_TEST_ONLY();
    attach();
    newDocument();
    // The stroke square shows black converted through the installed profiles.
    ASSERT_TRUE(waitForProfileCatalog(*session));
    // A table holding the panel's commands in place of the view's own.
    delete CanvasActions::of(view());
    auto* table = new QObject(view());
    table->setObjectName(QStringLiteral("canvasActions"));
    const auto add = [table](const QString& id, const QString& text, const char* shortcut, bool checked) {
        auto* action = new QAction(text, table);
        action->setObjectName(id);
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        const bool checkable = id.startsWith(QStringLiteral("canvas.tool.")) || id.contains(QStringLiteral("screenMode"));
        action->setCheckable(checkable);
        action->setChecked(checked);
    };
    for (const char* tool : { "selection", "direct-selection", "page", "type", "type-path", "line", "pen", "frame-rect",
             "frame-ellipse", "frame-polygon", "rectangle", "ellipse", "polygon", "free-transform", "gradient",
             "eyedropper", "hand", "zoom" })
        add(QStringLiteral("canvas.tool.") + QLatin1String(tool), QLatin1String(tool), "", qstrcmp(tool, "selection") == 0);
    for (const char* other : { "swapFillStroke", "defaultFillStroke", "applyColor", "applyNone" })
        add(QStringLiteral("canvas.") + QLatin1String(other), QLatin1String(other), "", false);
    for (const char* mode : { "normal", "preview", "bleed", "slug", "presentation" })
        add(QStringLiteral("canvas.screenMode.") + QLatin1String(mode), QLatin1String(mode), "", qstrcmp(mode, "normal") == 0);
    uiState->setFillColor(QColor());
    uiState->setStrokeColor(QColor(Qt::black));

    for (const bool light : { false, true }) {
        LookScope look(light);
        ToolsPanelWidget panel(view());
        panel.resize(panel.sizeHint());
        ASSERT_TRUE(showForScreenshot(&panel));
        EXPECT_TRUE(matchesPicture(grabWindow(&panel),
            light ? QStringLiteral("canvas-tools-panel-light") : QStringLiteral("canvas-tools-panel-dark")));
    }
}

} // namespace
} // namespace qv::ui::test
