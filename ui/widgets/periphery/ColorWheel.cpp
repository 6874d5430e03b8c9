/*
 * Lets a hue and saturation be picked on a painted disc, with a slider for luminance, and keeps
 * the three in m_wheel. Mouse and arrow keys end in applyUserChange, which normalises, stores and
 * emits wheelChanged; the slider writes its luminance directly. m_span brackets the changes of one
 * interaction, and m_dragging and m_sliderEditing tell which source still holds it open, so that
 * the end of one does not close the other's edit. Painting reads m_wheel and a disc image kept
 * between paints.
 */
#include "ui/widgets/periphery/ColorWheel.h"

#include "ui/widgets/controls/SliderRow.h"
#include "ui/widgets/controls/ValueRounding.h"
#include "ui/widgets/theme/Theme.h"
#include "ui/widgets/theme/ThemeNotifier.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv::ui {

namespace {
constexpr int kWheelMargin = 4;
constexpr int kWheelTitleHeight = 16;
constexpr int kWheelHintSide = 104;
constexpr int kWheelMinimumSide = 64;
constexpr double kWheelSmallestSide = 16;
// A press this far outside the rim still grabs the handle.
constexpr double kWheelGrabMargin = 4;
constexpr double kWheelKeyStep = 1;
constexpr double kWheelShiftKeyStep = 10;
// The wheel's colours stay short of full saturation and value so the handle reads on them.
constexpr double kWheelPaintSaturation = 0.85;
constexpr double kWheelPaintValue = 0.82;
constexpr double kWheelDisabledOpacity = 0.35;
constexpr int kWheelCrosshairAlpha = 170;
constexpr double kWheelCrosshairArm = 3;
constexpr double kWheelHandleRadius = 4;

// Screen y grows downwards, so it is negated to make angles run counter-clockwise. atan2 answers
// -180 to 180: straight down, (0, 1), gives -90 and becomes 270. The centre has no angle and
// counts as 0.
double wheelHueOf(double x, double y)
{
    if (x == 0 && y == 0)
        return 0;
    const double degrees = std::atan2(-y, x) * 180.0 / std::numbers::pi;
    return degrees < 0 ? degrees + 360.0 : degrees;
}

int wheelRoundAway(double x)
{
    return int(std::lround(x));
}
} // namespace

ColorWheelWidget::ColorWheelWidget(QWidget* parent)
    : QWidget(parent)
{
    qRegisterMetaType<ColorWheel>();
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(tr("Color wheel"));

    m_luminanceSlider = new SliderRow(tr("Luminance"), this);
    m_luminanceSlider->setLabelWidth(0);
    m_luminanceSlider->setValueWidth(30);
    m_luminanceSlider->setRange(-100, 100);
    m_luminanceSlider->setShowPlusSign(true);
    m_luminanceSlider->setToolTip(tr("Luminance"));
    connect(m_luminanceSlider, &SliderRow::editingStarted, this, [this] {
        m_sliderEditing = true;
        m_span.start();
    });
    connect(m_luminanceSlider, &SliderRow::valueChanged, this, [this](double value) {
        m_wheel.luminance = value;
        Q_EMIT wheelChanged(m_wheel);
    });
    connect(m_luminanceSlider, &SliderRow::editingFinished, this, [this] {
        m_sliderEditing = false;
        m_span.stopPause();
        if (!m_dragging)
            m_span.finish();
    });
    m_span.setPauseHandler([this] { idleTimeout(); });
    connect(ThemeNotifier::instance(), &ThemeNotifier::changed, this, [this] {
        m_wheelImage = QImage();
        update();
    });
    layoutSlider();
}

void ColorWheelWidget::setWheel(const ColorWheel& wheel)
{
    if (!std::isfinite(wheel.hue) || !std::isfinite(wheel.saturation) || !std::isfinite(wheel.luminance))
        return;
    // Rounding comes after wrapping and can reach the excluded end again: 359.97 becomes 360.0,
    // which has to turn into 0.
    double hue = roundToDecimals(wrapIntoRange(wheel.hue, 0, 360), 1);
    if (hue >= 360)
        hue = 0;
    m_wheel = {hue, roundToDecimals(std::clamp(wheel.saturation, 0.0, 100.0), 1),
               std::clamp(wheel.luminance, -100.0, 100.0)};
    m_luminanceSlider->setValue(m_wheel.luminance);
    update();
}

void ColorWheelWidget::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    updateGeometry();
    update();
}

int ColorWheelWidget::reservedSliderHeight() const
{
    // isHidden, unlike isVisible, is false for a slider whose window has not been shown yet, so
    // the hints are right before the first show.
    return m_luminanceSlider->isHidden() ? 0 : m_luminanceSlider->sizeHint().height() + kWheelMargin;
}

QSize ColorWheelWidget::sizeHint() const
{
    return {kWheelHintSide, kWheelHintSide + reservedSliderHeight() + (m_title.isEmpty() ? 0 : kWheelTitleHeight)};
}

QSize ColorWheelWidget::minimumSizeHint() const
{
    return {kWheelMinimumSide,
            kWheelMinimumSide + reservedSliderHeight() + (m_title.isEmpty() ? 0 : kWheelTitleHeight)};
}

