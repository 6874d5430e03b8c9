#pragma once

// An object's drop shadow: on, blend mode, colour, tint, opacity, offset, size and spread.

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

/// Edits `model::DropShadow` whole: "shadowOn", "shadowMode", "shadowSwatch" (solid swatches),
/// "shadowTint", "shadowOpacity", "shadowOffsetX", "shadowOffsetY", "shadowBlur" (shown as
/// "Size:") and "shadowSpread". Keeps no value: `value` reads the widgets. Compound editor
/// contract. GUI thread only.
class ShadowEditor : public QWidget
{
    Q_OBJECT

public:
    /// Largest shadow size, in points.
    static constexpr double kMaxBlur = 1000;

    explicit ShadowEditor(const FormContext& context, QWidget* parent = nullptr);

    /// The shadow the widgets show.
    model::DropShadow value() const;
    /// Shows `shadow`; percentages and the size are clamped into their ranges.
    void setValue(const model::DropShadow& shadow);

    /// Called on every user edit; set by the owner.
    std::function<void()> onChanged;

private:
    QCheckBox* m_on = nullptr;
    IdCombo* m_swatch = nullptr;
    QDoubleSpinBox* m_tint = nullptr;
    QDoubleSpinBox* m_opacity = nullptr;
    LengthEdit* m_offsetX = nullptr;
    LengthEdit* m_offsetY = nullptr;
    LengthEdit* m_blur = nullptr;
    QDoubleSpinBox* m_spread = nullptr;
    QComboBox* m_mode = nullptr;
};

} // namespace qv::ui::styleopts
