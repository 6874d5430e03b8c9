#include "ui/canvas/frame/CanvasPanels.h"

#include "ui/canvas/frame/CanvasFrame.h"
#include "ui/canvas/frame/ControlBar.h"
#include "ui/canvas/frame/CanvasParts.h"
#include "ui/canvas/frame/ToolsPanel.h"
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

/// The tools panel (docked on the left) or the control bar (docked at the top): a canvas panel
/// with a widget of its own, deleted with the panel unless a dock took it.
class WidgetPanel : public CanvasPanelBase
{
public:
    WidgetPanel(QObject* parent, CanvasFrame* canvasFrame, QWidget* widget, const QString& id, const char* title,
        int area)
        : CanvasPanelBase(parent, canvasFrame)
        , m_widget(widget)
        , m_id(id)
        , m_title(title)
        , m_area(area)
    { }
    ~WidgetPanel() override
    {
        if (m_widget && !m_widget->parent())
            delete m_widget;
    }
    WidgetPanel(const WidgetPanel&) = delete;
    WidgetPanel& operator=(const WidgetPanel&) = delete;

    QString id() const override { return m_id; }
    QString title() const override { return QCoreApplication::translate(kCanvasPanelsContext, m_title); }
    QWidget* widget() const override { return m_widget; }
    int defaultArea() const override { return m_area; }

private:
    QPointer<QWidget> m_widget;
    QString m_id;
    const char* m_title; ///< the source text of the title
    int m_area;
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

} // namespace

QList<IPanel*> createCanvasPanels(QObject* parent)
{
    auto* frame = new CanvasFrame;
    auto* document = new DocumentPanel(parent, frame);
    auto* tools = new WidgetPanel(parent, frame, new ToolsPanelWidget(frame->view()),
        QStringLiteral("tools"), QT_TRANSLATE_NOOP("qv::ui::CanvasPanels", "Tools"), Qt::LeftDockWidgetArea);
    auto* control = new WidgetPanel(parent, frame, createControlBar(frame->view()),
        QStringLiteral("control"), QT_TRANSLATE_NOOP("qv::ui::CanvasPanels", "Control"), Qt::TopDockWidgetArea);
    // Made after the panels, so destroyed after them: the widgets go before the view they show.
    new FrameKeeper(parent, frame);
    return { document, tools, control };
}

} // namespace qv::ui
