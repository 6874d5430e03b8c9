#include "ui/canvas/frame/CanvasPanels.h"

#include "ui/canvas/frame/CanvasFrame.h"
#include "ui/canvas/frame/CanvasParts.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/contracts/IPanel.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace qv::ui {

namespace {

/// The translation context of the panels' titles.
constexpr char kCanvasPanelsContext[] = "qv::ui::CanvasPanels";

/// What the three canvas panels share: the frame, which they do not own.
class CanvasPanelBase : public QObject, public IPanel
{
public:
    CanvasPanelBase(QObject* parent, CanvasFrame* canvasFrame)
        : QObject(parent)
        , frame(canvasFrame)
    { }

    int defaultArea() const override { return Qt::RightDockWidgetArea; }
    /// The view binds on the first of the three calls and ignores the others.
    void attach(const ShellContext& context) override
    {
        if (frame)
            frame->view()->attach(context);
    }
    QList<MenuPlacement> menuActions() const override { return {}; }
    QObject* object() override { return this; }

protected:
    QPointer<CanvasFrame> frame;
};

/// The canvas itself, for the window's centre; never docked.
class DocumentPanel : public CanvasPanelBase
{
public:
    using CanvasPanelBase::CanvasPanelBase;

    QString id() const override { return QStringLiteral("document"); }
    QString title() const override { return QCoreApplication::translate(kCanvasPanelsContext, "Document"); }
    QWidget* widget() const override { return frame; }
    int defaultArea() const override { return 0; }
    QList<MenuPlacement> menuActions() const override
    {
        const CanvasParts* parts = frame ? CanvasParts::of(frame->view()) : nullptr;
        return parts ? parts->menuPlacements() : QList<MenuPlacement>();
    }
};

/// A canvas panel with a widget of its own, deleted with the panel unless a dock took it.
class OwnedWidgetPanel : public CanvasPanelBase
{
public:
    OwnedWidgetPanel(QObject* parent, CanvasFrame* canvasFrame, QWidget* widget)
        : CanvasPanelBase(parent, canvasFrame)
        , m_widget(widget)
    { }
    ~OwnedWidgetPanel() override
    {
        if (m_widget && !m_widget->parent())
            delete m_widget;
    }
    OwnedWidgetPanel(const OwnedWidgetPanel&) = delete;
    OwnedWidgetPanel& operator=(const OwnedWidgetPanel&) = delete;

    QWidget* widget() const override { return m_widget; }

private:
    QPointer<QWidget> m_widget;
};

/// The tools panel, docked on the left.
class ToolsPanel : public OwnedWidgetPanel
{
public:
    using OwnedWidgetPanel::OwnedWidgetPanel;

    QString id() const override { return QStringLiteral("tools"); }
    QString title() const override { return QCoreApplication::translate(kCanvasPanelsContext, "Tools"); }
    int defaultArea() const override { return Qt::LeftDockWidgetArea; }
};

/// The control bar, docked at the top.
class ControlPanel : public OwnedWidgetPanel
{
public:
    using OwnedWidgetPanel::OwnedWidgetPanel;

    QString id() const override { return QStringLiteral("control"); }
    QString title() const override { return QCoreApplication::translate(kCanvasPanelsContext, "Control"); }
    int defaultArea() const override { return Qt::TopDockWidgetArea; }
};

/// Deletes the canvas frame with the panels when the window never placed it.
class FrameKeeper : public QObject
{
public:
    FrameKeeper(QObject* parent, CanvasFrame* frame)
        : QObject(parent)
        , m_frame(frame)
    { }
    ~FrameKeeper() override
    {
        if (m_frame && !m_frame->parent())
            delete m_frame;
    }
    FrameKeeper(const FrameKeeper&) = delete;
    FrameKeeper& operator=(const FrameKeeper&) = delete;

private:
    QPointer<CanvasFrame> m_frame;
};

/// Stands in for the tools panel or the control bar until they are built: an empty widget of
/// that name.
QWidget* makeCanvasPanelWidget(const QString& objectName)
{
    auto* widget = new QWidget;
    widget->setObjectName(objectName);
    return widget;
}

} // namespace

QList<IPanel*> createCanvasPanels(QObject* parent)
{
    auto* frame = new CanvasFrame;
    auto* document = new DocumentPanel(parent, frame);
    auto* tools = new ToolsPanel(parent, frame, makeCanvasPanelWidget(QStringLiteral("toolsPanel")));
    auto* control = new ControlPanel(parent, frame, makeCanvasPanelWidget(QStringLiteral("controlBar")));
    // Made after the panels, so destroyed after them: the widgets go before the view they show.
    new FrameKeeper(parent, frame);
    return { document, tools, control };
}

} // namespace qv::ui
