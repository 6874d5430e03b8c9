#pragma once

// The Effects panel: blending, opacity and drop shadow of the selected objects, and overprint
// of their fills and strokes.

#include "model/PropertyValues.h"
#include "ui/panels/object/ObjectPanelBase.h"

#include <QList>

#include <functional>

class QAction;
class QComboBox;
class QGridLayout;
class QWidget;

namespace qv::ui {

class AngleDial;
class MixedCheckBox;
class SwatchCombo;
class ValueField;

/// The direction of a shadow offset in degrees, clockwise from up, in [0, 360).
double shadowAngleOf(const QPointF& offset);
/// The offset `offset` given the length `distance`, keeping its own direction; an offset without
/// one (no longer than 1e-9) takes `fallbackAngle`.
QPointF shadowOffsetAtDistance(const QPointF& offset, double distance, double fallbackAngle);
/// The offset `offset` turned to `angle` degrees, keeping its length.
QPointF shadowOffsetAtAngle(const QPointF& offset, double angle);

/// The panel "effects" (Ctrl+Shift+F10). Blending, opacity and the shadow act on the selected
/// objects as they are (a group keeps its own), overprint on the leaf objects. Every click is one
/// undo step named after the control, every drag or typed value one step named after the field.
class EffectsPanel : public ObjectPanelBase
{
    Q_OBJECT

public:
    explicit EffectsPanel(QObject* parent = nullptr);

protected:
    void refresh() override;

private:
    QWidget* build();
    void buildShadowRows(QGridLayout* grid, QWidget* root, int& row);
    void bindLiveFields();
    /// Each target's own shadow changed by `edit`, without an undo step of its own.
    void changeShadow(const std::function<void(model::DropShadow&)>& edit);
    /// `changeShadow` as one undo step, then `refresh`.
    void editShadow(const QString& label, const std::function<void(model::DropShadow&)>& edit);
    void clearEffects();
    void refreshShadow(const QList<model::ObjectAppearance>& appearances);
    void refreshAngle(const QList<model::ObjectAppearance>& appearances);
    void showEmptySelection();

    QComboBox* m_blend = nullptr;
    ValueField* m_opacity = nullptr;
    MixedCheckBox* m_shadowOn = nullptr;
    QComboBox* m_shadowMode = nullptr;
    SwatchCombo* m_shadowColor = nullptr;
    ValueField* m_shadowTint = nullptr;
    ValueField* m_shadowOpacity = nullptr;
    ValueField* m_distance = nullptr;
    AngleDial* m_angle = nullptr;
    QWidget* m_mixedAngleRow = nullptr;
    ValueField* m_mixedAngle = nullptr;
    ValueField* m_shadowX = nullptr;
    ValueField* m_shadowY = nullptr;
    ValueField* m_shadowSize = nullptr;
    ValueField* m_shadowSpread = nullptr;
    QList<QWidget*> m_shadowWidgets;
    MixedCheckBox* m_overprintFill = nullptr;
    MixedCheckBox* m_overprintStroke = nullptr;
    QAction* m_clear = nullptr;
};

} // namespace qv::ui
