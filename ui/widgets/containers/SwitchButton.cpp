#include "ui/widgets/containers/SwitchButton.h"

#include "ui/widgets/theme/Theme.h"

#include <QPainter>

namespace qv::ui {

namespace {

/// The switch's size in pixels.
constexpr QSize kSwitchSize(26, 16);
/// How far the track keeps from the widget's sides and from its top and bottom.
constexpr double kTrackInsetX = 1.5;
constexpr double kTrackInsetY = 2.5;
/// The gap between the knob and the track's outline.
constexpr double kKnobGap = 1.5;

} // namespace

SwitchButton::SwitchButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setChecked(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    Theme::updateOnChange(this);
}

QSize SwitchButton::sizeHint() const
{
    return kSwitchSize;
}

QSize SwitchButton::minimumSizeHint() const
{
    return kSwitchSize;
}

void SwitchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(kTrackInsetX, kTrackInsetY, -kTrackInsetX, -kTrackInsetY);
    const double h = track.height();

    ColorRole fill = isChecked() ? ColorRole::Accent : ColorRole::SliderGroove;
    if (!isEnabled())
        fill = ColorRole::BorderLight;
    painter.setPen(QPen(Theme::color(hasFocus() ? ColorRole::TextBright : ColorRole::BorderLight), 1.0));
    painter.setBrush(Theme::color(fill));
    painter.drawRoundedRect(track, h / 2, h / 2);

    const double knob = h - 2 * kKnobGap;
    const double x = isChecked() ? track.right() - knob - kKnobGap : track.left() + kKnobGap;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(isChecked() ? ColorRole::AccentText : ColorRole::TextDim));
    painter.drawEllipse(QRectF(x, track.top() + kKnobGap, knob, knob));
}

} // namespace qv::ui
