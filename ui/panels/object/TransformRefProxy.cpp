/*
 * Draws the nine cells and turns clicks and arrow keys into a chosen index. User input goes
 * through choose, which emits pointChosen, while setIndex changes the same m_index silently; an
 * owner can therefore set the index in answer to the signal without starting a loop. Hit testing
 * and painting share cellRect, so they cannot disagree on where a cell lies.
 */
#include "ui/panels/object/TransformRefProxy.h"

#include "ui/widgets/theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace qv::ui {

namespace {
constexpr int kGridSide = 38; // three 8-pixel cells 14 apart, one pixel of room around
constexpr int kCell = 8;
constexpr int kCellPitch = 14;
constexpr int kHitMargin = 3; // a press this close to a cell takes it
constexpr int kCells = 9;
} // namespace

TransformRefProxy::TransformRefProxy(QWidget* parent)
    : QWidget(parent)
{
    // Focus is taken with the Tab key, not by a click.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(tr("Reference point: the point of the selection the fields describe and transformations keep in place"));
    setAccessibleName(tr("Reference point"));
    Theme::updateOnChange(this);
}

void TransformRefProxy::setIndex(int index)
{
    index = std::clamp(index, 0, kCells - 1);
    if (index == m_index)
        return;
    m_index = index;
    update();
}

QSize TransformRefProxy::sizeHint() const
{
    return { kGridSide, kGridSide };
}

QSize TransformRefProxy::minimumSizeHint() const
{
    return sizeHint();
}

QRect TransformRefProxy::cellRect(int index) const
{
    // Centres the grid if the widget is larger than its hint; the 1 is the margin around the
    // cells. At 38 pixels the columns start at 1, 15 and 29.
    const int ox = (width() - kGridSide) / 2 + 1;
    const int oy = (height() - kGridSide) / 2 + 1;
    return { ox + (index % 3) * kCellPitch, oy + (index / 3) * kCellPitch, kCell, kCell };
}

// Choosing the current cell again emits nothing. The index is stored before the signal, so a slot
// that reads index() sees the new cell.
void TransformRefProxy::choose(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    update();
    Q_EMIT pointChosen(index);
}

void TransformRefProxy::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    for (int i = 0; i < kCells; ++i) {
        // The margin widens a cell from 8 to 14 pixels, equal to the pitch, so the areas meet
        // without gap or overlap.
        if (cellRect(i).adjusted(-kHitMargin, -kHitMargin, kHitMargin, kHitMargin).contains(at)) {
            choose(i);
            return;
        }
    }
}

void TransformRefProxy::keyPressEvent(QKeyEvent* event)
{
    const int column = m_index % 3;
    const int row = m_index / 3;
    switch (event->key()) {
    case Qt::Key_Left:
        // The column is clamped, so at an edge the index stays the same and choose ignores it
        // instead of wrapping to another row.
        choose(row * 3 + std::max(0, column - 1));
        break;
    case Qt::Key_Right:
        choose(row * 3 + std::min(2, column + 1));
        break;
    case Qt::Key_Up:
        choose(std::max(0, row - 1) * 3 + column);
        break;
    case Qt::Key_Down:
        choose(std::min(2, row + 1) * 3 + column);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TransformRefProxy::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool enabled = isEnabled();
    const QColor outline = Theme::color(enabled ? ColorRole::TextDim : ColorRole::TextDisabled);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    const QPointF first = QRectF(cellRect(0)).center();
    const QPointF last = QRectF(cellRect(kCells - 1)).center();
    // The frame runs through the centres of the outer cells and is drawn first, so that the filled
    // cells cover it. Half a pixel puts the thin line on pixel centres.
    painter.drawRect(QRectF(first, last).translated(0.5, 0.5));
    for (int i = 0; i < kCells; ++i) {
        const QRectF cell = QRectF(cellRect(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        if (i == m_index) {
            const QColor mark = Theme::color(enabled ? ColorRole::Accent : ColorRole::TextDisabled);
            painter.setPen(QPen(mark, 1));
            painter.setBrush(mark);
        } else {
            painter.setPen(QPen(outline, 1));
            painter.setBrush(Theme::color(ColorRole::Panel));
        }
        painter.drawRect(cell);
    }
    if (hasFocus()) {
        painter.setPen(QPen(Theme::color(ColorRole::Accent), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

} // namespace qv::ui
