#pragma once

// Cell Options: insets, alignment, rotation, strokes, fill and sizes of a rectangle of cells.

#include "model/document/OperationTypes.h"
#include "model/document/Selection.h"
#include "ui/dialogs/base/DocumentDialog.h"

#include <array>

class QComboBox;
class QDoubleSpinBox;
class QToolButton;

namespace qv::ui {

class LengthEdit;
class ShellCellEdgeProxy;
class ShellCellStrokeEditor;
class ShellSwatchCombo;

/// Edits a rectangle of cells as one undo step "Cell Options", with a live preview. It shows the
/// top-left cell and writes only the groups the user touched, so cells that differ keep their
/// differences; the stroke goes to the edges chosen in the edge picker.
class CellOptionsDialog : public DocumentDialog
{
    Q_OBJECT

public:
    /// The dialog for `cells` of the context's active document.
    CellOptionsDialog(const ShellContext& context, const model::Selection::CellRange& cells);
    ~CellOptionsDialog() override;

protected:
    bool apply(model::Document& document) override;

private:
    /// The groups of values the user can touch, each written only once touched.
    enum Group { Insets, VerticalAlign, Rotation, FillSwatch, FillTint, Stroke, RowHeight, ColumnWidth, GroupCount };

    QWidget* buildTextPage();
    QWidget* buildStrokesPage();
    QWidget* buildSizesPage();
    void load();
    void connectReactions();
    /// Marks `group` touched and refreshes, unless the dialog is loading.
    void touch(Group group);
    /// The user changed inset `index` (top, bottom, left, right) to `value`.
    void insetChanged(int index, double value);
    /// The touched groups as options; none engaged when nothing was touched.
    model::CellOptions collectOptions() const;

    const model::Selection::CellRange m_cells;
    bool m_loading = false;
    std::array<bool, GroupCount> m_touched {};
    std::array<LengthEdit*, 4> m_insets {};
    QToolButton* m_insetLink = nullptr;
    QComboBox* m_verticalAlign = nullptr;
    QComboBox* m_rotation = nullptr;
    ShellCellEdgeProxy* m_edges = nullptr;
    ShellCellStrokeEditor* m_stroke = nullptr;
    ShellSwatchCombo* m_fillSwatch = nullptr;
    QDoubleSpinBox* m_fillTint = nullptr;
    QComboBox* m_rowMode = nullptr;
    LengthEdit* m_rowHeight = nullptr;
    LengthEdit* m_columnWidth = nullptr;
};

} // namespace qv::ui
