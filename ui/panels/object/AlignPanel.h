#pragma once

// The Align panel: aligns and distributes the selected objects to the selection, the key object,
// the margins, the page or the spread.

#include "core/Id.h"
#include "model/geometry/TransformMath.h"
#include "ui/panels/object/ObjectPanelBase.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QIcon;
class QLabel;
class QWidget;

namespace qv::ui {

class ValueField;

/// The six align, six distribute and two spacing buttons over "Align to"; each click is one undo
/// step named after the button. The key object of the selection switches "Align to" to it (and
/// back) without touching the saved choice "panels/align/alignTo".
class AlignPanel : public ObjectPanelBase
{
    Q_OBJECT

public:
    /// The panel "align", shown with Shift+F7.
    explicit AlignPanel(QObject* parent = nullptr);

    /// The selection's key object when it is one of the targets; 0 otherwise.
    core::Id keyObject() const;
    /// The objects the core's align and distribute move: the outermost groups of the targets, without
    /// anchored, framed (content of a frame) and locked objects.
    QList<core::Id> eligibleObjects() const;

protected:
    void documentBound() override;
    void refresh() override;

private:
    QWidget* build();
    void align(model::AlignMode mode, const QString& label);
    void distribute(model::DistributeMode mode, const QString& label);
    int alignToRow() const;
    int savedAlignTo() const;

    QList<QWidget*> m_alignButtons;
    QList<QWidget*> m_distributeButtons;
    QCheckBox* m_useSpacing = nullptr;
    ValueField* m_spacing = nullptr;
    QComboBox* m_alignTo = nullptr;
    QLabel* m_keyLabel = nullptr;
    core::Id m_lastKey = core::kNoId;
    bool m_alignToRestored = false;
};

/// The painted icon of a distribute button: two objects and the line each is measured at (kind 0
/// leading edge, 1 centre, 2 trailing edge), mirrored on the diagonal when vertical.
QIcon alignDistributeIcon(int kind, bool vertical);

} // namespace qv::ui
