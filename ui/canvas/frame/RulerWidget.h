#pragma once

// The rulers above and left of the canvas, and the corner where they meet: a scale in the user's
// units from the ruler zero point, the pointer's mark, guides dragged out onto the board, and the
// zero point moved or reset from the corner.

#include <QList>
#include <QString>
#include <QWidget>

namespace qv::ui {

class CanvasView;

/// One mark of a ruler's scale.
struct RulerMark
{
    double position = 0; ///< along the ruler, pixels
    int length = 0; ///< tick length in pixels: 20 at a label, 8 halfway between labels, 4 else
    QString label; ///< the value in units at a labelled tick; empty elsewhere
};

/// The steps of a ruler's scale.
struct RulerScale
{
    double labelStep = 0; ///< units between two labels (1, 2 or 5 times a power of ten)
    double tickPoints = 0; ///< points between two ticks: a tenth of the labelled step
};

/// The scale at `pixelsPerPoint` for a unit of `pointsPerUnit` points: labels at least 64 pixels
/// apart; a scale that is not finite and positive gives steps of zero, which have no marks.
RulerScale rulerScale(double pixelsPerPoint, double pointsPerUnit);

/// The marks of a ruler `length` pixels long whose zero lies at `origin` pixels, one tick beyond
/// either end included; none for a scale that is not finite and positive.
QList<RulerMark> rulerMarks(double origin, double length, double pixelsPerPoint, double pointsPerUnit);

/// A ruler beside the canvas view: horizontal (orientation 1, above the view) or vertical (2,
/// left of it). Everything it draws is read from the view at paint time; a press starts dragging
/// a guide out of it.
class RulerWidget : public QWidget
{
    Q_OBJECT

public:
    /// The ruler thickness in pixels, and the corner's size.
    static constexpr int kThickness = 20;

    /// A ruler of `orientation` (Qt::Horizontal 1, Qt::Vertical 2) measuring `view` (not owned).
    RulerWidget(int orientation, CanvasView* view, QWidget* parent = nullptr);

    /// 1 horizontal, 2 vertical.
    int orientation() const;
    /// True while a guide drag started on this ruler is in progress.
    bool isDragging() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    /// A point of the view in this ruler's coordinates.
    QPointF fromView(QPointF viewPos) const;
    /// A global point in the view's coordinates.
    QPointF toView(QPointF globalPos) const;
    /// Points in one unit of this ruler's axis; points without preferences.
    double pointsPerUnit() const;
    /// Where the zero point lies along the ruler, pixels.
    double originAlong() const;

    int m_orientation;
    CanvasView* m_view;
    bool m_dragging = false;
    /// The pointer's mark shows once the view has seen the pointer: before that its position is
    /// only the view's corner.
    bool m_pointerSeen = false;
};

/// The square where the rulers meet: dragging from it moves the ruler zero point, a double click
/// puts it back at the spread's top-left corner.
class RulerCorner : public QWidget
{
    Q_OBJECT

public:
    /// The corner of `view`'s rulers (the view not owned).
    explicit RulerCorner(CanvasView* view, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// Moves the zero point to the pointer while the left button is held over the view.
    void moveZeroPoint(QMouseEvent* event);

    CanvasView* m_view;
};

} // namespace qv::ui
