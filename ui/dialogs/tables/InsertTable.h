#pragma once

// Insert Table: the size of a new table, and putting it where the caret is.

#include "core/Id.h"
#include "ui/contracts/ShellContext.h"

#include <QDialog>

class QSpinBox;

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::ui {

/// Asks for the body rows and columns of a new table; changes nothing itself.
class TableInsertDialog : public QDialog
{
    Q_OBJECT

public:
    /// Most body rows and columns a new table can be given here.
    static constexpr int kMaximumRows = 500;
    static constexpr int kMaximumColumns = 60;

    /// A dialog showing 4 rows and 4 columns.
    explicit TableInsertDialog(QWidget* parent = nullptr);
    ~TableInsertDialog() override;

    /// The body rows asked for.
    int rows() const;
    /// The columns asked for.
    int columns() const;

private:
    QSpinBox* m_rows = nullptr;
    QSpinBox* m_columns = nullptr;
};

/// The width of one text column of `frame`: its width less the insets and gutters, shared by its
/// columns; 0 for an unknown object or a frame narrower than its insets.
double textColumnWidth(const model::DocumentData& data, core::Id frame);

/// Asks for a table's size and puts it at the caret of the active document, replacing the
/// selected text, as one undo step "Insert Table"; the caret goes after the table.
void insertTableAtCaret(const ShellContext& context);

} // namespace qv::ui
