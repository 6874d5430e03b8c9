/*
 * Keeps a list of segments with a current and a hovered index, and computes the geometry on demand
 * instead of storing it. naturalWidth() gives what a segment needs, segmentRect() shares out spare
 * width, and painting, hit testing and tooltips all take their rectangles from it. Clicks and
 * selection keys end in select(), which emits signals, while addSegment(), setCurrentIndex() and
 * clear() change the same state silently.
 */
#include "ui/widgets/containers/SegmentedControl.h"

#include "ui/widgets/theme/Theme.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

/// The control's height, and its least width.
constexpr int kSegmentsHeight = 24;
/// A segment's padding (both sides together), its icon's square and the gap after the icon.
constexpr int kSegmentPadding = 16;
constexpr int kSegmentIconSize = 16;
constexpr int kSegmentIconGap = 4;
/// The corner radius of the frame.
constexpr double kFrameRadius = 3.0;

// std::lround takes halves away from zero, so an edge at 40.5 lands on 41.
int roundHalfAway(double value)
{
    return int(std::lround(value));
}

} // namespace

SegmentedControl::SegmentedControl(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, moves arrive only while a button is held and hovering would not show.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Theme::updateOnChange(this);
}

int SegmentedControl::addSegment(const QString& text, const QString& icon, const QString& toolTip)
{
    segments.append({ text, icon, toolTip });
    // Also applies after setCurrentIndex(-1): the next segment added makes segment 0 current, not
    // the new one.
    if (current < 0)
        current = 0;
    updateGeometry();
    update();
    return count() - 1;
}

void SegmentedControl::clear()
{
    segments.clear();
    current = -1;
    // A hover index left over would light up a segment added later at that place.
    hovered = -1;
    updateGeometry();
    update();
}

void SegmentedControl::setCurrentIndex(int index)
{
    // Normalised before the comparison, so an outside index given when nothing is current causes
    // no repaint.
    if (index < 0 || index >= count())
        index = -1;
    if (index == current)
        return;
    current = index;
    update();
}

// An icon with a 30-pixel text needs 16 + 16 + 4 + 30 = 66 pixels, an icon alone 32. The text is
// measured in the font paintEvent() draws with; the two must stay the same.
int SegmentedControl::naturalWidth(const Segment& segment) const
{
    int width = kSegmentPadding;
    if (!segment.icon.isEmpty())
        width += kSegmentIconSize;
    if (!segment.icon.isEmpty() && !segment.text.isEmpty())
        width += kSegmentIconGap;
    if (!segment.text.isEmpty())
        width += QFontMetrics(Theme::uiFont()).horizontalAdvance(segment.text);
    return width;
}

int SegmentedControl::naturalSum() const
{
    int sum = 0;
    for (const Segment& segment : segments)
        sum += naturalWidth(segment);
    return sum;
}

// Spare width is split evenly and only the edges are rounded, so rounding errors do not add up.
// Natural widths 40, 50 and 60 in a 160-pixel control leave 10 / 3 extra each: the edges 43.33 and
// 96.67 become 43 and 97, giving widths of 43, 54 and 63.
QRect SegmentedControl::segmentRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const int sum = naturalSum();
    // In a control narrower than the sum the extra is 0: segments keep their natural widths and
    // run past the right edge.
    const double extra = double(std::max(0, width() - sum)) / count();
    double left = 0;
    for (int i = 0; i < index; ++i)
        left += naturalWidth(segments[i]) + extra;
    const int leftEdge = roundHalfAway(left);
    // The last segment ends exactly at the control's width, whatever the fractions before it add
    // up to.
    const int rightEnd = index == count() - 1 ? std::max(width(), sum)
                                              : roundHalfAway(left + naturalWidth(segments[index]) + extra);
    return QRect(leftEdge, 0, rightEnd - leftEdge, height());
}

int SegmentedControl::segmentAt(const QPoint& pos) const
{
    for (int i = 0; i < count(); ++i) {
        if (segmentRect(i).contains(pos))
            return i;
    }
    return -1;
}

QSize SegmentedControl::sizeHint() const
{
    return { std::max(kSegmentsHeight, naturalSum()), kSegmentsHeight };
}

QSize SegmentedControl::minimumSizeHint() const
{
    return sizeHint();
}

