/*
 * Lets a tri-state box show a mixed value as a bar, while user clicks switch between checked and
 * unchecked only and values loaded through setTriState emit nothing.
 */
#include "ui/panels/base/MixedCheckBox.h"

#include "ui/widgets/theme/Theme.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionButton>

#include <algorithm>

namespace qv::ui {

namespace {
constexpr int kMinimumBarInset = 3;
constexpr int kBarHeight = 2;
} // namespace

MixedCheckBox::MixedCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
    setTristate(true);
    Theme::updateOnChange(this);
}

QRect MixedCheckBox::mixedBarRect(const QRect& indicator)
{
    // An indicator 16 pixels wide gives max(3, 4) = 4 and a bar 8 wide; at 8 pixels the minimum of
    // 3 leaves a bar of 2.
    const int inset = std::max(kMinimumBarInset, indicator.width() / 4);
    return { indicator.left() + inset, indicator.center().y() - 1, indicator.width() - 2 * inset, kBarHeight };
}

void MixedCheckBox::nextCheckState()
{
    // Replaces Qt's cycle through three states. Qt calls this for user toggles, not for
    // setCheckState, so toggledByUser stays a sign of user action.
    const Qt::CheckState next = checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    setCheckState(next);
    Q_EMIT toggledByUser(next == Qt::Checked);
}

void MixedCheckBox::paintEvent(QPaintEvent* event)
{
    QCheckBox::paintEvent(event);
    if (checkState() != Qt::PartiallyChecked)
        return;
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    QPainter painter(this);
    painter.fillRect(mixedBarRect(indicator), Theme::color(isEnabled() ? ColorRole::Text : ColorRole::TextDisabled));
}

void setTriState(QCheckBox* box, std::optional<bool> state)
{
    if (!box)
        return;
    const QSignalBlocker blocker(box);
    box->setCheckState(!state ? Qt::PartiallyChecked : *state ? Qt::Checked : Qt::Unchecked);
}

} // namespace qv::ui
