#pragma once

// A paragraph rule above or below: on, weight, colour, tint, width, offset and indents.

#include "model/PropertyValues.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

namespace qv::ui {
class LengthEdit;
}

namespace qv::ui::styleopts {

class IdCombo;
struct FormContext;

/// Edits `model::ParaRule` whole: "ruleOn", "ruleWeight" (always in points), "ruleSwatch" (solid
/// swatches), "ruleTint", "ruleWidth" ("Column" or "Text"), "ruleOffset", "ruleLeftIndent" and
/// "ruleRightIndent" (in the context's unit). Keeps no value: `value` reads the widgets.
/// Compound editor contract. GUI thread only.
class RuleEditor : public QWidget
{
    Q_OBJECT

public:
    /// Heaviest rule, in points.
    static constexpr double kMaxWeight = 1000;

    explicit RuleEditor(const FormContext& context, QWidget* parent = nullptr);

    /// The rule the widgets show.
    model::ParaRule value() const;
    /// Shows `rule`; a swatch the list lacks (0, a gradient, a deleted one) as "(missing)".
    void setValue(const model::ParaRule& rule);

    /// Called on every user edit; set by the owner.
    std::function<void()> onChanged;

private:
    QCheckBox* m_on = nullptr;
    LengthEdit* m_weight = nullptr;
    IdCombo* m_swatch = nullptr;
    QDoubleSpinBox* m_tint = nullptr;
    LengthEdit* m_offset = nullptr;
    LengthEdit* m_leftIndent = nullptr;
    LengthEdit* m_rightIndent = nullptr;
    QComboBox* m_width = nullptr;
};

} // namespace qv::ui::styleopts