void ColorWheelWidget::layoutSlider()
{
    if (m_luminanceSlider->isHidden())
        return;
    const int sliderHeight = m_luminanceSlider->sizeHint().height();
    m_luminanceSlider->setGeometry(kWheelMargin, height() - sliderHeight - kWheelMargin,
                                   std::max(40, width() - 2 * kWheelMargin), sliderHeight);
}

void ColorWheelWidget::resizeEvent(QResizeEvent* event)
{
    layoutSlider();
    QWidget::resizeEvent(event);
}

// The largest square that fits between title and slider, centred in the space left. A 104 by 120
// widget with a title and a hidden slider leaves 96 by 96, giving the square at (4, 20). The floor
// of 16 keeps the radius above zero, by which applyPointer divides.
QRectF ColorWheelWidget::wheelRect() const
{
    const double top = kWheelMargin + (m_title.isEmpty() ? 0 : kWheelTitleHeight);
    const double availableWidth = width() - 2.0 * kWheelMargin;
    const double availableHeight = height() - top - reservedSliderHeight() - kWheelMargin;
    const double side = std::max(kWheelSmallestSide, std::min(availableWidth, availableHeight));
    return {(availableWidth - side) / 2 + kWheelMargin, top + std::max(0.0, (availableHeight - side) / 2), side, side};
}

// Values are normalised before they are compared, so input that ends at the current colour, such
// as Up at 100 percent, neither opens an edit nor emits wheelChanged.
void ColorWheelWidget::applyUserChange(double hue, double saturation, double luminance)
{
    if (!std::isfinite(hue) || !std::isfinite(saturation) || !std::isfinite(luminance))
        return;
    double h = roundToDecimals(wrapIntoRange(hue, 0, 360), 1);
    if (h >= 360)
        h = 0;
    const double s = roundToDecimals(std::clamp(saturation, 0.0, 100.0), 1);
    const double l = std::clamp(luminance, -100.0, 100.0);
    if (h == m_wheel.hue && s == m_wheel.saturation && l == m_wheel.luminance)
        return;
    // Started before m_wheel changes: whatever runs on the start still reads the old colour from
    // wheel(), while a slot of wheelChanged reads the new one.
    m_span.start();
    m_wheel = {h, s, l};
    m_luminanceSlider->setValue(l);
    update();
    Q_EMIT wheelChanged(m_wheel);
}

// Turns a position into polar coordinates around the centre, in units of the radius. With a 96
// pixel disc centred at (52, 52), the point (52, 28) is (0, -0.5), hence hue 90 and saturation 50.
// Points beyond the rim count as 100, so a drag may leave the disc.
void ColorWheelWidget::applyPointer(const QPointF& pos, Qt::KeyboardModifiers modifiers)
{
    const QRectF square = wheelRect();
    const double r = square.width() / 2;
    const double x = (pos.x() - square.center().x()) / r;
    const double y = (pos.y() - square.center().y()) / r;
    double hue = wheelHueOf(x, y);
    double saturation = std::min(1.0, std::hypot(x, y)) * 100.0;
    if (modifiers & Qt::ShiftModifier)
        hue = m_wheel.hue;
    else if (modifiers & Qt::ControlModifier)
        saturation = m_wheel.saturation;
    // At the centre the hue has no meaning: keep the one picked before.
    if (saturation == 0 && !(modifiers & Qt::ControlModifier))
        hue = m_wheel.hue;
    applyUserChange(hue, saturation, m_wheel.luminance);
}

void ColorWheelWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Accepted before the distance is tested, so a press in a corner of the square does nothing
    // and does not reach the parent either.
    event->accept();
    const QRectF square = wheelRect();
    const QPointF offset = event->position() - square.center();
    if (std::hypot(offset.x(), offset.y()) > square.width() / 2 + kWheelGrabMargin)
        return;
    // Closes an edit the arrow keys may have left waiting for its pause, so the drag is reported
    // as one of its own.
    m_span.finish();
    m_dragging = true;
    applyPointer(event->position(), event->modifiers());
}

void ColorWheelWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    applyPointer(event->position(), event->modifiers());
    event->accept();
}

void ColorWheelWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    if (!m_sliderEditing)
        m_span.finish();
    event->accept();
}

void ColorWheelWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Qt sends a double click in place of the second press. Without m_dragging, moves before the
    // second release pick no colour and so do not undo the reset.
    m_dragging = false;
    reset();
    event->accept();
}

// The first finish ends what was open and the second closes the reset at once, so it stays apart
// from the edits around it. It zeroes the luminance too.
void ColorWheelWidget::reset()
{
    m_span.finish();
    applyUserChange(0, 0, 0);
    m_span.finish();
}

