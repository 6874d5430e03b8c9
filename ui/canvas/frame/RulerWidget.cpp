/*
 * Draws the canvas rulers and the corner between them, and turns mouse drags on them into guides
 * and a new zero point. rulerScale picks a round label step for the zoom and unit, rulerMarks lays
 * ticks and labels along the ruler from it, and RulerWidget paints them with the view's zero point
 * as origin. The view holds the shared state: zoom, ruler origin, pointer position and the guide
 * being dragged. A ruler keeps only its own drag flag, which it checks against the view because
 * the view can end a drag by itself.
 */
#include "ui/canvas/frame/RulerWidget.h"

#include "core/Units.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/frame/CanvasParts.h"
#include "ui/canvas/layout/CanvasPageLayout.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/theme/Theme.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <array>
#include <cmath>
#include <cstdint>

namespace qv::ui {

namespace {

/// The least distance between two labels, in pixels.
constexpr double kLabelSpacingPx = 64;
/// The smallest spacing the scale's logarithm is taken of, so that a degenerate scale stays finite.
constexpr double kSmallestSpacing = 1e-9;
/// Labels closer to zero than this read 0: the tick arithmetic leaves a trace of rounding there.
constexpr double kZeroLabel = 1e-9;
/// Ticks between two labels, and the tick halfway between them.
constexpr std::int64_t kTicksPerLabel = 10;
constexpr std::int64_t kTicksPerHalf = 5;
/// Tick lengths: at a label, halfway, and every other tick.
constexpr int kLabelTick = 20;
constexpr int kHalfTick = 8;
constexpr int kMinorTick = 4;
/// Where a label stands beside its tick: 3 pixels after it, its baseline 10 pixels in.
constexpr double kLabelOffset = 3;
constexpr double kLabelBaseline = 10;
/// Tick indices beyond this magnitude lose the precision to place a mark; such a ruler shows none.
constexpr double kMaxTickIndex = 1e12;
/// A ruler never has more marks than this (its ticks are at least 6.4 pixels apart).
constexpr double kMaxMarks = 1 << 16;
/// The corner's cross stops this far from its edges.
constexpr int kCrossInset = 4;

} // namespace

// Chooses the smallest step of 1, 2, 5 or 10 times a power of ten that keeps labels at least 64
// pixels apart. At 1 pixel per point with points as the unit, the spacing is 64, the power 10, and
// 10, 20 and 50 fall short, so labels stand every 100 points and ticks every 10. With 72 points
// per unit, the spacing is about 0.89 and the label step 1, which gives ticks of 7.2 points.
RulerScale rulerScale(double pixelsPerPoint, double pointsPerUnit)
{
    const double pixelsPerUnit = pixelsPerPoint * pointsPerUnit;
    // Rejects zero, negative and non-finite scales before the division and the logarithm below.
    if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0)
        return {};
    const double spacing = kLabelSpacingPx / pixelsPerUnit;
    const double power = std::pow(10.0, std::floor(std::log10(std::max(spacing, kSmallestSpacing))));
    // Stays 10 if rounding leaves even the last candidate just short of the spacing.
    double factor = 10;
    for (const double candidate : std::array { 1.0, 2.0, 5.0, 10.0 }) {
        if (candidate * power >= spacing) {
            factor = candidate;
            break;
        }
    }
    const double labelStep = factor * power;
    // The label step is in ruler units but the tick step in points, so rulerMarks can scale ticks
    // to pixels without knowing the unit.
    return { labelStep, labelStep * pointsPerUnit / double(kTicksPerLabel) };
}

// Positions are pixels along the ruler, with origin the pixel of the zero point, which may lie
// outside it. With origin 100, length 300 and ticks 10 pixels apart, the indices run from -11 to
// 21, one spare tick past each end.
QList<RulerMark> rulerMarks(double origin, double length, double pixelsPerPoint, double pointsPerUnit)
{
    const RulerScale scale = rulerScale(pixelsPerPoint, pointsPerUnit);
    const double step = scale.tickPoints * pixelsPerPoint;
    if (!std::isfinite(step) || step <= 0 || !std::isfinite(origin) || !std::isfinite(length))
        return {};
    const double first = std::floor(-origin / step) - 1;
    const double last = std::ceil((length - origin) / step) + 1;
    // Must come before the conversions to std::int64_t and the reserve, which need indices and a
    // count of sensible size.
    if (std::abs(first) > kMaxTickIndex || std::abs(last) > kMaxTickIndex || last - first > kMaxMarks)
        return {};
    QList<RulerMark> marks;
    marks.reserve(qsizetype(last - first) + 1);
    for (auto j = std::int64_t(first); j <= std::int64_t(last); ++j) {
        RulerMark mark;
        // Computed from the index each time instead of by adding steps, so rounding does not build
        // up along the ruler.
        mark.position = origin + double(j) * step;
        // Works left of zero too: the remainder of a negative index is zero or negative, and -10 %
        // 10 is 0.
        if (j % kTicksPerLabel == 0) {
            mark.length = kLabelTick;
            // Converts from points back to ruler units. The six significant digits below hide the
            // rounding, so 0.30000000000000004 reads 0.3.
            const double value = double(j) * scale.tickPoints / pointsPerUnit;
            mark.label = std::abs(value) < kZeroLabel ? QStringLiteral("0") : QString::number(value, 'g', 6);
        } else {
            mark.length = j % kTicksPerHalf == 0 ? kHalfTick : kMinorTick;
        }
        marks.append(mark);
    }
    return marks;
}

