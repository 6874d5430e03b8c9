#pragma once

// Margins and Columns: the margins and the column grid of the current page, the pages of its
// spread, or the pages selected in the Pages panel.

#include "core/Id.h"
#include "ui/dialogs/base/DocumentDialog.h"

#include <QList>
#include <QSizeF>

class QLabel;

namespace qv::ui {

class ColumnsEditor;
class SidesEditor;

/// Edits the margins and columns of its target pages as one undo step "Margins and Columns", with
/// a live preview. The targets are fixed when it opens: the pages selected in the Pages panel
/// ("qv.selectedPages" of the UI state) when they hold the active page, else the active page's
/// spread. The input is checked against the size of every target page.
class MarginsColumnsDialog : public DocumentDialog
{
    Q_OBJECT

public:
    /// The dialog for the context's active document.
    explicit MarginsColumnsDialog(const ShellContext& context);
    ~MarginsColumnsDialog() override;

    /// The pages the values go to.
    QList<core::Id> targetPages() const { return m_targets; }

protected:
    bool apply(model::Document& document) override;
    QString validate() const override;

private:
    void chooseTargets();
    void updatePagesHint();

    QList<core::Id> m_targets;
    /// The size of each target page, in the order of the targets.
    QList<QSizeF> m_targetSizes;
    QLabel* m_hint = nullptr;
    SidesEditor* m_margins = nullptr;
    ColumnsEditor* m_columns = nullptr;
    /// The margins and columns shown at first.
    core::Sides m_shownMargins { 36, 36, 36, 36 };
    model::Columns m_shownColumns;
};

} // namespace qv::ui
