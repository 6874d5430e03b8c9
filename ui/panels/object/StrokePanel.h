#pragma once

// The Stroke panel: weight, cap, join, miter limit, alignment, type, dashes, arrowheads, gap
// colour, the corners of rectangles and overprint of the selected objects' strokes.

#include "core/Id.h"
#include "model/PropertyValues.h"
#include "ui/panels/object/ObjectPanelBase.h"

#include <QList>

#include <array>

class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace qv::ui {

class MixedCheckBox;
class ObjectChoiceRow;
class SwatchCombo;
class ValueField;

/// The panel "stroke" (F10). Strokes are edited on the leaf objects (a group's members); each
/// click is one undo step named after the control, each drag or typed value one step named
/// after the field. The corner rows act on rectangles only.
class StrokePanel : public ObjectPanelBase
{
    Q_OBJECT

public:
    explicit StrokePanel(QObject* parent = nullptr);
    ~StrokePanel() override;

protected:
    void refresh() override;

private:
    QWidget* build();
    void buildStrokeRows(QGridLayout* grid, QWidget* root, int& row);
    void buildArrowRows(QGridLayout* grid, QWidget* root, int& row);
    void buildCornerRows(QGridLayout* grid, QWidget* root, int& row);
    /// `editProps` on the leaf targets, then `refresh`.
    void commit(const QString& label, const ObjectEdit& edit);
    /// The live edit of a field on the leaf targets.
    void live(const ObjectEdit& edit);
    QList<core::Id> cornerTargets() const;
    void applyCornerType(int corner, model::CornerType type);
    void applyCornerRadius(int corner, double radius);
    void applyDash(int index, double value);
    void refreshDashes(const QList<model::ObjectAppearance>& appearances, bool hasTargets);
    void refreshArrowsAndGap(const QList<model::ObjectAppearance>& appearances, bool hasTargets);
    void refreshCorners(bool hasTargets);

    ValueField* m_weight = nullptr;
    QComboBox* m_weightPresets = nullptr;
    ObjectChoiceRow* m_capRow = nullptr;
    ObjectChoiceRow* m_joinRow = nullptr;
    ValueField* m_miterLimit = nullptr;
    ObjectChoiceRow* m_alignRow = nullptr;
    QComboBox* m_type = nullptr;
    QLabel* m_dashCaption = nullptr;
    QWidget* m_dashGrid = nullptr;
    std::array<ValueField*, 6> m_dashes {};
    QComboBox* m_startArrow = nullptr;
    QComboBox* m_endArrow = nullptr;
    QToolButton* m_swapArrows = nullptr;
    ValueField* m_startScale = nullptr;
    ValueField* m_endScale = nullptr;
    QAction* m_cornerOptions = nullptr;
    SwatchCombo* m_gapColor = nullptr;
    ValueField* m_gapTint = nullptr;
    QToolButton* m_cornerLink = nullptr;
    QLabel* m_cornerHint = nullptr;
    std::array<QComboBox*, 4> m_cornerTypes {};
    std::array<ValueField*, 4> m_cornerRadii {};
    MixedCheckBox* m_overprint = nullptr;
};

/// The dash list `dash` of a stroke of `weight` with entry `index` set to `value`: an odd last entry
/// dropped, an empty list started at 3 x weight, the last pair repeated up to `index`, and trailing
/// empty pairs dropped while more than one pair stays.
QList<double> dashWithEntry(QList<double> dash, double weight, int index, double value);

} // namespace qv::ui
