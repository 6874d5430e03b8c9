#pragma once

// The one-line number and length field of the canvas dialogs and the control bar: it shows its
// value in a unit (or with a suffix), reads what is typed on Return or when it loses the focus,
// and tells its owner only about a real change. Given the values it may hold, it is as wide as
// the widest of them reads, so that a value is never cut off.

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

    /// The text the field shows for `value`: with fewer decimals where the whole text would not
    /// fit the width the shown range gave it.
    QString displayText(double value) const;
    /// `pattern` with `value`'s text for %1 ("(%1)" gives "(14.4 pt)"), with as many decimals as
    /// keep the whole within that width.
    QString displayText(double value, const QString& pattern) const;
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
    /// The values the field is sized to show whole, `lowest` to `highest` (points for a length):
    /// its width is then fixed to that of the widest of their texts in its unit, at its decimals,
    /// and follows the unit, suffix, decimals and font. Without a range the field keeps a line
    /// edit's width and shows every decimal.
    void setShownRange(double lowest, double highest);
    /// Reads the typed text: true when it was read (or unchanged), false when it was refused.
    bool commit();

    /// The width of the shown range's widest text, with the frame; a line edit's otherwise.
    QSize sizeHint() const override;

protected:
    /// Measures again when the font or the style changes.
    void changeEvent(QEvent* event) override;

Q_SIGNALS:
    /// The user entered another value (points for a length).
    void valueEdited(double value);

private:
    bool hasShownRange() const { return m_shownLowest <= m_shownHighest; }
    void showValue();
    void fitWidth();
    QString valueText(double value, int decimals) const;
    QString widestText() const;
    int textAdvance(const QString& text) const;

    Kind m_kind;
    core::Unit m_unit = core::Unit::pt;
    QString m_suffix;
    int m_decimals = kDefaultDecimals;
    double m_value = 0;
    /// The range the width is taken from; empty (lowest above highest) while none is set.
    double m_shownLowest = 1;
    double m_shownHighest = 0;
};

} // namespace qv::ui
