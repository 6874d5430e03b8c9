/*
 * Draws the areas of a colour picker and turns mouse and key input on them into changes of the
 * picker's own state. The widgets keep no colour themselves: they read hue, saturation, brightness
 * and the "none" flag from the picker when painting, and hand new values back through `setHsv` or
 * `choosePicked`. Pointer positions and marker positions use the same one-pixel inset, so a marker
 * lands where the user pressed. A drag lies between two `finishInteraction` calls, while a key
 * step restarts the pause of the picker's span instead.
 */
#include "ui/widgets/controls/ColorPickerParts_p.h"

#include "ui/widgets/controls/ColorChip.h"
#include "ui/widgets/theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace qv::ui {

namespace {

constexpr QSize kSquareMinimumSize(200, 120);
constexpr QSize kSquareSizeHint(216, 128);
constexpr int kStripHeight = 14;
constexpr int kStripHintWidth = 216;
constexpr QSize kPreviewSize(52, 22);
constexpr int kRecentRowHeight = 18;
// Pitch, side and slack fit together. Chip 0 covers x 1 to 16 and chip 1 covers 21 to 36; widened
// by 2 on each side they cover -1 to 18 and 19 to 38, so neighbouring hit areas meet without a gap
// or an overlap.
constexpr int kRecentChipPitch = 20;
constexpr int kRecentChipSide = 16;
// A press this close around a chip still chooses it.
constexpr int kRecentChipSlackX = 2;
constexpr int kRecentChipSlackY = 1;
// Keyboard steps of the square (0..1) and of the hue strip (degrees); Shift takes ten.
constexpr double kSquareKeyStep = 0.01;
constexpr double kHueKeyStep = 1.0;
constexpr double kShiftKeyFactor = 10.0;
// The markers look the same in both looks: the dark look's border and bright text.
constexpr int kMarkerShadowAlpha = 210;
// The outer ring, one pixel wide, covers radii 5 to 6, and the inner one, 1.5 wide, covers 3.75 to
// 5.25. They overlap slightly, so no background shows between them.
constexpr double kMarkerOuterRadius = 5.5;
constexpr double kMarkerInnerRadius = 4.5;
constexpr double kMarkerInnerPen = 1.5;
constexpr int kNoneVeilAlpha = 150;
constexpr int kHueStops = 6;

QColor markerShadowColor()
{
    // The second argument, false, asks for the dark look whatever theme is active; `Theme::color`,
    // used for the frames, follows the current theme.
    QColor color = Theme::roleColor(ColorRole::Border, false);
    color.setAlpha(kMarkerShadowAlpha);
    return color;
}

QColor markerColor()
{
    return Theme::roleColor(ColorRole::TextBright, false);
}

/// The one-pixel frame of the square and the strip: accent with focus, border without.
void paintPartFrame(QPainter& painter, const QWidget* part)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::color(part->hasFocus() ? ColorRole::Accent : ColorRole::Border), 1));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so the
    // rectangle is shrunk by one to keep the right and bottom edges inside the widget.
    painter.drawRect(part->rect().adjusted(0, 0, -1, -1));
}

/// The key step of the square or strip: `step`, ten times that with Shift.
double keyStep(const QKeyEvent* event, double step)
{
    return event->modifiers() & Qt::ShiftModifier ? step * kShiftKeyFactor : step;
}

} // namespace

// Picking by pressing and dragging.

PickerArea::PickerArea(ColorPicker* picker)
    : QWidget(picker)
    , m_picker(picker)
{
    Theme::updateOnChange(this);
}

void PickerArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Ends whatever was still open, such as a run of key steps, before the first pick, so that the
    // drag does not merge with it.
    m_picker->finishInteraction();
    m_dragging = true;
    pickAt(event->position());
}

void PickerArea::mouseMoveEvent(QMouseEvent* event)
{
    // Moves can also arrive while another button is held; only a drag begun by a left press picks.
    if (m_dragging)
        pickAt(event->position());
}

void PickerArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    m_picker->finishInteraction();
}