// ---- The ruler ----

RulerWidget::RulerWidget(int orientation, CanvasView* view, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation == Qt::Vertical ? Qt::Vertical : Qt::Horizontal)
    , m_view(view)
{
    // Only the thickness is fixed; the length is left to the layout. Any orientation other than
    // Qt::Vertical has become horizontal by now.
    if (m_orientation == Qt::Horizontal) {
        setObjectName(QStringLiteral("canvasRulerH"));
        setFixedHeight(kThickness);
    } else {
        setObjectName(QStringLiteral("canvasRulerV"));
        setFixedWidth(kThickness);
    }
    Theme::updateOnChange(this);
    connect(view, &CanvasView::viewChanged, this, qOverload<>(&QWidget::update));
    // Until the view reports a first mouse move there is no pointer position worth marking, so
    // paintEvent leaves the mark out.
    connect(view, &CanvasView::mouseMoved, this, [this] {
        m_pointerSeen = true;
        update();
    });
}

int RulerWidget::orientation() const
{
    return m_orientation;
}

bool RulerWidget::isDragging() const
{
    return m_dragging;
}

QPointF RulerWidget::fromView(QPointF viewPos) const
{
    // Goes through global coordinates, so it does not depend on how the ruler and the view are
    // nested in their parents.
    return mapFromGlobal(m_view->mapToGlobal(viewPos));
}

QPointF RulerWidget::toView(QPointF globalPos) const
{
    return m_view->mapFromGlobal(globalPos);
}

double RulerWidget::pointsPerUnit() const
{
    const services::Preferences* prefs = m_view->preferences();
    // Without preferences the ruler counts in points.
    if (!prefs)
        return 1;
    return core::toPoints(1, m_orientation == Qt::Horizontal ? prefs->horizontalUnits() : prefs->verticalUnits());
}

double RulerWidget::originAlong() const
{
    // The zero point lies in the spread of the active page; without spreads, at the view's corner.
    const int entry = m_view->currentSpread();
    // The ruler origin is in spread coordinates, so it passes through the view to this widget, and
    // the zero mark follows scrolling and zooming.
    const QPointF origin = fromView(entry >= 0 ? m_view->spreadToView(entry, m_view->rulerOrigin()) : QPointF());
    return m_orientation == Qt::Horizontal ? origin.x() : origin.y();
}

void RulerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool horizontal = m_orientation == Qt::Horizontal;
    const double length = horizontal ? width() : height();
    const double thickness = horizontal ? height() : width();
    painter.fillRect(rect(), Theme::color(ColorRole::PanelHeader));
    painter.setPen(Theme::color(ColorRole::Border));
    if (horizontal)
        painter.drawLine(QPointF(0, thickness - 1), QPointF(length, thickness - 1));
    else
        painter.drawLine(QPointF(thickness - 1, 0), QPointF(thickness - 1, length));
    // Without a document the ruler still shows its background and border line, but no ticks.
    if (!m_view->document())
        return;

    const QList<RulerMark> marks = rulerMarks(originAlong(), length, m_view->zoom() * kPixelsPerPoint, pointsPerUnit());
    painter.setPen(Theme::color(ColorRole::TextDim));
    for (const RulerMark& mark : marks) {
        // Ticks grow from the bottom edge, or from the right edge of a vertical ruler, where the
        // border line runs.
        if (horizontal)
            painter.drawLine(QPointF(mark.position, thickness - mark.length), QPointF(mark.position, thickness));
        else
            painter.drawLine(QPointF(thickness - mark.length, mark.position), QPointF(thickness, mark.position));
    }
    painter.setPen(Theme::color(ColorRole::Text));
    painter.setFont(Theme::smallFont());
    for (const RulerMark& mark : marks) {
        if (mark.label.isEmpty())
            continue;
        if (horizontal) {
            painter.drawText(QPointF(mark.position + kLabelOffset, kLabelBaseline), mark.label);
        } else {
            // Reads upwards, from just above its tick.
            painter.save();
            // The rotation turns the text direction upwards and the glyph tops to the left, so x =
            // 10 is the baseline. The save and restore keep this transform from reaching the next
            // label.
            painter.translate(kLabelBaseline, mark.position - kLabelOffset);
            painter.rotate(-90);
            painter.drawText(QPointF(0, 0), mark.label);
            painter.restore();
        }
    }

    if (!m_pointerSeen)
        return;
    // Read from the view at paint time, so the mark also fits repaints that no mouse move caused.
    const QPointF pointer = fromView(m_view->mousePosition());
    painter.setPen(Theme::color(ColorRole::Accent));
    if (horizontal)
        painter.drawLine(QPointF(pointer.x(), 0), QPointF(pointer.x(), thickness));
    else
        painter.drawLine(QPointF(0, pointer.y()), QPointF(thickness, pointer.y()));
}

