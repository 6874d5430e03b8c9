#pragma once

// The title bar of a movable panel dock.

#include <QWidget>

class QDockWidget;
class QToolButton;

namespace qv::ui {

/// A 22-pixel bar painted with the dock's title and a close button. Mouse events go on to the
/// dock, which drags, floats and docks itself. A dock in a tab group shows none (its tab carries
/// the title): the bar then collapses to nothing. The shell tells a dock's bar by this class.
class DockTitleBar : public QWidget
{
    Q_OBJECT

public:
    /// The bar of `dock`, its child.
    explicit DockTitleBar(QDockWidget* dock);

    /// Marks the bar of the dock that holds the focus (an accent strip, the bright title).
    void setActive(bool active);
    bool isActive() const { return m_active; }
    /// Collapses the bar (height 0, no close button) while the dock is one of a tab group.
    void setTabbed(bool tabbed);
    bool isTabbed() const { return m_tabbed; }
    /// The close button.
    QToolButton* closeButton() const { return m_closeButton; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QDockWidget* m_dock;
    QToolButton* m_closeButton;
    bool m_active = false;
    bool m_tabbed = false;
};

} // namespace qv::ui
