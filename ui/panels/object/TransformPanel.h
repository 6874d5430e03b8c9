#pragma once

// The Transform panel: position, size, scale, rotation and shear of the selection about a chosen
// reference point, the offset of an anchored object, and quarter turns and flips.

#include "core/Id.h"
#include "model/geometry/TransformMath.h"
#include "ui/panels/object/ObjectPanelBase.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <functional>

class QAbstractButton;
class QLabel;
class QToolButton;
class QWidget;

namespace qv::ui {

class TransformRefProxy;
class ValueField;

/// The panel "transform" (F9). One object that is not a group is described by its own frame and
/// transform; any other selection by its bounding box, whose scale, rotation and shear read 100,
/// 0 and 0 and whose edits are relative. Every edit is a geometry operation of the document, one
/// undo step per drag, typed value or click. The reference point is shared as "qv.referencePoint".
class TransformPanel : public ObjectPanelBase
{
    Q_OBJECT

public:
    explicit TransformPanel(QObject* parent = nullptr);

    /// What the panel knows of the selection, read anew for every refresh and edit.
    struct SelectionGeometry
    {
        QList<core::Id> targets;
        QList<core::Id> editable; ///< the unlocked targets
        bool single = false; ///< one target, not a group
        bool anchored = false; ///< single and anchored in text
        double anchorOffset = 0;
        QRectF rect; ///< single: its own rectangle
        QTransform transform; ///< single: its transform
        model::TransformParts parts;
        QRectF bounds;
        QPointF pageOrigin; ///< top-left of the first target's page
        QPointF referencePoint; ///< in spread coordinates
        QPointF localReferencePoint; ///< single: in its own coordinates
    };

    /// The selection's geometry for the chosen reference point.
    SelectionGeometry selectionGeometry() const;

protected:
    void documentBound() override;
    void refresh() override;
    void stateChanged(const QByteArray& key) override;
    void fieldEditingStarted(QObject* field) override;

private:
    QWidget* build();
    QWidget* buildPosition(QWidget* root);
    QWidget* buildTransformRows(QWidget* root);
    QWidget* buildActions(QWidget* root);
    void applyPosition(int axis, double value);
    void applySize(int axis, double value);
    void applyScale(int axis, double percent);
    void applyRotation(double degrees);
    void applyShear(double degrees);
    void applyAnchorOffset(double value);
    void applyDelta(const QString& label, const std::function<QTransform(const QPointF&)>& makeTransform);
    void setReferencePoint(int index, bool fromState);
    void showValues(const SelectionGeometry& g);

    TransformRefProxy* m_picker = nullptr;
    ValueField* m_x = nullptr;
    ValueField* m_y = nullptr;
    ValueField* m_width = nullptr;
    ValueField* m_height = nullptr;
    QToolButton* m_constrain = nullptr;
    ValueField* m_scaleX = nullptr;
    ValueField* m_scaleY = nullptr;
    ValueField* m_rotation = nullptr;
    ValueField* m_shear = nullptr;
    ValueField* m_anchorOffset = nullptr;
    QLabel* m_anchorLabel = nullptr;
    QWidget* m_anchorRow = nullptr;
    QList<QAbstractButton*> m_actions;
    bool m_settingsRestored = false;
    double m_liveStartValue = 0;
    QPointF m_liveReferencePoint;
};

} // namespace qv::ui
