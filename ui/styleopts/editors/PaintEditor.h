#pragma once

// A fill, stroke or gap paint: a swatch at a tint.

#include "model/PropertyValues.h"

#include <QWidget>

#include <functional>

class QDoubleSpinBox;

namespace qv::ui::styleopts {

class IdCombo;
struct FormContext;

/// Edits `model::Paint` whole: the swatch combo "paintSwatch" over the document's swatches
/// (gradients included) and the tint "paintTint". The gradient geometry, which it does not show,
/// travels from `setValue` to `value` unchanged. Compound editor contract. GUI thread only.
class PaintEditor : public QWidget
{
    Q_OBJECT

public:
    explicit PaintEditor(const FormContext& context, QWidget* parent = nullptr);

    /// The kept paint with the shown swatch and tint.
    model::Paint value() const;
    /// Shows `paint`; swatch 0 shows as the document's "[None]".
    void setValue(const model::Paint& paint);

    /// Called on every user edit; set by the owner.
    std::function<void()> onChanged;

private:
    IdCombo* m_swatch = nullptr;
    QDoubleSpinBox* m_tint = nullptr;
    model::Paint m_value;
};

} // namespace qv::ui::styleopts
