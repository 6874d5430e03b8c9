#include "ui/canvas/frame/ToolsPanel.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "services/session/OpenDocument.h"
#include "ui/canvas/commands/PaintCommands.h"
#include "ui/canvas/frame/ActionButtons.h"
#include "ui/canvas/frame/CanvasParts.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/objtools/PolygonSettings.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/theme/Icons.h"
#include "ui/widgets/theme/Theme.h"
#include "ui/widgets/state/UiState.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <array>

namespace qv::ui {

namespace {

constexpr char kToolsPanelContext[] = "qv::ui::ToolsPanelWidget";

/// One button of the panel: the command it mirrors and its icon.
struct ToolsPanelButton
{
    const char* actionId;
    const char* iconKey;
};

/// Tool buttons, two to a row in this order.
constexpr std::array<ToolsPanelButton, 18> kToolButtons { {
    { "canvas.tool.selection", "tool-selection" },
    { "canvas.tool.direct-selection", "tool-direct-selection" },
    { "canvas.tool.page", "page" },
    { "canvas.tool.type", "tool-type" },
    { "canvas.tool.type-path", "tool-text" },
    { "canvas.tool.line", "tool-line" },
    { "canvas.tool.pen", "tool-pen" },
    { "canvas.tool.frame-rect", "tool-frame-rect" },
    { "canvas.tool.frame-ellipse", "tool-frame-ellipse" },
    { "canvas.tool.frame-polygon", "tool-star" },
    { "canvas.tool.rectangle", "tool-rectangle" },
    { "canvas.tool.ellipse", "tool-ellipse" },
    { "canvas.tool.polygon", "tool-polygon" },
    { "canvas.tool.free-transform", "tool-rotate" },
    { "canvas.tool.gradient", "gradient" },
    { "canvas.tool.eyedropper", "eyedropper" },
    { "canvas.tool.hand", "tool-hand" },
    { "canvas.tool.zoom", "tool-zoom" },
} };

constexpr ToolsPanelButton kSwapButton { "canvas.swapFillStroke", "sync" };
constexpr ToolsPanelButton kDefaultButton { "canvas.defaultFillStroke", "reset" };

/// The apply buttons, side by side.
constexpr std::array<ToolsPanelButton, 2> kApplyButtons { {
    { "canvas.applyColor", "swatch" },
    { "canvas.applyNone", "none-color" },
} };

/// The screen-mode buttons, two to a row.
constexpr std::array<ToolsPanelButton, 5> kScreenModeButtons { {
    { "canvas.screenMode.normal", "page" },
    { "canvas.screenMode.preview", "preview-mode" },
    { "canvas.screenMode.bleed", "bleed-mode" },
    { "canvas.screenMode.slug", "spread" },
    { "canvas.screenMode.presentation", "fullscreen" },
} };

/// Side of the tool, apply and screen-mode buttons.
constexpr int kButtonSize = 28;
/// Side of the swap and default buttons beside the proxy, which is as tall as two of them.
constexpr int kSmallButtonSize = 22;
/// Space between buttons of a group.
constexpr int kGroupSpacing = 2;
/// Space between the groups, and the panel's margins.
constexpr int kPanelSpacing = 8;
constexpr int kPanelMargin = 4;
/// The proxy's side.
constexpr int kProxySize = 44;
/// Columns of the tool and screen-mode grids.
constexpr int kGridColumns = 2;

/// Marks the buttons whose double click opens Polygon Settings.
constexpr char kPolygonSettingsProperty[] = "qv.polygonSettings";
/// The note under the tool tips of the polygon tools' buttons.
constexpr char kPolygonTipNote[] = QT_TRANSLATE_NOOP("qv::ui::ToolsPanelWidget", "Double-click for polygon settings");

/// A button of the panel mirroring `action`: "tools." + the action id without "canvas.".
/// The polygon tools' buttons note that a double click opens Polygon Settings, and the panel
/// (their event filter) opens it.
QToolButton* makeToolButton(QWidget* panel, QAction* action, const QString& iconKey, int size)
{
    QToolButton* button = makeActionButton(
        panel, action, QStringLiteral("tools.") + action->objectName().mid(kCanvasIdPrefixLength), iconKey, size);
    const QString id = action->objectName();
    if (id == QLatin1String("canvas.tool.polygon") || id == QLatin1String("canvas.tool.frame-polygon")) {
        button->setProperty(kButtonTipNoteProperty, QCoreApplication::translate(kToolsPanelContext, kPolygonTipNote));
        button->setProperty(kPolygonSettingsProperty, true);
        syncButtonFromAction(button, action);
        button->installEventFilter(panel);
    }
    return button;
}

/// A 1-pixel outline of `square` drawn inside it on whole pixels, sharp under antialiasing.
QRectF onPixels(const QRectF& square)
{
    return square.adjusted(0.5, 0.5, -0.5, -0.5);
}

/// Buttons for those of `entries` whose commands exist, two to a row in their order, so that a
/// missing command leaves no gap.
template<std::size_t N>
QGridLayout* twoColumnGrid(QWidget* panel, const QObject* commands, const std::array<ToolsPanelButton, N>& entries)
{
    auto* grid = new QGridLayout;
    grid->setSpacing(kGroupSpacing);
    int placed = 0;
    for (const ToolsPanelButton& entry : entries) {
        QAction* action = findCommand(commands, QString::fromLatin1(entry.actionId));
        if (!action)
            continue;
        grid->addWidget(makeToolButton(panel, action, QString::fromLatin1(entry.iconKey), kButtonSize),
            placed / kGridColumns, placed % kGridColumns);
        ++placed;
    }
    return grid;
}

/// The "error" diagonal across a square that shows none, bottom-left to top-right.
void paintNoneDiagonal(QPainter& painter, const QRectF& square)
{
    painter.setPen(QPen(Theme::color(ColorRole::Error), 1.5));
    painter.drawLine(square.bottomLeft(), square.topRight());
}

} // namespace

ToolsPanelWidget::ToolsPanelWidget(CanvasView* canvasView, QWidget* parent)
    : QWidget(parent)
    , view(canvasView)
{
    setObjectName(QStringLiteral("canvasToolsPanel"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
    box->setSpacing(kPanelSpacing);
    const CanvasParts* parts = CanvasParts::of(view);
    commands = parts ? parts->commandTable() : nullptr;
    buildToolGrid(box);
    buildFillStrokeGrid(box);
    buildApplyRow(box);
    buildScreenModeGrid(box);
    box->addStretch();
    if (view)
        connect(view, &CanvasView::documentBound, this, [this] {
            rebind();
            refresh();
        });
    rebind();
    refresh();
}

ToolsPanelWidget::~ToolsPanelWidget() = default;

QAction* ToolsPanelWidget::commandAction(const QString& id) const
{
    return findCommand(commands, id);
}

void ToolsPanelWidget::buildToolGrid(QBoxLayout* box)
{
    box->addLayout(twoColumnGrid(this, commands, kToolButtons));
}

void ToolsPanelWidget::buildFillStrokeGrid(QBoxLayout* box)
{
    proxy = new FillStrokeProxy(view, this);
    proxy->setObjectName(QStringLiteral("tools.fillStrokeProxy"));
    proxy->setFixedSize(kProxySize, kProxySize);
    proxy->setToolTip(QCoreApplication::translate("qv::ui::FillStrokeProxy",
        "Fill and stroke: click one to bring it to the front (X)"));
    Theme::updateOnChange(proxy);
    auto* grid = new QGridLayout;
    grid->setSpacing(kGroupSpacing);
    grid->addWidget(proxy, 0, 0, 2, 1);
    if (QAction* swap = commandAction(QString::fromLatin1(kSwapButton.actionId)))
        grid->addWidget(makeToolButton(this, swap, QString::fromLatin1(kSwapButton.iconKey), kSmallButtonSize), 0, 1);
    if (QAction* reset = commandAction(QString::fromLatin1(kDefaultButton.actionId)))
        grid->addWidget(makeToolButton(this, reset, QString::fromLatin1(kDefaultButton.iconKey), kSmallButtonSize), 1, 1);
    box->addLayout(grid);
}

void ToolsPanelWidget::buildApplyRow(QBoxLayout* box)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(kGroupSpacing);
    for (const ToolsPanelButton& entry : kApplyButtons)
        if (QAction* action = commandAction(QString::fromLatin1(entry.actionId)))
            row->addWidget(makeToolButton(this, action, QString::fromLatin1(entry.iconKey), kButtonSize));
    row->addStretch();
    box->addLayout(row);
}

void ToolsPanelWidget::buildScreenModeGrid(QBoxLayout* box)
{
    box->addLayout(twoColumnGrid(this, commands, kScreenModeButtons));
}

void ToolsPanelWidget::rebind()
{
    for (const QMetaObject::Connection& connection : std::as_const(documentConnections))
        disconnect(connection);
    documentConnections.clear();
    if (!view || !view->document())
        return;
    documentConnections.append(connect(view->selection(), &model::Selection::selectionChanged, this, [this] { refresh(); }));
    documentConnections.append(connect(view->document(), &model::Document::changed, this, [this] { refresh(); }));
    // The squares show the paint converted for the screen: installed profiles arriving or other
    // colour settings change that.
    if (const services::OpenDocument* open = view->openDocument())
        documentConnections.append(
            connect(open, &services::OpenDocument::colorEngineChanged, this, [this] { refresh(); }));
}

void ToolsPanelWidget::refresh()
{
    UiState* state = view ? view->uiState() : nullptr;
    if (!uiStateHooked && state) {
        uiStateHooked = true;
        state->installEventFilter(this);
        connect(state, &UiState::colorsChanged, proxy, qOverload<>(&QWidget::update));
    }
    // The squares show the selection's paint.
    commands::syncFillStrokeToUiState(view);
    proxy->update();
}

bool ToolsPanelWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched->property(kPolygonSettingsProperty).toBool()
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        objtools::showPolygonSettings(view);
        return true;
    }
    if (view && watched == view->uiState() && event->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        if (name == objtools::kStrokeFocusProperty)
            proxy->update();
        else if (name == "qv.fillSwatch" || name == "qv.strokeSwatch")
            refresh();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- The fill and stroke proxy ----

namespace {

/// The fill square's corner and the stroke square's, and their side.
constexpr QPoint kFillCorner(2, 2);
constexpr QPoint kStrokeCorner(16, 16);
constexpr int kSquareSide = 26;
/// Width of the stroke square's ring.
constexpr int kStrokeRing = 7;

} // namespace

QRect FillStrokeProxy::fillSquare()
{
    return QRect(kFillCorner, QSize(kSquareSide, kSquareSide));
}

QRect FillStrokeProxy::strokeSquare()
{
    return QRect(kStrokeCorner, QSize(kSquareSide, kSquareSide));
}

FillStrokeProxy::FillStrokeProxy(CanvasView* canvasView, QWidget* parent)
    : QWidget(parent)
    , view(canvasView)
{ }

QSize FillStrokeProxy::sizeHint() const
{
    return QSize(kProxySize, kProxySize);
}

void FillStrokeProxy::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const bool onFill = fillSquare().contains(pos);
    const bool onStroke = strokeSquare().contains(pos);
    UiState* state = view ? view->uiState() : nullptr;
    // In the overlap the square in front keeps the focus: it is the one the user sees there.
    if (state && onFill != onStroke)
        commands::setStrokeFocus(view, onStroke);
    update();
}

void FillStrokeProxy::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const UiState* state = view ? view->uiState() : nullptr;
    const QColor fill = state ? state->fillColor() : QColor();
    const QColor stroke = state ? state->strokeColor() : Theme::color(ColorRole::Text);
    const QPen outline(Theme::color(ColorRole::BorderLight), 1);

    const auto paintFill = [&] {
        const QRectF square = fillSquare();
        painter.fillRect(square, fill.isValid() ? fill : Theme::color(ColorRole::Input));
        if (!fill.isValid())
            paintNoneDiagonal(painter, square);
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(onPixels(square));
    };
    const auto paintStroke = [&] {
        const QRectF outer = strokeSquare();
        const QRectF inner = outer.adjusted(kStrokeRing, kStrokeRing, -kStrokeRing, -kStrokeRing);
        QPainterPath ring;
        ring.setFillRule(Qt::OddEvenFill);
        ring.addRect(outer);
        ring.addRect(inner);
        painter.setPen(Qt::NoPen);
        painter.setBrush(stroke.isValid() ? stroke : Theme::color(ColorRole::Input));
        painter.drawPath(ring);
        if (!stroke.isValid())
            paintNoneDiagonal(painter, outer);
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(onPixels(outer));
        painter.drawRect(onPixels(inner));
    };
    if (objtools::strokeFocus(view)) {
        paintFill();
        paintStroke();
    } else {
        paintStroke();
        paintFill();
    }
}

} // namespace qv::ui
