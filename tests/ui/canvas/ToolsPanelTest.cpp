// The tools panel over a real canvas view: buttons mirroring the command table, the grid closing
// up over a missing command, and the fill and stroke proxy's squares.

#include "CanvasFrameFixture.h"

#include "ProfileCatalogWait.h"
#include "Screenshot.h"

#include "DocumentBuilder.h"

#include "model/document/Selection.h"
#include "services/session/OpenDocument.h"
#include "ui/canvas/actions/CanvasActions.h"
#include "ui/canvas/commands/PaintCommands.h"
#include "ui/canvas/frame/ToolsPanel.h"
#include "ui/widgets/theme/Theme.h"

#include <QAction>
#include <QSignalSpy>
#include <QToolButton>

namespace qv::ui::test {
namespace {

/// Every command id the panel shows, in its order.
const QStringList& toolsPanelCommandIds()
{
    static const QStringList ids = [] {
        QStringList list;
        for (const char* tool : { "selection", "direct-selection", "page", "type", "type-path", "line", "pen", "frame-rect",
                 "frame-ellipse", "frame-polygon", "rectangle", "ellipse", "polygon", "free-transform", "gradient",
                 "eyedropper", "hand", "zoom" })
            list.append(QStringLiteral("canvas.tool.") + QLatin1String(tool));
        list << QStringLiteral("canvas.swapFillStroke") << QStringLiteral("canvas.defaultFillStroke")
             << QStringLiteral("canvas.applyColor") << QStringLiteral("canvas.applyNone");
        for (const char* mode : { "normal", "preview", "bleed", "slug", "presentation" })
            list.append(QStringLiteral("canvas.screenMode.") + QLatin1String(mode));
        return list;
    }();
    return ids;
}

class ToolsPanel : public CanvasFrameTest
{
protected:
    ~ToolsPanel() override { delete panel; }

    /// A command table on the view in place of its own, holding the panel's commands but the ids
    /// in `missing`.
    QObject* makeCommandTable(const QStringList& missing = {})
    {
        delete CanvasActions::of(view());
        auto* table = new QObject(view());
        table->setObjectName(QStringLiteral("canvasActions"));
        for (const QString& id : toolsPanelCommandIds()) {
            if (missing.contains(id))
                continue;
            auto* action = new QAction(id.section(QLatin1Char('.'), -1), table);
            action->setObjectName(id);
            action->setCheckable(id.startsWith(QStringLiteral("canvas.tool.")) || id.contains(QStringLiteral("screenMode")));
        }
        return table;
    }

    void makePanel() { panel = new ToolsPanelWidget(view()); }

    QToolButton* button(const QString& name) const { return panel->findChild<QToolButton*>(name); }
    FillStrokeProxy* proxy() const { return panel->findChild<FillStrokeProxy*>(QStringLiteral("tools.fillStrokeProxy")); }

