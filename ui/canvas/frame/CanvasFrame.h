#pragma once

// The canvas as the window's centre shows it: the canvas view between its rulers and scroll bars.

#include <QWidget>

class QScrollBar;

namespace qv::ui {

class CanvasView;
class RulerCorner;
class RulerWidget;

/// Sets `bar` from one axis of the view: the layout's edges `low` and `high` (points), the
/// viewport's length (pixels), the scroll coordinate (points) and the pixels per point. Its range
/// ends where the view's centre reaches an edge of the layout; it is enabled only for a bound
/// document and a range of more than one value.
void setScrollBarFromAxis(QScrollBar* bar, double low, double high, double viewport, double scroll, double scale,
    bool bound);

/// The canvas view with a ruler above and left of it, the ruler corner where they meet, and a
/// scroll bar below and right of it. The bars follow the view's zoom and scroll and move it; the
/// rulers and corner show while the view's rulers switch is on. GUI thread only.
class CanvasFrame : public QWidget
{
    Q_OBJECT

public:
    /// The frame with a new canvas view and its parts.
    explicit CanvasFrame(QWidget* parent = nullptr);
    ~CanvasFrame() override;

    /// The canvas view, a child of the frame.
    CanvasView* view() const;
    /// The ruler above the view.
    RulerWidget* horizontalRuler() const;
    /// The ruler left of the view.
    RulerWidget* verticalRuler() const;
    /// The corner where the rulers meet.
    RulerCorner* corner() const;
    /// The scroll bar below the view.
    QScrollBar* horizontalScrollBar() const;
    /// The scroll bar right of the view.
    QScrollBar* verticalScrollBar() const;

private:
    /// Sets both bars from the view, without asking the view to scroll meanwhile.
    void syncScrollBars();
    /// Shows the rulers and the corner exactly while the view's rulers switch is on.
    void updateRulerVisibility();
    /// A bar moved by the user scrolls the view along its axis.
    void scrollFromBar(Qt::Orientation axis, int value);

    CanvasView* m_view;
    RulerWidget* m_horizontalRuler;
    RulerWidget* m_verticalRuler;
    RulerCorner* m_corner;
    QScrollBar* m_horizontalScrollBar;
    QScrollBar* m_verticalScrollBar;
    /// True while the frame itself sets the bars: their change notifications are then ignored.
    bool m_syncing = false;
};

} // namespace qv::ui
