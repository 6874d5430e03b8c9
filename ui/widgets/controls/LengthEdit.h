#pragma once

// The one-line field in which a length is read and typed.

#include "core/Units.h"

#include <QLineEdit>

namespace qv::ui {

/// A length field: the value is held in points and shown in the display unit fixed at
/// construction; the user may type any unit, an expression ("10mm + 2", "3p6") or a change of the
/// current value ("50%", "*2", "/2", "+1p"). Typed text is read when editing finishes; text that
/// cannot be read gives the last good value back, silently. The value stays within the range and
/// every move of more than 1e-9 pt is announced once through `valueChanged`. GUI thread only.
class LengthEdit : public QLineEdit
{
    Q_OBJECT

public:
    /// Lowest and highest value of a new field, in points.
    static constexpr double kDefaultMinimum = -1000000;
    static constexpr double kDefaultMaximum = 1000000;
    /// Decimals the field shows.
    static constexpr int kDecimals = 3;

    /// A field showing 0 in `unit`; nothing is announced.
    explicit LengthEdit(core::Unit unit, QWidget* parent = nullptr);

    /// The current length in points.
    double value() const { return m_value; }
    /// The display unit.
    core::Unit unit() const { return m_unit; }
    /// The lower bound in points.
    double minimum() const { return m_minimum; }
    /// The upper bound in points.
    double maximum() const { return m_maximum; }
    /// Stores `points` clamped to the range (a value that is not a number becomes the minimum),
    /// shows it, and announces it when it moved.
    void setValue(double points);
    /// Sets the bounds; a value outside them is clamped through `setValue`. With `minimum` above
    /// `maximum` every value becomes `minimum`.
    void setRange(double minimum, double maximum);

Q_SIGNALS:
    /// The value moved, by the user or by `setValue`.
    void valueChanged(double points);

private:
    void commit();
    void showValue();

    core::Unit m_unit;
    double m_value = 0;
    double m_minimum = kDefaultMinimum;
    double m_maximum = kDefaultMaximum;
};

} // namespace qv::ui
