#pragma once

// The one-line number and length field of the canvas dialogs and the control bar: it shows its
// value in a unit (or with a suffix), reads what is typed on Return or when it loses the focus,
// and tells its owner only about a real change.

#include "core/Units.h"

#include <QLineEdit>

namespace qv::ui {

/// A value field. Lengths are kept in points and shown in `unit()`; numbers are shown with a
/// suffix. Typed text that cannot be read, or reads as an infinite or undefined value, is refused
/// and the shown text comes back. GUI thread only.
class CanvasValueField : public QLineEdit
{
    Q_OBJECT

public:
    /// What the field holds.
    enum Kind { Length = 0, Number = 1 };

    /// Decimals shown unless the owner sets others.
    static constexpr int kDefaultDecimals = 3;

    /// A field of `kind` showing 0.
    explicit CanvasValueField(Kind kind, QWidget* parent = nullptr);

    /// The text the field shows for `value`.
    QString displayText(double value) const;
    /// The current value (points for a length).
    double value() const { return m_value; }
    /// Shows `value`; the text is replaced only when it differs, so the cursor stays put.
    void setValue(double value);
    /// The unit a length is shown in and unit-less input is read in.
    core::Unit unit() const { return m_unit; }
    /// Shows the value in another unit.
    void setUnit(core::Unit unit);
    /// Text after a number ("%", "°").
    void setSuffix(const QString& suffix);
    /// Decimals shown.
    void setDecimals(int decimals);
    /// Reads the typed text: true when it was read (or unchanged), false when it was refused.
    bool commit();

Q_SIGNALS:
    /// The user entered another value (points for a length).
    void valueEdited(double value);

private:
    void showValue();

    Kind m_kind;
    core::Unit m_unit = core::Unit::pt;
    QString m_suffix;
    int m_decimals = kDefaultDecimals;
    double m_value = 0;
};

} // namespace qv::ui
