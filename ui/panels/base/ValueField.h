#pragma once

// The scrubbable number field of the panels: lengths in a unit, a mixed state and a replacement
// text.

#include "core/Units.h"
#include "ui/widgets/controls/ScrubValue.h"

// HotText's inline editor() reads a QPointer<QLineEdit>, which needs the complete type.
#include <QLineEdit>

#include <optional>

namespace qv::ui {

/// A scrub value that can hold a length in points shown in a unit, show the mixed state of a
/// multiple selection (an em dash) or a text in place of the number. Every change the user makes
/// (an entry, a drag, a step) leaves the mixed state and the replacement text.
class ValueField : public ScrubValue
{
    Q_OBJECT

public:
    /// A plain number field.
    explicit ValueField(QWidget* parent = nullptr);
    /// A length field in `unit`.
    explicit ValueField(core::Unit unit, QWidget* parent = nullptr);

    /// Makes the field a length field in `unit`: 4 decimals, a step of 1/16 inch (in), 1 mm (mm,
    /// cm) or 1 pt (others). Nothing when it already is one in that unit.
    void setUnitKind(core::Unit unit);
    /// Whether the field is a length field.
    bool hasUnitKind() const { return m_hasUnitKind; }
    /// The unit of a length field.
    core::Unit unitKind() const { return m_unitKind; }
    /// Whether the field shows the mixed state.
    bool isMixed() const { return m_mixed; }

    /// Shows `value`, leaving the mixed state and dropping a replacement text; emits nothing.
    void setValue(double value);
    /// A value as `setValue`; no value: the mixed state (the value underneath stays).
    void setOptionalValue(std::optional<double> value);
    /// Shows `text` in place of the number until the next value; empty shows the number again.
    void setDisplayText(const QString& text);

    QString displayText() const override;
    QString editText() const override;

protected:
    bool commitText(const QString& entered) override;

private:
    /// Back to showing the value after a change by the user.
    void showValueAgain();

    bool m_hasUnitKind = false;
    core::Unit m_unitKind = core::Unit::pt;
    bool m_mixed = false;
    QString m_displayTextOverride;
};

} // namespace qv::ui
