#pragma once

// The Text Wrap panel: how text flows around the selected objects, and whether selected text
// frames ignore wrapping.

#include "core/Id.h"
#include "model/PropertyValues.h"
#include "ui/panels/object/ObjectPanelBase.h"

#include <QList>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QToolButton;
class QWidget;

namespace qv::ui {

class MixedCheckBox;
class ObjectChoiceRow;
class ValueField;

/// The panel "textWrap" (Ctrl+Alt+W). The wrap of the leaf objects is written whole; the offsets
/// are live fields (linked: all four at once; in contour mode the one offset is the top).
class TextWrapPanel : public ObjectPanelBase
{
    Q_OBJECT

public:
    explicit TextWrapPanel(QObject* parent = nullptr);

protected:
    void refresh() override;

private:
    QWidget* build();
    /// One undo step changing every target's wrap by `edit`, then `refresh`.
    void applyWrap(const QString& label, const std::function<void(model::TextWrap&)>& edit);
    /// The live edit of offset `index` (0 top, 1 bottom, 2 left, 3 right).
    void applyOffset(int index, double value);
    QList<core::Id> targetTextFrames() const;

    ObjectChoiceRow* m_modeRow = nullptr;
    std::array<ValueField*, 4> m_offsets {};
    std::array<QLabel*, 4> m_offsetLabels {};
    QToolButton* m_link = nullptr;
    QComboBox* m_side = nullptr;
    MixedCheckBox* m_invert = nullptr;
    MixedCheckBox* m_ignore = nullptr;
};

} // namespace qv::ui