void SegmentedControl::select(int index)
{
    // A click that hits no segment arrives as -1 and ends here.
    if (index < 0 || index >= count())
        return;
    const int previous = current;
    // Set before the signals, so slots already read the new index; currentChanged comes before
    // segmentClicked.
    current = index;
    update();
    if (index != previous)
        Q_EMIT currentChanged(index);
    Q_EMIT segmentClicked(index);
}

void SegmentedControl::setHovered(int index)
{
    if (index == hovered)
        return;
    hovered = index;
    update();
}

void SegmentedControl::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(segmentAt(event->position().toPoint()));
}

void SegmentedControl::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // The choice is made on the press, not the release.
    if (event->button() == Qt::LeftButton)
        select(segmentAt(event->position().toPoint()));
}

void SegmentedControl::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(-1);
}

void SegmentedControl::keyPressEvent(QKeyEvent* event)
{
    // With no segments last would be -1, and std::clamp needs its upper bound not to be below its
    // lower one.
    if (segments.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int last = count() - 1;
    switch (event->key()) {
    case Qt::Key_Left:
        // At either end clamping gives the same index, so only segmentClicked is emitted. With
        // nothing current (-1), Left and Right both pick segment 0.
        select(std::clamp(current - 1, 0, last));
        return;
    case Qt::Key_Right:
        select(std::clamp(current + 1, 0, last));
        return;
    case Qt::Key_Home:
        select(0);
        return;
    case Qt::Key_End:
        select(last);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool SegmentedControl::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int index = segmentAt(help->pos());
    // The rectangle limits the tip to its segment: it goes away when the pointer moves on to the
    // next.
    if (index >= 0 && !segments[index].toolTip.isEmpty())
        QToolTip::showText(help->globalPos(), segments[index].toolTip, this, segmentRect(index));
    else
        QToolTip::hideText();
    return true;
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Theme::color(hasFocus() ? ColorRole::Accent : ColorRole::BorderLight), 1.0));
    painter.setBrush(Theme::color(ColorRole::PanelHeader));
    painter.drawRoundedRect(frame, kFrameRadius, kFrameRadius);
    painter.setFont(Theme::uiFont());

    QPainterPath inside;
    // Clips fills to the inner side of the 1-pixel outline, with the radius reduced to 2.5 to
    // match, so the square corners of the end segments do not cover the frame.
    inside.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), kFrameRadius - 0.5, kFrameRadius - 0.5);
    for (int i = 0; i < count(); ++i) {
        const Segment& segment = segments[i];
        const QRect area = segmentRect(i);
        const bool isCurrent = i == current;
        if (isCurrent || (i == hovered && isEnabled())) {
            painter.save();
            painter.setClipPath(inside);
            painter.fillRect(area, Theme::color(isCurrent ? ColorRole::Selection : ColorRole::Hover));
            // Drops the clip again before the divider and the content are drawn.
            painter.restore();
        }
        if (i > 0) {
            painter.setPen(QPen(Theme::color(ColorRole::BorderLight), 1.0));
            painter.drawLine(QPointF(area.left() + 0.5, 1.5), QPointF(area.left() + 0.5, height() - 1.5));
        }
        ColorRole content = isCurrent ? ColorRole::SelectionText : ColorRole::Text;
        // Comes last so that disabled wins over the current segment's colour.
        if (!isEnabled())
            content = ColorRole::TextDisabled;
        const QColor colour = Theme::color(content);
        const int natural = naturalWidth(segment);
        // Centres the content without its padding: natural 50 in an area 54 wide gives (54 - 50 +
        // 16) / 2 = 10 pixels on each side of 34 pixels of content.
        int x = area.left() + (area.width() - natural + kSegmentPadding) / 2;
        if (!segment.icon.isEmpty()) {
            Theme::paintIcon(&painter, QRectF(x, (height() - kSegmentIconSize) / 2, kSegmentIconSize, kSegmentIconSize),
                segment.icon, colour);
            x += kSegmentIconSize + kSegmentIconGap;
        }
        if (!segment.text.isEmpty()) {
            painter.setPen(colour);
            // QRect::right() is the last pixel inside, left + width - 1, so 1 is added to reach
            // the true edge.
            painter.drawText(QRect(x, 0, area.right() + 1 - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                segment.text);
        }
    }
}

} // namespace qv::ui

