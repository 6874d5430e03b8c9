#include "ui/canvas/fields/CanvasValueField.h"

#include "core/LengthParser.h"

#include <QtNumeric>

#include <cmath>

namespace qv::ui {

namespace {

/// Narrowest field: room for a length with three decimals and its unit.
constexpr int kMinimumFieldWidth = 72;

/// Two values the field treats as the same, as Qt's fuzzy comparison does (shifted by one, so
/// that values near zero compare sensibly).
bool sameFieldValue(double a, double b)
{
    return qFuzzyCompare(a + 1, b + 1);
}

} // namespace

CanvasValueField::CanvasValueField(Kind kind, QWidget* parent)
    : QLineEdit(parent)
    , m_kind(kind)
{
    setMinimumWidth(kMinimumFieldWidth);
    showValue();
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
}

QString CanvasValueField::displayText(double value) const
{
    if (m_kind == Length)
        return core::formatLength(value, m_unit, m_decimals);
    return core::formatNumber(value, m_decimals) + m_suffix;
}

void CanvasValueField::setValue(double value)
{
    m_value = value;
    showValue();
}

void CanvasValueField::setUnit(core::Unit unit)
{
    if (unit == m_unit)
        return;
    m_unit = unit;
    showValue();
}

void CanvasValueField::setSuffix(const QString& suffix)
{
    m_suffix = suffix;
    showValue();
}

void CanvasValueField::setDecimals(int decimals)
{
    m_decimals = decimals;
    showValue();
}

bool CanvasValueField::commit()
{
    QString typed = text().trimmed();
    if (typed == displayText(m_value))
        return true;
    bool ok = false;
    double read = m_value;
    if (m_kind == Number) {
        if (!m_suffix.isEmpty() && typed.endsWith(m_suffix))
            typed = typed.chopped(m_suffix.size()).trimmed();
        read = core::parseNumber(typed, m_value, &ok);
    } else {
        read = core::parseLength(typed, m_unit, m_value, &ok);
    }
    // A product of long numbers can overflow; such a value would be stored as it is.
    if (!ok || !std::isfinite(read)) {
        showValue();
        return false;
    }
    const double old = m_value;
    m_value = read;
    showValue();
    if (!sameFieldValue(read, old))
        Q_EMIT valueEdited(read);
    return true;
}

void CanvasValueField::showValue()
{
    const QString shown = displayText(m_value);
    if (text() != shown)
        setText(shown);
}

} // namespace qv::ui
