#pragma once

// Grids: the document's baseline grid and document grid, and the preference that draws guides
// and grids behind the page items.

#include "model/DocumentSettings.h"
#include "ui/dialogs/base/DocumentDialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace qv::ui {

class ColorButton;
class LengthEdit;

/// Edits the grid settings of the active document as one undo step "Grid Settings", with a live
/// preview; only the fields the user changed are written, so an untouched OK records nothing.
/// "Guides and grids in back" is an application preference: written on OK only, never previewed
/// or undone.
class GridSettingsDialog : public DocumentDialog
{
    Q_OBJECT

public:
    /// Widest baseline start and gridline distance, in points (200 in).
    static constexpr double kMaxGridLength = 14400;
    /// Largest baseline increment, in points (20 in).
    static constexpr double kMaxIncrement = 1440;
    /// Zoom range of the baseline grid's view threshold, in percent.
    static constexpr double kMinThreshold = 5;
    static constexpr double kMaxThreshold = 4000;
    /// Most subdivisions between two gridlines.
    static constexpr int kMaxSubdivisions = 100;

    /// The dialog for the context's active document.
    explicit GridSettingsDialog(const ShellContext& context);
    ~GridSettingsDialog() override;

    /// Applies as the base does, then writes the preference when the dialog ended accepted.
    void accept() override;

protected:
    bool apply(model::Document& document) override;
    QString validate() const override;

private:
    void buildBaselineGrid();
    void buildDocumentGrid();
    void load(const model::GridSettings& grid);
    model::GridSettings shownGrid() const;

    /// What the widgets showed after loading: the fields that differ from it were edited.
    model::GridSettings m_shown;
    ColorButton* m_baselineColor = nullptr;
    LengthEdit* m_baselineStart = nullptr;
    QComboBox* m_relativeTo = nullptr;
    LengthEdit* m_increment = nullptr;
    QDoubleSpinBox* m_threshold = nullptr;
    ColorButton* m_gridColor = nullptr;
    LengthEdit* m_everyH = nullptr;
    QSpinBox* m_subdivisionsH = nullptr;
    LengthEdit* m_everyV = nullptr;
    QSpinBox* m_subdivisionsV = nullptr;
    QCheckBox* m_inBack = nullptr;
};

} // namespace qv::ui
