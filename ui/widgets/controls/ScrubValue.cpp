/*
 * Keeps one number inside its range and turns drags, arrow steps and typed entries into changes of
 * it. scrubBy, stepBy and commitText all end in setUserValue, which rounds and signals; setValue
 * and a linked field go through followValue, which does neither. A drag adds up in m_scrubValue,
 * which beginScrub has to set to the current value first.
 */
#include "ui/widgets/controls/ScrubValue.h"

#include "ui/widgets/controls/NumberExpression.h"
#include "ui/widgets/controls/ValueRounding.h"

#include <cmath>

namespace qv::ui {

namespace {
constexpr int kMaxScrubDecimals = 9;
// Shift steps ten times coarser, Ctrl ten times finer (Ctrl+Shift: one step).
constexpr double kCoarseFactor = 10.0;
constexpr double kFineFactor = 0.1;
} // namespace

ScrubValue::ScrubValue(QWidget* parent)
    : HotText(parent)
{
    setAccessibleName(tr("Value"));
}

double ScrubValue::bounded(double x) const
{
    if (!std::isfinite(x))
        return m_value;
    if (m_wrapping && std::isfinite(m_minimum) && std::isfinite(m_maximum) && m_minimum < m_maximum)
        return wrapIntoRange(x, m_minimum, m_maximum);
    return std::clamp(x, m_minimum, m_maximum);
}

double ScrubValue::roundToDecimals(double x) const
{
    return qv::ui::roundToDecimals(x, m_decimals);
}

void ScrubValue::setUserValue(double x)
{
    // Rounding can push a bounded value out again: at one decimal and a maximum of 0.25, 0.25
    // becomes 0.3 and is clamped back. When wrapping from 0 to 360, 359.96 becomes 360.0, which is
    // the same place as the minimum.
    double v = roundToDecimals(bounded(x));
    if (!m_wrapping)
        v = std::clamp(v, m_minimum, m_maximum);
    else if (v >= m_maximum)
        v = m_minimum;
    if (!std::isfinite(v) || v == m_value)
        return;
    // Has to precede the store: ScrubVector records its base values on editingStarted and needs
    // the number from before the change.
    markEditingStarted();
    m_value = v;
    refresh();
    Q_EMIT valueChanged(m_value);
}

void ScrubValue::setValue(double x)
{
    followValue(bounded(x));
}

void ScrubValue::followValue(double v)
{
    if (v == m_value || !std::isfinite(v))
        return;
    // Moves the drag's running sum by the same amount, so that the next scrubBy goes on from the
    // new value: a sum of 5.04 behind a value of 5 becomes 8.04 when the value follows to 8.
    m_scrubValue += v - m_value;
    m_value = v;
    refresh();
}

void ScrubValue::setRange(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return;
    m_minimum = std::min(a, b);
    m_maximum = std::max(a, b);
    const double inside = bounded(m_value);
    if (inside != m_value) {
        m_value = inside;
        refresh();
    }
}

void ScrubValue::setDecimals(int n)
{
    m_decimals = std::clamp(n, 0, kMaxScrubDecimals);
    refresh();
}

void ScrubValue::setStep(double s)
{
    if (s > 0 && std::isfinite(s))
        m_step = s;
}

void ScrubValue::setSuffix(const QString& suffix)
{
    m_suffix = suffix;
    refresh();
}

void ScrubValue::setWrapping(bool on)
{
    m_wrapping = on;
    followValue(bounded(m_value));
}

void ScrubValue::setShowPlusSign(bool on)
{
    m_showPlusSign = on;
    refresh();
}

QString ScrubValue::editText() const
{
    const double rounded = roundToDecimals(m_value);
    const QString number = formatFixed(rounded, m_decimals);
    return m_showPlusSign && rounded >= 0 ? u'+' + number : number;
}

QString ScrubValue::displayText() const
{
    return editText() + m_suffix;
}

bool ScrubValue::commitText(const QString& entered)
{
    double result = 0;
    if (!evaluateExpression(withoutUnitSuffix(entered, m_suffix), m_value, &result))
        return false;
    setUserValue(result);
    return true;
}

double ScrubValue::stepFactor(Qt::KeyboardModifiers modifiers)
{
    double factor = modifiers & Qt::ShiftModifier ? kCoarseFactor : 1.0;
    if (modifiers & Qt::ControlModifier)
        factor *= kFineFactor;
    return factor;
}

void ScrubValue::beginScrub()
{
    m_scrubValue = m_value;
}

void ScrubValue::scrubBy(double dx, Qt::KeyboardModifiers modifiers)
{
    // The sum stays unrounded so that small moves add up: at 0.01 a pixel and one decimal, ten
    // pixels make 0.1, while rounding each move would lose them all.
    m_scrubValue = bounded(m_scrubValue + dx * m_step * stepFactor(modifiers));
    setUserValue(m_scrubValue);
}

void ScrubValue::stepBy(int steps, Qt::KeyboardModifiers modifiers)
{
    setUserValue(m_value + steps * m_step * stepFactor(modifiers));
}

} // namespace qv::ui