void PickerArea::focusInEvent(QFocusEvent* event)
{
    // The frame's colour depends on focus, so gaining or losing it has to repaint the part.
    update();
    QWidget::focusInEvent(event);
}

void PickerArea::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

// Square.

ColorPicker::Square::Square(ColorPicker* picker)
    : PickerArea(picker)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setMinimumSize(kSquareMinimumSize);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(ColorPicker::tr("Saturation and brightness"));
}

QSize ColorPicker::Square::sizeHint() const
{
    return kSquareSizeHint;
}

// Fills the image pixel by pixel, with saturation rising to the right and brightness falling
// downwards. Only the hue and the pixel size matter to it, so dragging the marker within the
// square reuses the cached image.
void ColorPicker::Square::updateImage()
{
    const double ratio = devicePixelRatioF();
    // Works in device pixels to stay sharp on scaled screens: 216 by 128 at a ratio of 1.5 gives
    // 324 by 192. At least one pixel each way keeps the image valid when the widget has no size.
    const QSize pixels(std::max(1, int(std::lround(width() * ratio))), std::max(1, int(std::lround(height() * ratio))));
    const double hue = m_picker->m_state.hue;
    if (m_image.size() == pixels && m_imageHue == hue)
        return;
    m_image = QImage(pixels, QImage::Format_RGB32);
    // Hue 360, the right end of the strip, wraps to 0 here and gives the same red. The state
    // itself keeps 360, so the strip's marker stays at the right end.
    const float hueFraction = float(std::fmod(hue, 360.0) / 360.0);
    const int rows = pixels.height();
    const int columns = pixels.width();
    for (int i = 0; i < rows; ++i) {
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(i));
        // Dividing by `rows - 1` makes the first row exactly 1 and the last exactly 0; the lower
        // bound of 1 avoids dividing by zero for a single row.
        const float value = float(1.0 - double(i) / std::max(rows - 1, 1));
        for (int j = 0; j < columns; ++j) {
            const float saturation = float(double(j) / std::max(columns - 1, 1));
            line[j] = QColor::fromHsvF(hueFraction, saturation, value).rgb();
        }
    }
    // With the ratio set, drawing at the origin covers the widget's logical size instead of the
    // larger pixel size.
    m_image.setDevicePixelRatio(ratio);
    m_imageHue = hue;
}

void ColorPicker::Square::paintEvent(QPaintEvent*)
{
    updateImage();
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_image);
    // With no colour chosen, the square is dimmed by a translucent panel colour and has no marker,
    // since there is no position to show.
    if (m_picker->m_state.none) {
        QColor veil = Theme::color(ColorRole::Panel);
        veil.setAlpha(kNoneVeilAlpha);
        painter.fillRect(rect(), veil);
    } else {
        painter.save();
        painter.setClipRect(rect());
        painter.setRenderHint(QPainter::Antialiasing);
        // The inverse of `pickAt`. In a width of 216, saturation 0.5 puts the marker at 214 * 0.5
        // + 1 = 108, and a press at 108 gives (108 - 1) / 214 = 0.5 again.
        const QPointF marker((width() - 2) * m_picker->m_state.saturation + 1,
                             (height() - 2) * (1 - m_picker->m_state.brightness) + 1);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(markerShadowColor(), 1));
        painter.drawEllipse(marker, kMarkerOuterRadius, kMarkerOuterRadius);
        painter.setPen(QPen(markerColor(), kMarkerInnerPen));
        painter.drawEllipse(marker, kMarkerInnerRadius, kMarkerInnerRadius);
        painter.restore();
    }
    paintPartFrame(painter, this);
}

void ColorPicker::Square::pickAt(const QPointF& at)
{
    // A drag may leave the widget, giving positions below zero or past the edge; clamping holds
    // the value at the nearest end. The lower bound of 1 guards the division in a very small
    // widget.
    const double saturation = std::clamp((at.x() - 1) / std::max(width() - 2, 1), 0.0, 1.0);
    const double brightness = std::clamp(1 - (at.y() - 1) / std::max(height() - 2, 1), 0.0, 1.0);
    // The hue comes from the stored state and not from a colour, because a grey or black colour
    // has no hue to read back.
    m_picker->setHsv(m_picker->m_state.hue, saturation, brightness, 1);
}

