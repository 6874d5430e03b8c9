#pragma once

// The tools panel: the narrow strip docked on the left with one button per canvas tool, the fill
// and stroke proxy with its swap and default buttons, the apply-colour and apply-none buttons and
// the five screen-mode buttons. Every button mirrors an action of the view's command table and
// triggers it; the panel owns no command of its own.

#include <QList>
#include <QMetaObject>
#include <QWidget>

class QAction;
class QBoxLayout;

namespace qv::ui {

class CanvasView;
class FillStrokeProxy;

/// The tools panel of one canvas view ("canvasToolsPanel"): a button for each of its commands the
/// view's command table holds. GUI thread only.
class ToolsPanelWidget : public QWidget
{
    Q_OBJECT

public:
    /// The panel for `view` (not owned), following the documents the view binds.
    ToolsPanelWidget(CanvasView* view, QWidget* parent = nullptr);
    ~ToolsPanelWidget() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolGrid(QBoxLayout* box);
    void buildFillStrokeGrid(QBoxLayout* box);
    void buildApplyRow(QBoxLayout* box);
    void buildScreenModeGrid(QBoxLayout* box);
    QAction* commandAction(const QString& id) const;
    void rebind();
    void refresh();

    CanvasView* view;
    FillStrokeProxy* proxy = nullptr;
    QList<QMetaObject::Connection> documentConnections;
    bool uiStateHooked = false;
    QObject* commands = nullptr; ///< the view's command table; null without one
};

/// The fill and stroke squares of the tools panel: the UI state's colours, the one in front being
/// the one the colour controls edit; a click brings a square to the front.
class FillStrokeProxy : public QWidget
{
    Q_OBJECT

public:
    /// The fill square's place in the proxy.
    static QRect fillSquare();
    /// The stroke square's place (outer edge of its ring) in the proxy.
    static QRect strokeSquare();

    /// A proxy showing the colours of `view`'s UI state.
    FillStrokeProxy(CanvasView* view, QWidget* parent);

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CanvasView* view;
};

} // namespace qv::ui
