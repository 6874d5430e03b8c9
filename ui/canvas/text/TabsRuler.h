#pragma once

// The tabs ruler: a strip floating just above the text column of the caret that shows the tab
// stops of the paragraph at the start of the text selection and edits them: a click sets a stop,
// a drag moves it, a drag off the ruler removes it; the row above sets the alignment, leader and
// align-on character of the selected stop, repeats it across the column or clears all stops.
// Every change is paragraph formatting of the selected paragraphs through the text editor.

#include "core/TabStop.h"
#include "ui/canvas/objtools/GestureMacro.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <array>

class QLineEdit;
class QToolButton;

namespace qv::ui {

class CanvasView;
class TextEditor;

/// The tabs ruler of one canvas view ("canvasTabsRuler"), a child widget of the view made by the
/// text editor the first time the ruler is switched on. GUI thread only.
class TabsRuler : public QWidget
{
    Q_OBJECT

public:
    /// Height of the whole ruler, and of the measuring strip at its bottom, pixels.
    static constexpr int kHeight = 42;
    static constexpr int kStripHeight = 18;
    /// The ruler is never narrower than this, even over a narrow column, pixels.
    static constexpr int kMinWidth = 360;

    /// A hidden ruler over `view`, editing through `editor`.
    TabsRuler(CanvasView* view, TextEditor* editor);
    ~TabsRuler() override;

    /// Places, fills and shows the ruler over the caret's column, or hides it.
    void refresh();

    /// The tab stops of the paragraph at the start of the text selection; empty without one.
    core::TabStops currentTabs() const;
    /// The selected stop's index in `currentTabs`; -1 for none.
    int selectedStop() const { return m_selected; }
    /// Width of the measured column, points.
    double columnWidth() const { return m_columnWidth; }
    /// Whether the stop at `index` can be repeated across the rest of the column.
    bool canRepeatTab(int index) const;
    /// Repeats the stop at `index` at its distance from the one before, up to the column's right
    /// edge, dropping the stops after it.
    bool repeatTab(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void buildControls();
    bool placeOverColumn();
    void fillControls();
    double scale() const;
    QRect strip() const;
    bool applyTabs(core::TabStops tabs);
    int addTabAt(double position, core::TabAlignment alignment);
    int moveTabStop(int index, double position);
    void setAlignment(int alignment);
    void leaderEdited();
    void alignOnEdited();
    void clearAll();
    void rebindDocument();

    CanvasView* m_view;
    QPointer<TextEditor> m_editor; ///< the view's editor, which may go first when the view does
    std::array<QToolButton*, 4> m_alignButtons {};
    QLineEdit* m_leader = nullptr;
    QLineEdit* m_alignOn = nullptr;
    QToolButton* m_repeat = nullptr;
    QToolButton* m_clear = nullptr;
    double m_columnWidth = 0;
    core::TabAlignment m_alignment = core::TabAlignment::left;
    int m_selected = -1;
    int m_dragged = -1;
    bool m_removeOnRelease = false;
    objtools::GestureMacro m_moveMacro; ///< the "Move Tab Stop" step of the current drag
    bool m_refreshing = false;
    QList<QMetaObject::Connection> m_documentConnections;
};

} // namespace qv::ui