void ColorPicker::Square::keyPressEvent(QKeyEvent* event)
{
    const double step = keyStep(event, kSquareKeyStep);
    double saturation = m_picker->m_state.saturation;
    double brightness = m_picker->m_state.brightness;
    switch (event->key()) {
    case Qt::Key_Left: saturation -= step; break;
    case Qt::Key_Right: saturation += step; break;
    case Qt::Key_Down: brightness -= step; break;
    case Qt::Key_Up: brightness += step; break;
    default: QWidget::keyPressEvent(event); return;
    }
    // Steps stop at the ends: from saturation 0.95, Shift+Right adds 0.1 and is held at 1.
    m_picker->setHsv(m_picker->m_state.hue, std::clamp(saturation, 0.0, 1.0), std::clamp(brightness, 0.0, 1.0), 1);
    m_picker->m_span.restartPause();
}

// Hue strip.

ColorPicker::Strip::Strip(ColorPicker* picker)
    : PickerArea(picker)
{
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(kStripHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(ColorPicker::tr("Hue"));
}

QSize ColorPicker::Strip::sizeHint() const
{
    return {kStripHintWidth, kStripHeight};
}

void ColorPicker::Strip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF inner = QRectF(rect()).adjusted(1, 1, -1, -1);
    QLinearGradient gradient(inner.left(), 0, inner.right(), 0);
    // Seven stops, 60 degrees apart, run from red back to red, the modulo turning the last one
    // into hue 0. Between two neighbouring stops only one RGB channel changes, and it does so
    // linearly, so a plain gradient shows the hues correctly.
    for (int i = 0; i <= kHueStops; ++i)
        gradient.setColorAt(double(i) / kHueStops, QColor::fromHsvF(float(i % kHueStops) / kHueStops, 1, 1));
    painter.fillRect(inner, gradient);
    paintPartFrame(painter, this);
    if (m_picker->m_state.none)
        return;
    // Hue 180 in a width of 216 gives x = 108: the shadow then covers columns 106 to 110 and the
    // bright bar 107 to 109 on top of it.
    const int x = int(std::lround((width() - 2) * m_picker->m_state.hue / 360.0 + 1));
    painter.fillRect(QRect(x - 2, 0, 5, height()), markerShadowColor());
    painter.fillRect(QRect(x - 1, 1, 3, height() - 2), markerColor());
}

void ColorPicker::Strip::pickAt(const QPointF& at)
{
    const double hue = 360.0 * std::clamp((at.x() - 1) / std::max(width() - 2, 1), 0.0, 1.0);
    m_picker->setHsv(hue, m_picker->m_state.saturation, m_picker->m_state.brightness, 1);
}

void ColorPicker::Strip::keyPressEvent(QKeyEvent* event)
{
    const double step = keyStep(event, kHueKeyStep);
    double hue = m_picker->m_state.hue;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: hue -= step; break;
    case Qt::Key_Right:
    case Qt::Key_Up: hue += step; break;
    default: QWidget::keyPressEvent(event); return;
    }
    // The hue stops at 0 and 360 and does not wrap round, matching the two ends of the strip.
    m_picker->setHsv(std::clamp(hue, 0.0, 360.0), m_picker->m_state.saturation, m_picker->m_state.brightness, 1);
    m_picker->m_span.restartPause();
}

// Preview.

ColorPicker::Preview::Preview(ColorPicker* picker)
    : QWidget(picker)
    , m_picker(picker)
{
    setFixedSize(kPreviewSize);
    Theme::updateOnChange(this);
    setToolTip(ColorPicker::tr("New color and the color before. Click the right half to go back to it."));
}

