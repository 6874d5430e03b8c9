/*
 * Shows a number, a length in a unit, a dash for mixed values or a replacement text, and turns
 * typed text back into a value. The mixed flag wins over the replacement text, which wins over the
 * number, while the value itself stays underneath. Setting a value from code clears both states
 * silently; a typed entry clears them and emits valueChanged, and the same signal from a drag or a
 * step clears them through showValueAgain.
 */
#include "ui/panels/base/ValueField.h"

#include "core/LengthParser.h"
#include "core/Units.h"
#include "ui/panels/base/PanelChrome.h"

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

constexpr int kLengthDecimals = 4;
constexpr int kShownLengthDecimals = 3;
// One step of a length field: 1/16 inch, 1 mm, else 1 pt.
constexpr double kInchStep = core::kPointsPerInch / 16;
constexpr double kMillimetreStep = core::kPointsPerMillimetre;
constexpr double kPointStep = 1;

// The step is in points whatever unit is shown, so a cm field moves by 1 mm, about 2.835 pt.
double lengthStep(core::Unit unit)
{
    switch (unit) {
    case core::Unit::in: return kInchStep;
    case core::Unit::mm:
    case core::Unit::cm: return kMillimetreStep;
    default: return kPointStep;
    }
}

} // namespace

ValueField::ValueField(QWidget* parent)
    : ScrubValue(parent)
{
    connect(this, &ScrubValue::valueChanged, this, &ValueField::showValueAgain);
    // Digits and the entry starters open the field's editor: they are the field's, not the
    // window's one-key shortcuts.
    claimPrintableKeys(this);
}

ValueField::ValueField(core::Unit unit, QWidget* parent)
    : ValueField(parent)
{
    setUnitKind(unit);
}

void ValueField::setUnitKind(core::Unit unit)
{
    // The flag is tested too, since m_unitKind starts as pt: a plain field asked for pt would
    // otherwise stay plain.
    if (m_hasUnitKind && m_unitKind == unit)
        return;
    m_hasUnitKind = true;
    m_unitKind = unit;
    setDecimals(kLengthDecimals);
    setStep(lengthStep(unit));
    refresh();
}

void ValueField::setValue(double value)
{
    // Noted before the states are cleared: the shown text has to change even when the new number
    // equals the old one.
    const bool wasOther = m_mixed || !m_displayTextOverride.isEmpty();
    m_mixed = false;
    m_displayTextOverride.clear();
    ScrubValue::setValue(value);
    if (wasOther)
        refresh();
}

void ValueField::setOptionalValue(std::optional<double> value)
{
    if (value) {
        setValue(*value);
        return;
    }
    if (!m_mixed) {
        m_mixed = true;
        refresh();
    }
}

void ValueField::setDisplayText(const QString& text)
{
    if (m_displayTextOverride == text)
        return;
    m_displayTextOverride = text;
    refresh();
}

QString ValueField::displayText() const
{
    if (m_mixed)
        return QString(QChar(0x2014));
    if (!m_displayTextOverride.isEmpty())
        return m_displayTextOverride;
    if (m_hasUnitKind)
        return core::formatLength(value(), m_unitKind, kShownLengthDecimals);
    return ScrubValue::displayText();
}

QString ValueField::editText() const
{
    // A mixed field opens its editor empty, so the hidden value is not mistaken for a common one.
    if (m_mixed)
        return {};
    if (m_hasUnitKind)
        return core::formatLength(value(), m_unitKind, kShownLengthDecimals);
    return ScrubValue::editText();
}

bool ValueField::commitText(const QString& entered)
{
    QString text = entered.trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    double result = 0;
    if (m_hasUnitKind) {
        result = core::parseLength(text, m_unitKind, value(), &ok);
    } else {
        // A typed suffix is cut off before parsing, so "50%" in a field with the suffix "%" is
        // read as 50.
        const QString unit = suffix().trimmed();
        if (!unit.isEmpty() && text.endsWith(unit, Qt::CaseInsensitive))
            text.chop(unit.size());
        result = core::parseNumber(text, value(), &ok);
    }
    if (!ok || !std::isfinite(result))
        return false;
    // Clamping comes before the comparison: with a maximum of 100 and a value of 100, an entry of
    // 120 becomes 100, emits nothing and still counts as accepted.
    result = std::clamp(result, minimum(), maximum());
    // A mixed field reports an entry even when it equals the hidden value: the user chose it.
    if (m_mixed || !m_displayTextOverride.isEmpty() || result != value()) {
        markEditingStarted();
        // Both states are cleared before the signal, so a receiver that asks isMixed() gets false.
        m_mixed = false;
        m_displayTextOverride.clear();
        ScrubValue::setValue(result);
        refresh();
        Q_EMIT valueChanged(value());
    }
    return true;
}

void ValueField::showValueAgain()
{
    if (!m_mixed && m_displayTextOverride.isEmpty())
        return;
    m_mixed = false;
    m_displayTextOverride.clear();
    refresh();
}

} // namespace qv::ui
