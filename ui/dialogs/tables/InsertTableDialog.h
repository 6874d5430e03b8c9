#pragma once

// Insert Table: the size of a new table, and its opener, which puts it where the text caret is.

#include <QDialog>

class QSpinBox;

namespace qv::ui {

struct ShellContext;

/// Asks for the body, header and footer rows and the columns of a new table; changes nothing
/// itself. Its texts are translated in the context "qv::ui::InsertTableDialog".
class InsertTableDialog : public QDialog
{
    Q_OBJECT

public:
    /// Most body rows, columns, and header or footer rows a new table can be given here: sixty
    /// columns already leave a column of a letter page narrower than its cell insets.
    static constexpr int kMaximumBodyRows = 500;
    static constexpr int kMaximumColumns = 60;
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

/// The opener of "insertTable": with a writable document whose text caret is where a table may
/// go, asks for its size and puts it there (header and footer rows added to the body rows) as one
/// undo step "Insert Table", replacing a selected range, and the caret goes into its first cell.
/// A caret elsewhere gets a hint, a table the document refuses a warning with its reason.
void openInsertTable(const ShellContext& context);

} // namespace qv::ui