void ColorPicker::Preview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // While the picker is sampling and has a valid sample, the left half previews that sample;
    // otherwise it shows the current colour.
    const bool showSample = m_picker->m_sampling && m_picker->m_sampledColor.isValid();
    const QColor left = showSample ? m_picker->m_sampledColor : m_picker->currentColor();
    const int half = width() / 2;
    // The left chip is one pixel wider than its half and the right chip is painted over that
    // column, so the two share one column at the middle.
    paintColorChip(&painter, QRectF(0, 0, half + 1, height()), left, true);
    paintColorChip(&painter, QRectF(half, 0, width() - half, height()), m_picker->m_beforeColor, true);
}

void ColorPicker::Preview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || event->position().x() < width() / 2.0) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_picker->choosePicked(m_picker->m_beforeColor);
}

// Recent colours.

ColorPicker::RecentRow::RecentRow(ColorPicker* picker)
    : QWidget(picker)
    , m_picker(picker)
{
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(kRecentRowHeight);
    Theme::updateOnChange(this);
    setAccessibleName(ColorPicker::tr("Recent colors"));
}

QRect ColorPicker::RecentRow::chipRect(int index)
{
    return {index * kRecentChipPitch + 1, 1, kRecentChipSide, kRecentChipSide};
}

QSize ColorPicker::RecentRow::sizeHint() const
{
    return minimumSizeHint();
}

QSize ColorPicker::RecentRow::minimumSizeHint() const
{
    // The last chip with its focus frame.
    return {chipRect(kRecentColorCount - 1).right() + 2, kRecentRowHeight};
}

void ColorPicker::RecentRow::clampFocusIndex()
{
    // With an empty list the upper bound would be -1, below the lower one, which `std::clamp` does
    // not allow; the inner `max` makes it 0.
    m_focusIndex = std::clamp(m_focusIndex, 0, std::max(int(m_picker->m_recentColors.size()) - 1, 0));
}

void ColorPicker::RecentRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QList<QColor>& colors = m_picker->m_recentColors;
    if (colors.isEmpty()) {
        painter.setFont(Theme::smallFont());
        painter.setPen(Theme::color(ColorRole::TextDisabled));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, ColorPicker::tr("Colors you pick appear here"));
        return;
    }
    for (int i = 0; i < colors.size(); ++i)
        paintColorChip(&painter, chipRect(i), colors.at(i), true);
    // The list belongs to the picker and may have become shorter than the keyboard index, hence
    // the bounds check before drawing the frame.
    if (hasFocus() && m_focusIndex < colors.size())
        paintFocusFrame(&painter, chipRect(m_focusIndex).adjusted(-1, -1, 1, 1));
}

void ColorPicker::RecentRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    for (int i = 0; i < m_picker->m_recentColors.size(); ++i) {
        if (chipRect(i).adjusted(-kRecentChipSlackX, -kRecentChipSlackY, kRecentChipSlackX, kRecentChipSlackY).contains(at)) {
            choose(i);
            return;
        }
    }
}

void ColorPicker::RecentRow::keyPressEvent(QKeyEvent* event)
{
    const int count = int(m_picker->m_recentColors.size());
    switch (event->key()) {
    // Space on an empty row is harmless: the index is 0 and `choose` ignores an index outside the
    // list.
    case Qt::Key_Space: choose(m_focusIndex); return;
    case Qt::Key_Left:
        m_focusIndex = std::max(m_focusIndex - 1, 0);
        update();
        return;
    case Qt::Key_Right:
        m_focusIndex = std::min(m_focusIndex + 1, std::max(count - 1, 0));
        update();
        return;
    default: QWidget::keyPressEvent(event); return;
    }
}

void ColorPicker::RecentRow::focusInEvent(QFocusEvent* event)
{
    clampFocusIndex();
    update();
    QWidget::focusInEvent(event);
}

void ColorPicker::RecentRow::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void ColorPicker::RecentRow::choose(int index)
{
    if (index < 0 || index >= m_picker->m_recentColors.size())
        return;
    m_focusIndex = index;
    m_picker->choosePicked(m_picker->m_recentColors.at(index));
    update();
}

} // namespace qv::ui
