// The fill and stroke proxy and the spectrum bar.

#include "ui/panels/colour/ColorControls.h"

#include "ui/panels/colour/ColorChips.h"
#include "ui/widgets/theme/Theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

constexpr int kProxySide = 44;
// The chips share the 11 by 11 pixels from 16 to 26. The stroke chip ends at 41, which leaves room
// within the 44 for the accent outline just outside it.
constexpr QRect kProxyFillChip(1, 1, 26, 26);
constexpr QRect kProxyStrokeChip(16, 16, 26, 26);
constexpr QSize kProxySpectrumHint(200, 36);
constexpr QSize kProxySpectrumMinimum(60, 36);
// Just short of 1, which would be red again at the right edge.
constexpr double kProxyMaxHue = 0.9999;
constexpr double kProxyDisabledOpacity = 0.35;

} // namespace

ColorProxyWidget::ColorProxyWidget(QWidget* parent)
    : QWidget(parent)
{
    setToolTip(tr("Fill and stroke: click a chip to make it the target (X)"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Theme::updateOnChange(this);
}

QSize ColorProxyWidget::sizeHint() const
{
    return { kProxySide, kProxySide };
}

QSize ColorProxyWidget::minimumSizeHint() const
{
    return sizeHint();
}

// Leaves the direct colours alone, so a caller has to follow it with setDirectColors when they may
// have changed, as ColorPanel::refresh does.
void ColorProxyWidget::setState(const std::shared_ptr<const model::DocumentData>& snapshot,
    const std::shared_ptr<color::ColorEngine>& engine, std::optional<core::Id> fillSwatch,
    std::optional<core::Id> strokeSwatch, double fillTint, double strokeTint, bool strokeInFront)
{
    m_data = snapshot;
    m_engine = engine;
    m_fillSwatch = fillSwatch;
    m_strokeSwatch = strokeSwatch;
    m_fillTint = fillTint;
    m_strokeTint = strokeTint;
    m_strokeInFront = strokeInFront;
    update();
}

void ColorProxyWidget::setDirectColors(std::optional<QColor> fill, std::optional<QColor> stroke)
{
    m_fillColor = fill;
    m_strokeColor = stroke;
    update();
}

// Reports the clicked side and changes nothing here: the chip comes to the front when the panel
// stores the focus and calls setState again.
void ColorProxyWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const bool inFill = kProxyFillChip.contains(pos);
    const bool inStroke = kProxyStrokeChip.contains(pos);
    if (inFill && inStroke)
        Q_EMIT halfClicked(m_strokeInFront); // the chip in front wins the overlap
    else if (inFill || inStroke)
        Q_EMIT halfClicked(inStroke);
}

// A fill is laid over an opaque ground but a ring is not, so the fill behind shows through the
// ring's hole.
void ColorProxyWidget::paintChip(QPainter* painter, bool stroke) const
{
    const QRect rect = stroke ? kProxyStrokeChip : kProxyFillChip;
    if (!stroke)
        painter->fillRect(rect, Theme::color(ColorRole::Panel)); // covers the ring behind it
    paintPaintChip(painter, rect, m_data.get(), m_engine, stroke ? m_strokeSwatch : m_fillSwatch,
        stroke ? m_strokeTint : m_fillTint, stroke, isEnabled(), stroke ? m_strokeColor : m_fillColor);
}

void ColorProxyWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The chip at the back goes first: with the stroke in front this paints the fill, and the next
    // line the ring over it.
    paintChip(&painter, !m_strokeInFront);
    paintChip(&painter, m_strokeInFront);
    if (isEnabled()) {
        painter.setPen(QPen(Theme::color(ColorRole::Accent), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(m_strokeInFront ? kProxyStrokeChip : kProxyFillChip).adjusted(-0.5, -0.5, 0.5, 0.5));
    }
}

ColorSpectrumBar::ColorSpectrumBar(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::CrossCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Theme::updateOnChange(this);
}

QSize ColorSpectrumBar::sizeHint() const
{
    return kProxySpectrumHint;
}

QSize ColorSpectrumBar::minimumSizeHint() const
{
    return kProxySpectrumMinimum;
}

QColor ColorSpectrumBar::colorAt(const QPoint& pos) const
{
    // The divisor is at least 1, so a widget one pixel wide does not divide by zero.
    const double hue = std::min(std::clamp(pos.x() / double(std::max(width() - 1, 1)), 0.0, 1.0), kProxyMaxHue);
    const double depth = std::clamp(pos.y() / double(std::max(height() - 1, 1)), 0.0, 1.0);
    // The upper half raises the saturation, the lower half lowers the value: a depth of 0.25 gives
    // saturation 0.5 at value 1, a depth of 0.75 gives saturation 1 at value 0.5.
    const double saturation = depth <= 0.5 ? depth * 2 : 1.0;
    const double value = depth <= 0.5 ? 1.0 : 1.0 - (depth - 0.5) * 2;
    return QColor::fromHsvF(float(hue), float(saturation), float(value), 1.0f);
}

void ColorSpectrumBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // The start has to come before the first colour, because ColorPanel::colorEdited ignores
    // colours outside an edit.
    Q_EMIT editingStarted();
    Q_EMIT colorPicked(colorAt(event->position().toPoint()));
}

void ColorSpectrumBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        Q_EMIT colorPicked(colorAt(event->position().toPoint()));
}

void ColorSpectrumBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Another button released during the drag does not end it.
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    Q_EMIT editingFinished();
}

void ColorSpectrumBar::paintEvent(QPaintEvent*)
{
    const double ratio = devicePixelRatioF();
    const QSize physical(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    // The field costs one colorAt call per device pixel, so it is kept and made again when its
    // pixel size changes.
    if (m_image.size() != physical) {
        m_image = QImage(physical, QImage::Format_RGB32);
        for (int y = 0; y < physical.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
            // Asking colorAt with logical positions makes the painted colour the one a click there
            // picks; at ratio 2 the device columns 4 and 5 both show logical column 2.
            for (int x = 0; x < physical.width(); ++x)
                line[x] = colorAt(QPoint(int(x / ratio), int(y / ratio))).rgb();
        }
        m_image.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(kProxyDisabledOpacity);
    painter.drawImage(QPointF(0, 0), m_image);
    // The border is drawn at full strength even when the field is dimmed.
    painter.setOpacity(1);
    painter.setPen(QPen(Theme::color(ColorRole::BorderLight), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace qv::ui
