#pragma once

// What the owner-drawn views of the document panels share: a frameless vertical scroll area that
// repaints on focus changes (for its focus frame), pops its panel's flyout menu up as its context
// menu and shows the tool tip its view computes for a point.

#include <QAbstractScrollArea>
#include <QPoint>
#include <QSize>
#include <QString>

namespace qv::ui {

class PanelBase;

/// The scroll area under a document panel's list or thumbnail view. GUI thread only.
class PanelScrollView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    /// A view named `objectName` of `panel` inside `parent`: no frame, no horizontal scroll bar,
    /// strong focus, at least `minimumSize`, repainted when the look changes.
    PanelScrollView(PanelBase* panel, const QString& objectName, const QSize& minimumSize, QWidget* parent);

    /// The tool tip at a viewport point; empty where there is none.
    virtual QString toolTipAt(const QPoint& point) const = 0;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    PanelBase* m_menuPanel = nullptr;
};

} // namespace qv::ui
