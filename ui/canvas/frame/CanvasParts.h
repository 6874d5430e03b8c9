#pragma once

// What the canvas view is made with: the parts above it (text editor, snap engine, tools, command
// table) built in the view's order, and the hooks through which the view reaches them.

#include <QObject>

class QWidget;

namespace qv::ui {

class CanvasView;

/// The canvas parts of one view, a child of it. Each canvas part adds itself here; the view works
/// with none of them.
class CanvasParts : public QObject
{
    Q_OBJECT

public:
    /// Builds the parts for `view` and installs their hooks.
    explicit CanvasParts(CanvasView* view);
    ~CanvasParts() override;

    /// The parts of a view made by `createCanvasView`; null for another view.
    static CanvasParts* of(const CanvasView* view);
    /// The view the parts belong to.
    CanvasView* view() const;

private:
    void installHooks();

    CanvasView* m_view;
};

/// A canvas view with its parts.
CanvasView* createCanvasView(QWidget* parent);

} // namespace qv::ui
