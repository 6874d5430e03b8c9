#pragma once

// Table Options: the border, spacing, alternating fills and header and footer rows of one table.

#include "core/Id.h"
#include "model/document/OperationTypes.h"
#include "ui/dialogs/base/DocumentDialog.h"

class QBoxLayout;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace qv::ui {

class LengthEdit;
class ShellCellStrokeEditor;
class ShellSwatchCombo;

/// Edits one table as one undo step "Table Options", with a live preview. Only what differs from
/// what it showed at first is written; header and footer rows together always leave a body row.
class TableOptionsDialog : public DocumentDialog
{
    Q_OBJECT

public:
    /// The dialog for `table` of the context's active document.
    TableOptionsDialog(const ShellContext& context, core::Id table);
    ~TableOptionsDialog() override;

protected:
    bool apply(model::Document& document) override;

private:
    /// The widgets of one alternating pattern.
    struct Pattern
    {
        QSpinBox* count = nullptr;
        ShellSwatchCombo* swatch = nullptr;
        QDoubleSpinBox* tint = nullptr;
    };

    QWidget* buildSetupPage();
    QWidget* buildFillsPage();
    QWidget* buildHeadersPage();
    Pattern addPatternGroup(QBoxLayout* into, const QString& title, const QString& prefix);
    void load();
    void connectReactions();
    /// Keeps header plus footer rows below the row count, each spin box bounded by the other.
    void boundHeaderRows();
    /// Every field as the widgets show it.
    model::TableOptions collectOptions() const;

    const core::Id m_table;
    int m_rowCount = 1;
    bool m_loading = false;
    ShellCellStrokeEditor* m_border = nullptr;
    LengthEdit* m_spaceBefore = nullptr;
    LengthEdit* m_spaceAfter = nullptr;
    QComboBox* m_alternating = nullptr;
    Pattern m_first;
    Pattern m_second;
    QSpinBox* m_headerRows = nullptr;
    QSpinBox* m_footerRows = nullptr;
    /// What the widgets showed after loading.
    model::TableOptions m_shown;
};

} // namespace qv::ui
