#pragma once

// A hot text number with a range, a step, decimals, a unit suffix and optional wrapping.

#include "ui/widgets/controls/HotText.h"

#include <limits>

namespace qv::ui {

/// The number behind every hot text: dragged (one pixel is one step), stepped with the arrow
/// keys (Shift ×10, Ctrl ×0.1) or typed as an expression or an operation on the value ("+=5").
/// Values are finite: a setter or an entry that would make one infinite or NaN changes nothing.
class ScrubValue : public HotText
{
    Q_OBJECT

public:
    /// A value of 0 without bounds, step 1, one decimal, no suffix, no wrapping.
    explicit ScrubValue(QWidget* parent = nullptr);

    /// The current value.
    double value() const { return m_value; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double step() const { return m_step; }
    int decimals() const { return m_decimals; }
    QString suffix() const { return m_suffix; }
    bool wrapping() const { return m_wrapping; }

    /// The user's change path: bounded, rounded, clamped (or wrapped); emits `valueChanged` (after
    /// `editingStarted` for the first change of an interaction) when the value changes.
    void setUserValue(double x);
    /// The owner's silent setter: bounded, not rounded, no signal.
    void setValue(double x);
    /// Bounds in either order; the value is brought inside silently. Infinite bounds mean none;
    /// NaN bounds are ignored.
    void setRange(double a, double b);
    /// Digits after the point, 0 to 9; the stored value is not rounded again.
    void setDecimals(int n);
    /// The amount of one step and of one pixel of drag; ignored unless positive and finite.
    void setStep(double s);
    /// The unit text drawn after the number.
    void setSuffix(const QString& suffix);
    /// Values leaving the range at one end come back at the other.
    void setWrapping(bool on);
    /// Shows a "+" before values of zero or more.
    void setShowPlusSign(bool on);

    /// `x` brought into the range: wrapped or clamped; the current value for a non-finite x.
    double bounded(double x) const;
    /// `x` at the field's decimals, halves away from zero (see qv::ui::roundToDecimals).
    double roundToDecimals(double x) const;

    QString displayText() const override;
    QString editText() const override;

Q_SIGNALS:
    /// The user changed the value.
    void valueChanged(double value);

protected:
    bool commitText(const QString& entered) override;
    void beginScrub() override;
    void scrubBy(double dx, Qt::KeyboardModifiers modifiers) override;
    void stepBy(int steps, Qt::KeyboardModifiers modifiers) override;

private:
    friend class ScrubVector;
    /// Stores a value another field's constraint computed, without a signal.
    void followValue(double v);
    /// The step factor of the modifiers: Shift ×10, Ctrl ×0.1.
    static double stepFactor(Qt::KeyboardModifiers modifiers);

    double m_value = 0;
    double m_minimum = -std::numeric_limits<double>::infinity();
    double m_maximum = std::numeric_limits<double>::infinity();
    double m_step = 1.0;
    int m_decimals = 1;
    QString m_suffix;
    bool m_wrapping = false;
    bool m_showPlusSign = false;
    double m_scrubValue = 0;
};

} // namespace qv::ui
