#pragma once

// The Gradient panel: the stops and type of the gradient swatch applied to the focused side (which
// every use of the swatch follows) and, per selected object, the gradient's angle, length and
// centre. A button makes a new gradient swatch and applies it, as one step.

#include "core/Id.h"
#include "model/Swatch.h"
#include "ui/panels/base/PanelBase.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace qv::ui {

class GradientRampEditor;
class SwatchCombo;
class ValueField;

/// The panel "gradient".
class GradientPanel : public PanelBase
{
    Q_OBJECT

public:
    /// Which part of the objects' paint a geometry field sets.
    enum class PaintField { length, centerX, centerY };

    explicit GradientPanel(QObject* parent = nullptr);

    /// Makes a [Paper] to [Black] gradient swatch and applies it to the target at 100 %.
    void newGradient();
    /// The gradient swatch common to the focused target; 0 when none.
    core::Id appliedGradient() const;
    /// Sets the angle of each selected object's gradient.
    void applyAngle(double degrees);
    /// Sets the length (points) or a centre coordinate (fraction) of each object's gradient.
    void applyPaintField(PaintField field, double value);
    /// Edits the selected stop's colour values.
    void editStopColor();
    /// Writes the ramp's stops and type to the applied gradient swatch.
    void gradientEdited(const model::Gradient& gradient);

    GradientRampEditor* ramp() const { return m_ramp; }

protected:
    void refresh() override;
    void stateChanged(const QByteArray& key) override;

private:
    QWidget* build();
    void connectControls();
    /// A live field: one step `label` per drag or entry, `apply` with each value.
    void connectPaintField(ValueField* field, const QString& label, const std::function<void(double)>& apply);
    /// A field of the selected stop: one step `label`, the ramp's own steps held off meanwhile.
    void connectStopField(ValueField* field, const QString& label, const std::function<void(double)>& apply);
    /// The stop whose midpoint the midpoint field shows; -1 when none.
    int editedMidpoint() const;
    void refreshFields(bool editable, bool geometry, bool linear);

    QLabel* m_nameLabel = nullptr;
    QComboBox* m_typeCombo = nullptr;
    QToolButton* m_reverseButton = nullptr;
    GradientRampEditor* m_ramp = nullptr;
    SwatchCombo* m_stopSwatchCombo = nullptr;
    ValueField* m_locationField = nullptr;
    ValueField* m_midpointField = nullptr;
    ValueField* m_angleField = nullptr;
    ValueField* m_lengthField = nullptr;
    ValueField* m_centerXField = nullptr;
    ValueField* m_centerYField = nullptr;
    QToolButton* m_stopValuesButton = nullptr;
    QPushButton* m_newButton = nullptr;
    bool m_fieldEditing = false;
    bool m_rampDragging = false;
};

} // namespace qv::ui
