#pragma once

// An object's text wrap: mode, four offsets, side and invert.

#include "model/PropertyValues.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;

namespace qv::ui {
class LengthEdit;
}

namespace qv::ui::styleopts {

struct FormContext;

/// Edits `model::TextWrap` whole: "wrapMode", the offsets "wrapTop", "wrapBottom", "wrapLeft",
/// "wrapRight" (in the context's unit, -1440 to 1440 pt), "wrapSide" and "wrapInvert". Keeps no
/// value: `value` reads the widgets. Compound editor contract. GUI thread only.
class TextWrapEditor : public QWidget
{
    Q_OBJECT

public:
    /// Largest offset either way, in points (20 in).
    static constexpr double kMaxWrapOffset = 1440;

    explicit TextWrapEditor(const FormContext& context, QWidget* parent = nullptr);

    /// The wrap the widgets show.
    model::TextWrap value() const;
    /// Shows `wrap`; offsets beyond the range are clamped.
    void setValue(const model::TextWrap& wrap);

    /// Called on every user edit; set by the owner.
    std::function<void()> onChanged;

private:
    QComboBox* m_mode = nullptr;
    LengthEdit* m_top = nullptr;
    LengthEdit* m_bottom = nullptr;
    LengthEdit* m_left = nullptr;
    LengthEdit* m_right = nullptr;
    QComboBox* m_side = nullptr;
    QCheckBox* m_invert = nullptr;
};

} // namespace qv::ui::styleopts