// Left adds to the hue because angles grow counter-clockwise: at the top of the disc, 90, it moves
// the handle left to 91. Right at hue 0 gives -1, which applyUserChange wraps to 359.
void ColorWheelWidget::keyPressEvent(QKeyEvent* event)
{
    const double step = event->modifiers() & Qt::ShiftModifier ? kWheelShiftKeyStep : kWheelKeyStep;
    double hue = m_wheel.hue;
    double saturation = m_wheel.saturation;
    switch (event->key()) {
    case Qt::Key_Left: hue += step; break;
    case Qt::Key_Right: hue -= step; break;
    case Qt::Key_Up: saturation += step; break;
    case Qt::Key_Down: saturation -= step; break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        reset();
        event->accept();
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    applyUserChange(hue, saturation, m_wheel.luminance);
    // Each arrow press starts the pause anew, so a run of presses forms one edit that idleTimeout
    // ends.
    m_span.restartPause();
    event->accept();
}

void ColorWheelWidget::idleTimeout()
{
    // A drag or the slider's own edit keeps the edit open; their ends close it.
    if (!m_dragging && !m_sliderEditing)
        m_span.finish();
}

void ColorWheelWidget::focusOutEvent(QFocusEvent* event)
{
    m_span.finish();
    update();
    QWidget::focusOutEvent(event);
}

// The disc is rendered in device pixels and kept until its width changes: 96 units at a ratio of
// 1.5 make 144 pixels. Repainting for a moved handle then only draws the image.
void ColorWheelWidget::paintWheelImage(QPainter& painter, const QRectF& square)
{
    const int n = std::max(1, wheelRoundAway(square.width() * devicePixelRatioF()));
    if (m_wheelImage.width() != n) {
        m_wheelImage = QImage(n, n, QImage::Format_ARGB32_Premultiplied);
        m_wheelImage.fill(Qt::transparent);
        const double a = n / 2.0;
        for (int i = 0; i < n; ++i) {
            auto* line = reinterpret_cast<QRgb*>(m_wheelImage.scanLine(i));
            for (int j = 0; j < n; ++j) {
                const double u = j + 0.5 - a;
                const double v = i + 0.5 - a;
                // Softens the rim over one pixel. With a = 48, a pixel centre 47.5 away is fully
                // covered, one at 48 half and one at 48.5 not at all.
                const double coverage = std::clamp(a - std::hypot(u, v) + 0.5, 0.0, 1.0);
                if (coverage == 0)
                    continue;
                const double e = std::hypot(u / a, v / a);
                const QColor colour = QColor::fromHsvF(float(wheelHueOf(u / a, v / a) / 360.0),
                                                       float(std::min(1.0, e) * kWheelPaintSaturation),
                                                       float(kWheelPaintValue), 1.0f);
                line[j] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), wheelRoundAway(coverage * 255)));
            }
        }
        m_wheelImage.setDevicePixelRatio(devicePixelRatioF());
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(isEnabled() ? 1.0 : kWheelDisabledOpacity);
    painter.drawImage(square, m_wheelImage);
    painter.setOpacity(1.0);
}

void ColorWheelWidget::paintMarks(QPainter& painter, const QRectF& square)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(hasFocus() ? QPen(Theme::color(ColorRole::Accent), 1.5) : QPen(Theme::color(ColorRole::Border), 1));
    // Half a pixel inwards, so a one pixel outline stays inside the square.
    painter.drawEllipse(square.adjusted(0.5, 0.5, -0.5, -0.5));

    const QPointF c = square.center();
    const double r = square.width() / 2;
    QColor crosshair = Theme::color(ColorRole::Border);
    crosshair.setAlpha(kWheelCrosshairAlpha);
    painter.setPen(QPen(crosshair, 1));
    painter.drawLine(c - QPointF(kWheelCrosshairArm, 0), c + QPointF(kWheelCrosshairArm, 0));
    painter.drawLine(c - QPointF(0, kWheelCrosshairArm), c + QPointF(0, kWheelCrosshairArm));
    const double t = std::clamp(m_wheel.saturation / 100.0, 0.0, 1.0);
    const double radians = m_wheel.hue * std::numbers::pi / 180.0;
    // The inverse of applyPointer: hue 90 and saturation 50 on a 96 pixel disc put the handle 24
    // above the centre.
    const QPointF handle(c.x() + std::cos(radians) * t * r, c.y() - std::sin(radians) * t * r);
    if (m_wheel.saturation > 0)
        painter.drawLine(c, handle);
    painter.setPen(QPen(Theme::color(ColorRole::Border), 1));
    painter.setBrush(Theme::color(isEnabled() ? ColorRole::AccentText : ColorRole::TextDisabled));
    painter.drawEllipse(handle, kWheelHandleRadius, kWheelHandleRadius);
}

void ColorWheelWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_title.isEmpty()) {
        painter.setFont(Theme::smallFont());
        painter.setPen(Theme::color(isEnabled() ? ColorRole::TextDim : ColorRole::TextDisabled));
        const QRect row(0, kWheelMargin, width(), kWheelTitleHeight);
        painter.drawText(row, Qt::AlignHCenter | Qt::AlignTop,
                         painter.fontMetrics().elidedText(m_title, Qt::ElideRight, width()));
    }
    const QRectF square = wheelRect();
    paintWheelImage(painter, square);
    paintMarks(painter, square);
}

} // namespace qv::ui
