#pragma once

// The owner-drawn list of the Layers panel: rows of 24 pixels with eye, lock, chevron, colour
// chip or kind icon, name, active-layer mark and selection marker, and three kinds of drag.

#include "core/Id.h"
#include "ui/panels/document/PanelScrollView.h"

#include <QList>
#include <QPoint>

namespace qv::ui {

class LayersPanel;

/// The list of layers, top layer first, with the objects of the active spread under expanded
/// layers. It paints, hit-tests and scrolls; every change is a call of its panel. Translation
/// context "qv::ui::LayersListView". GUI thread only.
class LayersListView : public PanelScrollView
{
    Q_OBJECT

public:
    /// One row: a layer row has object 0.
    struct Row
    {
        core::Id layer = core::kNoId;
        core::Id object = core::kNoId;
        friend bool operator==(const Row&, const Row&) = default;
    };
    /// The drag a left press turned into.
    enum class DragKind { None, MoveSelection, MoveLayer, MoveObject };

    /// The height of every row, in pixels.
    static constexpr int kRowHeight = 24;

    /// The list of `panel`, inside `parent` (the panel's content widget).
    LayersListView(LayersPanel* panel, QWidget* parent);
    ~LayersListView() override;

    QSize sizeHint() const override;

    /// Shows `rows`, sets the scroll range and repaints.
    void setRows(const QList<Row>& rows);
    /// The rows shown.
    const QList<Row>& rows() const { return m_rows; }
    /// The drag running now; None when none.
    DragKind dragKind() const { return m_dragKind; }

    /// The keyboard's current row: `current` by its ids, else the active layer's row; -1 when none.
    int currentIndex() const;
    /// Makes row `index` (clamped) current, selecting its layer on a layer row, and scrolls it
    /// into view.
    void setCurrentIndex(int index);

    /// The parts of row `index` in viewport coordinates; null outside the rows.
    QRect rowRect(int index) const;
    QRect eyeRect(int index) const;
    QRect lockRect(int index) const;
    /// Null on an object row, which has no chevron.
    QRect chevronRect(int index) const;
    QRect markerRect(int index) const;

    /// The tool tip at a viewport point; empty where there is none.
    QString toolTipAt(const QPoint& point) const override;
    /// Recomputes the drag's target from a viewport point, scrolling near the edges.
    void updateDrag(const QPoint& point);
    /// Ends the drag, applying its drop when `apply`.
    void finishDrag(bool apply);
    /// Range 0 .. rows x 24 - viewport height, page step the viewport height, single step 24.
    void updateScrollRange();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The row under a viewport point; -1 when none.
    int rowAt(const QPoint& point) const;
    /// The top of row `index` in viewport coordinates.
    int rowTop(int index) const;
    /// A part of row `index` from `x`, `width` pixels wide; null outside the rows.
    QRect partRect(int index, int x, int width) const;
    void paintRow(QPainter& painter, int index) const;
    void pressLeft(int index, const QPoint& point, Qt::KeyboardModifiers modifiers);
    /// The index of the layer row of `layer`; -1 when none.
    int layerRowIndex(core::Id layer) const;
    bool handleRowKey(QKeyEvent* event, int index);
    /// The drop of a finished drag.
    void applyDrop(DragKind kind, core::Id dropLayer, int dropIndex, int pressedRow);
    /// "name (hidden, locked, non-printing)" as far as the words apply.
    QString layerDescription(core::Id layer) const;

    LayersPanel* m_panel = nullptr;
    QList<Row> m_rows;
    Row m_current;
    QPoint m_pressPos;
    int m_pressedRow = -1;
    bool m_pressed = false;
    bool m_markerPressed = false;
    DragKind m_dragKind = DragKind::None;
    core::Id m_dropLayer = core::kNoId;
    int m_dropIndex = -1;
    int m_dropLineY = -1;
};

} // namespace qv::ui