void RulerWidget::mousePressEvent(QMouseEvent* event)
{
    // Passed to the base class, which ignores the press, so that a parent can handle it.
    if (event->button() != Qt::LeftButton || !m_view->document() || m_view->isReadOnly()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    // Escape reaches the view, which ends the drag.
    m_view->setFocus(Qt::MouseFocusReason);
    // Qt keeps sending moves to the pressed widget while the button is held, even over the canvas.
    // Positions are therefore converted from global to view coordinates throughout the drag.
    m_view->showGuideDrag(m_orientation, toView(event->globalPosition()));
    event->accept();
}

void RulerWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The view is asked first because showing the guide again would revive a drag that Escape has
    // just ended.
    if (m_view->isGuideDragShown())
        m_view->showGuideDrag(m_orientation, toView(event->globalPosition()));
    else
        m_dragging = false; // the view ended the drag (Escape)
    event->accept();
}

void RulerWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button during a drag does not drop the guide.
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the drop, so isDragging already answers false to anything the drop sets off.
    m_dragging = false;
    if (m_view->isGuideDragShown())
        m_view->dropGuide(m_orientation, toView(event->globalPosition()), event->modifiers());
    event->accept();
}

void RulerWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // A popup, as the canvas's own: nothing waits in a nested event loop while it is open.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("canvasRulerMenu"));
    // With no CanvasParts for the view the menu stays empty, and an empty menu is deleted below
    // instead of shown.
    if (const CanvasParts* parts = CanvasParts::of(m_view))
        parts->populateRulerMenu(menu, m_orientation);
    if (menu->isEmpty()) {
        delete menu;
    } else {
        // The menu outlives this handler, so it deletes itself on closing; as its parent, the
        // ruler deletes it if destroyed first.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
    event->accept();
}

// ---- The corner ----

RulerCorner::RulerCorner(CanvasView* view, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
{
    setObjectName(QStringLiteral("canvasRulerCorner"));
    setFixedSize(RulerWidget::kThickness, RulerWidget::kThickness);
    setToolTip(tr("Drag to move the zero point; double-click to reset it"));
    Theme::updateOnChange(this);
}

void RulerCorner::moveZeroPoint(QMouseEvent* event)
{
    // Tests the buttons held, since a move event's own button is always Qt::NoButton.
    if (!event->buttons().testFlag(Qt::LeftButton) || !m_view->document())
        return;
    const int entry = m_view->currentSpread();
    const QPointF viewPos = m_view->mapFromGlobal(event->globalPosition());
    // Points outside the view are ignored, so dragging beyond its edge leaves the zero point at
    // the last position inside.
    if (entry < 0 || !QRectF(m_view->rect()).contains(viewPos))
        return;
    // Stored in the coordinates of the current spread, the same ones originAlong maps back when it
    // places the zero mark.
    m_view->setRulerOrigin(m_view->mapPagePoint(entry, viewPos));
}

void RulerCorner::mouseMoveEvent(QMouseEvent* event)
{
    moveZeroPoint(event);
    event->accept();
}

void RulerCorner::mouseReleaseEvent(QMouseEvent* event)
{
    moveZeroPoint(event);
    event->accept();
}

void RulerCorner::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A default QPointF is (0, 0), so zero returns to the origin of the spread's coordinates.
    if (m_view->document())
        m_view->setRulerOrigin(QPointF());
    event->accept();
}

void RulerCorner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(ColorRole::PanelHeader));
    painter.setPen(Theme::color(ColorRole::TextDim));
    // Whole-pixel centre, from which the two lines of the cross run to 4 pixels short of each
    // edge.
    const int centreX = width() / 2;
    const int centreY = height() / 2;
    painter.drawLine(centreX, kCrossInset, centreX, height() - kCrossInset);
    painter.drawLine(kCrossInset, centreY, width() - kCrossInset, centreY);
}

} // namespace qv::ui
