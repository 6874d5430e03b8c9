#include "ui/widgets/controls/LengthEdit.h"

#include "core/LengthParser.h"

#include <QSignalBlocker>

#include <cmath>

namespace qv::ui {

namespace {

/// Width that shows a length with its unit, such as "1234.567 mm".
constexpr int kLengthEditMinimumWidth = 84;
/// A move this small is rounding, not a change.
constexpr double kLengthEpsilon = 1e-9;

} // namespace

LengthEdit::LengthEdit(core::Unit unit, QWidget* parent)
    : QLineEdit(parent)
    , m_unit(unit)
{
    setMinimumWidth(kLengthEditMinimumWidth);
    connect(this, &QLineEdit::editingFinished, this, &LengthEdit::commit);
    showValue();
}

void LengthEdit::setValue(double points)
{
    // In this order a value that is not a number fails both tests and becomes the minimum.
    double clamped = points > m_maximum ? m_maximum : points;
    clamped = clamped > m_minimum ? clamped : m_minimum;
    const double old = m_value;
    m_value = clamped;
    showValue();
    if (std::abs(m_value - old) > kLengthEpsilon)
        Q_EMIT valueChanged(m_value);
}

void LengthEdit::setRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    if (!(m_value >= m_minimum && m_value <= m_maximum))
        setValue(m_value);
}

void LengthEdit::commit()
{
    if (!isModified())
        return;
    bool ok = false;
    const double typed = core::parseLength(text(), m_unit, m_value, &ok);
    if (ok)
        setValue(typed);
    showValue();
}

void LengthEdit::showValue()
{
    const QSignalBlocker blocker(this);
    setText(core::formatLength(m_value, m_unit, kDecimals));
    setModified(false);
}

} // namespace qv::ui
