#pragma once

// Insert Table: the size of a new table, and putting it where the text caret is.

#include <QDialog>

class QSpinBox;

namespace qv::ui {

class CanvasView;

/// Asks for the body, header and footer rows and the columns of a new table; changes nothing
/// itself. Its texts are translated in the context "qv::ui::InsertTableDialog".
class InsertTableDialog : public QDialog
{
    Q_OBJECT

public:
    /// Most body rows, columns, and header or footer rows a new table can be given here.
    static constexpr int kMaximumBodyRows = 500;
    static constexpr int kMaximumColumns = 100;
    static constexpr int kMaximumHeaderFooterRows = 10;

    /// A dialog showing 4 body rows and 4 columns without header or footer rows.
    explicit InsertTableDialog(QWidget* parent = nullptr);
    ~InsertTableDialog() override;

    /// The body rows asked for.
    int bodyRows() const;
    /// The columns asked for.
    int columns() const;
    /// The header rows asked for.
    int headerRows() const;
    /// The footer rows asked for.
    int footerRows() const;

private:
    QSpinBox* m_bodyRows = nullptr;
    QSpinBox* m_columns = nullptr;
    QSpinBox* m_headerRows = nullptr;
    QSpinBox* m_footerRows = nullptr;
};

/// Asks for a table's size and inserts it at the caret of `view`'s text editor (header and
/// footer rows added to the body rows); true when a table was inserted. Nothing is shown when no
/// table may go where the caret is.
bool runInsertTableDialog(CanvasView* view);

} // namespace qv::ui
