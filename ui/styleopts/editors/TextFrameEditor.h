#pragma once

// A text frame's options: columns, gutter, column width, insets, vertical justification, first
// baseline, auto-sizing and the text wrap exemption.

#include "model/PropertyValues.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace qv::ui {
class LengthEdit;
}

namespace qv::ui::styleopts {

struct FormContext;

/// Edits `model::TextFrameOptions` whole through the widgets "frameColumns", "frameGutter",
/// "frameFixedColumnWidth", "frameColumnWidth", "frameBalanceColumns", "frameInsetTop",
/// "frameInsetBottom", "frameInsetLeft", "frameInsetRight", "frameVerticalJustify",
/// "frameFirstBaseline", "frameFirstBaselineMin", "frameAutoSize" and "frameIgnoreTextWrap";
/// lengths in the context's unit. The paragraph spacing limit and the auto-size reference point,
/// which it does not show, travel from `setValue` to `value` unchanged; values beyond a widget's
/// range come back clamped. Compound editor contract. GUI thread only.
class TextFrameEditor : public QWidget
{
    Q_OBJECT

public:
    /// Most columns of a frame.
    static constexpr int kMaxColumns = 40;
    /// Largest gutter, inset and first baseline minimum, in points (20 in).
    static constexpr double kMaxFrameSpacing = 1440;
    /// Widest fixed column, in points (200 in).
    static constexpr double kMaxColumnWidth = 14400;

    explicit TextFrameEditor(const FormContext& context, QWidget* parent = nullptr);

    /// The kept options with every shown field read from its widget.
    model::TextFrameOptions value() const;
    /// Shows `options`.
    void setValue(const model::TextFrameOptions& options);

    /// Called on every user edit; set by the owner.
    std::function<void()> onChanged;

private:
    QSpinBox* m_columns = nullptr;
    LengthEdit* m_gutter = nullptr;
    QCheckBox* m_fixedColumnWidth = nullptr;
    LengthEdit* m_columnWidth = nullptr;
    QCheckBox* m_balance = nullptr;
    LengthEdit* m_insetTop = nullptr;
    LengthEdit* m_insetBottom = nullptr;
    LengthEdit* m_insetLeft = nullptr;
    LengthEdit* m_insetRight = nullptr;
    QComboBox* m_verticalJustify = nullptr;
    QComboBox* m_firstBaseline = nullptr;
    LengthEdit* m_firstBaselineMin = nullptr;
    QComboBox* m_autoSize = nullptr;
    QCheckBox* m_ignoreWrap = nullptr;
    model::TextFrameOptions m_value;
};

} // namespace qv::ui::styleopts