    ToolsPanelWidget* panel = nullptr;
};

TEST_F(ToolsPanel, EveryButtonMirrorsTheViewsTableWithItsTip)
{
    makePanel();
    const QList<QToolButton*> buttons = panel->findChildren<QToolButton*>();
    EXPECT_EQ(buttons.size(), toolsPanelCommandIds().size());
    // Before the view is attached there is no tool to choose and no document to paint.
    for (const QToolButton* each : buttons)
        EXPECT_FALSE(each->isEnabled()) << each->objectName().toStdString();
    ASSERT_NE(button(QStringLiteral("tools.tool.selection")), nullptr);
    EXPECT_EQ(button(QStringLiteral("tools.tool.selection"))->toolTip(), QStringLiteral("Selection Tool (V)"));
    EXPECT_EQ(button(QStringLiteral("tools.tool.page"))->toolTip(), QStringLiteral("Page Tool (Shift+P)"));
    EXPECT_EQ(button(QStringLiteral("tools.tool.line"))->toolTip(), QStringLiteral("Line Tool (\\)"));
    EXPECT_EQ(button(QStringLiteral("tools.tool.polygon"))->toolTip(), QStringLiteral("Polygon Tool\nDouble-click for polygon settings"));
    EXPECT_EQ(button(QStringLiteral("tools.swapFillStroke"))->toolTip(), QStringLiteral("Swap Fill and Stroke (Shift+X)"));
    EXPECT_EQ(button(QStringLiteral("tools.swapFillStroke"))->width(), 22);
    EXPECT_EQ(button(QStringLiteral("tools.screenMode.bleed"))->width(), 28);
    EXPECT_EQ(panel->objectName(), QStringLiteral("canvasToolsPanel"));
}

TEST_F(ToolsPanel, ACommandTheTableLacksLeavesNoGap)
{
    makeCommandTable({ QStringLiteral("canvas.tool.page"), QStringLiteral("canvas.screenMode.preview") });
    makePanel();
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    EXPECT_EQ(button(QStringLiteral("tools.tool.page")), nullptr);
    EXPECT_EQ(button(QStringLiteral("tools.screenMode.preview")), nullptr);
    EXPECT_TRUE(button(QStringLiteral("tools.tool.type"))->isEnabled());
    // Two to a row in their order: "type" moves up below "selection", "type-path" beside it.
    const QRect selection = button(QStringLiteral("tools.tool.selection"))->geometry();
    const QRect direct = button(QStringLiteral("tools.tool.direct-selection"))->geometry();
    const QRect type = button(QStringLiteral("tools.tool.type"))->geometry();
    const QRect typePath = button(QStringLiteral("tools.tool.type-path"))->geometry();
    EXPECT_EQ(direct.top(), selection.top());
    EXPECT_GT(direct.left(), selection.left());
    EXPECT_EQ(type.left(), selection.left());
    EXPECT_EQ(type.top(), selection.bottom() + 1 + 2);
    EXPECT_EQ(typePath.top(), type.top());
    EXPECT_EQ(typePath.left(), direct.left());
}

TEST_F(ToolsPanel, TheViewsOwnTableDrivesTheButtonsItHasAndTheProxyShowsTheSelection)
{
    attach();
    services::OpenDocument* open = newDocument();
    makePanel();
    // Attached, the view's UI state lets the tools be chosen.
    EXPECT_TRUE(button(QStringLiteral("tools.tool.selection"))->isEnabled());
    DocumentBuilder builder(*open->document());
    model::ObjectProps paint;
    paint.fill = model::Paint { model::kBlackSwatch, 100 };
    const core::Id shape = builder.addRect(QRectF(10, 10, 40, 40));
    ASSERT_TRUE(open->document()->applyObjectProps({ shape }, paint));
    uiState->setFillColor(QColor());
    open->selection()->setObjects({ shape });
    const QColor black = commands::swatchDisplayColor(view(), model::kBlackSwatch);
    ASSERT_TRUE(black.isValid());
    EXPECT_EQ(uiState->fillColor(), black);
}

TEST_F(ToolsPanel, TheProxyConvertsAgainWhenTheInstalledProfilesArrive)
{
    attach();
    newDocument();
    // Made before the event loop could hand over the profiles scanned in the background.
    makePanel();
    ASSERT_FALSE(session->isProfileCatalogReady());
    const QColor before = uiState->strokeColor();
    ASSERT_TRUE(waitForProfileCatalog(*session));
    const QColor black = commands::swatchDisplayColor(view(), model::kBlackSwatch);
    ASSERT_NE(black, before) << "an installed CMYK profile shows black otherwise than the plain formulas";
    EXPECT_EQ(uiState->strokeColor(), black);
}

TEST_F(ToolsPanel, AButtonTriggersItsActionAndFollowsItsStateAndShortcut)
{
    QObject* table = makeCommandTable();
    auto* pen = table->findChild<QAction*>(QStringLiteral("canvas.tool.pen"));
    auto* applyNone = table->findChild<QAction*>(QStringLiteral("canvas.applyNone"));
    makePanel();
    QSignalSpy triggered(pen, &QAction::triggered);
    QToolButton* penButton = button(QStringLiteral("tools.tool.pen"));
    QTest::mouseClick(penButton, Qt::LeftButton);
    EXPECT_EQ(triggered.size(), 1);
    EXPECT_TRUE(penButton->isChecked());

    pen->setChecked(false);
    EXPECT_FALSE(penButton->isChecked());
    pen->setText(QStringLiteral("Pen &Tool..."));
    pen->setShortcut(QKeySequence(QStringLiteral("Shift+W")));
    EXPECT_EQ(penButton->toolTip(), QStringLiteral("Pen Tool (Shift+W)"));
    applyNone->setEnabled(false);
    EXPECT_FALSE(button(QStringLiteral("tools.applyNone"))->isEnabled());
    EXPECT_FALSE(button(QStringLiteral("tools.applyNone"))->isCheckable());
}

TEST_F(ToolsPanel, AClickInTheOverlapKeepsTheSquareInFront)
{
    attach();
    newDocument();
    makePanel();
    FillStrokeProxy* squares = proxy();
    ASSERT_NE(squares, nullptr);
    const QPoint overlap(20, 20);
    const QPoint fillOnly(5, 5);
    const QPoint strokeOnly(38, 38);
    struct Click
    {
        QPoint where;
        bool strokeFocusAfter;
    };
    // From the fill in front: the overlap keeps it, the stroke's corner takes the focus, the
    // overlap keeps the stroke, the fill's corner takes it back; the ring's hole is the stroke's.
    const Click clicks[] = { { overlap, false }, { strokeOnly, true }, { overlap, true }, { fillOnly, false },
        { QPoint(29, 29), true } };
    for (const Click& click : clicks) {
        QTest::mouseClick(squares, Qt::LeftButton, {}, click.where);
        EXPECT_EQ(uiState->property("qv.strokeFocus").toBool(), click.strokeFocusAfter)
            << click.where.x() << "," << click.where.y();
    }
    QTest::mouseClick(squares, Qt::RightButton, {}, fillOnly);
    EXPECT_TRUE(uiState->property("qv.strokeFocus").toBool());
}

TEST_F(ToolsPanel, TheProxyPaintsColoursAndNone)
{
    attach();
    newDocument();
    makePanel();
    uiState->setFillColor(QColor());
    uiState->setStrokeColor(QColor(Qt::red));
    QImage image = proxy()->grab().toImage();
    // Off the diagonal of the fill square: "input" for none; on the stroke's ring: red.
    EXPECT_TRUE(pixelIs(image, QPoint(8, 14), Theme::color(ColorRole::Input)));
    EXPECT_TRUE(pixelIs(image, QPoint(38, 38), QColor(Qt::red)));
    // On the diagonal: "error".
    EXPECT_TRUE(pixelIs(image, QPoint(14, 15), Theme::color(ColorRole::Error), 60));

    uiState->setFillColor(QColor(Qt::blue));
    uiState->setStrokeColor(QColor());
    uiState->setProperty("qv.strokeFocus", true);
    image = proxy()->grab().toImage();
    EXPECT_TRUE(pixelIs(image, QPoint(8, 14), QColor(Qt::blue)));
    // The stroke in front: its ring of none covers the fill where they overlap.
    EXPECT_TRUE(pixelIs(image, QPoint(19, 24), Theme::color(ColorRole::Input)));
}

} // namespace
} // namespace qv::ui::test
